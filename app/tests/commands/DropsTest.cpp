// Drops on the window: the extension table's hints, the veil's list, the
// point inside a drop area, rail items on the canvas, and a lane
// dragged out as a MIDI file into a private folder (a planted link never
// redirects the write).
#include "TestSupport.h"
#include "commands/Drops.h"
#include "studio/DropRoutes.h"
#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace mivodaw;

// Follows a drop from its name or description to the hint, veil row or rail action it yields, then
// goes the other way and writes tracks out as MIDI files. The incoming half is tables of strings
// against expected answers. The outgoing half builds songs in memory, writes into fresh temp
// folders and reads the result back, through JUCE's reader for values and through a plain byte
// walk where the order of events matters. The drag test is one sequence: its later steps rely on
// the file and folder that the earlier ones left.
TEST (Drops, EachExtensionGetsItsKindAndHint)
{
    struct Case
    {
        const char* file;
        bool accepted;
        const char* kind;
        const char* hint;
    };
    // Upper and lower case must give the same kind. A name without an extension yields an empty
    // one, which is why the README hint reads "can't take . -" with nothing after the dot.
    const Case cases[] {
        { "Song.JSON", true, "json", "song / loop json -> the canvas" },
        { "loop.mp4", true, "audio", "audio onto a lane (drop ON the lane you want)" },
        { "take.oga", true, "audio", "audio onto a lane (drop ON the lane you want)" },
        { "kick.WAV", true, "audio", "audio onto a lane (drop ON the lane you want)" },
        { "riff.midi", true, "midi", "MIDI notes -> lanes (byte-idempotent bridge)" },
        { "bass.dsp", true, "dsp", "Faust voice -> instruments/ (JIT: plays instantly)" },
        { "set.als", true, "als", "Ableton Live set import" },
        { "beat.flp", true, "flp", "FL Studio project import" },
        { "mix.RPP", true, "rpp", "REAPER project import" },
        { "x.dawproject", true, "dawproject", "DAWproject import (Bitwig/Cubase/Nuendo/S1)" },
        { "score.mxl", true, "musicxml", "MusicXML score -> tracks (the SCORE tab reads it)" },
        { "score.xml", true, "musicxml", "MusicXML score -> tracks (the SCORE tab reads it)" },
        { "notes.txt", false, "unknown", "can't take .txt - I speak wav/mp3/flac/mid/musicxml/als/flp/rpp/dawproject/json/dsp" },
        { "README", false, "unknown", "can't take . - I speak wav/mp3/flac/mid/musicxml/als/flp/rpp/dawproject/json/dsp" },
    };
    for (const auto& c : cases)
    {
        const auto h = studio::dropHintFor (juce::File ("/x/" + juce::String (c.file)).getFileExtension());
        EXPECT_EQ (h.accepted, c.accepted) << c.file;
        EXPECT_EQ (h.kind, c.kind) << c.file;
        EXPECT_EQ (h.hint, c.hint) << c.file;
    }
    // The extension is also taken without its dot, so both spellings must reach the same entry.
    EXPECT_EQ (studio::dropHintFor ("WAV").kind, "audio");

    // Every route of the table is carried through: each accepted file is
    // offered as its hint says, the refused ones as refused.
    for (const auto& c : cases)
    {
        // No file is created under /x, so the offer has to come from the name alone.
        const auto offer = studio::dropOfferFor (juce::File ("/x/" + juce::String (c.file)));
        EXPECT_EQ (offer.accepted, c.accepted) << c.file;
        EXPECT_EQ (offer.kind, c.kind) << c.file;
        EXPECT_EQ (offer.hint, c.hint) << c.file;
    }
    using R = studio::DropRoute;
    for (const auto route : { R::audio, R::midi, R::importer, R::json, R::dsp })
        EXPECT_TRUE (studio::dropRouteBuilt (route)) << (int) route;
    EXPECT_FALSE (studio::dropRouteBuilt (R::none));

    EXPECT_TRUE (studio::isCompressedAudioExt ("mp4"));
    EXPECT_TRUE (studio::isCompressedAudioExt ("oga"));
    EXPECT_FALSE (studio::isCompressedAudioExt ("wav"));
}

