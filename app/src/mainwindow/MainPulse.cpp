// The 30 Hz pulse: the frame's duties in their fixed order and cadence, as
// one table (studio::Pulse).
#include "mainwindow/MainComponent.h"
#include "live/LiveDesk.h"
#include "theme/Shown.h"
#include "mainwindow/Feeds.h"
#include "mainwindow/RepaintGate.h"
#include "factory/PortFeed.h"
#include "roll/TuneBindings.h"
#include "agentlink/DeliverySheet.h"
#include "agentlink/DeliverySheetBuilder.h"
#include "base/ActivitySink.h"
#include "base/Env.h"
#include "base/PluginGuard.h"
#include "bridge/BridgeRoutines.h"
#include "theme/UiClock.h"
#include <cstdio>
#include <thread>
#include <sys/statvfs.h>
#include <fcntl.h>
#include <unistd.h>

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

// Steps 1 to 13 see the tick count n at the start of the tick.
void MainComponent::addDutiesBeforeTheAdvance()
{
    auto& p = studio.pulse;

    p.add ("window exposure", Pulse::everyTick(), [this] (juce::uint32) { exposureStep (studio.pulse.timerTicks); });
    deviceRowDesk.addReveal (p);
    p.add ("perf start", Pulse::everyTick(), [this] (juce::uint32)
    {
        if (perfOn)
            perfTickStats.tickStart = juce::Time::getHighResolutionTicks();
    });
    producerDesk.addParsePreview (p);
    p.add ("machine readouts", Pulse::every (30, 7), [this] (juce::uint32) { machineReadouts(); });
    p.add ("device-row view key or MIDI-in light", Pulse::everyTick(), [this] (juce::uint32 now) { deviceRowOrMidiLight (now); });
    p.add ("agent run clock", Pulse::every (30), [this] (juce::uint32 now) { agentRunClock (now); });
    headerBar.addDuties (p, [this] { return shownExposure == mainwindow::Exposure::shown; });
    takeDesk.addDuties (p);
    roll::addTuneDuty (p, tunePanel);
    takeDesk.addStreamSwap (p);
}

// Steps 15 onwards see the tick count m = n + 1.
void MainComponent::addDutiesAfterTheAdvance()
{
    auto& p = studio.pulse;

    p.add ("agent events, receipts, jam, xrun chip, candidates", Pulse::every (4), [this] (juce::uint32)
    {
        agentLink.pollAgentEvents();
        agentLink.pollReceipts();
        agentLink.pollJam();
        agentLink.pollCandidates();
        headerBar.pollEarsChip();
    });
    // A flood of events is worked off a few milliseconds a tick (new lines
    // are still read on every fourth tick only).
    p.add ("agent event backlog", Pulse::everyTick(), [this] (juce::uint32)
    {
        if (agentLink.events.hasBacklog())
            agentLink.pollAgentEvents();
        if (agentLink.receiptsBacklog())
            agentLink.pollReceipts();
    });
    p.add ("stall guard", Pulse::every (8), [this] (juce::uint32) { stallCheck(); });
    live::addLiveDuties (p, livePlay, jamSession);
    live::addLiveViewDuties (p, jamStrip, jamSession, padGrid);
    p.add ("deck, badge, breathing", Pulse::everyTick(), [this] (juce::uint32 now)
    {
        proposalDeckStep (now);
        const float level = mainwindow::breathLevelAt (now);
        if (std::abs (level - breathLevel) > 0.05f)
        {
            breathLevel = level;
            repaint (0, mainwindow::headerBandTop (getWidth()), 48, 48); // the logo, under the menu bar only below 1400 px
        }
    });
    p.add ("master pot follow", Pulse::everyTick(), [this] (juce::uint32)
    {
        // A pot that already stands at the value is left alone: no walk of the
        // mouse sources to ask whether it is held, and while the source reads
        // what the pot was last found or set at, and no gesture moved the
        // pot since, not even the pot is asked.
        if (! masterPot.readValue)
            return;
        const float value = masterPot.readValue();
        auto& followed = masterPotFollowed;
        if (followed.valid && followed.value == value)
            return;
        if ((double) value != masterPot.getValue())
        {
            if (masterPot.isMouseButtonDown())
                return;
            masterPot.setValue (value, juce::dontSendNotification);
        }
        followed = { value, true };
    });
    p.add ("gear button", Pulse::everyTick(), [this] (juce::uint32)
    {
        if (agentBusy != gearShownBusy)
        {
            gearShownBusy = agentBusy;
            headerBar.gearButton.repaint();
        }
    });
    producerDesk.addCardPulse (p);
    p.add ("heartbeat and dead output", Pulse::everyTick(), [this] (juce::uint32) { heartbeatAndDeadOutput(); });
    const factory::PortFeedSeams portFeed { [this] { return songLengthBeats(); }, [this] { return headerBar.outputMeter.masterLevelDb; } };
    p.add ("flip panel, rails, wires, stage", Pulse::everyTick(), [this, portFeed] (juce::uint32 now)
    {
        factory::feedPort (factoryPort, studio, portFeed);
        actionRailsStep (now);
        patchWiresStep();
        stageVeilFeed (studio.pulse.timerTicks);
        if (studio.pulse.timerTicks % 2 == 0)
            stageFadeStep();
    });
    producerDesk.addPinsDuty (p);
    p.add ("sidecar liveness", Pulse::every (60), [this] (juce::uint32) { agentLink.checkSidecarAlive(); });
    p.add ("window title and save chip", Pulse::every (15), [this] (juce::uint32) { windowTitleStep(); });
    p.add ("export job", Pulse::everyTick(), [this] (juce::uint32) { exportJobStep(); });
    p.add ("cross-window sync", Pulse::every (45), [this] (juce::uint32) { crossWindowSync(); });
    producerDesk.addConnectorJob (p);
    browserDesk.addChordVoteDuty (p);
    p.add ("master check", Pulse::every (12), [this] (juce::uint32 now) { actions.pollMasterCheck (now); });
    p.add ("auto-master", Pulse::every (18), [this] (juce::uint32 now) { actions.pollAutoMaster (now); });
    takeDesk.addKeepWatchdog (p);
    // The factory panels' 12 Hz and the effects rack's and the pads' 8 Hz
    // polls: twice in five ticks, four times in fifteen (the rack and the
    // pads on different ticks).
    deviceRowDesk.addPanelPolls (p);
    tooltips.addDuty (p);
    rackDesk.addDuties (p);
    p.add ("engine side", Pulse::everyTick(), [this] (juce::uint32) { engineSideSteps (studio.pulse.timerTicks); });
}

