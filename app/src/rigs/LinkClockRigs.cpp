// The Link and clock rigs: Link switched on for the live edit and its peers,
// the song tempo and the transport printed every step ("drive:<bpm>" also
// asks the session for a tempo and starts and stops the transport), and MIDI
// clock sent to the matching outputs while the transport rolls from the
// start. Their lines are read by whoever runs them: no verdict here.
#include "rigs/SnapshotHarness.h"
#include "audioengine/DeviceManager.h"
#include "audioengine/Edit.h"
#include "audioengine/Engine.h"
#include "audioengine/InputDevices.h"
#include "mainwindow/MainComponent.h"
#include <cstdio>

namespace mivodaw
{
namespace
{
// Steps of the Link rig run so far in this run (a step without an edit does not count).
int linkRigTicks = 0;

void linkRigLine (const juce::String& line)
{
    std::printf ("%s\n", line.toRawUTF8());
    std::fflush (stdout);
}
} // namespace

void SnapshotHarness::linkScenarioAction (const SnapContext& context, const juce::String& value)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("linkScenarioAction", value, false);
    auto& engine = w->engineLink;
    auto* edit = engine.getEdit();
    if (edit == nullptr)
        return;
    if (linkRigTicks == 0)
    {
        // As the sync switch sets it: the bridge listens, Link and its start/stop sharing on.
        engine.linkEnabled = true;
        engine.applyLinkSwitch();
    }
    auto& link = edit->getAbletonLink();
    linkRigLine (juce::String::formatted ("[link] t%d peers=%d bpm=%.1f playing=%d", linkRigTicks, link.getNumPeers(),
                                          w->session.song.bpm, (int) engine.isPlaying()));
    if (value.startsWith ("drive:"))
    {
        if (linkRigTicks == 4)
            link.requestTempoChange (value.fromFirstOccurrenceOf (":", false, false).getDoubleValue());
        if (linkRigTicks == 6 || linkRigTicks == 9)
            w->startPlayback(); // Play, and at step 9 Play again, which stops
    }
    ++linkRigTicks;
}

void SnapshotHarness::scenarioTransportThenAction (const SnapContext& context, const juce::String& value)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("scenarioTransportThenAction", value, true);
    // Rescan: the device manager lists its MIDI devices again.
    if (auto* engine = w->engineLink.getEngine())
        engine->getDeviceManager().rescanMidiDeviceList();

    sceneStepLater (*this, context, 1500, [value, context] (SnapshotHarness& harness, MainComponent& window)
    {
        // Arm: every output whose name holds the value (any case) sends clock.
        int armed = 0;
        for (auto* out : window.engineLink.midiOutputs())
        {
            if (out == nullptr || ! out->getName().containsIgnoreCase (value))
                continue;
            out->setEnabled (true);
            out->setSendingClock (true);
            ++armed;
            linkRigLine ("[clock] armed \"" + out->getName() + "\" bpm " + juce::String (window.session.song.bpm));
        }
        if (armed == 0)
            linkRigLine ("[clock] NO midi out matching \"" + value + "\"");

        sceneStepLater (harness, context, 800, [] (SnapshotHarness&, MainComponent& w)
        {
            // Roll: the song's second phase of opening first, then the transport from 0.
            if (w.session.songOpenPhasePending)
                w.afterSongOpened();
            if (auto* edit = w.engineLink.getEdit())
            {
                edit->getTransport().setPosition (0.0);
                edit->getTransport().play (false);
                linkRigLine ("[clock] transport rolling");
            }
            juce::Timer::callAfterDelay (3500, [] { requestQuit(); });
        });
    });
}
} // namespace mivodaw