TEST (Drops, TheVeilListsFiveFilesAndCountsTheRest)
{
    const juce::StringArray seven { "/a/one.mid", "/a/two.txt", "/a/three.json", "/a/four.dsp", "/a/five.flp", "/a/six.wav", "/a/seven.als" };
    const auto fill = commands::veilFillFor (seven);
    // Seven names give five rows and 7 - 5 = 2 left over. Refused files take up a row too, as
    // two.txt does, while the audio flag has to look past the fifth name to find six.wav.
    ASSERT_EQ (fill.rows.size(), 5u);
    EXPECT_EQ (fill.moreCount, 2);
    EXPECT_TRUE (fill.anyAudio) << "the audio file is among the two not listed";
    EXPECT_EQ (fill.rows[1].name, "two.txt");
    EXPECT_FALSE (fill.rows[1].accepted);
    EXPECT_TRUE (fill.rows[0].accepted);
    EXPECT_EQ (fill.rows[0].hint, "MIDI notes -> lanes (byte-idempotent bridge)");
    EXPECT_FALSE (commands::veilFillFor ({ "/a/one.mid" }).anyAudio);

    // Hostile names are only text here.
    const juce::String longName = juce::String::repeatedString ("a", 4000) + ".wav";
    const auto hostile = commands::veilFillFor ({ "/tmp/$(touch x).wav", "/tmp/line\nbreak.mid", "/tmp/" + longName });
    ASSERT_EQ (hostile.rows.size(), 3u);
    EXPECT_EQ (hostile.rows[0].name, "$(touch x).wav");
    EXPECT_TRUE (hostile.rows[2].accepted);
}

TEST (Drops, ThePointInsideAnArea)
{
    // The left and top edges belong to the area, the right edge does not: x = 110 is 10 + 100 and
    // already outside. An area of no width holds nothing, not even its own corner column.
    EXPECT_TRUE (commands::dropAreaHolds ({ 10, 10, 100, 50 }, { 10, 10 }));
    EXPECT_FALSE (commands::dropAreaHolds ({ 10, 10, 100, 50 }, { 110, 20 }));
    EXPECT_FALSE (commands::dropAreaHolds ({ 10, 10, 0, 50 }, { 10, 20 }));
}

