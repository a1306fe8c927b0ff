// The roll's binding, key, rows and geometry: the note area of each layout,
// the horizontal scale, row heights, note boxes, the scroll limits, following
// the playhead and the small texts.
#include "roll/RollModel.h"
#include "song/KeyScale.h"
#include "theme/Palette.h"
#include "theme/TrackColour.h"
#include <cmath>

namespace mivodaw::roll
{
//==============================================================================
BarMap::BarMap (const Song* s) : song (s)
{
    if (song == nullptr || song->meterMap.empty())
        return;
    const auto& points = song->meterMap;
    // A map the reader would not give (out of order, or before the song's
    // start) is asked of the song itself.
    table = points.front().bar >= 0.0
            && std::is_sorted (points.begin(), points.end(), [] (const SongMeterPoint& a, const SongMeterPoint& b) { return a.bar < b.bar; });
    // Without a usable table the segments stay empty, and both conversions ask the song instead.
    if (! table)
        return;
    // One segment per bar a point starts on; a point at or before the start
    // of the segment in force only changes its bar length (the later wins).
    segments.push_back ({ 0.0, 0.0, 4.0 });
    for (const auto& p : points)
    {
        // A beat is a quarter note, so 6/8 gives 3 beats to the bar and 7/8 gives 3.5.
        const double perBar = p.num * (4.0 / p.den);
        auto& last = segments.back();
        // Each new segment's beat is counted with the bar length before it. A change to 3/4 at bar
        // 4 after 4/4 becomes bar 4, beat 16, 3 beats a bar.
        if (p.bar > last.bar)
            segments.push_back ({ p.bar, last.beat + last.beatsPerBar * (p.bar - last.bar), perBar });
        else
            last.beatsPerBar = perBar;
    }
}

double BarMap::barToBeat (double bar) const
{
    if (song == nullptr)
        return bar * 4;
    if (! table)
        return song->barToBeat (bar);
    // The segment of the last point strictly before the bar.
    if (! (bar > 0.0))
        return bar * 4;
    // The first segment starts at bar 0 and the bar is above 0 here, so the search never returns
    // the first element and it - 1 is valid. With 3/4 from bar 4, bar 6 gives 16 + 2 * 3 = 22.
    auto it = std::lower_bound (segments.begin(), segments.end(), bar, [] (const Segment& s, double b) { return s.bar < b; });
    const auto& s = *(it - 1);
    return s.beat + (bar - s.bar) * s.beatsPerBar;
}

double BarMap::beatToBar (double beat) const
{
    if (song == nullptr)
        return beat * 0.25;
    if (! table)
        return song->beatToBar (beat);
    // The last point whose start the beat has reached (1e-9 early counts);
    // the first segment is a point only when one starts the song.
    const auto first = segments.begin() + (song->meterMap.front().bar <= 0.0 ? 0 : 1);
    // The inverse of barToBeat: with 3/4 from bar 4, beat 22 gives (22 - 16) / 3 + 4 = 6. A beat
    // before the first real point counts four beats to the bar.
    const auto it = std::upper_bound (first, segments.end(), beat, [] (double b, const Segment& s) { return b + 1e-9 <= s.beat; });
    if (it == first)
        return beat * 0.25;
    const auto& s = *(it - 1);
    return (beat - s.beat) / s.beatsPerBar + s.bar;
}

//==============================================================================
RollModel::RollModel() : trackColour (theme::green)
{
    keyHeld = [] (int keyCode) { return juce::KeyPress::isKeyCurrentlyDown (keyCode); };
}

RollModel::~RollModel() = default;

void RollModel::repaintArea (juce::Rectangle<int>) {}
void RollModel::opsMenu (int noteIndex) { buildOpsMenu (noteIndex); }
void RollModel::openValueEditor (int) {}

// Starts afresh on a track: view, selection, playhead and any gesture are reset before the rows
// are built. The hook runs last, so its listener sees the finished state.
void RollModel::bindTrack (Song* s, int index, bool ro)
{
    scrollBeat = 0;
    zoom = 0;
    song = s;
    trackIndex = index;
    // The vertical fit is only requested here; fitRowsToNotes does it and clears the flag.
    fitPending = true;
    readOnly = ro;
    scrollY = 0;
    rowZoom = 14;
    selection.clear();
    playheadBeat = -1;
    activeNote = -1;
    jumpPending = chase;
    previewPitch = -1;
    followSuspended = false;
    dragMode = 0;
    dragOrigins.clear();
    erasing = erasedAny = edited = undoTaken = gestureRefused = false;
    velDragNote = velDragTrack = -1;
    // An index outside the song still gets a colour, wrapped into 0 to 9, so -1 uses 9.
    const int count = song != nullptr ? (int) song->tracks.size() : 0;
    trackColour = juce::isPositiveAndBelow (index, count) ? mivodaw::trackColour (song->tracks[(size_t) index], index)
                                                          : mivodaw::trackColour (juce::String(), ((index % 10) + 10) % 10);
    // Must precede refreshNotes, because the rows are built from scaleKnown and scaleMask.
    readKey();
    refreshNotes();
    repaintArea ({});
    if (onShowChanged)
        onShowChanged();
}

void RollModel::readKey()
{
    if (song == nullptr)
        return;
    const auto scale = scaleFromKey (song->key);
    // An unknown key leaves the previous root and mask in place, so they mean something only while
    // scaleKnown is true.
    if (! scale.known)
    {
        scaleKnown = false;
        return;
    }
    scaleRoot = scale.root;
    scaleMask = scale.mask;
    scaleKnown = true;
}

// Looked up anew on each call, since the pointer leads into the song's track vector and a change
// to that vector can invalidate it. Null means no song or an index out of range, and notes()
// passes that on.
SongTrack* RollModel::boundTrack() const
{
    if (song == nullptr || ! juce::isPositiveAndBelow (trackIndex, (int) song->tracks.size()))
        return nullptr;
    return &song->tracks[(size_t) trackIndex];
}

juce::String RollModel::boundTrackName() const
{
    const auto* t = boundTrack();
    return t != nullptr ? t->name : juce::String();
}

std::vector<SongNote>* RollModel::notes() const
{
    auto* t = boundTrack();
    return t != nullptr ? &t->notes : nullptr;
}

void RollModel::rebuildRows()
{
    RowInputs in;
    in.song = song;
    in.trackIndex = trackIndex;
    in.proposal = proposalChanges();
    in.compact = compact;
    in.drumMode = drumMode;
    in.readOnly = readOnly;
    in.scaleMode = scaleMode;
    in.scaleKnown = scaleKnown;
    in.scaleMask = scaleMask;
    auto layout = buildRows (in);
    // Rows and kitTracks come from the same layout and must be replaced together, because
    // cellTrack uses a row's index to find its track.
    rows = std::move (layout.rows);
    kitTracks = std::move (layout.kitTracks);
}

void RollModel::refreshNotes()
{
    ++rowRebuilds;
    rebuildRows();
    // The pitch-to-row table is derived from rows, so it has to follow the rebuild. noteBounds and
    // revealPitches rely on the two agreeing.
    rowOfPitch = pitchRowTable (rows);
    repaintArea ({});
}

// Drops any gesture in progress, because its note indices may now mean other notes. Unlike
// bindTrack it keeps zoom, scroll and whatever part of the selection still fits.
void RollModel::songReplaced()
{
    dragMode = 0;
    dragOrigins.clear();
    erasing = erasedAny = edited = undoTaken = gestureRefused = false;
    velDragNote = velDragTrack = -1;
    brushRow = -1;
    brushBeat = -1;
    scrubChip = -1;
    const auto* list = notes();
    const std::size_t count = list != nullptr ? list->size() : 0;
    // The selection is ordered, so one cut removes all stale indices: with 5 notes left, 5 and
    // above go.
    selection.erase (selection.lower_bound (count), selection.end());
    if (activeNote >= (int) count)
        activeNote = -1;
    readKey();
    refreshNotes();
    // The limits depend on the new song length and row count, so both clamps come after the rows
    // are rebuilt.
    updateScrollRange();
    clampVerticalScroll();
}

void RollModel::followTrack (int index)
{
    // Set before songReplaced, which reads the notes and rows through it. An index outside the
    // song keeps the old colour.
    trackIndex = index;
    if (song != nullptr && juce::isPositiveAndBelow (index, (int) song->tracks.size()))
        trackColour = mivodaw::trackColour (song->tracks[(size_t) index], index);
    songReplaced();
    if (onShowChanged)
        onShowChanged();
}

bool RollModel::setRegion (double start, double end)
{
    // Compared exactly; the result tells the caller whether anything changed, and an unchanged
    // region causes no repaint.
    if (start == regionStart && end == regionEnd)
        return false;
    regionStart = start;
    regionEnd = end;
    repaintArea ({});
    return true;
}

bool RollModel::setHeldBack (std::set<std::size_t> held)
{
    if (held == heldBack)
        return false;
    heldBack = std::move (held);
    repaintArea ({});
    return true;
}

//==============================================================================
double RollModel::songBeats() const
{
    if (song == nullptr)
        return 16.0;
    // A song shorter than a sixteenth still leaves room for one cell.
    const double beats = song->barToBeat (song->lengthBars);
    // The comparison also turns a NaN length into 0.25. As the result is never zero, pixelsPerBeat
    // can divide by it.
    return beats >= 0.25 ? beats : 0.25;
}

int RollModel::keyStripWidth() const
{
    const int limit = compact ? (drumMode ? 6 : 14) : 52;
    return std::min (viewWidth, limit);
}

int RollModel::bandHeight() const
{
    if (! compact)
        return 64;
    // A compact piano view gives up its band when it is lower than 150 pixels, and the compact
    // drum layout has none at any height.
    return ! drumMode && viewHeight >= 150 ? 24 : 0;
}

int RollModel::rightMargin() const { return compact || drumMode ? 0 : 12; }

juce::Rectangle<int> RollModel::noteArea() const
{
    const int key = keyStripWidth();
    return { key, 0, std::max (0, viewWidth - key - rightMargin()), viewHeight - std::min (viewHeight, bandHeight()) };
}

// A zoom of 0 shows the whole song up to 64 beats and a 64-beat window beyond that: 640 pixels
// give 20 per beat for 32 beats and 10 for 128. A set zoom cannot go below the whole-song fit. The
// 0.01 floor keeps xToBeat from dividing by zero in a view without width.
double RollModel::pixelsPerBeat() const
{
    const double w = noteArea().getWidth(), T = songBeats();
    const double fit = std::max (w / T, 0.01);
    if (zoom > 0)
        return std::max (zoom, fit);
    return T > 64 ? std::max (w / 64, 0.01) : fit;
}

float RollModel::beatToX (double beat) const { return (float) (pixelsPerBeat() * (beat - scrollBeat)) + (float) noteArea().getX(); }

double RollModel::xToBeat (double x) const { return (x - noteArea().getX()) / pixelsPerBeat() + scrollBeat; }

float RollModel::rowHeight() const
{
    if (! compact && ! drumMode)
        return (float) juce::jlimit (6.0, 40.0, rowZoom);
    // In the compact and drum layouts the rows share the height and rowZoom has no effect.
    return (float) (viewHeight - std::min (viewHeight, bandHeight())) / (float) std::max<std::size_t> (1, rows.size());
}

int RollModel::rowAtY (double y) const
{
    if (rows.empty())
        return 0;
    const double row = std::floor ((y + scrollY) / rowHeight());
    // Written as a negation so that NaN also gives row 0. The upper limit is applied before the
    // cast, so an infinite quotient from a zero row height still ends on the last row.
    if (! (row > 0))
        return 0;
    return (int) std::min (row, (double) rows.size() - 1);
}

Frame RollModel::frame() const
{
    // A snapshot of the geometry: it goes stale once the size, zoom, scroll or rows change. The
    // one-argument noteBounds builds a new one on each call, so a loop over many notes does better
    // to pass one in.
    Frame f;
    f.width = viewWidth;
    f.height = viewHeight;
    f.keyStrip = keyStripWidth();
    f.band = bandHeight();
    f.margin = rightMargin();
    f.area = noteArea();
    f.songBeats = songBeats();
    f.ppb = pixelsPerBeat();
    f.scrollBeat = scrollBeat;
    f.endBeat = f.area.getWidth() / f.ppb + scrollBeat;
    f.scrollY = scrollY;
    f.rowH = rowHeight();
    return f;
}

juce::Rectangle<float> RollModel::noteBounds (const SongNote& n) const { return noteBounds (n, frame()); }

// An empty rectangle stands for a note that has no row or lies outside the visible area.
juce::Rectangle<float> RollModel::noteBounds (const SongNote& n, const Frame& f) const
{
    if (rows.empty() || ! juce::isPositiveAndBelow (n.pitch, 128))
        return {};
    const int row = rowOfPitch[(size_t) n.pitch];
    if (row < 0)
        return {};
    if (f.scrollBeat > n.start + n.len || n.start > f.scrollBeat + f.area.getWidth() / f.ppb)
        return {};
    const float y = f.rowTop (row);
    if (y + f.rowH < 0.0f || y > (float) (f.height - std::min (f.height, f.band)))
        return {};
    // One pixel is taken off the width as a gap between adjoining notes, with 4 as the minimum. At
    // 20 pixels per beat a length of 0.25 gives 4, and a length of 0.1 is widened from 1 to 4.
    return { f.x (n.start), y + 1.5f, std::max ((float) (f.ppb * n.len) - 1.0f, 4.0f), std::max (f.rowH - 3.0f, 4.0f) };
}

void RollModel::updateScrollRange()
{
    if (scrollBeat < 0 || ! std::isfinite (scrollBeat))
    {
        scrollBeat = 0;
        return;
    }
    // The last allowed position puts the song's end at the right edge: 128 beats with 64 visible
    // stop at 64. A song that fits entirely stays at 0.
    scrollBeat = std::min (scrollBeat, std::max (0.0, songBeats() - noteArea().getWidth() / pixelsPerBeat()));
}

void RollModel::clampVerticalScroll()
{
    const bool piano = ! compact && ! drumMode;
    const double gh = viewHeight - std::min (viewHeight, bandHeight());
    // Only the full piano layout scrolls vertically; in the others the limit is 0, which resets
    // any scroll left over.
    const double largest = piano ? std::max (0.0, (double) rows.size() * rowHeight() - gh) : 0.0;
    if (scrollY < 0 || ! std::isfinite (scrollY))
        scrollY = 0;
    else if (scrollY > largest)
        scrollY = largest;
}

void RollModel::resizedTo (int w, int h)
{
    viewWidth = std::max (0, w);
    viewHeight = std::max (0, h);
    updateScrollRange();
    clampVerticalScroll();
}

void RollModel::setPlayheadBeat (double b)
{
    if (std::abs (b - playheadBeat) < 1e-9)
        return;
    const double old = playheadBeat;
    playheadBeat = b;
    // A negative beat means no playhead, and it lifts the suspension so that following works again
    // next time.
    if (b < 0)
        followSuspended = false;
    const auto visibleBeats = noteArea().getWidth() / pixelsPerBeat();
    const auto jumpTo = [&]
    {
        // Leaves the playhead 15 percent into the view. With 64 beats visible, following jumps
        // once the playhead is more than 54.4 beats in and puts it back at 9.6, unless the song's
        // end limits the scroll.
        scrollBeat = std::max (0.0, b - 0.15 * visibleBeats);
        updateScrollRange();
        repaintArea ({});
    };
    // The pending jump happens once, at the first real position, whether or not following is on or
    // the playhead is already visible.
    if (b >= 0 && jumpPending)
    {
        jumpPending = false;
        return jumpTo();
    }
    if (b >= 0 && follow && ! followSuspended && (b < scrollBeat || b > scrollBeat + 0.85 * visibleBeats))
        return jumpTo();
    // Only the playhead's strips: the line and the sheen behind it.
    for (const double at : { old, b })
        if (at >= 0)
        {
            // Both the old and the new position are repainted, or the old line would stay on
            // screen. Each strip runs from 76 pixels left of the line to 6 right of it.
            const int x = (int) beatToX (at);
            repaintArea ({ x - 76, 0, 82, viewHeight });
        }
}

// Scrolls only as far as needed and not at all when both pitches show. Higher pitches sit nearer
// the top, and when the range is taller than the view the upper edge is tested first.
void RollModel::revealPitches (int low, int high)
{
    if (compact || drumMode || rows.empty())
        return;
    const int lowRow = rowOfPitch[(size_t) juce::jlimit (0, 127, low)];
    const int highRow = rowOfPitch[(size_t) juce::jlimit (0, 127, high)];
    if (lowRow < 0 || highRow < 0)
        return;
    const double h = rowHeight(), t = noteArea().getY(), gh = noteArea().getHeight();
    const double highTop = h * highRow + t - scrollY;
    const double lowBottom = h * lowRow + t - scrollY + h;
    if (highTop < t)
        scrollY -= t - highTop;
    else if (lowBottom > t + gh)
        scrollY += lowBottom - (t + gh);
    scrollY = juce::jlimit (0.0, std::max (0.0, (double) rows.size() * h - gh), scrollY);
}

juce::Rectangle<int> RollModel::stepGridArea() const
{
    if (compact)
        return { 6, 0, std::max (viewWidth - 6, 0), viewHeight };
    const int left = std::min (viewWidth, 52);
    const int avail = viewHeight < 65 ? 0 : viewHeight - 64;
    const int n = std::max<int> (1, (int) rows.size());
    // Lanes share the height within 28 to 140 pixels, and the grid is centred in what remains.
    // With 400 available, 2 rows take 140 each and start at 60; 20 rows would need 560, so the
    // grid is cut to 400. stepPress divides by this same height.
    const double laneH = juce::jlimit (28.0, 140.0, (double) avail / n);
    const int gh = std::max (std::min (avail, (int) (n * laneH)), 0);
    return { left, (avail - gh) / 2, std::max (viewWidth - 52, 0), gh };
}

juce::Rectangle<float> RollModel::overviewStripArea() const
{
    if (compact || drumMode)
        return { (float) viewWidth, 0.0f, 0.0f, (float) viewHeight };
    return { (float) viewWidth - 12.0f, 0.0f, 12.0f, (float) std::max (0, viewHeight - 64) };
}

// The song's own chords take precedence, and the voted ones are used only when it has none. The
// reference leads into whichever list was chosen, so chordAt's pointer lasts no longer than that
// list stays unchanged.
const std::vector<SongChord>& RollModel::songChords() const
{
    static const std::vector<SongChord> none;
    if (song == nullptr)
        return none;
    if (song->chords.empty() && votedChords)
        if (const auto* voted = votedChords())
            return *voted;
    return song->chords;
}

const SongChord* RollModel::chordAt (double beat) const
{
    if (song == nullptr)
        return nullptr;
    const SongChord* best = nullptr;
    double bestStart = 0;
    for (const auto& c : songChords())
    {
        // Chord bars count from 1, barToBeat from 0. The list need not be sorted, since the latest
        // start reached wins, and a chord stays in force until another begins. Before the first
        // chord the result is null.
        const double start = song->barToBeat (c.bar - 1);
        if (start <= beat + 1e-6 && (best == nullptr || start > bestStart))
        {
            best = &c;
            bestStart = start;
        }
    }
    return best;
}

void RollModel::fitRowsToNotes()
{
    fitPending = false;
    if (compact)
    {
        scrollY = 0;
        return;
    }
    int lo = 128, hi = -1;
    const auto span = [&lo, &hi] (const std::vector<SongNote>& list)
    {
        for (const auto& n : list)
            if (juce::isPositiveAndBelow (n.pitch, 128))
                lo = std::min (lo, n.pitch), hi = std::max (hi, n.pitch);
    };
    if (const auto* list = notes())
        span (*list);
    if (const auto* p = proposalChanges())
        span (p->added);
    // The pitch range inclusive plus two spare rows on each side: 60 to 72 gives 17. With no notes
    // at all, five rows around pitch 60 are used.
    const int rowsSpan = hi >= lo ? hi - lo + 5 : 5;
    const int centrePitch = hi >= lo ? (lo + hi) / 2 : 60;
    const double gh = noteArea().getHeight();
    const double u = gh / rowsSpan, cap = juce::jlimit (14.0, 26.0, gh / 24);
    // The cap keeps a narrow range from producing huge rows. With 17 rows in 400 pixels, u is 23.5
    // but the cap is 400 / 24, so the rows become 16.7 high.
    rowZoom = u < 6 ? 6 : std::min (cap, u);
    const int row = rows.empty() ? -1 : rowOfPitch[(size_t) centrePitch];
    const double centre = row >= 0 ? row + 0.5 : -0.5;
    const double h = rowHeight();
    // Puts the middle row at mid-height, then keeps the scroll within the rows. A centre pitch
    // without a row gives a negative value and so ends at the top.
    scrollY = juce::jlimit (0.0, std::max ((double) rows.size() * h - gh, 0.0), h * centre - gh / 2);
}

//==============================================================================
juce::String RollModel::noteName (int p)
{
    static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    const int pc = ((p % 12) + 12) % 12;
    return juce::String (names[pc]) + juce::String (p / 12 - 1);
}

juce::String RollModel::lengthText (double len)
{
    // A whole number of sixteenths is reduced to the largest unit that divides it: 0.75 beats
    // gives 3/16, 1.5 gives 3/8 and 2 gives 1/2. Other lengths, and zero, are shown in beats, as
    // 0.22b. The bound on d keeps the integer cast in range.
    const double sixteenths = len * 4;
    const double d = std::round (sixteenths);
    if (std::abs (sixteenths - d) <= 1e-6 && d >= 0 && d < 1e12)
    {
        const auto n = (juce::int64) d;
        if (n % 2 == 1)
            return juce::String (n) + "/16";
        if (n % 4 == 2)
            return juce::String (n / 2) + "/8";
        if (n % 8 == 4)
            return juce::String (n / 4) + "/4";
        if (n % 16 == 8)
            return juce::String (n / 8) + "/2";
        // A whole number of 4-beat groups (a bar of 4/4 each): "<count> beat x4".
        if (n > 0 && n % 16 == 0)
            return juce::String (n / 16) + " beat x4";
    }
    return juce::String (len, 2) + "b";
}

juce::String RollModel::positionText (double b) const
{
    const BarMap bars (song);
    // The 1e-9 added before each floor keeps a position stored just under a line from showing one
    // step early. In bars of four beats, 5.5 gives bar 1, beat 1, sixteenth 2 counted from zero,
    // shown as 2.2.3.
    const double bar = std::floor (bars.beatToBar (b + 1e-9));
    const double barStart = bars.barToBeat (bar);
    const double beat = std::floor (b - barStart + 1e-9);
    const double sixteenth = std::floor ((b - barStart - beat) * 4 + 1e-9);
    return juce::String ((juce::int64) bar + 1) + "." + juce::String ((juce::int64) beat + 1) + "." + juce::String ((juce::int64) sixteenth + 1);
}
} // namespace mivodaw::roll
