#pragma once
// The one door through which outside audio files are opened. Audio files come
// from users, downloads, the agent and song text, and the format readers trust
// a file's header: a WAV that claims thousands of channels never comes back
// from its reader, and a forged 64-bit length in a tiny file keeps a reader
// producing silence for half an hour. The opener reads the header itself
// before any format reader sees the file, then checks what the reader made
// of it, and refuses:
//   - a file that is missing, empty, or that no registered format reads;
//   - 0 channels or more than 64;
//   - a sample rate outside 8 kHz .. 384 kHz;
//   - a length the file's bytes cannot hold (for PCM: the data the header
//     claims runs past the end of the file; for compressed formats: more than
//     a generous ceiling of frames per byte);
//   - a header cut short.
// A refusal prints one line to standard error, "[audio] REFUSED <file>: <reason>".
#include <juce_audio_formats/juce_audio_formats.h>
#include <memory>

namespace mivodaw::base
{
// Limits of what the program opens.
struct AudioFileLimits
{
    static constexpr int maxChannels = 64;
    static constexpr double minRate = 8000.0;
    static constexpr double maxRate = 384000.0;
    // Compressed formats code silence in a few bytes per block; no codec the
    // program reads packs more frames than this into one byte.
    static constexpr juce::int64 maxCompressedFramesPerByte = 8192;
};

// Any thread. A reader for the file, or none (with the one line). `whyRefused`,
// when given, receives the reason (empty when a reader was made).
std::unique_ptr<juce::AudioFormatReader> openAudioReader (const juce::File& file, juce::AudioFormatManager& formats,
                                                          juce::String* whyRefused = nullptr);

// The header check alone, on a stream positioned anywhere (it seeks): the
// reason a WAV (RIFF, RF64, BW64) or AIFF header is refused, or empty (also
// for formats it does not know, which the check of the reader covers).
juce::String checkAudioHeader (juce::InputStream& in);
} // namespace mivodaw::base
