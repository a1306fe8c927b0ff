// The rules behind the transport plate, the jam column, the talkback row and
// the reference player's hooks.
#include "StudioTestSupport.h"
#include "agentlink/AgentVerbs.h"
#include "base/UiSettings.h"
#include "studio/AgentRowRules.h"
#include "studio/PreviewRules.h"
#include "studio/TransportRules.h"
#include <limits>

using namespace mivodaw;
using namespace mivodaw::studio;

namespace
{
// Removes the settings file on construction and again on destruction, so a test starts from the
// defaults and leaves nothing for the next one. It has to be in place before the settings are
// read.
struct UiFile
{
    UiFile() { uiSettingsFile().deleteFile(); }
    ~UiFile() { uiSettingsFile().deleteFile(); }
    void write (const juce::String& json)
    {
        uiSettingsFile().getParentDirectory().createDirectory();
        uiSettingsFile().replaceWithText (json);
    }
};

// A numerator of zero or less leaves the meter map empty, which is how the cases below ask for the
// meter used when a song states none. With 16 bars of 4/4 the song ends at beat 64.
Song meterSong (int num, int den, double bpm = 120.0)
{
    Song s;
    s.bpm = bpm;
    s.lengthBars = 16;
    if (num > 0)
        s.meterMap.push_back ({ 0.0, num, den });
    return s;
}
} // namespace

TEST (TransportRules, MetronomeSettingsAreRestoredSafely)
{
    // Stored count-ins are clamped to 0..4 and cut, not rounded: 2.9 gives 2. NaN needs its own
    // answer, since converting it to int is undefined in C++.
    const std::pair<double, int> countIns[] { { 7, 4 }, { -2, 0 }, { 2.9, 2 }, { 4, 4 }, { std::numeric_limits<double>::quiet_NaN(), 0 } };
    for (auto [stored, expected] : countIns)
        EXPECT_EQ (countInFromStored (stored), expected) << stored;
    const std::pair<double, float> gains[] { { 0.05, 0.2f }, { 3, 1.0f }, { 0.7, 0.7f } };
    for (auto [stored, expected] : gains)
        EXPECT_FLOAT_EQ (clickGainFromStored (stored), expected) << stored;

    UiFile ui;
    // With no file on disk the reader must supply the defaults by itself.
    auto s = readMetronomeSettings();
    EXPECT_FALSE (s.on);
    EXPECT_EQ (s.countIn, 0);
    EXPECT_FLOAT_EQ (s.gain, 0.6f);
    EXPECT_TRUE (s.emphasiseBars);

    ui.write (R"({"click": true, "clickCountIn": 7, "clickGain": 0.05, "clickRecOnly": true, "clickBars": false})");
    // The second read has to show the new file, so the first result must not be kept. The count-in
    // and gain here are out of range and come back clamped, which ties the reader to the two rules
    // above.
    s = readMetronomeSettings();
    EXPECT_TRUE (s.on);
    EXPECT_EQ (s.countIn, 4);
    EXPECT_FLOAT_EQ (s.gain, 0.2f);
    EXPECT_TRUE (s.recordingOnly);
    EXPECT_FALSE (s.emphasiseBars);

    // Values of the wrong type give defaults or clamps and the file stays as it was.
    const juce::String wrong (R"({"click": "maybe", "clickCountIn": [3], "clickGain": "loud", "clickBars": {}})");
    ui.write (wrong);
    s = readMetronomeSettings();
    // Only the ranges are checked, so a wrong type may end as a default or as a clamped value.
    EXPECT_GE (s.countIn, 0);
    EXPECT_LE (s.countIn, 4);
    EXPECT_GE (s.gain, 0.2f);
    EXPECT_LE (s.gain, 1.0f);
    // Reading must not write a repaired version back over the user's text.
    EXPECT_EQ (uiSettingsFile().loadFileAsString(), wrong);

    EXPECT_EQ (metronomeStatusText (true, true), "metronome ON (recording only)");
    EXPECT_EQ (metronomeStatusText (true, false), "metronome ON (rides play + record)");
    EXPECT_EQ (metronomeStatusText (false, true), "metronome off");
}

