/*
 * Drives a playback graph of its own, block by block on the calling thread, and hands the output
 * to an observer. render() is the core: it suspends the live context, builds the graph and steps
 * through the range inside reclaimer passes, trimming the graph's latency off the front.
 * renderToBuffer() and renderToFile() wrap it with observers that copy or write each block, and
 * repeat its defaults for rate and range so that their lengths and time stamps match what it
 * delivers. The file version commits its temporary file only after both the render and the flush
 * succeeded.
 */
#include "Renderer.h"
#include "base/RootWrites.h"
#include "AudioFileUtils.h"
#include "Edit.h"
#include "EditPlaybackContext.h"
#include "Engine.h"
#include "PlaybackGraph.h"
#include "Realtime.h"
#include "WorkerPool.h"
#include "base/WholeFile.h"

namespace mivodaw::audio
{
namespace
{
// The live context of the edit shares the plug-ins with a render: it stays
// quiet meanwhile, and afterwards rebuilds its graph (the plug-ins may have
// been prepared for another rate or block size).
class LiveContextPause
{
public:
    explicit LiveContextPause (Edit& edit) : context (edit.getCurrentPlaybackContext())
    {
        // A context that is already suspended is dropped here, so the destructor does not resume a
        // suspension somebody else made.
        if (context != nullptr && ! context->isSuspended())
            context->setSuspended (true);
        else
            context = nullptr;
    }

