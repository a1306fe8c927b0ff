/*
 * Paints a dark stage backdrop that fades in with reveal, lays a card of the song's facts over it,
 * and turns clicks on the card's section rows into seeks. follow() copies the facts from the song
 * and asks for a repaint when one differs. paint() takes the backdrop from an image kept under a
 * key of its inputs, then draws the card afresh. Painting the card records the row rectangles that
 * pressAt() tests, and a row's index picks its beat from sectionStarts, so names, rectangles and
 * starts must keep one order.
 */
#include "mainwindow/StageVeil.h"
#include "theme/Fonts.h"
#include "theme/Hardware.h"
#include "theme/Painters.h"
#include "theme/Palette.h"
#include "theme/Plates.h"
#include "theme/SheetStore.h"
#include "base/SameText.h"
#include "song/SongSections.h"
#include "studio/HookRegistry.h"
#include "studio/WindowActions.h"
#include <cmath>

// The veil takes clicks itself, so they do not fall through to what it covers; child components
// would get none.
StageVeil::StageVeil() { setInterceptsMouseClicks (true, false); }

// Anything new that renderStage() comes to read must join this key, or a change to it leaves the
// old picture up. Scale is rounded to 1/32 and reveal to 1/64, so 1.25 gives 40 and 0.5 gives 32,
// and a fade from 0 to 1 renders at most 65 pictures however many frames it takes.
juce::String StageVeil::cacheKeyFor (juce::Rectangle<int> b, float S) const
{
    auto four = [] (juce::Rectangle<int> r)
    {
        return juce::String (r.getX()) + " " + juce::String (r.getY()) + " " + juce::String (r.getWidth()) + " "
               + juce::String (r.getHeight());
    };
    return juce::String (b.getWidth()) + "x" + juce::String (b.getHeight()) + "@" + juce::String (std::lroundf (S * 32.0f))
           + "|" + four (rack) + "|" + four (spotlight) + "|" + juce::String ((int) hideCard) + "|"
           + juce::String (std::lroundf (64.0f * reveal));
}

void StageVeil::paint (juce::Graphics& g)
{
    // The same threshold guards the repaint in follow(): at or below it nothing is drawn, so none
    // is asked for.
    if (reveal <= 0.01f)
        return;
    const auto b = getLocalBounds();
    const float S = theme::displayScale (g);
    const auto k = cacheKeyFor (b, S);
    if (! stageCache.isValid() || k != stageCacheKey)
    {
        stageCacheKey = k;
        // Rounded up so a part pixel at the edge is covered: 1001 wide at 1.5 gives 1502. The
        // small subtraction keeps float error on a whole product from adding a pixel.
        const int iw = juce::jmax (1, (int) std::ceil ((float) juce::jmax (1, b.getWidth()) * S - 0.001f));
        const int ih = juce::jmax (1, (int) std::ceil ((float) juce::jmax (1, b.getHeight()) * S - 0.001f));
        // A picture of the right size is wiped and reused, sparing an allocation at each step of a
        // fade. The wipe is needed because the layers are translucent and would build up over the
        // old ones.
        if (stageCache.isValid() && stageCache.getWidth() == iw && stageCache.getHeight() == ih
            && stageCache.getFormat() == juce::Image::ARGB)
            stageCache.clear (stageCache.getBounds());
        else
            stageCache = juce::Image (juce::Image::ARGB, iw, ih, true, juce::SoftwareImageType());
        juce::Graphics ig (stageCache);
        // Lets renderStage() work in the component's own units while the image holds device
        // pixels.
        ig.addTransform (juce::AffineTransform::scale (S));
        renderStage (ig);
    }
    if (stageCache.isValid())
        theme::blitSprite (g, stageCache, 0, 0, S, 1.0f);
    // Kept out of the cached picture, so a new tempo or current section costs no new backdrop.
    paintSongCard (g);
}