TEST (TransportRules, BarStepFollowsTheMeterInForce)
{
    struct Case
    {
        int num, den;
        double bpm, expected;
    };
    // A bar lasts num * 4 / den quarter beats at 60 / bpm seconds each: 6/8 at 120 is 3 * 0.5 =
    // 1.5 s, and 7/8 at 60 is 3.5 s. 4/4 at 30 bpm would come to 8 s but is held at 6, the same
    // step as at 40 bpm.
    const Case cases[] { { 0, 4, 120, 2.0 }, { 0, 4, 30, 6.0 }, { 0, 4, 40, 6.0 }, { 4, 4, 120, 2.0 },
                         { 3, 4, 120, 1.5 }, { 6, 8, 120, 1.5 }, { 7, 8, 60, 3.5 } };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (barStepSeconds (meterSong (c.num, c.den, c.bpm), 0.0), c.expected) << c.num << "/" << c.den << " " << c.bpm;

    // The meter at the playhead: 4/4 until bar 4, then 3/4.
    auto s = meterSong (0, 4);
    // The map places the change by bar, counted from zero, while the playhead below is in beats.
    // Bar 4 starts at beat 16, and that exact beat already belongs to the new meter.
    s.meterMap.push_back ({ 4.0, 3, 4 });
    EXPECT_DOUBLE_EQ (barStepSeconds (s, 15.9), 2.0);
    EXPECT_DOUBLE_EQ (barStepSeconds (s, 16.0), 1.5);

    // Stepping back 2 from 1 would give -1, so the position stops at zero.
    EXPECT_DOUBLE_EQ (steppedPosition (1.0, 2.0, false), 0.0);
    EXPECT_DOUBLE_EQ (steppedPosition (1.0, 2.0, true), 3.0);
}

TEST (TransportRules, TypedPositions)
{
    const auto s = meterSong (0, 4); // 16 bars of 4/4
    struct Case
    {
        const char* text;
        bool seconds;
        double value;
    };
    // Typed bars and beats count from one, so "9.3" is 8 * 4 + 2 = beat 34. A colon switches to
    // seconds, and unreadable seconds count as zero: "1:xx" is 60. Bar positions are held between
    // 0 and the song's end at beat 64, and a beat of 0 is taken as the first, so "3.0" is beat 8.
    const Case cases[] { { "9.3", false, 34 }, { "1:30", true, 90 }, { "500", false, 64 }, { "0", false, 0 },
                         { "abc", false, 0 },  { "1:xx", true, 60 }, { "-5", false, 0 }, { "9.99.9", false, 64 },
                         { " 2 ", false, 4 },  { "-3:10", true, 0 }, { "", false, 0 }, { "3.0", false, 8 } };
    for (const auto& c : cases)
    {
        const auto p = parseTypedPosition (s, c.text);
        EXPECT_EQ (p.seconds, c.seconds) << c.text;
        EXPECT_DOUBLE_EQ (p.value, c.value) << c.text;
    }

    // 6/8 from bar 4: bar 5 beat 2 is 16 + 3 + 0.5.
    auto m = meterSong (0, 4);
    m.meterMap.push_back ({ 4.0, 6, 8 });
    // The beat after the dot is in the meter's own unit, here an eighth, so beat 2 adds 0.5 and
    // not 1.
    EXPECT_DOUBLE_EQ (parseTypedPosition (m, "6.2").value, 19.5);
    // The end follows the meter map too: 4 bars of 4 beats and 12 of 3 make 52, not 64.
    EXPECT_DOUBLE_EQ (parseTypedPosition (m, "999").value, m.barToBeat (16));
}

TEST (TransportRules, SwingAndJamColumn)
{
    EXPECT_DOUBLE_EQ (straightSwing, 0.5);

    // "(auto)" is left out, but ids still count from one over the full list, so "house" keeps 2.
    const auto items = jamGenreItems ({ "(auto)", "house", "drill" });
    ASSERT_EQ (items.size(), 2u);
    EXPECT_EQ (items[0].id, 2);
    EXPECT_EQ (items[1].text, "drill");
    // The result is a position in the items, not an id. An unknown genre falls back to the first
    // item, and an empty list gives -1 because there is no item to name.
    EXPECT_EQ (jamGenreIndex (items, "house"), 0);
    EXPECT_EQ (jamGenreIndex (items, "drill"), 1);
    EXPECT_EQ (jamGenreIndex (items, "polka"), 0);
    EXPECT_EQ (jamGenreIndex ({}, "house"), -1);

    EXPECT_EQ (jamVibeId (""), 1);
    EXPECT_EQ (jamVibeId ("wave"), 4);
    // The match is case-sensitive, and an unknown word gets the same id as an empty one.
    EXPECT_EQ (jamVibeId ("WAVE"), 1);

    // Gains are clamped to 0..1.5, but infinity gives silence instead of the upper limit.
    const std::pair<double, float> gains[] { { 5, 1.5f }, { -1, 0.0f }, { 1.0, 1.0f }, { std::numeric_limits<double>::infinity(), 0.0f } };
    for (auto [v, g] : gains)
        EXPECT_FLOAT_EQ (bandGainFrom (v), g) << v;
}

