#pragma once
// The overview of a clip's audio file for the device row's clip view: 640
// bins, each the largest absolute sample of its stretch of the file. Read
// through the guarded opener, so a missing, empty, forged or non-audio file
// (or a FIFO or device, which has no size) gives 640 zeros and one refusal
// line. Any thread.
#include <juce_audio_formats/juce_audio_formats.h>
#include <functional>
#include <vector>

namespace factory
{
constexpr int clipPeakBins = 640;

// `shouldStop` is asked before every chunk of 32768 frames; when it says yes
// the values gathered so far are returned.
std::vector<float> readClipPeaks (const juce::File&, const std::function<bool()>& shouldStop);

// The file a clip's path names: absolute paths as they are, others under the project root.
juce::File clipFileFor (const juce::String& path, const juce::File& root);
} // namespace factory
