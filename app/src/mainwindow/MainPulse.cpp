// The 30 Hz pulse: the frame's duties in their fixed order and cadence, as
// one table (studio::Pulse).
#include "mainwindow/MainComponent.h"
#include "live/LiveDesk.h"
#include "theme/Shown.h"
#include "mainwindow/Feeds.h"
#include "mainwindow/RepaintGate.h"
#include "factory/PortFeed.h"
#include "roll/RollPlayhead.h"
#include "ears/HearStripPulse.h"
#include "chat/RunClock.h"
#include "chat/DeckFeed.h"
#include "mainwindow/SnapshotMode.h"
#include "base/ActivitySink.h"
#include "base/Env.h"
#include "bridge/BridgeRoutines.h"
#include "theme/UiClock.h"

using namespace mivodaw;
using studio::Pulse;

void MainComponent::tickPulse()
{
    studio.pulse.tick();
}

// The pulse rides the display's refreshes while they come (the framework
// wakes for them anyway), and its own timer only watches them; the timer
// ticks again when they stop. Nothing ticks once the timer is stopped.
void MainComponent::timerCallback() { drivePulse (pulseDrive.timer (juce::Time::getMillisecondCounterHiRes())); }

void MainComponent::pulseRefresh()
{
    if (isTimerRunning())
        drivePulse (pulseDrive.refresh (juce::Time::getMillisecondCounterHiRes()));
}

void MainComponent::drivePulse (bool tick)
{
    if (tick)
        tickPulse();
    if (const int hz = pulseDrive.timerHz(); isTimerRunning() && getTimerInterval() != 1000 / hz)
        startTimerHz (hz);
}

void MainComponent::buildPulse()
{
    studio.addDuties();
    addDutiesBeforeTheAdvance();
    studio.pulse.addAdvance();
    addDutiesAfterTheAdvance();
}

// Steps 1 to 13 see the tick count n at the start of the tick. A desk adds
// all its duties in one call; the pulse's order table puts each in its place,
// before the advance or after it, whenever it is added.
void MainComponent::addDutiesBeforeTheAdvance()
{
    auto& p = studio.pulse;

    p.add ("window exposure", Pulse::everyTick(), [this] (juce::uint32) { exposureStep (studio.pulse.timerTicks); });
    p.add ("perf start", Pulse::everyTick(), [this] (juce::uint32)
    {
        if (perfOn)
            perfTickStats.startTick();
    });
    producerDesk.addDuties (p);
    deviceRowDesk.addDuties (p, [this] (juce::uint32 now)
    {
        if (now - (juce::uint32) livePlay.hub.midiInMs.load() <= 399)
            repaint (layout.headerInfoRect);
    });
    chat::addRunClockDuty (p, proposalDeck, studio.agentHooks.run);
    headerBar.addDuties (p, [this] { return shownExposure == mainwindow::Exposure::shown; });
    takeDesk.addDuties (p);
}

// Steps 15 onwards see the tick count m = n + 1.
void MainComponent::addDutiesAfterTheAdvance()
{
    auto& p = studio.pulse;

    live::addLiveDuties (p, livePlay, jamSession);
    live::addLiveViewDuties (p, jamStrip, jamSession, padGrid);
    chat::addDeckFeed (p, proposalDeck, mivodaw::snapshotMode());
    p.addPart ("deck, badge, breathing", Pulse::everyTick(), [this] (juce::uint32 now)
    {
        const float level = mainwindow::breathLevelAt (now);
        if (std::abs (level - breathLevel) > 0.05f)
        {
            breathLevel = level;
            repaint (0, mainwindow::headerBandTop (getWidth()), 48, 48); // the logo, under the menu bar only below 1400 px
        }
    });
    factory::addPotFollow (p, "master pot follow", masterPot, masterPotFollowed);
    factory::addPortFeed (p, factoryPort, studio, { [this] { return songLengthBeats(); }, [this] { return headerBar.outputMeter.masterLevelDb; } });
    p.addPart ("flip panel, rails, wires, stage", Pulse::everyTick(), [this] (juce::uint32 now)
    {
        actionRail.step (now);
        actionRailB.step (now);
        patchWiresStep();
        stageVeil.follow (studio.songOnShow(), session.songName, engineLink.getEdit() != nullptr ? engineLink.playheadBeat() : -1.0,
                          studio.pulse.timerTicks);
        if (studio.pulse.timerTicks % 2 == 0)
            stageFadeStep();
    });
    headerBar.addTitleDuty (p);
    browserDesk.addChordVoteDuty (p);
    // The effects rack's and the pads' 8 Hz polls: four times in fifteen
    // ticks, the rack and the pads on different ticks (the factory panels'
    // 12 Hz, twice in five, are the device row's).
    tooltips.addDuty (p);
    rackDesk.addDuties (p);
    serviceWatches.addDuties (p, { [this] { return deviceCare.get(); }, juce::Component::SafePointer<juce::Component> (this) });
    ears::hearExports (serviceWatches, hearStrip, paths.root, session);
    headerBar.addWatchDuties (p, serviceWatches, paths.root, [this] { return agentBusy; });
    laneStack.followEngineSide (serviceWatches);
    roll::followPlayhead (serviceWatches, pianoRoll, engineLink);
    surgicalBadge.followEngineSide (serviceWatches);
    ears::followPlayhead (serviceWatches, hearStrip, engineLink, [this] { return songLengthBeats(); });
    serviceWatches.afterEngineSide = [this] (int) { if (perfOn) perfTickStats.endTick(); };
}

//==============================================================================
[[gnu::hot]] void MainComponent::exposureStep (int n)
{
    auto* top = getTopLevelComponent();
    if (top == nullptr || ! top->isOnDesktop())
        return; // window-less: nothing is painted anyway

    const bool askFramework = n % 30 == 0;
    shownExposure = exposureProbe ? exposureProbe (*top, askFramework) : windowExposure.look (*top, askFramework);
    const bool hidden = shownExposure != mainwindow::Exposure::shown;
    // The mark and the gate follow the exposure when it changes, and once a
    // second with the framework's look (a window given a new peer or image
    // meanwhile gets them again).
    if (! askFramework && (int) hidden == exposureHiddenApplied)
        return;
    exposureHiddenApplied = (int) hidden;
    if (hidden != theme::isWindowMarkedHidden (*top))
        theme::markWindowHidden (*top, hidden);
    if (auto* gate = mainwindow::RepaintGate::of (*top))
        gate->setOpen (! hidden);
}

[[gnu::hot]] void MainComponent::stageFadeStep()
{
    const float next = mainwindow::stepStageBlend (stageBlend, viewState.stageShown);
    if (next == stageBlend)
    {
        // Raised and settled, the veil covers all it spans: nothing under it is painted.
        if (stageBlend >= 0.999f && stageVeil.isVisible() && ! stageVeil.isOpaque())
            stageVeil.setOpaque (true);
        return;
    }
    stageBlend = next;
    stageVeil.setOpaque (false);
    resized();
    stageVeil.repaint();
}
