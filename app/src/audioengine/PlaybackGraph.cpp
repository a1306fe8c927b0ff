/*
 * Renders one block of an edit: tracks level by level, then the groups' sums, the master ops and
 * the click. A track fills its buffers from clips, live MIDI and monitored inputs, then runs its
 * ops and output delay; the last track of a mix group to finish sums that group for the master and
 * the buses. Levels run in order because a return op reads bus sums that must already be finished,
 * while tracks within a level may run on several threads. Playing notes and gain history sit in
 * state that outlasts a graph, so they carry over a rebuild.
 */
#include "PlaybackGraph.h"
#include "Edit.h"
#include "EditPlaybackContext.h"
#include "Engine.h"
#include "Track.h"
#include "WorkerPool.h"
#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>

namespace mivodaw::audio
{
//==============================================================================
LatencyDelayLine::LatencyDelayLine (int numChannels, int delaySamples)
    : line (juce::jmax (1, numChannels), juce::jmax (1, delaySamples)),
      delay (juce::jmax (0, delaySamples)), zerosWritten (juce::jmax (0, delaySamples))
{
    line.clear();
}

// Delays in place with a ring of exactly delay samples: each slot is read before it is
// overwritten, so a sample returns one lap later. With a delay of 3, input a b c d comes out as 0
// 0 0 a.
void LatencyDelayLine::process (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    if (delay <= 0 || numSamples <= 0)
        return;

    // Must be asked before getWritePointer, which marks the buffer as no longer cleared.
    const bool inputSilent = buffer.hasBeenCleared();

    if (inputSilent && zerosWritten >= delay)
        return; // silence in, silence out

    const int numChannels = juce::jmin (buffer.getNumChannels(), line.getNumChannels());
    int w = writePos;

    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto* d = buffer.getWritePointer (ch);
        auto* l = line.getWritePointer (ch);
        w = writePos;

        for (int i = 0; i < numSamples; ++i)
        {
            const float out = l[w];
            l[w] = d[i];
            d[i] = out;

            if (++w == delay)
                w = 0;
        }
    }

    writePos = w;
    // Counts silent samples in a row, up to the delay. Until the count gets there the ring may
    // still hold sound, so silent blocks keep being processed to let the tail out.
    zerosWritten = inputSilent ? juce::jmin (zerosWritten + numSamples, delay) : 0;
}

// Finds the line for one owner and slot: first among those in used, then in lines, else a new one.
// A reused line keeps the samples in it, so its sound runs on without a gap. A different delay
// needs a new line, as the ring wraps at the delay.
LatencyDelayLine::Ptr DelayLineRegistry::get (EditItemID owner, int slot, int delaySamples)
{
    const auto key = std::make_pair (owner, slot);

    if (auto it = used.find (key); it != used.end() && it->second->getDelay() == delaySamples)
        return it->second;

    LatencyDelayLine::Ptr l;

    if (auto it = lines.find (key); it != lines.end() && it->second->getDelay() == delaySamples)
        l = it->second;
    else
        l = new LatencyDelayLine (2, delaySamples);

    used[key] = l;
    return l;
}

//==============================================================================
int PlaybackGraph::secondsToSamples (double seconds, double sampleRate) noexcept
{
    // Written as a negated test so that NaN gives 0 too.
    if (! (seconds > 0.0))
        return 0;

    return (int) juce::jmin (10.0 * sampleRate, std::round (seconds * sampleRate));
}

std::unique_ptr<PlaybackGraph> PlaybackGraph::build (Edit& edit, const GraphBuildOptions& o)
{
    auto g = buildOnce (edit, o);

    // Some plug-ins only know their latency once initialised for this rate (a
    // design that declares its delay in samples, a pitch shifter's primed
    // FIFO). When joining moved any latency, compile once more while the first
    // graph still holds the plug-ins: nothing is initialised twice, and every
    // path lines up from the very first block, offline renders included.
    if (g->latenciesMovedOnJoining())
        g = buildOnce (edit, o);

    g->restAllowed = g->computeRestAllowed();
    return g;
}

// Rest is refused if a plug-in can sound unprompted or a track has an audio input route. MIDI
// routes don't count against it.
bool PlaybackGraph::computeRestAllowed() const
{
    for (auto* p : plugins)
        if (p->canSoundUnprompted())
            return false;

    // Monitored audio can arrive at any time.
    for (const auto& t : tracks)
        for (const auto& route : t.inputs)
            if (! route.midi)
                return false;

    return true;
}

