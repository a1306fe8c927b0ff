// The window's view as a value: which pages close each other (every page
// opened and closed from every set of open pages), the page on show and the
// canvas's cover, the side panels across page changes, the notices the
// setters send, and the canvas viewport kept per song through view_state.json.
#include "StudioTestSupport.h"
#include "studio/ViewState.h"

using namespace mivodaw;
using namespace mivodaw::studio;

namespace
{
constexpr Page allPages[] { Page::score, Page::factory, Page::pianoRoll, Page::mixer, Page::live };

juce::String namesOf (PageSet s)
{
    juce::StringArray names;
    for (auto p : allPages)
        if (s.has (p))
            names.add (pageName (p));
    return names.isEmpty() ? juce::String ("canvas") : names.joinIntoString ("+");
}

// The rule written out page by page, as the window's page operations apply it.
PageSet expectedAfter (PageSet open, Page page, bool opening)
{
    PageSet after = open;
    if (! opening)
    {
        after = after.without (page);
        if (page == Page::mixer || page == Page::live)
            after = after.without (Page::pianoRoll); // the toggles' action closes the roll too
        return after;
    }
    switch (page)
    {
        case Page::score:     return { Page::score };   // the roll, the factory, Mix and Live close
        case Page::factory:   return { Page::factory }; // the roll, Mix and Live, the score close
        case Page::pianoRoll: return after.without (Page::mixer).without (Page::live).with (Page::pianoRoll);
        case Page::mixer:     return after.without (Page::pianoRoll).without (Page::factory).without (Page::live).with (Page::mixer);
        case Page::live:      return after.without (Page::pianoRoll).without (Page::factory).without (Page::mixer).with (Page::live);
    }
    return after;
}
} // namespace

// Every page opened and closed from every one of the 32 sets of open pages.
TEST (ViewState, EveryPageOpenedAndClosedFromEverySetOfOpenPages)
{
    for (unsigned bits = 0; bits < 32; ++bits)
    {
        const auto open = PageSet::fromBits ((std::uint8_t) bits);
        for (auto page : allPages)
            for (bool opening : { true, false })
            {
                SCOPED_TRACE (namesOf (open) + (opening ? " open " : " close ") + pageName (page));
                const auto after = pagesAfter (open, page, opening);
                EXPECT_EQ (namesOf (after), namesOf (expectedAfter (open, page, opening)));
                EXPECT_EQ (after.has (page), opening) << "the page asked for is open (or closed) after";
            }
    }
}

// The transitions a user makes one after another, and what shows after each.
TEST (ViewState, PagesCloseEachOtherAndClosingOneReturnsToTheCanvas)
{
    struct Step
    {
        Page page;
        bool opening;
        const char* open;  // the pages open after
        const char* shown; // the page on show
        bool covered;      // the canvas covered
    };
    const Step steps[] {
        { Page::score, true, "score", "score", true },
        { Page::pianoRoll, true, "score+roll", "roll", true },   // the roll opens over the score
        { Page::pianoRoll, false, "score", "score", true },      // and gives it back
        { Page::mixer, true, "score+mixer", "mixer", true },     // the mixer leaves the score
        { Page::live, true, "score+live", "score", true },       // Mix and Live close each other; the score stays over the grid
        { Page::factory, true, "factory", "factory", true },     // the factory closes everything
        { Page::pianoRoll, true, "factory+roll", "roll", true },
        { Page::mixer, true, "mixer", "mixer", true },           // the mixer closes the roll and the factory
        { Page::pianoRoll, true, "roll", "roll", false },        // the roll closes the mixer; it covers the canvas itself
        { Page::live, false, "canvas", "canvas", false },        // closing Live takes the roll with it
        { Page::score, true, "score", "score", true },
        { Page::score, false, "canvas", "canvas", false },       // closing the last page: the canvas is back
    };
    ViewState view;
    for (const auto& s : steps)
    {
        SCOPED_TRACE (juce::String (s.opening ? "open " : "close ") + pageName (s.page));
        if (s.opening)
            view.open (s.page);
        else
            view.close (s.page);
        EXPECT_EQ (namesOf (view.pages), s.open);
        const auto shown = view.shownPage();
        EXPECT_EQ (juce::String (shown ? pageName (*shown) : "canvas"), s.shown);
        EXPECT_EQ (canvasCovered (view.pages), s.covered);
    }
}