//==============================================================================
TEST (AgentRowRules, AskAndExchangeFolder)
{
    EXPECT_TRUE (askTextToSend ("   ").isEmpty());
    EXPECT_EQ (askTextToSend ("  louder kick \n"), "louder kick");

    // Home and working folder are passed in, so the expected paths don't depend on the machine.
    // They resolve "~" and relative overrides; an absolute override is used as it stands.
    const juce::File root ("/home/u/proj"), home ("/home/u"), cwd ("/work");
    EXPECT_EQ (voiceExchangeFolder (root, std::nullopt, home, cwd).getFullPathName(), "/home/u/proj/agent/ipc");
    EXPECT_EQ (voiceExchangeFolder (root, juce::String ("/tmp/x"), home, cwd).getFullPathName(), "/tmp/x");
    EXPECT_EQ (voiceExchangeFolder (root, juce::String ("~/x"), home, cwd).getFullPathName(), "/home/u/x");
    EXPECT_EQ (voiceExchangeFolder (root, juce::String ("rel/y"), home, cwd).getFullPathName(), "/work/rel/y");
}

TEST (AgentRowRules, GenreBoxListAndPreference)
{
    const auto folder = test::makeTempFolder ("genres");
    const auto file = folder.getChildFile ("genres.json");

    // The file has not been written yet, so this is the built-in list.
    auto items = genreBoxItems (file);
    ASSERT_EQ (items.size(), 25u);
    EXPECT_EQ (items[0].text, "(auto)");
    EXPECT_EQ (items[1].id, 2);
    EXPECT_EQ (items[24].id, 25);
    EXPECT_EQ (items[24].text, "ambient");

    file.replaceWithText (R"(["house", "", "drill"])");
    items = genreBoxItems (file);
    ASSERT_EQ (items.size(), 3u);
    EXPECT_EQ (items[1].id, 2);
    EXPECT_EQ (items[1].text, "house");
    // The empty name is dropped but still uses up its number 3, so "drill" has id 4 at index 2.
    // Ids and indices must not be mixed up.
    EXPECT_EQ (items[2].id, 4);
    EXPECT_EQ (items[2].text, "drill");

    // Valid JSON without a usable name falls back to the built-in list just as broken text does.
    for (const char* text : { "[]", "{\"a\": 1}", "not json", "[\"\"]", "\"house\"" })
    {
        file.replaceWithText (text);
        EXPECT_EQ (genreBoxItems (file).size(), 25u) << text;
    }

    auto pick = genrePreference ("demo", 10, "funk", false);
    ASSERT_TRUE (pick.has_value());
    EXPECT_EQ (pick->key, "genreFor:demo");
    EXPECT_EQ (pick->value, "funk|user");
    // Choosing "(auto)" still yields a preference, with both sides of the bar empty, so an earlier
    // choice can be overwritten. The cases after it yield none at all.
    EXPECT_EQ (genrePreference ("demo", 1, "(auto)", false)->value, "|");
    EXPECT_FALSE (genrePreference ("_x", 10, "funk", false).has_value());
    EXPECT_FALSE (genrePreference ("", 10, "funk", false).has_value());
    EXPECT_FALSE (genrePreference ("demo", 10, "funk", true).has_value());
}

