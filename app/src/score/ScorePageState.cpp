/*
 * Keeps the view state of the score page and answers from it which chips, texts, positions and
 * scroll offsets apply, without drawing anything itself. Chip ids link the header's two halves:
 * layoutHeaderChips hands them out and clickChip acts on them. Changes that affect the engraving
 * only set layoutDirty and leave the rebuilding to others. Wheel, scrollbar and playhead following
 * share scrollY, followTo and userScrollUntil, so scrolling by hand holds the following off for a
 * while. The beat and bar lookups depend on staves and measureLayouts being filled first and
 * return plain defaults while they are empty.
 */
#include "score/ScorePageState.h"
#include "score/NoteEditing.h"
#include "studio/IndexRemap.h"
#include <cmath>

namespace mivodaw
{
// The stored scale is clamped on the way in, so staffSpace starts within its limits. layoutDirty
// is left as it was.
void ScorePageState::applyPrefs (const score::ScorePrefs& p)
{
    lightTheme = p.paper;
    staffSpace = score::clampStaffSpace (p.scale);
    fitToDesk = p.fit;
}

std::vector<HeaderChip> ScorePageState::layoutHeaderChips (juce::Rectangle<int> strip, bool musicFont,
                                                           const std::function<float (const juce::String&)>& labelWidth) const
{
    std::vector<HeaderChip> chips;
    float x = (float) strip.getX() + 2.0f;
    // The - and + pair comes last and is kept whole: the chips before it
    // leave it its room, so a narrow page can still enlarge the engraving.
    const float end = (float) strip.getRight() - 4.0f, zoomPair = 20.0f + 4.0f + 20.0f + 4.0f;
    // Holds back 48 px for the zoom pair. In a strip from 0 to 300 the end is 296 and the limit
    // 248: after a chip ending at 248, minus takes 252-272 and plus 276-296, an exact fit.
    float limit = end - zoomPair;
    const auto add = [&] (int id, const juce::String& label, float width, const juce::String& tooltip, bool on)
    {
        // A width of 0 means "measure the label" and adds 16 px around it. The fixed top and
        // height keep chips within the 34 px strip that mouseDown tests.
        const float w = width > 0.0f ? width : labelWidth (label) + 16.0f;
        if (x + w > limit)
            return; // left out; the next chip is tried in its place
        chips.push_back ({ { x, 5.0f, w, 24.0f }, tooltip, id, on, label });
        x += w + 4.0f;
    };
    // At most one grid chip lights up. Zero or less stands for AUTO; the fixed grids are compared
    // with a tolerance because they are fractions of a beat.
    add (100, "AUTO", 0, "display grid: AUTO (triplet-aware)", displayGrid <= 0.0);
    add (101, "8", 24, "display grid: eighths", std::abs (displayGrid - 0.5) < 1e-9);
    add (102, "16", 26, "display grid: sixteenths", std::abs (displayGrid - 0.25) < 1e-9);
    add (103, "32", 26, "display grid: thirty-seconds", std::abs (displayGrid - 0.125) < 1e-9);
    x += 8.0f;
    const std::pair<int, juce::juce_wchar> lengths[] { { 1, 0xECA2 }, { 2, 0xECA3 }, { 4, 0xECA5 }, { 8, 0xECA7 }, { 16, 0xECA9 }, { 32, 0xECAB } };
    // The id carries the note value: 204 is a quarter, and clickChip gets the 4 back by
    // subtracting 200. Without the music font the number serves as the label.
    for (auto [n, glyph] : lengths)
        add (200 + n, musicFont ? juce::String::charToString (glyph) : juce::String (n), 26, "insert length: 1/" + juce::String (n),
             insertLength == n);
    add (300, ".", 22, "dotted insert", insertDotted);
    add (301, "3", 22, "triplet insert", insertTriplet);
    x += 8.0f;
    // Always drawn as on, since the label itself tells which theme is active.
    add (404, lightTheme ? "LIGHT" : "DARK", 0, "page theme: LIGHT ivory / DARK slate - click flips", true);
    add (400, "KIT", 0, "merge drum tracks onto one kit staff", mergeKitStaff);
    add (500, "?", 20, "keys and hands", helpCardOpen);
    add (401, composeScopeTrack >= 0 ? "TRACK" : "SONG", 0, "COMPOSE scope: whole song, or the focused staff only", composeScopeTrack >= 0);
    add (405, "FIT", 30, "fit the score to the desk (the largest engraving that fits; any zoom releases it)", fitToDesk);
    add (406, "CHART", 40, "THE CHART: the song as a document - form, harmony, lyrics (read-only)", chartMode);
    // Gives the reserved room back, so the last two chips can use the strip up to its end.
    limit = end;
    add (402, "-", 20, "smaller engraving (ctrl+wheel too)", false);
    add (403, "+", 20, "larger engraving (ctrl+wheel too)", false);
    return chips;
}

// Steps the scope through the staves and back to the whole song. With staves for track 0, track 2
// and a merged 5 and 6, it goes -1, 0, 2, 5, -1. A scope whose track no longer has a staff also
// returns to -1.
int ScorePageState::nextScopeTrack() const
{
    std::vector<int> list;
    for (const auto& s : staves)
        list.push_back (s.track >= 0 ? s.track : (s.tracks.empty() ? -1 : s.tracks.front()));
    if (composeScopeTrack < 0)
        return list.empty() ? -1 : list.front();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == composeScopeTrack)
            return i + 1 < list.size() ? list[i + 1] : -1;
    return -1;
}

