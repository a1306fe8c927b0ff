// What the window reads from the project root never leads out of it: a
// root whose song, crate loop, grooves, controller profiles, personas,
// genres, presets, kit and effect source are links to files outside it,
// with pipes and folders under songs' names beside them. The window starts;
// none of those files is listed or read (the opener's watch sees only files
// inside the root, and nothing of theirs shows); each is said once; the
// linked song is neither opened nor written through.
#include "MainWindowTestSupport.h"
#include "agentlink/Personas.h"
#include "base/ProducerFile.h"
#include "browser/SongCatalogue.h"
#include "browser/SongFolder.h"
#include "commands/MenuBar.h"
#include "commands/SoundMenus.h"
#include <climits>
#include <cstdlib>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

using namespace mivodaw;
using test::WindowFixture;

namespace
{
juce::String realPathOf (const juce::File& f)
{
    char resolved[PATH_MAX];
    return ::realpath (f.getFullPathName().toRawUTF8(), resolved) != nullptr ? juce::String::fromUTF8 (resolved) : juce::String();
}

struct RootLinks : WindowFixture
{
    juce::File away = test::makeTempFolder ("away");
    std::mutex lock;
    juce::StringArray opened;

    RootLinks()
    {
        base::ProducerFile::setRootOpenWatch ([this] (const juce::String& real) {
            const std::lock_guard<std::mutex> l (lock);
            opened.add (real);
        });
    }
    ~RootLinks() override { base::ProducerFile::setRootOpenWatch ({}); }

    // A file outside the root and a link to it at `where` inside.
    void linkOut (const juce::String& where, const juce::String& outsideName, const juce::String& text)
    {
        const auto target = away.getChildFile (outsideName);
        target.getParentDirectory().createDirectory();
        if (! target.exists())
            target.replaceWithText (text);
        const auto at = root.getChildFile (where);
        at.getParentDirectory().createDirectory();
        ASSERT_EQ (::symlink (target.getFullPathName().toRawUTF8(), at.getFullPathName().toRawUTF8()), 0) << where;
    }

    juce::String refusalLine (const juce::String& where, const juce::String& outsideName) const
    {
        return "[files] refused: " + where + " is a link to " + realPathOf (away.getChildFile (outsideName)) + ", outside the project root";
    }

    static int count (const juce::StringArray& lines, const juce::String& line)
    {
        int n = 0;
        for (const auto& l : lines)
            n += l == line ? 1 : 0;
        return n;
    }
};

const char* const outsideSong = R"({ "bpm": 99, "tracks": [ { "name": "OUTSIDE", "notes": [ { "start": 0 } ] } ] })";
} // namespace

