#include "studio/Studio.h"
#include "base/ActivitySink.h"
#include "theme/UiClock.h"

namespace mivodaw::studio
{
Studio::Studio (base::ProjectPaths p) : paths (std::move (p))
{
    addFrameCommands (commandTable);
}

Studio::~Studio() = default;

void Studio::logLine (const juce::String& line) { mivodaw::logLine (line); }
juce::uint32 Studio::nowMs() const { return theme::nowMs(); }
} // namespace mivodaw::studio
