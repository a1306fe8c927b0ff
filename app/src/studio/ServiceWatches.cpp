/*
 * Registers the services' periodic work on a `Pulse` and carries it out. `addDuties` stores the
 * pulse and the seams, then adds one duty per watch; most forward to the agent, the window actions
 * or the engine. Panels hook in through step lists and callbacks, which run at fixed points within
 * the agent polls, the export step and the engine step. The steps share the stored pulse and
 * seams, and the alive counter paces both the heartbeat and the output healing.
 */
#include "studio/ServiceWatches.h"
#include "agentlink/DeliverySheet.h"
#include "agentlink/DeliverySheetBuilder.h"
#include "base/ActivitySink.h"
#include "base/Env.h"
#include "base/PluginGuard.h"
#include "bridge/BridgeRoutines.h"
#include "host/AudioDeviceCare.h"
#include "studio/Studio.h"
#include "studio/WindowActions.h"
#include <cstdio>
#include <thread>

namespace mivodaw::studio
{
ServiceWatches::ServiceWatches (Studio& s, WindowActions& a) : studio (s), actions (a) {}

// The duties capture `this`, and the last one also the pulse by reference, so both must outlive
// any tick that runs them.
void ServiceWatches::addDuties (Pulse& p, Seams s)
{
    pulse = &p;
    seams = std::move (s);
    p.add ("agent events, receipts, jam, xrun chip, candidates", Pulse::every (4), [this] (juce::uint32)
    {
        auto& agent = studio.agent;
        agent.pollAgentEvents();
        agent.pollReceipts();
        agent.pollJam();
        agent.pollCandidates();
        // The looks come after the polls, so they see what this tick's polling brought in.
        for (const auto& look : afterAgentPolls)
            look();
    });
    // A flood of events is worked off a few milliseconds a tick (new lines
    // are still read on every fourth tick only).
    p.add ("agent event backlog", Pulse::everyTick(), [this] (juce::uint32)
    {
        auto& agent = studio.agent;
        if (agent.events.hasBacklog())
            agent.pollAgentEvents();
        if (agent.receiptsBacklog())
            agent.pollReceipts();
    });
    p.add ("stall guard", Pulse::every (8), [this] (juce::uint32) { stallCheck(); });
    p.add ("heartbeat and dead output", Pulse::everyTick(), [this] (juce::uint32) { heartbeatAndDeadOutput(); });
    p.add ("sidecar liveness", Pulse::every (60), [this] (juce::uint32) { studio.agent.checkSidecarAlive(); });
    p.add ("export job", Pulse::everyTick(), [this] (juce::uint32) { exportJobStep(); });
    p.add ("master check", Pulse::every (12), [this] (juce::uint32 now) { actions.pollMasterCheck (now); });
    p.add ("auto-master", Pulse::every (18), [this] (juce::uint32 now) { actions.pollAutoMaster (now); });
    // `timerTicks` is read when the duty runs, not when it is added, so the steps get the current
    // count.
    p.add ("engine side", Pulse::everyTick(), [this, &p] (juce::uint32) { engineSideSteps (p.timerTicks); });
}

// A step must not add another while the steps run: growing the vector can invalidate the loop over
// it.
void ServiceWatches::followEngineSide (EngineSideStep step) { engineSide.push_back (std::move (step)); }
void ServiceWatches::followAgentPolls (std::function<void()> look) { afterAgentPolls.push_back (std::move (look)); }

void ServiceWatches::stallCheck()
{
    auto& engine = studio.engine;
    if (engine.getEdit() == nullptr)
        return;

    if (stallGuard.check (engine.isPlaying(), engine.positionSeconds()))
    {
        // Read once, so the activity line and the terminal line describe the same plugin flight.
        const auto flight = currentPluginFlight();
        studio.logLine (stallActivityLine (flight));
        std::fputs (stallErrorLine (flight).toRawUTF8(), stderr);
        std::fflush (stderr);
    }
}

[[gnu::hot]] void ServiceWatches::heartbeatAndDeadOutput()
{
    // The heartbeat tests the count before the increment, the healing the count after it. Both
    // therefore fall on whole multiples of calls: the heartbeat on calls 32, 64, 96 (about once a
    // second at 30 Hz), the healing on calls 160, 320 (a little over five seconds apart).
    const int old = aliveTicks++;
    if (old % 32 == 31)
        studio.agent.touchHeartbeat();
    if (aliveTicks % 160 == 0 && seams.deviceCare)
        if (auto* care = seams.deviceCare())
            care->healDeadAudioOutput();
}

void ServiceWatches::exportJobStep()
{
    auto& agent = studio.agent;
    if (! agent.exportRunning)
        return;

    const auto finished = agent.pollExportJob();
    if (! finished.ended)
        return;

    // Runs before the verdict is looked at, so the panel hears of the end on the failure path too,
    // which returns early below.
    if (exportEnded)
        exportEnded();

    if (finished.verdict.failed)
    {
        studio.logLine (exportFailedLine (finished.exitCode, finished.verdict.detail));
        studio.statusLine.set ("EXPORT FAILED - see the chat");
        // The pulse is null until `addDuties` has run, as when this step is called directly.
        if (pulse != nullptr)
            pulse->endTickEarly();
        return;
    }

    auto& session = studio.songSession;
    const auto audio = finished.file;
    studio.logLine ("[ui] export done -> songs/" + audio.getFileName());
    if (exportDone)
        exportDone (audio, "EXPORT - " + session.songName);

    // The sheet is built off the message thread; only a message comes back,
    // and only while the window exists.
    if (seams.sheetWindow == nullptr)
        return;
    // The thread is detached and may outlive this object, so it captures copies of the file, the
    // root and the safe pointer, and not `this`.
    std::thread ([safe = seams.sheetWindow, audio, root = studio.paths.root]
    {
        postDeliverySheet (safe, buildDeliverySheet (root, audio, *systemCommandRunner()), activitySink());
    }).detach();
}

// The order counts: a pending opening phase is finished first, then the play head is kicked, and
// only then is `playing` read. Every step and the auto-stop work from that one reading. The
// auto-stop leaves two beats of tail: a song of 64 beats stops once the play head reaches beat 66,
// unless the transport loops.
[[gnu::hot]] void ServiceWatches::engineSideSteps (int m)
{
    auto& engine = studio.engine;
    auto* edit = engine.getEdit();
    if (edit == nullptr)
        return;

    if (studio.songSession.songOpenPhasePending)
        studio.songSession.afterSongOpened();

    engine.kickIdlePlayHead();
    const bool playing = engine.isPlaying();
    listenLiveTrace();

    for (const auto& step : engineSide)
        if (step)
            step (m, playing);

    // Auto-stop past the end of the song on show.
    if (playing && ! edit->getTransport().isLooping() && engine.playheadBeat() >= songLengthInBeats (studio.songOnShow()) + 2.0)
        engine.stopPlayback();

    if (afterEngineSide)
        afterEngineSide (m);
}

void ServiceWatches::listenLiveTrace()
{
    // Static, so the environment is asked once per process; a later change of the variable has no
    // effect.
    static const bool on = base::envIsSet ("MIVODAW_SNAP_LISTENLIVE");
    auto& engine = studio.engine;
    auto* edit = engine.getEdit();
    if (! on || edit == nullptr)
        return;

    auto* context = edit->getCurrentPlaybackContext();
    auto* device = engine.getDeviceManager() != nullptr ? engine.getDeviceManager()->getCurrentAudioDevice() : nullptr;
    // The context and play head are kept as bare addresses, to be compared and printed but never
    // followed, so a stale one in `listenLiveLast` does no harm. Without a device, rate and block
    // size are 0.
    const ListenLiveState now { engine.isPlaying(), context != nullptr && context->isAudioPlaying(), context,
                                context != nullptr ? &context->getPlayHead() : nullptr, device != nullptr,
                                device != nullptr ? device->getCurrentSampleRate() : 0.0,
                                device != nullptr ? device->getCurrentBufferSizeSamples() : 0, engine.playheadBeat() };
    // The beat is part of the comparison, so a moving play head prints a line on each tick, while
    // a stopped transport stays quiet.
    if (now == listenLiveLast)
        return;

    listenLiveLast = now;
    std::printf ("LISTENLIVE tick tp=%d ph=%d ctx=%p nph=%p dev=%d sr=%.0f bs=%d beat=%.2f\n", now.transportPlaying ? 1 : 0,
                 now.contextPlaying ? 1 : 0, now.context, now.playHead, now.deviceOpen ? 1 : 0, now.sampleRate, now.blockSize,
                 now.beat);
    std::fflush (stdout);
}
} // namespace mivodaw::studio
