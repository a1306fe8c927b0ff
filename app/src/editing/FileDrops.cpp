/*
 * Brings a file from disk into the open song, or opens it as a song of its own. importMediaFiles
 * picks the route by the file's kind, while joinImportedLanes is entered separately with a
 * finished import. The editing routes share one order: read and check the file, beginEdit, change
 * the tracks, finishEdit, and then write the log, status or receipt. The checks come before
 * beginEdit so that a refused file leaves the tracks alone. What a route needs from the window
 * comes through FileDropHooks, whose functions are tested before they are called.
 */
#include "editing/FileDrops.h"
#include "base/RootWrites.h"
#include "base/ActivitySink.h"
#include "base/Json.h"
#include "editing/TrackCommands.h"
#include "song/MidiNotes.h"
#include "song/SongFile.h"
#include "studio/DropRoutes.h"
#include "studio/NewProject.h"
#include <cmath>

namespace mivodaw::editing
{
using studio::AfterEdit;

namespace
{
void notifyOf (const FileDropHooks& hooks, int level, const juce::String& text)
{
    if (hooks.notify)
        hooks.notify (level, text);
}

// The bar at or after the beat, as a whole bar of the song's meter map.
double barsUpTo (const Song& song, double beat)
{
    // The small margin absorbs rounding. With four-beat bars, beat 17 is bar 4.25 and gives 5,
    // while beat 16 gives 4 even if the division comes out a hair above 4; without the margin that
    // would add an empty bar.
    return std::ceil (song.beatToBar (std::max (0.0, beat)) - 1.0e-9);
}

// A file's bytes when it holds at most `limit` of them.
bool readAtMost (const juce::File& file, std::size_t limit, juce::MemoryBlock& bytes)
{
    const auto size = file.getSize();
    // The size is checked before the file is opened, so a huge file is turned away without reading
    // it.
    if (size < 0 || (std::size_t) size > limit)
        return false;
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return false;
    // Asks for one byte more than allowed: if the file grew after the size check, limit + 1 bytes
    // arrive and it is refused rather than cut short.
    return in.readIntoMemoryBlock (bytes, (ssize_t) limit + 1) <= limit;
}

// 16 MiB, or 16,777,216 bytes; dropDspFile holds the whole file in memory while copying it.
constexpr std::size_t maxDspFileBytes = std::size_t (16) << 20;
} // namespace

double dropBarStart (const Song& song, double beat)
{
    // An infinite beat would pass through std::max, so anything not finite becomes beat 0 first.
    const double b = std::isfinite (beat) ? std::max (0.0, beat) : 0.0;
    // With four-beat bars, beat 6.5 is bar 1.625, floors to 1 and gives beat 4. The margin keeps a
    // bar start that rounds to 2.9999999999 in bar 3 instead of dropping it back to bar 2.
    return song.barToBeat (std::floor (song.beatToBar (b) + 1.0e-9));
}

void importMediaFiles (EditContext& ctx, const juce::File& file, int lane, double beat, const FileDropHooks& hooks)
{
    const auto route = studio::dropRouteFor (file);
    // Runs before the route has read the file, so the lanes come back even when the route then
    // refuses it.
    if (route != studio::DropRoute::none && hooks.leaveStage)
        hooks.leaveStage();
    switch (route)
    {
        case studio::DropRoute::audio:
            if (hooks.importAudio)
                hooks.importAudio (file, lane, beat);
            return;
        case studio::DropRoute::midi:
            dropMidiFile (ctx, file, lane, beat, hooks);
            return;
        case studio::DropRoute::importer:
            // The extension's entry is dereferenced without a test: this relies on the importer
            // route being given only to files that have one.
            if (hooks.startImporter)
                hooks.startImporter (file, studio::dropExtensionFor (file)->importer);
            return;
        case studio::DropRoute::json:
            dropJsonFile (ctx, file, lane, beat, hooks);
            return;
        case studio::DropRoute::dsp:
            dropDspFile (ctx, file, lane, hooks);
            return;
        // Nothing is reported here; ImportDesk::importDropped names the files it refuses before it
        // calls this.
        case studio::DropRoute::none:
            return;
    }
}

//==============================================================================
bool dropMidiFile (EditContext& ctx, const juce::File& file, int lane, double beat, const FileDropHooks& hooks)
{
    auto& session = ctx.session;
    auto& song = ctx.song();
    const double at = dropBarStart (song, beat);

    juce::MemoryBlock bytes;
    // The bar start goes into the reader, so the notes come back already placed in song beats and
    // are not shifted again below.
    const auto read = readAtMost (file, maxMidiFileBytes, bytes) ? notesFromMidiFile (bytes, at) : MidiFileNotes {};
    if (read.outcome == MidiFileNotes::Outcome::unreadable)
    {
        notifyOf (hooks, 2, "can't read " + file.getFileName());
        return false;
    }
    if (read.outcome == MidiFileNotes::Outcome::noNotes)
    {
        session.setStatus (file.getFileName() + ": no notes");
        return false;
    }

    // Within what a song may hold: its note count and its reach.
    juce::int64 held = 0;
    double end = at;
    for (const auto& t : song.tracks)
        held += (juce::int64) t.notes.size();
    for (const auto& n : read.notes)
        end = std::max (end, n.start + n.len);
    // Counted over all tracks in 64 bits. A drop that brings the song exactly to the limit is
    // still taken.
    if (held + (juce::int64) read.notes.size() > maxSongNotes)
    {
        session.refuseEdit ("MIDI drop", file.getFileName() + " holds " + juce::String ((juce::int64) read.notes.size())
                                             + " notes, more than the song can take");
        return false;
    }
    if (const auto why = spanPositionBreach (song, "the dropped notes", at, end - at); why.isNotEmpty())
    {
        session.refuseEdit ("MIDI drop", why);
        return false;
    }

    // Every refusal of the file lies above this line, so none of them has an edit to take back.
    if (! session.beginEdit())
        return false;
    int target = lane;
    // Lane -1 and a lane past the last track both mean a new track, and its index replaces the
    // lane from here on.
    if (! juce::isPositiveAndBelow (target, (int) song.tracks.size()))
    {
        SongTrack track;
        track.name = track.id = clippedTrackName (file.getFileNameWithoutExtension());
        track.sourceRef = "pluck2";
        target = appendTrack (ctx, std::move (track));
    }
    // The song only ever grows here; a drop that ends inside it leaves the length alone.
    song.lengthBars = std::max (song.lengthBars, barsUpTo (song, end));

    // Taken after appendTrack, since growing the track list may move the tracks and leave an
    // earlier reference dangling.
    auto& notes = song.tracks[(size_t) target].notes;
    // The new notes go on the end, unsorted, so they form one run of indices. With 10 notes on the
    // track and 3 dropped, the block becomes 10, 11 and 12; sorting before the selection is made
    // would break this.
    const size_t first = notes.size();
    notes.insert (notes.end(), read.notes.begin(), read.notes.end());
    if (! session.finishEdit ("MIDI drop", { AfterEdit::Save::now, AfterEdit::Engine::stale, AfterEdit::Lanes::rebuild }))
        return false;

    // Exactly the new notes are the block.
    auto& selection = ctx.selection;
    // Clears the block on all tracks, not just the target's, so older picks don't move along with
    // the dropped notes.
    selection.noteSelection.clear();
    auto& picked = selection.noteSelection[target];
    picked.reserve (read.notes.size());
    for (size_t i = first; i < notes.size(); ++i)
        picked.insert (i);
    // Announced once the set is complete, because listeners such as the agent's pins read the
    // block when told of the change.
    selection.changed ({ studio::SelectionChange::block });

    const auto name = song.tracks[(size_t) target].name;
    session.setStatus ("THE THRESHOLD: " + juce::String ((int) read.notes.size()) + " notes -> " + name
                       + " (selected - grab the block to place them)");
    session.writeHandReceipt ("hand.drop_midi", { name }, file.getFileName() + " merged at beat " + juce::String (at, 1));
    return true;
}

//==============================================================================
void dropJsonFile (EditContext& ctx, const juce::File& file, int lane, double beat, const FileDropHooks& hooks)
{
    auto& session = ctx.session;
    base::JsonLimits limits;
    limits.maxBytes = maxSongFileBytes;
    limits.maxDepth = maxSongNestingDepth;
    auto result = juce::Result::ok();
    const auto doc = base::parseJsonFile (file, limits, result);
    const auto* object = doc.getDynamicObject();
    // A document with "tracks" alone is a song; one with "tracks" and "_loop" is a loop. A file
    // that gives no JSON object also counts as no song and goes down the loop road, where loadSong
    // judges it.
    const bool song = object != nullptr && object->hasProperty ("tracks") && ! object->hasProperty ("_loop")
                      && ! object->hasProperty ("_crate");

    if (song)
    {
        auto toOpen = file;
        const auto songs = hooks.root.getChildFile ("songs");
        // Only files directly in songs/ are opened in place; one in a folder below it is copied
        // like any outside file.
        if (file.getParentDirectory() != songs)
        {
            // Copied into the project: saves and journal copies of its own.
            const auto copy = hooks.freshSongFile ? hooks.freshSongFile (file.getFileNameWithoutExtension()) : juce::File();
            juce::MemoryBlock bytes;
            juce::String why = "no free name for it in the songs folder";
            if (copy == juce::File() || ! readAtMost (file, maxSongFileBytes, bytes)
                || ! studio::writeNewFile (copy, bytes.getData(), bytes.getSize(), why))
            {
                notifyOf (hooks, 2, "can't open " + file.getFileName() + " - " + why);
                return;
            }
            toOpen = copy;
        }
        if (session.loadSong (toOpen))
            session.setStatus ("THE THRESHOLD: opened " + toOpen.getFileNameWithoutExtension());
        return;
    }

    if (! juce::isPositiveAndBelow (lane, (int) ctx.song().tracks.size()))
    {
        session.setStatus ("drop loop jsons ON a lane (songs open anywhere)");
        return;
    }
    if (dropLoopOnLane (ctx, lane, file, beat))
        session.writeHandReceipt ("hand.drop_loop", { ctx.song().tracks[(size_t) lane].name }, file.getFileName());
}

bool dropLoopOnLane (EditContext& ctx, int t, const juce::File& loopFile, double beat)
{
    auto& session = ctx.session;
    auto& song = ctx.song();
    // Checked again although dropJsonFile has done so, because this function can also be called
    // directly.
    if (! juce::isPositiveAndBelow (t, (int) song.tracks.size()))
        return false;
    Song loop;
    if (! loadSong (loopFile, loop))
    {
        logLine ("[ui] bad loop file");
        return false;
    }

    // The loop track that plays this lane's part, else the busiest.
    const auto laneName = song.tracks[(size_t) t].name.toLowerCase();
    const SongTrack* source = nullptr;
    for (const auto& lt : loop.tracks)
    {
        const auto name = lt.name.toLowerCase();
        // Matches either way round: lane "Bass" finds loop track "sub bass", and lane "Bass 2"
        // finds "bass". The first match wins, even if a later one has more notes.
        if (! lt.notes.empty() && (name.contains (laneName) || laneName.contains (name)))
        {
            source = &lt;
            break;
        }
    }
    if (source == nullptr)
        for (const auto& lt : loop.tracks)
            if (source == nullptr || lt.notes.size() > source->notes.size())
                source = &lt;
    // The search for the busiest track can settle on an empty one when no track has notes, so the
    // emptiness test is needed besides the null test.
    if (source == nullptr || source->notes.empty())
    {
        logLine ("[ui] empty loop");
        return false;
    }

    const double songBeats = song.barToBeat (song.lengthBars);
    // Keeps the start at least a quarter beat before the song's end: in a 64-beat song a drop at
    // 70 starts at 63.75. A negative beat starts at 0, and so does any drop in a song shorter than
    // a quarter beat.
    const double start = beat < 0 ? 0.0 : std::min (beat, std::max (songBeats - 0.25, 0.0));
    if (! session.beginEdit())
        return false;
    auto& notes = song.tracks[(size_t) t].notes;
    int count = 0;
    for (const auto& n : source->notes)
    {
        // Only the note's start is tested. In a 64-beat song with the loop laid at 60, a note at
        // 3.5 lands at 63.5 with its full length, and one at 4 is left out.
        if (start + n.start >= songBeats)
            continue;
        SongNote copy { start + n.start, n.len, n.pitch, n.vel, 1.0, {} };
        notes.push_back (copy);
        ++count;
    }
    // Stable, so where starts are equal the track's own notes stay ahead of the loop's, which were
    // added after them.
    std::stable_sort (notes.begin(), notes.end(), [] (const SongNote& a, const SongNote& b) { return a.start < b.start; });
    if (! session.finishEdit ("loop drop", { AfterEdit::Save::now, AfterEdit::Engine::onShow, AfterEdit::Lanes::rebuild }))
        return false;
    // beatToBar counts from 0 and the log from 1: with four-beat bars, beat 8 is bar 2 and is
    // logged as bar 3.
    logLine ("[ui] " + loopFile.getFileNameWithoutExtension() + " -> " + song.tracks[(size_t) t].name + " @ bar "
             + juce::String ((juce::int64) song.beatToBar (start) + 1) + " (" + juce::String (count) + " notes)");
    return true;
}

//==============================================================================
bool dropDspFile (EditContext& ctx, const juce::File& file, int lane, const FileDropHooks& hooks)
{
    auto& session = ctx.session;
    const auto folder = hooks.root.getChildFile ("instruments");
    const auto target = folder.getChildFile (file.getFileName());
    const auto name = file.getFileNameWithoutExtension();
    if (! target.existsAsFile())
    {
        // A voice of that name already there is the one used, never replaced.
        juce::MemoryBlock bytes;
        juce::String why;
        const bool read = readAtMost (file, maxDspFileBytes, bytes);
        // The bytes are read first, so an unreadable or oversized file creates neither the folder
        // nor the copy.
        if (! read || ! base::makeFolderInRoot (folder) || ! studio::writeNewFile (target, bytes.getData(), bytes.getSize(), why))
        {
            notifyOf (hooks, 2, "couldn't copy " + file.getFileName());
            return false;
        }
    }

    auto& song = ctx.song();
    if (! juce::isPositiveAndBelow (lane, (int) song.tracks.size()))
    {
        session.setStatus (name + ".dsp landed in instruments/ - drop it on a lane to voice it");
        // True although no track changed: the voice is in the folder, and no edit was begun.
        return true;
    }
    // The copy lies outside the edit, so it stays in instruments/ even if the edit can't begin.
    if (! session.beginEdit())
        return false;
    auto& track = song.tracks[(size_t) lane];
    track.sourceKind = "faust";
    // The reference is the bare name: "bells.dsp" is stored as "bells". It goes together with the
    // kind set above.
    track.sourceRef = name;
    if (! session.finishEdit ("voice drop", { AfterEdit::Save::now, AfterEdit::Engine::onShow, AfterEdit::Lanes::rebuild }))
        return false;
    session.setStatus ("THE THRESHOLD: " + track.name + " voice -> " + name + " (JIT)");
    session.writeHandReceipt ("hand.drop_dsp", { track.name }, "voice -> " + name);
    return true;
}

//==============================================================================
void joinImportedLanes (EditContext& ctx, const juce::File& importedSong, const FileDropHooks& hooks)
{
    auto& session = ctx.session;
    Song imported;
    const bool read = loadSong (importedSong, imported);
    const auto joinable = [] (const SongTrack& t) { return ! t.notes.empty() || ! t.audioClips.empty(); };
    // A failed read is tested first, so a half-filled song is never searched for lanes.
    if (! read || std::none_of (imported.tracks.begin(), imported.tracks.end(), joinable))
    {
        session.loadSong (importedSong);
        return;
    }

    auto& song = ctx.song();
    if (! session.beginEdit())
        return;
    // Grows with each joined lane, so imported lanes can't clash with one another either. If the
    // song has "Lead" and the import has two of them, they become "Lead_2" and "Lead_3".
    juce::StringArray taken;
    for (const auto& t : song.tracks)
        taken.add (t.name);

    int joined = 0;
    double end = 0.0;
    for (const auto& source : imported.tracks)
    {
        if (! joinable (source))
            continue;
        // A copy, since the rename still needs the source's name and the track is moved away at
        // the end of the pass.
        auto track = source;
        if (taken.contains (track.name))
        {
            int n = 2;
            while (taken.contains (source.name + "_" + juce::String (n)))
                ++n;
            track.name = source.name + "_" + juce::String (n);
        }
        taken.add (track.name);
        for (auto& clip : track.audioClips)
        {
            // Only a clip without a tempo of its own gets the import's; one that has its own keeps
            // it.
            if (imported.bpm > 0 && clip.sourceBpm <= 0)
                clip.sourceBpm = imported.bpm; // warped from the imported song's tempo
            end = std::max (end, clip.startBeat + clip.lengthBeats);
        }
        for (const auto& n : track.notes)
            end = std::max (end, n.start + n.len);
        // Comes after the end has been measured, because the move empties `track`.
        appendTrack (ctx, std::move (track));
        ++joined;
    }

    // Done once for all lanes: the song grows to the bar that covers the last note or clip, and
    // the scroll is synced only if the length changed.
    if (const double bars = barsUpTo (song, end); song.lengthBars < bars)
    {
        song.lengthBars = bars;
        if (hooks.syncHorizontalScroll)
            hooks.syncHorizontalScroll();
    }
    if (! session.finishEdit ("import join", { AfterEdit::Save::now, AfterEdit::Engine::stale, AfterEdit::Lanes::rebuild }))
        return;
    logLine ("[connector] " + juce::String (joined) + " lanes joined '" + session.songName + "' (warped from "
             + juce::String (imported.bpm, 1) + " bpm)");
    session.setStatus (juce::String (joined) + " imported lanes joined " + session.songName);
}
} // namespace mivodaw::editing
