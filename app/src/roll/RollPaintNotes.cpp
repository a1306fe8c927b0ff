// The roll's content layers in its piano and compact layouts: the velocity
// lane, the other tracks' notes as faint context, the bound track's notes
// with their velocity stems, the proposal (added notes green, held-back and
// removed ones struck through in pink), the playhead with its trail and the
// sheen it leaves on the notes just played, and the marquee.
#include "roll/NoteFaces.h"
#include "theme/PaintReach.h"
#include "roll/RollPass.h"
#include "theme/Fonts.h"
#include "theme/Palette.h"
#include "theme/TrackColour.h"
#include <cmath>

namespace mivodaw::roll
{
namespace
{
// The note's row top (the row must exist).
float rowTopOf (const Pass& pass, int pitch) { return pass.f.rowTop (pass.m.rowOfPitch[(size_t) pitch]); }

// Must be asked before rowTopOf: it checks the pitch against the table's 128 entries before
// reading it, and a negative entry means the pitch has no row in this view.
bool hasRow (const Pass& pass, int pitch) { return juce::isPositiveAndBelow (pitch, 128) && pass.m.rowOfPitch[(size_t) pitch] >= 0; }

void paintVelocityLane (juce::Graphics& g, const Pass& pass)
{
    const auto& f = pass.f;
    // Without a band, or in a roll shorter than the band, there is no lane to draw.
    if (f.band <= 0 || f.height < f.band)
        return;
    const float top = (float) (f.height - f.band);
    g.setColour (theme::base0.withAlpha (0.75f));
    g.fillRect ((float) f.area.getX(), top, (float) f.area.getWidth(), (float) f.band);
    g.setColour (juce::Colours::white.withAlpha (0.06f));
    g.fillRect ((float) f.area.getX(), top, (float) f.area.getWidth(), 1.0f);
    // The label stands left of the grid, where the piano layout has its keys.
    if (pass.piano)
    {
        g.setColour (theme::textFaint);
        g.setFont (theme::uiFontBold (8.5f));
        g.drawText ("VEL", juce::Rectangle<float> ((float) f.area.getX() - 50, top + 3, 44, 10), juce::Justification::centredRight, false);
    }
}

// What is drawn over the canvas once it is composited: the notes' names and
// the strikes through held-back and removed proposal notes.
struct Overlays
{
    struct Name
    {
        juce::String text;
        juce::Rectangle<int> area;
        juce::Colour colour;
    };
    std::vector<Name> names;
    std::vector<juce::Rectangle<float>> strikes;
};

// Draws the notes of all tracks but the bound one. Boxes are at least 3 px wide and high, so short
// notes and thin rows stay visible.
void paintOtherTracks (FaceCanvas& canvas, const Pass& pass)
{
    const auto& f = pass.f;
    const auto& tracks = pass.m.song->tracks;
    const float gridTop = (float) f.area.getY(), gridBottom = (float) f.area.getBottom();
    for (std::size_t t = 0; t < tracks.size(); ++t)
    {
        if ((int) t == pass.m.trackIndex)
            continue;
        const auto colour = mivodaw::trackColour (tracks[t], (int) t).withAlpha (0.16f);
        for (const auto& n : tracks[t].notes)
        {
            // The row test has to pass before rowTopOf below may look the pitch up.
            if (! pass.beatsVisible (n) || ! hasRow (pass, n.pitch))
                continue;
            const float y = rowTopOf (pass, n.pitch);
            if (y + f.rowH <= gridTop || y >= gridBottom)
                continue;
            const auto r = keptInView ({ f.x (n.start), y + 2.5f, std::max ((float) (f.ppb * n.len) - 1.0f, 3.0f), std::max (f.rowH - 5.0f, 3.0f) }, f)
                               .toNearestInt();
            if (! canvas.reaches (r))
                continue;
            // A faint box with its corners taken off (a 2 px rounding at this size).
            canvas.fill (r.reduced (1, 0), colour);
            if (r.getWidth() > 2 && r.getHeight() > 2)
            {
                canvas.fill ({ r.getX(), r.getY() + 1, 1, r.getHeight() - 2 }, colour);
                canvas.fill ({ r.getRight() - 1, r.getY() + 1, 1, r.getHeight() - 2 }, colour);
            }
        }
    }
}

// Draws the bound track's notes into the canvas and their stems with them, and collects the names
// for paintOverlays. A note whose row is scrolled out of the grid is skipped as a whole, so it has
// no stem in the velocity lane either.
void paintBoundNotes (FaceCanvas& canvas, Overlays& overlays, const Pass& pass)
{
    const auto& f = pass.f;
    const auto& m = pass.m;
    const auto& notes = pass.track->notes;
    const float h = f.rowH;
    const float gridTop = (float) f.area.getY(), gridBottom = (float) f.area.getBottom();
    // In the compact layout the stems also need a roll higher than 149 px, and there they are at
    // most 18 px long instead of 52.
    const bool stems = f.band > 0 && (pass.piano || f.height > 149);
    const float stemMax = pass.piano ? 52.0f : 18.0f;
    const float H = (float) f.height;
    for (std::size_t i = 0; i < notes.size(); ++i)
    {
        const auto& n = notes[i];
        if (! pass.beatsVisible (n) || ! hasRow (pass, n.pitch))
            continue;
        const float rowTop = rowTopOf (pass, n.pitch);
        if (rowTop + h <= gridTop || rowTop >= gridBottom)
            continue;
        // Selected notes and the active note look the same. Both are known by index, so i has to
        // run over the track's full list.
        const bool marked = m.selection.count (i) > 0 || (int) i == m.activeNote;
        const auto colour = marked ? theme::orange : m.trackColour;
        const float vel = (float) theme::shownShare (n.vel);
        const float c = (float) theme::shownShare (n.chance);
        // The width comes from the note's length less 1 px, so that notes following one another
        // stay apart. The size tests below use this full width, not the box as kept in view, so a
        // long note does not lose its marks when it is partly scrolled out.
        const float nw = std::max ((float) (f.ppb * n.len) - 1.0f, 4.0f), nh = std::max (h - 3.0f, 4.0f);
        const auto box = keptInView ({ f.x (n.start), rowTop + 1.5f, nw, nh }, f);
        const int x = juce::roundToInt (box.getX()), y = juce::roundToInt (box.getY());

        const bool velocityBar = nw > 14 && h > 7;
        const bool copyMark = pass.piano && n.id.startsWith ("pat:") && nw >= 8 && h >= 6;
        canvas.face (noteLook (colour, vel, c, marked, velocityBar, copyMark, nh), x, y, std::max (1, juce::roundToInt (box.getWidth())));
        // A name needs a row of 15 px and a note 34 px wide, which leaves 24 px for the text.
        if (pass.piano && h >= 15 && nw >= 34 && canvas.reaches (box.toNearestInt()))
        {
            const bool light = colour.getPerceivedBrightness() > 0.55f;
            // The width is capped at 4096 before the cast to int, so a very long note at high zoom
            // still gives a sensible text area.
            overlays.names.push_back ({ RollModel::noteName (n.pitch), { x + 7, y, (int) std::min (nw, 4096.0f) - 10, (int) nh },
                                        (light ? juce::Colours::black : juce::Colours::white)
                                            .withAlpha (std::min ((0.28f * c + 0.4f) * (marked ? 1.25f : 1.0f), 1.0f)) });
        }
        if (! stems)
            continue;
        // The stem in the velocity lane, its head baked with its glow and ring.
        const int stemX = juce::roundToInt (f.x (n.start));
        // In the piano layout velocity 0.5 gives 26 px, so with a roll 600 high the stem runs from
        // 569 down to 595.
        const float s = stemMax * vel;
        const int st = juce::roundToInt (H - 5.0f - s);
        canvas.fill ({ stemX, st, 2, juce::roundToInt (s) }, colour.withAlpha (marked ? 0.95f : 0.7f));
        canvas.stemHead (colour, vel, marked, stemX, st);
    }
}

// Quantised so that a few baked boxes serve every note.
float q32 (double v) { return (float) std::round (theme::shownShare (v) * 32) / 32.0f; }

// Draws the proposal on the same canvas as the bound notes and after them, so its boxes lie on
// top. Boxes that are to be struck through are also put in the overlays.
void paintProposal (FaceCanvas& canvas, Overlays& overlays, const Pass& pass)
{
    const auto* p = pass.proposal;
    if (p == nullptr)
        return;
    const auto& m = pass.m;
    const auto& f = pass.f;
    const auto pink = theme::pink.withAlpha (0.85f);
    for (std::size_t i = 0; i < p->added.size(); ++i)
    {
        const auto& n = p->added[i];
        const auto r = keptInView (m.noteBounds (n, f), f);
        if (r.isEmpty() || ! canvas.reaches (r.toNearestInt()))
            continue;
        // Held-back notes are known by their position in the added list. They get a pink box and a
        // strike in place of the green one.
        if (m.heldBack.count (i) > 0)
        {
            canvas.box (r, theme::pink.withAlpha (0.1f), pink, 3.0f, 1.3f);
            overlays.strikes.push_back (r);
            continue;
        }
        const float vel = q32 (n.vel);
        // The piano layout uses a faint fill with a strong outline, from 0.16 to 0.38 by velocity.
        // The compact layout uses a nearly solid fill, from 0.45 to 0.95, that turns whiter as
        // velocity rises.
        if (pass.piano)
            canvas.box (r, theme::green.withAlpha (0.22f * vel + 0.16f), theme::green.withAlpha (0.9f), 3.0f, 1.2f);
        else
            canvas.box (r, theme::green.interpolatedWith (juce::Colours::white, 0.3f * vel).withAlpha (0.5f * vel + 0.45f), theme::green.withAlpha (0.5f), 2.5f,
                        0.8f);
    }
    for (const auto& n : p->removed)
    {
        const auto r = keptInView (m.noteBounds (n, f), f);
        if (r.isEmpty() || ! canvas.reaches (r.toNearestInt()))
            continue;
        // An outline without a fill, so what was drawn beneath stays visible under the strike.
        canvas.box (r, juce::Colours::transparentBlack, pink, 3.0f, 1.3f);
        overlays.strikes.push_back (r);
    }
}

// Draws straight onto the roll, so it has to run after the canvas has been composited; otherwise
// the note boxes would cover the names and strikes.
void paintOverlays (juce::Graphics& g, const Pass& pass, const Overlays& overlays)
{
    if (! overlays.names.empty())
    {
        // The font follows the row height between 8 and 10.5 px: a row of 20 gives 8.4, and from
        // 25 up it stays at the largest size.
        g.setFont (theme::monoFont (juce::jlimit (8.0f, 10.5f, 0.42f * pass.f.rowH)));
        for (const auto& name : overlays.names)
        {
            g.setColour (name.colour);
            g.drawText (name.text, name.area, juce::Justification::centredLeft, false);
        }
    }
    g.setColour (theme::pink.withAlpha (0.85f));
    for (const auto& r : overlays.strikes)
    {
        const float x = (float) juce::roundToInt (r.getX()), y = (float) juce::roundToInt (r.getY());
        const float w = (float) juce::roundToInt (r.getWidth()), h = (float) juce::roundToInt (r.getHeight());
        g.drawLine (x + 1.5f, y + h - 1.5f, x + w - 1.5f, y + 1.5f, 1.2f);
    }
}

// Draws the trail, the glow, the line and then the sheen. It comes after the notes because the
// sheen lies on them.
void paintPlayhead (juce::Graphics& g, const Pass& pass)
{
    const auto& f = pass.f;
    const double beat = pass.m.playheadBeat;
    // A negative beat means there is no playhead; one outside the beats in view is left out too.
    if (beat < 0 || beat < f.scrollBeat || beat > f.endBeat)
        return;
    const float px = f.x (beat), bottom = (float) f.height - 2.0f, top = (float) f.area.getY();
    const int column = (int) px, gridLeft = f.area.getX();
    // The trail and the sheen are horizontal gradients: filled a pixel column
    // at a time, each at its own alpha (the gradient's every column anyway).
    const int trailLeft = std::max ((int) std::floor (px - 34.0f), gridLeft);
    for (int x = trailLeft; x < column; ++x)
    {
        // The alpha rises from 0 at 34 px behind to 0.16 at the line, taken at the pixel's middle.
        // With the line at 200, column 183 gives 17.5 / 34, or about 0.08.
        g.setColour (theme::accent.withAlpha (0.16f * juce::jlimit (0.0f, 1.0f, ((float) x + 0.5f - (px - 34.0f)) / 34.0f)));
        g.fillRect (x, (int) top, 1, (int) (bottom - top));
    }
    g.setColour (theme::accent.withAlpha (0.26f));
    g.fillRect (px - 2.0f, top, 5.0f, bottom - top);
    g.setColour (juce::Colours::white.withAlpha (0.95f));
    g.fillRect ((float) column, top, 1.0f, bottom - top);

    // The sheen on the notes the playhead just passed: white rising to 0.45
    // across the 72 px behind it, on each note's box (its rounded corners kept).
    const int sheenLeft = column - 72;
    // The reach of the sheen in beats: 72 px at 80 px per beat is 0.9. Notes that ended earlier
    // are skipped before their bounds are worked out.
    const double behind = beat - 72 / f.ppb;
    FaceCanvas canvas (g);
    for (const auto& n : pass.track->notes)
    {
        if (n.start > beat || n.start + n.len < behind)
            continue;
        const auto r = keptInView (pass.m.noteBounds (n, f), f).toNearestInt();
        if (r.isEmpty())
            continue;
        // Keeps the sheen to the part of the note that lies both in the 72 px and up to the
        // playhead's own column, so a note still sounding is lit only as far as it has been
        // played.
        const int from = std::max (r.getX(), sheenLeft), to = std::min (r.getRight(), column + 1);
        for (int x = from; x < to; ++x)
        {
            // The distance to the nearer end sets how much is taken off above and below: 2 px in
            // the outermost column, 1 px in the next, none further in. This follows the rounded
            // corners.
            const int fromEnd = std::min (x - r.getX(), r.getRight() - 1 - x);
            const int inset = fromEnd == 0 ? 2 : fromEnd == 1 ? 1 : 0;
            const float alpha = 0.45f * juce::jlimit (0.0f, 1.0f, ((float) x + 0.5f - (px - 72.0f)) / 72.0f);
            canvas.fill ({ x, r.getY() + inset, 1, r.getHeight() - 2 * inset }, juce::Colours::white.withAlpha (alpha));
        }
    }
}

// Shown while the marquee is being dragged (drag mode 5).
void paintMarquee (juce::Graphics& g, const Pass& pass)
{
    const auto& m = pass.m;
    if (m.dragMode != 5)
        return;
    // The corners are sorted because a drag can go any way: from (300, 200) to (100, 260) gives x
    // 100 to 300 and y 200 to 260.
    const auto r = juce::Rectangle<int>::leftTopRightBottom (std::min (m.marqueeFrom.x, m.marqueeTo.x), std::min (m.marqueeFrom.y, m.marqueeTo.y),
                                                             std::max (m.marqueeFrom.x, m.marqueeTo.x), std::max (m.marqueeFrom.y, m.marqueeTo.y));
    g.setColour (theme::accent.withAlpha (0.15f));
    g.fillRect (r);
    g.setColour (theme::accent.withAlpha (0.7f));
    g.drawRect (r, 1);
}
} // namespace

// Sets the order of the content layers. The other tracks, the bound notes and the proposal share
// one canvas, and what is drawn later covers what came before.
void paintNoteLayers (juce::Graphics& g, Pass& pass)
{
    {
        Stage stage ("roll.velocityLane");
        paintVelocityLane (g, pass);
    }
    // Declared outside the canvas's scope because it is filled while the canvas is open and read
    // once it has closed.
    Overlays overlays;
    {
        FaceCanvas canvas (g);
        {
            Stage stage ("roll.otherTracks");
            paintOtherTracks (canvas, pass);
        }
        {
            Stage stage ("roll.notes");
            paintBoundNotes (canvas, overlays, pass);
        }
        // Declared after the canvas, so it is destroyed before it: the canvas is composited at the
        // closing brace, when this stage has already ended.
        Stage stage ("roll.proposal");
        paintProposal (canvas, overlays, pass);
    }
    paintOverlays (g, pass, overlays);
    {
        Stage stage ("roll.playhead");
        paintPlayhead (g, pass);
    }
    // The marquee goes over everything else drawn here, the playhead included.
    paintMarquee (g, pass);
}
} // namespace mivodaw::roll
