/*
 * Joins the window to its producer process through files in an exchange folder. wireProducer ties
 * the request writer, the process launcher and the event handlers together with callbacks, so they
 * need not know each other. start must run first, as it sets the folders and places the tails;
 * after that pollAgentEvents brings events in and sendPrompt sends asks out, holding or queueing
 * an ask that can't start a run yet. startRun resets the state both directions share. shutdown
 * stops the child processes and then releases their output drains.
 */
#include "agentlink/AgentLink.h"
#include "agentlink/ExchangeFolder.h"
#include "agentlink/SongFiles.h"
#include "agentlink/ToolOutcome.h"
#include "base/ActivitySink.h"
#include "base/Env.h"
#include "base/OwnerOnly.h"
#include "base/Threads.h"
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace mivodaw
{
// The signal call is a replaceable function, so signalLaunchedSidecar can be exercised without
// signalling a real process.
AgentLink::AgentLink()
    : sendSignal ([] (int pid, int sig) { return ::kill (pid, sig); })
{
    wireProducer();
}

// Delayed callbacks may still be queued in the timer when this object goes. Clearing the flag
// makes them do nothing.
AgentLink::~AgentLink()
{
    *alive = false;
}

// Sets the callbacks between the members. Most capture this, so the members must not call them
// once this object is gone.
void AgentLink::wireProducer()
{
    // The lambda holds a weak pointer to the flag, not this object. A callback that fires late
    // finds the flag expired or false and skips f, which may refer to members already destroyed.
    requests.later = [weak = std::weak_ptr<bool> (alive)] (int ms, std::function<void()> f)
    {
        juce::Timer::callAfterDelay (ms, [weak, f = std::move (f)]
        {
            if (auto a = weak.lock(); a != nullptr && *a)
                f();
        });
    };
    sidecar.later = requests.later;
    requests.startProducer = [this] { sidecar.ensureStarted(); };
    // A producer that is down never reads an ask: the one it left unread is
    // taken back and waits with the others for it.
    requests.producerDown = [this] { return sidecar.down(); };
    sidecar.onDown = [this] { requests.takeBackUnreadAsk(); };
    requests.onSent = [this] (int id, const juce::String& type) { events.requestSent (id, type); };
    requests.sendAsk = [this] (const juce::String& text) { sendPrompt (text, false); };
    verbs.takePending = [this] { return events.takePending; };
    verbs.freshProposal = [this] { return hasFreshProposal(); };

    events.onDone = [this]
    {
        // The button is reset before the noted answer goes out, since sendPrompt queues text
        // instead of sending it while requests.runActive is set.
        requests.resetSendButton();
        if (requests.pendingAnswer.isNotEmpty())
        {
            // The field is emptied before sending, so the same answer can't go out twice. With a
            // verdict queued, the answer is left in the prompt box and not sent.
            const auto answer = std::move (requests.pendingAnswer);
            requests.pendingAnswer = {};
            hooks.setPromptText (answer);
            if (requests.queuedVerdict.isEmpty())
                sendPrompt (answer, false);
        }
    };

    // A producer lost during any request of this window (an ask, a verb,
    // MAKE) ends it: the window stops showing it as working.
    sidecar.endRunIfActive = [this]
    {
        // Both tests are needed: a verb or MAKE counts in runOutstanding even when runActive is
        // not set. False tells the caller there was nothing to end.
        if (! requests.runActive && ! events.runOutstanding())
            return false;
        events.lapseRuns();
        requests.resetSendButton();
        return true;
    };
}

// Requests and events keep their own copies of the name; set both here, or asks would go out for
// one song while events are matched against another.
void AgentLink::setSongName (const juce::String& name)
{
    requests.songName = name;
    events.songName = name;
}

// Does nothing until start has set the tail's file. The song name is refreshed before polling, so
// the new lines are judged against the song open now.
void AgentLink::pollAgentEvents()
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    if (events.tail.file == juce::File())
        return;
    if (currentSong)
        setSongName (currentSong());
    events.poll();
    eventsOffset = events.tail.offset;
}