// Compares the latency each plug-in op was compiled with against what the plug-in reports now.
// Both are in whole samples, so a difference lost in rounding doesn't cause a second build.
bool PlaybackGraph::latenciesMovedOnJoining() const
{
    for (const auto& op : ops)
        if (op.type == Op::Type::plugin && op.plugin != nullptr
            && op.latency != secondsToSamples (op.plugin->getLatencySeconds(), sampleRate))
            return true;

    return false;
}

PlaybackGraph::~PlaybackGraph()
{
    if (joinedPlugins)
        for (auto* p : plugins)
            p->leaveGraph();
}

//==============================================================================
void PlaybackGraph::trackJob (void* context, int index) noexcept
{
    // The job context lives on the stack of process, so the pool must finish the jobs before run
    // returns.
    auto* c = static_cast<JobContext*> (context);
    c->graph->processTrack (c->tracks[index], *c->pass);
}

void PlaybackGraph::process (const PassInfo& pass) noexcept
{
    juce::ScopedNoDenormals noDenormals;

    PassInfo pi = pass;
    pi.numSamples = juce::jlimit (0, blockSize, pass.numSamples);
    const int n = pi.numSamples;

    if (n <= 0)
        return;

    for (auto& group : mixGroups)
        group->remaining.store ((int) group->tracks.size(), std::memory_order_relaxed);

    if (! modifiers.empty())
        updateModifiers (pi);

    for (auto& level : levels)
    {
        if (level.empty())
            continue;

        if (numThreads > 1 && level.size() > 1)
        {
            JobContext context { this, &pi, level.data() };
            pool->run ((int) level.size(), trackJob, &context, numThreads - 1);
        }
        else
        {
            for (auto ti : level)
                processTrack (ti, pi);
        }
    }

    // The master: the groups' sums, in group order.
    masterBuffer.clear();

    for (auto& group : mixGroups)
        for (int ch = 0; ch < 2; ++ch)
            masterBuffer.addFrom (ch, 0, group->masterSum, ch, 0, n);

    masterMidi.clear();
    processOps (firstMasterOp, numMasterOps, nullptr, masterBuffer, masterMidi, pi);

    if (click != nullptr)
    {
        // The output lags the edit by the graph's latency: so does the click.
        const bool sounding = pi.countIn || (pi.playing && clickEnabled && (! clickRecordingOnly || pi.recording));
        // With 512 samples of latency, a block starting at sample 48000 carries the edit from
        // sample 47488.
        const auto heardStart = pi.startSample - latencySamples;
        const double startBeat = latencySamples == 0 ? pi.startBeat : pi.tempo->toBeats (((double) heardStart - 0.5) / sampleRate);
        const double endBeat = latencySamples == 0 ? pi.endBeat : pi.tempo->toBeats (((double) (heardStart + n) - 0.5) / sampleRate);
        // Mixed in after the master ops, so the master plug-ins don't process it.
        click->process (masterBuffer, n, heardStart, startBeat, endBeat, *pi.tempo, sounding,
                        clickEmphasiseBars, pi.countIn ? juce::jmax (clickGain, 0.6f) : clickGain);
    }
}

void PlaybackGraph::addInputs (TrackNode& tn, TrackRenderState& st, const PassInfo& pi) noexcept
{
    const auto* in = pi.input;

    if (in == nullptr)
        return;

    for (auto& r : tn.inputs)
    {
        const auto mode = r.device->getMonitorMode();
        const bool heard = r.device->isEnabled()
                        && (mode == InputDevice::MonitorMode::on || (mode == InputDevice::MonitorMode::automatic && r.recordEnabled));

        if (! heard)
            continue;

        if (r.midi)
        {
            for (int i = 0; i < in->numMidi; ++i)
            {
                const auto& e = in->midi[i];
                // Offsets count from the start of the device's input, of which this pass may be a
                // slice: with inputOffset 256, an event at 300 lands at 44, and one at 200 is left
                // out.
                const int offset = e.sampleOffset - pi.inputOffset;

                if (e.device != r.deviceIndex || offset < 0 || offset >= pi.numSamples)
                    continue;

                juce::MidiMessage m (e.bytes, (int) e.size, 0.0);
                st.notes.observeLiveMessage (m);
                tn.midi.addMidiMessage (m, offset / sampleRate);
            }
        }
        else if (auto* wave = dynamic_cast<WaveInputDevice*> (r.device); wave != nullptr && in->audio != nullptr)
        {
            const int first = wave->getFirstChannel(), num = wave->getNumChannels();

            for (int ch = 0; ch < 2; ++ch)
            {
                const int source = first + juce::jmin (ch, num - 1);

                if (source < in->numAudioChannels && in->audio[source] != nullptr)
                    tn.buffer.addFrom (ch, 0, in->audio[source] + pi.inputOffset, pi.numSamples);
            }
        }
    }
}

