/*
 * Holds the rules for drags into and out of the window, and writes a dragged lane as a MIDI file.
 * For a drag out, dragOutLaneFile parses the description, finds the track, has privateDragFolder
 * make or check the folder, and gives writeTrackMidiFile a target named by midiFileStem. Failures
 * come back as an invalid file or false, with a reason in why when the folder was refused. The
 * functions for incoming drags are independent of these and touch no shared state.
 */
#include "commands/Drops.h"
#include "studio/DropRoutes.h"
#include <juce_audio_basics/juce_audio_basics.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mivodaw::commands
{
VeilFill veilFillFor (const juce::StringArray& paths)
{
    VeilFill fill;
    for (const auto& path : paths)
    {
        const juce::File file (path);
        const auto hint = studio::dropOfferFor (file);
        // Files past the fifth are still looked up, because one of them may be the only audio
        // file. Seven files give five rows and a moreCount of 2.
        fill.anyAudio = fill.anyAudio || hint.kind == "audio";
        if (fill.rows.size() < 5)
            fill.rows.push_back ({ file.getFileName(), hint.hint, hint.accepted });
        else
            ++fill.moreCount;
    }
    return fill;
}

bool dropAreaHolds (juce::Rectangle<int> area, juce::Point<int> p)
{
    // The right and bottom edges are outside: an area at 10, 10 of 100 x 50 holds the point 10, 10
    // but not 110, 10.
    return area.getWidth() >= 1 && area.getHeight() >= 1 && area.contains (p);
}

bool windowTakesInternalDrag (const juce::String& description, bool pageCovering)
{
    return ! pageCovering && description.containsChar ('\n') && ! description.startsWith ("CTX\n");
}

juce::String midiFileStem (const juce::String& trackName)
{
    // Dropping dots and slashes too means the name can't carry a path or an extension of its own:
    // "Bass #1" becomes "Bass1". The result may be empty, which the caller handles.
    return trackName.retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-");
}

juce::File privateDragFolder (const juce::File& temporaryFolder, juce::String& why)
{
    const auto folder = temporaryFolder.getChildFile ("mivodaw-drag-" + juce::String ((int) ::getuid()));
    const auto path = folder.getFullPathName();
    struct stat st {};
    // lstat looks at the name itself and doesn't follow a link, which is what lets the link test
    // below work. After mkdir it runs again so that st describes the new folder for the same
    // checks.
    if (::lstat (path.toRawUTF8(), &st) != 0)
    {
        if (::mkdir (path.toRawUTF8(), 0700) != 0 || ::lstat (path.toRawUTF8(), &st) != 0)
        {
            why = "can't make the drag folder " + path;
            return {};
        }
    }
    if (S_ISLNK (st.st_mode) || ! S_ISDIR (st.st_mode))
    {
        why = "the drag folder " + path + " is not a folder of its own - nothing dragged out";
        return {};
    }
    // The mask covers the group's and others' permission bits: mode 0700 passes, 0750 is refused.
    if (st.st_uid != ::getuid() || (st.st_mode & 077) != 0)
    {
        why = "the drag folder " + path + " is not private to you - nothing dragged out";
        return {};
    }
    return folder;
}

bool writeTrackMidiFile (const SongTrack& track, double bpm, const juce::File& target)
{
    constexpr double ticks = 960.0;
    juce::MidiMessageSequence events;
    // The tempo event holds microseconds per beat: 120 bpm gives 500000. At 20 bpm or less the
    // fixed 3000000 is used, which also keeps a bpm of zero out of the division.
    auto tempo = juce::MidiMessage::tempoMetaEvent (bpm > 20.0 ? juce::roundToInt (60000000.0 / bpm) : 3000000);
    tempo.setTimeStamp (0.0);
    events.addEvent (tempo);
    // Every note-off goes in before the note-ons: an event joins the others of
    // its tick after them, so a note that ends where the next one of its
    // pitch begins ends first, whatever order the track stores them in
    // (otherwise the pairing would end the later note at once).
    for (const auto& n : track.notes)
        events.addEvent (juce::MidiMessage::noteOff (1, juce::jlimit (0, 127, n.pitch), (juce::uint8) 0),
                         ticks * (n.start + std::max (0.05, n.len)));
    for (const auto& n : track.notes)
    {
        // The velocity stops at 1 because a note-on with velocity 0 means note-off in MIDI. A vel
        // of 0.8 becomes 102.
        const auto velocity = (juce::uint8) juce::jlimit (1, 127, juce::roundToInt (127.0 * n.vel));
        events.addEvent (juce::MidiMessage::noteOn (1, juce::jlimit (0, 127, n.pitch), velocity), ticks * n.start);
    }
    events.updateMatchedPairs();
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote ((int) ticks);
    midi.addTrack (events);
    juce::MemoryOutputStream bytes;
    // The file is built in memory first, so a failure here leaves an existing target untouched.
    if (! midi.writeTo (bytes, 1))
        return false;

    // Replaced by a new file: whatever had the name (a link too) goes first,
    // and the new file is never opened through a link.
    const auto path = target.getFullPathName();
    ::unlink (path.toRawUTF8());
    const int fd = ::open (path.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const auto* data = static_cast<const char*> (bytes.getData());
    size_t left = bytes.getDataSize();
    bool ok = true;
    // write may take only part of the bytes, so the loop moves on by what was taken until nothing
    // is left; zero or an error ends it.
    while (left > 0 && ok)
    {
        const auto written = ::write (fd, data, left);
        ok = written > 0;
        if (ok)
        {
            data += written;
            left -= (size_t) written;
        }
    }
    // close comes first in the expression so that the descriptor is released even after a failed
    // write, and its own error counts as a failure too.
    return ::close (fd) == 0 && ok;
}

juce::File dragOutLaneFile (const Song& song, const juce::String& description, const juce::File& temporaryFolder, juce::String& why)
{
    const auto lines = juce::StringArray::fromLines (description);
    // The name is the third line; further lines are ignored. Other descriptions return here with
    // why unchanged.
    if (lines.size() < 3 || lines[0] != "CTX" || lines[1] != "track")
        return {};
    for (const auto& track : song.tracks)
    {
        // An empty track is passed over, so a later one of the same name that has notes can still
        // be used.
        if (track.name != lines[2] || track.notes.empty())
            continue;
        const auto folder = privateDragFolder (temporaryFolder, why);
        if (folder == juce::File())
            return {};
        const auto stem = midiFileStem (track.name);
        const auto file = folder.getChildFile ((stem.isNotEmpty() ? stem : juce::String ("track")) + ".mid");
        if (writeTrackMidiFile (track, song.bpm, file))
            return file;
    }
    return {};
}
} // namespace mivodaw::commands
