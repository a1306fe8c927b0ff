// The take-review and history rigs' plain parts as tables: the two probes'
// texts, the synthetic render pair, the cherry-seat seed and its reader,
// and the notes the rigs stage.
#include "TestSupport.h"
#include "rigs/TakeRigKit.h"
#include "base/AudioReaderGuard.h"
#include <juce_audio_formats/juce_audio_formats.h>
#include <gtest/gtest.h>

using namespace mivodaw;

// Checks the helpers behind the take-review and history rigs without opening a window, mostly by
// comparing whole result texts against tables of cases. The two probes turn rectangles and flags
// into one line of text, so a changed field name or number format fails as surely as a wrong
// count. The render pair and the seed song are also written to temporary folders and read back,
// which covers both the values in memory and the form they take on disk.
TEST (HistoryPanelProbe, ReadsVeilOrderAndRoomBesideThePort)
{
    using R = juce::Rectangle<int>;
    struct Case
    {
        // The third flag, above, says whether the panel lies over the veil and comes out as z_ok.
        bool agent, visible, above;
        R panel, port;
        const char* text;
    };
    // clearRoom is 1 when the two rectangles share no area. In the first case the panel ends at
    // 584 + 219 = 803 and the port begins at 810, so 7 px lie between them.
    const Case cases[] = {
        { true, true, true, R (176, 584, 1328, 219), R (176, 810, 1328, 190),
          "agentMode=1 vis=1 z_ok=1 clearRoom=1 bounds=176 584 1328 219" },
        // Under the veil.
        { true, true, false, R (0, 0, 10, 10), R (20, 20, 5, 5), "agentMode=1 vis=1 z_ok=0 clearRoom=1 bounds=0 0 10 10" },
        // Edges that touch do not overlap.
        { false, true, true, R (0, 0, 100, 50), R (0, 50, 100, 50), "agentMode=0 vis=1 z_ok=1 clearRoom=1 bounds=0 0 100 50" },
        // One pixel of overlap.
        { false, true, true, R (0, 0, 100, 51), R (0, 50, 100, 50), "agentMode=0 vis=1 z_ok=1 clearRoom=0 bounds=0 0 100 51" },
        // No area on either side leaves the room clear.
        { false, false, false, R(), R (0, 0, 100, 50), "agentMode=0 vis=0 z_ok=0 clearRoom=1 bounds=0 0 0 0" },
        { false, true, true, R (0, 0, 100, 50), R(), "agentMode=0 vis=1 z_ok=1 clearRoom=1 bounds=0 0 100 50" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (historyPanelProbeText (c.agent, c.visible, c.above, c.panel, c.port), c.text);
}

TEST (LaneOverflowProbe, CountsShownBandedAndBleedingLanes)
{
    using R = juce::Rectangle<int>;
    // Lanes and bars are measured against this vertical span; the cases differ only in their top,
    // height, slice and shown flag.
    const R area (0, 100, 500, 300); // 100..400
    struct Case
    {
        // A lane is its bounds, whether it is shown, and optionally the top and height of the
        // slice it paints. Without a slice the whole lane counts.
        std::vector<ProbedLane> lanes, bars;
        const char* text;
    };
    // A lane at 322 with height 80 ends at 402, 2 px past the area. Painting only its first 78 px
    // it ends at 400 and no longer bleeds. Likewise, a lane at 60 whose slice starts 40 down
    // paints from 100, just inside. Hidden lanes and lanes of no height both count as off.
    const Case cases[] = {
        // A lane wholly inside, one hidden, one of no height.
        { { { R (0, 100, 500, 80), true }, { R (0, 180, 500, 80), false }, { R (0, 260, 500, 0), true } }, {},
          "lanes=3 vis=1 off=2 banded=0 bleed=0 barbleed=0 hist=0 scale=1.00" },
        // Reaching 2 px above the area bleeds; 1 px is tolerated.
        { { { R (0, 98, 500, 80), true } }, {}, "lanes=1 vis=1 off=0 banded=0 bleed=1 barbleed=0 hist=0 scale=1.00" },
        { { { R (0, 99, 500, 80), true } }, {}, "lanes=1 vis=1 off=0 banded=0 bleed=0 barbleed=0 hist=0 scale=1.00" },
        // Past the bottom by 2 px bleeds, unless the lane paints only a slice that stays inside.
        { { { R (0, 322, 500, 80), true } }, {}, "lanes=1 vis=1 off=0 banded=0 bleed=1 barbleed=0 hist=0 scale=1.00" },
        { { { R (0, 322, 500, 80), true, 0, 78 } }, {}, "lanes=1 vis=1 off=0 banded=1 bleed=0 barbleed=0 hist=0 scale=1.00" },
        // A slice further down the lane is banded too.
        { { { R (0, 60, 500, 80), true, 40, 40 } }, {}, "lanes=1 vis=1 off=0 banded=1 bleed=0 barbleed=0 hist=0 scale=1.00" },
        // A bus row outside the area.
        { {}, { { R (0, 390, 500, 20), true } }, "lanes=0 vis=0 off=0 banded=0 bleed=0 barbleed=1 hist=0 scale=1.00" },
        { {}, { { R (0, 390, 500, 20), false } }, "lanes=0 vis=0 off=0 banded=0 bleed=0 barbleed=0 hist=0 scale=1.00" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (laneOverflowProbeText (c.lanes, c.bars, area, false, 1.0f), c.text);
    // With no lanes at all the counts are zero, and the history flag and the scale, to two
    // decimals, are still written.
    EXPECT_EQ (laneOverflowProbeText ({}, {}, area, true, 2.2f), "lanes=0 vis=0 off=0 banded=0 bleed=0 barbleed=0 hist=1 scale=2.20");
}

TEST (RigRenderPair, TheTakeDiffersOnlyBetweenTwelveAndFourteenSeconds)
{
    // 551250 samples at 44100 per second are 12.5 s, and 100 more stay well inside the stretch
    // where the take differs.
    const int at12_5 = 551250 + 100;
    EXPECT_NEAR (rigRenderSample (at12_5, true), 2.0f * rigRenderSample (at12_5, false), 1e-6f);
    float peakDifference = 0.0f, outside = 0.0f;
    for (int n = 0; n < rigRenderFrames; ++n)
    {
        // Every frame is compared. The largest difference is kept apart for inside and outside the
        // stretch, so one stray sample outside it is enough to fail.
        const float d = std::abs (rigRenderSample (n, true) - rigRenderSample (n, false));
        const double t = n / 44100.0;
        if (t >= 12.0 && t < 14.0)
            peakDifference = std::max (peakDifference, d);
        else
            outside = std::max (outside, d);
    }
    EXPECT_NEAR (peakDifference, 0.2f, 1e-4f);
    // Exact equality, with no tolerance: outside the stretch both renders must give the same
    // values.
    EXPECT_EQ (outside, 0.0f);

    const auto folder = test::makeTempFolder ("renderpair");
    const auto file = folder.getChildFile ("pair.wav");
    // The writer has to replace what is already there; leftover text would keep the reader from
    // opening the file as audio.
    file.replaceWithText ("an older file in the way");
    ASSERT_TRUE (writeRigRender (file, true));
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    auto reader = base::openAudioReader (file, formats);
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->sampleRate, 44100.0);
    EXPECT_EQ ((int) reader->numChannels, 2);
    EXPECT_EQ ((int) reader->bitsPerSample, 16);
    EXPECT_EQ (reader->lengthInSamples, (juce::int64) rigRenderFrames);
    juce::AudioBuffer<float> block (2, 44100);
    // Reads one second from 12.5 s, wholly inside the louder stretch, hence a peak of 0.4. The
    // read from 0 further down gives the plain 0.2. The tolerance leaves room for rounding to 16
    // bits.
    reader->read (&block, 0, 44100, 551250, true, true);
    EXPECT_NEAR (block.getMagnitude (0, 0, 44100), 0.4f, 1e-3f);
    EXPECT_NEAR (block.getMagnitude (1, 0, 44100), 0.4f, 1e-3f);
    reader->read (&block, 0, 44100, 0, true, true);
    EXPECT_NEAR (block.getMagnitude (0, 0, 44100), 0.2f, 1e-3f);

    // A folder where the file should be: nothing written, said so.
    EXPECT_FALSE (writeRigRender (folder.getChildFile ("no/such/place.wav"), false));
    folder.deleteRecursively();
}

// Key order and number types are checked because both shape the written text: a double is written
// with a decimal point, an int without.
TEST (CherrySeed, KeysInTheWritersOrderAndReadBack)
{
    const auto song = seedSongVar (65);
    auto* object = song.getDynamicObject();
    ASSERT_NE (object, nullptr);
    juce::StringArray keys;
    for (const auto& p : object->getProperties())
        keys.add (p.name.toString());
    EXPECT_EQ (keys.joinIntoString (","), "version,bpm,lengthBars,tracks");
    const auto track = song["tracks"][1];
    keys.clear();
    for (const auto& p : track.getDynamicObject()->getProperties())
        keys.add (p.name.toString());
    EXPECT_EQ (keys.joinIntoString (","), "name,source,notes");
    keys.clear();
    for (const auto& p : track["notes"][0].getDynamicObject()->getProperties())
        keys.add (p.name.toString());
    EXPECT_EQ (keys.joinIntoString (","), "start,len,pitch,vel");
    EXPECT_EQ (track["name"].toString(), "B");
    EXPECT_EQ ((int) track["notes"][0]["pitch"], 65);
    EXPECT_EQ (track["source"]["kind"].toString(), "faust");
    EXPECT_TRUE (track["notes"][0]["start"].isDouble());
    EXPECT_TRUE (song["version"].isInt());

    const auto folder = test::makeTempFolder ("cherryseed");
    const auto file = folder.getChildFile ("seed.json");
    ASSERT_TRUE (writeJsonLikeSongWriter (song, file));
    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.contains ("\r\n"));
    // With all CRLF pairs removed no bare newline may be left. The check after it catches a
    // carriage return that was doubled in writing.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));
    EXPECT_FALSE (text.contains ("\r\r"));

    struct Case
    {
        const char* text;
        bool parsed;
        const char* order;
        int pitch;
    };
    // The null text stands for the seed file just written, so that case has to come first; the
    // others overwrite the file. A song without the wanted track still parses and gives its order,
    // only with pitch -1.
    const Case cases[] = {
        { nullptr, true, "A,B,C", 65 },
        { "{ not json", false, "", -1 },
        { "[1, 2]", false, "", -1 },
        { "{\"tracks\": [{\"name\": \"A\"}, {\"name\": \"C\"}]}", true, "A,C", -1 },
        // The last "B" with notes counts.
        { "{\"tracks\": [{\"name\": \"B\", \"notes\": [{\"pitch\": 60}]}, {\"name\": \"B\", \"notes\": [{\"pitch\": 62}]},"
          " {\"name\": \"B\", \"notes\": []}]}",
          true, "B,B,B", 62 },
    };
    for (const auto& c : cases)
    {
        if (c.text != nullptr)
            file.replaceWithText (c.text);
        juce::StringArray order;
        // Starts at 0, so a -1 afterwards shows that the reader set the pitch itself, even when it
        // fails.
        int pitch = 0;
        EXPECT_EQ (readSeatOrder (file, "B", order, pitch), c.parsed) << c.order;
        EXPECT_EQ (order.joinIntoString (","), c.order);
        EXPECT_EQ (pitch, c.pitch);
    }
    juce::StringArray order;
    int pitch = 0;
    EXPECT_FALSE (readSeatOrder (folder.getChildFile ("missing.json"), "B", order, pitch));
    EXPECT_EQ (pitch, -1);
    folder.deleteRecursively();
}

// The copies take over the chance of the first note but get their own length, velocity and pitch.
// With a first note at 36, four copies from beat 24 start at 24, 24.5, 25 and 25.5 and climb from
// 48 to 51.
TEST (RigNotes, CopiesOfTheFirstNoteHalfABeatApart)
{
    SongTrack track;
    SongNote first;
    first.start = 1.0;
    first.pitch = 36;
    first.chance = 0.5;
    track.notes.push_back (first);
    appendRigNotes (track, 24.0, 4);
    ASSERT_EQ (track.notes.size(), 5u);
    for (int i = 0; i < 4; ++i)
    {
        const auto& n = track.notes[(size_t) i + 1];
        EXPECT_DOUBLE_EQ (n.start, 24.0 + 0.5 * i);
        EXPECT_DOUBLE_EQ (n.len, 0.25);
        EXPECT_EQ (n.pitch, 48 + i);
        EXPECT_DOUBLE_EQ (n.vel, 0.7);
        EXPECT_DOUBLE_EQ (n.chance, 0.5);
    }
    SongTrack empty;
    // There is no first note to copy, so the track stays empty even though six are asked for.
    appendRigNotes (empty, 0.0, 6);
    EXPECT_TRUE (empty.notes.empty());
}