// Works from back to front: base, glow and grid, then the rack, the spotlight's band, the
// vignette, and last the scan lines, top strip, screws and corner marks. The vignette darkens what
// is already down, so a part moved across it changes brightness. Later parts start at higher
// reveal values, which staggers the fade.
void StageVeil::renderStage (juce::Graphics& g)
{
    const float r = reveal;
    const auto b = getLocalBounds().toFloat();
    const float x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight();
    const auto R = rack.toFloat();
    const auto L = spotlight.toFloat();
    // Insets can exceed a small rectangle's size: a rack 16 high less 20 would give -4, which
    // becomes 0 here.
    auto nz = [] (float v) { return v > 0.0f ? v : 0.0f; };

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff0b0c13u).withAlpha (r), x, y,
                                             juce::Colour (0xff050609u).withAlpha (r), x, y + h, false));
    g.fillRect (b);
    // A radial glow centred 40 above the top edge, fading out at 0.66 of the height; at 900 high
    // its radius is 634.
    g.setGradientFill (juce::ColourGradient (theme::violet.withAlpha (0.12f * r), x + 0.5f * w, y - 40.0f,
                                             theme::violet.withAlpha (0.0f), x + 0.5f * w, y + 0.66f * h, true));
    g.fillRect (b);

    g.setColour (juce::Colours::white.withAlpha (0.018f * r));
    for (float gx = x + 72.0f; gx < x + w; gx += 72.0f)
        g.drawVerticalLine ((int) gx, y, y + h);
    for (float gy = y + 72.0f; gy < y + h; gy += 72.0f)
        g.drawHorizontalLine ((int) gy, x, x + w);

    if (R.getWidth() > 0.0f && r > 0.35f)
    {
        // Restarts the fade at 0 where the rack first appears, so it does not pop in: reveal 0.35
        // gives 0, 0.675 gives 0.5 and 1 gives 1.
        const float k = std::min (1.0f, (r - 0.35f) / 0.65f);
        g.setColour (juce::Colours::black.withAlpha (0.3f * k));
        g.fillRoundedRectangle (R.getX() - 1.5f, R.getY() + 1.5f, nz (R.getWidth() + 3.0f), nz (R.getHeight() + 3.0f), 17.0f);
        theme::drawReliefBox (g, juce::Colour (0xff141828u), R, 3.0f, 2.6f, 1.2f, 0.4f, 12.0f, 0.22f, 0.95f * k, 0.0f);
        {
            // The rounded clip keeps the sheen, dots and rails out of the corners. It ends with
            // this block, because the accent rim below lies half a unit outside the rack and would
            // be cut.
            juce::Graphics::ScopedSaveState state (g);
            juce::Path clip;
            clip.addRoundedRectangle (R, 16.0f);
            g.reduceClipRegion (clip);
            // The sheen covers 0.42 of the rack's height up to 170: 126 on a rack 300 high, and
            // the full 170 from about 405 upward.
            const float sheenH = std::min (0.42f * R.getHeight(), 170.0f);
            g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.065f * k), R.getX(), R.getY(),
                                                     juce::Colours::white.withAlpha (0.0f), R.getX(), R.getY() + sheenH, false));
            g.fillRect (R.getX(), R.getY(), R.getWidth(), nz (sheenH));
            g.setColour (juce::Colours::white.withAlpha (0.028f * k));
            for (float py = R.getY() + 18.0f; py < R.getBottom(); py += 24.0f)
                for (float px = R.getX() + 18.0f; px < R.getRight(); px += 24.0f)
                    g.fillEllipse (px - 1.0f, py - 1.0f, 2.0f, 2.0f);
            g.setColour (juce::Colours::white.withAlpha (0.006f * k));
            for (float sy = R.getY() + 2.0f; sy < R.getBottom(); sy += 3.0f)
                g.drawHorizontalLine ((int) sy, R.getX(), R.getRight());
            // Two rails 14 wide, each 6 in from its side; the right one starts at 20 from the
            // edge, which is 14 + 6.
            for (float rx : { R.getX() + 6.0f, R.getRight() - 20.0f })
            {
                g.setColour (juce::Colour (0xff090b10u).withAlpha (0.85f * k));
                g.fillRoundedRectangle (rx, R.getY() + 10.0f, 14.0f, nz (R.getHeight() - 20.0f), 4.0f);
                g.setColour (juce::Colours::white.withAlpha (0.05f * k));
                g.drawRoundedRectangle (rx + 0.5f, R.getY() + 10.5f, 13.0f, nz (R.getHeight() - 21.0f), 4.0f, 1.0f);
                // Hole centres stop 18 short of the rack's bottom, so with a radius of 3.2 each
                // stays on the rail, which ends 10 short.
                for (float hy = R.getY() + 24.0f; hy < R.getBottom() - 18.0f; hy += 46.0f)
                {
                    const juce::Rectangle<float> hole (rx + 7.0f - 3.2f, hy - 3.2f, 6.4f, 6.4f);
                    g.setColour (juce::Colour (0xff05060au).withAlpha (k));
                    g.fillEllipse (hole);
                    g.setColour (juce::Colours::white.withAlpha (0.16f * k));
                    g.drawEllipse (hole, 0.9f);
                    g.setColour (juce::Colours::black.withAlpha (0.8f * k));
                    g.drawLine (rx + 7.0f - 1.9f, hy + 1.9f, rx + 7.0f + 1.9f, hy - 1.9f, 1.0f);
                }
            }
            g.setColour (juce::Colours::white.withAlpha (0.055f * k));
            g.drawHorizontalLine ((int) R.getY() + 1, R.getX() + 14.0f, R.getRight() - 14.0f);
        }
        g.setColour (juce::Colours::white.withAlpha (0.09f * k));
        g.drawRoundedRectangle (R.getX() + 0.5f, R.getY() + 0.5f, nz (R.getWidth() - 1.0f), nz (R.getHeight() - 1.0f), 16.0f, 1.0f);
        g.setColour (theme::accent.withAlpha (0.12f * k));
        g.drawRoundedRectangle (R.getX() - 0.5f, R.getY() - 0.5f, nz (R.getWidth() + 1.0f), nz (R.getHeight() + 1.0f), 17.0f, 1.0f);
    }

    if (L.getWidth() > 0.0f && r > 0.35f)
    {
        const float k2 = std::min (1.0f, (r - 0.35f) / 0.65f);
        // The band is 1.6 times the spotlight's width and shares its centre: x 100 and width 200
        // give 40 to 360, with the peak at 200.
        const float bx = L.getX() - 0.3f * L.getWidth(), bw = nz (L.getWidth() + 0.6f * L.getWidth());
        juce::ColourGradient band (juce::Colours::transparentBlack, bx, 0.0f, juce::Colours::transparentBlack, bx + bw, 0.0f, false);
        band.addColour (0.5, theme::violet.withAlpha (0.05f * k2));
        g.setGradientFill (band);
        g.fillRect (bx, y, bw, nz (h));
    }

    // The gradient's radius runs from the centre to a corner, so only the corners reach the full
    // 0.34 and the middles of the sides stay lighter.
    g.setGradientFill (juce::ColourGradient (juce::Colours::transparentBlack, x + 0.5f * w, y + 0.5f * h,
                                             juce::Colours::black.withAlpha (0.34f * r), x, y, true));
    g.fillRect (b);

    if (r > 0.4f)
    {
        // The same kind of ramp from a later start: reveal 0.7 gives 0.5.
        const float k3 = std::min (1.0f, (r - 0.4f) / 0.6f);
        g.setColour (juce::Colours::white.withAlpha (0.007f * k3));
        for (float sy = y + 24.0f; sy < y + h; sy += 3.0f)
            g.drawHorizontalLine ((int) sy, x, x + w);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1c1f28u).withAlpha (k3), x, y,
                                                 juce::Colour (0xff0c0e14u).withAlpha (k3), x, y + 15.0f, false));
        g.fillRect (x, y, w, 15.0f);
        g.setColour (juce::Colours::black.withAlpha (0.28f * k3));
        // Each pair of diagonals spans 15 across, so the first starts 15 left of the edge;
        // starting at the edge would leave the hatching thin there.
        for (float dx = x - 15.0f; dx < x + w; dx += 6.0f)
        {
            g.drawLine (dx, y, dx + 15.0f, y + 15.0f, 1.0f);
            g.drawLine (dx + 15.0f, y, dx, y + 15.0f, 1.0f);
        }
        g.setColour (juce::Colours::white.withAlpha (0.055f * k3));
        g.drawHorizontalLine ((int) (y + 15.0f), x, x + w);
        const juce::Point<float> screws[] = { { x + 26.0f, y + 30.0f }, { x + w - 26.0f, y + 30.0f },
                                              { x + 26.0f, y + h - 26.0f }, { x + w - 26.0f, y + h - 26.0f } };
        for (auto c : screws)
        {
            const juce::Rectangle<float> head (c.x - 4.0f, c.y - 4.0f, 8.0f, 8.0f);
            g.setColour (juce::Colour (0xff0b0c11u).withAlpha (k3));
            g.fillEllipse (head);
            g.setColour (juce::Colours::white.withAlpha (0.14f * k3));
            g.drawEllipse (head, 1.0f);
            g.setColour (juce::Colours::black.withAlpha (0.8f * k3));
            g.drawLine (c.x - 2.4f, c.y + 2.4f, c.x + 2.4f, c.y - 2.4f, 1.1f);
        }
    }

    if (r > 0.5f)
    {
        // Needs no separate ramp: the alpha is 0 at reveal 0.5 and climbs to 0.28 at 1.
        g.setColour (theme::accent.withAlpha ((r - 0.5f) * 0.56f));
        // Four corner brackets, inset 18, with arms 26 long and 1.4 thick. The far-side offsets
        // follow from that: 44 is 18 + 26 and 19.4 is 18 + 1.4.
        g.fillRect (x + 18.0f, y + 18.0f, 26.0f, 1.4f);
        g.fillRect (x + 18.0f, y + 18.0f, 1.4f, 26.0f);
        g.fillRect (x + w - 44.0f, y + 18.0f, 26.0f, 1.4f);
        g.fillRect (x + w - 19.4f, y + 18.0f, 1.4f, 26.0f);
        g.fillRect (x + 18.0f, y + h - 19.4f, 26.0f, 1.4f);
        g.fillRect (x + 18.0f, y + h - 44.0f, 1.4f, 26.0f);
        g.fillRect (x + w - 44.0f, y + h - 19.4f, 26.0f, 1.4f);
        g.fillRect (x + w - 19.4f, y + h - 44.0f, 1.4f, 26.0f);
    }
}

