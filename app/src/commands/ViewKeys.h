#pragma once
// The view keys and page switches: the view selector's pick, the score,
// factory and chart keys, the Mix and Live toggles (mirror images of each
// other), the docked mixer's key, the page keys with their View menu items
// and Back. They decide which page is up and in which order pages close and
// open (studio::pagesAfter's rule), and set the view state's pages; the
// window seats what the value says (which page component shows, the canvas
// and its ruler uncovered) through `seats`, and takes the piano roll, the
// stage and the score's chart face its own way; the docked mixer's key asks
// the view's layout request itself. A page a desk asks the view for
// (studio::PageAsks) they open the way its own switch would, and close the
// same way. Message thread.
#include "studio/PanelContext.h"
#include "studio/ViewState.h"
#include <functional>

namespace mivodaw::commands
{
class ViewKeys
{
public:
    struct Seats
    {
        // A page's component shown or hidden after the view opened or closed
        // it (the score and the factory; the canvas back once nothing covers it).
        std::function<void (studio::Page, bool shown)> pageSeated;
        // The open pages' components and the toggles after the Mix or Live pages changed, the canvas with them.
        std::function<void()> pagesSeated;
        std::function<void()> closeRoll;    // the piano roll closes with its edits kept
        std::function<void()> backToSong;   // leaves the roll for the song: saved, stopped, the lanes rebuilt
        std::function<void (bool raise)> stage; // the stage raised over the lanes, or lowered
        std::function<void()> flipChart;    // the score page between notation and the chart
        std::function<bool()> dockSeated;   // the docked mixer found a place under the lanes
    } seats;

    explicit ViewKeys (studio::PanelContext&);

    // "view.score", "view.factory", "view.chart", "view.mixdock".
    void registerKeys();
    // The page keys ("view.arrange", "view.mix", "view.live", "view.flipLive")
    // with their View menu items, and Back's Escape while the roll is up.
    void registerCommands();
    // The View menu's page items ticked as the view stands: Arrange while
    // neither the live grid, the mixer nor the roll is up (the score leaves
    // it ticked), Score, Mixer (not under the live grid) and Live.
    void registerMenus();

    // View numbers: 0 the stage, 1 the lanes, 2 the score, 3 the mixer, 4
    // the live grid, 5 the factory. Any view but the stage lowers the stage first.
    void pickView (int view);
    void scoreKey();
    void factoryKey();
    // The chart: the score page shown as a document; again while up flips back to notation.
    void chartKey();
    // The score or the factory shown or hidden; what it closes goes its own way first.
    void showPage (studio::Page, bool show);
    // The Mix or the Live toggle now `on`: its page opens or closes by the rule
    // (the roll and the factory close first, each its own way).
    void pageButton (studio::Page, bool on);
    // F10: on a dock that is on but has no place it says why rather than
    // turning it off unseen; a dock turned on that finds no place says why too.
    void toggleMixDock();

private:
    studio::ViewState& view();
    // A page a desk asked the view for (studio::PageAsks), opened by its own switch's way unless it is open.
    void pageAsked (studio::Page);
    // A page a desk asked the view to close, closed by its own switch's way
    // while it is open (the roll by its seat whether or not it is up).
    void pageClosed (studio::Page);
    studio::Connection pagesAsked, pagesClosed;
    void closeTogglePages (studio::PageSet kept);
    studio::PanelContext& context;
};
} // namespace mivodaw::commands
