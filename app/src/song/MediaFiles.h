#pragma once
// Two small services of dropped and listed files: the length of an audio
// file (through one shared format manager with the basic formats), and the
// companion-file test that tells a song's side files from songs.
#include <juce_audio_formats/juce_audio_formats.h>

namespace mivodaw
{
// The program's one format manager for reading dropped audio (basic formats,
// made on first use). Message thread.
juce::AudioFormatManager& sharedAudioFormats();

// Seconds of audio (samples / sample rate); 0 when the file cannot be read
// or has no positive sample rate.
double probeAudioFile (const juce::File&);

// "x.report.json", "x.refs.json", ".receipts.json", ".ghost.json",
// ".disclosure.json", ".ai_disclosure.json", or any double extension.
bool isSidecarFile (const juce::File&);
bool isSidecarFileName (const juce::String& fileName); // the same test on a bare file name
} // namespace mivodaw
