// The device row's rules: pages, clip fields, the fold in ui.json.
#include "TestSupport.h"
#include "base/UiSettings.h"
#include "factory/DeviceRow.h"
#include "factory/RackUnits.h"
#include <gtest/gtest.h>

using namespace factory;

TEST (DeviceRow, PagesMapToViewsAndSkipTheClipPageWithoutAudio)
{
    // Pages 0, 1 and 2 map to the keys' first numbers 0, 2 and 3; 1 is not used here. The second
    // number passes through on page 0 alone: 3 stays 3 there but becomes 0 on page 1, and -1
    // becomes 0 on page 2.
    EXPECT_EQ (deviceRowKeyFor (0, 3), (DeviceRowKey { 0, 3 }));
    EXPECT_EQ (deviceRowKeyFor (1, 3), (DeviceRowKey { 2, 0 }));
    EXPECT_EQ (deviceRowKeyFor (2, -1), (DeviceRowKey { 3, 0 }));

    mivodaw::Song song;
    song.tracks.resize (2);
    EXPECT_EQ (nextDeviceRowPage (0, song, 1), 1);
    EXPECT_EQ (nextDeviceRowPage (1, song, 1), 0); // no audio clip: straight back
    EXPECT_EQ (nextDeviceRowPage (1, song, 7), 0); // no such track
    // One audio clip on the asked track is enough to bring page 2 into the cycle, which then runs
    // 0, 1, 2, 0.
    song.tracks[1].audioClips.resize (1);
    EXPECT_EQ (nextDeviceRowPage (1, song, 1), 2);
    EXPECT_EQ (nextDeviceRowPage (2, song, 1), 0);

    // Switch values are clamped to the pages 0 to 2, so 7 gives 2 and -3 gives 0. With no value,
    // the page passed in comes back.
    EXPECT_EQ (deviceRowPageFromSwitch (7L, 0), 2);
    EXPECT_EQ (deviceRowPageFromSwitch (-3L, 1), 0);
    EXPECT_EQ (deviceRowPageFromSwitch (1L, 0), 1);
    EXPECT_EQ (deviceRowPageFromSwitch (std::nullopt, 0), 0);
}

TEST (DeviceRow, ClipFields)
{
    mivodaw::Song song;
    song.tracks.resize (1);
    song.tracks[0].audioClips.resize (2);
    // This refers into the vector, so it sees what each call below writes. Resizing audioClips
    // after this would leave it dangling.
    auto& clip = song.tracks[0].audioClips[1];

    // True says that the clip and the field were found, not that the value was kept: 29.9 reads
    // back as 0, while 30 is stored.
    EXPECT_TRUE (factory::applyClipParam (song, 0, 1, "sourceBpm", 29.9f));
    EXPECT_EQ (clip.sourceBpm, 0.0);
    EXPECT_TRUE (factory::applyClipParam (song, 0, 1, "sourceBpm", 30.0f));
    EXPECT_EQ (clip.sourceBpm, 30.0);
    struct Curve
    {
        float value;
        // The number picks a curve by rounding to the nearest of 0 to 3, with anything higher held
        // at 3: 0.49 is still the empty name, 0.5 is already convex, and 9 is s.
        const char* name;
    } curves[] = { { 0.0f, "" }, { 0.49f, "" }, { 0.5f, "convex" }, { 1.49f, "convex" }, { 1.5f, "concave" }, { 2.5f, "s" }, { 9.0f, "s" } };
    for (const auto& c : curves)
    {
        EXPECT_TRUE (factory::applyClipParam (song, 0, 1, "fadeCurve", c.value));
        EXPECT_EQ (clip.fadeCurve, juce::String (c.name)) << c.value;
    }
    EXPECT_TRUE (factory::applyClipParam (song, 0, 1, "gainDb", -6.0f));
    EXPECT_TRUE (factory::applyClipParam (song, 0, 1, "fadeInBeats", 1.0f));
    EXPECT_TRUE (factory::applyClipParam (song, 0, 1, "fadeOutBeats", 2.0f));
    EXPECT_TRUE (factory::applyClipParam (song, 0, 1, "offsetSec", 0.5f));
    EXPECT_EQ (clip.gainDb, -6.0);
    EXPECT_EQ (clip.fadeInBeats, 1.0);
    EXPECT_EQ (clip.fadeOutBeats, 2.0);
    EXPECT_EQ (clip.offsetSec, 0.5);

    // Four refusals follow, each for its own reason: an unknown field, a clip past the end, a
    // track past the end and a negative track. The neighbouring clip's gain shows that none of
    // them lands on clip 0 instead.
    const auto before = song.tracks[0].audioClips[0].gainDb;
    EXPECT_FALSE (factory::applyClipParam (song, 0, 1, "pan", 0.5f));
    EXPECT_FALSE (factory::applyClipParam (song, 0, 2, "gainDb", 1.0f));
    EXPECT_FALSE (factory::applyClipParam (song, 1, 0, "gainDb", 1.0f));
    EXPECT_FALSE (factory::applyClipParam (song, -1, 0, "gainDb", 1.0f));
    EXPECT_EQ (song.tracks[0].audioClips[0].gainDb, before);
}

TEST (DeviceRow, FoldIsWrittenAsOneOrZeroAndKeepsOtherPreferences)
{
    const auto file = mivodaw::uiSettingsFile();
    file.deleteFile();
    EXPECT_FALSE (readDeviceRowFolded());
    setUiSetting ("other", "kept");
    writeDeviceRowFolded (true);
    EXPECT_EQ (getUiSetting ("deviceRowFolded"), "1");
    EXPECT_TRUE (readDeviceRowFolded());
    writeDeviceRowFolded (false);
    EXPECT_EQ (getUiSetting ("deviceRowFolded"), "0");
    EXPECT_FALSE (readDeviceRowFolded());
    EXPECT_EQ (getUiSetting ("other"), "kept");

    // Booleans are read too.
    mivodaw::setUiValue ("deviceRowFolded", true);
    EXPECT_TRUE (readDeviceRowFolded());

    // A broken file is kept aside, not lost.
    file.replaceWithText ("{ not json");
    writeDeviceRowFolded (true);
    EXPECT_TRUE (file.getSiblingFile ("ui.json.broken").existsAsFile());
    EXPECT_TRUE (readDeviceRowFolded());
    // Both files go, since the settings file is shared and a later test would otherwise start from
    // this fold.
    file.deleteFile();
    file.getSiblingFile ("ui.json.broken").deleteFile();
}
