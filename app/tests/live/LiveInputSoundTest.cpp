// The whole road of a keyboard plugged in while the program runs, on the null
// device: the hot-plug check routes the engine's input to the selected track
// with monitoring on, a note-on from it sounds through that track's
// instrument and lands in the played-note history, its note-off ends the
// sound, and the audio threads allocate nothing meanwhile.
#include "LiveTestSupport.h"
#include "audioengine/Realtime.h"

using namespace mivodaw;
using namespace mivodaw::test;

namespace
{
std::atomic<int> realtimeScopes { 0 };
void enterRealtime()
{
    setCountAllocationsOnThisThread (true);
    realtimeScopes.fetch_add (1, std::memory_order_relaxed);
}
void exitRealtime() { setCountAllocationsOnThisThread (false); }

struct ScopedCounting
{
    ScopedCounting()
    {
        resetCountedAllocations();
        realtimeScopes = 0;
        audio::setRealtimeScopeHooks (enterRealtime, exitRealtime);
    }
    ~ScopedCounting() { audio::setRealtimeScopeHooks (nullptr, nullptr); }
};
} // namespace

TEST_F (LiveFixture, APluggedKeyboardPlaysTheSelectedTrackAtOnce)
{
    auto song = bandSong();
    for (auto& t : song.tracks)
    {
        t.notes.clear(); // only the keyboard sounds
        t.sourceRef = "sub_clean";
    }
    openSong (song);
    selected = 1;
    live.connectInputs();

    // The keyboard appears: the engine's own input for it, and the system's list.
    auto* keyboard = studio.engine.getEngine()->getDeviceManager().createVirtualMidiDevice ("USB MIDI Keyboard");
    ASSERT_NE (keyboard, nullptr);
    ports.plug ("USB MIDI Keyboard", "usb-1");
    live.checkMidiHotplug();
    ASSERT_EQ (chatLines().size(), 1u);
    EXPECT_EQ (chatLines()[0].text, "USB MIDI Keyboard plugged in - live on Keys");
    EXPECT_EQ (keyboard->getMonitorMode(), audio::InputDevice::MonitorMode::on);

    // What the device sends reaches the engine's input and the hub alike.
    const auto send = [&] (const juce::MidiMessage& m)
    {
        keyboard->handleIncomingMidiMessage (nullptr, m);
        live.hub.handleMessage ("USB MIDI Keyboard", m);
    };
    auto& engine = studio.engine;
    const auto loudest = [&] { const auto l = engine.readMasterChannelsDb(); return std::max (l[0], l[1]); };
    int quietReads = 0;
    float last = 0.0f;
    const auto staysQuiet = [&]
    {
        last = loudest();
        quietReads = last < -90.0f ? quietReads + 1 : 0;
        return quietReads >= 10;
    };
    ASSERT_TRUE (pumpUntil (staysQuiet)) << "silent before the first note: " << last;

    {
        ScopedCounting counting;
        send (juce::MidiMessage::noteOn (1, 57, (juce::uint8) 120));
        ASSERT_TRUE (pumpUntil ([&] { return loudest() > -60.0f; })) << "the note sounds";
        ASSERT_TRUE (pumpUntil ([&] { return studio.playedRing.events.size() == 1; }));
        const auto& on = studio.playedRing.events.back();
        EXPECT_TRUE (on.isNoteOn);
        EXPECT_EQ (on.note, 57);
        EXPECT_NEAR (on.velocity, 120.0f / 127.0f, 1e-4);

        send (juce::MidiMessage::noteOff (1, 57));
        ASSERT_TRUE (pumpUntil ([&] { return studio.playedRing.events.size() == 2; }));
        EXPECT_FALSE (studio.playedRing.events.back().isNoteOn);
        // Silent for a good while once the voice has released.
        quietReads = 0;
        ASSERT_TRUE (pumpUntil (staysQuiet, 8000)) << "the note-off ends it: " << last;
        EXPECT_GT (realtimeScopes.load(), 10);
        EXPECT_EQ (countedAllocations(), 0);
    }

    // Routed to the Keys track alone: the note went nowhere else.
    const auto tracks = audio::getAudioTracks (*engine.getEdit());
    for (auto* in : engine.getEdit()->getAllInputDevices())
    {
        if (&in->getInputDevice() == keyboard)
        {
            EXPECT_EQ (in->getTargets(), juce::Array<audio::EditItemID> ({ tracks[1]->itemID }));
        }
    }
}
