// Which view fills the main area: the arrangement canvas or one of the pages
// that cover it (score, factory, piano roll, mixer, live grid), the stage,
// the docked mixer, and the keyboard focus ring drawn over the children.
#include "mainwindow/MainComponent.h"
#include "mainwindow/WindowOverlays.h"
#include "commands/KeyHelpOverlay.h"
#include "factory/FactoryBindings.h"
#include "mainwindow/MainPaint.h"
#include "score/ScoreBindings.h"
#include "score/TakeMarks.h"
#include "base/UiSettings.h"
#include "song/SongChanges.h"
#include "studio/DockRules.h"
#include "theme/Painters.h"
#include "theme/SheetStore.h"
#include "theme/StatusStrip.h"
#include "theme/UiClock.h"

using namespace mivodaw;
using mivodaw::studio::Page;

void MainComponent::buildMainViews()
{
    for (auto* c : std::initializer_list<juce::Component*> { &views.ruler, &views.navigator, &views.hScrollBar, &views.songSummaryLabel,
                                                             &views.shorterRowsButton, &views.fitRowsButton, &views.tallerRowsButton })
        addAndMakeVisible (c);
    for (auto* c : std::initializer_list<juce::Component*> { &views.vScrollBar, &views.backButton, &views.mixerPanel, &views.mixDockPanel,
                                                             &views.scorePage, &views.mixerViewButton, &views.liveViewButton })
        addChildComponent (c);
    for (auto* bar : { &views.hScrollBar, &views.vScrollBar })
    {
        bar->setAutoHide (false);
        bar->addListener (this);
    }
    views.songSummaryLabel.setJustificationType (juce::Justification::centredLeft);
    views.songSummaryLabel.setColour (juce::Label::textColourId, theme::textDim);
    for (auto* toggle : { &views.mixerViewButton, &views.liveViewButton })
        toggle->setClickingTogglesState (true);
    views.mixerViewButton.onClick = [this] { mixerViewAction(); };
    views.liveViewButton.onClick = [this] { toggleLiveViewAction(); };
    views.backButton.onClick = [this] { actions.backToSongAction(); };
    seatViewKeys();
}

mainwindow::MainView MainComponent::currentMainView() const
{
    using V = mainwindow::MainView;
    const auto page = viewState.shownPage();
    if (! page)
        return V::arrangement;
    switch (*page)
    {
        case Page::pianoRoll: return V::pianoRoll;
        case Page::mixer:     return V::mixer;
        case Page::factory:   return V::factory;
        case Page::score:     return V::score;
        case Page::live:      return V::live;
    }
    return V::arrangement;
}

// The pages as the view has them: each page's component shows while its page
// is open, and the Mix and Live toggles say whether theirs are.
void MainComponent::seatPages()
{
    const auto& open = viewState.pages;
    const std::pair<Page, juce::Component*> pages[] { { Page::score, &views.scorePage }, { Page::factory, &factoryPanel },
                                                      { Page::pianoRoll, &pianoRoll }, { Page::mixer, &views.mixerPanel },
                                                      { Page::live, &liveGrid } };
    for (const auto& [page, component] : pages)
        component->setVisible (open.has (page));
    views.mixerViewButton.setToggleState (open.has (Page::mixer), juce::dontSendNotification);
    views.liveViewButton.setToggleState (open.has (Page::live), juce::dontSendNotification);
}

// Every closing operation ends here: the canvas comes back unless another
// page still covers it.
void MainComponent::returnToCanvas() { seatCanvas (! studio::canvasCovered (viewState.pages)); }

// The canvas shown or covered (its scroll bar only while zoomed past fit),
// then the window laid out and painted again.
void MainComponent::seatCanvas (bool shown)
{
    views.ruler.setVisible (shown);
    for (auto* lane : lanes)
        lane->setVisible (shown);
    views.hScrollBar.setVisible (shown && viewState.pixelsPerBeat > laneStack.fitPixelsPerBeat());
    resized();
    repaint();
}

