#include "ears/HearStripPulse.h"

namespace mivodaw::ears
{
void followPlayhead (studio::ServiceWatches& watches, HearStrip& strip, studio::EngineLink& engine,
                     std::function<double()> lengthBeats)
{
    watches.followEngineSide ([&strip, &engine, length = std::move (lengthBeats)] (int, bool playing)
    {
        strip.follow (length ? length() : 0.0, playing, playing ? engine.playheadBeat() : -1.0);
    });
}
} // namespace mivodaw::ears
