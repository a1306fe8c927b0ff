// The view keys over a bare studio (no window): each key, pick and toggle
// leaves the view state's pages as the page rule says, closing what it
// closes in its own order through the window's seats; the dock key flips
// the docked mixer and stores it, or says why the dock has no place; a page
// a desk asks the view for opens by its switch's way.
#include "commands/ViewKeys.h"
#include "../studio/BareStudioFixture.h"
#include "base/UiSettings.h"

namespace mivodaw::test
{
namespace
{
using studio::Page;

struct ViewKeysFixture : BareStudioFixture
{
    commands::ViewKeys keys { studio };
    juce::StringArray seated; // the seat steps, in order
    int chartFlips = 0;
    bool dockHasPlace = true;
    studio::Connection layoutHeard;

    ViewKeysFixture()
    {
        auto& s = keys.seats;
        auto& view = studio.viewState;
        s.pageSeated = [this] (Page p, bool shown) { seated.add (juce::String (studio::pageName (p)) + (shown ? " shown" : " hidden")); };
        s.pagesSeated = [this] { seated.add ("pages"); };
        // The window's roll closes with its edits kept; Back saves and stops first.
        s.closeRoll = [this, &view]
        {
            seated.add ("roll closed");
            view.close (Page::pianoRoll);
        };
        s.backToSong = [this, &view]
        {
            seated.add ("back to the song");
            view.close (Page::pianoRoll);
        };
        s.stage = [this, &view] (bool raise)
        {
            if (view.stageShown != raise)
                seated.add (raise ? "stage raised" : "stage lowered");
            view.setPanel (studio::Panel::stage, raise);
        };
        s.flipChart = [this] { ++chartFlips; };
        s.dockSeated = [this] { return studio.viewState.mixDockOn && dockHasPlace; };
        // The window's layout, as the view asks it (with its repaint).
        layoutHeard = view.layout.listen ([this] (bool repaintToo) { seated.add (repaintToo ? "layout" : "layout, no repaint"); });
        keys.registerKeys();
        keys.registerCommands();
    }

    // Page asks of the view, one a case: the pages open and the seat steps
    // after each (`ask` shows or closes the case's page).
    struct PageAsk
    {
        const char* what;
        std::function<void()> before;
        Page page;
        const char* pages; // open afterwards
        const char* steps; // the seat steps, in order
    };
    void expectAsks (std::initializer_list<PageAsk> cases, const std::function<void (Page)>& ask)
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            if (c.before)
                c.before();
            seated.clear();
            ask (c.page);
            EXPECT_EQ (openPages(), c.pages);
            EXPECT_EQ (seated.joinIntoString (","), c.steps);
        }
    }

    juce::String openPages() const
    {
        juce::StringArray names;
        for (auto p : { Page::score, Page::factory, Page::pianoRoll, Page::mixer, Page::live })
            if (studio.viewState.isOpen (p))
                names.add (studio::pageName (p));
        return names.joinIntoString (" ");
    }
};
} // namespace

