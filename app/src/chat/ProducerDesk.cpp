#include "chat/ProducerDesk.h"
#include "chat/CardPulse.h"

namespace mivodaw::chat
{
ProducerDesk::ProducerDesk (studio::Studio& s, studio::WindowActions& a, const studio::CardIndex<juce::Component>& cards)
    : studio (s), actions (a), chatCards (cards)
{
}

void ProducerDesk::addCardPulse (studio::Pulse& pulse)
{
    pulse.add ("chat cards", studio::Pulse::everyTick(), [this] (juce::uint32 now) { animateChatCards (chatCards, now); });
}
} // namespace mivodaw::chat
