/*
 * Samples clock, power limit and pressure figures from files and turns them into lines when a
 * state changes. The Monitor's thread calls check(), which takes a Sample from readSample() and
 * compares it with the flags left by earlier samples. Those flags make a lasting condition speak
 * once when it starts and once when it ends. Lines leave through send(), which calls the sink on
 * whichever thread ran check().
 */
#include "host/BoxMonitor.h"
#include "base/Env.h"
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace mivodaw::box
{
namespace
{
// A missing file gives -1 and text without a leading number gives 0; callers test for values above
// 0, so both count as unknown.
juce::int64 readKHz (const juce::File& f)
{
    if (! f.existsAsFile())
        return -1;
    return f.loadFileAsString().trim().getLargeIntValue();
}

double readAvg10 (const juce::File& f)
{
    if (! f.existsAsFile())
        return 0.0;
    // Only the first line counts: "some avg10=1.23 avg60=0.50" yields 1.23. Later lines are
    // ignored.
    const auto first = f.loadFileAsString().upToFirstOccurrenceOf ("\n", false, false);
    if (! first.contains ("avg10="))
        return 0.0;
    const auto value = first.fromFirstOccurrenceOf ("avg10=", false, false).upToFirstOccurrenceOf (" ", false, false);
    return std::strtod (value.toRawUTF8(), nullptr);
}
} // namespace

juce::String formatGeneral (double value)
{
    std::ostringstream s;
    // The classic locale keeps the decimal point a point, whatever locale the program has set.
    s.imbue (std::locale::classic());
    s << value;
    return s.str();
}

Sample readSample() { return readSample (juce::File ("/sys"), juce::File ("/proc")); }

Sample readSample (const juce::File& sysRoot, const juce::File& procRoot)
{
    Sample s;
    const auto freq = sysRoot.getChildFile ("devices/system/cpu/cpu0/cpufreq");
    s.curKHz = readKHz (freq.getChildFile ("scaling_cur_freq"));
    s.minKHz = readKHz (freq.getChildFile ("cpuinfo_min_freq"));
    s.maxKHz = readKHz (freq.getChildFile ("cpuinfo_max_freq"));

    for (auto& zone : sysRoot.getChildFile ("class/powercap").findChildFiles (juce::File::findDirectories, false, "*"))
    {
        const auto name = zone.getFileName();
        // Names such as "intel-rapl:0:0" are zones inside a package and are skipped;
        // "intel-rapl:0" and "intel-rapl-mmio:0" pass.
        if (! name.startsWith ("intel-rapl") || name.contains (":0:"))
            continue;
        const auto enabledFile = zone.getChildFile ("enabled");
        const auto limitFile = zone.getChildFile ("constraint_0_power_limit_uw");
        if (! enabledFile.existsAsFile() || enabledFile.loadFileAsString().trim().getLargeIntValue() != 1)
            continue;
        if (! limitFile.existsAsFile())
            continue;
        const auto uw = limitFile.loadFileAsString().trim().getLargeIntValue();
        if (uw <= 0)
            continue;
        const double watts = (double) uw / 1000000.0;
        // The lowest enabled limit wins, and -1 means none found yet. Limits of 60000000 and
        // 28000000 microwatts give 60 and then 28 W.
        if (s.pl1Watts < 0 || s.pl1Watts > watts)
            s.pl1Watts = watts;
    }

    s.mem10 = readAvg10 (procRoot.getChildFile ("pressure/memory"));
    s.cpu10 = readAvg10 (procRoot.getChildFile ("pressure/cpu"));
    // One figure above zero is enough; a sample with none counts as no reading.
    s.valid = s.curKHz > 0 || s.mem10 > 0 || s.cpu10 > 0;
    return s;
}

Monitor::Monitor (Sink s, Roots r, bool startThread)
    : juce::Thread ("BoxHealth"), sink (std::move (s)), roots (std::move (r))
{
    enabled = ! base::envSaysOff ("MIVODAW_BOX");
    rig = base::envIsSet ("MIVODAW_RT_RIG");
    if (enabled && startThread)
        juce::Thread::startThread (juce::Thread::Priority::low);
}

Monitor::~Monitor()
{
    // The thread uses the sink and roots, so it has to end before these members are destroyed.
    // Stopping also wakes it from its wait.
    stopThread (15000);
}

void Monitor::send (const juce::String& line)
{
    if (rig)
    {
        std::puts (line.toRawUTF8());
        std::fflush (stdout);
    }
    if (sink)
        sink (line);
}

void Monitor::run()
{
    wait (firstSampleDelayMs);
    while (! threadShouldExit())
    {
        check();
        wait (sampleIntervalMs);
    }
}

void Monitor::check()
{
    check (readSample (roots.sys, roots.proc));
}

void Monitor::check (const Sample& s)
{
    // This comes before the validity test so that a rig also sees failed readings; the line
    // repeats until a valid sample clears firstPass.
    if (firstPass && rig)
        send ("[box] read valid=" + juce::String (s.valid ? 1 : 0) + " cur=" + juce::String (s.curKHz)
              + " min=" + juce::String (s.minKHz) + " max=" + juce::String (s.maxKHz)
              + " pl1=" + juce::String (s.pl1Watts, 1) + " mem10=" + juce::String (s.mem10, 2)
              + " cpu10=" + juce::String (s.cpu10, 2));

    // An invalid sample leaves the flags as they are, so a gap in the readings neither raises nor
    // clears a warning.
    if (! s.valid)
        return;

    const auto clearedLine = [&] { return "[box] CPU clamp cleared: " + juce::String (s.curKHz / 1000) + " MHz"; };
    if (s.minKHz > 0 && s.curKHz > 0)
    {
        // The 10% margin keeps small dips quiet. With a floor of 800000 kHz the threshold is
        // 720000: 750000 is fine, 400000 is clamped.
        const bool nowClamped = s.curKHz < (juce::int64) ((double) s.minKHz * 0.9);
        if (nowClamped != clamped)
        {
            if (nowClamped)
                send ("[box] CPU CLAMPED: " + juce::String (s.curKHz / 1000) + " MHz under the hardware floor of "
                      + juce::String (s.minKHz / 1000) + " MHz (max " + juce::String (s.maxKHz / 1000) + " MHz)"
                      + (s.pl1Watts > 0 ? ", package power limit " + formatGeneral (s.pl1Watts) + " W" : juce::String())
                      + " - the BOX is power-limited, not the DAW. Known cause on DPTF laptops: thermald --adaptive. "
                        "Unclamp: sudo systemctl stop thermald; echo 60000000 | sudo tee /sys/class/powercap/intel-rapl-mmio:0/constraint_0_power_limit_uw");
            else
                send (clearedLine());
            clamped = nowClamped;
        }
    }
    else if (clamped)
    {
        // Without both clock figures a clamp can no longer be judged, so a standing warning is
        // ended.
        send (clearedLine());
        clamped = false;
    }

    // Exactly 20 does not count as pressure. Samples of 25, 30 and 10 give one warning and one
    // cleared line.
    const bool pressed = s.mem10 > 20;
    if (pressed != memoryPressed)
        send (pressed ? "[box] MEMORY PRESSURE: " + formatGeneral (s.mem10)
                            + "% of the last 10 s stalled on RAM - the box is paging (close heavy apps); the DAW is not the slow part"
                      : juce::String ("[box] memory pressure cleared"));
    memoryPressed = pressed;

    const bool contended = s.cpu10 > 60;
    if (contended != cpuContended)
        send (contended ? "[box] CPU CONTENDED: " + formatGeneral (s.cpu10)
                              + "% of the last 10 s some task waited for a core - background load; the realtime door keeps the audio thread ahead of it"
                        : juce::String ("[box] CPU contention cleared"));
    cpuContended = contended;

    firstPass = false;
}
} // namespace mivodaw::box
