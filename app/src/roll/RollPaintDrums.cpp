// The drum layouts' step sequencer: the dotted ground, the title and the
// recessed frame, the lane-name column, the grid of sixteenth columns with
// its hits (a kit's other tracks in their own colours, the proposal's hits
// green, held-back and removed ones struck through in pink), the playhead
// column, and the velocity lane of the bound track.
#include "roll/NoteFaces.h"
#include "theme/PaintReach.h"
#include "roll/RollPass.h"
#include "theme/Fonts.h"
#include "theme/Painters.h"
#include "theme/SheetStore.h"
#include "theme/Palette.h"
#include "theme/TrackColour.h"
#include <cmath>

namespace mivodaw::roll
{
// Several pitches share one name, such as 35 and 36 for KICK, so the text does not identify a lane
// and should not be used as a key. A pitch without a drum name here falls back to its note name.
juce::String drumLaneName (int pitch)
{
    switch (pitch)
    {
        case 35: case 36: return "KICK";
        case 37: return "RIM";
        case 38: case 40: return "SNARE";
        case 39: return "CLAP";
        case 41: case 43: return "TOM LO";
        case 42: case 44: return "HAT";
        case 45: case 47: return "TOM";
        case 46: return "HAT OPEN";
        case 48: case 50: return "TOM HI";
        case 49: case 57: return "CRASH";
        case 51: case 59: return "RIDE";
        case 54: return "TAMB";
        case 56: return "COWBELL";
        case 69: case 70: return "SHAKER";
        case 75: return "CLAVE";
        default: return RollModel::noteName (pitch);
    }
}

namespace
{
// True when there are at least two lanes and one of them belongs to a track other than the bound
// one. Several lanes that all belong to the bound track do not make a kit.
bool isKit (const RollModel& m)
{
    return m.kitTracks.size() >= 2 && std::any_of (m.kitTracks.begin(), m.kitTracks.end(), [&m] (int t) { return t != m.trackIndex; });
}

// One 28 px tile with a faint dot near its centre, drawn on the first call and kept for the life
// of the program.
const juce::Image& dotTexture()
{
    static const juce::Image texture = []
    {
        juce::Image image (juce::Image::ARGB, 28, 28, true);
        juce::Graphics g (image);
        g.setColour (juce::Colours::white.withAlpha (0.055f));
        g.fillEllipse (13.2f, 13.2f, 1.7f, 1.7f);
        return image;
    }();
    return texture;
}

// The bound track takes the model's colour; any other is looked up in the song, so t must be a
// valid track index. The caller in paintStepGrid checks this first.
juce::Colour laneTrackColour (const Pass& pass, int t)
{
    return t == pass.m.trackIndex ? pass.m.trackColour : mivodaw::trackColour (pass.m.song->tracks[(size_t) t], t);
}

// A struck cell's box; its strike is drawn once the cells are composited.
void strikeCell (FaceCanvas& canvas, std::vector<juce::Rectangle<float>>& strikes, juce::Rectangle<float> r)
{
    canvas.box (r, theme::pink.withAlpha (0.12f), theme::pink.withAlpha (0.85f), 2.5f, 1.0f);
    strikes.push_back (r);
}

// The strikes are drawn straight onto the roll, from the lower left to the upper right of each
// box. The box is rounded to whole pixels first and the line held 1.5 px inside it.
void strikeThroughCells (juce::Graphics& g, const std::vector<juce::Rectangle<float>>& strikes)
{
    g.setColour (theme::pink.withAlpha (0.85f));
    for (const auto& r : strikes)
    {
        const float x = (float) juce::roundToInt (r.getX()), y = (float) juce::roundToInt (r.getY());
        const float w = (float) juce::roundToInt (r.getWidth()), h = (float) juce::roundToInt (r.getHeight());
        g.drawLine (x + 1.5f, y + h - 1.5f, x + w - 1.5f, y + 1.5f, 1.0f);
    }
}

// The note area filled with the dot texture (tiled from the roll's top-left),
// baked per area and display scale.
void paintDottedGround (juce::Graphics& g, juce::Rectangle<int> area)
{
    // The baked ground is shared by all calls and made again when the key differs. The key holds
    // the area's place as well as its size, because the tiles' offset depends on it.
    static juce::Image ground;
    static std::tuple<int, int, int, int, int> made {};
    const float S = theme::displayScale (g);
    // The display scale enters the key in quarters: 1.5 becomes 6 and 2 becomes 8.
    const std::tuple<int, int, int, int, int> key { area.getX(), area.getY(), area.getWidth(), area.getHeight(), juce::roundToInt (S * 4) };
    if (area.isEmpty())
        return;
    if (! ground.isValid() || made != key)
    {
        ground = juce::Image (juce::Image::ARGB, std::max (1, juce::roundToInt ((float) area.getWidth() * S)),
                              std::max (1, juce::roundToInt ((float) area.getHeight() * S)), true, juce::SoftwareImageType());
        juce::Graphics bg (ground);
        bg.addTransform (juce::AffineTransform::scale (S));
        // The image's origin is the area's corner, so the tiles are moved back by that corner. The
        // dots then keep their places relative to the roll when the area moves.
        bg.setTiledImageFill (dotTexture(), -area.getX(), -area.getY(), 0.9f);
        bg.fillRect (0, 0, area.getWidth(), area.getHeight());
        made = key;
    }
    g.setOpacity (1.0f);
    // At a scale of 1 the image is copied as it is. Otherwise it was baked larger or smaller by S
    // and is drawn at 1/S, so that a baked pixel falls on one display pixel.
    if (std::abs (S - 1.0f) < 0.0005f)
        g.drawImageAt (ground, area.getX(), area.getY());
    else
        g.drawImageTransformed (ground, juce::AffineTransform::scale (1.0f / S).translated ((float) area.getX(), (float) area.getY()));
}

// Names the lanes in the 52 px column left of the grid. The lane height is derived as in
// paintStepGrid, from the grid's height and the row count, so the two must be changed together or
// names and hits drift apart.
void paintLaneNames (juce::Graphics& g, const Pass& pass, juce::Rectangle<int> grid)
{
    const auto& m = pass.m;
    const int n = (int) m.rows.size();
    // The row count is held to at least 1, so a model without rows does not divide by zero.
    const float lh = (float) grid.getHeight() / (float) std::max (1, n);
    g.setColour (theme::base5);
    g.fillRect (0, grid.getY(), 52, grid.getHeight());
    const bool kit = m.kitTracks.size() > 1;
    for (int v = 0; v < n; ++v)
    {
        const int p = m.rows[(size_t) v];
        const float top = (float) grid.getY() + (float) v * lh;
        g.setColour (theme::base7.withAlpha (0.4f));
        g.fillRect (0.0f, top + lh, 52.0f, 1.0f);
        auto label = drumLaneName (p);
        auto colour = theme::text.withAlpha (0.75f);
        auto font = theme::monoOf (9, juce::Font::bold);
        // Lane v belongs to kitTracks[v]; lanes past the end of that list belong to the bound
        // track. paintStepGrid uses the same rule for the hits.
        const int t = v < (int) m.kitTracks.size() ? m.kitTracks[(size_t) v] : m.trackIndex;
        const bool validTrack = juce::isPositiveAndBelow (t, (int) m.song->tracks.size());
        if (kit && validTrack)
        {
            const auto shortName = m.song->tracks[(size_t) t].name.substring (0, 7).toUpperCase();
            const auto count = std::count (m.kitTracks.begin(), m.kitTracks.end(), t);
            // In a kit the track's name, cut to 7 characters, replaces the drum name. If that
            // track owns several lanes the drum name is added on a second line, provided the lane
            // is at least 22 px high: a grid of 352 px with 16 lanes just gets it.
            label = count >= 2 && lh >= 22 ? shortName + "\n" + drumLaneName (p) : shortName;
            colour = theme::text.withAlpha (t == m.trackIndex ? 0.95f : 0.6f);
            font = theme::monoOf (count > 1 && lh >= 22 ? 7.5f : 8.0f, juce::Font::bold);
        }
        // Marks the bound track's lanes with a bar at the left edge. This comes before the test
        // for the label's own area, which may skip the rest of the lane.
        if (validTrack && t == m.trackIndex)
        {
            g.setColour (m.trackColour.withAlpha (0.9f));
            g.fillRect (0.0f, top, 3.0f, lh);
        }
        if (! pass.shows ({ 4.0f, top, 44.0f, lh }))
            continue;
        g.setColour (colour);
        g.setFont (font);
        g.drawFittedText (label, juce::Rectangle<int> (4, (int) top, 44, (int) lh), juce::Justification::centredLeft, 2, 0.9f);
    }
    g.setColour (theme::base7.withAlpha (0.6f));
    g.fillRect (51, grid.getY(), 1, grid.getHeight());
}

// Paints from back to front: column shades, lines, the bound lanes' tint, hits, strikes, playhead.
// Time runs in sixteenths from the grid's left edge, and the cells go through a canvas that must
// be composited before anything that belongs on top of them.
void paintStepGrid (juce::Graphics& g, const Pass& pass, juce::Rectangle<int> grid)
{
    const auto& m = pass.m;
    const auto& f = pass.f;
    const int n = (int) m.rows.size();
    const float gx = (float) grid.getX(), gy = (float) grid.getY(), gw = (float) grid.getWidth(), gh = (float) grid.getHeight();
    const float lh = gh / (float) std::max (1, n);
    // The last beat in view follows from the step grid's own width: 640 px at 80 px per beat with
    // a scroll of 4 gives 12.
    const double ppb = f.ppb, endBeat = gw / ppb + f.scrollBeat;

    // Sixteenth columns, every second beat lighter, and their left lines.
    const auto light = theme::base4.brighter (0.03f), dark = theme::base0.withAlpha (0.55f);
    // Runs of columns of one shade are filled at once, then the lines.
    const double first = std::floor (4 * f.scrollBeat) / 4;
    float runX = f.x (first);
    bool runLight = false;
    for (double s = first; s <= endBeat + 0.25 + 1e-9; s += 0.25)
    {
        // k is the sixteenth within a pair of beats, 0 to 7, and 4 to 7 are the lighter beat. fmod
        // keeps the sign of a negative number, so 64 is added first; being a multiple of 2, it
        // leaves the pattern in place.
        const int k = (int) std::round (4 * std::fmod (s < 0 ? s + 64 : s, 2.0));
        const bool lightColumn = k >= 4 && k <= 7;
        if (s == first)
            runLight = lightColumn;
        else if (lightColumn != runLight)
        {
            g.setColour (runLight ? light : dark);
            g.fillRect (runX, gy, f.x (s) - runX, gh);
            runX = f.x (s);
            runLight = lightColumn;
        }
    }
    g.setColour (runLight ? light : dark);
    g.fillRect (runX, gy, f.x (endBeat + 0.5) - runX, gh);
    int lastColumn = std::numeric_limits<int>::min();
    for (double s = first; s <= endBeat + 0.25; s += 0.25)
    {
        const float x = f.x (s);
        // When zoomed out, several sixteenths fall on one pixel column. Only the first is drawn,
        // as repeated translucent lines would build up to a darker one.
        if ((int) x == lastColumn)
            continue;
        lastColumn = (int) x;
        // A bar line is a beat that maps back to itself through the nearest whole bar, which
        // follows the song's bar map instead of assuming four beats to a bar.
        const bool barLine = std::abs (pass.bars.barToBeat (std::round (pass.bars.beatToBar (s))) - s) < 2e-6;
        // The small shift lets a beat that came out a hair under a whole number still count:
        // 1.9999995 becomes 2.0000005, whose remainder is below the limit.
        const bool beat = std::fmod (s + 1e-6, 1.0) < 2e-6;
        g.setColour (barLine ? theme::base8 : beat ? theme::base6 : theme::base6.withAlpha (0.35f));
        g.fillRect (x, gy, 1.0f, gh);
    }
    g.setColour (theme::base7.withAlpha (0.45f));
    for (int i = 0; i <= n; ++i)
        g.fillRect (gx, gy + (float) i * lh, gw, 1.0f);

    if (isKit (m))
    {
        g.setColour (m.trackColour.withAlpha (0.07f));
        for (int j = 0; j < n; ++j)
            if (j < (int) m.kitTracks.size() && m.kitTracks[(size_t) j] == m.trackIndex)
                g.fillRect (gx, gy + (float) j * lh, gw, lh);
    }

    // Gives the box of a note in a lane, or an empty rectangle when its step is out of view, which
    // the callers take as "skip". The start is rounded to the nearest sixteenth, so a note at 1.3
    // is shown in the column of 1.25. At 80 px per beat the box is 20 - 3.2 = 16.8 px wide.
    const auto cellOf = [&] (const SongNote& note, int lane) -> juce::Rectangle<float>
    {
        const double step = std::round (4 * note.start);
        // One sixteenth of slack on the left keeps a cell that begins before the edge but reaches
        // into view.
        if (step / 4 < f.scrollBeat - 0.25 || step / 4 > endBeat)
            return {};
        return { f.x (step / 4) + 1.6f, gy + (float) lane * lh + 2.0f, std::max ((float) (ppb / 4) - 3.2f, 5.0f), std::max (lh - 4.0f, 5.0f) };
    };
    std::vector<juce::Rectangle<float>> strikes;
    auto canvas = std::make_unique<FaceCanvas> (g);
    const auto hit = [&canvas] (juce::Rectangle<float> cell, juce::Colour colour, const SongNote& note)
    {
        if (! canvas->reaches (cell.toNearestInt()))
            return;
        // Alphas in 32nds: a handful of baked cells serve every hit.
        const auto q = [] (float v) { return std::round (juce::jlimit (0.0f, 1.0f, v) * 32.0f) / 32.0f; };
        // The fill's alpha follows velocity, then chance. Velocity 0.8 gives 0.76; a chance of 0.5
        // multiplies it by 0.675 to 0.513, which is stored as 16/32. A negative chance dims it to
        // 0.35 of its value, and one above 1 leaves it alone.
        float ca = 0.55f * (float) note.vel + 0.32f;
        if (note.chance < 0)
            ca *= 0.35f;
        else if (note.chance <= 1)
            ca *= 0.65f * (float) note.chance + 0.35f;
        canvas->box (cell, colour.withAlpha (q (ca)), juce::Colours::transparentBlack, 2.5f, 0.0f);
        const auto cap = colour.brighter (0.55f).withAlpha (q (0.45f * (float) note.vel + 0.45f));
        // A brighter cap over the top 30 % of the cell, at least 1.5 px: a cell 20 px high gets 6
        // px.
        canvas->box (cell.withHeight (std::max (0.3f * cell.getHeight(), 1.5f)), cap, juce::Colours::transparentBlack, 2.0f, 0.0f);
    };

    // Each lane's hits, in its track's colour.
    const auto& tracks = m.song->tracks;
    for (int lane = 0; lane < n; ++lane)
    {
        const int t = lane < (int) m.kitTracks.size() ? m.kitTracks[(size_t) lane] : m.trackIndex;
        // Must come before the colour and the notes are read, since both index the song's tracks
        // with t.
        if (! juce::isPositiveAndBelow (t, (int) tracks.size()))
            continue;
        const auto colour = laneTrackColour (pass, t);
        const int pitch = m.rows[(size_t) lane];
        for (const auto& note : tracks[(size_t) t].notes)
            if (note.pitch == pitch)
                if (const auto cell = cellOf (note, lane); ! cell.isEmpty())
                    hit (cell, colour, note);
    }

    // The proposal, in the bound track's first lane of each pitch.
    if (pass.proposal != nullptr)
    {
        // Finds the first lane of this pitch that belongs to the bound track, counting lanes past
        // the end of kitTracks as its own. It gives -1 if there is none, and the note is then left
        // out.
        const auto laneOf = [&] (int pitch)
        {
            for (int lane = 0; lane < n; ++lane)
                if (m.rows[(size_t) lane] == pitch && (lane >= (int) m.kitTracks.size() || m.kitTracks[(size_t) lane] == m.trackIndex))
                    return lane;
            return -1;
        };
        const auto& added = pass.proposal->added;
        for (std::size_t i = 0; i < added.size(); ++i)
        {
            const int lane = laneOf (added[i].pitch);
            const auto cell = lane >= 0 ? cellOf (added[i], lane) : juce::Rectangle<float>();
            if (cell.isEmpty())
                continue;
            // heldBack holds positions in the proposal's added list, so the index i has to be that
            // of the full list and must not be counted over the visible notes.
            if (m.heldBack.count (i) > 0)
                strikeCell (*canvas, strikes, cell);
            else
                hit (cell, theme::green, added[i]);
        }
        for (const auto& note : pass.proposal->removed)
        {
            const int lane = laneOf (note.pitch);
            if (const auto cell = lane >= 0 ? cellOf (note, lane) : juce::Rectangle<float>(); ! cell.isEmpty())
                strikeCell (*canvas, strikes, cell);
        }
    }
    canvas.reset(); // the cells go onto the roll here
    strikeThroughCells (g, strikes);

    // The tinted column is the sixteenth the playhead is in, the white line its exact place: beat
    // 2.6 tints the column from 2.5.
    if (m.playheadBeat >= f.scrollBeat && m.playheadBeat <= endBeat)
    {
        g.setColour (theme::accent.withAlpha (0.18f));
        g.fillRect (f.x (std::floor (4 * m.playheadBeat) / 4), gy, (float) (ppb / 4), gh);
        g.setColour (juce::Colours::white.withAlpha (0.9f));
        g.fillRect (f.x (m.playheadBeat), gy, 1.0f, gh);
    }
    g.setColour (m.trackColour.withAlpha (0.9f));
    g.fillRect (0.0f, gy, 3.0f, gh);
}

// Stems for the bound track alone, in the 64 px band along the roll's bottom. It starts at x = 52,
// where the lane-name column ends.
void paintDrumVelocityLane (juce::Graphics& g, const Pass& pass)
{
    const auto& m = pass.m;
    const auto& f = pass.f;
    const float W = (float) f.width, H = (float) f.height;
    const juce::Rectangle<float> band (52.0f, H - 64.0f, std::max (W - 52.0f, 0.0f), 64.0f);
    g.setColour (theme::base0.withAlpha (0.75f));
    g.fillRect (band);
    g.setColour (juce::Colours::white.withAlpha (0.06f));
    g.fillRect (band.withHeight (1.0f));
    g.setColour (theme::textFaint);
    g.setFont (theme::uiFontBold (8.5f));
    g.drawText ("VEL", juce::Rectangle<float> (band.getX() - 50, band.getY() + 3, 44, 10), juce::Justification::centredRight, false);
    const double last = band.getWidth() / f.ppb + f.scrollBeat;
    // velDragNote is an index into one track's notes. If the drag belongs to another track, the
    // same index here would light up an unrelated note.
    const bool dragOwn = m.velDragTrack < 0 || m.velDragTrack == m.trackIndex;
    const auto& notes = pass.track->notes;
    FaceCanvas canvas (g);
    for (std::size_t i = 0; i < notes.size(); ++i)
    {
        const auto& note = notes[i];
        if (note.start < f.scrollBeat - 0.25 || note.start > last)
            continue;
        const float vel = (float) theme::shownShare (note.vel);
        // Full velocity is 52 px and the stems stand 5 px above the bottom: velocity 0.5 in a roll
        // 400 high gives a stem of 26 px from y = 369.
        const float s = 52.0f * vel;
        const int top = juce::roundToInt (H - 5.0f - s), x = juce::roundToInt (f.x (note.start));
        const bool dragged = dragOwn && (int) i == m.velDragNote;
        canvas.fill ({ x, top, 2, juce::roundToInt (s) }, m.trackColour.withAlpha (dragged ? 0.95f : 0.7f));
        canvas.stemHead (m.trackColour, vel, dragged, x, top, false);
    }
}
} // namespace

// The lanes counted in a kit's title are its distinct tracks less one for the bound track, not the
// rows: kitTracks 2, 2, 5, 7 with track 2 bound gives "+ 2 LANES".
juce::String kitTitle (const RollModel& m)
{
    const auto name = m.boundTrackName().substring (0, 64).toUpperCase();
    juce::String title = name;
    if (isKit (m))
    {
        std::set<int> distinct (m.kitTracks.begin(), m.kitTracks.end());
        title = "THE KIT   -   " + name + " + " + juce::String ((int) distinct.size() - 1) + " LANES";
    }
    return title + "   -   STEP SEQUENCER   -   16ths   -   click a cell = a hit, drag = velocity";
}

// Draws the layout from back to front. The compact form is the bare grid with its time labels;
// ground, title, frame, lane names and velocity lane belong to the full form.
void paintDrumLayout (juce::Graphics& g, Pass& pass)
{
    Stage stage ("roll.steps");
    const auto& m = pass.m;
    const auto grid = m.stepGridArea();
    const auto area = pass.f.area;
    if (! m.compact)
    {
        paintDottedGround (g, area);
        // The title needs more than 25 px between the top of the area and the grid, or it would
        // run into the frame.
        if (grid.getY() > area.getY() + 25)
        {
            theme::drawEngravedText (g, { area.getX() + 18, area.getY() + 10, std::max (area.getWidth() - 36, 100), 14 }, theme::labelFont (8.5f), kitTitle (m),
                                     juce::Justification::centredLeft, theme::textFaint.withAlpha (0.8f));
        }
        theme::drawHeaderStrip (g, { grid.getX() - 6, grid.getY() - 8, std::max (grid.getWidth() + 12, 0), std::max (grid.getHeight() + 16, 0) });
        paintLaneNames (g, pass, grid);
    }
    paintStepGrid (g, pass, grid);
    if (! m.compact)
        paintDrumVelocityLane (g, pass);
    // The time labels over the grid (they count from the grid's own left).
    Pass labels (pass.m);
    labels.f.area = grid;
    labels.f.endBeat = grid.getWidth() / labels.f.ppb + labels.f.scrollBeat;
    labels.clipTo (pass.clip);
    paintTimeLabels (g, labels, grid);
}
} // namespace mivodaw::roll
