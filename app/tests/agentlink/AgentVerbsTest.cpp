// The zero-token verbs and make requests: byte-exact request texts, the
// pending-take guard, the status line and the transcript.
#include "Support/FakeClocks.h"
#include "TestSupport.h"
#include "agentlink/AgentVerbs.h"
#include "agentlink/RecordingHooks.h"
#include <gtest/gtest.h>
#include <functional>
#include <map>

using namespace mivodaw;

namespace
{
using test::FakeTimer;

// Members are built in this order because channel takes hooks and verbs takes both. GoogleTest
// makes a new fixture for each test, so request ids begin at 1 unless a test sets the counter.
struct VerbsFixture : ::testing::Test
{
    juce::File dir = test::makeTempFolder ("verbs");
    test::RecordingHooks hooks;
    RequestChannel channel { hooks };
    AgentVerbs verbs { channel, hooks };
    FakeTimer timer;
    // The callbacks set in SetUp read these flags when they are called, so a test can change one
    // between two clicks and the next click sees it.
    bool takeOnStand = false, proposalOnDisk = false;
    int genre = 1;
    // This text together with genre 1 stands for no chosen genre: a make request then carries no
    // genre field and restyle refuses to run.
    juce::String genreName = "(auto)";

    void SetUp() override
    {
        channel.exchangeDir = dir;
        channel.songName = "demo";
        // Work that the channel puts off runs on the fake timer, so it happens only when a test
        // advances it.
        channel.later = timer.hook();
        verbs.takePending = [this] { return takeOnStand; };
        verbs.freshProposal = [this] { return proposalOnDisk; };
        verbs.genreId = [this] { return genre; };
        verbs.genreText = [this] { return genreName; };
    }

    // The request the producer would take (its line breaks as written), then gone.
    juce::String take()
    {
        // Deleting after reading matters twice: a leftover file would spoil the later exists()
        // checks, and the channel treats a request still on disk as one not yet taken. If nothing
        // was written the text is empty and the comparison in the test fails.
        const auto f = dir.getChildFile ("request.json");
        const auto text = f.loadFileAsString();
        f.deleteFile();
        return text;
    }
};

// Track 0 is Drums and track 1 is Vocal; only the chosen one gets an audio clip. The index is not
// checked, so pass 0 or 1.
Song songWithAudioOn (int track)
{
    Song s;
    for (const char* name : { "Drums", "Vocal" })
    {
        SongTrack t;
        t.name = name;
        s.tracks.push_back (t);
    }
    s.tracks[(size_t) track].audioClips.push_back ({});
    return s;
}
} // namespace

TEST_F (VerbsFixture, EveryButtonSendsItsRequestAndTheGuardedOnesWaitForTheTake)
{
    // The request field holds only the part between the conversation and the song. It ends with a
    // comma because the expected text goes on with one space and the song field.
    struct Case { juce::String label, request; bool guarded; std::function<void()> click; };
    std::vector<Case> cases;
    // The lambda copies b, since the loop reference is gone by the time the click runs.
    for (const auto& b : AgentVerbs::verbButtons())
        cases.push_back ({ b.label, "\"verb\": \"" + juce::String (b.word) + "\", \"args\": {},", b.guarded,
                           [this, b] { verbs.verb (b.word, b.label, b.guarded); } });
    for (const auto& b : AgentVerbs::colourButtons())
        cases.push_back ({ b.label, "\"verb\": \"color\", \"args\": {\"word\": \"" + juce::String (b.word) + "\", \"amount\": 0.4},",
                           true, [this, b] { verbs.colour (b.word, b.label); } });
    // Adding or removing a button in either list changes this count, which forces a look at the
    // table before the cases run.
    ASSERT_EQ (cases.size(), 8u);

    // The id goes up only where a request is expected, because the guarded branch continues before
    // ++id. A refused click that used up a number would make the next comparison fail.
    int id = 0;
    for (const auto& c : cases)
    {
        // Pass 0 has nothing pending, pass 1 has a take on the stand and pass 2 has a proposal on
        // disk. An unguarded button thus sends three requests and a guarded one sends just one.
        for (int blocked = 0; blocked < 3; ++blocked)
        {
            takeOnStand = blocked == 1;
            proposalOnDisk = blocked == 2;
            // Clearing the recorder lets the checks below compare whole arrays and expect a
            // working count of exactly 1 for this click.
            hooks = {};
            c.click();
            if (blocked > 0 && c.guarded)
            {
                EXPECT_EQ (hooks.log, juce::StringArray { "[ui] resolve the pending take first (KEEP/PASS)" }) << c.label;
                EXPECT_FALSE (dir.getChildFile ("request.json").exists()) << c.label;
                continue;
            }
            EXPECT_EQ (take(), "{\"id\": " + juce::String (++id) + ", \"type\": \"verb\", \"conv\": \"main\", " + c.request
                                   + " \"song\": \"demo\"}") << c.label;
            EXPECT_EQ (hooks.status, juce::StringArray { c.label + " (zero tokens)..." });
            EXPECT_EQ (hooks.chat, juce::StringArray { "0:" + c.label });
            EXPECT_EQ (hooks.working, 1);
        }
    }
}

