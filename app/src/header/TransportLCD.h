#pragma once
// The dark display of the play position ("1.1.1 | 0:00.0" before anything is
// known), with an optional second line and a beat pulse. The window sets the
// providers; the tick calls refresh(), which repaints only what changed.
#include "theme/WindowBackdrop.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <memory>
#include <unordered_map>

class TransportLCD : public juce::Component
{
public:
    TransportLCD() = default;

    std::function<juce::String()> positionText; // the position line; empty shows the default
    std::function<juce::String()> statusText;   // the second line (shown 45 px and taller)
    std::function<float()> beatPhase;           // 0..1 within the beat, for the pulse dot
    std::function<void (const juce::String&)> onGoto; // a position the user typed

    // The inline editor, present only while the user types a position.
    std::unique_ptr<juce::TextEditor> editor;

    ~TransportLCD() override;
    void paint (juce::Graphics&) override;
    // A press opens the editor (when a go-to handler is set and none is open);
    // Return or focus loss hands the trimmed text on unless it is empty,
    // Escape drops it.
    void mouseDown (const juce::MouseEvent&) override;
    void openEditor();
    void closeEditor (bool commit);

    static constexpr const char* defaultText = "1.1.1 | 0:00.0";

    // Reads the providers and asks to repaint only what moved since the
    // display last showed them: the cells of the characters that changed, the
    // second line when it changed, the beat dot when its drawn level changed;
    // the whole display when the main line's length, size or place changed.
    // A partial repaint draws what refresh() recorded; a repaint of the whole
    // display reads the providers afresh.
    void refresh();
    // The same decision without asking: the areas refresh() would repaint.
    juce::RectangleList<int> takeChanges();
    void takeChangesInto (juce::RectangleList<int>&);

    // The beat dot's drawn alpha (0..255) for a phase; -1: no dot.
    static int dotLevel (float phase);

    // The main text size for a display of this size: from 20 (over 44 px high)
    // or 17 down by 1 while it does not fit, not below 13 (and at least 7).
    static float mainTextSize (const juce::String& text, int width, int height);

    // How many times the main line was laid out: once per length and size
    // while the font sets the position's characters at one pitch (a changed
    // character is then its glyph put in the old one's place), else once per
    // text and size; the layout is kept while neither changes (ticks and
    // repaints reuse it).
    int layouts = 0;

private:
    // A laid-out line, made only where a line is laid out afresh (the
    // framework's arrangement reserves room for a hundred-odd glyphs as it is
    // made, which a tick that keeps or swaps the glyphs does not need).
    struct Glyphs
    {
        std::unique_ptr<juce::GlyphArrangement> line;
        int getNumGlyphs() const noexcept { return line != nullptr ? line->getNumGlyphs() : 0; }
        juce::PositionedGlyph& getGlyph (int i) const noexcept { return line->getGlyph (i); }
    };
    // What the display shows: the main line laid out as drawText lays it out
    // (its shadow one pixel down and right), the second line and the dot.
    struct Shown
    {
        juce::String main, second;
        Glyphs glyphs;
        float textHeight = 0.0f, size = 0.0f;
        int width = 0, height = 0;
        int dot = -1;
        bool valid = false;
        bool whole = false;   // one glyph per character of `main`, none cut off
        bool swapped = false; // glyphs taken over from `shown` with changed characters swapped in
    };
    Shown shown;
    juce::RectangleList<int> asked; // refresh()'s areas
    // The main line's font at one size and whether it sets every string of
    // the position's characters at the same places, glyph for glyph (one
    // pitch, no pair closer than another): then a line of the same length
    // keeps its glyphs' places, and each changed character swaps its glyph.
    struct Pitch
    {
        static constexpr const char* characters = "0123456789.:|- ";
        static constexpr int count = 15;
        float size = 0.0f;
        bool fixed = false;
        juce::Font font;
        int glyph[count] {};
        juce::GlyphArrangement places; // a long line of the characters, where each index draws
        void measure (float size);
        static int indexOf (juce::juce_wchar c) noexcept;
    };
    Pitch pitch;
    // Marked opaque by the window, the display draws its glass over the
    // window's stored backdrop as one picture (the window's paint then
    // leaves its area alone); see-through, it draws the glass alone.
    theme::BackdropPicture glass;
    bool swapCharacters (Shown& now);
    // The providers now, to replace `shown`: the main line takes the shown
    // layout over when its text and size are the shown ones, else it is laid
    // out afresh.
    Shown readProviders();
    static bool sameLine (const Shown& a, const Shown& b);
    juce::Rectangle<int> dotArea() const;
    juce::Rectangle<int> secondLineArea() const;
    void paintBeatDot (juce::Graphics&);
    // A character of the main line with its shadow, drawn as a stored picture
    // covering `reach` (the glyph's whole pixels).
    const juce::Image& glyphPicture (const juce::PositionedGlyph&, float size, juce::Rectangle<int> reach, juce::Colour shadow,
                                     juce::Colour ink);
    // The display's own few pictures (each character at each place it takes,
    // each level of the beat dot), kept here rather than in the shared sprite
    // store: they are looked up on every tick and stay few.
    std::unordered_map<std::uint64_t, juce::Image> glyphPictures;
    juce::Image dotPictures[256];
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TransportLCD)
};
