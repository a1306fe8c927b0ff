// The producer's desk over the services alone (no window): its pulse duty
// animates the transcript's live cards on the studio's own pulse.
#include "../studio/BareStudioFixture.h"
#include "chat/ProducerDesk.h"
#include "rack/RackCard.h"
#include "roll/MidiCard.h"

using namespace mivodaw;

namespace
{
struct ProducerDeskFixture : test::BareStudioFixture
{
    studio::CardIndex<juce::Component> cards;
    chat::ProducerDesk desk { studio, actions, cards };
};
} // namespace

TEST_F (ProducerDeskFixture, ItsCardPulseRidesTheStudiosPulse)
{
    MidiCard live;
    RackCard settled;
    settled.state.state = 1;
    cards.midiCards = { &live };
    cards.rackCards = { &settled };
    desk.addCardPulse (studio.pulse);
    ASSERT_TRUE (studio.pulse.dueAt (0).contains ("chat cards"));

    studio.pulse.tick();
    studio.pulse.tick();
    EXPECT_FLOAT_EQ (live.pulse, 0.1f);
    EXPECT_FLOAT_EQ (settled.phase, 0.0f);
}
