// The header's watches: the status strip's machine readouts, the song file
// written by another window, the header's part of the engine's side of each
// tick, and the export button's return once an export job ends. Each repaints only what moved.
#include "header/HeaderBar.h"
#include "theme/Shown.h"
#include "theme/UiClock.h"
#include <cstdio>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace header
{
using namespace mivodaw;

void HeaderBar::addWatchDuties (studio::Pulse& p, studio::ServiceWatches& watches, juce::File projectRoot,
                                std::function<bool()> agentBusy)
{
    using studio::Pulse;
    machineRoot = std::move (projectRoot);
    p.add ("machine readouts", Pulse::every (30, 7), [this] (juce::uint32) { machineReadoutsStep(); });
    watches.followAgentPolls ([this] { pollEarsChip(); });
    p.add ("gear button", Pulse::everyTick(), [this, agentBusy = std::move (agentBusy)] (juce::uint32)
    {
        const bool busy = agentBusy && agentBusy();
        if (busy != gearShownBusy)
        {
            gearShownBusy = busy;
            gearButton.repaint();
        }
    });
    p.add ("cross-window sync", Pulse::every (45), [this] (juce::uint32) { crossWindowSync(); });
    watches.followEngineSide ([this] (int m, bool playing) { engineSideStep (m, playing); });
    watches.exportEnded = [this] { exportButton.setEnabled (true); };
}

void HeaderBar::machineReadoutsStep()
{
    auto& r = machine;
    // Read into a buffer of its own: no stream, nothing allocated.
    if (const int fd = ::open ("/proc/self/statm", O_RDONLY | O_CLOEXEC); fd >= 0)
    {
        char text[128] {};
        const auto got = ::read (fd, text, sizeof (text) - 1);
        ::close (fd);
        long size = 0, resident = 0;
        if (got > 0 && std::sscanf (text, "%ld %ld", &size, &resident) == 2)
            r.memGb = (float) ((double) resident * (double) juce::SystemStats::getPageSize() / (1024.0 * 1024.0 * 1024.0));
    }

    struct statvfs fs {};
    if (::statvfs (machineRoot.getFullPathName().toRawUTF8(), &fs) == 0 && fs.f_blocks != 0)
        r.diskUsedPct = (int) std::lround ((1.0 - (double) fs.f_bavail / (double) fs.f_blocks) * 100.0);

    MachineReadouts::Shown now { (int) std::lround (r.memGb * 10.0f), r.diskUsedPct };
    if (auto* engine = context.engineLink().getEngine())
    {
        now.rate = engine->getDeviceManager().getSampleRate();
        now.block = engine->getDeviceManager().getBlockSize();
    }
    // The strip is drawn again only when one of its readouts moved.
    if (now == r.shown)
        return;
    if (now.rate != r.shown.rate || now.block != r.shown.block)
    {
        const auto texts = deviceReadouts (now.rate, now.block);
        r.deviceRateText = texts.rateText;
        r.deviceLatencyText = texts.latencyText;
    }
    r.shown = now;
    window.repaint (seats.headerInfoRect);
}

HeaderLamps HeaderBar::lamps() const
{
    auto& engine = context.engineLink();
    HeaderLamps l;
    l.linkEnabled = engine.linkEnabled;
    l.peers = std::max (0, engine.linkPeers());
    l.clockOut = engine.anyOutputSendsClock();
    return l;
}

void HeaderBar::crossWindowSync()
{
    auto& agent = context.agentLink();
    auto& takes = context.takeStand();
    const bool busy = agent.exportRunning || agent.connectorRunning() || takes.auditioningTake
                      || takes.keepPending // the "accepted" answer adopts the merged file
                      || takes.takeStreaming || recButton.getToggleState() || context.engineLink().isPlaying();
    const bool mouseDown = juce::Desktop::getInstance().getMainMouseSource().isDragging();

    if (context.session().checkOutsideChange (busy, mouseDown) == studio::SongSession::OutsideChange::adopt)
    {
        saveChip.flashUntilMs = theme::nowMs() + 700;
        saveChip.repaint();
    }
}

[[gnu::hot]] void HeaderBar::engineSideStep (int m, bool playing)
{
    auto& engine = context.engineLink();
    auto* edit = engine.getEdit();
    // The display and the play button ask only for what changed: the
    // characters that moved, the beat dot's level, the glow step.
    if (playing || m % 15 == 0)
        transportLcd.refresh();
    if (playing)
        playButton.refreshGlow();

    if (m % 60 == 30)
    {
        int num = 0, den = 0;
        if (auto* sig = edit->tempoSequence.getTimeSig (0))
        {
            num = sig->getNumerator();
            den = sig->getDenominator();
        }
        auto& devices = engine.getEngine()->getDeviceManager();
        // The line is made again only when what it is made of moved.
        const StatusLineInputs inputs { context.song().key, num, den, devices.getSampleRate(), devices.getBlockSize() };
        if (inputs != statusLineInputs)
        {
            statusLineInputs = inputs;
            showMachineLine (statusLineText (inputs.key, num, den, inputs.rate, inputs.block));
        }
    }
    // The LINK and CLK lamps, once every two seconds, drawn again when they moved.
    if (m % 60 == 0 && ! seats.headerStatusRect.isEmpty())
        if (const auto now = lamps(); now != lampsShown)
        {
            lampsShown = now;
            window.repaint (seats.headerStatusRect);
        }

    if (m % 30 == 0 && theme::isShownNow (gridKnob) && ! gridKnob.isMouseButtonDown()
        && juce::roundToInt (gridKnob.getValue()) != snapBox.getSelectedItemIndex())
        gridKnob.setValue (snapBox.getSelectedItemIndex(), juce::dontSendNotification);

    if (m % 8 == 0)
    {
        auto& agent = context.agentLink();
        if (agent.exportRunning)
            window.repaint (exportButton.getBounds().expanded (4));
        if (agent.connectorRunning())
        {
            window.repaint (connectButton.getBounds().expanded (4));
            if (seats.statusInStrip) // the job's pill and clock in the strip
                window.repaint (seats.headerInfoRect);
        }
    }
}
} // namespace header