// Case, digits and spaces are dropped before hashing, so "Verse 1" and "VERSE 2" both hash "verse"
// and share a colour. With five colours, different names can also meet on one.
juce::Colour StageVeil::sectionColour (const juce::String& name)
{
    static constexpr juce::uint32 table[] = { 0xff7c9bff, 0xff3ddc97, 0xffa78bfa, 0xffffb86b, 0xffffd36b };
    auto letters = name.toLowerCase().retainCharacters ("abcdefghijklmnopqrstuvwxyz");
    // A name without a plain Latin letter, such as "12", is hashed whole; otherwise all such names
    // would get a single colour.
    if (letters.isEmpty())
        letters = name;
    return juce::Colour (table[std::abs (letters.hashCode()) % 5]);
}

void StageVeil::paintSongCard (juce::Graphics& g)
{
    const float r = reveal;
    if (r <= 0.55f)
        return;
    // Reaches full strength at reveal 0.9, before the fade ends; 0.725 gives 0.5.
    const float k = std::min (1.0f, (r - 0.55f) / 0.35f);
    const auto b = getLocalBounds().toFloat();
    // The card leaves 236 of the veil's height free but is never under 120: 900 high gives 664,
    // and anything below 356 gives 120.
    const float ch = std::max (120.0f, b.getHeight() - 236.0f);
    const float cx = b.getX() + 18.0f, cy = b.getY() + 16.0f;
    // The card ends at x 188 and wants more than 10 clear before the spotlight: one starting at
    // 198 hides it, at 199 it shows. A spotlight of no width does not count.
    if (hideCard || (spotlight.getWidth() > 0 && (float) spotlight.getX() - 10.0f <= cx + 170.0f))
        return;

    theme::drawFacePlate (g, false, { cx, cy, 170.0f, ch }, 12.0f, 0.9f * k);
    g.setColour (theme::accent.withAlpha (0.16f * k));
    g.drawRoundedRectangle (cx + 0.5f, cy + 0.5f, 169.0f, std::max (0.0f, ch - 1.0f), 12.0f, 1.0f);
    theme::drawRackEar (g, { cx + 2.0f, cy + 2.0f, 166.0f, std::max (0.0f, ch - 4.0f) }, 10.0f, 2.4f);

    const float tx = cx + 14.0f;
    theme::fillSparkle (g, theme::lilac.withAlpha (k), { tx, cy + 13.0f, 8.0f, 8.0f });
    g.setColour (theme::text.withAlpha (0.82f * k));
    g.setFont (theme::labelFont (8.5f));
    g.drawText ("SESSION", juce::Rectangle<int> (juce::roundToInt (tx + 13.0f), juce::roundToInt (cy + 12.0f), 129, 11),
                juce::Justification::centredLeft, true);

    float rowY = cy + 34.0f;
    // Each call moves rowY down 30 through the reference capture, so leaving out the key closes
    // the gap and the arrangement list moves up with it.
    auto row = [&] (const juce::String& label, const juce::String& value, juce::Colour colour)
    {
        g.setColour (theme::textFaint.withAlpha (0.65f * k));
        g.setFont (theme::fontOf (9.0f));
        g.drawText (label, juce::Rectangle<float> (tx, rowY, 142.0f, 10.0f), juce::Justification::topLeft, true);
        g.setColour (colour.withAlpha (k));
        g.setFont (theme::monoOf (13.0f, juce::Font::bold));
        g.drawText (value, juce::Rectangle<float> (tx, rowY + 9.0f, 142.0f, 15.0f), juce::Justification::topLeft, true);
        rowY += 30.0f;
    };
    row ("TEMPO", juce::String (bpm, 0) + " BPM", theme::accent);
    if (key.isNotEmpty())
        row ("KEY", key.toUpperCase(), theme::violet);
    row ("LENGTH", juce::String (lengthBars) + " BARS", theme::text);
    row ("TRACKS", juce::String (trackCount), theme::text);

    if (sectionNames.isEmpty())
        return;
    g.setColour (juce::Colours::white.withAlpha (0.06f * k));
    g.drawHorizontalLine ((int) rowY, tx, tx + 142.0f);
    rowY += 9.0f;
    g.setColour (theme::textFaint.withAlpha (0.65f * k));
    g.setFont (theme::uiFont (8.0f));
    g.drawText ("ARRANGEMENT", juce::Rectangle<float> (tx, rowY, 142.0f, 10.0f), juce::Justification::topLeft, true);
    rowY += 14.0f;
    // Rebuilt with the rows drawn below, one rectangle per row from the first section on, so a
    // rectangle's index is its section's index.
    sectionHitAreas.clear();

    // A row whose top would fall in the card's last 12 is neither drawn nor clickable, so a long
    // song shows only its first sections.
    for (int i = 0; i < sectionNames.size() && rowY < cy + ch - 12.0f; ++i)
    {
        const juce::Rectangle<float> rowArea (tx, rowY, 142.0f, 15.0f);
        sectionHitAreas.push_back (rowArea);
        const auto c = sectionColour (sectionNames[i]);
        const bool current = i == currentSection;
        if (current)
        {
            g.setColour (c.withAlpha (0.16f * k));
            g.fillRoundedRectangle (rowArea, 4.0f);
        }
        g.setColour (c.withAlpha ((current ? 1.0f : 0.7f) * k));
        g.fillEllipse (tx + 2.0f, rowY + 7.5f - 2.0f, 4.0f, 4.0f);
        g.setColour ((current ? theme::text : theme::textDim).withAlpha (k));
        g.setFont (theme::fontOf (9.5f, current ? juce::Font::bold : juce::Font::plain));
        // Name and note share this rectangle, one set left and the other right.
        const juce::Rectangle<int> nameArea (juce::roundToInt (tx + 12.0f), juce::roundToInt (rowY), 130, 15);
        g.drawText (sectionNames[i], nameArea, juce::Justification::centredLeft, true);
        // The notes are refreshed on a different condition from the names in follow(), so the two
        // lists may differ in length for a while.
        if (i < sectionNotes.size() && sectionNotes[i].isNotEmpty())
        {
            g.setColour (theme::textFaint.withAlpha (0.8f * k));
            g.setFont (theme::monoFontPlain (8.0f));
            g.drawText (sectionNotes[i], nameArea, juce::Justification::centredRight, true);
        }
        // Rows are 15 high on a step of 17, so a click in the 2 between them picks nothing.
        rowY += 17.0f;
    }
}

