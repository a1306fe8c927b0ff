#pragma once
// What the header says of the machine: the transport display's machine line
// (key, time signature, device), the status strip's readouts (memory, disk,
// device rate and latency) and the LINK and CLK lamps. The texts are plain
// functions of their inputs; the values are what the strip and the lamps
// last showed, so a pulse step repaints only when one of them moved.
#include <juce_core/juce_core.h>

namespace header
{
// "A minor · 4/4 · 48k·256": the key, the edit's first time signature, the
// device rate and block; parts that are missing are left out.
juce::String statusLineText (const juce::String& key, int numerator, int denominator, double sampleRate, int blockSize);

// "48k · 256" and "5.3 ms" for a device; both empty without a rate or block.
struct DeviceReadouts
{
    juce::String rateText, latencyText;
};
DeviceReadouts deviceReadouts (double sampleRate, int blockSize);

// The status strip's machine readouts as shown, and what they were made of.
struct MachineReadouts
{
    float memGb = 0.0f;
    int diskUsedPct = -1;
    juce::String deviceRateText, deviceLatencyText;

    struct Shown
    {
        int ramTenths = -1, diskPercent = -1;
        double rate = 0.0;
        int block = 0;
        bool operator== (const Shown&) const = default;
    } shown;
};

// What the transport display's machine line was last made from.
struct StatusLineInputs
{
    juce::String key;
    int numerator = -1, denominator = -1;
    double rate = -1.0;
    int block = -1;
    bool operator== (const StatusLineInputs&) const = default;
};

// The LINK and CLK lamps: Link on, its peers (0 without an edit), and
// whether a MIDI output sends clock.
struct HeaderLamps
{
    bool linkEnabled = false;
    int peers = 0;
    bool clockOut = false;
    bool operator== (const HeaderLamps&) const = default;
};
} // namespace header
