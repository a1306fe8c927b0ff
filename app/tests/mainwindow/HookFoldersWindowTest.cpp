// Which folder bound each of the window's hooks. A panel's hooks belong in its
// own folder. The table below is what is still bound in mainwindow/: the
// window's own part (the stage veil). A hook
// newly bound in the window fails here; one that moves home is taken off.
#include "MainWindowTestSupport.h"
#include <map>
#include <set>

using namespace mivodaw;
using namespace mivodaw::test;

TEST_F (WindowFixture, EveryHookIsBoundInAFolderAndTheWindowBindsOnlyItsOwn)
{
    auto w = openWindow();
    const auto& rows = w->studio.hookRegistry.bindings();
    ASSERT_GE (rows.size(), 90u);

    const auto sources = sourceRoot().getChildFile ("app/src");
    std::map<juce::String, int> perFolder;
    std::set<juce::String> boundByWindow;
    for (const auto& b : rows)
    {
        SCOPED_TRACE (b.hook);
        ASSERT_TRUE (b.folder.isNotEmpty());
        EXPECT_TRUE (sources.getChildFile (b.folder).isDirectory()) << b.folder;
        EXPECT_NE (b.folder, "tests");
        ++perFolder[b.folder];
        if (b.folder == "mainwindow")
            boundByWindow.insert (b.hook);
    }

    const std::set<juce::String> windowsOwn {
        "veil.onPick",
    };
    for (const auto& hook : boundByWindow)
        EXPECT_TRUE (windowsOwn.count (hook) > 0) << hook << " is bound in mainwindow/: bind it in its panel's folder";
    for (const auto& hook : windowsOwn)
        EXPECT_TRUE (boundByWindow.count (hook) > 0) << hook << " left the window: take it off this table";

    juce::String table;
    for (const auto& [folder, n] : perFolder)
        table << folder << " " << n << "\n";
    std::cout << "[hooks] " << rows.size() << " bound; by folder:\n" << table;
}
