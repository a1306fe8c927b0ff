#pragma once
// The self-test harness's options: the snapshot switch of the command line
// and the MIVODAW_SNAP_* and scenario switches of the environment.
#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

namespace mivodaw
{
// The folder of "--snapshot [dir]" (exact, case-sensitive switch; the next
// token whatever it is, unquoted; "ui_snap" when the switch is last), resolved
// against the working folder; the empty File without the switch.
juce::File snapshotFolderFromCommandLine (const juce::String& commandLine);

// MIVODAW_SNAP_SIZE "WxH" (each side read by strtol) clamped to
// 640..7680 x 400..4320, else 1680 x 1020.
juce::Rectangle<int> snapshotCanvas();

// MIVODAW_SNAP_SCALE clamped to 0.5..3, 1.0 when unset; a value that is not
// a finite number (a word, NaN, either infinity) is 0.5.
float snapshotScale();

// MIVODAW_HOTPLUG_E2E seconds as milliseconds, clamped to 2000..120000.
int hotplugHoldMs (const juce::String& text);

// strtol of the text clamped to lo..hi (text without digits reads as 0).
int clampedCount (const juce::String& text, int lo, int hi);

// Ghost stage list: 1, 7, 8, 9, 7, 11, 10 for exactly "reject", else 1, 2, 3, 4, 6, 5.
juce::Array<int> ghostStages (const juce::String& text);

// MIVODAW_SNAP_STAGE_MS ("200" when unset) clamped to 60..3000.
int ghostStageIntervalMs();
} // namespace mivodaw