void ScorePageState::zoomBy (float factor)
{
    staffSpace = score::clampStaffSpace (staffSpace * factor);
    // A size chosen by hand releases the fit, as the FIT chip's tooltip promises.
    fitToDesk = false;
    layoutDirty = true;
}

// Returns true only for theme, zoom and fit, the settings that applyPrefs restores, so that the
// caller knows to save. Chart, help and unknown ids return early and leave layoutDirty alone, as
// they don't change the engraving.
bool ScorePageState::clickChip (int id)
{
    bool save = false;
    if (id >= 100 && id <= 103)
        displayGrid = id == 100 ? 0.0 : id == 101 ? 0.5 : id == 102 ? 0.25 : 0.125;
    else if (id >= 200 && id <= 299)
        insertLength = id - 200;
    else
        switch (id)
        {
            case 300: insertDotted = ! insertDotted; break;
            case 301: insertTriplet = ! insertTriplet; break;
            case 400: mergeKitStaff = ! mergeKitStaff; break;
            case 401:
                if (song != nullptr)
                    composeScopeTrack = nextScopeTrack();
                break;
            case 402: zoomBy (0.89f); save = true; break;
            case 403: zoomBy (1.12f); save = true; break;
            case 404: lightTheme = ! lightTheme; save = true; break;
            case 405: fitToDesk = ! fitToDesk; save = true; break;
            case 406:
                chartMode = ! chartMode;
                // The chart and the notation have different heights, so an offset from one means
                // nothing in the other.
                scrollY = 0.0;
                return false;
            case 500: helpCardOpen = true; return false;
            default: return false;
        }
    layoutDirty = true;
    return save;
}

// Scrolls, or zooms with Ctrl, and returns true only if the staff size changed.
bool ScorePageState::wheel (float deltaY, bool ctrl, float eventY, juce::uint32 now, int componentHeight)
{
    if (! ctrl)
    {
        // Blocks followPlayhead until the clock passes this mark; clearing followTo also drops a
        // glide under way, which would otherwise resume towards an old target.
        userScrollUntil = now + 1800;
        followTo = -1.0;
        const double v = score::viewHeightOf (componentHeight);
        // The furthest offset is the page height less the header and the view: 1000 - 34 - 600
        // allows 366. A page shorter than the view stays at 0. A deltaY of 0.5 scrolls by 60.
        scrollY = juce::jlimit (0.0, std::max (0.0, totalHeight - 34.0 - v), scrollY - (double) deltaY * 120.0);
        return false;
    }
    const float old = staffSpace;
    const float n = score::clampStaffSpace (old * (deltaY > 0.0f ? 1.12f : 0.89f));
    // At a size limit the clamp gives the old value back; the fit then stays on and there is
    // nothing to save.
    if (std::abs (n - old) < 1e-4f)
        return false;
    fitToDesk = false;
    layoutDirty = true;
    staffSpace = n;
    // Keeps the page point under the mouse in place. With scrollY 100, eventY 200 and a size going
    // from 10 to 11.2, the point at 300 moves to 336, so scrollY becomes 136.
    scrollY = std::max (0.0, (scrollY + eventY) * n / old - eventY);
    return true;
}

