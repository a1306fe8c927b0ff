#include "agentlink/AgentLink.h"
#include "agentlink/ExchangeFolder.h"
#include "base/ActivitySink.h"
#include "base/Env.h"
#include "base/Threads.h"
#include <csignal>
#include <unistd.h>

namespace mivodaw
{
AgentLink::AgentLink()
    : sendSignal ([] (int pid, int sig) { return ::kill (pid, sig); })
{
}

AgentLink::~AgentLink() = default;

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

void AgentLink::start (const juce::File& root, bool snapshotMode, bool earsE2E)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    projectRoot = root;
    exchangeDir = exchangeFolder (root);
    exchangeDir.createDirectory();

    eventsFile = exchangeDir.getChildFile ("events.jsonl");
    eventsOffset = eventsFile.getSize();
    receiptsFile = exchangeDir.getChildFile ("receipts.jsonl");
    receiptsOffset = receiptsFile.getSize();

    if (! parsePreviewOn && ! snapshotMode && ! base::envIsSet ("MIVODAW_NO_SIDECAR")
        && ! base::envSaysOff ("MIVODAW_ROUTE_LAMP"))
    {
        // The tool talks through files only; its output is not read.
        parsePreviewOn = parsePreviewProcess.start (parsePreviewCommand (root, exchangeDir), base::ChildProcess::Output::nullDevice);
    }

    earsFile = exchangeDir.getChildFile ("ears.jsonl");
    if (earsE2E)
        if (const auto path = base::envText ("MIVODAW_EARS_E2E"); path.containsChar ('/'))
            earsFile = juce::File (path);
    earsOffset = earsFile.getSize();
}

void AgentLink::launchSidecar()
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    if (base::envIsSet ("MIVODAW_NO_SIDECAR"))
        return;

    // Its output is not read: the null device, so that a chatty producer
    // never blocks on a full pipe.
    if (! sidecarProcess.start (sidecarCommand (projectRoot, mockAgent), base::ChildProcess::Output::nullDevice)
        || (sidecarProcess.pid() <= 0 && ! sidecarProcess.isRunning()))
        logLine ("[ui] WARNING: could not launch sidecar (python3 missing?)");
}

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

    f.verdict = judgeExport (f.exitCode, f.output);
    return f;
}

void AgentLink::touchHeartbeat()
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    if (exchangeDir == juce::File())
        return;

    const auto alive = exchangeDir.getChildFile ("ui_alive");
    if (! alive.existsAsFile() || ! alive.setLastModificationTime (juce::Time::getCurrentTime()))
        alive.replaceWithText ({});
}

int AgentLink::signalLaunchedSidecar (int ownPid, const juce::File& procRoot)
{
    const auto pidFile = exchangeDir.getChildFile ("sidecar.pid");
    if (! pidFile.existsAsFile())
        return 0;

    const int pid = sidecarPidToSignal (pidFile.loadFileAsString(), sidecarScript (projectRoot), ownPid, procRoot);
    if (pid > 0 && sendSignal)
        sendSignal (pid, SIGTERM);
    return pid;
}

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

    sidecarProcess.kill();
    jamJob.kill();
    for (auto* job : { &earJob, &exportProcess, &connectorProcess })
        if (job->isRunning())
            job->kill();

    for (auto* drain : { &drainC, &drainA, &drainB, &drainD, &drainJam, &drainEar })
        drain->release (4000);
}
} // namespace mivodaw
