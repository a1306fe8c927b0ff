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

void LatencyDelayLine::process (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    if (delay <= 0 || numSamples <= 0)
        return;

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
    zerosWritten = inputSilent ? juce::jmin (zerosWritten + numSamples, delay) : 0;
}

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
namespace
{
int secondsToSamples (double seconds, double sampleRate)
{
    if (! (seconds > 0.0))
        return 0;

    return (int) juce::jmin (10.0 * sampleRate, std::round (seconds * sampleRate));
}
} // namespace

std::unique_ptr<PlaybackGraph> PlaybackGraph::build (Edit& edit, const GraphBuildOptions& o)
{
    auto g = buildOnce (edit, o);

    // Some plug-ins only know their latency once initialised for this rate (a
    // design that declares its delay in samples, a pitch shifter's primed
    // FIFO). When joining moved any latency, compile once more while the first
    // graph still holds the plug-ins: nothing is initialised twice, and every
    // path lines up from the very first block, offline renders included.
    if (g->latenciesMovedOnJoining())
        return buildOnce (edit, o);

    return g;
}

bool PlaybackGraph::latenciesMovedOnJoining() const
{
    for (const auto& op : ops)
        if (op.type == Op::Type::plugin && op.plugin != nullptr
            && op.latency != secondsToSamples (op.plugin->getLatencySeconds(), sampleRate))
            return true;

    return false;
}

