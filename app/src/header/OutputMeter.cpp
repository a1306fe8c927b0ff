/*
 * Advances the meter by one tick: levels first, then the needle, which follows the level just
 * smoothed, then the comparison with what was last painted.
 */
#include "header/OutputMeter.h"
#include <algorithm>
#include <cmath>

namespace header
{
namespace
{
// Rises at once; falls by 10% of the gap plus 0.2 dB.
float smooth (float held, float x)
{
    // From -10 dB towards -20 dB one step gives -9 - 2 - 0.2 = -11.2 dB.
    return x > held ? x : 0.9f * held + 0.1f * x - 0.2f;
}
} // namespace

bool OutputMeter::step (float leftDb, float rightDb, bool spectrumActive, int tick)
{
    const float x[2] { leftDb, rightDb };
    for (int c = 0; c < 2; ++c)
    {
        meterDb[c] = smooth (meterDb[c], x[c]);
        peakHoldDb[c] = x[c] >= peakHoldDb[c] ? x[c] : peakHoldDb[c] - 0.35f;
    }
    masterLevelDb = smooth (masterLevelDb, std::max (leftDb, rightDb));

    bool repaint = false;
    if (std::abs (masterLevelDb - levelPaintedDb) > 0.25f)
    {
        levelPaintedDb = masterLevelDb;
        repaint = true;
    }

    const float target = std::clamp ((masterLevelDb + 48.0f) / 48.0f, 0.0f, 1.0f);
    // The kept 62% of the velocity carries the needle past its target. From rest at 0 towards 1 it
    // moves to 0.14, then 0.347.
    vuNeedleVelocity = 0.62f * vuNeedleVelocity + 0.14f * (target - vuNeedle);
    vuNeedle = std::clamp (vuNeedle + vuNeedleVelocity, -0.02f, 1.02f);
    if (std::abs (vuNeedle - vuNeedlePainted) > 0.004f || (spectrumActive && tick % 2 == 0))
    {
        vuNeedlePainted = vuNeedle;
        repaint = true;
    }
    return repaint;
}
} // namespace header
