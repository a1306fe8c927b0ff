/*
 * Holds the rules for which pages stay open together and which one shows, and the setters that
 * change the view. A page change runs through pagesAfter and then setPages, which stores the set
 * and notifies listeners. The setters write their fields before the notice, so a listener that
 * reads the view finds the new value.
 */
#include "studio/ViewState.h"

namespace mivodaw::studio
{
PageSet pagesAfter (PageSet open, Page page, bool opening)
{
    using P = Page;
    // Closing works even on a page that is not open: closing the mixer while only the roll is open
    // still takes the roll down.
    if (! opening)
    {
        // The mixer and the live grid take the roll down with them.
        if (page == P::mixer || page == P::live)
            return open.without (page).without (P::pianoRoll);
        return open.without (page);
    }
    switch (page)
    {
        case P::score:     return { P::score };
        case P::factory:   return { P::factory };
        // With the score and the mixer open, this leaves the score and the roll.
        case P::pianoRoll: return open.keeping ({ P::score, P::factory }).with (P::pianoRoll);
        case P::mixer:     return open.keeping ({ P::score }).with (P::mixer);
        case P::live:      return open.keeping ({ P::score }).with (P::live);
    }
    return open;
}

std::optional<Page> pageOnShow (PageSet open)
{
    // The list order is the precedence, not the enum's order: with the score and the mixer open
    // the mixer shows, and closing it reveals the score.
    for (auto p : { Page::pianoRoll, Page::mixer, Page::factory, Page::score, Page::live })
        if (open.has (p))
            return p;
    return std::nullopt;
}

bool canvasCovered (PageSet open)
{
    // The roll is left out, so a set holding only the roll gives false.
    return open.has (Page::mixer) || open.has (Page::live) || open.has (Page::factory) || open.has (Page::score);
}

const char* pageName (Page p)
{
    switch (p)
    {
        case Page::score:     return "score";
        case Page::factory:   return "factory";
        case Page::pianoRoll: return "roll";
        case Page::mixer:     return "mixer";
        case Page::live:      return "live";
    }
    return "?";
}

//==============================================================================
bool ViewState::open (Page p) { return setPages (pagesAfter (pages, p, true)); }

bool ViewState::close (Page p) { return setPages (pagesAfter (pages, p, false)); }

bool ViewState::setPages (PageSet next)
{
    if (next == pages)
        return false;
    pages = next;
    changed ({ ViewChange::pages });
    return true;
}

namespace
{
// The flag behind a panel, of a view or of a view to read only.
template <typename View>
auto& flagOf (View& v, Panel p) noexcept
{
    // Hands back a reference, const for a const view, so panel and setPanel share one mapping.
    switch (p)
    {
        case Panel::history:         return v.historyOpen;
        case Panel::fxRack:          return v.fxRackOpen;
        case Panel::tune:            return v.tuneOpen;
        case Panel::inspector:       return v.inspectorOpen;
        case Panel::mixDock:         return v.mixDockOn;
        case Panel::stage:           return v.stageShown;
        case Panel::deviceRowFolded: return v.deviceRowFolded;
        case Panel::help:            return v.helpShown;
    }
    return v.helpShown;
}
} // namespace

bool ViewState::panel (Panel p) const noexcept { return flagOf (*this, p); }

bool ViewState::setPanel (Panel p, bool on)
{
    auto& flag = flagOf (*this, p);
    if (flag == on)
        return false;
    flag = on;
    changed ({ ViewChange::panels });
    return true;
}

bool ViewState::setViewport (double startBeat, double zoom)
{
    // Compared exactly, so even the smallest difference counts as a change and is announced.
    if (startBeat == viewStartBeat && zoom == pixelsPerBeat)
        return false;
    viewStartBeat = startBeat;
    pixelsPerBeat = zoom;
    changed ({ ViewChange::viewport });
    return true;
}

bool ViewState::restoreViewport (const LaneViewState& kept)
{
    if (! kept.view.has_value())
        return false;
    setViewport (kept.view->first, kept.view->second);
    // True means a view was kept, even when it equals the current one and no notice went out.
    return true;
}

void ViewState::setLens (const juce::String& kind, std::set<juce::String> foldsKeptAside)
{
    // Nothing is compared here: setting the same lens again still notifies.
    lensKind = kind;
    savedFolds = std::move (foldsKeptAside);
    changed ({ ViewChange::lens });
}
} // namespace mivodaw::studio
