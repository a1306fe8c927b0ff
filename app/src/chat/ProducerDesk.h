#pragma once
// The producer's side of the chat as one desk over the services: the live
// take cards' pulse. The window builds it with the studio and the panels it
// drives, and asks it for its pulse duties at their place in the pulse's
// order. Message thread.
#include "studio/HookRules.h"
#include "studio/Pulse.h"
#include "studio/Studio.h"
#include "studio/WindowActions.h"

namespace mivodaw::chat
{
class ProducerDesk
{
public:
    ProducerDesk (studio::Studio&, studio::WindowActions&, const studio::CardIndex<juce::Component>& chatCards);

    // "chat cards": the live cards in the transcript pulse and their glows fade.
    void addCardPulse (studio::Pulse&);

private:
    studio::Studio& studio;
    studio::WindowActions& actions;
    const studio::CardIndex<juce::Component>& chatCards;

    JUCE_DECLARE_NON_COPYABLE (ProducerDesk)
};
} // namespace mivodaw::chat