//==============================================================================
void MainComponent::exposureStep (int n)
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

void MainComponent::stageFadeStep()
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

void MainComponent::deviceRowOrMidiLight (juce::uint32 now)
{
    if (! deviceRowDesk.followPointedTrack() && now - (juce::uint32) livePlay.hub.midiInMs.load() <= 399)
        repaint (layout.headerInfoRect);
}

void MainComponent::agentRunClock (juce::uint32 now)
{
    if (! agentBusy)
        return;

    const int seconds = (int) ((now - (juce::uint32) askStartMs) / 1000);
    if (! proposalDeck.runSecondsValid || proposalDeck.runSeconds != seconds)
    {
        proposalDeck.runSeconds = seconds;
        proposalDeck.runSecondsValid = true;
        proposalDeck.repaint();
    }
}

void MainComponent::machineReadouts()
{
    // Read into a buffer of its own: no stream, nothing allocated.
    if (const int fd = ::open ("/proc/self/statm", O_RDONLY | O_CLOEXEC); fd >= 0)
    {
        char text[128] {};
        const auto got = ::read (fd, text, sizeof (text) - 1);
        ::close (fd);
        long size = 0, resident = 0;
        if (got > 0 && std::sscanf (text, "%ld %ld", &size, &resident) == 2)
            memGb = (float) ((double) resident * (double) juce::SystemStats::getPageSize() / (1024.0 * 1024.0 * 1024.0));
    }

    struct statvfs fs {};
    if (::statvfs (paths.root.getFullPathName().toRawUTF8(), &fs) == 0 && fs.f_blocks != 0)
        diskUsedPct = (int) std::lround ((1.0 - (double) fs.f_bavail / (double) fs.f_blocks) * 100.0);

    ReadoutsShown now { (int) std::lround (memGb * 10.0f), diskUsedPct };
    if (auto* engine = engineLink.getEngine())
    {
        now.rate = engine->getDeviceManager().getSampleRate();
        now.block = engine->getDeviceManager().getBlockSize();
    }
    // The strip is drawn again only when one of its readouts moved.
    if (now == readoutsShown)
        return;
    if (now.rate != readoutsShown.rate || now.block != readoutsShown.block)
    {
        const auto r = mainwindow::deviceReadouts (now.rate, now.block);
        deviceRateText = r.rateText;
        deviceLatencyText = r.latencyText;
    }
    readoutsShown = now;
    repaint (layout.headerInfoRect);
}

