// One system of the score (staff lines, headers, clefs, key and time
// signatures, bar lines and numbers, the playing bar, the loop band, ties,
// the take's crossed heads, the playhead) and the printed notation page.
#include "score/ScorePage.h"
#include "score/ScorePaintSupport.h"
#include "theme/Fonts.h"
#include "theme/Palette.h"

namespace mivodaw
{
using namespace scorepaint;

namespace
{
// Treble-clef staff positions of the key signature's signs, in the order they are written.
constexpr int sharpPositions[] { 8, 5, 9, 6, 3, 7, 4 };
// Both tables hold seven entries, matching the cap of seven in the loop that reads them. Three
// flats go on 4, 7 and 3, the treble staff's B, E and A.
constexpr int flatPositions[] { 4, 7, 3, 6, 2, 5, 1 };

} // namespace

// Writes the number one decimal digit at a time from left to right, moving x on after each, so a
// 12 needs no glyph of its own.
void ScorePage::drawTimeSigDigits (juce::Graphics& g, int number, float x, float y)
{
    for (auto c : juce::String (number))
    {
        // c is the character's code, not the digit's value: '0' is 0x30, which gives 0xE080, the
        // music font's time-signature zero, and '4' gives 0xE084. The number must not be negative,
        // as a minus sign would land on an unrelated glyph.
        const auto cp = (juce::juce_wchar) (0xE050 + c);
        drawGlyph (g, cp, x, y, staffSpace);
        x += theme::musicGlyphBounds (engravingFontCache, cp, staffSpace).getWidth() + 0.1f * staffSpace;
    }
}

// Paints one system from back to front: staff lines with their headers, the playing bar's tint,
// bar lines, loop band, marks, notes, dynamics, ties and last the playhead. It reads the layout as
// it stands, in layout coordinates; a caller that wants the system elsewhere moves the context
// first, as the print page does.
void ScorePage::paintSystem (juce::Graphics& g, int index)
{
    if (! juce::isPositiveAndBelow (index, (int) systems.size()))
        return;
    const auto& sys = systems[(size_t) index];
    const float S = staffSpace;
    const auto& P = palette();
    const bool font = engravingTypeface() != nullptr;
    const int lastBar = sys.firstBar + sys.barCount - 1;
    // The bar layouts are indexed up to lastBar further down without another check, so a system
    // that reaches past them, or holds no bars, draws nothing.
    if (sys.barCount <= 0 || lastBar >= (int) measureLayouts.size())
        return;
    const float right = measureLayouts[(size_t) lastBar].right;
    // One staff position is half a staff space and y grows downwards: with S = 5, position 8 is at
    // top, 4 is at top + 10 and 0 is at top + 20.
    const auto yOf = [S] (float top, int p) { return top + (float) (8 - p) * S / 2.0f; };

    for (int s = 0; s < (int) staves.size() && s < (int) sys.staffTops.size(); ++s)
    {
        const float top = sys.staffTops[(size_t) s];
        // A negative top marks a staff that this system does not show; the loops below test for it
        // in the same way.
        if (top < 0.0f)
            continue;
        const auto& staff = staves[(size_t) s];
        const auto& members = staff.tracks;
        bool muted = false, soloed = false;
        if (isTrackMuted)
        {
            if (members.empty())
                muted = isTrackMuted (staff.track);
            else
            {
                // A staff of several tracks counts as muted only when each of its tracks is, so
                // the test starts true and one sounding track clears it. Solo works the other way
                // round: one soloed track lights the chip.
                muted = true;
                for (int t : members)
                    muted = muted && isTrackMuted (t);
            }
        }
        if (isTrackSoloed)
        {
            if (members.empty())
                soloed = isTrackSoloed (staff.track);
            else
                for (int t : members)
                    soloed = soloed || isTrackSoloed (t);
        }
        g.setColour (P.inkFaint.withMultipliedAlpha (muted ? 0.55f : 1.0f));
        // The 0.065 S offset centres a line of 0.13 S on its position. At small sizes the 0.8
        // minimum takes over: S = 5 would give only 0.65.
        for (int i = 0; i < 5; ++i)
            g.fillRect (contentLeft, top + (float) i * S - 0.065f * S, right - contentLeft, std::max (0.13f * S, 0.8f));

        const StaffHeader* header = nullptr;
        for (const auto& h : staffHeaders)
            if (h.staff == s && h.system == index)
                header = &h;
        // Without a header box for this staff and system, the label still gets a place 58 left of
        // the music, but no nearer the edge than 2.
        const float hx = header != nullptr ? header->box.getX() : std::max (contentLeft - 58.0f, 2.0f);
        if (! printing)
        {
            // The merged kit staff has track -1, so it borrows the colour of its first member
            // track.
            const int colourTrack = staff.track >= 0 ? staff.track : (members.empty() ? 0 : members.front());
            g.setColour (trackColour ? trackColour (colourTrack).withAlpha (0.9f) : P.accent);
            const juce::Rectangle<float> chip (hx, top + 0.6f * S, 3.0f, 2.8f * S);
            within (g, chip, [&] { g.fillRoundedRectangle (chip, 1.5f); });
        }
        // A focusStaff of -2 matches no staff, since staff tracks start at -1 for the kit.
        const bool focused = staff.track == focusStaff || (staff.track == -1 && focusStaff == -1);
        g.setColour (focused ? P.accent : P.label.withAlpha (muted ? 0.5f : 1.0f));
        g.setFont (kerned (8.0f, juce::Font::bold));
        g.drawText (staffLabel (s, index), juce::Rectangle<int> ((int) (hx + 7.0f), (int) (top + S), 46, (int) (2.0f * S)), juce::Justification::centredLeft, true);
        if (! printing && header != nullptr)
        {
            const auto chip = [&g] (juce::Rectangle<float> r, juce::Colour c, bool lit, const char* letter)
            {
                g.setColour (c.withAlpha (lit ? 0.85f : 0.2f));
                within (g, r, [&] { g.fillEllipse (r); });
                g.setColour (lit ? juce::Colours::black.withAlpha (0.75f) : c.withAlpha (0.75f));
                g.setFont (kerned (7.0f, juce::Font::bold));
                g.drawText (letter, r.toNearestInt(), juce::Justification::centred, false);
            };
            chip (header->mute, theme::pink, muted, "M");
            chip (header->solo, juce::Colour (0xff6fbf73u), soloed, "S");
        }

        g.setColour (P.ink);
        if (font)
        {
            // Each clef is placed on the line it names: the G clef at position 2 (top + 3 S), the
            // F clef at position 6 (top + S), the percussion clef on the middle line.
            if (staff.clef == 0)
                drawGlyph (g, 0xE050, contentLeft + 0.6f * S, top + 3.0f * S, S);
            else if (staff.clef == 1)
                drawGlyph (g, 0xE062, contentLeft + 0.6f * S, top + S, S);
            else
                drawGlyph (g, 0xE069, contentLeft + 0.8f * S, top + 2.0f * S, S);
        }
        else
        {
            // Without the music font, plain letters stand in for the clef, while the key signature
            // and the meter digits are left out.
            g.setFont (theme::labelFont (2.4f * S));
            g.drawText (staff.clef == 0 ? "G" : staff.clef == 1 ? "F" : "II", juce::Rectangle<float> (contentLeft + S, top, 3.0f * S, 4.0f * S),
                        juce::Justification::centredLeft, false);
        }
        if (! staff.drum && scoreKey.fifths != 0 && font)
            for (int i = 0; i < std::min (7, std::abs (scoreKey.fifths)); ++i)
            {
                // The same note sits two positions lower in the bass clef: the first sharp, F,
                // goes from 8 to 6.
                const int p = (scoreKey.fifths > 0 ? sharpPositions : flatPositions)[i] - (staff.clef == 1 ? 2 : 0);
                drawGlyph (g, scoreKey.fifths > 0 ? 0xE262 : 0xE260, contentLeft + 4.0f * S + (float) i * 1.1f * S, yOf (top, p), S);
            }
    }

    // The span of the shown staves.
    float top = sys.y, bottom = sys.y + sys.height;
    {
        // Takes the first and last shown staves, so hidden ones at either end do not stretch the
        // bar lines. The last top plus four spaces is that staff's bottom line; if no staff is
        // shown, the system's own box stays in use.
        float first = -1.0f, last = -1.0f;
        for (float t : sys.staffTops)
            if (t >= 0.0f)
            {
                first = first < 0.0f ? t : first;
                last = t;
            }
        if (first >= 0.0f)
            top = first, bottom = last + 4.0f * S;
    }
    // With no playhead the bar is -1, which lies before any system's first bar, so both the tint
    // and the playhead line are skipped.
    const int playBar = playheadBeat >= 0.0 ? barAtBeat (playheadBeat) : -1;
    const bool playInSystem = playBar >= sys.firstBar && playBar <= lastBar;
    if (transportPlaying && ! printing && playheadBeat >= 0.0 && playInSystem)
    {
        const auto& m = measureLayouts[(size_t) playBar];
        g.setColour (P.accent.withAlpha (lightTheme ? 0.05f : 0.07f));
        g.fillRect (m.x, top - S, m.right - m.x, bottom - top + 2.0f * S);
    }

    const float w = std::max (0.16f * S, 0.9f);
    g.setColour (P.ink.withAlpha (0.55f));
    g.fillRect (contentLeft, top, w, bottom - top);
    for (int b = sys.firstBar; b <= lastBar; ++b)
        g.fillRect (measureLayouts[(size_t) b].right, top, w, bottom - top);
    // The score's last bar gets a thick stroke after its thin one. With S = 5 the thin line is 0.9
    // wide and the thick one starts 2.9 right of the bar's edge, 2.5 wide.
    if (lastBar == barCount - 1)
        g.fillRect (measureLayouts[(size_t) lastBar].right + 0.4f * S + w, top, std::max (0.5f * S, 2.5f), bottom - top);
    if (index > 0)
    {
        g.setColour (P.label);
        g.setFont (theme::monoFontPlain (8.0f));
        // Bars count from 0 inside and from 1 on the page.
        g.drawText (juce::String (sys.firstBar + 1), juce::Rectangle<int> ((int) (contentLeft - 2.0f), (int) (top - 2.6f * S), 40, 10),
                    juce::Justification::centredLeft, false);
    }

    if (! printing && loopRange)
    {
        const auto [start, end] = loopRange();
        const double from = barStart (sys.firstBar), to = barStart (lastBar) + barLength (lastBar);
        // Cuts the loop to the beats of this system, so a loop over several systems is drawn piece
        // by piece, one piece in each call.
        const double a = std::max (start, from), b = std::min (end, to);
        if (start < end && start >= 0.0 && b > a + 1e-6)
        {
            // The end is looked up just before its beat, because a loop ending on a bar line
            // belongs to the bar it closes. With 4/4 bars and a loop from 4 to 8, beat 8 itself
            // would fall in bar 2, which may stand on the next system; 7.999999 stays in bar 1.
            const int barA = barAtBeat (a), barB = barAtBeat (b - 1e-6);
            const float x0 = xAtBeat (barA, a - barStart (barA)), x1 = xAtBeat (barB, b - 1e-6 - barStart (barB));
            const float y = top - 2.2f * S;
            g.setColour (P.accent.withAlpha (0.55f));
            g.fillRect (x0, y, std::max (x1 - x0, 2.0f), 1.6f);
            // The downward hooks mark the loop's real ends. Where the loop runs on into a
            // neighbouring system, that side stays open.
            if (start >= from - 1e-6)
                g.fillRect (x0, y, 1.6f, 0.9f * S);
            if (end <= to + 1e-6)
                g.fillRect (x1 - 1.6f, y, 1.6f, 0.9f * S);
        }
    }

    paintSystemMarks (g, index);
    for (int s = 0; s < (int) staves.size(); ++s)
        paintStaffBars (g, index, s);
    paintDynamics (g, index);

    // Ties, from a head to the same place in the next event (or to the
    // system's end when the next event is on the next line).
    g.setColour (P.ink.withAlpha (0.75f));
    for (const auto& tie : tieLinks)
    {
        // The tie list covers the whole score; a tie is drawn by the system that holds its first
        // bar.
        if (tie.fromBar < sys.firstBar || tie.fromBar > lastBar || ! juce::isPositiveAndBelow (tie.staff, (int) staves.size()))
            continue;
        const auto& bars = staves[(size_t) tie.staff].bars;
        if (tie.toBar >= (int) bars.size() || tie.toBar >= (int) measureLayouts.size())
            continue;
        const auto& from = bars[(size_t) tie.fromBar].voices[tie.voice][(size_t) tie.fromEvent];
        const auto& to = bars[(size_t) tie.toBar].voices[tie.voice][(size_t) tie.toEvent];
        const auto& mFrom = measureLayouts[(size_t) tie.fromBar];
        const auto& mTo = measureLayouts[(size_t) tie.toBar];
        const int cFrom = columnOf (mFrom, from.start), cTo = columnOf (mTo, to.start);
        const float staffTop = sys.staffTops[(size_t) tie.staff];
        // An event with no column in its bar has no x to start or end at, so its tie is skipped.
        if (cFrom < 0 || cTo < 0 || staffTop < 0.0f)
            continue;
        const float x0 = mFrom.columnX[(size_t) cFrom] + 1.25f * S + 0.2f * S;
        const bool sameSystem = mTo.system == index;
        // When the next event is on another system, the arc stops just short of the first bar's
        // right edge.
        const float x1 = sameSystem ? mTo.columnX[(size_t) cTo] - 0.35f * S : mFrom.right - 0.3f * S;
        // The arc bows away from the stem: below the head when the stem is up, above it when down.
        const float d = from.stemUp ? 1.0f : -1.0f;
        for (const auto& h : from.heads)
        {
            // Within a system, a chord's head is tied only if the next event has a head at the
            // same position. Across a line break this test is not made, and each head gets its
            // arc.
            if (sameSystem && std::none_of (to.heads.begin(), to.heads.end(), [&h] (const ScoreHead& o) { return o.position == h.position; }))
                continue;
            const float y = yOf (staffTop, h.position) + 0.85f * S * d;
            juce::Path p;
            p.startNewSubPath (x0, y);
            // The curve reaches half as far as its control point: with S = 5 the control is 4
            // pixels out and the arc bulges 2. The 1.5 S minimum keeps a tie between close notes
            // visible.
            p.quadraticTo ((x0 + x1) / 2.0f, y + 0.8f * S * d, std::max (x0 + 1.5f * S, x1), y);
            within (g, p.getBounds(), [&] { g.strokePath (p, juce::PathStrokeType (1.2f)); });
        }
    }

    // Unlike the bar's tint, the line does not need the transport to be running, so a stopped
    // playhead still shows.
    if (! printing && getPlayheadBeat && playheadBeat >= 0.0 && playInSystem)
    {
        const float x = xAtBeat (playBar, playheadBeat - barStart (playBar));
        float ptop = sys.y - 0.0f, pbottom = sys.y + sys.height;
        float first = -1.0f, last = -1.0f;
        for (float t : sys.staffTops)
            if (t >= 0.0f)
                first = first < 0.0f ? t : first, last = t;
        if (first >= 0.0f)
            ptop = first - 1.5f * S, pbottom = last + 5.5f * S;
        g.setColour (theme::accent.withAlpha (0.16f));
        g.fillRect (x - 2.5f, ptop, 5.0f, pbottom - ptop);
        g.setColour (theme::accent.withAlpha (0.85f));
        g.fillRect (x - 0.6f, ptop, 1.2f, pbottom - ptop);
    }
}

// Relies on the caller for a valid system index, a valid staff index and bar layouts reaching the
// system's last bar; paintSystem checks these before calling.
void ScorePage::paintStaffBars (juce::Graphics& g, int index, int s)
{
    const auto& sys = systems[(size_t) index];
    if (s >= (int) sys.staffTops.size() || sys.staffTops[(size_t) s] < 0.0f)
        return;
    const float top = sys.staffTops[(size_t) s], S = staffSpace;
    const auto& staff = staves[(size_t) s];
    const auto& P = palette();
    const bool font = engravingTypeface() != nullptr;
    for (int b = sys.firstBar; b < sys.firstBar + sys.barCount && b < (int) staff.bars.size(); ++b)
    {
        const auto& bar = staff.bars[(size_t) b];
        const auto& m = measureLayouts[(size_t) b];
        if (bar.showMeter && font)
        {
            g.setColour (P.ink);
            drawTimeSigDigits (g, bar.numerator, m.x + S, top + 2.0f * S);
            drawTimeSigDigits (g, bar.denominator, m.x + S, top + 4.0f * S);
        }
        for (const auto& voice : bar.voices)
            for (const auto& e : voice)
            {
                // Events find their x through the bar's columns, matched by start beat, which
                // lines up both voices and the staves. An event that matches no column is not
                // drawn.
                const int c = columnOf (m, e.start);
                if (c < 0)
                    continue;
                if (e.rest)
                    paintRest (g, e, m.columnX[(size_t) c], top, m);
                else
                    paintNoteEvent (g, index, s, b, e, m.columnX[(size_t) c]);
            }
        for (const auto& group : bar.beams)
            paintBeamGroup (g, index, s, b, group);
        // Set after the notes and beams, whose painters may leave another colour in the context.
        g.setColour (P.pink.withAlpha (0.75f));
        for (const auto& ghost : staff.ghosts)
            if (ghost.bar == b)
            {
                // A ghost is no event of the engraving and may have no column, so its x comes from
                // its beat.
                const float x = xAtBeat (b, ghost.beat), y = top + (float) (8 - ghost.position) * S / 2.0f;
                // The clip area spans the longest stroke, from 1.4 S left to 1.8 S right of x, and
                // the full height of the cross.
                within (g, { x - 1.4f * S, y - 0.9f * S, 3.2f * S, 1.8f * S }, [&]
                {
                    g.drawLine (x - 0.9f * S, y - 0.9f * S, x + 1.4f * S, y + 0.9f * S, 1.4f);
                    g.drawLine (x - 0.9f * S, y + 0.9f * S, x + 1.4f * S, y - 0.9f * S, 1.4f);
                    g.drawLine (x - 1.4f * S, y, x + 1.8f * S, y, 1.1f);
                });
            }
    }
    if (s == lyricStaff && ! lyricItems.empty())
        paintLyricLine (g, index, s);
}

juce::Image ScorePage::blankPrintPage() const
{
    // The image is created uncleared, so the fill that follows must cover every pixel.
    juce::Image image (juce::Image::RGB, score::pageImageWidth, score::pageImageHeight, false, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (palette().paper);
    return image;
}

// Returns a null image for a page out of range. It neither lays out the score nor sets `printing`,
// so both must be in place beforehand, or the page comes out with the screen's chips, loop band
// and playhead.
juce::Image ScorePage::renderNotationPrintPage (int page)
{
    if (! juce::isPositiveAndBelow (page, (int) printPages.size()))
        return {};
    auto image = blankPrintPage();
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale ((float) score::printScale));
    float y = 90.0f;
    if (page == 0)
    {
        paintTitleBlock (g, 94.0f);
        y = 174.0f;
    }
    const auto& range = printPages[(size_t) page];
    const int count = range.endSystem - range.firstSystem;
    float gap = 0.0f;
    // Spreads a page's spare height over the gaps between its systems, at most 9 S each. With fill
    // 0.9 and five systems, each of the four gaps gains 0.025 of the page height. The last page,
    // and pages under 60 % full, keep their normal spacing; count > 1 also prevents a division by
    // zero.
    if (page + 1 < (int) printPages.size() && count > 1 && range.fill >= 0.6)
        gap = std::max (0.0f, std::min (9.0f * staffSpace, (float) ((1.0 - range.fill) * score::printPageHeight / (count - 1))));
    for (int i = range.firstSystem; i < range.endSystem && i < (int) systems.size(); ++i)
    {
        {
            juce::Graphics::ScopedSaveState state (g);
            // Systems keep their y from the continuous layout, so each is shifted to its place on
            // this page: one laid out at 500 and due at 90 moves by -410. The saved state undoes
            // the shift before the next system.
            g.addTransform (juce::AffineTransform::translation (0.0f, y - systems[(size_t) i].y));
            paintSystem (g, i);
        }
        y += 3.6f * staffSpace + systems[(size_t) i].height + gap;
    }
    g.setColour (palette().label);
    g.setFont (kerned (9.0f, juce::Font::bold));
    const auto title = getTitle ? getTitle() : juce::String();
    g.drawText (title + "   -   " + juce::String (page + 1) + " / " + juce::String ((int) printPages.size()) + "   -   MIVO DAW",
                juce::Rectangle<float> (0.0f, 1638.0f, (float) score::printWidth, 14.0f), juce::Justification::centred, false);
    return image;
}
} // namespace mivodaw
