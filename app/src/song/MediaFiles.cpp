/*
 * Measures audio files in seconds and recognises a song's companion files by name alone.
 */
#include "song/MediaFiles.h"
#include "base/AudioReaderGuard.h"

namespace mivodaw
{
juce::AudioFormatManager& sharedAudioFormats()
{
    static juce::AudioFormatManager formats;
    // The initialiser of a function-local static runs once; registering on each call would add the
    // same formats again.
    static const bool registered = [] { formats.registerBasicFormats(); return true; }();
    juce::ignoreUnused (registered);
    return formats;
}

double probeAudioFile (const juce::File& file)
{
    // Dropped files are outside audio: through the guarded opener.
    const auto reader = base::openAudioReader (file, sharedAudioFormats());
    if (reader == nullptr || reader->sampleRate <= 0)
        return 0.0;
    return (double) reader->lengthInSamples / reader->sampleRate;
}

bool isSidecarFile (const juce::File& file) { return isSidecarFileName (file.getFileName()); }

bool isSidecarFileName (const juce::String& name)
{
    for (auto* tail : { ".report.json", ".refs.json", ".receipts.json", ".ghost.json", ".disclosure.json", ".ai_disclosure.json" })
        if (name.endsWith (tail))
            return true;
    // The part before the last dot must hold another dot: "a.b.json" leaves "a.b" and passes,
    // "a.json" leaves "a" and fails.
    const int lastDot = name.lastIndexOfChar ('.');
    return lastDot > 0 && name.substring (0, lastDot).containsChar ('.');
}
} // namespace mivodaw
