#pragma once
// How the reference deck reads a record the basic formats cannot (MP3): the
// media folder's decoded copy of it (the same unchanged file always names the
// same copy), the work file the decoder writes first, and the decoder's
// argument vector (ffmpeg, never reading standard input). Any thread.
#include <juce_core/juce_core.h>

namespace mivodaw::studio
{
bool recordNeedsDecoding (const juce::File& record); // ".mp3" in any case
juce::File recordDecodedCopy (const juce::File& projectRoot, const juce::File& record);
juce::File recordDecodeWorkFile (const juce::File& decodedCopy);
juce::StringArray recordDecodeCommand (const juce::File& record, const juce::File& work);
} // namespace mivodaw::studio