// The run id goes back to -1 because the new run's id isn't known yet. The readings of the
// previous take are dropped with it.
void AgentLink::startRun()
{
    requests.startRun();
    if (runStarted)
        runStarted();
    events.runId = -1;
    events.runStartMs = events.nowMs();
    events.resetReadouts();
    hooks.setPromptText ({});
}

// The cases are tested in order: a run in progress, a command or empty ask, a producer that is
// down, a queued verdict, a pending take to revise, and last a fresh ask. The earlier ones return
// without starting a run.
void AgentLink::sendPrompt (const juce::String& promptText, bool stop, const juce::String& context)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    const auto text = promptText.trim();
    if (currentSong)
        setSongName (currentSong());

    // During a run, stop wins over any text, which is neither sent nor queued. Without stop, text
    // is queued and empty text does nothing.
    if (requests.runActive)
    {
        if (stop)
        {
            requests.runId = events.runId;
            requests.requestStop();
        }
        else if (text.isNotEmpty())
        {
            requests.queueAsk (text);
            hooks.setPromptText ({});
            hooks.logLine ("you (queued - lands when this run ends): " + text);
            hooks.showStatus ("queued - it sends the moment the producer is free");
        }
        return;
    }

    // The command may shorten the ask or switch the model, so the options are read after it.
    auto ask = text;
    if (! takeFableCommand (ask))
        return;
    const auto options = askOptions ? askOptions() : AskOptions {};
    const auto head = modelFragment (options.modelChoice) + seedPiece (options.skeletonSeed);
    if (ask.isEmpty() || requests.songName.isEmpty())
        return;

    if (rememberPrompt)
        rememberPrompt (ask);
    events.lastAsk = ask;

    // The first ask starts the producer; a start that fails marks it down at
    // once, and an ask made while it is down waits for it (no run starts).
    sidecar.ensureStarted();
    if (sidecar.down())
    {
        requests.holdForProducer (ask);
        hooks.setPromptText ({});
        hooks.logLine ("you (waiting for the producer): " + ask);
        hooks.showStatus ("the producer is not running - your ask goes out once it is back");
        return;
    }

    if (requests.queuedVerdict.isNotEmpty())
    {
        requests.queueAsk (ask);
        hooks.setPromptText ({});
        hooks.logLine ("you (queued behind your verdict): " + ask);
        hooks.showStatus ("queued behind your KEEP/PASS - it sends the moment the verdict lands");
        return;
    }

    // Decided before startRun, which resets the review readouts.
    const auto revise = events.takePending || hasFreshProposal();
    startRun();
    hooks.logLine ((revise ? "you (revising the pending take): " : "you: ") + ask);
    const auto contextFragment = context.isNotEmpty() ? context : (askContext ? askContext() : juce::String());
    if (revise)
    {
        const auto fields = contextFragment + head + genreFragment (options.genreText, options.genreSource)
                            + "\"revise\": true, \"text\": " + jsonString (ask) + ",";
        if (requests.writeRequest ("prompt", fields, ask))
            hooks.showStatus ("revising the pending take - it stays auditionable; KEEP/PASS still yours");
        return;
    }
    sendFreshAsk (ask, contextFragment + head, options);
}

// False means the command used up the whole ask and nothing is to be sent. "/fable warmer bass"
// leaves "warmer bass", as the first 7 characters are cut; "/fables" matches neither form and goes
// out as an ordinary ask.
bool AgentLink::takeFableCommand (juce::String& ask)
{
    const auto current = askOptions ? askOptions().modelChoice : juce::String();
    if (ask.equalsIgnoreCase ("/fable"))
    {
        // The bare command is a toggle: given while that model is chosen, it goes back to an empty
        // choice.
        if (switchModel)
            switchModel (current == fableModel ? juce::String() : juce::String (fableModel));
        hooks.setPromptText ({});
        return false;
    }
    if (ask.startsWithIgnoreCase ("/fable "))
    {
        if (current != fableModel && switchModel)
            switchModel (fableModel);
        ask = ask.substring (7).trim();
    }
    return true;
}

