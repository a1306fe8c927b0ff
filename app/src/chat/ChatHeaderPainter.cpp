// The chat panel's background and header with the run status, and the
// chat-first view's floating status pill over the run animation.
#include "chat/TranscriptPainterParts.h"
#include "theme/Fonts.h"
#include "theme/MusicFont.h"
#include "theme/Painters.h"
#include "theme/Palette.h"
#include "theme/Plates.h"

namespace chatpaint
{
namespace
{
// The four-point star of the header and the pill (control points 0.128 r
// from the centre, as the sparkle painter draws it).
void fillStar (juce::Graphics& g, juce::Colour c, float cx, float cy, float r)
{
    theme::fillSparkle (g, c, { cx - r, cy - r, 2 * r, 2 * r });
}

struct StatusWords
{
    juce::String main, side;
    juce::Colour colour;
};

StatusWords statusWords (const ChatModel& m, juce::uint32 now)
{
    // Offline wins over busy. When neither holds, the words stay empty, and the caller returns
    // before drawing the pill.
    StatusWords s;
    if (m.offline)
    {
        s.main = "OFFLINE - restarting";
        s.colour = theme::pink;
    }
    else if (m.busy)
    {
        s.main = m.elapsedText (now);
        s.colour = theme::orange;
        s.side = m.sideNote (now);
    }
    return s;
}

// The notation glyphs of the run animation, in the program's own engraving
// font (the score's; every code point below is one it maps), centred on
// (x, y) at a size s (the glyph's em). False without the font.
bool drawNotationGlyph (juce::Graphics& g, juce::juce_wchar codePoint, float x, float y, float s)
{
    // The cache is static and unguarded, so painting has to stay on one thread.
    static theme::MusicFontCache cache; // one size at a time: cheap to remake for the few glyphs drawn
    // An em is four staff spaces, so a size of 34 gives a space of 8.5 px.
    const float space = s / 4.0f;
    const auto box = theme::musicGlyphBounds (cache, codePoint, space);
    if (box.isEmpty())
        return false;
    // Subtracting the box's centre puts the middle of the glyph's ink on (x, y), wherever its
    // origin lies.
    return theme::drawMusicGlyph (g, cache, codePoint, x - box.getCentreX(), y - box.getCentreY(), space);
}

// Draws the moving band in the bottom 108 px. Positions follow from the time t in seconds alone,
// so no state is kept between frames, and f scales the opacity of what is drawn to fade it in and
// out.
void paintRunAnimation (juce::Graphics& g, float width, float height, float f, float t)
{
    const float B = height - 108;
    juce::Graphics::ScopedSaveState save (g);
    // Keeps glyphs and waves from spilling over the transcript above the band.
    g.reduceClipRegion (juce::Rectangle<float> (0, B, width, 108).getSmallestIntegerContainer());
    // The colour drifts slowly from lilac towards blue, by at most 55 percent.
    const auto C = theme::lilac.interpolatedWith (juce::Colour (0xff58b7ff), (std::sin (0.23f * t) * 0.5f + 0.5f) * 0.55f);

    for (int i = 0; i < 26; ++i)
    {
        const float a = 2.39996f * (float) i;
        const bool odd = (i % 2) == 1;
        // Odd dots are larger, brighter and faster than even ones, which gives the drift some
        // depth.
        const float k = odd ? 1.0f : 0.55f, speed = odd ? 6.0f : 3.3f;
        // Wraps 12 px outside either edge, so a dot never jumps in view: at width 400, x runs from
        // -12 to 412.
        const float x = std::fmod (97 * a + speed * t, width + 24) - 12;
        // The sine is mapped to 0 to 1, which keeps y between 14 and 94 px below the band's top.
        const float y = B + 14 + 80 * (std::sin ((0.07f * k + 0.2f) * t + 3.1f * a) * 0.5f + 0.5f);
        const float alpha = (0.04f + 0.1f * (std::sin ((1.1f + 0.13f * (float) (i % 5)) * t + a) * 0.5f + 0.5f)) * f * k;
        const float d = k > 0.9f ? 1.6f : 1.0f;
        g.setColour (C.withAlpha (alpha));
        g.fillEllipse (x - d / 2, y - d / 2, d, d);
    }

    for (int j = -2; j <= 2; ++j)
    {
        juce::Path p;
        for (float x = -8; x <= width + 8; x += 14)
        {
            const float y = B + 56.16f + 5.2f * (float) j + 7 * std::sin (0.011f * x + 0.7f * t) + 3 * std::sin (0.023f * x - 0.43f * t)
                            + 1.3f * (float) j * std::sin (0.007f * x + 0.31f * t);
            if (p.isEmpty())
                p.startNewSubPath (x, y);
            else
                p.lineTo (x, y);
        }
        g.setColour (C.withAlpha ((j == 0 ? 0.16f : 0.1f) * f));
        g.strokePath (p, juce::PathStrokeType (j == 0 ? 1.1f : 0.8f));
    }

    // Each glyph fades back and forth between the two of its pair; a pair that repeats one code
    // point keeps its shape.
    static const juce::juce_wchar pairs[9][2] = { { 0xE050, 0xE050 }, { 0xECA5, 0xECA7 }, { 0xECA7, 0xECA9 },
                                                  { 0xECA9, 0xECA3 }, { 0xE4E5, 0xE4E6 }, { 0xECA5, 0xECA9 },
                                                  { 0xE262, 0xE262 }, { 0xECA7, 0xECA5 }, { 0xE0A4, 0xECA7 } };
    const bool font = theme::musicTypeface() != nullptr;
    for (int i = 0; i < 9; ++i)
    {
        const float a = 0.777f * (float) i;
        // Speeds are 9, 12.5 or 16 px per second. The wrap lies 45 px outside the edges, more than
        // the dots need, because glyphs are wider.
        const float x = std::fmod ((9 + 3.5f * (float) (i % 3)) * t + 151 * a, width + 90) - 45;
        const float y = B + 56.16f + 16 * std::sin ((0.5f + 0.09f * (float) i) * t + 2.1f * a) + 9 * std::sin (a + 0.012f * x);
        const float s = i == 0 ? 34.0f : 21 + 2.4f * (float) (i % 4);
        const float p = std::sin (1.3f * t + 5 * a) * 0.5f + 0.5f;
        const float mo = std::sin ((0.6f + 0.05f * (float) i) * t + 1.7f * a) * 0.5f + 0.5f;
        // The rotation adds to the current transform, so without a saved state per glyph the tilts
        // would pile up.
        juce::Graphics::ScopedSaveState glyphState (g);
        g.addTransform (juce::AffineTransform::rotation (0.16f * std::sin (0.8f * t + 3 * a), x, y));
        if (font)
        {
            g.setColour (C.withAlpha (0.1f * f * p));
            g.fillEllipse (x - 0.42f * s, y + 0.18f * s, 0.84f * s, 0.2f * s);
            const float A = f * (0.24f + 0.3f * p);
            // The two opacities add up to A: with mo at 0.25 the first glyph gets three quarters
            // and the second one quarter.
            g.setColour (C.withAlpha (A * (1 - mo)));
            drawNotationGlyph (g, pairs[i][0], x, y, s);
            g.setColour (C.withAlpha (A * mo));
            drawNotationGlyph (g, pairs[i][1], x, y, s);
        }
        else
        {
            // Without the music font, a plain note head with a stem stands in for the glyph.
            g.setColour (C.withAlpha ((0.22f + 0.25f * p) * f));
            g.fillEllipse (x - 3.4f, y - 2.6f, 6.8f, 5.2f);
            g.drawLine (x + 3.2f, y, x + 3.2f, y - 14, 1.1f);
        }
    }

    const juce::Colour shade (0xff0a0b12);
    // The shade is fully clear after 43.2 px, so the lower end of the 54 px rectangle leaves no
    // edge.
    g.setGradientFill (juce::ColourGradient (shade.withAlpha (0.2f * f), 0, B, shade.withAlpha (0.0f), 0, B + 43.2f, false));
    g.fillRect (0.0f, B, width, 54.0f);
}
} // namespace

// The band needs 40 px free above it, so the height must be at least 148.
bool runAnimationShows (float width, float height, float fade) { return fade > 0.01f && width >= 160 && height - 108 >= 40; }

void paintPanel (juce::Graphics& g, juce::Rectangle<float> bounds, const ChatModel& m, const HeaderState& hs, bool floatingStatus,
                 juce::uint32 now)
{
    // With floating status the panel draws nothing here, and paintFloatingStatus shows the run
    // instead.
    if (floatingStatus)
        return;
    // The still part fills the background, so it has to come before the run's moving parts.
    paintPanelStill (g, bounds, m, hs);
    paintPanelRun (g, bounds, m, now);
}

// Takes no time value: whatever moves during a run belongs in paintPanelRun, and what this reads
// from the model or header must be reflected in panelStillKey.
void paintPanelStill (juce::Graphics& g, juce::Rectangle<float> bounds, const ChatModel& m, const HeaderState& hs)
{
    const float x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();
    // A panel lower than 32 px gives its whole height to the header.
    const float H = std::min (32.0f, h);
    theme::drawPanelSurface (g, theme::base4, bounds, 12);

    if (m.topPad > 140 && ! hs.scrolled)
    {
        // The star takes 45 percent of the free space up to 120 px: a topPad of 200 gives 90.
        const float s = std::min (120.0f, m.topPad * 0.45f), cx = x + w * 0.5f, t = (m.topPad - s) * 0.42f + 40;
        theme::fillSparkle (g, theme::lilac.withAlpha (0.055f), { cx - s / 2, t, s, s });
        theme::fillSparkle (g, theme::accent.withAlpha (0.045f), { cx - 0.16f * s, t + 0.3f * s, 0.4f * s, 0.4f * s });
    }

    fillRR (g, theme::base5.withAlpha (0.6f), x + 1, y + 1, std::max (0.0f, w - 2), 31, 11);
    g.setGradientFill (juce::ColourGradient (theme::accent.withMultipliedAlpha (0.5f), x + 1, 0, theme::violet.withMultipliedAlpha (0.5f),
                                             x + w - 1, 0, false));
    g.fillRect (x + 1, y + H - 1.5f, w - 2, 1.5f);
    fillStar (g, theme::lilac, x + 18, y + H / 2, 6);
    drawText (g, "PRODUCER AGENT", theme::uiFontBold (12), theme::text, { x + 32, y, 130, H }, juce::Justification::centredLeft);
    // Offline is tested first, so a model that is both offline and busy shows pink.
    g.setColour (m.offline ? theme::pink : m.busy ? theme::orange : theme::green);
    g.fillEllipse (x + 165, y + H / 2 - 3, 6, 6);

    if (m.offline)
        drawText (g, "OFFLINE - restarting", theme::uiFontBold (10), theme::pink.withAlpha (0.9f), { x + 176, y, 120, H },
                  juce::Justification::centredLeft);
    if (headerNoteShows (m))
        drawText (g, hs.headerNote, theme::uiFont (10), theme::textFaint, { x + 12, y, std::max (0.0f, w - 24), H },
                  juce::Justification::centredRight);
}

// The note shares the right end of the header with the run's time and dots, so it gives way to
// them.
bool headerNoteShows (const ChatModel& m) { return ! m.busy && ! m.offline; }

// Sums up what the still painting reads from the model and header. The bounds are not included, so
// a caller has to notice a new size itself. A new input to paintPanelStill must be added here, or
// two different looks would share a key.
std::uint64_t panelStillKey (const ChatModel& m, const HeaderState& hs)
{
    // Must match the star's condition in paintPanelStill. topPad enters the key only while the
    // star shows, so its changes do not matter otherwise.
    const bool hero = m.topPad > 140 && ! hs.scrolled;
    juce::String key;
    key << hs.headerNote << "|" << (m.offline ? "o" : "-") << (m.busy ? "b" : "-");
    if (hero)
        key << "|hero " << juce::String (m.topPad, 3);
    return (std::uint64_t) key.hashCode64();
}

void paintPanelRun (juce::Graphics& g, juce::Rectangle<float> bounds, const ChatModel& m, juce::uint32 now)
{
    if (! m.busy || m.offline)
        return;
    const float x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth();
    const float H = std::min (32.0f, bounds.getHeight());
    const float p = (float) (now % 1400) / 1400.0f;
    // The light's head crosses in 1.4 seconds, from 20 px before the left edge to 70 px past the
    // right one, so its tail can leave too. At half time and width 400 it stands at x + 225.
    const float bx = x - 20 + p * (w + 90), d = bx - x - 1;
    if (d > 2)
    {
        // The tail grows with the distance covered up to 70 px, so it does not start left of the
        // panel's inner edge.
        const float L = std::min (d, 70.0f);
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.0f), bx - L, 0, juce::Colours::white.withAlpha (0.55f),
                                                 bx, 0, false));
        // The right end is cut 1 px inside the panel: at width 400 with the head at x + 421, the
        // tail starts at 351 and 48 px remain.
        g.fillRect (bx - L, y + H - 1.5f, std::min (L, x + w - 1 - (bx - L)), 1.5f);
    }
    const float room = std::max (0.0f, w - 24);
    drawText (g, m.elapsedText (now), theme::uiFontBold (10), theme::orange.withAlpha (0.92f),
              { x + w - 12 - std::min (92.0f, room), y, std::min (60.0f, room), H }, juce::Justification::centredLeft);
    // Each dot is lit for 250 ms, so a round takes 750 ms.
    const int phase = (int) ((now / 250) % 3);
    for (int i = 0; i < 3; ++i)
    {
        g.setColour (theme::orange.withAlpha (i == phase ? 0.95f : 0.3f));
        g.fillEllipse (x + w - 38 + 9 * (float) i, y + H / 2 - 1.5f, 4, 4);
    }
    const auto side = m.sideNote (now);
    const float sw = std::min (240.0f, w);
    // The box ends 104 px before the right edge, which is where the elapsed time starts on a panel
    // wide enough for it.
    drawText (g, side, theme::monoFontPlain (8.5f), (side.startsWith ("quiet") ? theme::orange : theme::textFaint).withAlpha (0.85f),
              { x + w - sw, y, std::max (0.0f, sw - 104), H }, juce::Justification::centredRight);
}

