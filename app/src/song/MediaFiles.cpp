#include "song/MediaFiles.h"

namespace mivodaw
{
juce::AudioFormatManager& sharedAudioFormats()
{
    static juce::AudioFormatManager formats;
    static const bool registered = [] { formats.registerBasicFormats(); return true; }();
    juce::ignoreUnused (registered);
    return formats;
}

double probeAudioFile (const juce::File& file)
{
    std::unique_ptr<juce::AudioFormatReader> reader (sharedAudioFormats().createReaderFor (file));
    if (reader == nullptr || reader->sampleRate <= 0)
        return 0.0;
    return (double) reader->lengthInSamples / reader->sampleRate;
}

bool isSidecarFile (const juce::File& file)
{
    const auto name = file.getFileName();
    for (auto* tail : { ".report.json", ".refs.json", ".receipts.json", ".ghost.json", ".disclosure.json", ".ai_disclosure.json" })
        if (name.endsWith (tail))
            return true;
    return file.getFileNameWithoutExtension().containsChar ('.');
}
} // namespace mivodaw