TEST_F (RootLinks, FilesThatLeadOutOfTheRootAreNeitherListedNorReadAndTheWindowStarts)
{
    linkOut ("songs/evil.json", "song.json", outsideSong);
    linkOut ("songs/crate/evil_loop.json", "song.json", outsideSong);
    linkOut ("library/grooves.json", "grooves.json", R"({ "OUTSIDE_POCKET": { "prov": "outside", "off": [0], "vel": [1] } })");
    linkOut ("agent/controller_profiles.json", "profiles.json", R"({ "profiles": [ { "id": "outside", "match": "." } ] })");
    linkOut ("agent/personas.json", "personas.json", R"({ "outside": { "label": "OUTSIDE PERSONA" } })");
    linkOut ("agent/genres.json", "genres.json", R"([ "OUTSIDE_GENRE" ])");
    linkOut ("library.json", "library.json", R"({ "vst_presets": [ { "plugin": "Outside", "name": "OUTSIDE_PRESET" } ] })");
    linkOut ("instruments/fx_outside.dsp", "fx_outside.dsp", "process = _;");
    away.getChildFile ("kit").createDirectory();
    away.getChildFile ("kit/kit.json").replaceWithText (R"({ "samples": [] })");
    root.getChildFile ("kits").createDirectory();
    ASSERT_EQ (::symlink (away.getChildFile ("kit").getFullPathName().toRawUTF8(), root.getChildFile ("kits/far_kit").getFullPathName().toRawUTF8()), 0);
    // Pipes with no writer and folders under the names of songs and loops.
    for (const char* pipe : { "songs/pipe.json", "songs/crate/pipe.json" })
        ASSERT_EQ (::mkfifo (root.getChildFile (pipe).getFullPathName().toRawUTF8(), 0600), 0);
    for (const char* folder : { "songs/folder.json", "songs/crate/folder.json" })
        ASSERT_TRUE (root.getChildFile (folder).createDirectory());

    auto w = openWindow();
    w->setSize (1400, 900);
    w->actions.refreshCrateRail();
    w->actions.loadPresetLibrary();

    // The lists hold the root's own things only.
    const auto& m = w->browserRail.model;
    EXPECT_FALSE (m.projects.contains ("evil")) << m.projects.joinIntoString (",");
    EXPECT_FALSE (m.projects.contains ("pipe"));
    EXPECT_FALSE (m.projects.contains ("folder"));
    EXPECT_TRUE (m.projects.contains ("demo_track"));
    EXPECT_TRUE (m.crateLoops.isEmpty()) << m.crateLoops.joinIntoString (",");
    EXPECT_TRUE (m.grooves.isEmpty()) << m.grooves.joinIntoString (",");
    EXPECT_FALSE (m.kits.contains ("far_kit"));
    EXPECT_TRUE (w->paths.faustFxNames().isEmpty());
    for (const auto& f : commands::songMenuFiles (w->paths.songsFolder()))
        EXPECT_TRUE (f.getFileName() == "demo_track.json" || f.getFileName() == "v1_test.json") << f.getFileName();
    for (const auto& name : browser::songBoxNames (w->paths.songsFolder()))
        EXPECT_TRUE (name == "demo_track" || name == "v1_test") << name;
    EXPECT_TRUE (readPersonas (w->paths.below ("agent/personas.json"), w->paths.root).empty());
    for (int i = 0; i < w->toolbar.genreBox.getNumItems(); ++i)
        EXPECT_NE (w->toolbar.genreBox.getItemText (i), "OUTSIDE_GENRE");
    EXPECT_TRUE (w->livePlay.profiles.profiles.empty());

    // The linked song is not opened: one error card, the open song stays.
    const auto open = w->session.songName;
    EXPECT_FALSE (w->session.loadSong (w->paths.below ("songs/evil.json")));
    ASSERT_FALSE (w->errorStack.items.empty());
    EXPECT_EQ (w->errorStack.items.back().text, "can't open evil.json: songs/evil.json is a link to " + realPathOf (away.getChildFile ("song.json"))
                                                    + ", outside the project root");
    EXPECT_EQ (w->session.songName, open);

    // Each refusal is said once however often the lists were read.
    w->actions.refreshCrateRail();
    const auto lines = activitySink().recordedTexts();
    for (const auto& [where, outside] : { std::pair { "songs/evil.json", "song.json" }, std::pair { "songs/crate/evil_loop.json", "song.json" },
                                          std::pair { "library/grooves.json", "grooves.json" },
                                          std::pair { "agent/controller_profiles.json", "profiles.json" },
                                          std::pair { "agent/genres.json", "genres.json" }, std::pair { "library.json", "library.json" },
                                          std::pair { "instruments/fx_outside.dsp", "fx_outside.dsp" } })
        EXPECT_EQ (count (lines, refusalLine (where, outside)), 1) << where << "\n" << lines.joinIntoString ("\n");
    EXPECT_EQ (count (lines, "[files] refused: kits/far_kit is a link to " + realPathOf (away.getChildFile ("kit")) + ", outside the project root"), 1);
    EXPECT_EQ (count (lines, "[files] refused: songs/crate/pipe.json is a named pipe"), 1);
    EXPECT_EQ (count (lines, refusalLine ("agent/personas.json", "personas.json")), 1);
    // No reader adds a line of its own about a file the opener refused.
    for (const char* name : { "controller_profiles.json", "personas.json", "genres.json", "grooves.json" })
    {
        int mentions = 0;
        for (const auto& line : lines)
            mentions += line.contains (juce::String ("/") + name + " ") ? 1 : 0;
        EXPECT_EQ (mentions, 1) << name << "\n" << lines.joinIntoString ("\n");
    }

    // Nothing the opener opened lies outside the root.
    const auto realAway = realPathOf (away);
    const std::lock_guard<std::mutex> l (lock);
    EXPECT_FALSE (opened.isEmpty());
    for (const auto& path : opened)
        EXPECT_FALSE (path.startsWith (realAway)) << path;
}

TEST_F (RootLinks, ASongTurnedIntoALinkOutOfTheRootIsNotWrittenThrough)
{
    auto w = openWindow();
    const auto file = w->session.songFile;
    ASSERT_TRUE (file.isAChildOf (root));
    const auto target = away.getChildFile ("victim.json");
    target.replaceWithText ("keep me");
    ASSERT_TRUE (file.deleteFile());
    ASSERT_EQ (::symlink (target.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()), 0);

    EXPECT_FALSE (w->session.saveSongAndJournal());
    EXPECT_EQ (target.loadFileAsString(), "keep me");
    EXPECT_TRUE (file.isSymbolicLink());
    // The edit stays pending, and the window says why.
    EXPECT_GE (w->session.saveCountdown, 0);
    EXPECT_TRUE (w->statusLabel.getText().contains ("is a link to " + realPathOf (target) + ", outside the project root")) << w->statusLabel.getText();
}