TEST (Drops, RailItemsOnTheCanvas)
{
    const auto root = test::makeTempFolder ("root");
    struct Case
    {
        const char* description;
        bool internal;
        commands::RailDrop::Kind kind;
        const char* a;
        const char* b;
    };
    using K = commands::RailDrop;
    // The first line of a description names the rail and the second the item; for PRESETS the item
    // splits at the bar into plugin and preset, and a missing preset is empty. The two functions
    // answer separately: a crate item with a path in it is taken as a drag but yields nothing,
    // while the CTX drag is refused by the window although railDropFor still reads it as a rail
    // track.
    const Case cases[] {
        { "PRESETS\nDexed|Bells", true, K::presetTrack, "Dexed", "Bells" },
        { "PRESETS\nDexed", true, K::presetTrack, "Dexed", "" },
        { "GROOVES\nswing 58", true, K::groove, "", "" },
        { "KITS\n808", true, K::railTrack, "KITS", "808" },
        { "CRATE\nloop one", true, K::crateLoop, "", "" },
        { "CRATE\n../../etc/passwd", true, K::nothing, "", "" },
        { "CTX\ntrack\nBass", false, K::railTrack, "CTX", "track" },
        { "lonely", false, K::nothing, "", "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);
        EXPECT_EQ (commands::windowTakesInternalDrag (c.description, false), c.internal);
        EXPECT_FALSE (commands::windowTakesInternalDrag (c.description, true)) << "a page covers the canvas";
        const auto drop = commands::railDropFor (c.description, root);
        EXPECT_EQ (drop.kind, c.kind);
        if (c.kind == K::presetTrack)
        {
            EXPECT_EQ (drop.plugin, c.a);
            EXPECT_EQ (drop.preset, c.b);
        }
        if (c.kind == K::railTrack)
        {
            EXPECT_EQ (drop.rail, c.a);
            EXPECT_EQ (drop.item, c.b);
        }
        if (c.kind == K::crateLoop)
        {
            // The path is only built from the item's name; the test puts no such file under the
            // root.
            EXPECT_EQ (drop.file, root.getChildFile ("songs/crate/loop one.json"));
        }
        if (c.kind == K::groove)
        {
            EXPECT_EQ (drop.status, "a groove needs a target - drop it ON a lane to apply the feel");
        }
    }
}

namespace
{
Song bassSong()
{
    Song song;
    song.bpm = 120;
    SongTrack empty;
    empty.name = "Bass #1"; // the first of the name has no notes: the next one goes out
    song.tracks.push_back (empty);
    SongTrack bass;
    bass.name = "Bass #1";
    bass.notes.push_back ({ 1.5, 0.5, 40, 0.8, 1.0, {} });
    song.tracks.push_back (bass);
    return song;
}

// The note events of the file's first track in the order the bytes hold
// them ("<tick> on|off <note>"), without a reader's sorting.
juce::StringArray rawNoteEvents (const juce::File& f)
{
    juce::MemoryBlock bytes;
    f.loadFileAsData (bytes);
    const auto* d = static_cast<const juce::uint8*> (bytes.getData());
    const size_t size = bytes.getSize();
    // The first event sits at byte 22. The chunk lengths are not read, so the walk runs to the end
    // of the bytes and suits a file with a single track.
    size_t at = 14 + 8; // the header chunk, then the track chunk's header
    juce::StringArray out;
    juce::int64 tick = 0;
    juce::uint8 status = 0;
    const auto varLength = [&]
    {
        juce::int64 v = 0;
        while (at < size)
        {
            const auto b = d[at++];
            // Each byte adds seven bits and a set high bit means another follows: 0x87 0x40 gives
            // 7 * 128 + 64 = 960.
            v = (v << 7) | (b & 0x7f);
            if ((b & 0x80) == 0)
                break;
        }
        return v;
    };
    while (at < size)
    {
        tick += varLength();
        // A byte without the high bit is already data, so the event reuses the last status
        // (running status).
        if (at < size && (d[at] & 0x80) != 0)
            status = d[at++];
        if (status == 0xff)
        {
            ++at; // the meta type
            // Skipping the payload by its length also passes the end-of-track event, after which
            // the position reaches the size and the loop ends.
            at += (size_t) varLength();
            continue;
        }
        if (at + 2 > size)
            break;
        // Whatever is not a meta event is read as two data bytes, which holds for note events; a
        // file with one-byte messages such as program changes would throw the walk out of step.
        const int note = d[at], velocity = d[at + 1];
        at += 2;
        // A note-on with velocity 0 counts as a note-off, as MIDI defines it.
        const bool on = (status & 0xf0) == 0x90 && velocity > 0;
        out.add (juce::String (tick) + (on ? " on " : " off ") + juce::String (note));
    }
    return out;
}

juce::MidiFile readMidi (const juce::File& f)
{
    juce::MidiFile midi;
    juce::FileInputStream in (f);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and cannot
    // be used in a function that returns one.
    EXPECT_TRUE (in.openedOk());
    EXPECT_TRUE (midi.readFrom (in));
    return midi;
}
} // namespace

TEST (Drops, ATrackWritesItsNotesAsAMidiFile)
{
    const auto folder = test::makeTempFolder ("midi");
    struct Case
    {
        double bpm;
        SongNote note;
        int tempo, onTick, offTick, velocity;
    };
    // At 960 ticks a beat the first note starts at 1.5 * 960 = 1440 and ends at 2.0 * 960 = 1920;
    // its velocity is 0.8 * 127 = 101.6, rounded to 102, and the tempo is 60000000 / 120 = 500000
    // microseconds a beat. In the second, 0.05 * 960 = 48. In the third, 60000000 / 20 = 3000000.
    const Case cases[] {
        { 120, { 1.5, 0.5, 40, 0.8, 1.0, {} }, 500000, 1440, 1920, 102 },
        { 120, { 0.0, 0.0, 60, 0.0, 1.0, {} }, 500000, 0, 48, 1 },  // no length: 0.05 beats; velocity 0 is 1
        { 15, { 2.0, 1.0, 60, 1.5, 1.0, {} }, 3000000, 1920, 2880, 127 }, // 20 bpm at least; loud clamps
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bpm);
        SongTrack t;
        t.notes = { c.note };
        const auto file = folder.getChildFile ("t.mid");
        ASSERT_TRUE (commands::writeTrackMidiFile (t, c.bpm, file));
        const auto midi = readMidi (file);
        ASSERT_EQ (midi.getNumTracks(), 1);
        EXPECT_EQ (midi.getTimeFormat(), 960);
        const auto& seq = *midi.getTrack (0);
        // Tempo, note-on and note-off are the least there can be; an end-of-track event may follow
        // them.
        ASSERT_GE (seq.getNumEvents(), 3);
        const auto& tempo = seq.getEventPointer (0)->message;
        ASSERT_TRUE (tempo.isTempoMetaEvent());
        EXPECT_NEAR (tempo.getTempoSecondsPerQuarterNote() * 1.0e6, c.tempo, 0.5);
        const auto& on = seq.getEventPointer (1)->message;
        ASSERT_TRUE (on.isNoteOn());
        // Timestamps stay in ticks here because the file is never converted to seconds after
        // reading.
        EXPECT_EQ (on.getTimeStamp(), c.onTick);
        EXPECT_EQ (on.getVelocity(), c.velocity);
        EXPECT_EQ (on.getChannel(), 1);
        const auto& off = seq.getEventPointer (2)->message;
        ASSERT_TRUE (off.isNoteOff());
        EXPECT_EQ (off.getTimeStamp(), c.offTick);
    }
    EXPECT_FALSE (commands::writeTrackMidiFile ({}, 120, folder.getChildFile ("missing/x.mid")));

    // Two notes of one pitch, the second starting where the first ends,
    // stored later note first: in the file's own event order the first ends
    // before the second begins (a reader that takes the events as they come
    // would otherwise end the second at once).
    SongTrack touching;
    touching.notes = { { 1.0, 1.0, 50, 0.5, 1.0, {} }, { 0.0, 1.0, 50, 0.5, 1.0, {} } };
    const auto file = folder.getChildFile ("touching.mid");
    ASSERT_TRUE (commands::writeTrackMidiFile (touching, 120, file));
    // The extra parentheses keep the commas in the braces from being taken as further macro
    // arguments.
    EXPECT_EQ (rawNoteEvents (file), (juce::StringArray { "0 on 50", "960 off 50", "960 on 50", "1920 off 50" }));
}

