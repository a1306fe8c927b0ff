#pragma once
// The hear strip on the engine's side of the pulse: the song's length (the
// one on show, `lengthBeats`) and the playhead while playing, hidden while stopped.
#include "ears/HearStrip.h"
#include "studio/EngineLink.h"
#include "studio/ServiceWatches.h"

namespace mivodaw::ears
{
void followPlayhead (studio::ServiceWatches&, HearStrip&, studio::EngineLink&, std::function<double()> lengthBeats);
} // namespace mivodaw::ears