void PlaybackGraph::updateModifiers (const PassInfo& pi) noexcept
{
    Modifier::BlockInfo info;
    info.editTime = (double) pi.startSample / sampleRate;
    info.editBeat = pi.startBeat;
    info.numSamples = pi.numSamples;
    info.playing = pi.playing;
    info.restarted = pi.playing && ! pi.contiguous;

    for (auto* m : modifiers)
        m->updateForBlock (info);

    for (auto& link : modLinks)
        paramModulation[(size_t) link.param] = 0.0f;

    for (auto& link : modLinks)
    {
        const float v = modifiers[(size_t) link.modifier]->getValueForBlock();
        // The power works on the magnitude and the sign is put back, since a negative base with a
        // fractional exponent would give NaN: -0.25 with exponent 0.5 becomes -0.5.
        const float shaped = link.exponent == 1.0f ? v : std::copysign (std::pow (std::abs (v), link.exponent), v);
        paramModulation[(size_t) link.param] += link.value * shaped + link.offset;
    }
}

// Sums the group's tracks for the master and its sends for each bus. Called by whichever thread
// finishes the group's last track, so the track buffers read here are no longer being written to.
void PlaybackGraph::finishMixGroup (MixGroup& group, int n) noexcept
{
    auto& sum = group.masterSum;
    sum.clear();

    for (auto ti : group.tracks)
    {
        auto& tn = tracks[(size_t) ti];

        if (! tn.toMaster)
            continue;

        auto& gain = tn.state->masterGain;
        const float target = tn.masterTarget;

        if (tn.buffer.hasBeenCleared())
        {
            // With nothing to hear the gain can jump, so the next sound doesn't ramp from a stale
            // value.
            gain = target;
            continue;
        }

        // A negative gain means none has been applied yet: start at the target rather than ramping
        // to it.
        const float from = gain < 0.0f ? target : gain;
        gain = target;

        for (int ch = 0; ch < 2; ++ch)
        {
            if (from == target)
                sum.addFrom (ch, 0, tn.buffer, ch, 0, n, target);
            else
                sum.addFromWithRamp (ch, 0, tn.buffer.getReadPointer (ch), n, from, target);
        }
    }

    for (auto& partial : group.busPartials)
    {
        partial.sum.clear();

        for (auto si : partial.sends)
        {
            auto& s = sends[(size_t) si];

            if (! s.direct)
            {
                for (int ch = 0; ch < 2; ++ch)
                    partial.sum.addFrom (ch, 0, s.buffer, ch, 0, n);
            }
            else if (! s.silent)
            {
                // A direct send kept no copy in processOps, so it reads the track's finished
                // buffer, after its remaining ops and output delay, using the gains noted there.
                const auto& source = tracks[(size_t) s.track].buffer;

                for (int ch = 0; ch < 2; ++ch)
                    partial.sum.addFromWithRamp (ch, 0, source.getReadPointer (ch), n, s.gainFrom, s.gainTo);
            }
        }
    }
}

