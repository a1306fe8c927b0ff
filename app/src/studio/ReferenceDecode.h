#pragma once
// How the reference deck reads a record the basic formats cannot (MP3): the
// media folder's decoded copy of it (the same unchanged file always names the
// same copy), the work file one decode writes first, and the decoder's
// argument vector (ffmpeg, never reading standard input). Any thread.
#include <juce_core/juce_core.h>

namespace mivodaw::studio
{
bool recordNeedsDecoding (const juce::File& record); // ".mp3" in any case
juce::File recordDecodedCopy (const juce::File& projectRoot, const juce::File& record);
// Each decode has its own work file, told apart by `decode`: two decodes of
// one record at once (it was loaded again while the first ran) must not
// write, or clean up, each other's output.
juce::File recordDecodeWorkFile (const juce::File& decodedCopy, juce::uint32 decode);
juce::StringArray recordDecodeCommand (const juce::File& record, const juce::File& work);
} // namespace mivodaw::studio
