#pragma once
// Voice input as panels see it: the ear behind the mic button (the agent
// link's plain logic), reached through the studio like the rest of the agent.
#include "agentlink/VoiceEar.h"

namespace mivodaw::studio
{
using VoiceEar = mivodaw::VoiceEar;
} // namespace mivodaw::studio
