#pragma once
// Offline rendering of an edit (or chosen tracks, for stems) through the same
// playback graph the live transport uses, as fast as the machine allows.
//
// The render runs on the calling thread (with the worker pool), which acts as
// the audio thread: plug-ins see isRendering = true, and are initialised and
// deinitialised on this thread. While it runs, the edit's live playback
// context (if any) is suspended and the model must not be changed.
//
//   Renderer::Parameters p (edit);
//   p.destFile = file;
//   p.time = { 0.0, edit.getLength() };
//   auto result = Renderer::renderToFile (p);
#include "EngineTypes.h"
#include <juce_audio_formats/juce_audio_formats.h>
#include <atomic>
#include <functional>

namespace mivodaw::audio
{
class Renderer
{
public:
    struct Parameters
    {
        explicit Parameters (Edit& e) : edit (e) {}

        Edit& edit;
        juce::File destFile;             // for renderToFile (WAV)
        TimeRange time;                  // empty: 0 .. the edit's length
        double sampleRateForAudio = 44100.0;
        int blockSizeForAudio = 512;
        int bitDepth = 24;               // 16, 24 or 32 (float)
        int numThreads = 0;              // 0: the engine behaviour's CPU count

        // Tracks heard (stems); empty means all. Tracks not listed still feed
        // the buses they send to, so a bus stem carries its sends.
        juce::Array<EditItemID> tracksToDo;
        bool useMasterPlugins = true;

        // The graph's latency is rendered past the end and dropped at the
        // start, so the file lines up with the timeline.
        bool compensateLatency = true;
        double endAllowance = 0.0;       // seconds rendered past the range (tails)

        bool includeClick = false;       // the metronome, when the edit's click is on
        bool addBWAVMetadata = true;     // origination time from the provider in AudioFileUtils.h
        juce::StringPairArray metadata;

        std::atomic<bool>* shouldCancel = nullptr;
    };

    struct Result
    {
        bool ok = false;
        juce::String error;
        juce::int64 numSamples = 0;
    };

    // Writes a WAV file (through a temporary file that replaces the
    // destination only when complete).
    static Result renderToFile (const Parameters&);

    // Renders into a buffer (2 channels, resized to the rendered length).
    static Result renderToBuffer (const Parameters&, juce::AudioBuffer<float>& destination);

    // Renders and hands each block to the sink (numSamples samples from
    // sample 0 of the 2-channel buffer). The sink returns false to stop.
    using BlockSink = std::function<bool (const juce::AudioBuffer<float>&, int startSample, int numSamples)>;
    static Result render (const Parameters&, const BlockSink&);
};
} // namespace mivodaw::audio
