#pragma once
// kestrun, the headless renderer the program starts for exports and plug-in
// scans:
//   kestrun render <song.json> <out.wav>         the whole song, mixed
//   kestrun render-stems <song.json> <folder>    one WAV per track and per bus
//   kestrun scan-plugins                         VST3 scan -> app/plugins_cache.xml
// Renders are 48 kHz, 24-bit stereo, in blocks of 512 samples, from the
// song's start to its end plus a tail that stops once the output has been
// silent (below -80 dBFS) for 50 ms, or after 4 s. Every file is written to
// a temporary file first and renamed over the destination only when whole.
// Output: one progress line per 10%, then a one-line summary; a failure ends
// with a line containing "render failed" (or "scan failed") and exit code 1.
#include "audioengine/AudioEngine.h"
#include "bridge/ProgramEngine.h"
#include "song/Song.h"
#include <functional>

namespace mivodaw::kestrun
{
inline constexpr double sampleRate = 48000.0;
inline constexpr int blockSize = 512;
inline constexpr int bitDepth = 24;
inline constexpr double maxTailSeconds = 4.0;
inline constexpr double silenceWindowSeconds = 0.05;
inline constexpr float silenceThreshold = 1.0e-4f; // -80 dBFS

// Where the lines go (stdout in the program).
using LineSink = std::function<void (const juce::String&)>;

// Runs one command line (without the program name). Returns the exit code.
int run (const juce::StringArray& args, const LineSink& out);

//==============================================================================
// The pieces, for the program and the tests.

// Points MIVODAW_IPC at a fresh scratch folder unless the caller set it, so
// a render's ears tap never writes into a real project's exchange folder.
// Answers the folder it made (to delete at the end), or none.
juce::File useScratchExchangeFolderUnlessSet();

// The project the renderer works in: the project root it finds at start.
base::ProjectPaths projectPaths();

// The engine a render uses: the program's behaviour without a sound card,
// the program's plug-in types, and the scanned plug-in list when there is one.
std::unique_ptr<audio::Engine> createRenderEngine();

struct RenderSummary
{
    juce::int64 numSamples = 0;
    float peak = 0.0f;
    double rms = 0.0;
    double seconds = 0.0;
    double renderSeconds = 0.0; // wall-clock time of the render
};

// Renders the edit (or only the given tracks) into a WAV file through a
// temporary file. `songEnd` is the end of the song in seconds; the tail
// follows it. Progress goes to `progress` (0..1 of the song part). A mix that
// goes non-finite, or past the voices' runaway bound (plugins::runawayLevel),
// fails the render and leaves the previous file.
juce::Result renderEditToWav (audio::Edit&, double songEnd, const juce::File& destination,
                              const juce::Array<audio::EditItemID>& tracks, bool useMasterPlugins,
                              const std::function<void (double)>& progress, RenderSummary& summary);

// The end of the song (its last bar) in seconds of the edit.
double songEndSeconds (const Song&, const audio::Edit&);

// "01 Kick.wav": the stem file name of audio track `index` (song tracks, then "bus <id>").
juce::String stemFileName (int index, const juce::String& name);

// Scans the folders for VST3 plug-ins into the known-plug-in list stored in
// `cacheFile` (read first, written whole afterwards). Plug-ins named in the
// dead man's pedal file (left by a scan that crashed in them) are skipped
// and kept on the list's blacklist.
struct ScanSummary
{
    int numTypes = 0, numNew = 0, numFailed = 0, numBlacklisted = 0;
};

juce::Result scanPlugins (const juce::FileSearchPath& folders, const juce::File& cacheFile, const juce::File& deadMansPedal,
                          const std::function<void (double)>& progress, ScanSummary& summary);
} // namespace mivodaw::kestrun
