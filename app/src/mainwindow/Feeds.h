#pragma once
// The arithmetic of the window's own animations on the pulse, the logo's
// breathing and the stage's blend: each is a step from the state at one tick
// to the next, or a value of the clock (wall time, so a slow tick shortens
// nothing). The panels' feeds are their own.
#include "theme/UiClock.h"
#include <juce_graphics/juce_graphics.h>

namespace mainwindow
{
// The logo's breathing level: 0.5 + 0.5 sin (2 pi frac (now / 3200)).
float breathLevelAt (juce::uint32 now);

// The stage blend moves 55% of the way to its target (1 while the stage is
// wanted, else 0) and snaps to it within 0.03; from 0 it reads 0.55, 0.80,
// 0.91, 0.96, 1.
float stepStageBlend (float blend, bool stageWanted);

// A phase advanced by `step`, wrapped back into 0..limit (the panels' own feeds use it too).
using theme::advancePhase;
} // namespace mainwindow
