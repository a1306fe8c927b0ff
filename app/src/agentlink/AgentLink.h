#pragma once
// The window's side of the agent and its tool jobs, part one: the exchange
// folder and the tails of the agent's files (placed at their current ends at
// start, so nothing written before this start is replayed), the routing-
// preview tool, the sidecar process this window launched and its stop at
// shutdown, the heartbeat file, and the job processes with their drains. The
// polls the 30 Hz pulse calls (events, receipts, candidates, parse preview,
// import progress, pins, the sidecar's liveness, the connector job, the jam)
// that the producer needs (its events, its liveness) are filled; the others
// are present and do nothing yet.
// Message thread.
#include "agentlink/AgentEvents.h"
#include "agentlink/AgentVerbs.h"
#include "agentlink/AskContext.h"
#include "agentlink/AskFragments.h"
#include "agentlink/EventTail.h"
#include "agentlink/ExportJob.h"
#include "agentlink/HookRelay.h"
#include "agentlink/PipeDrain.h"
#include "agentlink/RequestChannel.h"
#include "agentlink/SidecarSupervisor.h"
#include "agentlink/ToolJobs.h"
#include "agentlink/TuneJob.h"
#include "base/ChildProcess.h"
#include "base/FileOpener.h"
#include <memory>
#include <juce_core/juce_core.h>
#include <functional>

namespace mivodaw
{
class AgentLink
{
public:
    AgentLink();
    ~AgentLink();

    //==============================================================================
    // Start-up (steps 4 to 8 of the window's start-up sequence), in order: the
    // exchange folder is resolved and created, the event and receipt tails are
    // placed at the ends of their files, the routing-preview tool is started
    // (unless snapshot mode, MIVODAW_NO_SIDECAR, or MIVODAW_ROUTE_LAMP = "0"),
    // and the ears tail is placed. `earsE2E` is MIVODAW_EARS_E2E as it was when
    // the window was built.
    void start (const juce::File& projectRoot, bool snapshotMode, bool earsE2E);

    juce::File projectRoot;
    juce::File exchangeDir, eventsFile, receiptsFile, earsFile;
    juce::int64 eventsOffset = 0, receiptsOffset = 0, earsOffset = 0;

    //==============================================================================
    // The routing-preview tool: interpreter, tools/parse_preview.py, the
    // exchange folder and the songs folder, its output discarded.
    base::ChildProcess parsePreviewProcess;
    bool parsePreviewOn = false;
    static juce::StringArray parsePreviewCommand (const juce::File& projectRoot, const juce::File& exchangeDir);

    //==============================================================================
    // The producer: its process, the request channel and the event tail, all
    // reporting through one set of hooks (the window installs its own).
    HookRelay hooks;
    SidecarSupervisor sidecar { hooks };
    RequestChannel requests { hooks };
    AgentEvents events { hooks };

    base::ChildProcess& sidecarProcess = sidecar.process;
    bool& sidecarLaunched = sidecar.started;
    bool& mockAgent = sidecar.mockAgent;

    void setHooks (AgentHooks* target) { hooks.target = target; }

    // The open song (requests carry it; events of other songs are kept out).
    void setSongName (const juce::String& name);

    // Where the open song's name comes from (the song session); read before
    // every poll and ask.
    std::function<juce::String()> currentSong;

    // Starts the sidecar (interpreter, agent/sidecar.py, "--mock" in mock
    // mode); nothing under MIVODAW_NO_SIDECAR; a failed start is logged.
    void launchSidecar() { sidecar.launch(); }
    static juce::StringArray sidecarCommand (const juce::File& projectRoot, bool mock);

    //==============================================================================
    // The ask: the Send button (stop true stops a running run) and every
    // other path that sends the prompt box's text. `context` is the ask's
    // context fragment (may be empty).
    void sendPrompt (const juce::String& promptText, bool stop, const juce::String& context = {});

    // The chat's retry of a failed ask (the last ask again; not during a run).
    void retryLastAsk();
    // The take's Explain button: a revise ask that changes nothing; the
    // button is spent (onExplainUsed disables it and reads "Explained").
    void explainTake();
    std::function<void()> onExplainUsed;
    // The FX rack's ask about the master chain: the master is pinned to the
    // context from then on, and the text is sent.
    void askAboutMaster (const juce::String& text);
    bool masterPinned = false;

    // The window's model, genre and loop-lab choices, read for every ask.
    std::function<AskOptions()> askOptions;
    // "/fable" switches the model (the model chooser announces it); empty id: automatic.
    std::function<void (const juce::String& modelId)> switchModel;
    // A run starts (an ask was sent): the routing preview forgets its route.
    std::function<void()> runStarted;
    // The prompt history remembers every ask sent or queued behind a verdict.
    std::function<void (const juce::String& ask)> rememberPrompt;
    // The newest loop-lab text, constraints included.
    juce::String lastLoopPrompt;

    // The ask's context fragment (the window's selection, see AskContext.h);
    // asked for every ask that comes without one.
    std::function<juce::String()> askContext;

    // After the lanes' note or clip selection changed: the count in the
    // status line (when anything is selected), then the pins refresh.
    void selectionSummary (const std::map<int, std::set<int>>& blockNotes, const std::map<int, std::set<int>>& blockClips);

