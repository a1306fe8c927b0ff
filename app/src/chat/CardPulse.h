#pragma once
// The live take cards' animation on the window's 30 Hz pulse: the frames of
// live cards pulse, the glow of notes that just arrived fades after 520 ms,
// and a streaming card repaints every tick. Settled cards stay still.
// Message thread.
#include "studio/HookRules.h"
#include <juce_gui_basics/juce_gui_basics.h>

namespace mivodaw::chat
{
inline constexpr juce::uint32 cardGlowMs = 520;

void animateChatCards (const studio::CardIndex<juce::Component>&, juce::uint32 nowMs);
} // namespace mivodaw::chat