// The side panels and the switches beside the pages stay as they were across
// every page change; the history panel gives its room to the roll only.
TEST (ViewState, SidePanelsStayOpenAcrossPageChanges)
{
    ViewState view;
    view.setPanel (Panel::history, true);
    view.setPanel (Panel::fxRack, true);
    view.setPanel (Panel::tune, true);
    view.setPanel (Panel::inspector, true);
    view.setPanel (Panel::mixDock, false);
    view.setViewport (12.0, 40.0);
    for (auto page : allPages)
        for (bool opening : { true, false })
        {
            SCOPED_TRACE (juce::String (opening ? "open " : "close ") + pageName (page));
            if (opening)
                view.open (page);
            else
                view.close (page);
            EXPECT_TRUE (view.historyOpen && view.fxRackOpen && view.tuneOpen && view.inspectorOpen);
            EXPECT_FALSE (view.mixDockOn);
            EXPECT_EQ (view.viewStartBeat, 12.0);
            EXPECT_EQ (view.historyShown(), ! view.isOpen (Page::pianoRoll));
        }

    // Closing a panel is its own change.
    EXPECT_TRUE (view.setPanel (Panel::history, false));
    EXPECT_FALSE (view.historyShown());
    EXPECT_FALSE (view.setPanel (Panel::history, false)) << "no change, no notice";
    EXPECT_TRUE (view.togglePanel (Panel::inspector));
    EXPECT_FALSE (view.inspectorOpen);
}

TEST (ViewState, EachSetterTellsItsListenersWhatChangedAndOnlyWhenItDid)
{
    ViewState view;
    std::vector<unsigned> heard;
    const auto c = view.listen ([&] (const ViewChange& change) { heard.push_back (change.parts); });
    view.open (Page::mixer);
    view.open (Page::mixer);        // already open
    view.setPanel (Panel::stage, true);
    view.setPanel (Panel::stage, true);
    view.setViewport (4.0, 30.0);
    view.setViewport (4.0, 30.0);
    view.setLens ("low", { "drums" });
    view.close (Page::score);       // not open
    EXPECT_EQ (heard, (std::vector<unsigned> { ViewChange::pages, ViewChange::panels, ViewChange::viewport, ViewChange::lens }));
    EXPECT_EQ (view.lensKind, "low");
    EXPECT_EQ (view.savedFolds, (std::set<juce::String> { "drums" }));
}

// Each song keeps its own canvas view in view_state.json: zoomed on one song,
// another without a kept view leaves the viewport alone, and the first comes
// back as it was when its song opens again.
TEST (ViewState, TheViewportIsKeptPerSong)
{
    const auto folder = test::makeTempFolder ("viewstate");
    const auto file = folder.getChildFile ("view_state.json");
    ViewState view;

    view.setViewport (32.0, 48.5);
    LaneViewState kept;
    kept.view = std::pair { view.viewStartBeat, view.pixelsPerBeat };
    ASSERT_TRUE (writeViewState (file, "alpha", kept));

    // "beta" has no view of its own: the viewport stays where it is.
    view.setViewport (2.0, 20.0);
    EXPECT_FALSE (view.restoreViewport (readViewState (file, "beta")));
    EXPECT_EQ (view.viewStartBeat, 2.0);
    EXPECT_EQ (view.pixelsPerBeat, 20.0);

    // "alpha" again: its own view.
    EXPECT_TRUE (view.restoreViewport (readViewState (file, "alpha")));
    EXPECT_EQ (view.viewStartBeat, 32.0);
    EXPECT_EQ (view.pixelsPerBeat, 48.5);
}