void PlaybackGraph::renderClips (TrackNode& tn, ClipRenderContext& crc, const PassInfo& pi) noexcept
{
    // Block edges lie half a sample early, so a rounding error in a time on a sample boundary
    // can't move it into the block before.
    const double t0 = ((double) pi.startSample - 0.5) / sampleRate;
    const double t1 = ((double) (pi.startSample + pi.numSamples) - 0.5) / sampleRate;

    auto hi = std::upper_bound (tn.clips.begin(), tn.clips.end(), t1,
                                [] (double t, const std::unique_ptr<ClipPlayer>& c) { return t < c->getRenderRange().start; });
    // clipEndPrefixMax holds the latest end among the clips up to each index, so it doesn't fall
    // and can be binary-searched. For ends 4, 10 and 6 it is 4, 10, 10: at t0 = 8 the loop starts
    // at the second clip, and its end test drops the third.
    auto loIndex = std::lower_bound (tn.clipEndPrefixMax.begin(), tn.clipEndPrefixMax.end(), t0) - tn.clipEndPrefixMax.begin();

    for (auto it = tn.clips.begin() + loIndex; it < hi; ++it)
        if ((*it)->getRenderRange().end >= t0)
            (*it)->render (crc);
}

void PlaybackGraph::processTrack (int index, const PassInfo& pi) noexcept
{
    // Set again here because the mode belongs to a thread, and this may run on a pool worker.
    juce::ScopedNoDenormals noDenormals;

    auto& tn = tracks[(size_t) index];
    auto& st = *tn.state;

    // This also marks the buffer as cleared, which the delays, sends and sums use to skip silent
    // work.
    tn.buffer.clear();
    tn.midi.clear();

    ClipRenderContext crc;
    crc.startSample = pi.startSample;
    crc.numSamples = pi.numSamples;
    crc.sampleRate = sampleRate;
    crc.startBeat = pi.startBeat;
    crc.endBeat = pi.endBeat;
    crc.tempo = pi.tempo;
    crc.playing = pi.playing;
    crc.rendering = rendering;
    crc.contiguous = pi.contiguous;
    crc.audio = &tn.buffer;
    crc.midi = &tn.midi;
    crc.notes = &st.notes;

    // A new graph: notes whose clip (or note) is gone get their note-off now.
    if (st.lastGraphSerial != serial)
    {
        if (st.notes.getNumActive() > 0)
        {
            st.notes.releaseClipNotesWhere (tn.midi, 0.0, [&] (int channel, int note, std::uint64_t owner)
            {
                if (! pi.playing || pi.releaseClipNotes)
                    return true;

                // The clip that owns the note is asked whether it still sounds at this place; a
                // note that no clip owns is released.
                for (auto& c : tn.clips)
                    if (c->ownsNotesOf (owner))
                        return ! c->isNoteStillSoundingFor (owner, channel, note, crc);

                return true;
            });
        }

        st.lastGraphSerial = serial;
    }

    if (pi.releaseClipNotes)
        st.notes.releaseAllClipNotes (tn.midi, 0.0);

    TrackRenderState::LiveMessage live;

    while (st.liveMidi.pop (live))
    {
        juce::MidiMessage m (live.bytes, (int) live.size, 0.0);
        st.notes.observeLiveMessage (m);
        tn.midi.addMidiMessage (m, 0.0, live.source);
    }

    if (pi.playing && ! tn.clips.empty())
        renderClips (tn, crc, pi);

    if (! tn.inputs.empty())
        addInputs (tn, st, pi);
    else if (! pi.playing && st.wasPlaying)
        for (auto& c : tn.clips)
            c->transportStopped();

    st.wasPlaying = pi.playing;

    tn.midi.sortByTimestamp();
    processOps (tn.firstOp, tn.numOps, &tn, tn.buffer, tn.midi, pi);

    for (auto* m : tn.listeners)
        m->processAudio (tn.buffer, pi.numSamples);

    if (tn.outDelay != nullptr)
        tn.outDelay->process (tn.buffer, pi.numSamples);

    // The last track of its mix group to finish makes the group's sums.
    auto& group = *mixGroups[(size_t) mixGroupOfTrack[(size_t) index]];

    // fetch_sub returns the count before the subtraction, so with three tracks the callers see 3,
    // 2 and 1, and the one that sees 1 does the sums. Acquire-release ordering makes the other
    // threads' finished buffers visible to it.
    if (group.remaining.fetch_sub (1, std::memory_order_acq_rel) == 1)
        finishMixGroup (group, pi.numSamples);
}