// Takes the offset as given, without a range check, and holds off the following just as the wheel
// does.
void ScorePageState::scrolledTo (double offset, juce::uint32 now)
{
    userScrollUntil = now + 1800;
    followTo = -1.0;
    scrollY = offset;
}

// Returns false only when the page is hidden or the song stopped. While following is merely on
// hold it returns true, so the caller can tell a pause from the end.
bool ScorePageState::followPlayhead (bool showing, bool playing, double playhead, juce::uint32 now, int componentHeight)
{
    if (! showing || ! playing)
        return false;
    // The chart and the print layout have no systems to follow.
    if (now < userScrollUntil || noteDragActive || marqueeActive || chartMode || printing || measureLayouts.empty()
        || systems.empty() || playhead < 0.0)
        return true;
    const int bar = juce::jlimit (0, (int) measureLayouts.size() - 1, barAtBeat (playhead));
    const int system = measureLayouts[(size_t) bar].system;
    if (! juce::isPositiveAndBelow (system, (int) systems.size()))
        return true;
    const auto& s = systems[(size_t) system];
    // A new target is sought only when none is pending, so a glide runs to its end before the next
    // begins. Negative means no target.
    if (followTo < 0.0)
        followTo = score::followTarget (s.y, s.height, scrollY, componentHeight, totalHeight);
    if (followTo >= 0.0)
    {
        scrollY = score::followStep (scrollY, followTo);
        // An exact comparison: the glide ends only when followStep returns the target itself.
        if (scrollY == followTo)
            followTo = -1.0;
    }
    return true;
}

// The first staff's bars speak for all staves. A bar number out of range is clamped to the first
// or last bar.
double ScorePageState::barStart (int bar) const
{
    if (staves.empty() || staves.front().bars.empty())
        return 0.0;
    const auto& bars = staves.front().bars;
    return bars[(size_t) juce::jlimit (0, (int) bars.size() - 1, bar)].start;
}

double ScorePageState::barLength (int bar) const
{
    if (staves.empty() || staves.front().bars.empty())
        return 4.0;
    const auto& bars = staves.front().bars;
    return bars[(size_t) juce::jlimit (0, (int) bars.size() - 1, bar)].length;
}

