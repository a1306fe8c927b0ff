/*
 * Gives the editing tests a context to call the edit functions with, and the means to read back
 * what those calls did. A test first calls open(), which writes the given song to disk and loads
 * it through the session, so that memory and file start from the same song. Listeners then gather
 * status texts and change counts while the test acts. onDisk() and receipts() read the files
 * again, so they show what was really written and not what the session holds. The free functions
 * at the end build small inputs.
 */
#pragma once
// A studio with a song open (no engine), a selection, the block's internal
// copy, a string behind the desktop clipboard, and the receipts file in a
// scratch exchange folder; counters for the lanes' change notices.
#include "../studio/StudioTestSupport.h"
#include "base/ActivitySink.h"
#include "editing/EditContext.h"
#include "studio/Clipboard.h"
#include <juce_audio_formats/juce_audio_formats.h>

namespace mivodaw::test
{
struct EditingFixture : ::testing::Test
{
    // Members are built from top to bottom, so this stands before the studio and has taken effect
    // by the time the studio is constructed.
    ScopedEnv snapshotMode { "MIVODAW_SNAPSHOT", nullptr };
    juce::File root = makeProjectRoot();
    juce::File exchange = makeTempFolder ("exchange");
    FakeClock clock;
    studio::Studio studio { base::ProjectPaths { root } };
    studio::SongSession& session = studio.songSession;
    studio::Selection selection;
    studio::BlockClipboard internalCopy;
    editing::EditContext ctx { session, selection, internalCopy };
    juce::StringArray statuses;
    int rebuilds = 0, selectionRepaints = 0, sectionSyncs = 0;
    // Declared after the counters, the studio and the selection: the connections are therefore
    // destroyed before the objects they listen to and the counters their handlers write to.
    studio::Connection songHeard, selectionHeard;
    studio::Connection statusHeard = studio.statusLine.listen ([this] (const studio::StatusNotice& n)
    {
        // Other kinds of notice are passed over, so an error card never shows up in lastStatus();
        // a test that expects one has to listen for it itself.
        if (n.kind == studio::StatusNotice::Kind::status)
            statuses.add (n.text);
    });

    EditingFixture()
    {
        activitySink().clearRecorded();
        studio::clipboard().useStringForTesting();
        session.selection = &selection;
        session.hooks.receiptsFile = [this] { return exchange.getChildFile ("receipts.jsonl"); };
        // The lanes remade, the sections changed, the block's marks shown again.
        songHeard = session.listen ([this] (const studio::SongChange& change)
        {
            rebuilds += change.remakesLanes() ? 1 : 0;
            sectionSyncs += change.kind == studio::SongChange::Kind::sections ? 1 : 0;
        });
        selectionHeard = selection.listen ([this] (const studio::SelectionChange& change)
        {
            selectionRepaints += change.has (studio::SelectionChange::block) ? 1 : 0;
        });
    }

    ~EditingFixture() override { studio::clipboard().restoreSystem(); }

    // An ASSERT_ that fails here leaves only this function, and the test that called it runs on.
    // The counts and texts are cleared last, because loading raises notices of its own.
    void open (const Song& s)
    {
        const auto f = root.getChildFile ("songs/demo.json");
        ASSERT_TRUE (saveSong (s, f));
        ASSERT_TRUE (session.loadSong (f));
        session.afterSongOpened();
        rebuilds = selectionRepaints = 0;
        statuses.clear();
    }

    Song& song() { return session.song; }
    juce::String lastStatus() const { return statuses.isEmpty() ? juce::String() : statuses[statuses.size() - 1]; }
    size_t undoDepth() const { return session.history.undoTexts.size(); }

    // The receipts written so far, parsed.
    std::vector<juce::var> receipts() const
    {
        juce::StringArray lines;
        exchange.getChildFile ("receipts.jsonl").readLines (lines);
        std::vector<juce::var> out;
        for (const auto& l : lines)
            if (l.isNotEmpty())
                out.push_back (juce::JSON::parse (l));
        return out;
    }
    juce::var lastReceipt() const
    {
        const auto all = receipts();
        return all.empty() ? juce::var() : all.back();
    }
    // The track names in a receipt's fields: "track:Bass:notes" gives "Bass". The cut is at the
    // last ":notes", so a name that holds that text itself stays whole. A field without "track:"
    // adds an empty string.
    static juce::StringArray namesOf (const juce::var& receipt)
    {
        juce::StringArray names;
        if (auto* a = receipt["fields"].getArray())
            for (const auto& f : *a)
                names.add (f.toString().fromFirstOccurrenceOf ("track:", false, false).upToLastOccurrenceOf (":notes", false, false));
        return names;
    }

    // The song file as written now.
    Song onDisk() const
    {
        Song s;
        EXPECT_TRUE (loadSong (session.songFile, s));
        return s;
    }
};

// A song of named tracks, 16 bars of 4/4 unless said otherwise, no notes.
inline Song namedTracks (std::initializer_list<const char*> names, double bars = 16)
{
    Song s;
    s.lengthBars = bars;
    for (auto* n : names)
    {
        SongTrack t;
        t.id = t.name = n;
        t.sourceRef = "test_sine";
        s.tracks.push_back (t);
    }
    return s;
}

inline SongNote note (double start, double len = 1.0, int pitch = 60, double vel = 0.8)
{
    return { start, len, pitch, vel, 1.0, {} };
}

// Quiet 16-bit mono WAV, two seconds unless said otherwise.
inline juce::File writeWav (const juce::File& f, double seconds = 2.0, double rate = 44100)
{
    f.getParentDirectory().createDirectory();
    // A FileOutputStream on an existing file goes on at its end, so an old file has to go first or
    // the new WAV would be written behind it.
    f.deleteFile();
    juce::WavAudioFormat wav;
    // The writer takes over the stream, and its destructor completes the header before the caller
    // gets the file back. With the defaults it holds 2.0 * 44100 = 88200 samples.
    std::unique_ptr<juce::AudioFormatWriter> w (wav.createWriterFor (new juce::FileOutputStream (f), rate, 1, 16, {}, 0));
    juce::AudioBuffer<float> b (1, (int) (seconds * rate));
    b.clear();
    w->writeFromAudioSampleBuffer (b, 0, b.getNumSamples());
    return f;
}

inline SongAudioClip clip (double start, double len, const char* file = "songs/media/a.wav")
{
    SongAudioClip c;
    c.file = file;
    c.startBeat = start;
    c.lengthBeats = len;
    return c;
}
} // namespace mivodaw::test
