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

// How long one decode may run. ffmpeg decodes an hour of MP3 in seconds; a
// decode still running after two minutes is reading something that never
// ends (a pipe's writer that never writes, a stream, a stalled disk) and is
// stopped.
constexpr int recordDecodeLimitMs = 120000;

// Why a record is not read at all: a named pipe, a device, a socket or a
// folder in a record's name (a pipe would hold a reader until a writer comes,
// a device never ends). Looked at without opening it; empty for a regular
// file (or one that is not there).
juce::String recordRefusal (const juce::File& record);
} // namespace mivodaw::studio
