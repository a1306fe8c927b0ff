#pragma once
// The rack card the chat shows for a take: "THE RACK" with the take's
// master chain, return buses, sounds, modulators and song-level lines as
// sections of chips (the changed ones lit), the producer's loudness readings
// in the EARS strip, and, once settled, a tick (kept) or a cross (passed).
// The frame's colour follows the refresh mode while the card is live.
// Message thread.
#include "studio/TakeCards.h"

class RackCard : public mivodaw::studio::RackCardView
{
public:
    RackCard();
    ~RackCard() override;

    void stateChanged() override { repaint(); }
    juce::Colour statusColour() const;
    void paint (juce::Graphics&) override;

private:
    using Row = mivodaw::studio::RackCardState::Row;
    void drawItem (juce::Graphics&, const Row&, juce::Colour rowColour, juce::Rectangle<float> box);
    void paintEars (juce::Graphics&, float top, float e, float q);
    void paintRows (juce::Graphics&, float w);

    JUCE_DECLARE_NON_COPYABLE (RackCard)
};
