#pragma once
// Small helpers the score page's painters share.
#include "score/SystemLayout.h"
#include "theme/Fonts.h"

namespace mivodaw::scorepaint
{
// The column of a bar that an event starting there sits on; -1 when none.
inline int columnOf (const MeasureLayout& m, double start)
{
    for (int c = 0; c < (int) m.columnBeats.size(); ++c)
        if (std::abs (m.columnBeats[(size_t) c] - start) < 1e-4)
            return c;
    return -1;
}

// Staff position p of a staff whose top line is at `top`.
inline float yAt (float top, int position, float staffSpace) { return top + (float) (8 - position) * staffSpace / 2.0f; }

// The default family at a height and style, with the small labels' extra kerning.
inline juce::Font kerned (float height, int style) { return theme::fontOf (height, style).withExtraKerningFactor (0.09f); }
} // namespace mivodaw::scorepaint
