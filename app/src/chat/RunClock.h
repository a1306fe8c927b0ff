#pragma once
// The agent run's clock on the proposal deck: once a second while a run is
// on, the whole seconds since the ask; the deck is drawn again only when the
// count moved.
#include "chat/ProposalDeck.h"
#include "studio/AgentRun.h"
#include "studio/Pulse.h"
#include <functional>
#include <optional>

namespace mivodaw::chat
{
// Over the producer's run as the agent link's hooks keep it.
void addRunClockDuty (studio::Pulse&, ProposalDeck&, const studio::AgentRun&);
// One step of it at `now`; `runStart`: when the running ask started (theme's
// clock), none while no run is on.
void runClockStep (ProposalDeck&, std::optional<juce::uint32> runStart, juce::uint32 now);
} // namespace mivodaw::chat
