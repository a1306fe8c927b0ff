#pragma once
// Captured performances for the spectral voice: a JSON capture file names
// tracks of notes with pitch and level contours. Loaded lists live in a
// process-wide cache keyed by file and track, and a binary copy of each list
// (".notes.bin", header "MDCN" version 1) beside the capture file lets the
// next run skip the JSON parse.
#include <juce_core/juce_core.h>
#include <cstdint>
#include <memory>
#include <vector>

namespace mivodaw::plugins
{
struct CapturedNote
{
    double start = 0.0;   // beats
    double length = 0.25; // beats
    int pitch = 60;
    float velocity = 0.8f;
    float peak = 0.1f;
    std::vector<float> bendTimes, bendCents; // beats from the note's start, cents
    std::vector<float> gainTimes, gains;     // beats from the note's start, factors

    bool operator== (const CapturedNote&) const = default;
};

using CapturedNotes = std::vector<CapturedNote>;
using SharedCapturedNotes = std::shared_ptr<const CapturedNotes>;

struct CaptureReference
{
    juce::String path;  // before the last "#", or the whole reference
    juce::String track; // after the last "#", else "partials"
};

CaptureReference splitCaptureReference (const juce::String& reference);

// An absolute path (beginning with "/" or "~") as it is, else under root.
juce::File resolveCapturePath (const juce::String& path, const juce::File& root);

// The notes of one track of a capture file's JSON text; empty when the text,
// "tracks" or the track is missing or of the wrong kind.
CapturedNotes parseCaptureJson (const juce::String& text, const juce::String& track);

// The binary copy: encode, and decode checked against the capture file's
// modification time (ms) and size; decode leaves `out` untouched on failure.
juce::MemoryBlock encodeCaptureCache (const CapturedNotes& notes, std::int64_t modifiedMs, std::int64_t fileSize);
bool decodeCaptureCache (const void* data, size_t size, std::int64_t modifiedMs, std::int64_t fileSize, CapturedNotes& out);
bool readCaptureCache (const juce::File& copy, std::int64_t modifiedMs, std::int64_t fileSize, CapturedNotes& out);

// Where the binary copy of a track lives: "<capture file name>.<track>.notes.bin"
// beside the capture file. A track name holding "/", "\" or ".." (song text
// that could point anywhere) is replaced by "track-" and a hash of the name.
juce::File captureCacheFile (const juce::File& captureFile, const juce::String& track);

// Writes the copy whole (temporary file, then rename); true when it landed.
bool writeCaptureCache (const juce::File& copy, const CapturedNotes& notes, std::int64_t modifiedMs, std::int64_t fileSize);

// The notes a capture reference names, through the process-wide cache (a
// missing file gives an empty list). Blocking file work: never on the audio
// thread during live playback.
SharedCapturedNotes loadCaptureNotes (const juce::String& reference, const juce::File& root);
} // namespace mivodaw::plugins
