#pragma once
// The arithmetic of the timer's panel feeds and animations, apart from the
// panels they feed: each is a step from the state at one tick to the next,
// or a value of the clock (wall time, so a slow tick shortens nothing).
#include "lanes/LaneFeed.h"
#include "song/Song.h"
#include "theme/UiClock.h"
#include <juce_graphics/juce_graphics.h>
#include <set>
#include <vector>

namespace mainwindow
{
// The lanes' feed arithmetic is the lane stack's (lanes/LaneFeed.h); the
// window's other feeds name it as before.
using mivodaw::lanes::audioClipAt;
using mivodaw::lanes::changedClipIndices;
using mivodaw::lanes::ClipMemory;
using mivodaw::lanes::LaneBodyRepaint;
using mivodaw::lanes::laneBodyRepaint;
using mivodaw::lanes::LaneMeter;
using mivodaw::lanes::PlayheadColumns;
using mivodaw::lanes::playheadColumns;
using mivodaw::lanes::recentChangeMs;

// x^2 (3 - 2x) on 0..1.
float smoothstep (float x);

// The logo's breathing level: 0.5 + 0.5 sin (2 pi frac (now / 3200)).
float breathLevelAt (juce::uint32 now);

// The stage blend moves 55% of the way to its target (1 while the stage is
// wanted, else 0) and snaps to it within 0.03; from 0 it reads 0.55, 0.80,
// 0.91, 0.96, 1.
float stepStageBlend (float blend, bool stageWanted);

// A phase advanced by `step`, wrapped back into 0..limit (the panels' own feeds use it too).
using theme::advancePhase;

// The hear strip's playhead strips to repaint when the playhead moves from
// fraction `from` to `to` (either -1: none): 9 px at each position inside the
// plot, whose left edge is the inset when at least 7, else 6, and which ends
// 6 px before the strip's right edge. Within a zoom window (start at least 0
// and below its end) a fraction is taken relative to the window; a position
// outside 0..1 is not painted.
// The song's sections as start beats, the section holding a beat (-1 for
// none or a negative beat), and each section's chord line: the names of its
// chords in order, a neighbour repeat once, at most four, joined by blanks.
std::vector<double> sectionStartBeats (const mivodaw::Song& song);
// The same into a vector that keeps its storage (no allocation once it is large enough).
void sectionStartBeatsInto (const mivodaw::Song& song, std::vector<double>& starts);
// A hash of what the chord lines are made of (the chords and the sections' starts).
std::uint64_t chordLinesKey (const mivodaw::Song& song, const std::vector<double>& starts);
int currentSectionIndex (const mivodaw::Song& song, double beat);
juce::StringArray sectionChordLines (const mivodaw::Song& song);
} // namespace mainwindow