TEST_F (VerbsFixture, ColourWarmerWithTheDefaultPersonaIsByteExact)
{
    // The counter holds the last id used and is raised before writing, so 3 gives id 4.
    channel.requestCounter = 3;
    verbs.colour ("warmer", "Warm+");
    EXPECT_EQ (take(), "{\"id\": 4, \"type\": \"verb\", \"conv\": \"main\", \"verb\": \"color\", \"args\": {\"word\": "
                       "\"warmer\", \"amount\": 0.4}, \"song\": \"demo\"}");
}

TEST_F (VerbsFixture, IntensifyWritesTwoDecimalsShowsOneAndRefusesOnlyALoadedTake)
{
    struct Case { float amount; const char* sent; const char* status; const char* line; };
    // The request keeps two decimals while the status has one: -0.25 is sent as "-0.25" but shown
    // as (-0.2). The wording turns to "harder" only above zero, so 0.0 reads "softer".
    for (const auto& c : { Case { 0.5f, "0.50", "Chorus harder (0.5) - zero tokens...", "0:ENERGY: Chorus harder" },
                           Case { -0.25f, "-0.25", "Chorus softer (-0.2) - zero tokens...", "0:ENERGY: Chorus softer" },
                           Case { 0.0f, "0.00", "Chorus softer (0.0) - zero tokens...", "0:ENERGY: Chorus softer" } })
    {
        hooks = {};
        proposalOnDisk = true; // a proposal file alone does not block
        verbs.intensify ("Chorus", c.amount);
        EXPECT_TRUE (take().contains ("\"verb\": \"intensify\", \"args\": {\"section\": \"Chorus\", \"amount\": "
                                      + juce::String (c.sent) + "},")) << c.amount;
        EXPECT_EQ (hooks.status, juce::StringArray { c.status });
        EXPECT_EQ (hooks.chat, juce::StringArray { c.line });
    }
    // Unlike the guarded buttons, which also stop for a proposal on disk, intensify stops only for
    // this flag.
    takeOnStand = true;
    hooks = {};
    verbs.intensify ("Chorus", 1.0f);
    EXPECT_EQ (hooks.log, juce::StringArray { "[ui] resolve the pending take first (KEEP/PASS)" });
    EXPECT_FALSE (dir.getChildFile ("request.json").exists());
}

TEST_F (VerbsFixture, RestyleNeedsAGenre)
{
    // The placeholder, blanks and an empty name all count as no genre, and the refusal writes no
    // request.
    for (const char* none : { "(auto)", "  ", "" })
    {
        genreName = none;
        hooks = {};
        verbs.restyle();
        EXPECT_EQ (hooks.status, juce::StringArray { "RESTYLE needs a target - pick a genre in the box first" });
        EXPECT_FALSE (dir.getChildFile ("request.json").exists());
    }
    // The padding is trimmed before use, so the request, the status and the chat line all show
    // "deep house".
    genreName = " deep house ";
    hooks = {};
    verbs.restyle();
    EXPECT_TRUE (take().contains ("\"verb\": \"restyle\", \"args\": {\"genre\": \"deep house\"}, \"song\""));
    EXPECT_EQ (hooks.status, juce::StringArray { "restyling to deep house (notes kept, sound swapped)..." });
    EXPECT_EQ (hooks.chat, juce::StringArray { "0:RESTYLE to deep house" });
}

TEST_F (VerbsFixture, MakeATrackHumAndPickVariantAreNeverGuarded)
{
    // Both flags stay set for the whole test, so each request taken below shows that its verb
    // ignores them.
    takeOnStand = proposalOnDisk = true;
    verbs.startCard (1);
    // The two spaces before the song field are part of the format: the slot for extra fields is
    // empty here, and the spaces on both sides of it remain.
    EXPECT_EQ (take(), "{\"id\": 1, \"type\": \"make_track\", \"conv\": \"main\",  \"song\": \"demo\"}");
    EXPECT_EQ (hooks.chat, juce::StringArray { "0:MAKE A TRACK" });
    EXPECT_EQ (hooks.status, juce::StringArray { "MAKE: a full take is landing (free, instant, offline)..." });

    // With a real genre chosen the same request gains a genre field, placed after the
    // conversation.
    genre = 4;
    genreName = "techno";
    verbs.makeTrack();
    EXPECT_EQ (take(), "{\"id\": 2, \"type\": \"make_track\", \"conv\": \"main\", \"genre\": \"techno\",  \"song\": \"demo\"}");

    hooks = {};
    verbs.humTopline();
    EXPECT_EQ (take(), "{\"id\": 3, \"type\": \"hum_topline\", \"conv\": \"main\",  \"song\": \"demo\"}");
    EXPECT_EQ (hooks.status, juce::StringArray { "humming a topline over the lead (zero tokens)..." });
    EXPECT_EQ (hooks.chat, juce::StringArray { "0:HUM a wordless topline" });

    hooks = {};
    // The quotes are escaped only inside the JSON text. The hook and the status line get the label
    // as it was given.
    verbs.pickVariant ("B \"dark\"");
    EXPECT_EQ (take(), "{\"id\": 4, \"type\": \"pick_variant\", \"conv\": \"main\", \"label\": \"B \\\"dark\\\"\", \"song\": \"demo\"}");
    EXPECT_EQ (hooks.picked, juce::StringArray { "B \"dark\"" });
    EXPECT_EQ (hooks.status, juce::StringArray { "picked take B \"dark\" - crowning it as THE proposal" });
}

