#pragma once
// The song's last save as the window closes: a pending edit is written now
// (song and journal), unless saving at close is switched off (the window-less
// self-test harness). When even that write fails, the terminal is told what
// was lost, as the window is going away. Message thread.
#include <juce_core/juce_core.h>

namespace mivodaw::studio
{
class SongSession;

// Answers the failure of a last save that did not reach the disk, empty
// when nothing was lost (saved, nothing pending, or not asked to save).
juce::String saveBeforeClosing (SongSession&);
} // namespace mivodaw::studio
