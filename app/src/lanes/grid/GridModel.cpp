/*
 * Computes the live grid's layout, hit tests, scrolling and small display facts from a GridView
 * and a song, holding no state of its own. viewFor builds the view: it takes the counts from the
 * song, then fitCells sizes the cells and clamps the scroll offsets. The cell positions, cellAt
 * and the row and column spans then read those sizes, so a view must be fitted before they are
 * used. Functions that change scrolling clamp it again and report whether it really moved.
 */
#include "lanes/grid/GridModel.h"
#include "theme/PaintReach.h"
#include "bridge/BridgeRoutines.h"
#include "studio/HookRules.h"
#include "theme/TrackColour.h"
#include <cmath>

namespace mivodaw::lanes::grid
{
GridView viewFor (const Song* song, int width, int height, int scrollX, int scrollY) noexcept
{
    GridView v;
    v.width = width;
    v.height = height;
    v.hasSong = song != nullptr;
    v.scenes = studio::sceneCountFor (song);
    v.tracks = song != nullptr ? (int) song->tracks.size() : 0;
    v.scrollX = scrollX;
    v.scrollY = scrollY;
    // The requested offsets go in unclamped just above; fitCells clamps them once the cell sizes
    // that set the limits are known.
    fitCells (v);
    return v;
}

// Shares the space left by the frame and gaps among the cells, then limits the result. At width
// 1000 with 4 scenes that is (1000 - 20 - 157) / 4 = 205 px. When the lower limit wins, the grid
// is larger than the component and scrolling covers the rest.
void fitCells (GridView& v) noexcept
{
    if (v.hasSong)
    {
        // At least one column and one row are assumed, so a song without tracks does not divide by
        // zero.
        const int n = juce::jmax (1, v.scenes);
        const int m = juce::jmax (1, v.tracks);
        v.cellWidth = juce::jlimit (118, 300, (v.width - cellGap * n - 157) / n);
        v.cellHeight = juce::jlimit (42, 84, (v.height - cellGap * m - 47) / m);
    }
    else
    {
        // The same sums for four columns and one row: 177 is 157 plus four gaps, 52 is 47 plus
        // one.
        v.cellWidth = juce::jlimit (118, 300, (v.width - 177) / 4);
        v.cellHeight = juce::jlimit (42, 84, v.height - 52);
    }
    clampScroll (v);
}

// Eight scenes at 600 px get 118 px cells, so the limit is 8 * 123 - 600 + 151 = 535. Scrolled
// that far, the last cell ends at x = 587, 13 px inside the right edge.
int maxScrollX (const GridView& v) noexcept
{
    return juce::jmax (0, v.scenes * (v.cellWidth + cellGap) - v.width + 151);
}

int maxScrollY (const GridView& v) noexcept
{
    return v.hasSong ? juce::jmax (0, 47 + v.tracks * (v.cellHeight + cellGap) - v.height) : 0;
}

// Depends on the cell sizes, so it must run after they are set and after each change of an offset.
void clampScroll (GridView& v) noexcept
{
    v.scrollX = juce::jlimit (0, maxScrollX (v), v.scrollX);
    v.scrollY = juce::jlimit (0, maxScrollY (v), v.scrollY);
}

int cellLeft (const GridView& v, int scene) noexcept { return firstCellX + scene * (v.cellWidth + cellGap) - v.scrollX; }
int cellTop (const GridView& v, int track) noexcept { return firstCellY + track * (v.cellHeight + cellGap) - v.scrollY; }

juce::Rectangle<int> cellBox (const GridView& v, int track, int scene) noexcept
{
    // The box is 2 px shorter than cellHeight, which makes the visible gap between rows 7 px while
    // columns keep 5. cellAt and rowsIn use the same reduced height and must change with it.
    return { cellLeft (v, scene), cellTop (v, track), v.cellWidth, v.cellHeight - 2 };
}

Cell cellAt (const GridView& v, int x, int y) noexcept
{
    // Cells scrolled under the name column or the header row are hidden there:
    // a press on a track name must not launch a slot the user cannot see.
    if (x < nameColumn || y < headerRow)
        return {};
    const int pitchX = v.cellWidth + cellGap, pitchY = v.cellHeight + cellGap;
    const int ox = x + v.scrollX - firstCellX, oy = y + v.scrollY - firstCellY;
    // Integer division truncates toward zero, so without this test a point 1 to 3 px left of the
    // first cell would count as scene 0.
    if (ox < 0 || oy < 0)
        return {};
    const int scene = ox / pitchX, track = oy / pitchY;
    if (scene >= v.scenes || track >= v.tracks)
        return {};
    // The remainder within the pitch tells cell from gap: with 118 px cells, an offset of 120
    // divides to scene 0 but lies in the gap after it.
    if (ox - scene * pitchX >= v.cellWidth || oy - track * pitchY >= v.cellHeight - 2)
        return {};
    return { track, scene };
}

// Unlike cellAt there is no gap test: the 5 px after a column still belong to it.
int headerColumnAt (const GridView& v, int x) noexcept { return (x + v.scrollX - firstCellX) / (v.cellWidth + cellGap); }

bool inCorner (int x, int y) noexcept { return y < headerRow && x <= cornerRight; }
bool onStopButton (int x, int y) noexcept { return inCorner (x, y) && x <= stopRight; }
bool inHeaderRow (int x, int y) noexcept { return y < headerRow && x > cornerRight; }

bool applyWheel (GridView& v, float dx, float dy, bool shift) noexcept
{
    const int oldX = v.scrollX, oldY = v.scrollY;
    // With shift the wheel moves sideways, taking the vertical delta when there is no horizontal
    // one. Without shift a diagonal movement scrolls vertically and its horizontal part is
    // dropped.
    if (shift)
        v.scrollX -= juce::roundToInt ((dx != 0.0f ? dx : dy) * (float) wheelStep);
    else if (dx == 0.0f || dy != 0.0f)
        v.scrollY -= juce::roundToInt (dy * (float) wheelStep);
    else
        v.scrollX -= juce::roundToInt (dx * (float) wheelStep);
    clampScroll (v);
    // Compared after clamping, so a wheel turn against the end of the range reports no change.
    return v.scrollX != oldX || v.scrollY != oldY;
}

// The bands are 25 px wide, and the two axes are tested separately, so a drag in a corner scrolls
// both ways. A point beyond the right or bottom edge still scrolls, while one left of x = 139 or
// above y = 35 does not.
bool dragEdgeScroll (GridView& v, juce::Point<int> p) noexcept
{
    const int oldX = v.scrollX, oldY = v.scrollY;
    if (p.x >= v.width - 25)
        v.scrollX += dragScrollStep;
    else if (p.x >= 139 && p.x <= 163)
        v.scrollX -= dragScrollStep;
    if (p.y >= v.height - 25)
        v.scrollY += dragScrollStep;
    else if (p.y >= 35 && p.y <= 59)
        v.scrollY -= dragScrollStep;
    clampScroll (v);
    return v.scrollX != oldX || v.scrollY != oldY;
}

double nextBarBeat (double p, const std::function<double (double)>& beatsToBars, const std::function<double (double)>& barsToBeats)
{
    const double bars = beatsToBars ? beatsToBars (p) : p / 4.0;
    // The small allowance keeps a playhead on a bar line, or a rounding error past it, on that
    // bar. Beat 8 gives 2 bars and stays at 8; beat 8.1 gives 2.025 bars and goes to 12.
    const double b = std::ceil (bars - 0.000001);
    return barsToBeats ? barsToBeats (b) : b * 4.0;
}

juce::Colour sceneColour (int scene) noexcept
{
    // The second modulo keeps the index in 0..9 for negative scenes too: -5 gives -2, then 8.
    const int i = ((scene + 3) % 10 + 10) % 10;
    const auto c = juce::Colour (defaultTrackColours[(size_t) i]);
    return c.withRotatedHue (0.02f);
}

juce::String sceneTitle (const Song& song, int scene)
{
    if (juce::isPositiveAndBelow (scene, song.scenes.size()))
        return song.scenes[scene];
    return "Scene " + juce::String (scene + 1);
}

// Null for a bad track or scene; a track's slot list may be shorter than the scene count. The
// pointer leads into the song, so it must not be kept across a change to its tracks or slots.
const SongSlot* slotAt (const Song& song, int track, int scene) noexcept
{
    if (! juce::isPositiveAndBelow (track, (int) song.tracks.size()))
        return nullptr;
    const auto& slots = song.tracks[(size_t) track].slots;
    return juce::isPositiveAndBelow (scene, (int) slots.size()) ? &slots[(size_t) scene] : nullptr;
}

bool isFilled (const Song& song, int track, int scene) noexcept
{
    const auto* s = slotAt (song, track, scene);
    return s != nullptr && s->filled;
}

int filledInColumn (const Song& song, int scene) noexcept
{
    int n = 0;
    for (int t = 0; t < (int) song.tracks.size(); ++t)
        n += isFilled (song, t, scene) ? 1 : 0;
    return n;
}

int filledInTrack (const SongTrack& track) noexcept
{
    int n = 0;
    for (const auto& s : track.slots)
        n += s.filled ? 1 : 0;
    return n;
}

bool anySlotFilled (const Song& song) noexcept
{
    for (const auto& t : song.tracks)
        if (filledInTrack (t) > 0)
            return true;
    return false;
}

bool showsSeedBanner (const Song& song, bool showingTake) noexcept { return ! showingTake && ! anySlotFilled (song); }

juce::String seedBannerHint (const Song& song)
{
    // The literals hold UTF-8 bytes, which juce::String's plain char constructor does not accept,
    // hence the explicit pointer type.
    return song.sections.empty() ? juce::String (juce::CharPointer_UTF8 ("double-click a cell \xe2\x80\x94 or cut four scenes from the arrangement"))
                                 : juce::String (juce::CharPointer_UTF8 ("double-click a cell \xe2\x80\x94 or one scene per section, every lane"));
}

// Runs from the first cell's corner to 5 px before the right edge.
juce::Rectangle<int> seedBannerBox (int width) noexcept { return { firstCellX, firstCellY, width - 148, 34 }; }

HeaderDots headerDots (int filled) noexcept { return { juce::jmin (juce::jmax (filled, 0), 8), filled > 8 }; }

int slotNameWidth (int cellWidth, const SongSlot& slot) noexcept
{
    // A source tempo reserves 26 px instead of 2, under the same condition that makes
    // slotTempoLabel return text: a 118 px cell leaves 42 px with it and 66 without.
    return juce::jmax (0, juce::jmax (0, cellWidth - 50) - (slot.sourceBpm > 0.0 ? 26 : 2));
}

juce::String slotTempoLabel (const SongSlot& slot)
{
    if (slot.sourceBpm <= 0.0)
        return {};
    return "~" + juce::String (juce::roundToInt (slot.sourceBpm)) + "bpm";
}

juce::Rectangle<float> noteWindow (juce::Rectangle<int> cell, int cellWidth, const SongSlot& slot) noexcept
{
    const int h = cell.getHeight();
    if (h <= 33 || slot.notes.empty())
        return {};
    // A 118 px wide cell with a 40 px high box gives a window of 84 by 13 px.
    const juce::Rectangle<float> area ((float) cell.getX() + 8.0f, (float) cell.getY() + 22.0f, (float) (cellWidth - 34), (float) (h - 27));
    if (area.getWidth() < 24.0f || area.getHeight() < 6.0f)
        return {};
    return area;
}

std::vector<NoteBar> noteWindowBars (juce::Rectangle<float> window, const SongSlot& slot, bool playing)
{
    std::vector<NoteBar> bars;
    if (window.isEmpty() || slot.notes.empty())
        return bars;
    // A loop shorter than one beat is drawn as one beat, which also keeps the divisions below from
    // meeting zero.
    const double L = juce::jmax (slot.lengthBeats, 1.0);
    int lo = slot.notes.front().pitch, hi = lo;
    // The pitch range covers the slot's whole note list, so notes skipped below for starting
    // outside the loop still affect the vertical scale.
    for (const auto& n : slot.notes)
    {
        lo = juce::jmin (lo, n.pitch);
        hi = juce::jmax (hi, n.pitch);
    }
    const float w = window.getWidth(), h = window.getHeight();
    for (const auto& n : slot.notes)
    {
        if (n.start < 0.0 || n.start >= L)
            continue;
        const float x = window.getX() + (float) (n.start / L) * w;
        // The bar is cut at the loop's end and kept at least 1.5 px wide. In an 84 px window over
        // 16 beats, a one-beat note is 5.25 - 0.6 = 4.65 px.
        const float bw = juce::jmax (1.5f, (float) (juce::jmin (L - n.start, n.len) / L) * w - 0.6f);
        // The lowest pitch sits 1.5 px above the bottom and the highest 1.5 px below the top, so
        // the 1.8 px bars stay inside. A single pitch is centred, since its range of zero cannot
        // divide.
        const float cy = hi == lo ? window.getCentreY()
                                  : window.getY() + h - 1.5f - (float) (n.pitch - lo) / (float) (hi - lo) * (h - 3.0f);
        const float vel = (float) theme::shownShare (n.vel);
        bars.push_back ({ { x, cy - 0.9f, bw, 1.8f }, playing ? 0.4f : 0.45f + vel / 2.0f });
    }
    return bars;
}

std::optional<double> progressFraction (double staged, std::optional<std::pair<double, double>> played, double lengthBeats) noexcept
{
    // Tested before the staged value, so a slot without length shows no progress even when one is
    // staged.
    if (lengthBeats <= 0.0)
        return std::nullopt;
    if (staged >= 0.0)
        return staged;
    if (! played)
        return std::nullopt;
    const double span = juce::jmax (0.0, played->second - played->first);
    // Played beats 4 to 14 in a 4-beat loop give 10 mod 4 = 2, a fraction of 0.5. A range that
    // runs backwards counts as zero.
    return std::fmod (span, lengthBeats) / lengthBeats;
}

std::pair<double, double> playedSongBeats (const Song& song, double engineStart, double engineEnd)
{
    const WorldBeatMap map (song);
    return { map.fromWorld (engineStart), map.fromWorld (engineEnd) };
}

int steppedScene (int currentScene, int delta, int sceneCount) noexcept
{
    // No current scene counts as scene 0 before the step, so -1 stepped by +1 lands on scene 1.
    // The ends hold rather than wrap.
    return juce::jlimit (0, juce::jmax (sceneCount, 4) - 1, juce::jmax (currentScene, 0) + delta);
}

bool tickRepaintsWholeGrid (int tickCount, bool recording) noexcept { return recording || tickCount % 6 == 0; }

bool isInterestingDrop (const juce::String& description)
{
    return description.containsChar ('\n') && ! description.startsWith ("CTX\n");
}

std::optional<std::pair<juce::String, juce::String>> dropKindAndName (const juce::String& description)
{
    const auto lines = juce::StringArray::fromLines (description);
    if (lines.size() < 2)
        return std::nullopt;
    // Lines after the second are ignored.
    return std::pair { lines[0], lines[1] };
}
// The strips and playingCellFace tile the grown box without overlap: the sides fill the height
// between the top strip, ending at y + 3, and the bottom one, starting at y + h - 6. For a 118 by
// 40 box the face is 112 by 31. Changing one inset means changing both functions.
std::array<juce::Rectangle<int>, 4> playingCellStrips (juce::Rectangle<int> box) noexcept
{
    const int x = box.getX(), y = box.getY(), w = box.getWidth(), h = box.getHeight();
    const int side = juce::jmax (0, h - 9);
    return { juce::Rectangle<int> { x - 4, y - 4, w + 8, 7 }, { x - 4, y + h - 6, w + 8, 10 }, { x - 4, y + 3, 7, side },
             { x + w - 3, y + 3, 7, side } };
}

juce::Rectangle<int> playingCellFace (juce::Rectangle<int> box) noexcept
{
    return { box.getX() + 3, box.getY() + 3, juce::jmax (0, box.getWidth() - 6), juce::jmax (0, box.getHeight() - 9) };
}

namespace
{
// Cells at start + k * pitch, `size` long, k in [0, count).
Span spanIn (int start, int pitch, int size, int count, int low, int high, int margin) noexcept
{
    if (count <= 0 || pitch <= 0 || high <= low)
        return {};
    // Both comparisons are strict, so a grown cell that merely touches an end of the range is left
    // out.
    const auto reaches = [&] (int k) { return start + k * pitch - margin < high && start + k * pitch + size + margin > low; };
    // A first guess by division, then put right by the test itself.
    int first = juce::jlimit (0, count, (low - margin - size - start) / pitch);
    while (first > 0 && reaches (first - 1))
        --first;
    // Truncation and limiting can leave the guess too low. With start 39, pitch 47, size 40,
    // margin 4 and range 100 to 200, the guess is 0, cell 0 ends at 83, and first moves to 1; end
    // then stops at 4. The last condition ends the search once cells begin past the range.
    while (first < count && ! reaches (first) && start + first * pitch - margin < high)
        ++first;
    int end = first;
    while (end < count && reaches (end))
        ++end;
    return end > first ? Span { first, end } : Span {};
}
} // namespace

Span rowsIn (const GridView& v, int low, int high, int margin) noexcept
{
    // The start is the top of track 0 after scrolling, so the range is given in component
    // coordinates.
    return spanIn (firstCellY - v.scrollY, v.cellHeight + cellGap, v.cellHeight - 2, v.tracks, low, high, margin);
}

Span columnsIn (const GridView& v, int low, int high, int margin) noexcept
{
    return spanIn (firstCellX - v.scrollX, v.cellWidth + cellGap, v.cellWidth, v.scenes, low, high, margin);
}
} // namespace mivodaw::lanes::grid
