/*
 * Sends the visible roll the engine's loop and its beat, or -1 while stopped; a hidden roll keeps
 * its last values.
 */
#include "roll/RollPlayhead.h"

namespace mivodaw::roll
{
void followPlayhead (studio::ServiceWatches& watches, PianoRollEditor& roll, studio::EngineLink& engine)
{
    watches.followEngineSide ([&roll, &engine] (int, bool playing)
    {
        if (! roll.isVisible())
            return;
        roll.setPlayheadBeat (playing ? engine.playheadBeat() : -1.0);
        roll.setRegion (engine.loopStart, engine.loopEnd);
    });
}
} // namespace mivodaw::roll