MainComponent::HeaderLamps MainComponent::headerLamps() const
{
    HeaderLamps l;
    l.linkEnabled = engineLink.linkEnabled;
    l.peers = std::max (0, engineLink.linkPeers());
    l.clockOut = engineLink.anyOutputSendsClock();
    return l;
}

void MainComponent::stallCheck()
{
    if (engineLink.getEdit() == nullptr)
        return;

    if (stallGuard.check (engineLink.isPlaying(), engineLink.positionSeconds()))
    {
        const auto flight = currentPluginFlight();
        logLine (mainwindow::stallActivityLine (flight));
        std::fputs (mainwindow::stallErrorLine (flight).toRawUTF8(), stderr);
        std::fflush (stderr);
    }
}

void MainComponent::heartbeatAndDeadOutput()
{
    const int old = aliveTicks++;
    if (old % 32 == 31)
        agentLink.touchHeartbeat();
    if (aliveTicks % 160 == 0)
        healDeadAudioOutput();
}

void MainComponent::windowTitleStep()
{
    if (auto* window = dynamic_cast<juce::DocumentWindow*> (getTopLevelComponent()))
    {
        const auto title = mainwindow::windowTitleText (session.saveCountdown >= 1, session.songName, session.song.bpm,
                                                        session.song.key);
        if (title != windowTitle)
        {
            windowTitle = title;
            window->setName (title);
        }
    }

    if (! headerBar.saveChip.getBounds().isEmpty())
        headerBar.saveChip.repaintIfChanged (theme::nowMs());
}

void MainComponent::exportJobStep()
{
    if (! agentLink.exportRunning)
        return;

    const auto finished = agentLink.pollExportJob();
    if (! finished.ended)
        return;

    headerBar.exportButton.setEnabled (true);

    if (finished.verdict.failed)
    {
        logLine (exportFailedLine (finished.exitCode, finished.verdict.detail));
        setStatus ("EXPORT FAILED - see the chat");
        studio.pulse.endTickEarly();
        return;
    }

    const auto name = session.songName;
    const auto audio = finished.file;
    logLine ("[ui] export done -> songs/" + audio.getFileName());
    hearStrip.request (audio, "EXPORT - " + name, paths.root, session.song.bpm);

    // The sheet is built off the message thread; only a message comes back,
    // and only while the window exists.
    juce::Component::SafePointer<juce::Component> safe (this);
    std::thread ([safe, audio, root = paths.root]
    {
        postDeliverySheet (safe, buildDeliverySheet (root, audio, *systemCommandRunner()), activitySink());
    }).detach();
}

void MainComponent::crossWindowSync()
{
    const bool busy = agentLink.exportRunning || agentLink.connectorRunning() || takeStand.auditioningTake
                      || takeStand.keepPending // the "accepted" answer adopts the merged file
                      || takeStand.takeStreaming || headerBar.recButton.getToggleState() || engineLink.isPlaying();
    const bool mouseDown = juce::Desktop::getInstance().getMainMouseSource().isDragging();

    if (session.checkOutsideChange (busy, mouseDown) == studio::SongSession::OutsideChange::adopt)
    {
        headerBar.saveChip.flashUntilMs = theme::nowMs() + 700;
        headerBar.saveChip.repaint();
    }
}

