#pragma once
// How the window stands, as a value: the pages open over the arrangement
// canvas (the one on show is the first of the piano roll, the mixer, the
// factory, the score and the live grid that is open), the side panels and
// the stage, the device row's fold and page, the canvas viewport, the lens
// over the lane families and the key help. Who changes it through its
// setters tells its listeners what changed; the layout reads it. The
// per-song lane view that view_state.json keeps is ViewStateFile.h's.
//
// Which pages close each other is a plain rule (pagesAfter): opening the
// score or the factory closes every other page; the piano roll opens over
// the score and the factory and closes the mixer and the live grid; the
// mixer and the live grid close each other, the roll and the factory and
// leave the score; closing the mixer or the live grid closes the roll too;
// closing a page otherwise closes only that page, and the canvas comes back
// once nothing covers it. Message thread.
#include "studio/LayoutRequest.h"
#include "studio/Listeners.h"
#include "studio/RollOnShow.h"
#include "studio/ViewStateFile.h"
#include <juce_core/juce_core.h>
#include <cstdint>
#include <optional>
#include <set>

namespace mivodaw::studio
{
enum class Page : std::uint8_t
{
    score,
    factory,
    pianoRoll,
    mixer,
    live,
};

// A set of open pages.
struct PageSet
{
    std::uint8_t bits = 0;

    static constexpr std::uint8_t bit (Page p) noexcept { return (std::uint8_t) (1u << (unsigned) p); }
    constexpr PageSet() = default;
    constexpr PageSet (std::initializer_list<Page> pages)
    {
        for (auto p : pages)
            bits |= bit (p);
    }
    constexpr bool has (Page p) const noexcept { return (bits & bit (p)) != 0; }
    constexpr bool empty() const noexcept { return bits == 0; }
    constexpr PageSet with (Page p) const noexcept { return fromBits ((std::uint8_t) (bits | bit (p))); }
    constexpr PageSet without (Page p) const noexcept { return fromBits ((std::uint8_t) (bits & ~bit (p))); }
    constexpr PageSet keeping (PageSet kept) const noexcept { return fromBits ((std::uint8_t) (bits & kept.bits)); }
    constexpr bool operator== (const PageSet&) const = default;
    static constexpr PageSet fromBits (std::uint8_t b) noexcept
    {
        PageSet s;
        s.bits = b;
        return s;
    }
};

// What opening (or closing) `page` leaves open, by the rule above.
PageSet pagesAfter (PageSet open, Page page, bool opening);

// The page that fills the main area: the roll, else the mixer, the factory,
// the score, the live grid; none (the canvas) when no page is open.
std::optional<Page> pageOnShow (PageSet open);

// The canvas (the ruler and the lanes) is covered by the mixer, the live
// grid, the factory or the score; the roll covers it on its own while it shows.
bool canvasCovered (PageSet open);

// "score", "factory", "roll", "mixer", "live".
const char* pageName (Page);

// "This page up, the way its own switch would open it", asked by a desk
// that wants a page shown (the library placing loops onto the live grid),
// and "this page down, the way its own switch would close it" (the take desk
// leaving the roll for the song). The view keys (commands/ViewKeys) answer
// both; a page already open stays as it is, a closed one closed (the roll
// alone closes its own way either way). With no one listening (a studio
// without the view keys) an ask does nothing. Message thread.
class PageAsks
{
public:
    Connection listen (std::function<void (Page)> listener) { return asks.add (std::move (listener)); }
    void show (Page page) const { asks.broadcast (page); }
    Connection listenClose (std::function<void (Page)> listener) { return closes.add (std::move (listener)); }
    void close (Page page) const { closes.broadcast (page); }

private:
    Listeners<Page> asks, closes;
};

// What changed in the view; one notice may say several.
struct ViewChange
{
    enum Part : unsigned
    {
        pages = 1u << 0,
        panels = 1u << 1,   // the side panels, the stage, the docked mixer, the device row, the key help
        viewport = 1u << 2, // the canvas's first beat and zoom
        lens = 1u << 3,     // the lens over the lane families and the folds it keeps aside
    };
    unsigned parts = 0;
    bool has (Part p) const noexcept { return (parts & p) != 0; }
};

// The panels and switches beside the pages.
enum class Panel : std::uint8_t
{
    history,
    fxRack,
    tune,
    inspector,
    mixDock,
    stage,
    deviceRowFolded,
    help,
};

class ViewState
{
public:
    //==============================================================================
    // The value (read freely; change it through the setters below so the
    // listeners hear it).
    PageSet pages;

    bool historyOpen = false;
    bool fxRackOpen = false;
    bool tuneOpen = false;
    bool inspectorOpen = false;
    bool mixDockOn = true;       // persisted as ui.json "mixDock"
    bool stageShown = false;     // the agent's stage is up
    bool deviceRowFolded = false; // persisted as ui.json "deviceRowFolded"
    int deviceRowPage = 0;       // 0 the chain, 1 the mixer strip, 2 the clip
    bool helpShown = false;      // the key help over the window

    // The canvas: its first visible beat, its zoom (0 fits the song).
    double viewStartBeat = 0.0, pixelsPerBeat = 0.0;

    // The lens over the lane families, and the user's folds it keeps aside.
    juce::String lensKind;
    std::set<juce::String> savedFolds;

    // What the piano roll shows (kept by the roll's binding, no notice).
    RollOnShow roll;

    // The window's layout pass, asked again (the window listens to it).
    LayoutRequest layout;
    // A page asked up by a desk (the view keys listen to it).
    PageAsks pageAsks;

    //==============================================================================
    bool isOpen (Page p) const noexcept { return pages.has (p); }
    std::optional<Page> shownPage() const { return pageOnShow (pages); }

    // Opens or closes a page by the rule; false when nothing changed.
    bool open (Page);
    bool close (Page);
    bool setPages (PageSet);

    bool panel (Panel) const noexcept;
    bool setPanel (Panel, bool on);
    bool togglePanel (Panel p) { return setPanel (p, ! panel (p)); }

    bool setViewport (double startBeat, double pixelsPerBeat);
    // The canvas view a song's lane view kept (view_state.json); a lane view
    // without one leaves the viewport as it is. True when it was restored.
    bool restoreViewport (const LaneViewState&);
    void setLens (const juce::String& kind, std::set<juce::String> foldsKeptAside);

    // The history panel takes its room while it is open and the roll is not up.
    bool historyShown() const noexcept { return historyOpen && ! pages.has (Page::pianoRoll); }

    //==============================================================================
    Connection listen (Listeners<ViewChange>::Listener listener) { return listeners.add (std::move (listener)); }
    // Tells the listeners (after a change written to the fields directly).
    void changed (ViewChange change) const
    {
        if (change.parts != 0)
            listeners.broadcast (change);
    }

private:
    Listeners<ViewChange> listeners;
};
} // namespace mivodaw::studio
