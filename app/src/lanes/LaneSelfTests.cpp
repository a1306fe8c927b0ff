// The lane area's self-test scenarios (run by the snapshot harness).
#include "lanes/Marquee.h"
#include "lanes/LaneBinder.h"
#include "theme/Palette.h"
#include <optional>

namespace mivodaw::lanes
{

namespace
{
// The first visible lane at least 40 px tall whose track has more than 7
// notes spanning more than 11 semitones.
int wideLane (const juce::OwnedArray<TrackLane>& lanes, int songTracks)
{
    // Stopping at the song's track count leaves out take layers and buses, which come after the
    // track rows.
    for (int i = 0; i < lanes.size() && i < songTracks; ++i)
    {
        const auto* lane = lanes[i];
        if (! lane->isVisible() || lane->getHeight() < 40 || lane->track == nullptr || lane->track->notes.size() <= 7)
            continue;
        // The limits start crossed so that the first note sets both. Pitches 48 to 60 span 12 and
        // pass; 48 to 59 span 11 and do not.
        int lo = 127, hi = 0;
        for (const auto& n : lane->track->notes)
        {
            lo = juce::jmin (lo, n.pitch);
            hi = juce::jmax (hi, n.pitch);
        }
        if (hi - lo > 11)
            return i;
    }
    return -1;
}
} // namespace

// Sweeps a marquee over the upper half of one lane, then works out from the song's notes what it
// should have caught and compares.
juce::String LaneBinder::pitchSweepSelfTest()
{
    const auto& song = studio.songSession.song;
    const int i = wideLane (lanes, (int) song.tracks.size());
    if (i < 0)
        return "[pitchsweep] skip=no-wide-lane";

    auto* lane = lanes[i];
    const auto bounds = window.getLocalArea (lane->getParentComponent(), lane->getBounds());
    // In window coordinates. A lane 1000 wide and 80 high gives a rectangle from x 218 to 992 and
    // y 2 to 40, measured from the lane's corner, so it ends at the lane's middle.
    const juce::Rectangle<int> rect (bounds.getX() + 218, bounds.getY() + 2, juce::jmax (40, bounds.getWidth() - 226),
                                     bounds.getHeight() / 2 - 2);
    marqueeSelect (rect, false);

    // xToBeat counts from the lane's left edge, so the lane's window position is taken off first.
    const double b1 = lane->xToBeat (rect.getX() - bounds.getX()), b2 = lane->xToBeat (rect.getRight() - bounds.getX());
    const auto& notes = song.tracks[(size_t) i].notes;
    const auto& hit = selection.notesOf (i);
    int lo = 127, hi = 0;
    bool inBeats = true;
    for (auto k : hit)
    {
        lo = juce::jmin (lo, notes[k].pitch);
        hi = juce::jmax (hi, notes[k].pitch);
        // A note counts as at least 0.05 beats long, so one of zero length at beat 4 still
        // overlaps a sweep that begins at 4.02.
        inBeats = inBeats && notes[k].start < b2 && notes[k].start + juce::jmax (notes[k].len, 0.05) > b1;
    }
    // Counts notes higher than the lowest one caught that overlap the sweep in time yet were not
    // selected. Lower notes may be missed, as the sweep stops halfway down the lane.
    int missedAbove = 0;
    for (size_t k = 0; k < notes.size(); ++k)
        if (! hit.empty() && notes[k].pitch > lo && notes[k].start < b2
            && notes[k].start + juce::jmax (notes[k].len, 0.05) > b1 && hit.count (k) == 0)
            ++missedAbove;
    // Whatever the total holds beyond this lane's notes was selected in other lanes.
    size_t spilled = selection.noteCount() - hit.size();
    int lanesHit = 0;
    for (auto* l : lanes)
        if (l->isVisible() && window.getLocalArea (l->getParentComponent(), l->getBounds()).intersects (rect))
            ++lanesHit;
    const bool ok = ! hit.empty() && inBeats && missedAbove == 0 && spilled == 0 && lanesHit == 1;
    return juce::String::formatted ("[pitchsweep] ok=%d lane=%d hit=%d inBeats=%d hitPitch=%d..%d missedAbove=%d "
                                    "spilled=%d lanesHit=%d",
                                    ok ? 1 : 0, i, (int) hit.size(), inBeats ? 1 : 0, hit.empty() ? 0 : lo,
                                    hit.empty() ? 0 : hi, missedAbove, (int) spilled, lanesHit);
}

namespace
{
// "x1,y1,x2,y2" as two points; none unless it holds exactly four integers.
std::optional<std::pair<juce::Point<int>, juce::Point<int>>> corners (const juce::String& text)
{
    juce::StringArray parts;
    parts.addTokens (text, ",", {});
    // Nine characters at most keeps each number within int range. "12,-5,300,40" passes; three
    // numbers, an empty part or a lone minus do not.
    if (parts.size() != 4 || ! std::all_of (parts.begin(), parts.end(), [] (const juce::String& p) {
            const auto t = p.trim();
            return t.isNotEmpty() && t.length() <= 9 && t.substring (1).containsOnly ("0123456789")
                   && t.substring (0, 1).containsOnly ("-0123456789") && t != "-";
        }))
        return std::nullopt;
    return std::pair { juce::Point { parts[0].trim().getIntValue(), parts[1].trim().getIntValue() },
                       juce::Point { parts[2].trim().getIntValue(), parts[3].trim().getIntValue() } };
}
} // namespace

juce::String LaneBinder::marqueeSelfTest (const juce::String& text)
{
    const auto c = corners (text);
    // Text that does not parse gives an empty result and leaves the selection as it was.
    if (! c)
        return {};
    selection.marqueeStart = c->first;
    selection.marqueeEnd = c->second;
    const auto rect = lanes::marqueeRect (selection.marqueeStart, selection.marqueeEnd);
    marqueeSelect (rect, false);
    // Left on at the end, so the window repaints as if the marquee were still being held.
    selection.marqueeActive = true;
    window.repaint();
    return "[marquee] rect=" + rect.toString() + " notes=" + juce::String ((int) selection.noteCount())
           + " clips=" + juce::String ((int) selection.clipCount());
}

juce::String LaneBinder::blockDragSelfTest (const juce::String& text)
{
    const auto c = corners (text);
    if (! c)
        return {};
    // Sets only the state of a drag in progress; no note moves here. The notes reported are those
    // selected beforehand, so a selection has to be made first.
    blockDragFrom = c->first;
    blockDragTo = c->second;
    blockDragging = true;
    window.repaint();
    int shown = 0;
    // Counts lanes with at least one selected note, not the notes: five notes over two lanes give
    // lanes=2.
    for (int i = 0; i < lanes.size(); ++i)
        shown += selection.notesOf (i).empty() ? 0 : 1;
    return "[blockdrag] from=" + blockDragFrom.toString() + " to=" + blockDragTo.toString()
           + " notes=" + juce::String ((int) selection.noteCount()) + " lanes=" + juce::String (shown);
}

} // namespace mivodaw::lanes
