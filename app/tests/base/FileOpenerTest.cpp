// The file opener hands "xdg-open" the path as its own argument and never
// hands it an executable file.
#include "TestSupport.h"
#include "base/FileOpener.h"
#include <gtest/gtest.h>

using namespace mivodaw;

namespace
{
// An opener whose launcher notes the argument vector and reports success, so no viewer starts. The
// launcher holds this object's address, so use a Recorder where it was made: the opener of a copy
// would still write to the first one's calls.
struct Recorder
{
    std::vector<juce::StringArray> calls;
    base::FileOpener opener { [this] (const juce::StringArray& argv) { calls.push_back (argv); return true; } };
};
} // namespace

TEST (FileOpener, PathIsOneArgumentWhateverItHolds)
{
    const auto folder = test::makeTempFolder ("open");
    // Names that a shell or an option parser would take apart: a space, quotes with a command
    // substitution, a leading dash, a line break.
    struct Case
    {
        const char* name;
    } cases[] = { { "plain.wav" }, { "with space.wav" }, { "quote\"and'$(rm -rf x);.wav" }, { "-dash.wav" }, { "new\nline.wav" } };

    for (const auto& c : cases)
    {
        Recorder r;
        const auto file = folder.getChildFile (c.name);
        ASSERT_TRUE (file.replaceWithText ("x"));
        EXPECT_TRUE (r.opener.open (file)) << c.name;
        ASSERT_EQ (r.calls.size(), 1u);
        // Comparing the whole vector also rules out added options or a path split in two.
        EXPECT_EQ (r.calls[0], juce::StringArray (juce::String ("xdg-open"), file.getFullPathName())) << c.name;
        EXPECT_TRUE (r.calls[0][1].startsWith ("/")); // never taken for an option
    }
}

TEST (FileOpener, ExecutablesAreRevealedNotOpened)
{
    const auto folder = test::makeTempFolder ("open");
    const auto script = folder.getChildFile ("run.sh");
    script.replaceWithText ("#!/bin/sh\necho hi\n");
    script.setExecutePermission (true);

    Recorder r;
    EXPECT_TRUE (r.opener.open (script));
    ASSERT_EQ (r.calls.size(), 1u);
    // open() still answers true for the script, but what was handed over is the folder that holds
    // it.
    EXPECT_EQ (r.calls[0][1], folder.getFullPathName());
}

TEST (FileOpener, RevealShowsTheFolderAndMissingPathsStartNothing)
{
    const auto folder = test::makeTempFolder ("open");
    const auto file = folder.getChildFile ("song.json");
    file.replaceWithText ("{}");

    Recorder r;
    EXPECT_TRUE (r.opener.reveal (file));
    // A file is revealed through its parent and a folder as itself, so both calls carry the same
    // path. The two missing paths below return false and add no call, which is why the count stays
    // at 2.
    EXPECT_TRUE (r.opener.reveal (folder));
    EXPECT_FALSE (r.opener.open (folder.getChildFile ("missing.wav")));
    EXPECT_FALSE (r.opener.reveal (folder.getChildFile ("gone/missing.wav")));
    ASSERT_EQ (r.calls.size(), 2u);
    EXPECT_EQ (r.calls[0][1], folder.getFullPathName());
    EXPECT_EQ (r.calls[1][1], folder.getFullPathName());
}

TEST (FileOpener, WhatCameToNothingIsSaidWithThePath)
{
    const auto folder = test::makeTempFolder ("open");
    const auto file = folder.getChildFile ("song.json");
    file.replaceWithText ("{}");
    const auto empty = folder.getChildFile ("empty_path");
    empty.createDirectory();

    // The reason for a missing path comes before any question of a viewer.
    EXPECT_EQ (base::FileOpener::whyNot (folder.getChildFile ("gone")), folder.getChildFile ("gone").getFullPathName() + " is not there");
    {
        // No xdg-open anywhere on the search path: the real opener starts nothing and says so.
        test::ScopedEnv path ("PATH", empty.getFullPathName().toRawUTF8());
        base::FileOpener opener;
        EXPECT_EQ (opener.openOrSay (folder), "no file viewer (xdg-open) is installed - the path is " + folder.getFullPathName());
        // The sentence names the folder and not the file, since the folder is what reveal would
        // have shown.
        EXPECT_EQ (opener.revealOrSay (file), "no file viewer (xdg-open) is installed - the path is " + folder.getFullPathName());
    }
    // A viewer that is there but did not start.
    const auto viewer = empty.getChildFile ("xdg-open");
    // This viewer only has to exist and be executable for the search to find it. The launcher
    // below then returns false, so the answer changes from "not installed" to "did not start".
    viewer.replaceWithText ("#!/bin/sh\n", false, false, "\n");
    viewer.setExecutePermission (true);
    test::ScopedEnv path ("PATH", empty.getFullPathName().toRawUTF8());
    base::FileOpener refusing ([] (const juce::StringArray&) { return false; });
    EXPECT_EQ (refusing.openOrSay (file), "the file viewer did not start for " + file.getFullPathName());
    Recorder r;
    // An empty answer means success, so a caller can show any other text as it is.
    EXPECT_EQ (r.opener.openOrSay (file), "");
}

TEST (FileOpener, DetachedLaunchRunsWithoutAShell)
{
    const auto folder = test::makeTempFolder ("open");
    const auto marker = folder.getChildFile ("made by touch; not a shell");
    // True only says that touch was started; it runs on its own, so the loop below waits up to 200
    // x 10 ms for the file. A shell would have split the name at its spaces and semicolon.
    EXPECT_TRUE (base::launchDetached ({ "touch", marker.getFullPathName() }));
    for (int i = 0; i < 200 && ! marker.existsAsFile(); ++i)
        juce::Thread::sleep (10);
    EXPECT_TRUE (marker.existsAsFile()); // the whole text was one file name
    // Unlike ChildProcess::start, which answers true and ends with code 127, a detached launch
    // reports a program that cannot run as false.
    EXPECT_FALSE (base::launchDetached ({ "/no/such/program" }));
    EXPECT_FALSE (base::launchDetached ({}));
}
