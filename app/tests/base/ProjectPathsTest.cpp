/*
 * Pins how a project root turns into the fixed places below it and how song text paths resolve,
 * with a root and without one; the checks compare juce::File values, which are equal by path
 * alone, so none of these folders has to exist on disk.
 */
#include "base/ProjectPaths.h"
#include <gtest/gtest.h>

using mivodaw::base::ProjectPaths;

TEST (ProjectPaths, FilesOfTheProjectAndSongTextPaths)
{
    const ProjectPaths paths { juce::File ("/work/project") };
    EXPECT_EQ (paths.pluginListFile(), juce::File ("/work/project/app/plugins_cache.xml"));
    EXPECT_EQ (paths.pluginScanPedalFile(), juce::File ("/work/project/app/plugins_scan_pedal.txt"));
    EXPECT_EQ (paths.kitsFolder(), juce::File ("/work/project/kits"));
    EXPECT_EQ (paths.instrumentsFolder(), juce::File ("/work/project/instruments"));
    EXPECT_EQ (paths.sfzLibraryFolder(), juce::File ("/work/project/library/sfz"));
    EXPECT_EQ (paths.recordingsFolder(), juce::File ("/work/project/songs/.recordings"));

    // An absolute path bypasses the root; only a relative one is joined to it.
    EXPECT_EQ (paths.resolve ("/abs/x.nam"), juce::File ("/abs/x.nam"));
    EXPECT_EQ (paths.resolve ("amps/x.nam"), juce::File ("/work/project/amps/x.nam"));
}

TEST (ProjectPaths, WithoutARootNothingIsAFile)
{
    const ProjectPaths none;
    EXPECT_FALSE (none.hasRoot());
    // An empty juce::File stands for "no place", so callers can test for it.
    EXPECT_EQ (none.pluginListFile(), juce::File());
    EXPECT_EQ (none.kitsFolder(), juce::File());
    EXPECT_EQ (none.resolve ("amps/x.nam"), juce::File()) << "a relative song path has nothing to be relative to";
    // Still resolves, since an absolute path never needs the root.
    EXPECT_EQ (none.resolve ("/abs/x.nam"), juce::File ("/abs/x.nam"));
}
