// The jam and its mic seat joined through the seat over a bare studio (no
// window), as the window joins them: the jam's first phrase starts the ear
// at the jam's tempo while MIC is on, and an ear whose tool ends by itself
// turns the header's MIC off at the jam's next poll, with the tool's words;
// an ear that cannot start turns it off at once.
#include "ears/AudioEar.h"
#include "header/HeaderBar.h"
#include "live/LiveDesk.h"
#include "LiveTestSupport.h"
#include "../studio/BareStudioFixture.h"

namespace mivodaw::test
{
namespace
{
struct JamEarSeatFixture : BareStudioFixture
{
    juce::Component window;
    live::LivePlay live { studio, window };
    JamStrip strip;
    live::JamSession jam { studio, root, strip, live.jam };
    live::RoomLog roomLog;
    ears::AudioEar ear { studio, root };
    header::HeaderLayout seats;
    header::HeaderBar bar { studio, actions, window, seats };

    JamEarSeatFixture()
    {
        activitySink().clearRecorded();
        bar.bindJamColumn();
        live::bindJamSession (jam, roomLog, studio, actions, root, [this] { ear.poll(); });
        live::bindJamEar (jam, actions, ear.seat);
        bar.bindMicSeat (ear.seat);
        jam.exchange.bpm = 96.0;
        root.getChildFile ("tools").createDirectory();
    }
    ~JamEarSeatFixture() override
    {
        ear.stop();
        drainPosted();
    }

    juce::Button& mic() { return bar.toolbar.micButton; }
    bool logged (const juce::String& line) const { return activitySink().recordedTexts().contains (line); }
    juce::String arg (const juce::String& flag) const { return ear.lastCommand[ear.lastCommand.indexOf (flag) + 1]; }
};
} // namespace

TEST_F (JamEarSeatFixture, AnEarWhoseToolEndsTurnsTheJamsMicOff)
{
    const auto python = juce::File ("/usr/bin/python3").getLinkedTarget();
    ASSERT_TRUE (python.existsAsFile());
    root.getChildFile (".venv/bin").createDirectory();
    ASSERT_TRUE (python.createSymbolicLink (root.getChildFile (".venv/bin/python"), true));
    root.getChildFile ("tools/audio_follow.py").replaceWithText ("import sys\nprint('error: no capture device')\nsys.exit(3)\n");

    mic().setToggleState (true, juce::dontSendNotification);
    jam.exchange.firstPhrase();
    ASSERT_NE (ear.micTakeFile, juce::File()) << "the first phrase starts the ear";
    EXPECT_EQ (arg ("--bpm"), "96.00") << "at the jam's tempo";
    EXPECT_EQ (arg ("--offset-beat"), "0.000");
    EXPECT_TRUE (mic().getToggleState());

    ASSERT_TRUE (studio.agentLink().earJob.waitForExit (60000));
    ASSERT_TRUE (studio.agentLink().jamPoll != nullptr);
    studio.agentLink().jamPoll(); // the pulse's look at the jam takes the ear with it
    EXPECT_FALSE (mic().getToggleState()) << "MIC goes off with the ear";
    EXPECT_EQ (ear.micTakeFile, juce::File());
    EXPECT_TRUE (logged ("ERROR: the audio ear stopped: error: no capture device - MIC is off"))
        << activitySink().recordedTexts().joinIntoString ("\n");
}

TEST_F (JamEarSeatFixture, AMicClickReachesTheEarAndAnEarThatCannotStartTurnsMicOff)
{
    root.getChildFile (".venv/bin").createDirectory();
    root.getChildFile (".venv/bin/python").replaceWithText ("not a program");
    jam.running = true;
    jam.firstPhraseMs = 1000;
    ear.nowMs = [] { return juce::uint32 (6000); };

    mic().setToggleState (true, juce::dontSendNotification);
    actions.audioEarToggleAction (true);
    EXPECT_EQ (arg ("--offset-beat"), "8.000") << "5 s into the jam at 96 bpm";
    EXPECT_FALSE (mic().getToggleState()) << "MIC goes off with the ear that would not start";
    EXPECT_TRUE (logged ("ERROR: the audio ear would not start - it needs " + root.getChildFile (".venv/bin/python").getFullPathName()
                         + ", which is not here - MIC is off"))
        << activitySink().recordedTexts().joinIntoString ("\n");
}
} // namespace mivodaw::test