// Binary search over the bar starts. The tolerance absorbs rounding: with bars at 0, 4 and 8, beat
// 3.9999999 already counts as bar 1. Beats before the first bar give 0.
int ScorePageState::barAtBeat (double beat) const
{
    if (barCount <= 0 || staves.empty())
        return 0;
    const auto& bars = staves.front().bars;
    const int last = std::min (barCount, (int) bars.size()) - 1;
    int lo = 0, hi = last;
    // last is tested first, since with no bars reading bars[0] would be out of range.
    if (last < 0 || ! (bars[0].start <= beat + 1e-6))
        return 0;
    // The last bar starting at or before the beat.
    while (lo < hi)
    {
        // Rounds up on purpose: with lo 0 and hi 1, rounding down would give mid 0, and lo = mid
        // would never move on.
        const int mid = (lo + hi + 1) / 2;
        if (bars[(size_t) mid].start <= beat + 1e-6)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

// The beat counts from the start of the bar. Between two columns the position is interpolated:
// beat 1 at x 100 and beat 2 at x 140 put 1.5 at 120. Beats before the first column take its x;
// after the last column the line runs to one staff space before the bar's right edge.
float ScorePageState::xAtBeat (int bar, double beat) const
{
    if (measureLayouts.empty())
        return 0.0f;
    const auto& m = measureLayouts[(size_t) juce::jlimit (0, (int) measureLayouts.size() - 1, bar)];
    if (m.columnBeats.empty())
        return m.x;
    const double length = barLength (bar);
    const float end = m.right - staffSpace;
    for (size_t i = 0; i < m.columnBeats.size(); ++i)
    {
        const double c = m.columnBeats[i];
        const bool last = i + 1 == m.columnBeats.size();
        const double n = last ? length : m.columnBeats[i + 1];
        if (beat <= c + 1e-9)
            return m.columnX[i];
        if (beat < n - 1e-9)
        {
            const float x0 = m.columnX[i], x1 = last ? end : m.columnX[i + 1];
            return x0 + (x1 - x0) * (float) ((beat - c) / std::max (n - c, 1e-9));
        }
    }
    return end;
}

juce::String ScorePageState::staffLabel (int staff, int system) const
{
    if (! juce::isPositiveAndBelow (staff, (int) staves.size()))
        return {};
    const auto& name = staves[(size_t) staff].name;
    // The first system shows the full name, later ones three letters: "Violin" becomes "VIO".
    return (system == 0 ? name : name.substring (0, 3)).toUpperCase();
}

juce::String ScorePageState::statusLeftText() const
{
    if (! selection.empty())
    {
        // The first entry in key order, not the note that was clicked first.
        const auto first = score::noteReadout (song, selection.begin()->second, scoreKey);
        return selection.size() > 1 ? juce::String ((int) selection.size()) + " notes  -  " + first : first;
    }
    if (hoverNoteKey.isNotEmpty())
        return score::noteReadout (song, hoveredNote, scoreKey);
    if (insertTarget.valid)
    {
        juce::String t = "add here: " + insertTarget.label + "  -  " + score::barBeatText (song, insertTarget.beat) + "  -  1/"
                         + juce::String (insertLength);
        return t + (insertDotted ? "." : "") + (insertTriplet ? " triplet" : "");
    }
    if (stepMode)
    {
        const auto* s = song;
        // stepTrack can be -1, for example after followTracks lost its track; the text then shows
        // a question mark.
        const bool known = s != nullptr && juce::isPositiveAndBelow (stepTrack, (int) s->tracks.size());
        const auto name = known ? s->tracks[(size_t) stepTrack].name : juce::String();
        return "STEP at " + score::barBeatText (song, stepCursorBeat) + "  -  " + (name.isNotEmpty() ? name : juce::String ("?"));
    }
    if (song != nullptr)
        return juce::String ((int) staves.size()) + " staves  -  " + juce::String (barCount) + " bars  -  " + scoreKey.text;
    return {};
}

juce::String ScorePageState::statusRightText() const
{
    if (takeOnStand)
        return score::takeHint();
    // Step mode outranks the selection here, because its keys are the ones that apply;
    // statusLeftText puts the selection first.
    if (stepMode)
        return "A-G add - R rest - 1-6 length - . dot - t triplet - Backspace - Esc";
    if (! selection.empty())
        return "drag move - Alt chromatic - Shift vel - Ctrl octave - Ctrl C/X/V/D - Del";
    return score::idleHint();
}

// Moves stored track indices along when tracks are reordered or removed. With track 1 of three
// gone the map reads 0, -1, 1: notes selected on track 2 are now on 1, those on track 1 are
// dropped, and a stepTrack of 1 becomes -1.
void ScorePageState::followTracks (const studio::TrackFollow& tracks)
{
    // A track's index now; `gone` when it went (an index that named no track stays).
    const auto follow = [&tracks] (int k, int gone)
    {
        if (! juce::isPositiveAndBelow (k, (int) tracks.to.size()))
            return k;
        const int now = tracks.to[(size_t) k];
        return now >= 0 ? now : gone;
    };
    focusStaff = follow (focusStaff, -2);
    composeScopeTrack = follow (composeScopeTrack, -1);
    stepTrack = follow (stepTrack, -1);
    // The keys contain the track, so each must be made anew. A separate map keeps a moved entry
    // from overwriting one still waiting to be moved.
    std::map<juce::String, NoteRef> kept;
    for (const auto& [key, ref] : selection)
        if (const int t = follow (ref.track, -1); t >= 0)
        {
            const NoteRef moved { t, ref.note };
            kept[noteRefKey (moved)] = moved;
        }
    selection = std::move (kept);
    layoutDirty = true;
}
} // namespace mivodaw
