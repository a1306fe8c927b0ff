#pragma once
// The arithmetic of the timer's panel feeds and animations, apart from the
// panels they feed: each is a step from the state at one tick to the next.
namespace mainwindow
{
// The stage blend moves 55% of the way to its target (1 while the stage is
// wanted, else 0) and snaps to it within 0.03; from 0 it reads 0.55, 0.80,
// 0.91, 0.96, 1.
float stepStageBlend (float blend, bool stageWanted);
} // namespace mainwindow
