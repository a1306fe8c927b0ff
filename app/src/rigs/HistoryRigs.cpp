// The history rigs: a version of the song previewed from the time machine,
// the history panel over the agent view and over many tall lanes, the
// history loaded in the background, and the watchdog that hands the deck
// back when a KEEP never came back.
#include "rigs/SnapStaging.h"
#include "rigs/SnapshotHarness.h"
#include "rigs/TakeRigKit.h"
#include "mainwindow/MainComponent.h"
#include "takes/TakeReview.h"
#include "theme/UiClock.h"
#include <cstdio>
#include <iostream>

namespace mivodaw
{
namespace
{
// Does by hand what opening the panel takes. The button is lit without a notification, so its
// listeners don't act a second time, and the layout comes last, when the open flag and the
// stacking order are already set.
void openHistoryOverTheView (MainComponent& w)
{
    w.viewState.historyOpen = true;
    w.headerBar.historyButton.setToggleState (true, juce::dontSendNotification);
    w.loadHistory();
    w.raiseOverlays();
    w.resized();
}

bool historyAboveVeil (MainComponent& w)
{
    const int panel = w.getIndexOfChildComponent (&w.historyPanel);
    const int veil = w.getIndexOfChildComponent (&w.stageVeil);
    // A higher child index is drawn further in front. Both must be 0 or more because a component
    // that is no child gives -1: without the check, a missing veil would make any attached panel
    // count as above it.
    return panel >= 0 && veil >= 0 && panel > veil;
}

juce::String historyProbe (MainComponent& w)
{
    return historyPanelProbeText (w.agentMode(), w.historyPanel.isVisible(), historyAboveVeil (w),
                                  w.historyPanel.getBounds(), w.factoryPort.getBounds());
}

juce::String overflowProbe (MainComponent& w)
{
    std::vector<ProbedLane> lanes, bars;
    for (int i = 0; i < w.lanes.size(); ++i)
    {
        const auto* lane = w.lanes[i];
        // A content height of -1 stands for a lane without a slice, and is what the probe gets
        // unless the test below finds one.
        ProbedLane p { lane->getBounds(), lane->isVisible(), 0, -1 };
        // The slice list can be shorter than the lanes, so the index is checked before it is used;
        // a negative second value also leaves the defaults in place.
        if (i < (int) w.views.laneSlices.size() && w.views.laneSlices[(size_t) i].second >= 0)
        {
            p.contentOffset = w.views.laneSlices[(size_t) i].first;
            p.contentHeight = w.views.laneSlices[(size_t) i].second;
        }
        lanes.push_back (p);
    }
    // Family headers go into the same record as lanes but have no slice, so they keep offset 0 and
    // height -1.
    for (auto* header : w.views.familyHeaders)
        bars.push_back ({ header->getBounds(), header->isVisible(), 0, -1 });
    return laneOverflowProbeText (lanes, bars, w.views.lanesRect, w.historyPanel.isVisible(), w.views.laneScale);
}
} // namespace

void SnapshotHarness::timeMachineRig (const SnapContext& context, const juce::String& value)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("timeMachineRig", value, false);
    w->takeDesk.previewHistoryCommit (value, {});
    // The capture shows the version on the stand, as the preview left it.
    setStagingKeepsTake (true);
    snapshotView (context, "arrange", "timemachine.png");
    // Switched off again right after the capture, so that later captures are staged without it.
    setStagingKeepsTake (false);
}

void SnapshotHarness::f4HistoryRig (const SnapContext& context, const juce::String& value)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("f4HistoryRig", value, false);
    // The agent view is staged before the panel opens, so the probe and the capture both meet the
    // panel over that view.
    snapStageView (context, "agent");
    openHistoryOverTheView (*w);
    std::cout << "[f4history] " << historyProbe (*w) << "\n";
    snapshotView (context, "agent", "f4_history.png");
}

void SnapshotHarness::overflowRig (const SnapContext& context, const juce::String& value)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("overflowRig", value, false);
    openHistoryOverTheView (*w);
    // The helper has already laid the window out at the old scale, so the new one needs a second
    // layout before the probe reads any bounds.
    w->views.laneScale = 2.2f;
    w->resized();
    std::cout << "[overflow] top " << overflowProbe (*w) << "\n";
    snapshotView (context, "arrange", "overflow_top.png");

    auto& bar = w->views.vScrollBar;
    // With no scroll bar showing there is nothing to move, and the mid probe and capture repeat
    // the top position.
    if (bar.isVisible())
    {
        // The visible length is taken off the limit to get the bar's travel: a limit of 1000 with
        // 400 visible leaves 600, and 45 % of that puts the start at 270.
        const auto range = bar.getCurrentRange();
        // At once: the capture below is taken before the message loop would
        // deliver a deferred move.
        bar.setCurrentRangeStart (0.45 * (bar.getMaximumRangeLimit() - range.getLength()), juce::sendNotificationSync);
    }
    std::cout << "[overflow] mid " << overflowProbe (*w) << "\n";
    snapshotView (context, "arrange", "overflow_mid.png");
}

void SnapshotHarness::historyAsyncRig (const SnapContext& context, const juce::String& value)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("historyAsyncRig", value, true);
    // The panel opens now, so the rows the worker reads land before the capture.
    openHistoryOverTheView (*w);
    // The step runs after this method has returned, hence the context captured by value. The quit
    // sits inside it, after the capture; asked for outside, it could end the run before the rows
    // are shown.
    sceneStepLater (*this, context, 700, [context] (SnapshotHarness& h, MainComponent&)
    {
        h.snapshotView (context, "history", "history_async.png");
        requestQuit();
    });
}

void SnapshotHarness::keepWatchRig (const SnapContext& context, const juce::String& value)
{
    auto* w = context.window();
    // The review is checked along with the window because its deck is dereferenced below.
    if (w == nullptr || w->takeDesk.ownReview == nullptr)
        return notBuilt ("keepWatchRig", value, true);
    auto& stand = w->takeStand;
    auto& deck = w->takeDesk.ownReview->deck;
    const auto now = theme::nowMs();
    stand.keepPending = true;
    // Dated 130 seconds back, so the KEEP looks long overdue at once and the rig needn't sit
    // through the wait.
    stand.keepSentMs = now - 130000u;
    w->agentLink.events.keepInFlight = true;
    deck.keepEnabled = false;
    w->headerBar.toolbar.keepButton.setEnabled (false);
    // A deck already keeping holds on to its own start time. One set here starts at the present
    // moment, unlike the backdated send time above.
    if (! deck.keeping)
    {
        deck.keeping = true;
        deck.keepingSinceMs = now;
        w->headerBar.toolbar.keepButton.repaint();
    }
    // Read straight after the button was disabled, so this line gives the state before the
    // watchdog has had a turn.
    std::printf ("[keepwatch] armed=1 enabled=%d\n", w->headerBar.toolbar.keepButton.isEnabled() ? 1 : 0);
    std::fflush (stdout);
    // The 900 ms let the message loop run in between. A deck handed back reads enabled=1
    // inFlight=0; the second number is the stand's keepPending, not the link's keepInFlight.
    sceneStepLater (*this, context, 900, [] (SnapshotHarness&, MainComponent& m)
    {
        std::printf ("[keepwatch] enabled=%d inFlight=%d\n", m.headerBar.toolbar.keepButton.isEnabled() ? 1 : 0,
                     m.takeStand.keepPending ? 1 : 0);
        std::fflush (stdout);
        requestQuit();
    });
}
} // namespace mivodaw