// The score or the factory the view keys opened or closed: the page's own
// steps, its component, and the canvas hidden under it or back.
void MainComponent::seatPage (Page page, bool shown)
{
    const bool score = page == Page::score;
    if (score)
        views.scorePage.song = &session.song;
    else
        factoryPanel.song = &session.song;
    seatPages();
    if (! shown)
    {
        if (! score)
            factoryPanel.rememberPotStates();
        return returnToCanvas();
    }
    if (score)
    {
        score::syncScoreTakeMarks (views.scorePage, takeStand, session.song);
        scorePageOpened (views.scorePage);
    }
    else
    {
        factory::factoryPageOpened (factoryPanel);
    }
    seatCanvas (false);
    if (! score)
        studio.statusLine.set (factoryPanel.pageLine());
}

// What the view keys leave to the window: the seats, the roll, the stage and
// the score's chart face.
void MainComponent::seatViewKeys()
{
    auto& s = viewKeys.seats;
    s.pageSeated = [this] (Page page, bool shown) { seatPage (page, shown); };
    s.pagesSeated = [this]
    {
        seatPages();
        returnToCanvas();
    };
    s.closeRoll = [this] { closePianoRoll(); };
    s.backToSong = [this] { backToSong(); };
    s.stage = [this] (bool raise) { raise ? showStageVeil (true) : flushPendingLayout(); };
    s.flipChart = [this] { flipScoreChart (views.scorePage); };
    s.dockSeated = [this] { return views.mixDockPanel.isVisible(); };
}

void MainComponent::showPianoRoll (bool show)
{
    if (! show)
    {
        viewState.close (Page::pianoRoll);
        seatPages();
        views.backButton.setVisible (false);
        returnToCanvas();
        syncHorizontalScroll();
        return;
    }
    viewState.open (Page::pianoRoll); // the mixer and the live grid close, their toggles quietly
    seatPages();
    views.backButton.setVisible (true);
    seatCanvas (false);
    if (pianoRoll.isShowing())
        pianoRoll.grabKeyboardFocus();
}

// Raises the stage: the agent column glides into the centre over a veil and
// the lanes fade out under it (the blend follows on the pulse).
void MainComponent::showStageVeil (bool show)
{
    if (! show)
        return flushPendingLayout();
    if (viewState.stageShown)
        return;
    viewState.setPanel (studio::Panel::stage, true);
    if (! headerBar.agentButton.getToggleState())
        headerBar.agentButton.setToggleState (true, juce::dontSendNotification);
    showSelectionCards(); // the rails' selection and chain cards (editing wiring)
    resized();
    repaint();
}

// Lowers the stage when it is up: the lanes come back.
void MainComponent::flushPendingLayout()
{
    if (! viewState.stageShown)
        return;
    viewState.setPanel (studio::Panel::stage, false);
    for (auto* lane : lanes)
        lane->setVisible (true);
    resized();
    repaint();
}

//==============================================================================
// A press in another of the program's windows (a menu, a dialog) within the
// last 400 ms: the framework keeps the time of the last press in any of them.
bool MainComponent::pressedElsewhereLately() const
{
    const auto last = juce::Desktop::getInstance().getMainMouseSource().getLastMouseDownTime();
    const auto age = juce::Time::getCurrentTime().toMilliseconds() - last.toMilliseconds();
    return last.toMilliseconds() > 0 && age >= 0 && age <= 400;
}

