// The MIDI input hub: what it does at once (the activity stamp, the probe
// line, the clock measurement) and what it posts to the message thread, in
// order, through the profiles each device matched when it was attached; a
// task whose window has gone does nothing.
#include "LiveTestSupport.h"
#include <gtest/gtest.h>
#include <thread>

using namespace mivodaw;
using namespace mivodaw::live;
using mivodaw::test::drainPosted;

namespace
{
// Writes each call down as a short text, so one string comparison checks the kind, the values and
// the order together. Values are rounded to two decimals: velocity 100 is 100 / 127 = 0.787 and
// reads "0.79".
struct Recorder : LiveInputTargets
{
    juce::StringArray seen;
    void clockInTempo (double bpm) override { seen.add ("tempo " + juce::String (bpm, 2)); }
    void clockInStartStop (bool start) override { seen.add (start ? "start" : "stop"); }
    void padToScene (int note) override { seen.add ("pad " + juce::String (note)); }
    void controllerMessage (const juce::String& a, float v) override { seen.add (a + " " + juce::String (v, 2)); }
    void midiLearned (int cc, float v) override { seen.add ("learn " + juce::String (cc) + " " + juce::String (v, 2)); }
    void liveNoteOff (int n) override { seen.add ("off " + juce::String (n)); }
    void recordLiveNote (int n, float v) override { seen.add ("on " + juce::String (n) + " " + juce::String (v, 2)); }
};

struct HubFixture : ::testing::Test
{
    juce::Component window;
    Recorder targets;
    // The match ignores case, so "Grid Pad" takes this profile and "Keys" takes none. Its note
    // range 11 to 88 covers the whole grid, including keys that turn out to have no pad.
    ControllerProfiles profiles = ControllerProfiles::parse (R"({ "profiles": [
        { "id": "grid", "match": "grid", "controls": [ { "type": "note", "num": 11, "num_hi": 88, "action": "pad.grid" },
                                                       { "type": "cc", "num": 20, "action": "fader.master" } ] } ] })", {});
    // Declared after the window, the targets and the profiles it is given, so it is destroyed
    // before them.
    std::unique_ptr<MidiInputHub> hub = std::make_unique<MidiInputHub> (window, targets);
    double clockMs = 1000.0;

    void SetUp() override
    {
        // Tempo is measured against this settable clock, so the tests decide the spacing of the
        // ticks and the machine's speed plays no part.
        hub->nowMs = [this] { return clockMs; };
        // The profiles go in before the devices, because a device's profile is matched when it is
        // attached.
        hub->setProfiles (&profiles);
        hub->deviceAttached ("Grid Pad");
        hub->deviceAttached ("Keys");
    }
};
} // namespace

// Seven messages go in and six texts come out: the pitch wheel is dropped without a trace. Key 18
// on the grid is column 8, so it becomes pad 36 + 8 - 1 = 43, while the same key from a device
// without a profile stays note 18.
TEST_F (HubFixture, TasksRunOnTheMessageThreadInPostingOrderThroughTheDevicesProfiles)
{
    hub->handleMessage ("Keys", juce::MidiMessage::noteOn (1, 60, (juce::uint8) 127));
    hub->handleMessage ("Grid Pad", juce::MidiMessage::noteOn (1, 18, (juce::uint8) 100));
    hub->handleMessage ("Grid Pad", juce::MidiMessage::controllerEvent (1, 20, 127));
    hub->handleMessage ("Keys", juce::MidiMessage::controllerEvent (1, 20, 127)); // no profile: learn
    hub->handleMessage ("Grid Pad", juce::MidiMessage::noteOff (1, 18));
    // The name contains "Grid", yet no profile applies: the lookup is by attached device, not by
    // matching the name again for each message.
    hub->handleMessage ("Unattached Grid", juce::MidiMessage::noteOn (1, 18, (juce::uint8) 100)); // default routes
    hub->handleMessage ("Keys", juce::MidiMessage::pitchWheel (1, 9000));
    EXPECT_TRUE (targets.seen.isEmpty()) << "nothing runs before the message loop turns";
    drainPosted();
    EXPECT_EQ (targets.seen.joinIntoString (" | "),
               "on 60 1.00 | pad 43 | fader.master 1.00 | learn 20 1.00 | off 18 | on 18 0.79");
}