void MainComponent::engineSideSteps (int m)
{
    auto* edit = engineLink.getEdit();
    if (edit == nullptr)
        return;

    if (session.songOpenPhasePending)
        afterSongOpened();

    engineLink.kickIdlePlayHead();
    const bool playing = engineLink.isPlaying();
    listenLiveTrace();

    // The display and the play button ask only for what changed: the
    // characters that moved, the beat dot's level, the glow step.
    if (playing || m % 15 == 0)
        headerBar.transportLcd.refresh();
    if (playing)
        headerBar.playButton.refreshGlow();
    canvasPulseStep (m);

    if (m % 60 == 30)
    {
        int num = 0, den = 0;
        if (auto* sig = edit->tempoSequence.getTimeSig (0))
        {
            num = sig->getNumerator();
            den = sig->getDenominator();
        }
        auto& devices = engineLink.getEngine()->getDeviceManager();
        // The line is made again only when what it is made of moved.
        const StatusLineInputs inputs { session.song.key, num, den, devices.getSampleRate(), devices.getBlockSize() };
        if (inputs != statusLineInputs)
        {
            statusLineInputs = inputs;
            headerBar.showMachineLine (mainwindow::statusLineText (inputs.key, num, den, inputs.rate, inputs.block));
        }
    }
    // The LINK and CLK lamps, once every two seconds, drawn again when they moved.
    if (m % 60 == 0 && ! layout.headerStatusRect.isEmpty())
        if (const auto lamps = headerLamps(); lamps != lampsShown)
        {
            lampsShown = lamps;
            repaint (layout.headerStatusRect);
        }

    if (m % 30 == 0 && theme::isShownNow (headerBar.gridKnob) && ! headerBar.gridKnob.isMouseButtonDown()
        && juce::roundToInt (headerBar.gridKnob.getValue()) != headerBar.snapBox.getSelectedItemIndex())
        headerBar.gridKnob.setValue (headerBar.snapBox.getSelectedItemIndex(), juce::dontSendNotification);

    if (m % 8 == 0)
    {
        if (agentLink.exportRunning)
            repaint (headerBar.exportButton.getBounds().expanded (4));
        if (agentLink.connectorRunning())
        {
            repaint (headerBar.connectButton.getBounds().expanded (4));
            if (layout.statusInStrip) // the job's pill and clock in the strip
                repaint (layout.headerInfoRect);
        }
    }

    // Auto-stop past the end of the song on show.
    if (playing && ! edit->getTransport().isLooping()
        && engineLink.playheadBeat() >= songLengthInBeats (studio.songOnShow()) + 2.0)
        stopPlayback();

    if (perfOn)
        perfLines (m);
}

void MainComponent::listenLiveTrace()
{
    static const bool on = base::envIsSet ("MIVODAW_SNAP_LISTENLIVE");
    auto* edit = engineLink.getEdit();
    if (! on || edit == nullptr)
        return;

    auto* context = edit->getCurrentPlaybackContext();
    auto* device = engineLink.getDeviceManager() != nullptr ? engineLink.getDeviceManager()->getCurrentAudioDevice() : nullptr;
    const ListenLiveState now { engineLink.isPlaying(), context != nullptr && context->isAudioPlaying(), context,
                                context != nullptr ? &context->getPlayHead() : nullptr, device != nullptr,
                                device != nullptr ? device->getCurrentSampleRate() : 0.0,
                                device != nullptr ? device->getCurrentBufferSizeSamples() : 0, engineLink.playheadBeat() };
    if (now == listenLiveLast)
        return;

    listenLiveLast = now;
    std::printf ("LISTENLIVE tick tp=%d ph=%d ctx=%p nph=%p dev=%d sr=%.0f bs=%d beat=%.2f\n", now.transportPlaying ? 1 : 0,
                 now.contextPlaying ? 1 : 0, now.context, now.playHead, now.deviceOpen ? 1 : 0, now.sampleRate, now.blockSize,
                 now.beat);
    std::fflush (stdout);
}

void MainComponent::perfLines (int)
{
    auto& s = perfTickStats;
    if (s.tickStart == 0)
        return;

    const double ms = juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - s.tickStart) * 1000.0;
    s.tickSumMs += ms;
    s.tickMaxMs = std::max (s.tickMaxMs, ms);
    if (s.playEdit.start != 0)
    {
        const double windowMs = juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - s.playEdit.start) * 1000.0;
        if (const auto line = mainwindow::playEditTick (s.playEdit, ms, windowMs); line.isNotEmpty())
        {
            std::printf ("%s\n", line.toRawUTF8());
            std::fflush (stdout);
        }
    }
    if (s.ticks++ >= 149)
    {
        std::printf ("PERF tick mean=%.2fms max=%.2fms n=%d | paint mean=%.2fms max=%.2fms n=%d\n", s.tickSumMs / s.ticks,
                     s.tickMaxMs, s.ticks, s.paints > 0 ? s.paintSumMs / s.paints : 0.0, s.paintMaxMs, s.paints);
        std::fflush (stdout);
        const auto playEdit = s.playEdit; // the play-edit window runs across the PERF lines
        s = {};
        s.playEdit = playEdit;
    }
}