void AgentLink::sendFreshAsk (const juce::String& ask, const juce::String& contextAndHead, const AskOptions& options)
{
    if (! options.loopLabOn)
    {
        const auto fields = contextAndHead + genreFragment (options.genreText, options.genreSource)
                            + "\"text\": " + jsonString (ask) + ",";
        if (requests.writeRequest ("prompt", fields, ask))
            hooks.showStatus (workingStatus (options.modelChoice, options.modelList));
        return;
    }

    // The loop request carries no genre fragment, and its text is kept in lastLoopPrompt.
    lastLoopPrompt = loopText (ask, options.loopChips);
    const auto fields = contextAndHead + "\"text\": " + jsonString (lastLoopPrompt)
                        + seedBarsPiece (options.loopStart, options.loopEnd, options.heardMeters) + ", \"bars\": 2, \"count\": 4,";
    if (requests.writeRequest ("loops", fields, ask))
        hooks.showStatus (options.loopEnd > options.loopStart ? "loop lab working (seeded from selection)..."
                                                              : "loop lab working...");
}

juce::StringArray AgentLink::parsePreviewCommand (const juce::File& root, const juce::File& exchange)
{
    return { pythonExe (root), root.getChildFile ("tools/parse_preview.py").getFullPathName(),
             exchange.getFullPathName(), root.getChildFile ("songs").getFullPathName() };
}

juce::StringArray AgentLink::sidecarCommand (const juce::File& root, bool mock)
{
    juce::StringArray args { pythonExe (root), sidecarScript (root).getFullPathName() };
    if (mock)
        args.add ("--mock");
    return args;
}

// Both tails are placed at the end of their files, so lines from earlier sessions are not handled
// again.
void AgentLink::start (const juce::File& root, bool snapshotMode, bool earsE2E)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    projectRoot = root;
    exchangeDir = exchangeFolder (root);
    narrowExchangeFolders();

    eventsFile = exchangeDir.getChildFile ("events.jsonl");
    events.tail.placeAtEnd (eventsFile);
    eventsOffset = events.tail.offset;
    events.projectRoot = root;
    requests.exchangeDir = exchangeDir;
    sidecar.projectRoot = root;
    sidecar.exchangeDir = exchangeDir;
    sidecar.snapshotMode = snapshotMode;
    receiptsFile = exchangeDir.getChildFile ("receipts.jsonl");
    receiptsTail.placeAtEnd (receiptsFile);
    receiptsOffset = receiptsTail.offset;

    // parsePreviewOn stays false when the start fails, so a later call of start tries again.
    if (! parsePreviewOn && ! snapshotMode && ! base::envIsSet ("MIVODAW_NO_SIDECAR")
        && ! base::envSaysOff ("MIVODAW_ROUTE_LAMP"))
    {
        // The tool talks through files only; its output is not read.
        parsePreviewOn = parsePreviewProcess.start (parsePreviewCommand (root, exchangeDir), base::ChildProcess::Output::nullDevice);
    }

    earsFile = exchangeDir.getChildFile ("ears.jsonl");
    // The override counts when its value contains a slash; otherwise the default file stays.
    if (earsE2E)
        if (const auto path = base::envText ("MIVODAW_EARS_E2E"); path.containsChar ('/'))
            earsFile = juce::File (path);
    earsOffset = earsFile.getSize();
}

// Reports a finished export once: exportRunning is cleared here, so later calls return the
// untouched default result.
AgentLink::FinishedExport AgentLink::pollExportJob()
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    FinishedExport f;
    if (! exportRunning || exportProcess.isRunning())
        return f;

    exportRunning = false;
    f.ended = true;
    f.output = drainC.takeText (4000);
    f.exitCode = exportProcess.exitCode();

    if (exportScratchFile != juce::File())
    {
        exportScratchFile.deleteFile();
        exportScratchFile = juce::File();
    }

    f.file = exportOutput;
    // An export that names an output must also have a stamp newer than the one noted, so a file
    // left by an earlier export doesn't pass as this one's result. An equal stamp counts as not
    // written.
    f.verdict = judgeExport (f.exitCode, f.output, exportOutput == juce::File() || outputStamp (exportOutput) > exportOutputStamp);
    return f;
}

