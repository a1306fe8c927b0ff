#pragma once
// One card of an action rail: a selection, an edit the producer made to a
// track, the master, the returns, an ear's reading, a band judgement. A
// header (kind label, subject, verb and the state's mark), a body drawn from
// the card's snapshot of the song, and a foot line. A live card follows the
// song it was given until a verdict freezes it; a click copies its words.
// The decisions (merging, heights, values) are in chat/RailModel.
#include "chat/RailModel.h"
#include <juce_gui_basics/juce_gui_basics.h>

// One small knob of the card bodies: value 0..1 over a 270 degree sweep.
void drawCardKnob (juce::Graphics&, juce::Colour colour, bool dim, float cx, float cy, float R, float v);

class ActionCard : public juce::Component, public rails::CardData
{
public:
    using Kind = rails::Kind;
    using State = rails::State;

    ActionCard() = default;
    ActionCard (int kind, const juce::String& verb, const juce::String& subject, const juce::String& summary);
    ~ActionCard() override = default;

    // Copies what the kind shows from the song and repaints (live cards only).
    void refreshFromSong (const mivodaw::Song&);

    bool ownFlag = false; // a settled card with this clear draws its wire marked
    bool isPulsing() const noexcept { return isLive(); }
    // After a producer set fields of the card: a new picture, a repaint.
    void dataChanged();

    // Two pictures keep the paint small: the face (sheen, header, marks,
    // body, foot), drawn again when the card's version, size, state or the
    // context's scale changed, and the whole card (base, face, border, live
    // dot), drawn again when the face or the pulse changed. During the flash
    // after an event the base is drawn directly; "copied" always is.
    void paint (juce::Graphics&) override;
    // The same without the picture: every part drawn directly.
    void paintDirect (juce::Graphics&);
    void mouseUp (const juce::MouseEvent&) override;

    // The bodies, in the card's coordinates.
    void paintChain (juce::Graphics&, juce::Colour tint, float x, float y, float W) const;
    void paintSound (juce::Graphics&, float x, float y, float W, float H) const;
    void paintMix (juce::Graphics&, float x, float y, float W) const;
    void paintSends (juce::Graphics&, float x, float y, float W) const;
    void paintMotion (juce::Graphics&, juce::Colour tint, float x, float y, float W) const;
    void paintBuses (juce::Graphics&, juce::Colour tint, float x, float y, float W) const;
    void paintEars (juce::Graphics&, float x, float y, float W) const;
    void paintBand (juce::Graphics&, float x, float y, float W, float H) const;

private:
    struct PictureKey
    {
        juce::uint32 version = 0;
        int width = 0, height = 0, state = 0;
        float scale = 0.0f;
        bool operator== (const PictureKey& o) const noexcept
        {
            return version == o.version && width == o.width && height == o.height && state == o.state && scale == o.scale;
        }
    };
    juce::Image picture; // the face
    PictureKey pictureKey;
    juce::Image cardPicture; // the whole card
    PictureKey cardKey;
    float cardPulse = 0.0f;
    float lastPaintPulse = 0.0f; // the pulse at the previous paint
    mutable juce::Path outline;  // the border's stroke for this area and thickness
    mutable juce::Rectangle<float> outlineArea;
    mutable float outlineThickness = 0.0f;

    const juce::Image& facePicture (const PictureKey&, int pw, int ph);
    void paintBase (juce::Graphics&) const;
    void paintSheen (juce::Graphics&) const; // the top's light, part of the face's picture
    void paintFace (juce::Graphics&) const;
    void paintFrame (juce::Graphics&) const;  // the border and the live dot
    void paintCopied (juce::Graphics&) const; // "copied" after a click

    JUCE_DECLARE_NON_COPYABLE (ActionCard)
};
