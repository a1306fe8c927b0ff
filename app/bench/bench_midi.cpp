// Live play's MIDI costs, min and median of 5 runs by the wall clock and by
// processor time:
//   BM_RouteNoteOnDeviceMatch   one note-on routed through 16 matching
//                               profiles of 16 controls (all falling
//                               through to the last control), with the
//                               device's profiles found once when it
//                               attached (mean of 100,000), as a share of
//                               one MIDI byte's 320 us (goal under 2 %)
//   BM_RouteNoteOnPatternSearch the same note-on with every profile's
//                               pattern searched in the device name for the
//                               message itself (mean of 2,000)
//   BM_ClockTick                one MIDI clock tick measured (mean of 1,000,000)
//   BM_HubClockTick             one clock tick through the hub: the lamp,
//                               the route, the measurement (mean of 1,000,000)
//   BM_HotplugCheck64           the hot-plug check over 64 inputs that did
//                               not change (mean of 1,000), as a share of
//                               the 33.3 ms frame (goal under 5 %)
//   BM_HotplugReorder64         the same 64 inputs in a new order: every one
//                               attached afresh (mean of 100)
//   bench_midi
#include "BenchFigures.h"
#include "live/LivePlay.h"
#include "live/MidiRouting.h"
#include "base/ProjectPaths.h"
#include "studio/Studio.h"
#include <cstdio>

namespace
{
using mivodaw::bench::frameMs;
constexpr double midiByteMs = 0.320;

template <typename Fn>
mivodaw::bench::Both measure (Fn&& fn, int repeats)
{
    auto both = mivodaw::bench::timedBoth ([&] {
        for (int r = 0; r < repeats; ++r)
            fn();
    });
    for (auto* f : { &both.wall, &both.cpu })
    {
        f->minMs /= repeats;
        f->medianMs /= repeats;
    }
    return both;
}

void report (const char* name, const mivodaw::bench::Both& b, double ofMs, const char* of)
{
    std::printf ("%-28s wall: min %10.5f ms (%7.3f %%)  median %10.5f ms (%7.3f %%) of %s\n", name, b.wall.minMs,
                 100.0 * b.wall.minMs / ofMs, b.wall.medianMs, 100.0 * b.wall.medianMs / ofMs, of);
    std::printf ("%-28s cpu:  min %10.5f ms (%7.3f %%)  median %10.5f ms (%7.3f %%) of %s\n", "", b.cpu.minMs,
                 100.0 * b.cpu.minMs / ofMs, b.cpu.medianMs, 100.0 * b.cpu.medianMs / ofMs, of);
}

// 16 profiles that all match the device, each of 16 controls that miss the
// note but the very last one, each falling through to the next.
juce::String sixteenProfiles()
{
    juce::String text ("{ \"profiles\": [");
    for (int p = 0; p < 16; ++p)
    {
        text << (p > 0 ? "," : "") << "{ \"id\": \"p" << p << "\", \"fallthrough\": true, \"match\": \"(?i)(bench|stage) ?control(ler)? "
             << "(mk)?[0-9]*|pad " << p << "\", \"controls\": [";
        for (int c = 0; c < 16; ++c)
        {
            const bool last = p == 15 && c == 15;
            text << (c > 0 ? "," : "") << "{ \"type\": \"note\", \"ch\": " << (last ? 0 : 2) << ", \"num\": " << (last ? 100 : c)
                 << ", \"action\": \"a" << p << "_" << c << "\" }";
        }
        text << "] }";
    }
    return text + "] }";
}

struct Ports : mivodaw::live::MidiInputPorts
{
    juce::Array<juce::MidiDeviceInfo> devices;
    juce::Array<juce::MidiDeviceInfo> available() override { return devices; }
    void setEnabled (const juce::String&, bool) override {}
    bool isEnabled (const juce::String&) override { return true; }
    void attach (const juce::MidiDeviceInfo&) override {}
    void detach (const juce::String&) override {}
};

struct NoTargets : mivodaw::live::LiveInputTargets
{
    void clockInTempo (double) override {}
    void clockInStartStop (bool) override {}
    void padToScene (int) override {}
    void controllerMessage (const juce::String&, float) override {}
    void midiLearned (int, float) override {}
    void liveNoteOff (int) override {}
    void recordLiveNote (int, float) override {}
};
} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    using namespace mivodaw;

    const auto set = live::ControllerProfiles::parse (sixteenProfiles(), [] (const juce::String& l) { std::printf ("%s\n", l.toRawUTF8()); });
    const juce::String device ("Bench Controller MK2 MIDI 1");
    const auto matched = set.forDevice (device);
    const auto note = juce::MidiMessage::noteOn (1, 100, (juce::uint8) 90);
    if (matched.size() != 16 || live::routeMessage (note, false, matched).kind != live::Route::Kind::controller)
    {
        std::printf ("the profiles do not route as benchmarked (%d matched)\n", (int) matched.size());
        return 1;
    }

    volatile int sink = 0;
    report ("BM_RouteNoteOnDeviceMatch", measure ([&] { sink = sink + (int) live::routeMessage (note, false, matched).kind; }, 100000),
            midiByteMs, "a MIDI byte");
    report ("BM_RouteNoteOnPatternSearch",
            measure ([&] { sink = sink + (live::findActionSearching (set, device, true, 1, 100) != nullptr ? 1 : 0); }, 2000), midiByteMs,
            "a MIDI byte");

    live::ClockMeter meter;
    double now = 1000.0;
    report ("BM_ClockTick", measure ([&] { now += 20.8333; sink = sink + (meter.tick (now) ? 1 : 0); }, 1000000), midiByteMs, "a MIDI byte");

    juce::Component window;
    NoTargets targets;
    live::MidiInputHub hub (window, targets);
    double hubNow = 1000.0;
    hub.nowMs = [&hubNow] { return hubNow += 20.8333; };
    hub.setProfiles (&set);
    hub.deviceAttached (device);
    hub.clockFollow = true;
    const juce::uint8 tickByte[] = { 0xf8 };
    const juce::MidiMessage tick (tickByte, 1);
    report ("BM_HubClockTick", measure ([&] { hub.handleMessage (device, tick); }, 1000000), midiByteMs, "a MIDI byte");

    // The hot-plug check over an engine on the null device.
    const auto root = juce::File::createTempFile ("bench_midi");
    root.getChildFile ("songs").createDirectory();
    root.getChildFile ("agent").createDirectory();
    root.getChildFile ("agent/sidecar.py").create();
    {
        studio::Studio studio { base::ProjectPaths { root } };
        studio.engine.createEngine (studio.paths, false);
        live::LivePlay live (studio, window);
        Ports ports;
        for (int i = 0; i < 64; ++i)
            ports.devices.add (juce::MidiDeviceInfo ("Bench Keys " + juce::String (i), "hw:" + juce::String (i) + ",0,0"));
        live.ports = &ports;
        live.connectInputs();
        report ("BM_HotplugCheck64", measure ([&] { live.checkMidiHotplug(); }, 1000), frameMs, "the frame");
        report ("BM_HotplugReorder64", measure ([&] {
                    ports.devices.swap (0, 63);
                    live.checkMidiHotplug();
                }, 100),
                frameMs, "the frame");
    }
    root.deleteRecursively();
    return sink == -1 ? 1 : 0;
}