    ~LiveContextPause()
    {
        if (context == nullptr)
            return;

        context->setSuspended (false);

        if (juce::MessageManager::existsAndIsCurrentThread())
            context->compileNow();
        else
            context->markDirty();
    }

private:
    EditPlaybackContext* context;
};
} // namespace

// The observer is called without a test, so it must not be empty. On failure or cancellation
// numSamples still tells how much was delivered before.
Renderer::Result Renderer::render (const Parameters& p, const BlockObserver& observer)
{
    Result result;
    auto& edit = p.edit;
    auto& reclaimer = edit.engine.getReclaimer();

    const double sr = p.sampleRateForAudio > 0.0 ? p.sampleRateForAudio : 44100.0;
    const TimeRange range = p.time.isEmpty() ? TimeRange (0.0, edit.getLength()) : p.time;

    // An empty range still renders when endAllowance is positive: the tail alone.
    if (range.isEmpty() && p.endAllowance <= 0.0)
    {
        result.outcome = juce::Result::fail ("nothing to render (empty time range)");
        return result;
    }

    // Declared before the graph, so it is destroyed last: the live context resumes only after the
    // render graph has let go of the plug-ins.
    const LiveContextPause pause (edit);
    GraphBuildOptions o;
    o.sampleRate = sr;
    o.blockSize = juce::jmax (16, p.blockSizeForAudio);
    o.rendering = true;
    o.numThreads = p.numThreads > 0 ? p.numThreads : edit.engine.getEngineBehaviour().getNumberOfCPUsToUseForAudio();
    o.outputTracks = p.tracksToDo;
    o.useMasterPlugins = p.useMasterPlugins;
    o.includeClick = p.includeClick;

    auto graph = PlaybackGraph::build (edit, o);
    const int slot = reclaimer.acquireSlot();
    WorkerPool::ScopedKeepAwake keepWorkersAwake (edit.engine.getWorkerPool());

    const std::int64_t start = timeToSample (range.getStart(), sr);
    const std::int64_t end = timeToSample (range.getEnd() + juce::jmax (0.0, p.endAllowance), sr);
    const std::int64_t latency = p.compensateLatency ? graph->getLatencySamples() : 0;
    // One second at 44100 Hz with a latency of 100 renders 44200 samples; the first 100 are
    // dropped and 44100 delivered.
    const std::int64_t total = (end - start) + latency;
    std::int64_t rendered = 0, position = start, skip = latency;
    double lastEndBeat = 0.0;
    bool first = true;

    while (rendered < total)
    {
        if (p.shouldCancel != nullptr && p.shouldCancel->load())
        {
            result.outcome = juce::Result::fail ("render cancelled");
            break;
        }

        const int n = (int) juce::jmin ((std::int64_t) graph->getBlockSize(), total - rendered);

        {
            ScopedRenderPass pass (reclaimer, slot);
            ScopedRealtimeScope scope;
            juce::ScopedNoDenormals noDenormals;

            const auto& tempo = edit.tempoSequence.getTable();
            PassInfo pi;
            pi.startSample = position;
            pi.numSamples = n;
            pi.playing = true;
            pi.contiguous = ! first;
            pi.tempo = &tempo;
            // Beats are taken half a sample early, so an event exactly on a sample falls inside
            // that sample's block despite rounding. Later blocks start at the previous end beat,
            // so no beat is skipped or played twice between them.
            pi.startBeat = first ? tempo.toBeats (((double) position - 0.5) / sr) : lastEndBeat;
            pi.endBeat = juce::jmax (pi.startBeat, tempo.toBeats (((double) (position + n) - 0.5) / sr));
            graph->process (pi);
            lastEndBeat = pi.endBeat;
        }

        // The latency may span several blocks: with 1000 to skip and blocks of 512, the first is
        // dropped whole and unseen by the observer, the second loses 488 and delivers 24.
        const int dropped = (int) juce::jmin ((std::int64_t) n, skip);
        skip -= dropped;

        if (n - dropped > 0)
        {
            const auto verdict = observer (graph->getOutput(), dropped, n - dropped);

            if (verdict.fails())
            {
                result.outcome = juce::Result::fail (verdict.getReason());
                break;
            }

            if (verdict.finishes())
            {
                // Counted here because the break passes over the sum below; a block the observer
                // failed is not counted.
                result.numSamples += n - dropped;
                break;
            }
        }

        result.numSamples += n - dropped;
        position += n;
        rendered += n;
        first = false;
    }

    graph.reset(); // plug-ins leave the render graph here, on this thread
    reclaimer.releaseSlot (slot);
    return result;
}

Renderer::Result Renderer::renderToBuffer (const Parameters& p, juce::AudioBuffer<float>& destination)
{
    const double sr = p.sampleRateForAudio > 0.0 ? p.sampleRateForAudio : 44100.0;
    const TimeRange range = p.time.isEmpty() ? TimeRange (0.0, p.edit.getLength()) : p.time;
    const auto expected = timeToSample (range.getEnd() + juce::jmax (0.0, p.endAllowance), sr) - timeToSample (range.getStart(), sr);

    // The latency is left out, as render() drops it before the observer sees anything. Clearing
    // first leaves silence after the last sample if the render stops early.
    destination.setSize (2, (int) juce::jmax ((std::int64_t) 0, expected));
    destination.clear();
    int written = 0;

    auto result = render (p, [&] (const juce::AudioBuffer<float>& block, int start, int num)
    {
        // Clamped to the room left, so a block can never be copied past the end of the buffer.
        num = juce::jmin (num, destination.getNumSamples() - written);

        for (int ch = 0; ch < 2 && num > 0; ++ch)
            destination.copyFrom (ch, written, block, ch, start, num);

        written += juce::jmax (0, num);
        return true;
    });

    return result;
}

Renderer::Result Renderer::renderToFile (const Parameters& p, const BlockObserver& observer)
{
    Result result;

    if (p.destFile == juce::File())
    {
        result.outcome = juce::Result::fail ("no destination file");
        return result;
    }

    const double sr = p.sampleRateForAudio > 0.0 ? p.sampleRateForAudio : 44100.0;
    const TimeRange range = p.time.isEmpty() ? TimeRange (0.0, p.edit.getLength()) : p.time;

    if (! base::makeFolderInRoot (p.destFile.getParentDirectory()))
    {
        result.outcome = juce::Result::fail ("cannot create the folder " + p.destFile.getParentDirectory().getFullPathName());
        return result;
    }

    base::WholeFileWriter file (p.destFile, base::WholeFileWriter::TemporaryName::part);

    if (! file.openedOk())
    {
        result.outcome = juce::Result::fail (file.getOpenError());
        return result;
    }

    auto metadata = p.metadata;

    if (p.addBWAVMetadata)
        AudioFileUtils::addBWAVStartToMetadata (metadata, timeToSample (range.getStart(), sr));

    // Any depth other than 16 or 32 becomes 24, so a request for 20 bits writes 24.
    const int bits = p.bitDepth == 16 || p.bitDepth == 32 ? p.bitDepth : 24;
    std::unique_ptr<juce::AudioFormatWriter> writer;

    {
        auto stream = file.releaseStream();
        juce::WavAudioFormat wav;
        writer.reset (wav.createWriterFor (stream.get(), sr, 2, bits, metadata, 0));

        if (writer == nullptr)
        {
            result.outcome = juce::Result::fail ("cannot create a WAV writer for " + p.destFile.getFullPathName());
            return result; // the stream goes with its unique_ptr, the temporary file with the writer of it
        }

        stream.release(); // the audio writer owns it now
    }

    const auto writeFailed = "writing " + file.getTemporaryFile().getFullPathName() + " failed";

    // A block the observer fails is not written, while the last block of a finish is. A write
    // error replaces either good verdict.
    result = render (p, [&] (const juce::AudioBuffer<float>& block, int start, int num)
    {
        auto verdict = observer ? observer (block, start, num) : BlockVerdict::carryOn();

        if (! verdict.fails() && ! writer->writeFromAudioSampleBuffer (block, start, num))
            return BlockVerdict::fail (writeFailed);

        return verdict;
    });

    // Flushed only after a good render, so an earlier failure keeps its own reason.
    if (result.wasOk() && ! writer->flush())
        result.outcome = juce::Result::fail (writeFailed);

    // Has to happen before commit(), because the audio writer owns the stream into the file that
    // is about to be renamed.
    writer.reset(); // closes the temporary file

    if (result.failed())
        return result; // the writer of the file removes the temporary one; the destination stays as it was

    result.outcome = file.commit();
    return result;
}
} // namespace mivodaw::audio
