#pragma once
// A section's standing brief (it rides every ask about that section), set in
// the song as one undo step "brief": saved at once, the sections' listeners
// told, the status line saying what changed; an empty text clears it. The
// session's edit guard holds (nothing changes while a take is under review).
// Message thread.
#include "studio/SongSession.h"

namespace mivodaw::studio
{
void setSectionBrief (SongSession&, const juce::String& sectionName, const juce::String& text);
} // namespace mivodaw::studio