// Right and bottom edges are outside, and the first row that holds the point ends the search. A
// click elsewhere on the veil is swallowed without effect.
void StageVeil::pressAt (juce::Point<float> p)
{
    for (size_t i = 0; i < sectionHitAreas.size(); ++i)
    {
        const auto a = sectionHitAreas[i];
        if (p.x >= a.getX() && p.y >= a.getY() && p.x < a.getRight() && p.y < a.getBottom())
        {
            // The rectangles date from the last painting while the starts follow the song, so a
            // row may have no start left.
            if (i < sectionStarts.size() && onPick)
                onPick (sectionStarts[i]);
            repaint();
            return;
        }
    }
}

void StageVeil::mouseDown (const juce::MouseEvent& e) { pressAt (e.position); }

// Compared field by field first: a tick where nothing moved builds nothing.
// The sections' arithmetic is the song's (song/SongSections.h).
[[gnu::hot]] void StageVeil::follow (const mivodaw::Song& song, const juce::String& name, double beat, int m)
{
    using mivodaw::base::sameText;
    const int section = mivodaw::currentSectionIndex (song, beat);
    const int bars = (int) std::lround (song.lengthBars);
    const int tracks = (int) song.tracks.size();
    // The size test comes first because the loop indexes the held names by the song's count.
    const auto sameNames = [&]
    {
        if (sectionNames.size() != (int) song.sections.size())
            return false;
        for (size_t i = 0; i < song.sections.size(); ++i)
            if (! sameText (sectionNames.getReference ((int) i), song.sections[i].name))
                return false;
        return true;
    };
    // The name walk stands last, so it runs only when the cheaper comparisons have all found
    // nothing.
    if (! sameText (songName, name) || ! sameText (key, song.key) || bpm != song.bpm || lengthBars != bars
        || trackCount != tracks || currentSection != section || ! sameNames())
    {
        songName = name;
        key = song.key;
        bpm = song.bpm;
        lengthBars = bars;
        trackCount = tracks;
        currentSection = section;
        sectionNames.clearQuick();
        for (const auto& s : song.sections)
            sectionNames.add (s.name);
        // The facts are stored even while the veil is down, so it comes up showing the present
        // song.
        if (reveal > 0.01f)
            repaint();
    }
    // Refilled on each call, outside the comparison above: a section can move while its name and
    // the counts stay the same, and a click must still seek to where it now starts.
    mivodaw::sectionStartBeatsInto (song, sectionStarts);

    // Lines made of the same chords and sections are the lines the veil
    // holds, so those are not made again.
    auto& k = chordKey;
    const int sections = (int) song.sections.size();
    // A cheap sign that the chord lines may be stale. It misses an edited chord, which leaves name
    // and counts alone; the fuller key below catches that.
    const bool signatureMoved = ! sameText (k.songName, name) || k.tracks != tracks || k.sections != sections;
    // A moved signature is acted on at once, while the costlier key is otherwise built only when m
    // is a multiple of 30. Hidden, the veil leaves chordKey alone, so a signature that moved
    // meanwhile still shows at the first visible call.
    if (isVisible() && (signatureMoved || m % 30 == 0))
    {
        const auto inputs = mivodaw::chordLinesKey (song, sectionStarts);
        if (signatureMoved || inputs != k.inputs)
            sectionNotes = mivodaw::sectionChordLines (song);
        k = { name, tracks, sections, inputs };
    }
}

// The hook holds actions by reference, so actions must outlive it. Beats below zero are raised to
// 0 before the seek.
void bindStageVeil (StageVeil& veil, mivodaw::studio::WindowActions& actions, mivodaw::studio::HookRegistry& hooks)
{
    hooks.bind ("veil.onPick", "seekSongBeat", veil.onPick, [&actions] (double b) { actions.seekSongBeat (std::max (0.0, b)); }, 0.0);
}