TEST_F (HubFixture, EveryMessageStampsTheLampAndClockOnlyMeasuresWhileFollowed)
{
    EXPECT_EQ (hub->midiInMs.load(), 0);
    const auto before = juce::Time::getMillisecondCounter();
    const juce::uint8 tick[] = { 0xf8 };
    hub->handleMessage ("Keys", juce::MidiMessage (tick, 1));
    EXPECT_GE ((juce::uint32) hub->midiInMs.load(), before) << "a clock tick lights the lamp with follow off";
    // A negative time means that no tick has been measured yet.
    EXPECT_LT (hub->clock.lastTickMs, 0.0) << "and measures nothing";

    hub->clockFollow = true;
    // MIDI clock sends 24 ticks per quarter note, so 120 bpm is 60000 / 120 / 24 = 20.83 ms
    // between ticks.
    const double interval = 60000.0 / 120.0 / 24.0;
    // A hundred ticks span about 2062 ms, a little over four beats. The expected list has a single
    // tempo entry, so a steady clock must not report the same tempo again and again.
    for (int i = 0; i < 100; ++i)
    {
        // Computed from the index and not added up, so rounding errors don't gather over the run.
        clockMs = 1000.0 + i * interval;
        hub->handleMessage ("Keys", juce::MidiMessage (tick, 1));
    }
    hub->handleMessage ("Keys", juce::MidiMessage::midiStart());
    hub->handleMessage ("Keys", juce::MidiMessage::midiStop());
    // Continue adds nothing: the expected list ends at "stop".
    hub->handleMessage ("Keys", juce::MidiMessage::midiContinue());
    drainPosted();
    EXPECT_EQ (targets.seen.joinIntoString (" | "), "tempo 120.00 | start | stop");
}

TEST_F (HubFixture, TheProbeLinePrintsOncePerArmingOnANoteOn)
{
    ::testing::internal::CaptureStdout();
    hub->handleMessage ("Keys", juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100)); // not armed
    hub->hotplugProbeArmed = true;
    // Velocity 0 makes this a note-off under MIDI rules, so it must not use up the arming; neither
    // may the controller after it.
    hub->handleMessage ("Keys", juce::MidiMessage::noteOn (1, 60, (juce::uint8) 0)); // a note-off
    hub->handleMessage ("Keys", juce::MidiMessage::controllerEvent (1, 1, 5));
    hub->handleMessage ("Grid Pad", juce::MidiMessage::noteOn (1, 11, (juce::uint8) 100)); // claimed: still prints
    // The arming is spent by now, so this note must not add a second line to the output.
    hub->handleMessage ("Keys", juce::MidiMessage::noteOn (1, 62, (juce::uint8) 100));
    const auto out = juce::String (::testing::internal::GetCapturedStdout());
    EXPECT_EQ (juce::StringArray::fromLines (out.trim()).size(), 1) << out;
    EXPECT_TRUE (out.startsWith ("HOTPLUG_MSG t_ms=")) << out;
    // The hub clears the flag itself when it prints; a caller has to arm it again for another
    // line.
    EXPECT_FALSE (hub->hotplugProbeArmed.load());
    // Runs the posted tasks here, while the hub and its targets still exist.
    drainPosted();
}

// The task is posted while the window exists and comes due after it has been deleted. The recorder
// outlives both, so a call that got through would show up in its list.
TEST_F (HubFixture, ATaskWhoseWindowHasGoneDoesNothing)
{
    auto gone = std::make_unique<juce::Component>();
    Recorder late;
    MidiInputHub other (*gone, late);
    other.handleMessage ("Keys", juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100));
    gone.reset();
    drainPosted();
    EXPECT_TRUE (late.seen.isEmpty());
}