std::unique_ptr<PlaybackGraph> PlaybackGraph::buildOnce (Edit& edit, const GraphBuildOptions& o)
{
    static std::atomic<std::uint64_t> nextSerial { 0 };

    std::unique_ptr<PlaybackGraph> g (new PlaybackGraph());
    g->serial = ++nextSerial;
    g->sampleRate = o.sampleRate > 0.0 ? o.sampleRate : 44100.0;
    g->blockSize = juce::jmax (16, o.blockSize);
    g->rendering = o.rendering;
    g->numThreads = juce::jlimit (1, WorkerPool::maxWorkers + 1, o.numThreads);
    g->pool = &edit.engine.getWorkerPool();

    if (g->numThreads > 1)
        g->pool->ensureNumWorkers (g->numThreads - 1);

    DelayLineRegistry localRegistry;
    auto& registry = o.delayLines != nullptr ? *o.delayLines : localRegistry;
    registry.beginBuild();

    const ClipPlayerBuildInfo clipInfo { g->sampleRate, g->blockSize, g->rendering };
    const auto audioTracks = getAudioTracks (edit);
    const int numTracks = audioTracks.size();
    g->tracks.resize ((size_t) numTracks);

    std::map<int, int> busIndexForNumber;
    auto busFor = [&] (int busNumber)
    {
        auto it = busIndexForNumber.find (busNumber);

        if (it != busIndexForNumber.end())
            return it->second;

        auto index = (int) g->buses.size();
        g->buses.push_back ({});
        g->buses.back().busNumber = busNumber;
        busIndexForNumber[busNumber] = index;
        return index;
    };

    auto addParams = [&] (Op& op, Plugin& p)
    {
        op.firstParam = (int) g->params.size();

        for (auto* param : p.getAutomatableParameters())
            g->params.push_back (param);

        op.numParams = (int) g->params.size() - op.firstParam;
    };

    //==============================================================================
    // Tracks: clips, MIDI capacity and the chain.
    for (int ti = 0; ti < numTracks; ++ti)
    {
        auto* at = audioTracks.getUnchecked (ti);
        auto& tn = g->tracks[(size_t) ti];
        tn.trackID = at->itemID;

        TrackRenderState::Ptr st = o.rendering ? TrackRenderState::Ptr (new TrackRenderState()) : at->getRenderState();
        tn.state = st.get();
        g->states.add (st);
        tn.toMaster = o.outputTracks.isEmpty() || o.outputTracks.contains (at->itemID);

        int midiCapacity = 256 + (int) TrackRenderState::LiveQueue::capacity();

        for (auto* c : at->getClips())
        {
            if (auto player = c->createPlayer (clipInfo))
            {
                midiCapacity += player->getMaxMidiMessagesPerBlock();
                tn.clips.push_back (std::move (player));
            }
        }

        if (auto launcher = createLauncherPlayer (*at, clipInfo))
        {
            midiCapacity += launcher->getMaxMidiMessagesPerBlock();
            tn.clips.push_back (std::move (launcher));
        }

        std::stable_sort (tn.clips.begin(), tn.clips.end(),
                          [] (const auto& a, const auto& b) { return a->getRenderRange().start < b->getRenderRange().start; });

        double maxEnd = -1.0e300;

        for (auto& c : tn.clips)
        {
            maxEnd = std::max (maxEnd, c->getRenderRange().end);
            tn.clipEndPrefixMax.push_back (maxEnd);
        }

        // Enough for every event of the clips in one block, up to a bound (a
        // block holds a few clips at most); past it only note-offs are kept.
        tn.midi.reserve (juce::jmin (midiCapacity, 16384));
        tn.buffer.setSize (2, g->blockSize);
        tn.buffer.clear();

        tn.firstOp = (int) g->ops.size();

        for (auto* p : at->pluginList)
        {
            g->plugins.add (p);

            if (! p->isEnabled())
                continue;

            Op op;

            if (auto* send = dynamic_cast<AuxSendPlugin*> (p))
            {
                op.type = Op::Type::send;
                op.send = (int) g->sends.size();
                SendNode sn;
                sn.plugin = send;
                sn.track = ti;
                sn.bus = busFor (send->getBusNumber());
                g->buses[(size_t) sn.bus].sends.push_back (op.send);
                g->sends.push_back (std::move (sn));
                addParams (op, *p);
            }
            else if (auto* ret = dynamic_cast<AuxReturnPlugin*> (p))
            {
                op.type = Op::Type::ret;
                op.plugin = p;
                op.bus = busFor (ret->getBusNumber());
                g->buses[(size_t) op.bus].returners.push_back (ti);
            }
            else
            {
                op.type = Op::Type::plugin;
                op.plugin = p;
                op.clearInput = ! p->takesAudioInput();
                op.latency = secondsToSamples (p->getLatencySeconds(), g->sampleRate);
                addParams (op, *p);
            }

            g->ops.push_back (op);
        }

        tn.numOps = (int) g->ops.size() - tn.firstOp;
    }

    for (auto& s : g->sends)
        s.active = ! g->buses[(size_t) s.bus].returners.empty();

    auto forEachOp = [&] (int ti, Op::Type type, auto&& fn)
    {
        auto& tn = g->tracks[(size_t) ti];

        for (int i = tn.firstOp; i < tn.firstOp + tn.numOps; ++i)
            if (g->ops[(size_t) i].type == type)
                fn (g->ops[(size_t) i], i);
    };

    //==============================================================================
    // Levels: a track that returns a bus renders after every track sending to
    // it. A send that would close a loop is switched off.
    {
        std::vector<int> mark ((size_t) numTracks, 0);

        std::function<int (int)> levelOf = [&] (int ti) -> int
        {
            auto& tn = g->tracks[(size_t) ti];

            if (mark[(size_t) ti] == 2)
                return tn.level;

            mark[(size_t) ti] = 1;
            int level = 0;

            forEachOp (ti, Op::Type::ret, [&] (Op& op, int)
            {
                for (auto si : g->buses[(size_t) op.bus].sends)
                {
                    auto& sn = g->sends[(size_t) si];

                    if (! sn.active)
                        continue;

                    if (sn.track == ti || mark[(size_t) sn.track] == 1)
                    {
                        sn.active = false;
                        continue;
                    }

                    level = std::max (level, levelOf (sn.track) + 1);
                }
            });

            mark[(size_t) ti] = 2;
            tn.level = level;
            return level;
        };

        for (int ti = 0; ti < numTracks; ++ti)
            levelOf (ti);

        int maxLevel = -1;

        for (auto& tn : g->tracks)
            maxLevel = std::max (maxLevel, tn.level);

        g->levels.resize ((size_t) (maxLevel + 1));

        for (int ti = 0; ti < numTracks; ++ti)
            g->levels[(size_t) g->tracks[(size_t) ti].level].push_back (ti);
    }

    //==============================================================================
    // Latency, in level order.
    for (auto& level : g->levels)
    {
        for (auto ti : level)
        {
            auto& tn = g->tracks[(size_t) ti];
            int latency = 0;

            for (int i = tn.firstOp; i < tn.firstOp + tn.numOps; ++i)
            {
                auto& op = g->ops[(size_t) i];

                if (op.type == Op::Type::plugin)
                {
                    latency += op.latency;
                }
                else if (op.type == Op::Type::send)
                {
                    g->sends[(size_t) op.send].latency = latency;
                }
                else
                {
                    auto& bus = g->buses[(size_t) op.bus];

                    if (bus.latency < 0)
                    {
                        bus.latency = 0;

                        for (auto si : bus.sends)
                            if (g->sends[(size_t) si].active)
                                bus.latency = std::max (bus.latency, g->sends[(size_t) si].latency);
                    }

                    if (latency < bus.latency)
                    {
                        auto line = registry.get (op.plugin->itemID, 0, bus.latency - latency);
                        g->delayLines.add (line);
                        op.preDelay = line.get();
                        latency = bus.latency;
                    }
                    else if (latency > bus.latency)
                    {
                        auto line = registry.get (op.plugin->itemID, 1, latency - bus.latency);
                        g->delayLines.add (line);
                        op.busDelay = line.get();
                        op.scratch = (int) g->scratchBuffers.size();
                        g->scratchBuffers.emplace_back (2, g->blockSize);
                        g->scratchBuffers.back().clear();
                    }
                }
            }

            tn.latency = latency;
        }
    }

    for (auto& s : g->sends)
    {
        s.buffer.setSize (2, g->blockSize);
        s.buffer.clear();

        if (! s.active)
            continue;

        auto& bus = g->buses[(size_t) s.bus];
        const int align = std::max (0, bus.latency) - s.latency;

        if (align > 0)
        {
            auto line = registry.get (s.plugin->itemID, 0, align);
            g->delayLines.add (line);
            s.align = line.get();
        }
    }

    int masterLatency = 0;

    for (auto& tn : g->tracks)
        if (tn.toMaster)
            masterLatency = std::max (masterLatency, tn.latency);

    for (auto& tn : g->tracks)
    {
        if (tn.toMaster && tn.latency < masterLatency)
        {
            auto line = registry.get (tn.trackID, 0, masterLatency - tn.latency);
            g->delayLines.add (line);
            tn.outDelay = line.get();
        }
    }

    // Sends that can be summed straight from their track's buffer.
    for (auto& sn : g->sends)
    {
        if (! sn.active || sn.align != nullptr || g->tracks[(size_t) sn.track].outDelay != nullptr)
            continue;

        auto& tn = g->tracks[(size_t) sn.track];
        bool onlySendsAfter = true, seen = false;

        for (int i = tn.firstOp; i < tn.firstOp + tn.numOps; ++i)
        {
            auto& op = g->ops[(size_t) i];

            if (op.type == Op::Type::send && g->sends[(size_t) op.send].plugin == sn.plugin)
                seen = true;
            else if (seen && op.type != Op::Type::send)
                onlySendsAfter = false;
        }

        sn.direct = seen && onlySendsAfter;
    }

    //==============================================================================
    // Mute and solo. With any track soloed, a track is heard when it is soloed
    // or is fed (through its returns) by a soloed track; its sends keep running
    // when it is heard or when it feeds a soloed track. Mute silences both.
    {
        std::vector<bool> soloed ((size_t) numTracks), muted ((size_t) numTracks);
        bool anySolo = false;

        for (int ti = 0; ti < numTracks; ++ti)
        {
            soloed[(size_t) ti] = audioTracks.getUnchecked (ti)->isSolo();
            muted[(size_t) ti] = audioTracks.getUnchecked (ti)->isMuted();
            anySolo = anySolo || soloed[(size_t) ti];
        }

        std::vector<int> fedMemo ((size_t) numTracks, -1), feedsMemo ((size_t) numTracks, -1);

        std::function<bool (int)> fedBySolo = [&] (int ti) -> bool
        {
            auto& m = fedMemo[(size_t) ti];

            if (m >= 0)
                return m == 1;

            m = 0;
            bool result = false;

            forEachOp (ti, Op::Type::ret, [&] (Op& op, int)
            {
                for (auto si : g->buses[(size_t) op.bus].sends)
                {
                    auto& sn = g->sends[(size_t) si];

                    if (sn.active && ! muted[(size_t) sn.track] && (soloed[(size_t) sn.track] || fedBySolo (sn.track)))
                        result = true;
                }
            });

            m = result ? 1 : 0;
            return result;
        };

        std::function<bool (int)> feedsSolo = [&] (int ti) -> bool
        {
            auto& m = feedsMemo[(size_t) ti];

            if (m >= 0)
                return m == 1;

            m = 0;
            bool result = false;

            forEachOp (ti, Op::Type::send, [&] (Op& op, int)
            {
                auto& sn = g->sends[(size_t) op.send];

                if (! sn.active)
                    return;

                for (auto r : g->buses[(size_t) sn.bus].returners)
                    if (r != ti && ! muted[(size_t) r] && (soloed[(size_t) r] || feedsSolo (r)))
                        result = true;
            });

            m = result ? 1 : 0;
            return result;
        };

        for (int ti = 0; ti < numTracks; ++ti)
        {
            auto& tn = g->tracks[(size_t) ti];
            const bool heard = ! anySolo || soloed[(size_t) ti] || fedBySolo (ti);
            const bool sending = heard || feedsSolo (ti);
            tn.masterTarget = (! muted[(size_t) ti] && heard) ? 1.0f : 0.0f;
            tn.sendTarget = (! muted[(size_t) ti] && sending) ? 1.0f : 0.0f;
        }
    }

    //==============================================================================
    // Master chain and master volume.
    g->firstMasterOp = (int) g->ops.size();
    int masterChainLatency = 0;

    if (o.useMasterPlugins)
    {
        for (auto* p : edit.getMasterPluginList())
        {
            if (p == nullptr)
                continue;

            g->plugins.add (p);

            if (! p->isEnabled() || dynamic_cast<AuxSendPlugin*> (p) != nullptr || dynamic_cast<AuxReturnPlugin*> (p) != nullptr)
                continue;

            Op op;
            op.type = Op::Type::plugin;
            op.plugin = p;
            op.clearInput = ! p->takesAudioInput();
            op.latency = secondsToSamples (p->getLatencySeconds(), g->sampleRate);
            masterChainLatency += op.latency;
            addParams (op, *p);
            g->ops.push_back (op);
        }
    }

    Plugin::Ptr masterVolume (edit.getMasterVolumePlugin().get());

    if (auto* mv = masterVolume.get(); mv != nullptr)
    {
        g->plugins.add (mv);

        if (mv->isEnabled())
        {
            Op op;
            op.type = Op::Type::plugin;
            op.plugin = mv;
            addParams (op, *mv);
            g->ops.push_back (op);
        }
    }

    g->numMasterOps = (int) g->ops.size() - g->firstMasterOp;
    g->latencySamples = masterLatency + masterChainLatency;
    g->masterBuffer.setSize (2, g->blockSize);
    g->masterBuffer.clear();

    // Mix groups: up to 8 consecutive tracks of one level.
    g->mixGroupOfTrack.assign ((size_t) numTracks, -1);

    for (auto& level : g->levels)
    {
        for (size_t first = 0; first < level.size(); first += (size_t) tracksPerMixGroup)
        {
            auto group = std::make_unique<MixGroup>();
            const int groupIndex = (int) g->mixGroups.size();
            group->masterSum.setSize (2, g->blockSize);
            group->masterSum.clear();

            for (size_t k = first; k < std::min (level.size(), first + (size_t) tracksPerMixGroup); ++k)
            {
                const int ti = level[k];
                group->tracks.push_back (ti);
                g->mixGroupOfTrack[(size_t) ti] = groupIndex;

                forEachOp (ti, Op::Type::send, [&] (Op& op, int)
                {
                    auto& sn = g->sends[(size_t) op.send];

                    if (! sn.active)
                        return;

                    auto it = std::find_if (group->busPartials.begin(), group->busPartials.end(),
                                            [&] (const BusPartial& p) { return p.bus == sn.bus; });

                    if (it == group->busPartials.end())
                    {
                        group->busPartials.push_back ({});
                        it = group->busPartials.end() - 1;
                        it->bus = sn.bus;
                        it->sum.setSize (2, g->blockSize);
                        it->sum.clear();
                    }

                    it->sends.push_back (op.send);
                });
            }

            for (int p = 0; p < (int) group->busPartials.size(); ++p)
                g->buses[(size_t) group->busPartials[(size_t) p].bus].partials.push_back ({ groupIndex, p });

            g->mixGroups.push_back (std::move (group));
        }
    }

    registry.endBuild();

    //==============================================================================
    // Inputs routed to tracks (live playback only).
    if (o.context != nullptr && ! o.rendering)
    {
        std::map<EditItemID, int> trackIndex;

        for (int ti = 0; ti < numTracks; ++ti)
            trackIndex[g->tracks[(size_t) ti].trackID] = ti;

        for (auto* instance : o.context->getAllInputs())
        {
            auto& device = instance->getInputDevice();

            for (auto id : instance->getTargets())
            {
                auto it = trackIndex.find (id);

                if (it == trackIndex.end())
                    continue;

                TrackNode::InputRoute r;
                r.device = &device;
                r.midi = device.isMidi();
                r.recordEnabled = instance->isRecordingEnabled (id);
                r.deviceIndex = device.getIndex();
                g->tracks[(size_t) it->second].inputs.push_back (r);
            }
        }
    }

    // The metronome.
    if (o.includeClick)
    {
        g->click = edit.getClickGenerator (g->sampleRate);
        g->clickEnabled = edit.clickTrackEnabled.get();
        g->clickRecordingOnly = edit.clickTrackRecordingOnly.get();
        g->clickEmphasiseBars = edit.clickTrackEmphasiseBars.get();
        g->clickGain = juce::jlimit (0.0f, 1.0f, edit.clickTrackGain.get());
    }

    //==============================================================================
    // Modifiers hosted by the tracks, and the parameters they drive.
    {
        std::map<Modifier*, int> modifierIndex;

        for (int ti = 0; ti < numTracks; ++ti)
        {
            for (auto* m : audioTracks.getUnchecked (ti)->getModifierList().getModifiers())
            {
                modifierIndex[m] = (int) g->modifiers.size();
                g->modifiers.push_back (m);
                g->plugins.add (m);

                if (m->listensToAudio())
                    g->tracks[(size_t) ti].listeners.push_back (m);
            }
        }

        g->paramModulation.assign (g->params.size(), 0.0f);
        g->paramModulated.assign (g->params.size(), 0);

        for (size_t k = 0; k < g->params.size(); ++k)
        {
            for (auto& a : g->params[k]->getModifierAssignments())
            {
                auto it = modifierIndex.find (a.modifier.get());

                if (it == modifierIndex.end())
                    continue; // not hosted by a track of this edit

                ModLink link;
                link.param = (int) k;
                link.modifier = it->second;
                link.value = a.value;
                link.offset = a.offset;
                link.exponent = (float) (std::log ((double) a.curve) / std::log (0.5));
                g->modLinks.push_back (link);
                g->paramModulated[k] = 1;
            }
        }
    }

    //==============================================================================
    // Initialise the plug-ins that join their first graph (or whose rate or
    // block size changed). Plug-ins already playing in another graph carry on.
    const PluginInitialisationInfo info { g->sampleRate, g->blockSize };

    for (auto* p : g->plugins)
        p->joinGraph (info);

    g->joinedPlugins = true;
    return g;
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
        const auto heardStart = pi.startSample - latencySamples;
        const double startBeat = latencySamples == 0 ? pi.startBeat : pi.tempo->toBeats (((double) heardStart - 0.5) / sampleRate);
        const double endBeat = latencySamples == 0 ? pi.endBeat : pi.tempo->toBeats (((double) (heardStart + n) - 0.5) / sampleRate);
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
        const float shaped = link.exponent == 1.0f ? v : std::copysign (std::pow (std::abs (v), link.exponent), v);
        paramModulation[(size_t) link.param] += link.value * shaped + link.offset;
    }
}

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
            gain = target;
            continue;
        }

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
                const auto& source = tracks[(size_t) s.track].buffer;

                for (int ch = 0; ch < 2; ++ch)
                    partial.sum.addFromWithRamp (ch, 0, source.getReadPointer (ch), n, s.gainFrom, s.gainTo);
            }
        }
    }
}