// The keyboard focus ring: shown when focus moves by keyboard (more than
// 400 ms after the last press), around a child of this window only.
void MainComponent::globalFocusChanged (juce::Component* focused)
{
    // A native focus event that finds no remembered component gives the focus
    // to the window around this one, where no key reaches the song. That
    // event can come late as the window maps (after the start focus was
    // already taken), or when the user comes back to the window: the focus
    // goes on to the start target until the user's first press, then here.
    if (focused != nullptr && focused != this && focused == getTopLevelComponent() && isShowing()
        && ! isCurrentlyBlockedByAnotherModalComponent())
    {
        auto* target = startFocus != nullptr && lastPointerDownMs <= startFocusSinceMs ? startFocus.getComponent() : this;
        if (target->getWantsKeyboardFocus())
        {
            target->grabKeyboardFocus();
            return;
        }
    }
    focusRingShown = focused != nullptr && theme::nowMs() - lastPointerDownMs > 400 && ! pressedElsewhereLately();
    if (focusRingShown && focused != nullptr && isParentOf (focused))
        focusRingTarget = focused;
    else
        focusRingTarget = nullptr;

    juce::Rectangle<int> area;
    if (auto* target = focusRingTarget.get())
    {
        const auto r = getLocalArea (target, target->getLocalBounds());
        area = { r.getX() - 5, r.getY() - 5, std::max (0, r.getWidth() + 10), std::max (0, r.getHeight() + 10) };
    }
    if (! focusRingRect.isEmpty())
        repaint (focusRingRect);
    if (! area.isEmpty())
        repaint (area);
    focusRingRect = area;
}

// Over the children: the status strip along the header's bottom edge, the
// window's overlays, then the key help.
void MainComponent::paintOverChildren (juce::Graphics& g)
{
    if (! layout.headerInfoRect.isEmpty() && g.clipRegionIntersects (layout.headerInfoRect))
    {
        theme::StatusStripInfo info;
        info.cpuLoad = (float) headerBar.xrunChip.earsCpu;
        info.ramGb = headerBar.machine.memGb;
        info.diskPercent = headerBar.machine.diskUsedPct;
        info.rateText = headerBar.machine.deviceRateText;
        info.latencyText = headerBar.machine.deviceLatencyText;
        info.xruns = std::max (0, headerBar.xrunChip.earsXruns);
        info.midiActive = theme::nowMs() - (juce::uint32) livePlay.hub.midiInMs.load() <= 399;
        info.songName = session.songName;
        info.rtText = rtBadges.statusText;
        if (layout.statusInStrip)
            info.statusText = headerBar.statusLabel.getText();
        statusStripPicture.draw (g, layout.headerInfoRect, info);
        if (layout.statusInStrip && agentLink.connectorRunning())
        {
            // A running job's pill where the status line shows.
            const auto area = theme::layoutStatusStrip (layout.headerInfoRect, info).statusArea.reduced (2, 4);
            const auto& running = agentLink.tools.connectors.job;
            const mainwindow::JobPillView job { running.stage, running.detail, running.title,
                                                running.progress, theme::nowMs() - running.startedMs, theme::nowMs() };
            mainwindow::paintJobPill (g, area, job);
        }
    }
    auto overlays = windowOverlays();
    if (const auto logo = mainwindow::logoArea (getWidth()); g.clipRegionIntersects (logo))
    {
        // The logo's picture holds the frame over it when nothing covers it (MainPaint.cpp).
        mainwindow::MainPaintView v;
        v.width = getWidth();
        v.height = getHeight();
        v.logoClearOfChildren = logoClearOfChildren();
        if (mainwindow::logoHoldsFrame (v, theme::displayScale (g)))
            overlays.frameHeld = logo;
    }
    mainwindow::paintWindowOverlays (g, overlays); // frame, shadows, lamps, focus ring, drags (MainOverlays.cpp)
    if (viewState.helpShown) // the key help, last (commands/KeyHelpOverlay)
        commands::paintKeyHelp (g, getWidth(), getHeight(), studio.commandTable, consoleFrost.frost,
                                commands::keyHelpOpacity (helpOpenedAt, theme::nowMs()));
    if (perfOn && perfTickStats.paintStart != 0)
    {
        const double ms = juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - perfTickStats.paintStart) * 1000.0;
        perfTickStats.paintSumMs += ms;
        perfTickStats.paintMaxMs = std::max (perfTickStats.paintMaxMs, ms);
        ++perfTickStats.paints;
        perfTickStats.paintStart = 0;
    }
}
