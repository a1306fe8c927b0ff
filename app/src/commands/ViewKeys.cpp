#include "commands/ViewKeys.h"
#include "base/UiSettings.h"
#include "studio/CommandTable.h"
#include "studio/DockRules.h"

namespace mivodaw::commands
{
using studio::Page;

namespace
{
    void call (const std::function<void()>& f)
    {
        if (f)
            f();
    }
} // namespace

ViewKeys::ViewKeys (studio::PanelContext& c) : context (c)
{
    pagesAsked = view().pageAsks.listen ([this] (Page page) { pageAsked (page); });
    pagesClosed = view().pageAsks.listenClose ([this] (Page page) { pageClosed (page); });
}

void ViewKeys::pageAsked (Page page)
{
    if (view().isOpen (page))
        return;
    if (page == Page::mixer || page == Page::live)
        pageButton (page, true);
    else if (page == Page::score || page == Page::factory)
        showPage (page, true);
    // The piano roll opens on a track, which an ask does not name.
}

void ViewKeys::pageClosed (Page page)
{
    // The roll's close hides its Back button and gives the canvas back even
    // when the roll is not up.
    if (page == Page::pianoRoll)
        return call (seats.closeRoll);
    if (! view().isOpen (page))
        return;
    if (page == Page::mixer || page == Page::live)
        pageButton (page, false);
    else
        showPage (page, false);
}

studio::ViewState& ViewKeys::view() { return context.view(); }

void ViewKeys::registerKeys()
{
    auto& table = context.commands();
    table.bind ("view.score", [this] { scoreKey(); });
    table.bind ("view.factory", [this] { factoryKey(); });
    table.bind ("view.chart", [this] { chartKey(); });
    table.bind ("view.mixdock", [this] { toggleMixDock(); });
}

void ViewKeys::registerCommands()
{
    auto& table = context.commands();
    // The page keys are the program's command table's; the pages also get
    // their places in the View menu, and Back its Escape.
    table.listInMenu ("View", { { "view.arrange", "Arrange" }, { "view.mix", "Mixer" }, { "view.live", "Live (session grid)" } });
    studio::Command back;
    back.id = "view.backToSong";
    back.section = "TRANSPORT + VIEW";
    back.key = juce::KeyPress (juce::KeyPress::escapeKey);
    back.keyText = "esc";
    back.help = "back to the song from the piano roll";
    table.add (back);

    table.bind ("view.arrange", [this] { pickView (1); });
    table.bind ("view.mix", [this] { pickView (3); });
    table.bind ("view.live", [this] { pickView (4); });
    table.bind ("view.flipLive", [this] { pickView (view().isOpen (Page::live) ? 1 : 4); });
    table.bind ("view.backToSong", [this] { call (seats.backToSong); }, [this] { return view().isOpen (Page::pianoRoll); });
}

void ViewKeys::registerMenus()
{
    auto& table = context.commands();
    const auto tick = [&table] (const char* id, std::function<bool()> ticked)
    {
        const bool known = table.bindMenu (id, {}, {}, std::move (ticked), {});
        jassert (known);
        juce::ignoreUnused (known);
    };
    const auto open = [this] (Page page) { return view().isOpen (page); };
    tick ("view.menuArrange", [open] { return ! open (Page::live) && ! open (Page::mixer) && ! open (Page::pianoRoll); });
    tick ("view.menuScore", [open] { return open (Page::score); });
    tick ("view.menuMixer", [open] { return open (Page::mixer) && ! open (Page::live); });
    tick ("view.menuLive", [open] { return open (Page::live); });
}

void ViewKeys::pickView (int v)
{
    if (v == 0)
    {
        if (! view().stageShown && seats.stage)
            seats.stage (true);
        return;
    }
    if (seats.stage)
        seats.stage (false);
    if (v == 2)
        return showPage (Page::score, true);
    if (v == 5)
        return showPage (Page::factory, true);
    if (view().isOpen (Page::pianoRoll))
        call (seats.backToSong); // saved, stopped, the song in the engine, the lanes rebuilt
    if (view().isOpen (Page::score))
        showPage (Page::score, false);
    if (view().isOpen (Page::factory))
        showPage (Page::factory, false);
    // The lanes turn both toggles off, the mixer turns Mix on; any other view is the live grid.
    for (auto [page, wanted] : { std::pair { Page::mixer, v == 3 }, std::pair { Page::live, v != 1 && v != 3 } })
        if (view().isOpen (page) != wanted)
            pageButton (page, wanted);
}

void ViewKeys::scoreKey()
{
    if (seats.stage)
        seats.stage (false);
    showPage (Page::score, ! view().isOpen (Page::score));
}

void ViewKeys::factoryKey()
{
    if (seats.stage)
        seats.stage (false);
    showPage (Page::factory, ! view().isOpen (Page::factory));
}

void ViewKeys::chartKey()
{
    showPage (Page::score, true); // closes the roll and the factory, releases Mix and Live, hides the lanes
    call (seats.flipChart);
}

// The Mix and Live pages a page opening closes go the way a click on their toggle would close them.
void ViewKeys::closeTogglePages (studio::PageSet kept)
{
    for (auto page : { Page::mixer, Page::live })
        if (view().isOpen (page) && ! kept.has (page))
            pageButton (page, false);
}

void ViewKeys::showPage (Page page, bool show)
{
    jassert (page == Page::score || page == Page::factory);
    if (! show)
    {
        view().close (page);
        if (seats.pageSeated)
            seats.pageSeated (page, false);
        return;
    }
    const auto kept = studio::pagesAfter (view().pages, page, true);
    if (view().isOpen (Page::pianoRoll) && ! kept.has (Page::pianoRoll))
        call (seats.closeRoll);
    // The score closes the factory before the toggles' pages; the factory the toggles' pages before the score.
    const auto other = page == Page::score ? Page::factory : Page::score;
    if (page == Page::score && view().isOpen (other) && ! kept.has (other))
        showPage (other, false);
    closeTogglePages (kept);
    if (page == Page::factory && view().isOpen (other) && ! kept.has (other))
        showPage (other, false);
    view().open (page);
    if (seats.pageSeated)
        seats.pageSeated (page, true);
}

void ViewKeys::pageButton (Page page, bool on)
{
    jassert (page == Page::mixer || page == Page::live);
    const auto kept = studio::pagesAfter (view().pages, page, on);
    if (view().isOpen (Page::pianoRoll) && ! kept.has (Page::pianoRoll))
        call (seats.closeRoll);
    if (view().isOpen (Page::factory) && ! kept.has (Page::factory))
        showPage (Page::factory, false);
    view().setPages (kept);
    call (seats.pagesSeated); // the ruler, the lanes and the scroll bar only while no page covers them
}

void ViewKeys::toggleMixDock()
{
    auto& v = view();
    const auto seated = [this] { return seats.dockSeated && seats.dockSeated(); };
    const auto why = [&v] { return studio::mixDockRefusal (v, ! v.shownPage().has_value()); };
    if (v.mixDockOn && ! seated())
        return context.status().set (why());
    v.togglePanel (studio::Panel::mixDock);
    setUiValue ("mixDock", v.mixDockOn);
    v.layout.relayoutAndRepaint(); // the dock takes its place under the lanes, or gives it back
    if (v.mixDockOn && ! seated())
        context.status().set (why());
}
} // namespace mivodaw::commands
