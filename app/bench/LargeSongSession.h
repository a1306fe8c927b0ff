#pragma once
// The large song opened in a studio's session from the scratch project, as
// the window opens a song; then the file is forgotten so no edit writes it.
#include "LargeSong.h"
#include "studio/Studio.h"

namespace mivodaw::bench
{
inline void openLargeSong (studio::Studio& studio, const juce::File& root)
{
    auto& session = studio.songSession;
    const auto file = root.getChildFile ("songs/large.json");
    saveSong (makeLargeSong (false), file);
    session.loadSong (file);
    session.songFile = juce::File();
}
} // namespace mivodaw::bench
