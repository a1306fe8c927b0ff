// The last layers of the piano and compact layouts: the chip row (key and
// lock, CHASE, the scale mode, the selection's PITCH, VEL, AT and LEN), the
// FOLLOW chip, the hint pill, the overview strip and the readout bubble; and
// the pocket's ticks drawn over the roll's children. Each chip drawn records
// its rectangle for the mouse; a chip not drawn records an empty one.
#include "roll/RollPass.h"
#include "theme/Fonts.h"
#include "theme/Hardware.h"
#include "theme/Palette.h"
#include <cmath>

namespace mivodaw::roll
{
namespace
{
// The hint pill's vocabulary, in the order it reads ("|" parts the groups).
constexpr const char* idleHints[] = { "wheel=OCTAVES", "drag the keys=fly", "ctrl+wheel=zoom", "ctrl+shift+wheel=row size",
                                      "|", "hold B=brush", "K=knife", "drag=move", "edge=resize", "right-DRAG=erase",
                                      "ctrl+rclick=OPS" };
// With a selection: the key commands.
constexpr const char* selectionHints[] = { "Q=quantize", "H=humanize", "alt+wheel=vel", "Z=zoom", "ctrl+L=legato",
                                           "ctrl+B=repeat", "p=all copies", "shift+P=detach", "ctrl+rclick=OPS", "del" };

// Joins a hint array into one line; the array is taken by reference so its length is deduced and
// the hint tables can grow or shrink without a separate count to keep in step.
template <std::size_t n>
juce::String joinHints (const char* const (&items)[n])
{
    juce::String text;
    for (const auto* item : items)
    {
        // The item becomes a juce::String before it is compared, since == between a const char*
        // and "|" would compare addresses instead of text.
        const juce::String part (item);
        // Hints are parted by two spaces, but a "|" gets one space on either side, so "a", "b",
        // "|", "c" gives "a  b | c". Nothing is put before the first item.
        if (text.isNotEmpty())
            text << (part == "|" || text.endsWith ("|") ? " " : "  ");
        text << part;
    }
    return text;
}
} // namespace

// Picks the hint line by the size of the selection. A single selected note still gets the idle
// hints; from two notes on, the count leads the line, as in "5 notes | Q=quantize  H=humanize" and
// so on.
juce::String hintText (std::size_t selected)
{
    if (selected < 2)
        return joinHints (idleHints);
    return juce::String ((juce::int64) selected) + " notes | " + joinHints (selectionHints);
}

// Builds the texts of the selection chips in one pass over the selected notes. The result is
// either empty or exactly four texts in the order PITCH, VEL, AT, LEN. paintChipRow stores their
// rectangles by this index and compares it with scrubChip, so a change of order here changes what
// an index means there.
juce::StringArray selectionChipTexts (const RollModel& m)
{
    juce::StringArray texts;
    const auto* track = m.boundTrack();
    // No bound track, an empty selection or more than 20000 selected notes gives no chips; the
    // limit also bounds the loop below, which visits each selected note whenever the row is
    // painted.
    if (track == nullptr || m.selection.empty() || m.selection.size() > 20000)
        return texts;
    const auto& notes = track->notes;
    int loPitch = 0, hiPitch = 0, loVel = 0, hiVel = 0;
    double start = 0, shortest = 0, longest = 0;
    bool any = false;
    for (const auto i : m.selection)
    {
        // The selection holds indices into the track's notes, so one that lies past the end of the
        // list is skipped instead of read.
        if (i >= notes.size())
            continue;
        const auto& n = notes[i];
        // Velocity is kept as a share and shown on the 127 scale: 0.8 gives 101.6, which rounds to
        // 102. The range is taken over these rounded values, so two velocities that round alike
        // show as one number.
        const int vel = (int) std::round (127 * n.vel);
        // The first usable note seeds both ends of each range. Starting from the zeros above would
        // pin the lowest pitch, velocity, start and length to 0.
        if (! any)
        {
            loPitch = hiPitch = n.pitch;
            loVel = hiVel = vel;
            start = n.start;
            shortest = longest = n.len;
            any = true;
            continue;
        }
        loPitch = std::min (loPitch, n.pitch), hiPitch = std::max (hiPitch, n.pitch);
        loVel = std::min (loVel, vel), hiVel = std::max (hiVel, vel);
        start = std::min (start, n.start);
        shortest = std::min (shortest, n.len), longest = std::max (longest, n.len);
    }
    // Reached with nothing found when all the selected indices were out of range; the zeros must
    // not be shown as a selection.
    if (! any)
        return texts;
    // A range is written with "~" between its ends, and a single value stands alone when both ends
    // agree.
    texts.add ("PITCH " + RollModel::noteName (loPitch) + (hiPitch != loPitch ? "~" + RollModel::noteName (hiPitch) : juce::String()));
    texts.add ("VEL " + juce::String (loVel) + (hiVel != loVel ? "~" + juce::String (hiVel) : juce::String()));
    texts.add ("AT " + m.positionText (start));
    // Lengths that differ by less than a millionth of a beat count as equal. Otherwise the chip
    // gives the shortest length with a leading "~": notes of 0.25 and 1 beat read as "~" and the
    // text for 0.25.
    texts.add ("LEN " + (longest - shortest < 1e-6 ? RollModel::lengthText (shortest) : "~" + RollModel::lengthText (shortest)));
    return texts;
}

namespace
{
// Measures the chip from its text plus the padding, draws it if the pass shows that rectangle, and
// returns the rectangle either way. A partial repaint that leaves the chip out therefore still
// records where it is for the mouse.
juce::Rectangle<float> chipAt (juce::Graphics& g, const Pass& pass, juce::Colour colour, const juce::String& text, const juce::Font& font, float x,
                               float y, float pad, float height, float glow, float lamp)
{
    const juce::Rectangle<float> r (x, y, labelWidth (font, text) + pad, height);
    if (pass.shows (r))
        theme::drawLabelChip (g, colour, r, glow, lamp, text, font);
    return r;
}

void paintChipRow (juce::Graphics& g, Pass& pass)
{
    auto& m = pass.m;
    const auto& f = pass.f;
    const float gx = (float) f.area.getX(), gy = (float) f.area.getY(), gr = (float) f.area.getRight();
    const float y = gy + 6;
    // The rectangles are emptied before any early return or break below, so a chip left out in
    // this layout cannot keep the place it had in the last paint.
    m.infoChips.fill ({});
    m.keyChip = m.chaseChip = m.scaleChip = {};

    // The key chip is also shown in the compact layout, provided the roll is wider than 260 px.
    // The other chips of the row need the full layout.
    if (m.scaleKnown && ! (m.compact && f.width <= 260))
    {
        // The chord lock takes precedence over the scale lock in the text, while either of them
        // gives the brighter glow and lamp. The key's name is cut to 48 characters.
        const auto text = m.song->key.substring (0, 48).toUpperCase() + (m.chordLock ? "  CHORD-LOCK" : m.scaleLock ? "  LOCKED" : "");
        const bool locked = m.scaleLock || m.chordLock;
        m.keyChip = chipAt (g, pass, theme::accent, text, theme::labelFont (8), gx + 6, y, 28, 15, locked ? 0.34f : 0.16f, locked ? 0.95f : 0.45f);
    }
    const bool full = ! m.compact && ! m.drumMode && ! m.readOnly;
    // An empty rectangle gives -1, which the placement further down reads as "no chip here, try
    // the one before it".
    const auto rightOf = [] (const juce::Rectangle<float>& r, float gap) { return r.isEmpty() ? -1.0f : r.getRight() + gap; };
    if (full)
    {
        const float x = m.keyChip.isEmpty() ? gx + 6 : m.keyChip.getRight() + 6;
        m.chaseChip = chipAt (g, pass, theme::accent, "CHASE", theme::labelFont (7), x, y, 26, 15, m.chase ? 0.3f : 0.08f, m.chase ? 0.9f : 0.35f);
        if (m.scaleKnown)
        {
            const char* text = m.scaleMode == 2 ? "SCALE FOLD" : m.scaleMode == 1 ? "SCALE TINT" : "SCALE ALL";
            const float glow = m.scaleMode == 2 ? 0.3f : m.scaleMode == 1 ? 0.16f : 0.08f;
            const float lamp = m.scaleMode == 2 ? 0.92f : m.scaleMode == 1 ? 0.7f : 0.4f;
            m.scaleChip = chipAt (g, pass, theme::green, text, theme::labelFont (7), m.chaseChip.getRight() + 6, y, 26, 15, glow, lamp);
        }
    }
    // The selection chips need the full layout and a grid wider than 560 px; on this return their
    // rectangles stay empty from the clearing above.
    if (! full || f.area.getWidth() <= 560)
        return;
    const auto texts = selectionChipTexts (m);
    // The selection chips start to the right of the last chip that was placed: the scale chip if
    // the scale is known, otherwise CHASE.
    float x = rightOf (m.scaleChip, 10);
    if (x < 0)
        x = rightOf (m.chaseChip, 10);
    if (x < 0)
        x = rightOf (m.keyChip, 6);
    if (x < 0)
        x = gx + 6;
    const auto font = theme::labelFont (7);
    for (int k = 0; k < texts.size(); ++k)
    {
        const float w = labelWidth (font, texts[k]) + 16;
        // Keeps the last 270 px of the grid free. With the right edge at 900 the limit is 630, so
        // a chip 80 px wide at x = 560 would end at 640 and is dropped. The break drops the ones
        // after it as well, which keeps the shown chips an unbroken run from the first.
        if (x + w > gr - 270)
            break;
        // While a chip is being scrubbed (drag mode 9) it is drawn in the accent colour with a
        // stronger glow; scrubChip is the index into the texts.
        const bool scrubbed = m.dragMode == 9 && m.scrubChip == k;
        m.infoChips[(size_t) k] = chipAt (g, pass, scrubbed ? theme::accent : juce::Colours::white, texts[k], font, x, y, 16, 15,
                                          scrubbed ? 0.3f : 0.1f, scrubbed ? 0.95f : 0.72f);
        x += w + 6;
    }
}

// The chip appears while there is a playhead and the view is not following it, whether follow is
// off or merely suspended. It stays away in compact and read-only rolls.
void paintFollowChip (juce::Graphics& g, Pass& pass)
{
    auto& m = pass.m;
    m.followChip = {};
    if (m.playheadBeat < 0 || (m.follow && ! m.followSuspended) || m.compact || m.readOnly)
        return;
    const auto font = theme::labelFont (7.5f);
    const float w = labelWidth (font, "FOLLOW OFF - F") + 18;
    // Recorded before the test for the repaint region, so the mouse finds the chip even when this
    // pass does not draw it.
    m.followChip = { (float) pass.f.area.getRight() - w - 10, (float) pass.f.area.getBottom() - 40, w, 16 };
    if (pass.shows (m.followChip))
        theme::drawLabelChip (g, theme::orange, m.followChip, 0.3f, 0.92f, "FOLLOW OFF - F", font);
}

void paintHintPill (juce::Graphics& g, const Pass& pass)
{
    const auto& f = pass.f;
    auto& m = pass.m;
    m.hintPill = {};
    const auto text = hintText (m.selection.size());
    const auto font = theme::uiFont (9);
    // Right-aligned in the grid; in a grid narrower than the text the pill
    // starts at the grid's left edge and the text ends in an ellipsis.
    const float gx = (float) f.area.getX() + 2, gr = (float) f.area.getRight() - 8;
    const float w = std::min (labelWidth (font, text) + 18, std::max (0.0f, gr - gx));
    const float x = gr - w, y = (float) f.area.getY() + 34;
    // A pill under 19 px would have less than 1 px for text once the 9 px margins are taken off
    // both sides, so none is drawn and its rectangle stays empty.
    if (w < 19)
        return;
    m.hintPill = { x, y, w, 17 };
    if (! pass.shows (m.hintPill))
        return;
    g.setColour (theme::base0.withAlpha (0.82f));
    g.fillRoundedRectangle (x, y, w, 17, 8.5f);
    g.setColour (juce::Colours::white.withAlpha (0.07f));
    g.drawRoundedRectangle (x + 0.5f, y + 0.5f, std::max (w - 1, 0.0f), 16, 8.5f, 1.0f);
    g.setColour (theme::textDim);
    g.setFont (font);
    g.drawText (text, juce::Rectangle<int> ((int) (x + 9), (int) y, std::max ((int) (w - 18), 0), 17), juce::Justification::centredLeft, true);
}

// Draws the whole row range squeezed into the strip: octave lines, ticks for the rows in use, then
// the thumb for the part in view. All of them use the strip's height as the scale, so they line up
// with one another.
void paintOverview (juce::Graphics& g, const Pass& pass)
{
    const auto& m = pass.m;
    const auto strip = m.overviewStripArea();
    const float x0 = strip.getX(), y0 = strip.getY(), sh = strip.getHeight();
    // At least 1, so that an empty row list does not divide by zero in rowY.
    const double rc = std::max<double> (1, (double) m.rows.size());
    const auto rowY = [&] (int row) { return y0 + (float) (row / rc) * sh; };
    g.setColour (theme::base0.withAlpha (0.72f));
    g.fillRect (strip);
    g.setColour (juce::Colours::white.withAlpha (0.05f));
    g.fillRect (x0, y0, 1.0f, sh);
    g.setColour (juce::Colours::white.withAlpha (0.07f));
    // One line for each C that has a row; a negative entry in rowOfPitch means the pitch is not
    // shown.
    for (int p = 0; p <= 120; p += 12)
        if (m.rowOfPitch[(size_t) p] >= 0)
            g.fillRect (x0 + 1, rowY (m.rowOfPitch[(size_t) p]), 10.0f, 1.0f);
    // One tick per row that holds notes, whatever the count of notes.
    std::array<bool, 128> own {}, proposed {};
    for (const auto& n : pass.track->notes)
        if (juce::isPositiveAndBelow (n.pitch, 128))
            own[(size_t) n.pitch] = true;
    if (pass.proposal != nullptr)
        for (const auto& n : pass.proposal->added)
            if (juce::isPositiveAndBelow (n.pitch, 128))
                proposed[(size_t) n.pitch] = true;
    // The bound track's ticks go down first and the proposal's green ones after them, so green
    // lies on top where both use a row.
    for (const auto& [used, colour] : { std::pair { &own, m.trackColour.withAlpha (0.6f) }, std::pair { &proposed, theme::green.withAlpha (0.65f) } })
    {
        g.setColour (colour);
        for (int p = 0; p < 128; ++p)
            if ((*used)[(size_t) p] && m.rowOfPitch[(size_t) p] >= 0)
                g.fillRect (x0 + 1.5f, rowY (m.rowOfPitch[(size_t) p]), 9.0f, 1.4f);
    }
    const double total = pass.f.rowH * rc;
    if (total > 1)
    {
        // The thumb is to the strip as the grid is to all the rows. With 88 rows of 12 px (1056 in
        // all), a grid 528 high and a strip of 400, it is 200 px high, and a scroll of 264 puts it
        // 100 px down. It is at least 10 px high, so it stays visible with many rows.
        const float th = std::max (10.0f, (float) (pass.f.area.getHeight() * sh / total));
        const float top = (float) (m.scrollY / total) * sh + y0;
        g.setColour (theme::accent.withAlpha (0.2f));
        g.fillRoundedRectangle (x0 + 1, top, 10, th, 2.5f);
        g.setColour (theme::accent.withAlpha (0.8f));
        g.drawRoundedRectangle (x0 + 1.5f, top + 0.5f, 9, th - 1, 2.5f, 1.0f);
    }
}

void paintReadout (juce::Graphics& g, const Pass& pass)
{
    const auto& m = pass.m;
    if (m.wheelMessage.isEmpty())
        return;
    const auto& f = pass.f;
    const auto font = theme::labelFont (9);
    const float w = labelWidth (font, m.wheelMessage) + 20;
    const float gx = (float) f.area.getX(), gr = (float) f.area.getRight(), gy = (float) f.area.getY();
    const float ax = (float) m.wheelMessageAt.x, ay = (float) m.wheelMessageAt.y;
    // The bubble sits 14 px right of the anchor, held between the grid's edges. With the grid from
    // 52 to 800, a bubble 100 wide and the anchor at 750, 764 is pulled back to 696. The left
    // limit wins if both cannot be met.
    const float x = gx + 2 > ax + 14 ? gx + 2 : std::min (std::max (gr - w - 4, gx + 2), ax + 14);
    // In the same way it sits 26 px above the anchor, but not above the grid's top, and otherwise
    // not lower than 24 px from the roll's bottom.
    const float y = gy + 2 > ay - 26 ? gy + 2 : std::min ((float) f.height - 24, ay - 26);
    g.setColour (theme::base0.withAlpha (0.92f));
    g.fillRoundedRectangle (x, y, w, 17, 8.5f);
    g.setColour (theme::accent.withAlpha (0.55f));
    g.drawRoundedRectangle (x + 0.5f, y + 0.5f, std::max (w - 1, 0.0f), 16, 8.5f, 1.0f);
    g.setColour (juce::Colours::white.withAlpha (0.92f));
    g.setFont (font);
    g.drawText (m.wheelMessage, juce::Rectangle<int> ((int) x, (int) y, (int) w, 17), juce::Justification::centred, false);
}
} // namespace

// The readout is painted last so that it lies over the chips, the pill and the overview. The chip
// row and the FOLLOW chip run in both layouts and decide for themselves what to leave out; the
// pill and the overview are chosen here.
void paintChipLayers (juce::Graphics& g, Pass& pass)
{
    Stage stage ("roll.chips");
    paintChipRow (g, pass);
    paintFollowChip (g, pass);
    if (! pass.m.compact)
        paintHintPill (g, pass);
    if (pass.piano)
        paintOverview (g, pass);
    paintReadout (g, pass);
}

// Repeats the sixteen pocket offsets over each group of four beats in view and draws them as ticks
// standing on the grid's bottom edge. It asks the model for its own frame, so it needs no Pass.
void paintPocket (juce::Graphics& g, const RollModel& m)
{
    if (m.pocketOffsets.size() < 16 || m.song == nullptr)
        return;
    const auto f = m.frame();
    // Written as a negated comparison so that a NaN scale is turned away along with zero and
    // negative ones.
    if (! (f.ppb > 0) || f.area.getWidth() <= 39)
        return;
    const float gx = (float) f.area.getX(), gr = (float) f.area.getRight(), gb = (float) f.area.getBottom();
    g.setColour (theme::orange.withAlpha (0.55f));
    // Starts at the group that holds the left edge: a scroll of 6.5 beats starts at 4. Ticks of
    // that group left of the grid are dropped by the x test.
    for (double group = std::floor (f.scrollBeat / 4) * 4; group < f.endBeat; group += 4)
        for (int i = 0; i < 16; ++i)
        {
            // Step i lies i/4 beats into the group, shifted by its offset in beats: step 5 with an
            // offset of 0.02 lands at 1.27.
            const float x = f.x (group + i / 4.0 + m.pocketOffsets[(size_t) i]);
            if (x < gx || x > gr)
                continue;
            float height = 11.3f;
            if ((size_t) i < m.pocketAccents.size())
            {
                const double w = m.pocketAccents[(size_t) i];
                // An accent from 0 to 1 gives 5 to 14 px, so 0.5 gives 9.5, and values outside are
                // held at the ends. Steps without an accent keep 11.3 px, the height of an accent
                // of 0.7.
                height = w < 0 ? 5.0f : w > 1 ? 14.0f : (float) (5 + 9 * w);
            }
            g.drawLine (x, gb - height, x, gb, i % 4 == 0 ? 1.6f : 1.0f);
        }
    g.setColour (theme::orange.withAlpha (0.85f));
    g.setFont (theme::labelFont (8));
    g.drawText ("POCKET: " + m.pocketName.toUpperCase(), juce::Rectangle<float> (gx + 6, 2, 240, 12), juce::Justification::centredLeft, false);
}
} // namespace mivodaw::roll
