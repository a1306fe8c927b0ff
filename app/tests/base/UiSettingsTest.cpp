// ui.json: the accessors, the write cycle, and a broken file kept aside.
#include "TestSupport.h"
#include "base/UiSettings.h"
#include "base/ActivitySink.h"
#include <gtest/gtest.h>

using namespace mivodaw;
using mivodaw::test::ScopedEnv;

namespace
{
// Gives each test its own home folder. The members depend on their order: homeEnv and file both
// read home, so home has to be declared first.
struct UiSettingsTest : ::testing::Test
{
    juce::File home = test::makeTempFolder ("home");
    ScopedEnv homeEnv { "HOME", home.getFullPathName().toRawUTF8() };
    juce::File file = home.getChildFile (".config/mivodaw/ui.json");

    // Drops lines recorded earlier, so a test that expects no activity, or exactly one line,
    // counts only its own.
    void SetUp() override { activitySink().clearRecorded(); }

    // Parses the file straight from disk, so a check on it does not depend on the getters under
    // test.
    juce::var stored() { return juce::JSON::parse (file.loadFileAsString()); }
    void writeRaw (const juce::String& text)
    {
        file.getParentDirectory().createDirectory();
        file.replaceWithText (text);
    }
};
} // namespace

TEST_F (UiSettingsTest, fileSitsInTheHomeFolderWhateverXdgSays)
{
    // XDG_CONFIG_HOME names a different folder from HOME here, so the equality holds only if HOME
    // alone decides the path.
    ScopedEnv xdg ("XDG_CONFIG_HOME", test::makeTempFolder ("xdg").getFullPathName().toRawUTF8());
    EXPECT_EQ (uiSettingsFile(), file);
}

TEST_F (UiSettingsTest, missingFileGivesTheDefaults)
{
    EXPECT_EQ (getUiSetting ("lastGoodAudioOut", {}), "");
    EXPECT_EQ (getUiSetting ("jamGenre", "house"), "house");
    EXPECT_TRUE (getUiFlag ("levelMatch", true));
    EXPECT_DOUBLE_EQ (getUiNumber ("uiScale", 1.0), 1.0);
    // Reading must not create the file as a side effect.
    EXPECT_FALSE (file.exists());
}

TEST_F (UiSettingsTest, writingOneKeyKeepsTheOthers)
{
    // No accessor here touches futureKey, and its nested value has to survive three separate
    // writes.
    writeRaw (R"({"uiScale": 1.25, "futureKey": {"nested": [1, 2]}, "lastSong": "intro"})");
    setUiSetting ("lastGoodAudioOut", "pipewire");
    setUiNumber ("clickGain", 0.75);
    setUiFlag ("colourSafe", true);

    const auto v = stored();
    EXPECT_DOUBLE_EQ ((double) v["uiScale"], 1.25);
    EXPECT_EQ (v["futureKey"]["nested"].size(), 2);
    EXPECT_EQ (v["lastSong"].toString(), "intro");
    EXPECT_EQ (getUiSetting ("lastGoodAudioOut", {}), "pipewire");
    // The fallback differs from the stored value, so this cannot pass by falling back; the flag
    // below is checked the same way.
    EXPECT_DOUBLE_EQ (getUiNumber ("clickGain", 0.6), 0.75);
    EXPECT_TRUE (getUiFlag ("colourSafe", false));
    EXPECT_FALSE (file.loadFileAsString().trim().containsChar ('\n')); // one line
    EXPECT_TRUE (activitySink().recorded().empty());
}

TEST_F (UiSettingsTest, stringFlagsReadAsFlags)
{
    // The strings "1" and "0" count as true and false next to real booleans. Apart from "missing",
    // each flag is read with the opposite fallback.
    writeRaw (R"({"mixSignal": "1", "deviceRowFolded": "0", "click": true, "n": 3})");
    EXPECT_TRUE (getUiFlag ("mixSignal", false));
    EXPECT_FALSE (getUiFlag ("deviceRowFolded", true));
    EXPECT_FALSE (getUiFlag ("missing", false));
    EXPECT_TRUE (getUiFlag ("click", false));
    EXPECT_EQ (getUiSetting ("n", {}), "3");
}

TEST_F (UiSettingsTest, brokenFileIsKeptAsideNotOverwritten)
{
    struct Case { const char* name; juce::String content; };
    // One fault makes the whole content broken, even when a readable object comes first, as in the
    // text-after case. The last entry is well formed with 1000 matched bracket pairs, so its depth
    // alone disqualifies it.
    const Case cases[] = {
        { "unreadable text", "{\"uiScale\": 1.5, \"lastSong\": \"intr" },
        { "an array", "[\"uiScale\", 1.5]" },
        { "a number", "42" },
        { "text after the settings", "{\"lastSong\": \"intro\"} x" },
        { "a comment", "/* mine */ {\"lastSong\": \"intro\"}" },
        { "nested past any stack", "{\"a\": [-\"," + juce::String::repeatedString ("[", 100000) },
        { "nested too deep", "{\"a\": " + juce::String::repeatedString ("[", 1000) + juce::String::repeatedString ("]", 1000) + "}" },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        activitySink().clearRecorded();
        // Without this, the copy kept by the previous case could satisfy the comparison below.
        file.getSiblingFile ("ui.json.broken").deleteFile();
        writeRaw (c.content);

        // Reading a broken file gives defaults and changes nothing.
        EXPECT_EQ (getUiSetting ("lastSong", "none"), "none");
        EXPECT_EQ (file.loadFileAsString(), c.content);

        // The first write, not the read, moves the broken content aside. The new file then holds
        // just the written key: lastSong is not rescued from the old text.
        setUiSetting ("lastGoodAudioOut", "pipewire");
        EXPECT_EQ (file.getSiblingFile ("ui.json.broken").loadFileAsString(), c.content);
        EXPECT_EQ (juce::JSON::toString (stored(), true), "{\"lastGoodAudioOut\": \"pipewire\"}");
        const auto lines = activitySink().recordedTexts();
        ASSERT_EQ (lines.size(), 1);
        EXPECT_TRUE (lines[0].startsWith ("[ui] ")) << lines[0];
        EXPECT_TRUE (lines[0].contains ("ui.json.broken")) << lines[0];
    }
}

TEST_F (UiSettingsTest, emptyFileIsSimplyReplaced)
{
    // Whitespace alone counts as empty, not broken, so no copy is kept and no activity line is
    // recorded.
    writeRaw ("  \n");
    setUiNumber ("uiScale", 1.5);
    EXPECT_FALSE (file.getSiblingFile ("ui.json.broken").exists());
    EXPECT_DOUBLE_EQ (getUiNumber ("uiScale", 1.0), 1.5);
    EXPECT_TRUE (activitySink().recorded().empty());
}

TEST_F (UiSettingsTest, writeCreatesTheFolder)
{
    // Nothing has called writeRaw in this test, so the settings folder has to come from the setter
    // itself.
    setUiSetting ("genreFor:intro", "techno|user");
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_EQ (getUiSetting ("genreFor:intro", {}), "techno|user");
}
