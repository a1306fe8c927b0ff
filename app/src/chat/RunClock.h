#pragma once
// The agent run's clock on the proposal deck: once a second while a run is
// on, the whole seconds since the ask; the deck is drawn again only when the
// count moved.
#include "chat/ProposalDeck.h"
#include "studio/Pulse.h"
#include <functional>
#include <optional>

namespace mivodaw::chat
{
// `runStart`: when the running ask started (theme's clock), none while no run is on.
void addRunClockDuty (studio::Pulse&, ProposalDeck&, std::function<std::optional<juce::uint32>()> runStart);
// One step of it at `now`.
void runClockStep (ProposalDeck&, std::optional<juce::uint32> runStart, juce::uint32 now);
} // namespace mivodaw::chat
