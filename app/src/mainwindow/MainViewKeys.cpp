// The window's view keys and page switches: the view selector, the page keys
// with their View menu items and Back, the score, factory and chart keys, the
// Mix and Live buttons (mirror images of each other), the docked mixer's key
// and the piano roll following a take. They decide which page is up and in
// which order pages close and open; the pages' own show and hide steps are in
// MainPages.cpp.
#include "mainwindow/MainComponent.h"
#include "lanes/RollFollow.h"

using namespace mivodaw;
using mivodaw::studio::Page;

void MainComponent::registerViewKeys()
{
    auto& table = studio.commandTable;
    table.bind ("view.score", [this] { viewScoreAction(); });
    table.bind ("view.factory", [this] { viewFactoryAction(); });
    table.bind ("view.chart", [this] { viewChartAction(); });
    table.bind ("view.mixdock", [this] { toggleMixDockAction(); });
}

// The page keys and the View menu's pages. Each leaves the page it is on
// (the roll the way Back does) and then sets the Mix and Live toggles.
void MainComponent::registerViewCommands()
{
    auto& table = studio.commandTable;
    // The page keys are the program's command table's; the pages also get
    // their places in the View menu, and Back its Escape.
    table.listInMenu ("View", { { "view.arrange", "Arrange" }, { "view.mix", "Mixer" }, { "view.live", "Live (session grid)" } });
    mivodaw::studio::Command back;
    back.id = "view.backToSong";
    back.section = "TRANSPORT + VIEW";
    back.key = juce::KeyPress (juce::KeyPress::escapeKey);
    back.keyText = "esc";
    back.help = "back to the song from the piano roll";
    table.add (back);

    table.bind ("view.arrange", [this] { pickViewAction (1); });
    table.bind ("view.mix", [this] { pickViewAction (3); });
    table.bind ("view.live", [this] { pickViewAction (4); });
    table.bind ("view.flipLive", [this] { pickViewAction (liveGrid.isVisible() ? 1 : 4); });
    table.bind ("view.backToSong", [this] { backToSong(); }, [this] { return pianoRoll.isVisible(); });
}

// View numbers: 0 the stage, 1 the lanes, 2 the score, 3 the mixer, 4 the
// live grid, 5 the factory. Any view but the stage lowers the stage first.
void MainComponent::viewTabAction (int view)
{
    if (view == 0)
    {
        if (! viewState.stageShown)
            showStageVeil (true);
        return;
    }
    flushPendingLayout();
    if (view == 2)
        return showScore (true);
    if (view == 5)
        return showFactory (true);
    if (viewState.isOpen (Page::pianoRoll))
        backToSong(); // saved, stopped, the song in the engine, the lanes rebuilt
    if (viewState.isOpen (Page::score))
        showScore (false);
    if (viewState.isOpen (Page::factory))
        showFactory (false);
    // The lanes turn both toggles off, the mixer turns Mix on; any other view is the live grid.
    const std::pair<juce::TextButton*, bool> toggles[] = { { &views.mixerViewButton, view == 3 },
                                                           { &views.liveViewButton, view != 1 && view != 3 } };
    for (auto [toggle, wanted] : toggles)
        if (toggle->getToggleState() != wanted)
        {
            toggle->setToggleState (wanted, juce::dontSendNotification);
            toggle->onClick();
        }
}

void MainComponent::viewScoreAction()
{
    flushPendingLayout();
    showScore (! viewState.isOpen (Page::score));
}

void MainComponent::viewFactoryAction()
{
    flushPendingLayout();
    showFactory (! viewState.isOpen (Page::factory));
}

// The chart: the score page shown as a document. Pressing the key again while
// the page is up flips back to notation.
void MainComponent::viewChartAction()
{
    showScore (true); // closes the roll and the factory, releases Mix and Live, hides the lanes
    auto& page = views.scorePage;
    page.chartMode = ! page.chartMode;
    page.scrollY = 0;
    page.repaint();
}

// The Mix or the Live toggle was clicked: its page opens or closes by the
// view's rule (the roll and the factory close first, each its own way).
void MainComponent::pageButtonAction (bool mixer)
{
    const auto page = mixer ? Page::mixer : Page::live;
    const bool on = (mixer ? views.mixerViewButton : views.liveViewButton).getToggleState();
    const auto kept = studio::pagesAfter (viewState.pages, page, on);
    if (viewState.isOpen (Page::pianoRoll) && ! kept.has (Page::pianoRoll))
        closePianoRoll();
    if (viewState.isOpen (Page::factory) && ! kept.has (Page::factory))
        showFactory (false);
    viewState.setPages (kept);
    seatPages();
    returnToCanvas(); // the ruler, the lanes and the scroll bar only while no page covers them
}

// A take arrived while the roll shows a track: the roll follows the take's
// version of that track, or, when the take has no track of that name, the
// roll closes with its edits kept.
void MainComponent::followTakeInRoll()
{
    // A take layer's preview follows the newer take: the layer's track (its
    // notes come through the take's record), tempo and length.
    if (pianoRoll.song == &rollPreviewSong && rollPreviewSong.tracks.size() == 1)
    {
        const auto& take = takeStand.takeSong;
        const auto name = rollPreviewSong.tracks[0].name;
        for (const auto& layer : take.tracks)
            if (layer.name == name)
            {
                rollPreviewSong.bpm = take.bpm;
                rollPreviewSong.lengthBars = take.lengthBars;
                rollPreviewSong.tracks[0] = layer;
                rollPreviewSong.tracks[0].notes.clear();
                pianoRoll.refreshNotes();
                break;
            }
        return;
    }
    const auto& tracks = session.song.tracks;
    if (! pianoRoll.isVisible() || ! juce::isPositiveAndBelow (pianoRoll.trackIndex, (int) tracks.size()))
        return;
    if (auto reference = mivodaw::lanes::rollTakeReference (takeStand.takeSong, tracks[(size_t) pianoRoll.trackIndex].name))
    {
        pianoRoll.takeReference = std::move (*reference);
        pianoRoll.repaint();
    }
    else
    {
        backToSong();
    }
}