void paintFloatingStatus (juce::Graphics& g, juce::Rectangle<float> bounds, const ChatModel& m, const HeaderState& hs, juce::uint32 now)
{
    const float x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();
    // Once the transcript has scrolled, a shade at the top keeps the text passing beneath from
    // ending in a hard edge.
    if (hs.scrollY > 4)
    {
        const juce::Colour shade (0xff0a0b12);
        g.setGradientFill (juce::ColourGradient (shade.withAlpha (0.85f), 0, y, shade.withAlpha (0.0f), 0, y + 26, false));
        g.fillRect (x, y, w, 26.0f);
    }
    // Stands before the busy test, so the animation can fade out after the run has ended and the
    // pill is gone.
    if (runAnimationShows (w, h, m.statusFade))
        paintRunAnimation (g, w, h, m.statusFade, (float) (now - hs.createdMs) / 1000.0f);
    if (! m.busy && ! m.offline)
        return;

    const auto words = statusWords (m, now);
    const auto sideFont = theme::monoFontPlain (8.5f), mainFont = theme::uiFontBold (10);
    const float sideW = words.side.isNotEmpty() ? theme::textWidth (sideFont, words.side) + 12 : 0;
    const float mainW = theme::textWidth (mainFont, words.main);
    // The fixed part holds the star and margins, plus 26 px for the dots unless offline. Busy with
    // texts of 50 and 40 px, the pill is 60 + 50 + 52 = 162 wide.
    const float P = (m.offline ? 34.0f : 60.0f) + mainW + sideW;
    const float X = w * 0.5f - P * 0.5f;
    fillRR (g, theme::base2.withAlpha (0.82f), X, 6, P, 22, 11);
    fillRR (g, juce::Colours::white.withAlpha (0.035f), X, 6, P, 22, 11);
    outlineRR (g, words.colour.withAlpha (0.248f), X + 0.5f, 6.5f, std::max (P - 1, 0.0f), 21, 11, 1);
    fillStar (g, theme::lilac.withAlpha (0.9f), X + 13, 17, 5);
    // Rounded to whole pixels, because centring the pill can leave X at a fraction.
    drawText (g, words.main, mainFont, words.colour.withAlpha (0.95f),
              { (float) juce::roundToInt (X + 23), 6, (float) juce::roundToInt (std::max (0.0f, P - 23)), 22 },
              juce::Justification::centredLeft);
    // Ends about 40 px before the pill's right end, leaving a gap of 8 before the first dot.
    drawText (g, words.side, sideFont, (words.side.startsWith ("quiet") ? theme::orange : theme::textFaint).withAlpha (0.9f),
              { (float) juce::roundToInt (X), 6, (float) std::max (0, juce::roundToInt (P) - 40), 22 }, juce::Justification::centredRight);
    // Offline shows no dots, in line with the narrower width above.
    if (! m.offline)
    {
        const int phase = (int) ((now / 250) % 3);
        for (int i = 0; i < 3; ++i)
        {
            g.setColour (theme::orange.withAlpha (i == phase ? 0.95f : 0.3f));
            g.fillEllipse (X + P - 32 + 8 * (float) i, 15, 4, 4);
        }
    }
}
} // namespace chatpaint
