#pragma once
// The hear strip on the engine's side of the pulse: the song's length (the
// one on show, `lengthBeats`) and the playhead while playing, hidden while
// stopped; and a finished export, ready to hear.
#include "ears/HearStrip.h"
#include "studio/EngineLink.h"
#include "studio/ServiceWatches.h"
#include "studio/SongSession.h"

namespace mivodaw::ears
{
void followPlayhead (studio::ServiceWatches&, HearStrip&, studio::EngineLink&, std::function<double()> lengthBeats);
// A finished master export heard on the strip, at the tempo of the song open then.
void hearExports (studio::ServiceWatches&, HearStrip&, juce::File root, const studio::SongSession&);
} // namespace mivodaw::ears