    // The zero-token verbs and make requests.
    AgentVerbs verbs { requests, hooks };

    // A proposal for the open song waits on disk, is not older than the song
    // file and reads as a song.
    bool hasFreshProposal() const;

    // The agent console's "CRASH LOG": whether the producer left a report,
    // and opening it in the desktop's viewer (never through a shell).
    bool hasCrashLog() const { return sidecar.crashLog().existsAsFile(); }
    bool openCrashLog (base::FileOpener& opener) { return opener.open (sidecar.crashLog()); }

    // The take stand: a take landed or left.
    void setTakePending (bool pending) { events.takePending = pending; }

    //==============================================================================
    // The job processes and their drains.
    base::ChildProcess exportProcess, connectorProcess, tuneJob, presetJob, jamJob, earJob;
    PipeDrain drainA, drainB, drainC, drainD, drainJam, drainEar;

    // The connector runner (on connectorProcess and drainA) and the other tool jobs.
    ToolJobs tools { connectorProcess, drainA };
    // The tune lab's job, on the tune process with its own drain.
    TuneJob tune { tuneJob };

    bool exportRunning = false;
    juce::File exportScratchFile;
    juce::File exportOutput;          // what the running master export must write
    juce::int64 exportOutputStamp = 0; // its stamp when the export started

    bool connectorRunning() const { return tools.connectors.job.running; }

    // A finished export: the drain's text and the exit code, the scratch file
    // deleted, and the verdict (a failure too when it wrote no file). Empty
    // (ended false) while the job runs or when none runs.
    struct FinishedExport
    {
        bool ended = false;
        int exitCode = 0;
        juce::String output;
        juce::File file; // what it wrote
        ExportVerdict verdict;
    };
    FinishedExport pollExportJob();

    //==============================================================================
    // Polls of the 30 Hz pulse.
    void pollAgentEvents();
    // New whole lines of receipts.jsonl, each parsed (void when it does not
    // parse) to the hooks' cardsFromReceipt; within the event tail's budget
    // of lines, bytes and handling time (the rest waits for the next call).
    void pollReceipts();
    EventTail receiptsTail;
    bool receiptsBacklog() const noexcept { return nextReceipt < receiptLines.size(); }
    // The producer's which-track question (the window shows it as chips).
    std::function<void()> candidatesPoll;
    void pollCandidates()
    {
        if (candidatesPoll)
            candidatesPoll();
    }
    // The window's routing lamp and context pins (the window fills both).
    std::function<void()> parsePreviewPoll, pinsRefresh;
    void pollParsePreview()
    {
        if (parsePreviewPoll)
            parsePreviewPoll();
    }
    void pollImportProgress() { mivodaw::pollImportProgress (tools.connectors, exchangeDir); }
    void refreshPins()
    {
        if (pinsRefresh)
            pinsRefresh();
    }
    void checkSidecarAlive() { sidecar.check(); }
    void pollConnectorJob() { tools.connectors.poll(); }
    // The live jam's poll (the window binds the session's).
    std::function<void()> jamPoll;
    void pollJam()
    {
        if (jamPoll)
            jamPoll();
    }


    // Touches ui_alive in the exchange folder (its age tells outside readers
    // that the window's message loop runs); writes it empty when missing.
    void touchHeartbeat();
    juce::File heartbeatFolder, heartbeatFile;

    //==============================================================================
    // Shutdown, in order: the routing-preview tool is killed when it runs;
    // when this window launched the sidecar, the pid in agent/ipc/sidecar.pid
    // under the root (wherever the exchange folder is) gets
    // SIGTERM only when it is a child of this process running this root's
    // agent/sidecar.py (sidecarPidToSignal), and the sidecar process gets
    // 1500 ms to end; then the sidecar process is killed and sidecar.pid
    // removed when it still names that process; the jam tool is killed,
    // and the ear, export and connector jobs when they run; then the six
    // drains stop (4000 ms each) and drop their text. Prints nothing.
    void shutdown();

    // The signal step, reachable for tests; answers the pid signalled or 0.
    int signalLaunchedSidecar (int ownPid, const juce::File& procRoot);

    // The signal sender (kill(2) outside tests).
    std::function<int (int pid, int signal)> sendSignal;

private:
    // The exchange folder (and agent/ipc under the root, which keeps the pid,
    // crash and question files) made or narrowed to 0700, one line each time
    // one had to be narrowed; the program's own files in them narrowed to 0600.
    void narrowExchangeFolders();
    void startRun();
    void wireProducer();
    // "/fable" alone switches the model and ends the send (false); "/fable <ask>"
    // switches to the top model and leaves the ask.
    bool takeFableCommand (juce::String& ask);
    void sendFreshAsk (const juce::String& ask, const juce::String& contextAndHead, const AskOptions& options);

    std::shared_ptr<bool> alive = std::make_shared<bool> (true);
    mutable juce::String freshProposalKey; // the proposal version last read, and whether it read
    mutable bool freshProposalReads = false;
    std::vector<std::string> receiptLines; // read and not yet handled
    size_t nextReceipt = 0;

    JUCE_DECLARE_NON_COPYABLE (AgentLink)
};
} // namespace mivodaw
