// Finding the project root.
#include "TestSupport.h"
#include "base/AppRoot.h"
#include <gtest/gtest.h>

using namespace mivodaw;
using mivodaw::test::ScopedEnv;

namespace
{
// Puts the marker file agent/sidecar.py in the folder, which is what makes the search accept it as
// a project root.
juce::File makeRoot (const juce::File& folder)
{
    folder.getChildFile ("agent").createDirectory();
    folder.getChildFile ("agent/sidecar.py").replaceWithText ("# marker\n");
    return folder;
}

// Creates a nested chain and returns its deepest folder: two levels give d0/d1 under f.
juce::File below (juce::File f, int levels)
{
    for (int i = 0; i < levels; ++i)
        f = f.getChildFile ("d" + juce::String (i));
    f.createDirectory();
    return f;
}
} // namespace

TEST (AppRoot, environmentWinsEvenWithoutTheMarker)
{
    const auto plain = test::makeTempFolder ("plain");
    ScopedEnv root ("MIVODAW_ROOT", plain.getFullPathName().toRawUTF8());
    EXPECT_EQ (appRoot(), plain);

    // Read on every call.
    const auto other = test::makeTempFolder ("other");
    // Set while the first value is still in scope, so a result cached by the earlier call would
    // show up here as the old folder.
    ScopedEnv again ("MIVODAW_ROOT", other.getFullPathName().toRawUTF8());
    EXPECT_EQ (appRoot(), other);
}

TEST (AppRoot, emptyEnvironmentValueIsNotAFolder)
{
    ScopedEnv root ("MIVODAW_ROOT", "");
    const auto r = appRoot();
    // An empty value must not come back as the null juce::File; some absolute folder has to be
    // found instead.
    EXPECT_NE (r, juce::File());
    EXPECT_TRUE (juce::File::isAbsolutePath (r.getFullPathName()));
}

TEST (AppRoot, relativeEnvironmentValueIsTakenFromTheWorkingFolder)
{
    ScopedEnv root ("MIVODAW_ROOT", "some/where");
    EXPECT_EQ (appRoot(), juce::File::getCurrentWorkingDirectory().getChildFile ("some/where"));
}

TEST (AppRoot, searchWalksAtMostEightFoldersUp)
{
    const auto project = makeRoot (test::makeTempFolder ("project"));
    const auto fallback = test::makeTempFolder ("fallback"); // no marker
    EXPECT_EQ (findProjectRoot (project, fallback), project);
    EXPECT_EQ (findProjectRoot (below (project, 4), fallback), project);
    // The starting folder counts as the first one checked. From seven levels down, the project is
    // the eighth; from eight levels down it would be the ninth, so the fallback is returned.
    EXPECT_EQ (findProjectRoot (below (project, 7), fallback), project); // the eighth folder checked
    EXPECT_EQ (findProjectRoot (below (project, 8), fallback), fallback);
    EXPECT_EQ (findProjectRoot (below (project, 9), fallback), fallback);
    // The filesystem root has no parent to climb to, so the walk ends early and gives the
    // fallback.
    EXPECT_EQ (findProjectRoot (juce::File ("/"), fallback), fallback);
}

TEST (AppRoot, fallbackHoldingTheMarkerWinsBeforeTheWalk)
{
    const auto project = makeRoot (test::makeTempFolder ("project"));
    const auto fallback = makeRoot (test::makeTempFolder ("fallback"));
    // The project is only two levels up and the walk would reach it, so this result shows that the
    // fallback's marker is looked at first.
    EXPECT_EQ (findProjectRoot (below (project, 2), fallback), fallback);
}

TEST (AppRoot, withoutTheEnvironmentTheRepositoryIsFound)
{
    ScopedEnv root ("MIVODAW_ROOT", nullptr);
    // Looks for the marker rather than a fixed path, so the test holds wherever the repository is
    // checked out.
    EXPECT_TRUE (appRoot().getChildFile ("agent/sidecar.py").existsAsFile());
}
