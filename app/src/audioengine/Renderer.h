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
#include <type_traits>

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

    // How a render ended: the samples delivered and, beside them, whether
    // it succeeded (with the reason when it did not).
    struct Result
    {
        juce::Result outcome = juce::Result::ok();
        juce::int64 numSamples = 0;

        bool wasOk() const noexcept { return outcome.wasOk(); }
        bool failed() const noexcept { return outcome.failed(); }
        const juce::String& getErrorMessage() const noexcept { return outcome.getErrorMessage(); }
    };

    // What a block observer answers after each block.
    class BlockVerdict
    {
    public:
        static BlockVerdict carryOn() noexcept { return { Kind::carryOn, {} }; }
        // This block is the last one, and the render succeeds (a tail that
        // went quiet, a part long enough).
        static BlockVerdict finish() noexcept { return { Kind::finish, {} }; }
        // The render ends here and fails for this reason (the old file, if
        // any, stays).
        static BlockVerdict fail (const juce::String& reason) { return { Kind::fail, reason }; }

        // A plain bool: true carries on, false ends the render as a failure.
        template <typename B, typename = std::enable_if_t<std::is_same_v<B, bool>>>
        BlockVerdict (B carry) : kind (carry ? Kind::carryOn : Kind::fail),
                                 reason (carry ? juce::String() : juce::String ("render stopped by its destination"))
        {
        }

        bool carriesOn() const noexcept { return kind == Kind::carryOn; }
        bool finishes() const noexcept { return kind == Kind::finish; }
        bool fails() const noexcept { return kind == Kind::fail; }
        const juce::String& getReason() const noexcept { return reason; }

    private:
        enum class Kind { carryOn, finish, fail };
        BlockVerdict (Kind k, juce::String r) noexcept : kind (k), reason (std::move (r)) {}

        Kind kind;
        juce::String reason;
    };

    // Sees each rendered block (numSamples samples from startSample of the
    // 2-channel buffer) on the render thread, outside the real-time scope.
    using BlockObserver = std::function<BlockVerdict (const juce::AudioBuffer<float>&, int startSample, int numSamples)>;

    // Writes a WAV file through "<name>.part" beside it, which replaces the
    // destination (in one rename) only when the render succeeded. The
    // observer, when given, sees every block before it is written.
    static Result renderToFile (const Parameters&, const BlockObserver& = {});

    // Renders into a buffer (2 channels, resized to the rendered length).
    static Result renderToBuffer (const Parameters&, juce::AudioBuffer<float>& destination);

    // Renders and hands each block to the observer.
    static Result render (const Parameters&, const BlockObserver&);
};
} // namespace mivodaw::audio
