/*
 * Turns the clips left by a stopped recording into an edited copy of the song, together with log
 * and status text. Both finish functions leave the song they are given untouched and put the new
 * one in their result, so the caller decides whether to adopt it. The MIDI path works in memory
 * only, while the audio path also moves files and hands back a list of paths to delete instead of
 * deleting them itself. The lane index can come from resolveArmedTrack, whose -1 both finish
 * functions treat as nothing recorded.
 */
#include "takes/TakeRecording.h"
#include "base/RootWrites.h"
#include "song/SongFile.h"
#include "studio/Positions.h"
#include <algorithm>
#include <cmath>

namespace mivodaw::takes
{
namespace
{
// Keeps three decimals: 1.23456 becomes 1.235.
double round3 (double v) { return std::round (v * 1000.0) / 1000.0; }
// Maps 0..127 to 0.05..1.0, so 64 gives about 0.504. The values 0 to 6 all land on the 0.05 floor.
double velocityOf (int v) { return juce::jlimit (0.05, 1.0, (double) v / 127.0); }
double songEndBeats (const Song& song) { return song.barToBeat (song.lengthBars); }
} // namespace

MidiFinish finishMidiRecording (const Song& song, int track, const Song& meterSong, const std::vector<CapturedMidiClip>& clips,
                                bool looped)
{
    MidiFinish f;
    f.song = song;
    const auto nothing = juce::String ("[rec] nothing recorded (no MIDI input played?)");
    // Without clips, or with an index outside the tracks, the result is the plain copy with
    // changed still false.
    if (clips.empty() || ! juce::isPositiveAndBelow (track, (int) song.tracks.size()))
    {
        f.logLine = nothing;
        f.status = "record stopped";
        return f;
    }
    f.changed = true;
    // This reference stays valid to the end because nothing below adds or removes tracks.
    auto& t = f.song.tracks[(size_t) track];
    // The end before this recording. It cuts the banked passes and is the mark live notes must
    // cross before the song grows.
    const double songEnd = songEndBeats (song);
    double latestEnd = 0.0;

    // J is the clip's start in song beats, and note starts count from it. A note that would begin
    // before beat 0 is dropped, but there is no upper limit: a late note raises latestEnd and so
    // lengthens the song further down.
    const auto addLive = [&] (double J, const std::vector<CapturedNote>& pass)
    {
        for (const auto& n : pass)
        {
            const double s = J + n.start;
            if (s < 0.0)
                continue;
            SongNote note;
            note.start = round3 (s);
            note.len = juce::jmax (0.05, n.length);
            note.pitch = n.pitch;
            note.vel = velocityOf (n.velocity);
            note.chance = 1.0;
            t.notes.push_back (note);
            latestEnd = juce::jmax (latestEnd, s + note.len);
            ++f.notesAdded;
        }
    };

    for (const auto& clip : clips)
    {
        const double J = studio::engineToSongBeats (meterSong, clip.startEngineBeats);
        if (clip.passes.empty())
            continue;
        // Nothing is banked outside a loop or when the loop gave a single pass; the last pass
        // alone goes live.
        if (! looped || clip.passes.size() < 2)
        {
            addLive (J, clip.passes.back());
            continue;
        }
        // The bank is edited as a local array and put back only if a pass was added. A track
        // without "takes" starts from an empty one.
        auto bank = [&]
        {
            if (const auto* list = t.extra.getProperty ("takes", {}).getArray())
                return *list;
            return juce::Array<juce::var>();
        }();
        // Numbering goes on from what the bank holds: with 3 takes there, two new passes become
        // "take 4 (rec)" and "take 5 (rec)". A second clip counts the first clip's takes too,
        // since t.extra is replaced before the next round.
        const int existing = bank.size();
        int bankedHere = 0;
        // The keys once: naming a property by text looks it up in the string pool each time.
        static const juce::Identifier startKey ("start"), lenKey ("len"), pitchKey ("pitch"), velKey ("vel");
        for (size_t p = 0; p + 1 < clip.passes.size(); ++p)
        {
            juce::Array<juce::var> notes;
            notes.ensureStorageAllocated ((int) clip.passes[p].size());
            for (const auto& n : clip.passes[p])
            {
                // Banked notes must start inside the old song length, because a banked pass never
                // makes the song grow. Only the start is tested, so a note may ring past the end.
                const double s = J + n.start;
                if (s < 0.0 || s >= songEnd)
                    continue;
                auto* o = new juce::DynamicObject();
                o->setProperty (startKey, round3 (s));
                o->setProperty (lenKey, juce::jmax (0.05, n.length));
                o->setProperty (pitchKey, n.pitch);
                o->setProperty (velKey, velocityOf (n.velocity));
                notes.add (juce::var (o));
            }
            // A pass with no note left is not banked and uses up no number.
            if (notes.isEmpty())
                continue;
            auto* take = new juce::DynamicObject();
            take->setProperty ("name", "take " + juce::String (existing + bankedHere + 1) + " (rec)");
            take->setProperty ("notes", notes);
            bank.add (juce::var (take));
            ++bankedHere;
        }
        if (bankedHere > 0)
        {
            // Copying a juce::var that holds an object copies only the reference. Writing into the
            // existing object could therefore change the caller's song as well, so a clone is
            // edited and swapped in.
            juce::DynamicObject::Ptr extra = t.extra.getDynamicObject() != nullptr ? t.extra.getDynamicObject()->clone()
                                                                                   : juce::DynamicObject::Ptr (new juce::DynamicObject());
            extra->setProperty ("takes", bank);
            t.extra = juce::var (extra.get());
            f.banked += bankedHere;
        }
        addLive (J, clip.passes.back());
    }

    // Grows to whole bars only. With four beats to the bar, 8 bars end at beat 32; a note ending
    // at 33.5 lies at bar 8.375, which makes the length 9.
    if (latestEnd > songEnd)
    {
        const double bars = juce::jmax (0.0, std::ceil (f.song.beatToBar (latestEnd)));
        if (bars > f.song.lengthBars)
        {
            f.song.lengthBars = bars;
            f.lengthGrew = true;
        }
    }
    // New notes were appended at the back. The stable sort keeps them behind existing notes with
    // the same start.
    std::stable_sort (t.notes.begin(), t.notes.end(), [] (const SongNote& a, const SongNote& b) { return a.start < b.start; });

    // Banked passes alone are worth a log line, even with no live note. The status below counts
    // live notes only.
    if (f.notesAdded > 0 || f.banked > 0)
        f.logLine = "[rec] " + juce::String (f.notesAdded) + " notes recorded into '" + t.name + "'"
                    + (f.banked > 0 ? " + " + juce::String (f.banked)
                                          + juce::String::fromUTF8 (" earlier pass(es) banked as takes[] \xe2\x80\x94 comp spans back any time "
                                                                    "(comp_take / ask the agent)")
                                    : juce::String (" (now part of the song)"));
    else
        f.logLine = nothing;
    f.status = f.notesAdded > 0 ? juce::String (f.notesAdded) + " notes recorded" : juce::String ("record stopped");
    return f;
}

juce::String takeFileStem (const juce::String& songName, const juce::String& trackName)
{
    // "../Bass" becomes "__Bass": the pair of dots turns into one underscore, the slash into
    // another. A single dot stays.
    const auto safe = trackName.replace ("..", "_").replaceCharacters (":/\\", "___");
    return songName + "_" + safe + "_take";
}

juce::File freeTakeFile (const juce::File& folder, const juce::String& songName, const juce::String& trackName)
{
    // This only picks a name and creates nothing. A clip must be moved to its target before the
    // next name is asked for, or both would get the same one.
    return folder.getNonexistentChildFile (takeFileStem (songName, trackName), ".wav", true);
}

AudioFinish finishAudioRecording (const Song& song, int track, const juce::File& projectRoot, const juce::String& songName,
                                  const std::vector<CapturedAudioClip>& clips)
{
    AudioFinish f;
    f.song = song;
    const auto nothing = juce::String ("[rec] no audio captured (input silent or not armed?)");
    if (clips.empty() || ! juce::isPositiveAndBelow (track, (int) song.tracks.size()))
    {
        f.logLines.add (nothing);
        f.status = "record stopped";
        return f;
    }
    f.changed = true;
    auto& t = f.song.tracks[(size_t) track];
    const auto folder = projectRoot.getChildFile ("songs/takes");
    // A takes folder that cannot be written keeps every clip where it was
    // recorded, and says where: nothing of the recording is lost.
    const bool placeable = base::makeFolderInRoot (folder);
    // Counts clips left where they were recorded; it decides the closing log line and status.
    int kept = 0;
    for (const auto& clip : clips)
    {
        if (! clip.file.existsAsFile())
            continue;
        if (clip.file.getSize() < 128)
        {
            f.toDelete.add (clip.file);
            continue;
        }
        const auto target = freeTakeFile (folder, songName, t.name);
        // The tests run left to right, so no move is tried unless the folder is usable and the
        // finished path lies under it. A clip refused here stays off the delete list, which is
        // what preserves its recording.
        if (! placeable || ! target.isAChildOf (folder) || ! base::moveInRoot (clip.file, target))
        {
            f.logLines.add ("[rec] the take stays at " + clip.file.getFullPathName() + " - songs/takes cannot be written");
            ++kept;
            continue;
        }
        // Reached only after the move succeeded, so the audio is already at the target when the
        // old path is listed.
        f.toDelete.add (clip.file);
        SongAudioClip c;
        c.file = "songs/takes/" + target.getFileName();
        c.startBeat = juce::jmax (0.0, round3 (clip.startBeat));
        // A quarter beat is the shortest clip: one from 2.0 to 2.1 is stored with length 0.25.
        c.lengthBeats = juce::jmax (0.25, round3 (clip.endBeat - clip.startBeat));
        t.audioClips.push_back (c);
        ++f.added;
        f.lastFile = c.file;
        f.lastBeats = c.lengthBeats;
        f.lastBytes = target.getSize();
    }
    // Looks at the lane's older clips as well as the new ones. The length can only go up.
    double end = 0.0;
    for (const auto& c : t.audioClips)
        end = juce::jmax (end, c.startBeat + c.lengthBeats);
    f.song.lengthBars = juce::jmax (f.song.lengthBars, std::ceil (f.song.beatToBar (end)));
    if (f.added > 0)
        f.logLines.add ("[rec] " + juce::String (f.added) + " audio take(s) -> songs/takes, on '" + t.name + "' (part of the song now)");
    else if (kept == 0)
        f.logLines.add (nothing);
    // A clip that could not be placed outranks those that were; the log still reports both.
    f.status = kept > 0 ? "audio take not placed - songs/takes cannot be written"
               : f.added > 0 ? "audio take recorded" : "record stopped";
    return f;
}

int resolveArmedTrack (const Song& song, const juce::String& armedName, int armedIndex, int selected)
{
    const int count = (int) song.tracks.size();
    if (count == 0)
        return -1;
    // The first track wins when several share the name. An empty name skips the search, so it
    // cannot match an unnamed track.
    if (armedName.isNotEmpty())
        for (int i = 0; i < count; ++i)
            if (song.tracks[(size_t) i].name == armedName)
                return i;
    // With neither an armed index nor a selection there is no lane: the
    // first track is no stand-in for a lane nobody chose.
    const int index = armedIndex >= 0 ? armedIndex : selected;
    // An index past the end falls on the last track: 5 with three tracks gives 2.
    return index < 0 ? -1 : juce::jmin (index, count - 1);
}

juce::String recordLaneRigLine (const Song& song)
{
    if (song.tracks.size() < 2)
        return "[reclane] need 2 tracks";
    // Armed on the second track with the first one selected: found by its
    // name, then, renamed during the take, by its stored index.
    const bool byName = resolveArmedTrack (song, song.tracks[1].name, 1, 0) == 1;
    // Relies on no track bearing this name. Index 1 must then win over selection 0.
    const bool byIndex = resolveArmedTrack (song, "__renamed_mid_take__", 1, 0) == 1;
    const auto flag = [] (bool b) { return juce::String (b ? 1 : 0); };
    return "[reclane] by_name=" + flag (byName) + " by_index=" + flag (byIndex) + " ok=" + flag (byName && byIndex);
}

// Both counts are printed as given, so 2 of 3 inputs reads "2/3 midi inputs armed".
juce::String midiArmedStatus (const juce::String& track, int armed, int devices)
{
    return "REC on '" + track + "'  |  " + juce::String (armed) + "/" + juce::String (devices) + " midi inputs armed - play!";
}

juce::String midiArmedLogLine (const juce::String& track, int armed)
{
    return "[rec] armed " + juce::String (armed) + " midi input(s) -> " + track;
}

juce::String waveArmedStatus (const juce::String& track, int armed)
{
    return "REC (audio) on '" + track + "'  |  " + juce::String (armed) + " wave input(s) armed - play the room!";
}

juce::String waveArmedLogLine (const juce::String& track, int armed)
{
    return "[rec] audio capture armed (" + juce::String (armed) + " wave in) -> " + track;
}
} // namespace mivodaw::takes