TEST_F (VerbsFixture, StartCardsImportAndFinishThroughItsOwnGuard)
{
    verbs.startCard (0);
    EXPECT_EQ (hooks.stemsImports, 1);
    // A card number with no action behind it writes no request.
    verbs.startCard (7);
    EXPECT_FALSE (dir.getChildFile ("request.json").exists());

    takeOnStand = true;
    // Card 2 puts its work on the timer, so the outcome shows only after advance(1): the guard's
    // log line while a take is pending, or the finish request once the flag is cleared.
    verbs.startCard (2);
    EXPECT_FALSE (dir.getChildFile ("request.json").exists()); // later, not now
    timer.advance (1);
    EXPECT_EQ (hooks.log, juce::StringArray { "[ui] resolve the pending take first (KEEP/PASS)" });

    takeOnStand = false;
    verbs.startCard (2);
    timer.advance (1);
    EXPECT_TRUE (take().contains ("\"verb\": \"finish\""));
}

TEST_F (VerbsFixture, KeepJamSendsTheKeptTakeOnce)
{
    // With no kept take name the call does nothing, and the jam is not reported as cleared.
    verbs.keepJam();
    EXPECT_FALSE (dir.getChildFile ("request.json").exists());
    EXPECT_EQ (hooks.jamCleared, 0);

    takeOnStand = true; // no guard
    verbs.keptJamTake = "jam_0412";
    verbs.keepJam();
    EXPECT_TRUE (take().contains ("\"verb\": \"keep_jam\", \"args\": {\"take\": \"jam_0412\"},"));
    EXPECT_EQ (hooks.status, juce::StringArray { "merging jam_0412 into demo..." });
    // The name is emptied once the request is sent, so a second click would land in the do-nothing
    // case above.
    EXPECT_EQ (verbs.keptJamTake, "");
    EXPECT_EQ (hooks.jamCleared, 1);
}

TEST_F (VerbsFixture, AudioToMidiNeedsAnAudioTrack)
{
    const auto song = songWithAudioOn (0);
    // -1 is no selection, 1 is the Vocal track without audio, and 2 is one past the end of the two
    // tracks. All three must be refused before the track list is read out of range.
    for (int bad : { -1, 1, 2 })
    {
        hooks = {};
        verbs.audioToMidi (song, bad, false);
        EXPECT_EQ (hooks.chat, juce::StringArray { "5:MAKE turns AUDIO into MIDI - select a track with audio on it first "
                                                   "(record, drop a file, or import a song)" });
        EXPECT_EQ (hooks.status, juce::StringArray { "MAKE needs an audio track selected" });
        EXPECT_FALSE (dir.getChildFile ("request.json").exists());
    }

    hooks = {};
    verbs.audioToMidi (song, 0, false);
    EXPECT_EQ (take(), "{\"id\": 1, \"type\": \"audio_to_midi\", \"conv\": \"main\", \"track\": \"Drums\", \"song\": \"demo\"}");
    EXPECT_EQ (hooks.status, juce::StringArray { "MAKE: transcribing 'Drums' to editable MIDI (zero tokens)..." });
    EXPECT_EQ (hooks.chat, juce::StringArray { "0:MAKE MIDI from 'Drums'" });

    hooks = {};
    verbs.audioToMidi (song, 0, true);
    // The lossless flag adds a mode field after a CRLF and two spaces. The comparison can see that
    // because take() leaves line breaks alone.
    EXPECT_EQ (take(), "{\"id\": 2, \"type\": \"audio_to_midi\", \"conv\": \"main\", \"track\": \"Drums\",\r\n  \"mode\": \"lossless\", \"song\": \"demo\"}");
    EXPECT_EQ (hooks.status, juce::StringArray { "MAKE: SPECTRAL CAPTURE of 'Drums' (byte-exact reconstruction MIDI)..." });
    EXPECT_EQ (hooks.chat, juce::StringArray { "0:SPECTRAL MAKE from 'Drums'" });
}

TEST_F (VerbsFixture, ARequestWhileAVerdictIsQueuedIsDropped)
{
    // A request file still on disk means the producer has not taken it yet, so the accept verdict
    // has to wait in the channel.
    dir.getChildFile ("request.json").replaceWithText ("{}");
    channel.writeRequest ("accept", {});
    hooks = {};
    verbs.verb ("doctor", "Doctor", false);
    EXPECT_TRUE (hooks.status.contains ("hold on - your verdict is still queued (the agent is mid-run)"))
        << hooks.status.joinIntoString ("|");
    // The verb was refused with a status line and not put in the waiting list, so it will not be
    // sent later by itself.
    EXPECT_EQ (channel.waiting.size(), 0u);
}