TEST (AgentRowRules, VerbAndColourTables)
{
    ASSERT_EQ (verbRows().size(), 5u);
    EXPECT_EQ (verbRows()[0].caption, "Doctor");
    EXPECT_FALSE (verbRows()[0].landsAsProposal);
    EXPECT_EQ (verbRows()[1].verb, "prescribe");
    EXPECT_EQ (verbRows()[4].caption, "Finish");
    // Starts at 1 because row 0, Doctor, is the one that does not land as a proposal.
    for (size_t i = 1; i < verbRows().size(); ++i)
        EXPECT_TRUE (verbRows()[i].landsAsProposal);
    ASSERT_EQ (colourRows().size(), 3u);
    EXPECT_EQ (colourRows()[2].word, "wider");

    // The rows are the agent link's buttons, field for field, in its order.
    ASSERT_EQ (verbRows().size(), AgentVerbs::verbButtons().size());
    // The sizes are asserted equal first, so the shared index stays inside both tables.
    for (size_t i = 0; i < verbRows().size(); ++i)
    {
        const auto& b = AgentVerbs::verbButtons()[i];
        EXPECT_EQ (verbRows()[i].caption, b.label);
        EXPECT_EQ (verbRows()[i].verb, b.word);
        EXPECT_EQ (verbRows()[i].hint, b.tooltip);
        EXPECT_EQ (verbRows()[i].landsAsProposal, b.guarded);
    }
    ASSERT_EQ (colourRows().size(), AgentVerbs::colourButtons().size());
    for (size_t i = 0; i < colourRows().size(); ++i)
    {
        const auto& b = AgentVerbs::colourButtons()[i];
        EXPECT_EQ (colourRows()[i].caption, b.label);
        EXPECT_EQ (colourRows()[i].word, b.word);
        EXPECT_EQ (colourRows()[i].hint, b.tooltip);
    }

    EXPECT_FALSE (verbRefused (false, true)); // Doctor is never refused
    EXPECT_TRUE (verbRefused (true, true));
    EXPECT_FALSE (verbRefused (true, false));
}

//==============================================================================
TEST (PreviewRules, GainFractionSeekCurveAndVelocity)
{
    EXPECT_NEAR (previewGainFor (-6.0), 0.501, 0.001);
    // From -100 dB down the gain is exactly zero, where the decibel formula would still leave
    // 0.00001.
    EXPECT_DOUBLE_EQ (previewGainFor (-100.0), 0.0);
    EXPECT_DOUBLE_EQ (previewGainFor (-150.0), 0.0);
    EXPECT_DOUBLE_EQ (previewGainFor (0.0), 1.0);

    EXPECT_DOUBLE_EQ (previewFraction (5.0, 10.0), 0.5);
    // A length of zero gives 0 and not a division by zero.
    EXPECT_DOUBLE_EQ (previewFraction (5.0, 0.0), 0.0);
    EXPECT_DOUBLE_EQ (previewSeekSeconds (1.5, 10.0), 10.0);
    EXPECT_DOUBLE_EQ (previewSeekSeconds (-0.2, 10.0), 0.0);
    EXPECT_DOUBLE_EQ (previewSeekSeconds (0.25, 10.0), 2.5);

    // The offset is the third argument minus the second: -8 - (-20) = 12. 999 is not used as a
    // level; the 6 it gives is what -14 would give. 900 as the second argument gives no offset,
    // and a difference of -40 stops at -24.
    EXPECT_DOUBLE_EQ (referenceOffsetDb (true, -20.0, -8.0), 12.0);
    EXPECT_DOUBLE_EQ (referenceOffsetDb (true, -20.0, 999.0), 6.0);
    EXPECT_DOUBLE_EQ (referenceOffsetDb (false, -20.0, -8.0), 0.0);
    EXPECT_DOUBLE_EQ (referenceOffsetDb (true, 900.0, -8.0), 0.0);
    EXPECT_DOUBLE_EQ (referenceOffsetDb (true, 10.0, -30.0), -24.0);
    EXPECT_FLOAT_EQ (referenceBandHeight (-80.0, 0.0), 0.0f);
    EXPECT_FLOAT_EQ (referenceBandHeight (0.0, 12.0), 1.0f);
    EXPECT_FLOAT_EQ (referenceBandHeight (-36.0, 0.0), 0.5f);

    EXPECT_EQ (songRenderFile (juce::File ("/r"), "").getFullPathName(), "/r/songs/.wav");
    EXPECT_EQ (songRenderFile (juce::File ("/r"), "demo").getFullPathName(), "/r/songs/demo.wav");

    // The value is scaled by 127 and cut, so 0.5 gives 63. The floor is 1 because MIDI reads a
    // note-on with velocity 0 as a note-off.
    const std::pair<double, int> velocities[] { { 0.001, 1 }, { 1.5, 127 }, { 0.5, 63 }, { -1.0, 1 }, { std::numeric_limits<double>::quiet_NaN(), 1 } };
    for (auto [v, midi] : velocities)
        EXPECT_EQ (guideVelocity (v), midi) << v;
}