void AgentLink::narrowExchangeFolders()
{
    // What the user asks is in clear in these folders: they are the user's
    // alone, whoever made them and whatever modes they had.
    juce::Array<juce::File> folders;
    if (exchangeDir != juce::File())
        folders.add (exchangeDir);
    if (projectRoot != juce::File())
        folders.addIfNotAlreadyThere (projectRoot.getChildFile ("agent/ipc"));
    // The mask 077 picks the group and other bits: a file of mode 0644 gives 044 and is narrowed,
    // one of 0600 gives 0 and is left alone.
    for (const auto& folder : folders)
    {
        if (const auto line = base::narrowToOwner (folder); line.isNotEmpty())
            hooks.logLine ("[ui] exchange folder: " + line);
        // The program's own files in it, written before by a version that left them open.
        for (const char* name : { "request.json", "cancel", "answer.json", "ui_alive", "ears.jsonl", "receipts.jsonl",
                                  "parse_preview_req.json", "app_crash.log", "app_crash.maps", "prof.samples", "prof.maps" })
            if (const auto f = folder.getChildFile (name); f.existsAsFile() && (base::permissionBits (f) & 077) != 0)
                base::makeOwnerOnlyFile (f);
    }
}

void AgentLink::touchHeartbeat()
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    if (exchangeDir == juce::File())
        return;

    if (heartbeatFolder != exchangeDir)
    {
        heartbeatFolder = exchangeDir; // the path is made once, not at every beat
        heartbeatFile = exchangeDir.getChildFile ("ui_alive");
    }
    const auto& alive = heartbeatFile;
    // The beat is the file's modification time. A missing file, or one whose time can't be set, is
    // written anew, empty.
    if (! alive.existsAsFile() || ! alive.setLastModificationTime (juce::Time::getCurrentTime()))
        writeExchangeFile (alive, {});
}

int AgentLink::signalLaunchedSidecar (int ownPid, const juce::File& procRoot)
{
    const auto pidFile = sidecarPidFile (projectRoot);
    if (! pidFile.existsAsFile())
        return 0;

    const int pid = sidecarPidToSignal (pidFile.loadFileAsString(), sidecarScript (projectRoot), ownPid, procRoot);
    // The test for a positive pid matters: kill with 0 or a negative number would signal whole
    // process groups.
    if (pid > 0 && sendSignal)
        sendSignal (pid, SIGTERM);
    return pid;
}

// The producer is first asked to end with SIGTERM and given up to 1500 ms, then killed. The drains
// are released last, after the processes that feed them were stopped.
void AgentLink::shutdown()
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    if (parsePreviewOn)
        parsePreviewProcess.kill();

    if (sidecarLaunched)
    {
        signalLaunchedSidecar ((int) ::getpid(), juce::File ("/proc"));
        if (sidecarProcess.isRunning())
            sidecarProcess.waitForExit (1500);
    }

    // Read before the kill, so the pid file check below doesn't depend on what the process object
    // reports afterwards.
    const int launchedPid = sidecarProcess.pid();
    sidecarProcess.kill();
    // The pid file goes with the producer this window started and stopped;
    // one naming another process (another window's producer) stays.
    if (const auto pidFile = sidecarPidFile (projectRoot);
        sidecarLaunched && launchedPid > 0 && pidFile.existsAsFile() && pidFile.loadFileAsString().trim() == juce::String (launchedPid))
        pidFile.deleteFile();
    jamJob.kill();
    for (auto* job : { &earJob, &exportProcess, &connectorProcess })
        if (job->isRunning())
            job->kill();

    for (auto* drain : { &drainC, &drainA, &drainB, &drainD, &drainJam, &drainEar })
        drain->release (4000);
}
} // namespace mivodaw
