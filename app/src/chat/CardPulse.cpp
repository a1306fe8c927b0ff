/*
 * Steps the animation of unfrozen MIDI cards and unsettled rack cards once per call. It changes
 * the phase and the list of glowing notes on the card itself, and asks for a repaint only where
 * needed.
 */
#include "chat/CardPulse.h"
#include "studio/TakeCards.h"

namespace mivodaw::chat
{
namespace
{
float advance (float phase)
{
    // At 30 calls a second a full turn takes about 126 steps, or 4.2 seconds.
    phase += 0.05f;
    return phase > juce::MathConstants<float>::twoPi ? phase - juce::MathConstants<float>::twoPi : phase;
}
} // namespace

void animateChatCards (const studio::CardIndex<juce::Component>& index, juce::uint32 now)
{
    for (auto* component : index.midiCards)
        if (auto* card = dynamic_cast<studio::TakeCardView*> (component); card != nullptr && card->state.frozen == 0)
        {
            card->pulse = advance (card->pulse);
            auto& flashes = card->state.flashNotes;
            const auto before = flashes.size();
            // The unsigned difference stays right when the millisecond counter wraps. A note lasts
            // through 520 ms and goes at 521.
            std::erase_if (flashes, [now] (const auto& f) { return now - f.second > cardGlowMs; });
            // Outside mode 1 a card repaints only when a glow has ended.
            if (flashes.size() != before || card->state.mode == 1)
                card->repaint();
        }
    for (auto* component : index.rackCards)
        if (auto* card = dynamic_cast<studio::RackCardView*> (component); card != nullptr && card->state.state == 0)
        {
            card->phase = advance (card->phase);
            if (card->state.mode == 1)
                card->repaint();
        }
}
} // namespace mivodaw::chat