TEST_F (ViewKeysFixture, EveryKeyPickAndToggleLeavesThePagesTheRuleSays)
{
    auto& view = studio.viewState;
    const auto run = [this] (const char* id) { return [this, id] { EXPECT_TRUE (studio.commandTable.run (id)) << id; }; };
    const auto pick = [this] (int v) { return [this, v] { keys.pickView (v); }; };
    const auto toggle = [this] (Page p, bool on) { return [this, p, on] { keys.pageButton (p, on); }; };
    const auto rollUp = [&view] { view.open (Page::pianoRoll); };

    const struct
    {
        const char* what;
        std::function<void()> before, act;
        const char* pages;  // open afterwards
        const char* steps;  // the seat steps, in order
        bool stage = false; // the stage up afterwards
    } cases[] {
        { "the lanes from the lanes", {}, pick (1), "", "" },
        { "the live grid", {}, pick (4), "live", "pages" },
        { "the mixer swaps the live grid out", {}, pick (3), "mixer", "pages" },
        { "an unlisted view is the live grid", {}, pick (7), "live", "pages,pages" },
        { "the lanes turn it off", {}, pick (1), "", "pages" },
        { "the score key", {}, run ("view.score"), "score", "score shown" },
        { "the score key again", {}, run ("view.score"), "", "score hidden" },
        { "the factory key", {}, run ("view.factory"), "factory", "factory shown" },
        { "the score closes the factory first", {}, pick (2), "score", "factory hidden,score shown" },
        { "the factory closes the score", {}, run ("view.factory"), "factory", "score hidden,factory shown" },
        { "the mixer toggle closes the factory", {}, toggle (Page::mixer, true), "mixer", "factory hidden,pages" },
        { "the score closes the mixer by its toggle", {}, pick (2), "score", "pages,score shown" },
        { "the mixer toggle over the score keeps it", {}, toggle (Page::mixer, true), "score mixer", "pages" },
        { "the mixer view closes the score", {}, run ("view.mix"), "mixer", "score hidden" },
        { "the mixer toggle off", {}, toggle (Page::mixer, false), "", "pages" },
        { "the chart shows the score and flips it", {}, run ("view.chart"), "score", "score shown" },
        { "the factory closes the roll over the score", rollUp, pick (5), "factory", "roll closed,score hidden,factory shown" },
        { "the live toggle closes the roll and the factory", rollUp, toggle (Page::live, true), "live", "roll closed,factory hidden,pages" },
        { "the live view leaves the roll the way Back does", rollUp, run ("view.live"), "live", "back to the song,pages" },
        { "the lanes too", rollUp, run ("view.arrange"), "", "back to the song" },
        { "flip live from the lanes", {}, run ("view.flipLive"), "live", "pages" },
        { "flip live back", {}, run ("view.flipLive"), "", "pages" },
        { "the stage", {}, pick (0), "", "stage raised", true },
        { "the stage again stays", {}, pick (0), "", "", true },
        { "the score key lowers the stage", {}, run ("view.score"), "score", "stage lowered,score shown" },
        { "Back from the roll", rollUp, run ("view.backToSong"), "score", "back to the song" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        if (c.before)
            c.before();
        seated.clear();
        c.act();
        EXPECT_EQ (openPages(), c.pages);
        EXPECT_EQ (seated.joinIntoString (","), c.steps);
        EXPECT_EQ (view.stageShown, c.stage);
    }
    EXPECT_EQ (chartFlips, 1);
    EXPECT_FALSE (studio.commandTable.isEnabled ("view.backToSong")) << "Back only while the roll is up";
}

// A desk that wants a page up asks the view (the library placing onto the
// live grid); the keys open it the way its switch would, and leave an open
// page as it is.
TEST_F (ViewKeysFixture, APageAskedOfTheViewOpensAsItsSwitchWouldUnlessItIsOpen)
{
    auto& view = studio.viewState;
    const auto rollUp = [&view] { view.open (Page::pianoRoll); };
    expectAsks ({
        { "the live grid from the lanes", {}, Page::live, "live", "pages" },
        { "the live grid again stays", {}, Page::live, "live", "" },
        { "the mixer swaps the live grid out", {}, Page::mixer, "mixer", "pages" },
        { "the live grid closes the roll first", rollUp, Page::live, "live", "roll closed,pages" },
        { "the score", {}, Page::score, "score", "pages,score shown" },
        { "the roll names no track", {}, Page::pianoRoll, "score", "" },
    }, [&view] (Page p) { view.pageAsks.show (p); });
}

// A desk that wants a page down asks the view (the take desk going back to
// the song); the keys close it the way its switch would and leave a closed
// page as it is, but the roll closes its own way even when it is not up (its
// Back button and the canvas come back with it).
TEST_F (ViewKeysFixture, APageClosedByTheViewGoesAsItsSwitchWouldAndTheRollAlways)
{
    auto& view = studio.viewState;
    expectAsks ({
        { "the roll while it is up", [&view] { view.open (Page::pianoRoll); }, Page::pianoRoll, "", "roll closed" },
        { "the roll when it is not up", {}, Page::pianoRoll, "", "roll closed" },
        { "the mixer through its toggle", [&view] { view.open (Page::mixer); }, Page::mixer, "", "pages" },
        { "a closed live grid stays closed", {}, Page::live, "", "" },
        { "the score", [&view] { view.open (Page::score); }, Page::score, "", "score hidden" },
    }, [&view] (Page p) { view.pageAsks.close (p); });
}

TEST_F (ViewKeysFixture, TheDockKeyFlipsAndStoresTheDockOrSaysWhyItHasNoPlace)
{
    auto& view = studio.viewState;
    ASSERT_TRUE (view.mixDockOn);
    const struct
    {
        const char* what;
        bool place;
        std::function<void()> before;
        bool onAfter;
        const char* status; // the status text set (empty: none)
    } cases[] {
        { "off", true, {}, false, "" },
        { "on again", true, {}, true, "" },
        { "no room: says so and stays on", false, {}, true, "no room for the docked mixer - make the window taller" },
        { "a page covers the lanes", false, [&view] { view.open (Page::mixer); }, true,
          "the docked mixer sits under the lanes - F5 for the arrange view, then F10" },
        { "off while unseen is refused, so close the page and turn it off", true, [&view] { view.close (Page::mixer); }, false, "" },
        { "turned on without a place: on, and says why", false, [&view] { view.setPanel (studio::Panel::history, true); }, true,
          "no room for the docked mixer with History open - close it or make the window taller" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        dockHasPlace = c.place;
        if (c.before)
            c.before();
        statuses.clear();
        EXPECT_TRUE (studio.commandTable.run ("view.mixdock"));
        EXPECT_EQ (view.mixDockOn, c.onAfter);
        EXPECT_EQ (getUiFlag ("mixDock", ! c.onAfter), c.onAfter) << "stored in ui.json";
        EXPECT_EQ (lastStatus(), juce::String (c.status));
    }
}

// The View menu's page items, run from the menu, open their pages, and the
// four page ticks follow the view state as it stands after each.
TEST_F (ViewKeysFixture, ThePageItemsOfTheViewMenuOpenTheirPagesAndTheirTicksFollowTheView)
{
    auto& table = studio.commandTable;
    studio::addDefaultMenus (table);
    keys.registerMenus();
    const auto ticks = [&table]
    {
        juce::StringArray on;
        for (const char* id : { "view.menuArrange", "view.menuScore", "view.menuMixer", "view.menuLive" })
        {
            const auto* entry = table.findMenuEntry (id);
            EXPECT_NE (entry, nullptr) << id;
            if (entry != nullptr && table.menuEntryTicked (*entry))
                on.add (juce::String (id).fromFirstOccurrenceOf ("view.menu", false, false));
        }
        return on.joinIntoString (" ");
    };
    const auto item = [&table] (const char* id)
    {
        return [&table, id]
        {
            const auto* entry = table.findMenuEntry (id);
            ASSERT_NE (entry, nullptr) << id;
            auto action = table.menuEntryAction (*entry);
            ASSERT_TRUE (action) << id;
            action();
        };
    };
    auto& view = studio.viewState;
    const struct
    {
        const char* what;
        std::function<void()> act;
        const char* pages; // open afterwards
        const char* ticked;
    } cases[] {
        { "nothing open", [] {}, "", "Arrange" },
        { "the Mixer item", item ("view.menuMixer"), "mixer", "Mixer" },
        { "the Live item", item ("view.menuLive"), "live", "Live" },
        { "the Score item: the lanes' tick stays", item ("view.menuScore"), "score", "Arrange Score" },
        { "the Arrange item", item ("view.menuArrange"), "", "Arrange" },
        { "the roll over the lanes", [&view] { view.open (Page::pianoRoll); }, "roll", "" },
        { "the mixer under the live grid", [&view] { view.setPages (studio::PageSet().with (Page::mixer).with (Page::live)); },
          "mixer live", "Live" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        c.act();
        EXPECT_EQ (openPages(), c.pages);
        EXPECT_EQ (ticks(), c.ticked);
    }
}
} // namespace mivodaw::test
