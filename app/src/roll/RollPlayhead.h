#pragma once
// The piano roll on the engine's side of the pulse: while it shows, the
// playhead while playing (none while stopped) and the engine's loop as its
// highlighted region.
#include "roll/PianoRollEditor.h"
#include "studio/EngineLink.h"
#include "studio/ServiceWatches.h"

namespace mivodaw::roll
{
void followPlayhead (studio::ServiceWatches&, PianoRollEditor&, studio::EngineLink&);
} // namespace mivodaw::roll
