#pragma once
// Helpers for the audio files the engine writes (renders, and recordings in
// a later stage).
#include <juce_audio_formats/juce_audio_formats.h>
#include <functional>

namespace mivodaw::audio
{
// Where the origination time of broadcast-wave metadata comes from. By default
// the current time; the program installs its own provider (for example a fixed
// epoch so that renders are reproducible). Message or render thread.
void setBWAVOriginationTimeProvider (std::function<juce::Time()> provider);
juce::Time getBWAVOriginationTime();

namespace AudioFileUtils
{
    // Adds the broadcast-wave fields (origination date and time from the
    // provider above, originator, time reference) to metadata for a file about
    // to be written.
    void addBWAVStartToMetadata (juce::StringPairArray& metadata, juce::int64 timeReferenceSamples);
}
} // namespace mivodaw::audio