TEST_F (HubFixture, DeviceNamesOfAnyShapeAreOnlyLookedUp)
{
    // The first two names match no profile and take the default routes; the last two contain
    // "grid" in some form and become pads. That gives two "on 18" and two "pad 43", in the order
    // of the array.
    const juce::String names[] = { "", juce::String::repeatedString ("x", 4000), "the \"Grid\" pad", "grid\nnext line" };
    for (const auto& name : names)
        hub->deviceAttached (name);
    hub->deviceAttached ("Keys"); // again: one entry
    for (const auto& name : names)
        hub->handleMessage (name, juce::MidiMessage::noteOn (1, 18, (juce::uint8) 127));
    drainPosted();
    EXPECT_EQ (targets.seen.joinIntoString (" | "), "on 18 1.00 | on 18 1.00 | pad 43 | pad 43");

    // Past the table's size a device takes the default routes.
    for (int i = 0; i < MidiInputHub::maxDevices + 5; ++i)
        hub->deviceAttached ("grid " + juce::String (i));
    // Six entries were taken before the loop: two from the set-up and four odd names, with the
    // second "Keys" adding none. The last name that fits is therefore "grid " followed by
    // maxDevices - 7; "grid 2" has its place and "grid " followed by maxDevices + 2 does not.
    targets.seen.clear();
    hub->handleMessage ("grid 2", juce::MidiMessage::noteOn (1, 18, (juce::uint8) 127));
    hub->handleMessage ("grid " + juce::String (MidiInputHub::maxDevices + 2), juce::MidiMessage::noteOn (1, 18, (juce::uint8) 127));
    drainPosted();
    EXPECT_EQ (targets.seen.joinIntoString (" | "), "pad 43 | on 18 1.00");
}

// The hub as the system drives it: messages arrive on a thread of their own
// while the message thread attaches devices and runs the posted tasks. Every
// task runs once, in the order the MIDI thread posted it (the thread-checked
// tree also checks that the two threads share only what the hub publishes).
TEST_F (HubFixture, TheMidiThreadPostsWhileTheMessageThreadAttachesAndRuns)
{
    constexpr int notes = 400;
    std::atomic<bool> done { false };
    std::thread midi ([this, &done]
    {
        for (int i = 0; i < notes; ++i)
        {
            // The notes run from 36 to 83 and start over, so a lost, doubled or swapped task shows
            // up as a difference in the list.
            hub->handleMessage ("Keys", juce::MidiMessage::noteOn (1, 36 + i % 48, (juce::uint8) 127));
            // "Late Grid" is never attached, which exercises the failed lookup during attachments.
            // Both devices give "off 60", as note-offs are not offered to profiles.
            hub->handleMessage (i % 2 == 0 ? "Grid Pad" : "Late Grid", juce::MidiMessage::noteOff (1, 60));
        }
        // Set after the last message has been handed over, so once the loop below sees it, nothing
        // more will be posted.
        done = true;
    });
    for (int i = 0; ! done.load(); ++i)
    {
        if (i < 100)
            hub->deviceAttached ("Device " + juce::String (i)); // a hot-plug now and then
        // Turns the message loop for about a millisecond, so posted tasks run between attachments.
        // They run on this thread, which is why the recorder's list needs no lock.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }
    // The join comes first, then the drain picks up whatever was posted after the loop's last
    // turn.
    midi.join();
    drainPosted();

    juce::StringArray expected;
    for (int i = 0; i < notes; ++i)
        expected.addArray ({ "on " + juce::String (36 + i % 48) + " 1.00", "off 60" });
    EXPECT_EQ (targets.seen, expected);
    EXPECT_GT (hub->midiInMs.load(), 0);
}
