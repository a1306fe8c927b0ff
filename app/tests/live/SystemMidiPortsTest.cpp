// The system's MIDI inputs: none, without asking ALSA, where there is no ALSA
// sequencer; where there is one, a virtual port opened by the test is
// plugged in, announced, played and unplugged through the real ports.
#include "LiveTestSupport.h"
#include "live/SystemMidiPorts.h"

using namespace mivodaw;
using namespace mivodaw::test;

namespace
{
bool hasSequencer() { return juce::File ("/dev/snd/seq").exists(); }
} // namespace

TEST (SystemMidiPorts, NoSequencerNoDevices)
{
    if (hasSequencer())
        GTEST_SKIP() << "this machine has an ALSA sequencer";
    EXPECT_TRUE (audio::DeviceManager::systemMidiInputs().isEmpty());
    EXPECT_TRUE (audio::DeviceManager::systemMidiOutputs().isEmpty());
}

TEST_F (LiveFixture, AVirtualPortIsPluggedInPlayedAndUnpluggedThroughTheSystemsPorts)
{
    if (! hasSequencer())
        GTEST_SKIP() << "no ALSA sequencer (/dev/snd/seq) on this machine";
    live::SystemMidiPorts system (live.hub, [this] { return studio.engine.getDeviceManager(); });
    live.ports = &system;
    openSong (bandSong());
    live.connectInputs();

    auto port = juce::MidiOutput::createNewDevice ("Live Play Test Keys");
    ASSERT_NE (port, nullptr);
    ASSERT_TRUE (pumpUntil ([&] { live.checkMidiHotplug(); return ! chatLines().empty(); }));
    EXPECT_EQ (chatLines()[0].text, "Live Play Test Keys plugged in - live on Bass");

    port->sendMessageNow (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100));
    ASSERT_TRUE (pumpUntil ([&] { return ! studio.playedRing.events.empty(); }));
    EXPECT_EQ (studio.playedRing.events.back().note, 64);

    port.reset();
    ASSERT_TRUE (pumpUntil ([&] { live.checkMidiHotplug(); return lastStatus() == "midi device unplugged"; }));
    system.detachAll();
    live.ports = nullptr;
}
