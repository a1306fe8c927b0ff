/*
 * Registers two callbacks on the service watches that keep references to the strip, the engine and
 * the session, so those must outlive the callbacks.
 */
#include "ears/HearStripPulse.h"

namespace mivodaw::ears
{
void followPlayhead (studio::ServiceWatches& watches, HearStrip& strip, studio::EngineLink& engine,
                     std::function<double()> lengthBeats)
{
    watches.followEngineSide ([&strip, &engine, length = std::move (lengthBeats)] (int, bool playing)
    {
        strip.follow (length ? length() : 0.0, playing, playing ? engine.playheadBeat() : -1.0);
    });
}

void hearExports (studio::ServiceWatches& watches, HearStrip& strip, juce::File root, const studio::SongSession& session)
{
    // The session is held by reference, so the tempo is read when the export finishes.
    watches.exportDone = [&strip, root = std::move (root), &session] (const juce::File& audio, const juce::String& title)
    {
        strip.request (audio, title, root, session.song.bpm);
    };
}
} // namespace mivodaw::ears
