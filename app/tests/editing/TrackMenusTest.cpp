// The track menus over a bare studio (no window), their edits filled by the
// track desk: the add-track menu's pick adds its track to the song, a lane's
// sound menu's pick sets the track's source and its browse row opens the
// Sounds rail on that track, the Edit menu's item opens the add-track menu,
// and the bare canvas's menu holds its door and a hint.
#include "../studio/BareStudioFixture.h"
#include "commands/TrackMenus.h"
#include "editing/TrackDesk.h"
#include "song/SongFile.h"

namespace mivodaw::test
{
namespace
{
struct TrackMenusFixture : BareStudioFixture
{
    editing::TrackDesk desk { studio, actions };
    commands::TrackMenus menus { studio, root };
    studio::SongSession& session = studio.songSession;
    std::vector<int> browsed;

    TrackMenusFixture()
    {
        studio.engine.createEngine (studio.paths, true);
        desk.bindMenus (menus.edits);
        menus.bind (actions);
        actions.panelLinks.soundCount = [] { return juce::String ("4,366"); };
        actions.panelLinks.browseSounds = [this] (int track) { browsed.push_back (track); };
        const auto f = root.getChildFile ("songs/menus.json");
        EXPECT_TRUE (saveSong (smallSong (2), f));
        EXPECT_TRUE (session.loadSong (f));
        session.afterSongOpened();
    }

    // The item of `menu` whose path of texts is `path` ("Faust instrument/<name>").
    static std::function<void()> actionAt (const juce::PopupMenu& menu, juce::StringArray path)
    {
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            if (item.text != path[0])
                continue;
            if (path.size() == 1)
                return item.action;
            if (item.subMenu != nullptr)
            {
                path.remove (0);
                return actionAt (*item.subMenu, path);
            }
        }
        return {};
    }
};
} // namespace

TEST_F (TrackMenusFixture, TheAddTrackPickAddsItsTrackAndAnUnknownPickNothing)
{
    const auto built = commands::buildAddTrackMenu (commands::offeredInstrumentNames(), commands::kitFolderNames (root));
    struct Case { int id; size_t tracks; };
    const Case cases[] = { { 999, 2 }, { 0, 2 }, { 1, 3 } }; // 1: "Audio (empty)"
    for (const auto& c : cases)
    {
        menus.addFromMenu (c.id, built.factories);
        EXPECT_EQ (session.song.tracks.size(), c.tracks) << c.id;
    }
    EXPECT_TRUE (session.history.canUndo()); // one undo step
}

TEST_F (TrackMenusFixture, ASoundPickSetsTheSourceAndTheBrowseRowOpensTheRailOnTheTrack)
{
    const auto instruments = commands::offeredInstrumentNames();
    ASSERT_FALSE (instruments.isEmpty());
    const auto menu = menus.soundMenu (1); // the iterator holds a reference: the menu must outlive it
    const auto pick = actionAt (menu, { "Faust instrument", instruments[0] });
    ASSERT_TRUE (pick);
    pick();
    EXPECT_EQ (session.song.tracks[1].sourceKind, "faust");
    EXPECT_EQ (session.song.tracks[1].sourceRef, instruments[0]);
    EXPECT_EQ (session.song.tracks[0].sourceRef, "test_sine"); // the other track untouched

    const auto browse = actionAt (menu, { "Browse 4,366 sounds (Sounds rail)..." });
    ASSERT_TRUE (browse);
    browse();
    EXPECT_EQ (browsed, (std::vector<int> { 1 }));
}

TEST_F (TrackMenusFixture, TheEditItemOpensTheAddTrackMenuAndTheCanvasMenuHoldsItsDoor)
{
    studio::addDefaultMenus (studio.commandTable);
    menus.registerCommands (studio.commandTable);
    const auto* item = studio.commandTable.findMenuEntry ("edit.addTrack");
    ASSERT_NE (item, nullptr);
    ASSERT_TRUE (item->action);
    juce::PopupMenu::dismissAllActiveMenus();
    item->action();
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus()); // a menu was up
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30); // the dismissed menu's window goes
    EXPECT_EQ (session.song.tracks.size(), 2u);             // a track comes only from a pick in it

    juce::StringArray texts;
    const auto menu = menus.canvasMenu();
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        texts.add (it.getItem().text + (it.getItem().isEnabled ? "" : " (off)"));
    EXPECT_EQ (texts.joinIntoString ("|"), "Add track...|Paste a sound here: drag from Files / Sounds rails (off)");
    const auto door = actionAt (menu, { "Add track..." });
    ASSERT_TRUE (door);
    door();
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30); // the dismissed menu's window goes
    EXPECT_EQ (session.song.tracks.size(), 2u);
}
} // namespace mivodaw::test
