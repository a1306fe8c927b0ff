// The MASTER pot follows the song's master gain on the pulse over a bare
// studio: the factory adds the duty itself, a gain set elsewhere (an undo, the
// agent, another surface) turns the pot on the next tick without a notice (so
// nothing is written back), and a pot already standing at the song's value is
// left alone until a gesture makes the follow look again.
#include "../studio/BareStudioFixture.h"
#include "factory/FactoryBindings.h"
#include "factory/PotFollow.h"
#include "theme/Palette.h"

using namespace mivodaw;

namespace
{
struct PotFollowFixture : test::BareStudioFixture
{
    FactoryPanel::Pot pot { "MASTER", theme::accent, -12.0f, 6.0f, true };
    factory::PotFollowed followed;
    int writes = 0;

    PotFollowFixture()
    {
        studio.songSession.song = test::smallSong (1);
        factory::bindMasterPot (pot, studio, actions);
        const auto write = pot.writeValue;
        pot.writeValue = [this, write] (float dB)
        {
            ++writes;
            write (dB);
        };
        studio.pulse.addAdvance();
        factory::addPotFollow (studio.pulse, "master pot follow", pot, followed);
    }
};
} // namespace

TEST_F (PotFollowFixture, ThePotFollowsTheSongsMasterGainWithoutWritingItBack)
{
    ASSERT_EQ (studio.pulse.entries().size(), 2u);
    EXPECT_EQ (studio.pulse.entries()[1].name, "master pot follow");
    auto& song = studio.songSession.song;
    struct Step
    {
        const char* what;
        double songGain;    // set on the song before the tick (NaN: left)
        double potTurnedTo; // set on the pot with no notice before the tick (NaN: left)
        bool gesture;       // the pot's change hook ran (the follow forgets what it saw)
        double potAfter;
    };
    const double left = std::numeric_limits<double>::quiet_NaN();
    const Step steps[] = {
        { "the song's gain on the first tick", -3.0, left, false, -3.0 },
        { "a gain set elsewhere", 4.5, left, false, 4.5 },
        { "the pot moved under a seen value: left alone", left, 1.0, false, 1.0 },
        { "after a gesture it looks again", left, left, true, 4.5 },
        { "a gain back to 0", 0.0, left, false, 0.0 },
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.what);
        if (! std::isnan (s.songGain))
            song.masterGainDb = s.songGain;
        if (! std::isnan (s.potTurnedTo))
            pot.setValue (s.potTurnedTo, juce::dontSendNotification);
        if (s.gesture)
            followed.valid = false;
        studio.pulse.tick();
        EXPECT_DOUBLE_EQ (pot.getValue(), s.potAfter);
    }
    EXPECT_EQ (writes, 0) << "following never writes the song";
    EXPECT_FALSE (studio.songSession.history.canUndo());
}

TEST_F (PotFollowFixture, APotWithoutASourceIsLeftAsItStands)
{
    pot.readValue = nullptr;
    pot.setValue (2.0, juce::dontSendNotification);
    studio.songSession.song.masterGainDb = -6.0;
    studio.pulse.tick();
    EXPECT_DOUBLE_EQ (pot.getValue(), 2.0);
    EXPECT_FALSE (followed.valid);
}

// A gesture reaches the song through the pot's change hook, and the follow
// forgets what it saw there: the next tick looks at the pot again and finds
// it standing at the song's new gain.
TEST_F (PotFollowFixture, AGestureWritesTheGainAndTheFollowLooksAgain)
{
    factory::forgetOnGesture (pot, followed);
    studio.pulse.tick();
    ASSERT_TRUE (followed.valid);
    pot.setValue (-2.0, juce::sendNotificationSync);
    EXPECT_EQ (writes, 1);
    EXPECT_FALSE (followed.valid);
    EXPECT_DOUBLE_EQ (studio.songSession.song.masterGainDb, -2.0);
    studio.pulse.tick();
    EXPECT_TRUE (followed.valid);
    EXPECT_FLOAT_EQ (followed.value, -2.0f);
    EXPECT_DOUBLE_EQ (pot.getValue(), -2.0);
}