TEST (Drops, ALaneDraggedOutGoesIntoAPrivateFolderAndNeverThroughALink)
{
    const auto temp = test::makeTempFolder ("tmp");
    const auto song = bassSong();
    juce::String why;
    const auto out = commands::dragOutLaneFile (song, "CTX\ntrack\nBass #1", temp, why);
    EXPECT_TRUE (why.isEmpty()) << why;
    ASSERT_TRUE (out.existsAsFile());
    EXPECT_EQ (out.getFileName(), "Bass1.mid");
    const auto folder = out.getParentDirectory();
    EXPECT_EQ (folder.getParentDirectory(), temp);
    struct stat st {};
    ASSERT_EQ (::lstat (folder.getFullPathName().toRawUTF8(), &st), 0);
    EXPECT_EQ (st.st_mode & 0777, 0700u);
    // Three events mean a tempo and a note pair, so the track with notes was written and not the
    // empty one of the same name before it.
    EXPECT_GE (readMidi (out).getTrack (0)->getNumEvents(), 3);

    // A link planted where the file goes is replaced, its target untouched.
    const auto victim = temp.getChildFile ("victim.txt");
    victim.replaceWithText ("keep me");
    // symlink fails when the name already exists, so the written file must be gone before the link
    // can take its place.
    out.deleteFile();
    ASSERT_EQ (::symlink (victim.getFullPathName().toRawUTF8(), out.getFullPathName().toRawUTF8()), 0);
    EXPECT_EQ (commands::dragOutLaneFile (song, "CTX\ntrack\nBass #1", temp, why), out);
    EXPECT_EQ (victim.loadFileAsString(), "keep me");
    // lstat looks at the entry itself. stat would follow a link to victim.txt and report a regular
    // file as well, hiding a link that was still there.
    ASSERT_EQ (::lstat (out.getFullPathName().toRawUTF8(), &st), 0);
    EXPECT_TRUE (S_ISREG (st.st_mode));

    // The private folder itself planted as a link (or opened to others): nothing is written.
    const auto other = test::makeTempFolder ("tmp2");
    const auto elsewhere = test::makeTempFolder ("elsewhere");
    // The name must match the folder dragOutLaneFile uses for this user; with another name the
    // call would never meet the planted link.
    const auto planted = other.getChildFile ("mivodaw-drag-" + juce::String ((int) ::getuid()));
    ASSERT_EQ (::symlink (elsewhere.getFullPathName().toRawUTF8(), planted.getFullPathName().toRawUTF8()), 0);
    // An empty File means nothing is offered, and the reason comes back in why.
    EXPECT_EQ (commands::dragOutLaneFile (song, "CTX\ntrack\nBass #1", other, why), juce::File());
    EXPECT_TRUE (why.contains ("not a folder of its own")) << why;
    EXPECT_FALSE (elsewhere.getChildFile ("Bass1.mid").exists());
    ::unlink (planted.getFullPathName().toRawUTF8());
    // mkdir's mode is cut by the umask, for example 0777 to 0755 under 022, so the chmod after it
    // is what really opens the folder to everyone.
    ASSERT_EQ (::mkdir (planted.getFullPathName().toRawUTF8(), 0777), 0);
    ::chmod (planted.getFullPathName().toRawUTF8(), 0777);
    // Cleared so that the next check can only see a reason set by the coming call.
    why.clear();
    EXPECT_EQ (commands::dragOutLaneFile (song, "CTX\ntrack\nBass #1", other, why), juce::File());
    EXPECT_TRUE (why.contains ("not private")) << why;

    // No such track, a track without notes, another description: nothing offered.
    for (const char* d : { "CTX\ntrack\nDrums", "CTX\nsection\nBass #1", "KITS\n808" })
        EXPECT_EQ (commands::dragOutLaneFile (song, d, temp, why), juce::File()) << d;
    // The space, the #, the slash and the accented letter all drop out, leaving plain letters and
    // digits for the file name.
    EXPECT_EQ (commands::midiFileStem ("Bass #1 / é"), "Bass1");
}