void PlaybackGraph::renderClips (TrackNode& tn, ClipRenderContext& crc, const PassInfo& pi) noexcept
{
    const double t0 = ((double) pi.startSample - 0.5) / sampleRate;
    const double t1 = ((double) (pi.startSample + pi.numSamples) - 0.5) / sampleRate;

    auto hi = std::upper_bound (tn.clips.begin(), tn.clips.end(), t1,
                                [] (double t, const std::unique_ptr<ClipPlayer>& c) { return t < c->getRenderRange().start; });
    auto loIndex = std::lower_bound (tn.clipEndPrefixMax.begin(), tn.clipEndPrefixMax.end(), t0) - tn.clipEndPrefixMax.begin();

    for (auto it = tn.clips.begin() + loIndex; it < hi; ++it)
        if ((*it)->getRenderRange().end >= t0)
            (*it)->render (crc);
}

void PlaybackGraph::processTrack (int index, const PassInfo& pi) noexcept
{
    juce::ScopedNoDenormals noDenormals;

    auto& tn = tracks[(size_t) index];
    auto& st = *tn.state;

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

    if (group.remaining.fetch_sub (1, std::memory_order_acq_rel) == 1)
        finishMixGroup (group, pi.numSamples);
}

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

                if (s.align != nullptr)
                    s.align->process (s.buffer, n);

                break;
            }

            case Op::Type::ret:
            {
                if (op.preDelay != nullptr)
                    op.preDelay->process (buffer, n);

                auto& bus = buses[(size_t) op.bus];
                auto* target = &buffer;

                if (op.busDelay != nullptr)
                {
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
