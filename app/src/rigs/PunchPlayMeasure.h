#pragma once
// What the punch-play rig measures over the samples two hand-pulled jam
// players gave: the level before and after the punch, the largest step
// between neighbouring samples (a hard switch from 0.5 to -0.5 is a step of
// 1), where the signal first goes below zero, and the levels of a phrase's
// head, of its tail under the next phrase and of the next phrase after it.
#include <vector>

namespace mivodaw
{
struct PunchMeasures
{
    double pre = 0.0, post = 0.0, maxStep = 0.0;
    int crossAt = -1;
};

// From the punched phrase's samples (channel 0): pre = mean of 0..17639;
// post = sum of 60000..87999 over 28000; maxStep over indices 1..min(88000,
// size) - 1; crossAt = the first index from 1 on below 0, or -1.
PunchMeasures measurePunch (const std::vector<float>& a);

struct TailMeasures
{
    double head = 0.0, mix = 0.0, after = 0.0;
};

// From the tail pair's samples: the sums of [4410, 39690), [46305, 63945)
// and [68355, 85995) over 35280, 17640 and 17640 (a window stops early at
// the end of the samples; its divisor stays).
TailMeasures measureTail (const std::vector<float>& b);
} // namespace mivodaw
