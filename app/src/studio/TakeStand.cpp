#include "studio/TakeStand.h"
#include <cmath>

namespace mivodaw::studio
{
bool liveSwapDue (const Song& take, double lastBeat, double beat)
{
    if (lastBeat - 0.5 > beat)
        return true;

    return std::floor (take.beatToBar (lastBeat)) != std::floor (take.beatToBar (beat));
}
} // namespace mivodaw::studio