// Runs a span of ops in place over one buffer, setting each op's parameters just before it. The
// master passes no track, and send ops then do nothing.
void PlaybackGraph::processOps (int firstOp, int numOps, TrackNode* tn, juce::AudioBuffer<float>& buffer,
                                MidiMessageArray& midi, const PassInfo& pi) noexcept
{
    const int n = pi.numSamples;
    const double editTime = (double) pi.startSample / sampleRate;

    PluginRenderContext rc;
    rc.destBuffer = &buffer;
    rc.bufferStartSample = 0;
    rc.bufferNumSamples = n;
    rc.bufferForMidiMessages = &midi;
    rc.editTime = TimeRange (editTime, (double) (pi.startSample + n) / sampleRate);
    rc.isPlaying = pi.playing;
    rc.isRendering = rendering;
    rc.isContiguousWithPreviousBlock = pi.contiguous;

    for (int i = firstOp; i < firstOp + numOps; ++i)
    {
        auto& op = ops[(size_t) i];

        for (int k = op.firstParam; k < op.firstParam + op.numParams; ++k)
        {
            auto* param = params[(size_t) k];

            if (param->isAutomationActive())
                param->updateToFollowCurve (editTime);

            if (paramModulated[(size_t) k] != 0)
            {
                // The modifiers' share, in normalised units, on top of the base value.
                const auto& range = param->getValueRange();
                const float base = param->getBaseValue();
                // For a linear range of 0..100, a base of 40 and modulation of 0.25 give 0.65,
                // thus 65 and an offset of 25. From a base of 90 the sum is held at 1, so the
                // offset is 10.
                const float n = juce::jlimit (0.0f, 1.0f, range.convertTo0to1 (juce::jlimit (range.start, range.end, base))
                                                             + paramModulation[(size_t) k]);
                param->setModulationOffset (range.convertFrom0to1 (n) - base);
            }
            else if (param->getModulationOffset() != 0.0f)
            {
                param->setModulationOffset (0.0f); // an assignment was removed
            }
        }

        switch (op.type)
        {
            case Op::Type::plugin:
            {
                if (op.clearInput)
                    buffer.clear();

                op.plugin->applyToBuffer (rc);
                break;
            }

            case Op::Type::send:
            {
                auto& s = sends[(size_t) op.send];

                if (! s.active || tn == nullptr)
                    break;

                const float target = volumeFaderPositionToGain (s.plugin->gainParam->getCurrentValue()) * tn->sendTarget;
                // lastGain is kept in the plug-in from block to block, so a gain change ramps over
                // one block; a negative value means no gain so far, and no ramp.
                const float from = s.plugin->lastGain < 0.0f ? target : s.plugin->lastGain;
                s.plugin->lastGain = target;

                if (s.direct)
                {
                    s.silent = buffer.hasBeenCleared() || (from == 0.0f && target == 0.0f);
                    s.gainFrom = from;
                    s.gainTo = target;
                    break;
                }

                if (buffer.hasBeenCleared() || (from == 0.0f && target == 0.0f))
                {
                    s.buffer.clear();
                }
                else
                {
                    for (int ch = 0; ch < 2; ++ch)
                        s.buffer.copyFromWithRamp (ch, 0, buffer.getReadPointer (ch), n, from, target);
                }

                // Runs for silent blocks too, so that sound still in the delay comes out.
                if (s.align != nullptr)
                    s.align->process (s.buffer, n);

                break;
            }

            case Op::Type::ret:
            {
                // Delays the sound already in the buffer before the bus is added, so the bus isn't
                // delayed with it.
                if (op.preDelay != nullptr)
                    op.preDelay->process (buffer, n);

                auto& bus = buses[(size_t) op.bus];
                auto* target = &buffer;

                if (op.busDelay != nullptr)
                {
                    // The bus has a delay of its own, so it is gathered in a scratch buffer first;
                    // the sound already in buffer must not pass through that delay.
                    target = &scratchBuffers[(size_t) op.scratch];
                    target->clear();
                }

                for (auto [groupIndex, partialIndex] : bus.partials)
                {
                    const auto& partial = mixGroups[(size_t) groupIndex]->busPartials[(size_t) partialIndex].sum;

                    for (int ch = 0; ch < 2; ++ch)
                        target->addFrom (ch, 0, partial, ch, 0, n);
                }

                if (op.busDelay != nullptr)
                {
                    op.busDelay->process (*target, n);

                    for (int ch = 0; ch < 2; ++ch)
                        buffer.addFrom (ch, 0, *target, ch, 0, n);
                }

                break;
            }
        }
    }
}
} // namespace mivodaw::audio
