/*
 * Changes the song's track list, and one track's notes, while keeping everything keyed by track
 * index pointing at the right track. Apart from moveTrack, a command checks its input, stops if
 * beginEdit answers false, edits ctx.song() and hands finishEdit a label with the AfterEdit flags.
 * Commands that shift tracks describe the shift as one IndexChange, made after the vector has
 * changed, and apply it to the engine link, the session, the lane selection and the selected and
 * pointed track. The block's note and clip maps are either remapped the same way or cleared. This
 * has to happen before finishEdit, which publishes the result.
 */
#include "editing/TrackCommands.h"
#include "base/ActivitySink.h"
#include "studio/IndexRemap.h"
#include <algorithm>
#include <cmath>

namespace mivodaw::editing
{
namespace
{
using studio::AfterEdit;
using studio::IndexChange;
using studio::remapIndex;
using studio::remapIndices;

// Written at once, the song on show to the engine (delta, else rebuild), the lanes rebuilt.
constexpr AfterEdit trackSteps { AfterEdit::Save::now, AfterEdit::Engine::onShow, AfterEdit::Lanes::rebuild };

// Negative indices fail as well as those past the end, so the size_t casts that follow a passed
// check are sound. In an empty song no index passes.
bool validTrack (const Song& song, int i) noexcept { return juce::isPositiveAndBelow (i, (int) song.tracks.size()); }

// Mute, solo and the lane selection after tracks shifted; the block's
// entries are keyed by track too and follow the same way. The edit's notice
// tells the views that keep a track by index where it went.
void remapTrackSets (EditContext& ctx, IndexChange change)
{
    studio::followTrackChange (ctx.session.engineLink(), change);
    ctx.session.tracksChanged (change);
    auto& lanes = ctx.selection.laneSelection;
    if (change.kind != IndexChange::Kind::copy)
        lanes = remapIndices (lanes, change);
    else
    {
        // The copy is not picked with its source: the picked lanes below it move down past it.
        std::set<int> moved;
        // With lanes 1 and 3 picked and track 1 copied into slot 2, lane 3 becomes 4 and lane 1
        // stays. Set elements cannot be changed in place, so a second set is filled and then moved
        // over the first.
        for (int lane : lanes)
            moved.insert (remapIndex (lane, change).value_or (lane));
        lanes = std::move (moved);
    }
}

// Moves a map's keys along with their tracks and drops an entry whose track remapIndex has no
// answer for. Removing track 2 turns entries for 1, 2 and 3 into entries for 1 and 2, the latter
// holding what 3 had. Filling a new map keeps a shifted key from overwriting an entry not yet
// visited.
template <typename Map>
Map remapKeys (const Map& in, IndexChange change)
{
    Map out;
    for (const auto& [track, items] : in)
        if (const auto k = remapIndex (track, change))
            out[*k] = items;
    return out;
}

// The new track is picked and pointed; the block's marks are shown again.
void rebuildSelectionMarks (EditContext& ctx)
{
    ctx.selection.changed ({ studio::SelectionChange::lanes | studio::SelectionChange::pointedTrack | studio::SelectionChange::block });
}
} // namespace

juce::String clippedTrackName (const juce::String& text) { return text.substring (0, maxTrackNameLength); }

int insertTrack (EditContext& ctx, int at, SongTrack track)
{
    auto& tracks = ctx.song().tracks;
    // The upper limit is the size itself, not size - 1, so an insertion at the end is allowed;
    // anything further out would make begin() + at invalid.
    at = juce::jlimit (0, (int) tracks.size(), at);
    tracks.insert (tracks.begin() + at, std::move (track));
    const IndexChange insertion { IndexChange::Kind::insertion, at, 0 };
    remapTrackSets (ctx, insertion);
    auto& sel = ctx.selection;
    sel.noteSelection = remapKeys (sel.noteSelection, insertion);
    sel.clipSelection = remapKeys (sel.clipSelection, insertion);
    // A negative index means no track and stays as it is. An insertion removes no track, so
    // remapIndex has an answer to dereference: inserting at 1 takes a selected track 2 to 3.
    for (int* t : { &sel.selectedTrack, &sel.pointedTrack })
        if (*t >= 0)
            *t = *remapIndex (*t, insertion);
    return at;
}

int appendTrack (EditContext& ctx, SongTrack track) { return insertTrack (ctx, (int) ctx.song().tracks.size(), std::move (track)); }

juce::String sourceKindForCategory (const juce::String& category)
{
    return category == "KITS" ? "sample" : category == "VST3" ? "vst3" : category == "SFZ" ? "sfz" : "faust";
}

SongNote starterNote (double start) { return { start, 0.25, 60, 0.8, 1.0, {} }; }

void addTrack (EditContext& ctx, SongTrack track)
{
    if (! ctx.session.beginEdit())
        return;
    // The note goes in before the track joins the song, so the single finishEdit below covers
    // both. An audio track gets none.
    if (track.sourceKind != "audio")
        track.notes.push_back (starterNote (0.0));
    appendTrack (ctx, std::move (track));
    ctx.session.finishEdit ("track added", trackSteps);
    logLine ("[ui] track added: " + ctx.song().tracks.back().name);
}

// Clamps the drop into the song, then floors it to a bar start by way of the meter map. With 4
// beats a bar and the song ending at beat 32, a drop at 18.5 is bar 4.625 and gives beat 16; a
// drop at 40 is pulled back to 31 and gives 28.
double railDropBeat (const Song& song, double dropBeat)
{
    // One beat short of the end, since the end beat itself would floor to the start of a bar
    // behind the last one.
    const double last = songEndBeat (song) - 1.0;
    // The lower bound is applied last, so a song shorter than one beat gives 0 and not a negative
    // beat.
    const double beat = std::max (0.0, std::min (dropBeat, last));
    return std::max (0.0, song.barToBeat (std::floor (song.beatToBar (beat))));
}

bool addTrackFromRail (EditContext& ctx, const juce::String& category, const juce::String& itemName, double dropBeat)
{
    // Asked before beginEdit, so a refusal leaves neither an undo step nor a changed song.
    if (! ctx.session.pendingGuard())
        return false;
    if (! ctx.session.beginEdit())
        return false;
    auto& song = ctx.song();
    SongTrack t;
    t.name = t.id = clippedTrackName (itemName);
    t.sourceKind = sourceKindForCategory (category);
    t.sourceRef = itemName;
    t.gainDb = category == "KITS" ? -8.0 : -6.0;
    t.notes.push_back (starterNote (railDropBeat (song, dropBeat)));
    appendTrack (ctx, std::move (t));
    ctx.session.finishEdit ("track from the rail", trackSteps);

    const int index = (int) song.tracks.size() - 1;
    // These marks are set after finishEdit, so they need their own selection notice below. The new
    // lane joins those already picked; the set is not cleared first.
    ctx.selection.trackSelectionOn = true;
    ctx.selection.laneSelection.insert (index);
    ctx.selection.selectedTrack = ctx.selection.pointedTrack = index;
    rebuildSelectionMarks (ctx);
    if (ctx.showRackCard)
        ctx.showRackCard();
    logLine ("[ui] new track: " + itemName + " (from the rail)");
    return true;
}

void deleteTrackAt (EditContext& ctx, int i)
{
    auto& song = ctx.song();
    if (! validTrack (song, i))
        return;
    if (! ctx.session.beginEdit())
        return;
    // Logged before the erase, while the name can still be read at this index.
    logLine ("[ui] track deleted: " + song.tracks[(size_t) i].name);
    song.tracks.erase (song.tracks.begin() + i);

    const IndexChange removal { IndexChange::Kind::removal, i, 0 };
    remapTrackSets (ctx, removal);
    auto& sel = ctx.selection;
    // The block's notes and clips stay on their own tracks.
    sel.noteSelection = remapKeys (sel.noteSelection, removal);
    sel.clipSelection = remapKeys (sel.clipSelection, removal);
    // Tracks above the removed one keep their index. Deleting 1 takes a selected 3 to 2; deleting
    // the selected last of four tracks picks the new last, 2; deleting the only track leaves -1.
    for (int* track : { &sel.selectedTrack, &sel.pointedTrack })
    {
        if (i < *track)
            --*track;
        else if (i == *track)
            *track = std::min (i, (int) song.tracks.size() - 1);
    }

    ctx.session.finishEdit ("track deleted", trackSteps);
    ctx.session.engineLink().applyMuteSoloToEngine();
}

juce::String duplicateName (const Song& song, const juce::String& name)
{
    // The trailing number is cut so that copying a copy counts on from the same base: with "Pad"
    // and "Pad 2" in the song, copying "Pad 2" strips to "Pad", finds "Pad 2" taken and gives "Pad
    // 3".
    auto base = name.trim();
    const int blank = base.lastIndexOfChar (' ');
    const auto tail = blank < 0 ? base : base.substring (blank + 1);
    // The test on blank keeps a name that is all digits, such as "808", from being stripped to
    // nothing.
    if (tail.isNotEmpty() && tail.containsOnly ("0123456789") && blank >= 0)
        base = base.substring (0, blank).trim();
    auto taken = [&song] (const juce::String& candidate)
    {
        return std::any_of (song.tracks.begin(), song.tracks.end(), [&] (const SongTrack& t) { return t.name == candidate; });
    };
    juce::String candidate;
    for (int n = 2; n <= 98; ++n)
    {
        // The base is clipped before the number is added, so a long name cannot lose the digits
        // that set the copies apart.
        candidate = clippedTrackName (base) + " " + juce::String (n);
        if (! taken (candidate))
            break;
    }
    return candidate;
}

void duplicateTrack (EditContext& ctx, int i)
{
    if (! ctx.session.pendingGuard())
        return;
    auto& song = ctx.song();
    if (! validTrack (song, i))
        return;
    if (! ctx.session.beginEdit())
        return;
    // Taken by value, because the insert below may reallocate the vector and would leave a
    // reference dangling.
    auto copy = song.tracks[(size_t) i];
    const auto sourceName = copy.name;
    copy.name = duplicateName (song, sourceName);
    // The copy is a track of its own: two tracks never share an identity.
    copy.id = copy.name;
    song.tracks.insert (song.tracks.begin() + i + 1, std::move (copy));

    const IndexChange insertion { IndexChange::Kind::copy, i, 0 };
    remapTrackSets (ctx, insertion);
    // The block is dropped here and not remapped, so no note or clip stays marked after a
    // duplicate.
    ctx.selection.noteSelection.clear();
    ctx.selection.clipSelection.clear();
    for (int* track : { &ctx.selection.selectedTrack, &ctx.selection.pointedTrack })
        if (*track >= 0)
            *track = *remapIndex (*track, insertion);

    ctx.session.finishEdit ("track duplicated", trackSteps);
    ctx.session.engineLink().applyMuteSoloToEngine();
    if (ctx.showSelectionCards)
        ctx.showSelectionCards (i + 1);
    logLine ("[ui] duplicated " + sourceName + " -> " + song.tracks[(size_t) i + 1].name);
}

void renameTrack (EditContext& ctx, int i, const juce::String& text)
{
    auto& song = ctx.song();
    if (! validTrack (song, i) || text == song.tracks[(size_t) i].name)
        return;
    if (! ctx.session.beginEdit())
        return;
    song.tracks[(size_t) i].name = clippedTrackName (text);
    // A name changes nothing that is played, so the engine step is left out; the track's id keeps
    // its old value too.
    ctx.session.finishEdit ("track renamed", { AfterEdit::Save::now, AfterEdit::Engine::none, AfterEdit::Lanes::rebuild });
    logLine ("[ui] track renamed: " + text);
}

void renameTrackFromDialog (EditContext& ctx, int i, const juce::String& text)
{
    auto& song = ctx.song();
    const auto name = text.trim();
    if (name.isEmpty() || ! validTrack (song, i) || name == song.tracks[(size_t) i].name)
        return;
    if (! ctx.session.beginEdit())
        return;
    song.tracks[(size_t) i].name = clippedTrackName (name);
    ctx.session.finishEdit ("track renamed", { AfterEdit::Save::now, AfterEdit::Engine::none, AfterEdit::Lanes::rebuild });
    if (ctx.repaintMixer)
        ctx.repaintMixer();
    logLine ("[ui] track renamed: " + song.tracks[(size_t) i].name);
}

void setTrackColour (EditContext& ctx, int i, const juce::String& colour)
{
    auto& song = ctx.song();
    // The index is tested first, so the guard is not asked about a track that does not exist.
    if (! validTrack (song, i) || ! ctx.session.standGuard())
        return;
    if (! ctx.session.beginEdit())
        return;
    song.tracks[(size_t) i].color = colour;
    ctx.session.finishEdit ("track colour", { AfterEdit::Save::now, AfterEdit::Engine::none, AfterEdit::Lanes::rebuild });
    if (ctx.repaintMixer)
        ctx.repaintMixer();
    logLine ("[ui] " + song.tracks[(size_t) i].name + " colour -> " + (colour.isEmpty() ? juce::String ("auto") : colour));
}

// Turns a gap between tracks into the index the track has afterwards. With five tracks, track 1
// dropped at gap 4 ends at 3, since taking it out shifts the rest up by one; track 3 dropped at
// gap 1 ends at 1. The gaps directly before and after the track leave it in place and give -1.
int moveDestination (int i, int b, int n) noexcept
{
    if (! juce::isPositiveAndBelow (i, n))
        return -1;
    if (b < 0)
        return i == 0 ? -1 : 0;
    b = std::min (b, n);
    if (i == b || i == b - 1)
        return -1;
    return i < b ? b - 1 : b;
}

void moveTrack (EditContext& ctx, int i, int insertion, bool pushUndo)
{
    auto& song = ctx.song();
    const int n = (int) song.tracks.size();
    const int e = moveDestination (i, insertion, n);
    if (e < 0)
        return;
    // Does not go through beginEdit. With pushUndo false there is neither an undo step nor a save
    // at the end, so both are left to the caller.
    if (pushUndo)
        ctx.session.pushUndo();
    auto moved = std::move (song.tracks[(size_t) i]);
    song.tracks.erase (song.tracks.begin() + i);
    // moveDestination counts e with the track already taken out, so the erase has to come first; e
    // is at most n - 1, which is then the end of the vector.
    song.tracks.insert (song.tracks.begin() + e, std::move (moved));

    const IndexChange move { IndexChange::Kind::move, i, e };
    remapTrackSets (ctx, move);
    auto& sel = ctx.selection;
    for (int* track : { &sel.selectedTrack, &sel.pointedTrack })
        if (juce::isPositiveAndBelow (*track, n))
            *track = *remapIndex (*track, move);
    sel.noteSelection.clear();
    sel.clipSelection.clear();

    logLine ("[ui] " + song.tracks[(size_t) e].name + " -> slot " + juce::String (e + 1));
    ctx.session.finishEdit ("track moved", { pushUndo ? AfterEdit::Save::now : AfterEdit::Save::none,
                                             AfterEdit::Engine::onShow, AfterEdit::Lanes::rebuild });
    ctx.session.engineLink().applyMuteSoloToEngine();
}

namespace
{
// The loop region, or none (with the status text) when no region is dragged.
std::optional<std::pair<double, double>> regionOrRefuse (EditContext& ctx)
{
    // Written as a negated comparison so that a NaN bound is refused along with an empty or
    // reversed region.
    if (! ctx.loopRange || ! (ctx.loopRange->first < ctx.loopRange->second) || ctx.loopRange->first < 0)
    {
        ctx.session.setStatus ("drag a loop region on the ruler first");
        return std::nullopt;
    }
    return ctx.loopRange;
}
} // namespace

void clearRegionNotes (EditContext& ctx, int i)
{
    if (! validTrack (ctx.song(), i))
        return;
    // Checked ahead of beginEdit, so a missing region costs only the status text and no undo step.
    const auto region = regionOrRefuse (ctx);
    if (! region)
        return;
    if (! ctx.session.beginEdit())
        return;
    auto& notes = ctx.song().tracks[(size_t) i].notes;
    const auto before = notes.size();
    // The region is half open and only the start counts. For 4 to 8, a note starting at 4 goes,
    // one starting at 8 stays, and so does one that starts at 3.5 and rings into the region.
    notes.erase (std::remove_if (notes.begin(), notes.end(),
                                 [&] (const SongNote& n) { return n.start >= region->first && n.start < region->second; }),
                 notes.end());
    const auto cleared = before - notes.size();
    // The block's indices into this track no longer hold.
    ctx.selection.noteSelection.erase (i);
    ctx.session.finishEdit ("region cleared", trackSteps);
    logLine ("[ui] cleared " + juce::String ((int) cleared) + " notes in the region");
}

void duplicateRegionNotes (EditContext& ctx, int i)
{
    if (! validTrack (ctx.song(), i))
        return;
    const auto region = regionOrRefuse (ctx);
    if (! region)
        return;
    if (! ctx.session.beginEdit())
        return;
    auto& song = ctx.song();
    auto& notes = song.tracks[(size_t) i].notes;
    const double span = region->second - region->first;
    // Collected apart, since appending to notes inside the loop would invalidate its iterators.
    // For a region of 4 to 8 the span is 4, so a note at 5 is copied to 9.
    std::vector<SongNote> copies;
    for (const auto& n : notes)
        if (n.start >= region->first && n.start < region->second)
            copies.push_back ({ n.start + span, n.len, n.pitch, n.vel, 1.0, {} });
    notes.insert (notes.end(), copies.begin(), copies.end());
    // Stable, so where a copy meets an existing note at the same beat the existing one stays in
    // front.
    std::stable_sort (notes.begin(), notes.end(), [] (const SongNote& a, const SongNote& b) { return a.start < b.start; });
    // Only ever lengthens the song. A region of 4 to 8 repeated ends at beat 12, which is bar 3 at
    // four beats a bar, so a longer song keeps its length.
    song.lengthBars = std::max (song.lengthBars, song.beatToBar (region->second + span));
    // The sort may have moved notes, so the block's indices into this track are dropped.
    ctx.selection.noteSelection.erase (i);
    if (! ctx.session.finishEdit ("region repeated", trackSteps))
        return;
    logLine ("[ui] duplicated " + juce::String ((int) copies.size()) + " notes after the region");
}
} // namespace mivodaw::editing
