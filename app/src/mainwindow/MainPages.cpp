// Which view fills the main area: the arrangement canvas or one of the pages
// that cover it (score, factory, piano roll, mixer, live grid), the stage,
// the docked mixer, and the keyboard focus ring drawn over the children.
#include "mainwindow/MainComponent.h"
#include "commands/KeyHelpOverlay.h"
#include "mainwindow/CanvasView.h"
#include "mainwindow/MainPaint.h"
#include "mainwindow/TakeMarks.h"
#include "base/UiSettings.h"
#include "song/SongChanges.h"
#include "theme/Painters.h"
#include "theme/SheetStore.h"
#include "theme/StatusStrip.h"
#include "theme/UiClock.h"

using namespace mivodaw;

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
    wireCanvas();
}

mainwindow::MainView MainComponent::currentMainView() const
{
    using V = mainwindow::MainView;
    if (pianoRoll.isVisible())
        return V::pianoRoll;
    if (views.mixerPanel.isVisible())
        return V::mixer;
    if (factoryPanel.isVisible())
        return V::factory;
    if (views.scorePage.isVisible())
        return V::score;
    if (liveGrid.isVisible())
        return V::live;
    return V::arrangement;
}

// Every closing operation ends here: the canvas comes back unless another
// page still covers it, with its scroll bar only while zoomed past fit.
void MainComponent::returnToCanvas()
{
    const bool canvas = ! (views.mixerPanel.isVisible() || liveGrid.isVisible() || factoryPanel.isVisible() || views.scorePage.isVisible());
    views.ruler.setVisible (canvas);
    for (auto* lane : lanes)
        lane->setVisible (canvas);
    views.hScrollBar.setVisible (canvas && pixelsPerBeat > fitPixelsPerBeat());
    resized();
    repaint();
}

void MainComponent::showScore (bool show)
{
    auto& page = views.scorePage;
    if (! show)
    {
        page.song = &session.song;
        page.setVisible (false);
        returnToCanvas();
        return;
    }
    if (pianoRoll.isVisible())
        closePianoRoll();
    if (factoryPanel.isVisible())
        showFactory (false);
    for (auto* toggle : { &views.mixerViewButton, &views.liveViewButton })
        if (toggle->getToggleState())
        {
            toggle->setToggleState (false, juce::dontSendNotification);
            toggle->onClick();
        }
    page.song = &session.song;
    page.setVisible (true);
    syncScoreTakeMarks();
    if (! page.takeOnStand)
    {
        page.selection.clear();
        page.publishSelection();
    }
    page.layoutDirty = true;
    page.repaint();
    views.ruler.setVisible (false);
    views.hScrollBar.setVisible (false);
    for (auto* lane : lanes)
        lane->setVisible (false);
    resized();
    repaint();
}

void MainComponent::showFactory (bool show)
{
    if (! show)
    {
        factoryPanel.song = &session.song;
        factoryPanel.setVisible (false);
        factoryPanel.rememberPotStates();
        returnToCanvas();
        return;
    }
    if (pianoRoll.isVisible())
        closePianoRoll();
    for (auto* toggle : { &views.mixerViewButton, &views.liveViewButton })
        if (toggle->getToggleState())
        {
            toggle->setToggleState (false, juce::dontSendNotification);
            toggle->onClick();
        }
    if (views.scorePage.isVisible())
        showScore (false);
    factoryPanel.song = &session.song;
    factoryPanel.setVisible (true);
    factoryPanel.rebuild();
    factoryPanel.toFront (false);
    views.ruler.setVisible (false);
    views.hScrollBar.setVisible (false);
    for (auto* lane : lanes)
        lane->setVisible (false);
    resized();
    repaint();
    setStatus (factoryPanel.pageLine());
}

void MainComponent::showPianoRoll (bool show)
{
    if (! show)
    {
        pianoRoll.setVisible (false);
        views.backButton.setVisible (false);
        returnToCanvas();
        syncHorizontalScroll();
        return;
    }
    views.mixerPanel.setVisible (false);
    views.mixerViewButton.setToggleState (false, juce::dontSendNotification);
    liveGrid.setVisible (false);
    views.liveViewButton.setToggleState (false, juce::dontSendNotification);
    pianoRoll.setVisible (true);
    views.backButton.setVisible (true);
    views.ruler.setVisible (false);
    views.hScrollBar.setVisible (false);
    for (auto* lane : lanes)
        lane->setVisible (false);
    resized();
    repaint();
    if (pianoRoll.isShowing())
        pianoRoll.grabKeyboardFocus();
}

void MainComponent::mixerViewAction() { pageButtonAction (true); }

void MainComponent::toggleLiveViewAction() { pageButtonAction (false); }

// F10 on a dock that is on but has no place shows why rather than turning it
// off unseen; a dock turned on that finds no place says why too.
void MainComponent::toggleMixDockAction()
{
    const auto why = [this]() -> juce::String
    {
        if (currentMainView() != mainwindow::MainView::arrangement)
            return "the docked mixer sits under the lanes - F5 for the arrange view, then F10";
        juce::StringArray open;
        if (fxRackOpen)
            open.add ("the rack");
        if (historyOpen)
            open.add ("History");
        if (tuneOpen)
            open.add ("the tune panel");
        if (open.isEmpty())
            return "no room for the docked mixer - make the window taller";
        return "no room for the docked mixer with " + open.joinIntoString (" and ") + " open - close it or make the window taller";
    };
    if (mixDockOn && ! views.mixDockPanel.isVisible())
        return setStatus (why());
    mixDockOn = ! mixDockOn;
    setUiValue ("mixDock", mixDockOn);
    resized();
    repaint();
    if (mixDockOn && ! views.mixDockPanel.isVisible())
        setStatus (why());
}

// The view switch's pick (MainViewKeys.cpp).
void MainComponent::pickViewAction (int view) { viewTabAction (view); }

// Raises the stage: the agent column glides into the centre over a veil and
// the lanes fade out under it (the blend follows on the pulse).
void MainComponent::showStageVeil (bool show)
{
    if (! show)
        return flushPendingLayout();
    if (stageShown)
        return;
    stageShown = true;
    if (! agentButton.getToggleState())
        agentButton.setToggleState (true, juce::dontSendNotification);
    showSelectionCards(); // the rails' selection and chain cards (editing wiring)
    resized();
    repaint();
}

// Lowers the stage when it is up: the lanes come back.
void MainComponent::flushPendingLayout()
{
    if (! stageShown)
        return;
    stageShown = false;
    for (auto* lane : lanes)
        lane->setVisible (true);
    resized();
    repaint();
}

void MainComponent::syncScoreTakeMarks()
{
    const bool involved = takeStand.takeStreaming || takeStand.hasPendingTake || takeStand.auditioningTake;
    const auto changes = involved ? describeSongChanges (session.song, takeStand.takeSong) : SongChanges {};
    mainwindow::syncScoreTakeMarks (views.scorePage, involved ? &takeStand.takeSong : nullptr, changes);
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
        info.cpuLoad = (float) xrunChip.earsCpu;
        info.ramGb = memGb;
        info.diskPercent = diskUsedPct;
        info.rateText = deviceRateText;
        info.latencyText = deviceLatencyText;
        info.xruns = std::max (0, xrunChip.earsXruns);
        info.midiActive = theme::nowMs() - (juce::uint32) livePlay.hub.midiInMs.load() <= 399;
        info.songName = session.songName;
        info.rtText = rtBadges.statusText;
        if (layout.statusInStrip)
            info.statusText = statusLabel.getText();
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
    if (helpShown) // the key help, last (MainKeyWiring.cpp)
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
