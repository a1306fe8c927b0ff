// Compiling an edit into a playback graph: the phases that build the tracks'
// chains, the master, the mix groups, inputs, metronome and modifiers.
#include "PlaybackGraphBuilder.h"
#include "Edit.h"
#include "EditPlaybackContext.h"
#include "Engine.h"
#include "Modifiers.h"
#include "SideBySide.h"
#include "WorkerPool.h"
#include <algorithm>
#include <cmath>

namespace mivodaw::audio
{
//==============================================================================
std::unique_ptr<PlaybackGraph> PlaybackGraph::buildOnce (Edit& edit, const GraphBuildOptions& o)
{
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<PlaybackGraph> g (new PlaybackGraph());
    Builder b (*g, edit, o);

    // Order matters here. The chains must exist before the mix groups read their sends, the master
    // chain must have added its parameters before the modifiers are linked, and the modifiers must
    // be in the plug-in list before everything joins the graph.
    b.setUp();
    b.addTracks();
    b.assignLevels();
    b.compensateLatency();
    b.applyMuteAndSolo();
    b.addMasterChain();
    b.formMixGroups();
    b.releaseUnusedDelayLines();
    b.routeInputs();
    b.addMetronome();
    b.linkModifiers();
    b.initialisePlugins();
    return g;
}

//==============================================================================
void PlaybackGraph::Builder::setUp()
{
    static std::atomic<std::uint64_t> nextSerial { 0 };

    // The atomic counter gives a live build and an offline render on another thread different
    // serials. The first is 1, as 0 is the value of a graph not yet set up.
    g.serial = ++nextSerial;
    g.sampleRate = o.sampleRate > 0.0 ? o.sampleRate : 44100.0;
    g.blockSize = juce::jmax (16, o.blockSize);
    g.rendering = o.rendering;
    // The count includes the calling thread, hence one more than the pool's maximum; 4 threads
    // need 3 workers.
    g.numThreads = juce::jlimit (1, WorkerPool::maxWorkers + 1, o.numThreads);
    g.pool = &edit.engine.getWorkerPool();

    if (g.numThreads > 1)
        g.pool->ensureNumWorkers (g.numThreads - 1);

    // Starts an empty record of the delay lines in use. releaseUnusedDelayLines later makes that
    // record the registry's whole content, which drops lines from earlier builds that are not in
    // it.
    registry.beginBuild();
    // Sized once, before any phase takes a reference to a node; growing the vector later would
    // leave such references dangling. Index ti means the same track here and in audioTracks.
    g.tracks.resize ((size_t) numTracks);
}

// Turns the user's bus numbers into dense indexes, in the order the chains first name them: if bus
// 7 is met before bus 2, 7 gets index 0 and 2 gets index 1. A send or a return may be the first to
// create the bus. Adding one can move g.buses, so callers keep the index, not a reference.
int PlaybackGraph::Builder::busFor (int busNumber)
{
    auto it = busIndexForNumber.find (busNumber);

    if (it != busIndexForNumber.end())
        return it->second;

    auto index = (int) g.buses.size();
    g.buses.push_back ({});
    g.buses.back().busNumber = busNumber;
    busIndexForNumber[busNumber] = index;
    return index;
}

void PlaybackGraph::Builder::addParams (Op& op, Plugin& p)
{
    // An op's parameters form one unbroken run in g.params: with 3 already there, a plug-in with 4
    // gets firstParam 3 and numParams 4. Modifier links use the same positions, so the list may
    // only grow at its end.
    op.firstParam = (int) g.params.size();

    for (auto* param : p.getAutomatableParameters())
        g.params.push_back (param);

    op.numParams = (int) g.params.size() - op.firstParam;
}

//==============================================================================
// Tracks: clips, MIDI capacity and the chain.
void PlaybackGraph::Builder::addTracks()
{
    // The MIDI clips of all tracks are gathered first, so that they are compiled in one call
    // before addTrack asks any clip for its player.
    std::vector<MidiClip*> midiClips;

    for (auto* at : audioTracks)
        for (auto* c : at->getClips())
            if (auto* mc = dynamic_cast<MidiClip*> (c))
                midiClips.push_back (mc);

    compileSideBySide (midiClips);

    for (int ti = 0; ti < numTracks; ++ti)
        addTrack (ti);

    // This has to wait for the last track, as a bus may be returned further down than it is sent
    // to. A send to a bus that no track returns stays inactive and gets no partial sum.
    for (auto& s : g.sends)
        s.active = ! g.buses[(size_t) s.bus].returners.empty();
}

void PlaybackGraph::Builder::addTrack (int ti)
{
    auto* at = audioTracks.getUnchecked (ti);
    auto& tn = g.tracks[(size_t) ti];
    tn.trackID = at->itemID;

    // An offline render gets a state of its own and so leaves the live track's state alone. The
    // node holds only a raw pointer; g.states keeps the object alive.
    TrackRenderState::Ptr st = o.rendering ? TrackRenderState::Ptr (new TrackRenderState()) : at->getRenderState();
    tn.state = st.get();
    g.states.add (st);
    tn.toMaster = o.outputTracks.isEmpty() || o.outputTracks.contains (at->itemID);

    addClipPlayers (tn, *at);
    tn.buffer.setSize (2, g.blockSize);
    tn.buffer.clear();
    addChain (ti, *at);
}

void PlaybackGraph::Builder::addClipPlayers (TrackNode& tn, AudioTrack& at)
{
    const ClipPlayerBuildInfo clipInfo { g.sampleRate, g.blockSize, g.rendering };
    // Leaves room for a full live queue besides the clips; each player then adds its own maximum
    // for one block.
    int midiCapacity = 256 + (int) TrackRenderState::LiveQueue::capacity();

    for (auto* c : at.getClips())
    {
        // A clip may give no player; it then takes no part in this graph.
        if (auto player = c->createPlayer (clipInfo))
        {
            midiCapacity += player->getMaxMidiMessagesPerBlock();
            tn.clips.push_back (std::move (player));
        }
    }

    if (auto launcher = createLauncherPlayer (at, clipInfo))
    {
        midiCapacity += launcher->getMaxMidiMessagesPerBlock();
        tn.clips.push_back (std::move (launcher));
    }

    // Players with equal starts keep their list order, with the launcher's player last among them,
    // so the order is the same at every build.
    std::stable_sort (tn.clips.begin(), tn.clips.end(),
                      [] (const auto& a, const auto& b) { return a->getRenderRange().start < b->getRenderRange().start; });

    // Running maximum of the clip ends, which needs the sort above. Ends of 8, 3 and 10 give 8, 8
    // and 10. The values never fall, so all clips before the first entry later than a time t have
    // ended by t, even when a long early clip overlaps short ones.
    double maxEnd = -1.0e300;

    for (auto& c : tn.clips)
    {
        maxEnd = std::max (maxEnd, c->getRenderRange().end);
        tn.clipEndPrefixMax.push_back (maxEnd);
    }

    // Enough for every event of the clips in one block, up to a bound (a
    // block holds a few clips at most); past it only note-offs are kept.
    tn.midi.reserve (juce::jmin (midiCapacity, 16384));
}

void PlaybackGraph::Builder::addChain (int ti, AudioTrack& at)
{
    auto& tn = g.tracks[(size_t) ti];
    // The track's ops are one run in the shared g.ops, so no other chain may add ops until numOps
    // is set below.
    tn.firstOp = (int) g.ops.size();

    for (auto* p : at.pluginList)
    {
        // Added before the enabled test: a disabled plug-in is still kept alive and joins the
        // graph, but has no op. A disabled return therefore does not make its bus count as
        // returned.
        g.plugins.add (p);

        if (! p->isEnabled())
            continue;

        Op op;

        if (auto* send = dynamic_cast<AuxSendPlugin*> (p))
        {
            op.type = Op::Type::send;
            // The index is taken before the node is appended. A send op leaves its own plugin
            // pointer null; the plug-in is reached through the SendNode.
            op.send = (int) g.sends.size();
            SendNode sn;
            sn.plugin = send;
            sn.track = ti;
            sn.bus = busFor (send->getBusNumber());
            g.buses[(size_t) sn.bus].sends.push_back (op.send);
            g.sends.push_back (std::move (sn));
            addParams (op, *p);
        }
        else if (auto* ret = dynamic_cast<AuxReturnPlugin*> (p))
        {
            op.type = Op::Type::ret;
            op.plugin = p;
            op.bus = busFor (ret->getBusNumber());
            g.buses[(size_t) op.bus].returners.push_back (ti);
        }
        else
        {
            op.type = Op::Type::plugin;
            op.plugin = p;
            op.clearInput = ! p->takesAudioInput();
            // Read before initialisePlugins runs, so this is the latency reported ahead of
            // joining. At 48000 Hz, 0.5 s becomes 24000 samples.
            op.latency = secondsToSamples (p->getLatencySeconds(), g.sampleRate);
            addParams (op, *p);
        }

        g.ops.push_back (op);
    }

    tn.numOps = (int) g.ops.size() - tn.firstOp;
}

//==============================================================================
// Master chain and master volume.
void PlaybackGraph::Builder::addMasterChain()
{
    // The master's ops follow those of all tracks in the same list, so this phase must come after
    // addTracks.
    g.firstMasterOp = (int) g.ops.size();
    int masterChainLatency = 0;

    if (o.useMasterPlugins)
    {
        for (auto* p : edit.getMasterPluginList())
        {
            if (p == nullptr)
                continue;

            g.plugins.add (p);

            // Sends and returns have no effect in the master chain: they get neither an op nor a
            // bus entry, so a return placed here does not activate a track's send.
            if (! p->isEnabled() || dynamic_cast<AuxSendPlugin*> (p) != nullptr || dynamic_cast<AuxReturnPlugin*> (p) != nullptr)
                continue;

            Op op;
            op.type = Op::Type::plugin;
            op.plugin = p;
            op.clearInput = ! p->takesAudioInput();
            op.latency = secondsToSamples (p->getLatencySeconds(), g.sampleRate);
            masterChainLatency += op.latency;
            addParams (op, *p);
            g.ops.push_back (op);
        }
    }

    // Stands outside the useMasterPlugins test, so the master volume still applies when the other
    // master plug-ins are left out.
    Plugin::Ptr masterVolume (edit.getMasterVolumePlugin().get());

    if (auto* mv = masterVolume.get(); mv != nullptr)
    {
        g.plugins.add (mv);

        if (mv->isEnabled())
        {
            Op op;
            op.type = Op::Type::plugin;
            op.plugin = mv;
            addParams (op, *mv);
            g.ops.push_back (op);
        }
    }

    g.numMasterOps = (int) g.ops.size() - g.firstMasterOp;
    // The chain runs in series, so its latencies add up: a slowest track of 512 samples and master
    // plug-ins of 64 and 128 give 704. masterLatency must be settled by then.
    g.latencySamples = masterLatency + masterChainLatency;
    g.masterBuffer.setSize (2, g.blockSize);
    g.masterBuffer.clear();
}

//==============================================================================
// Mix groups: up to 8 consecutive tracks of one level, with their partial
// sums for the master and for each bus they send to.
void PlaybackGraph::Builder::formMixGroups()
{
    g.mixGroupOfTrack.assign ((size_t) numTracks, -1);

    for (auto& level : g.levels)
    {
        // A level of 19 tracks gives groups of 8, 8 and 3. A group never spans two levels.
        for (size_t first = 0; first < level.size(); first += (size_t) tracksPerMixGroup)
        {
            // Held by pointer because the atomic counter inside makes a MixGroup impossible to
            // move when the vector grows.
            auto group = std::make_unique<MixGroup>();
            const int groupIndex = (int) g.mixGroups.size();
            group->masterSum.setSize (2, g.blockSize);
            group->masterSum.clear();

            for (size_t k = first; k < std::min (level.size(), first + (size_t) tracksPerMixGroup); ++k)
            {
                const int ti = level[k];
                group->tracks.push_back (ti);
                g.mixGroupOfTrack[(size_t) ti] = groupIndex;

                forEachOp (ti, Op::Type::send, [&] (Op& op, int)
                {
                    auto& sn = g.sends[(size_t) op.send];

                    if (! sn.active)
                        return;

                    // One partial per bus in each group: sends to buses 0, 2 and 0 give a partial
                    // for bus 0 with two sends and one for bus 2 with a single send.
                    auto it = std::find_if (group->busPartials.begin(), group->busPartials.end(),
                                            [&] (const BusPartial& p) { return p.bus == sn.bus; });

                    if (it == group->busPartials.end())
                    {
                        group->busPartials.push_back ({});
                        // Appending may have moved the elements, so the iterator is taken afresh.
                        it = group->busPartials.end() - 1;
                        it->bus = sn.bus;
                        it->sum.setSize (2, g.blockSize);
                        it->sum.clear();
                    }

                    it->sends.push_back (op.send);
                });
            }

            // Groups are created in ascending order, which puts each bus's partials in group order
            // without a sort. The pair holds indexes, so it stays valid when g.mixGroups grows.
            for (int p = 0; p < (int) group->busPartials.size(); ++p)
                g.buses[(size_t) group->busPartials[(size_t) p].bus].partials.push_back ({ groupIndex, p });

            g.mixGroups.push_back (std::move (group));
        }
    }
}

//==============================================================================
// Inputs routed to tracks (live playback only).
void PlaybackGraph::Builder::routeInputs()
{
    if (o.context == nullptr || o.rendering)
        return;

    std::map<EditItemID, int> trackIndex;

    for (int ti = 0; ti < numTracks; ++ti)
        trackIndex[g.tracks[(size_t) ti].trackID] = ti;

    for (auto* instance : o.context->getAllInputs())
    {
        auto& device = instance->getInputDevice();

        for (auto id : instance->getTargets())
        {
            auto it = trackIndex.find (id);

            // A target that is not one of the edit's audio tracks is passed over.
            if (it == trackIndex.end())
                continue;

            TrackNode::InputRoute r;
            r.device = &device;
            r.midi = device.isMidi();
            // Copied at build time, so the route keeps this value for the life of the graph. A
            // device with two targets gets one route on each track.
            r.recordEnabled = instance->isRecordingEnabled (id);
            r.deviceIndex = device.getIndex();
            g.tracks[(size_t) it->second].inputs.push_back (r);
        }
    }
}

// The metronome.
void PlaybackGraph::Builder::addMetronome()
{
    if (! o.includeClick)
        return;

    // The settings are copied into plain fields, so that rendering need not read the edit's
    // properties. Without a click, these fields keep their defaults: no generator, and disabled.
    g.click = edit.getClickGenerator (g.sampleRate);
    g.clickEnabled = edit.clickTrackEnabled.get();
    g.clickRecordingOnly = edit.clickTrackRecordingOnly.get();
    g.clickEmphasiseBars = edit.clickTrackEmphasiseBars.get();
    g.clickGain = juce::jlimit (0.0f, 1.0f, edit.clickTrackGain.get());
}

//==============================================================================
// Modifiers hosted by the tracks, and the parameters they drive.
void PlaybackGraph::Builder::linkModifiers()
{
    // All modifiers are numbered before any parameter is looked at, since a modifier on a later
    // track may drive a parameter on an earlier one.
    std::map<Modifier*, int> modifierIndex;

    for (int ti = 0; ti < numTracks; ++ti)
    {
        for (auto* m : audioTracks.getUnchecked (ti)->getModifierList().getModifiers())
        {
            modifierIndex[m] = (int) g.modifiers.size();
            g.modifiers.push_back (m);
            // Modifiers share the plug-in list, which keeps them alive and lets them join the
            // graph with the rest.
            g.plugins.add (m);

            if (m->listensToAudio())
                g.tracks[(size_t) ti].listeners.push_back (m);
        }
    }

    // One entry for each graph parameter, so every chain, the master's included, must have added
    // its parameters by now.
    g.paramModulation.assign (g.params.size(), 0.0f);
    g.paramModulated.assign (g.params.size(), 0);

    for (size_t k = 0; k < g.params.size(); ++k)
    {
        for (auto& a : g.params[k]->getModifierAssignments())
        {
            auto it = modifierIndex.find (a.modifier.get());

            if (it == modifierIndex.end())
                continue; // not hosted by a track of this edit

            ModLink link;
            link.param = (int) k;
            link.modifier = it->second;
            link.value = a.value;
            link.offset = a.offset;
            // Picks the exponent that takes the midpoint 0.5 to the curve value: a curve of 0.5
            // gives 1 (a straight line), 0.25 gives 2, as 0.5 squared is 0.25. The curve must be
            // above 0 for a finite logarithm.
            link.exponent = (float) (std::log ((double) a.curve) / std::log (0.5));
            g.modLinks.push_back (link);
            g.paramModulated[k] = 1;
        }
    }
}

//==============================================================================
// Initialise the plug-ins that join their first graph (or whose rate or
// block size changed). Plug-ins already playing in another graph carry on.
// What the new ones left for later (an instrument's voices warming up) runs
// side by side once all of them are initialised.
void PlaybackGraph::Builder::initialisePlugins()
{
    // Plug-ins reach this local list through the pointer in info, so they may add to it only
    // during joinGraph.
    std::vector<std::function<void()>> later;
    const PluginInitialisationInfo info { g.sampleRate, g.blockSize, &later };

    for (auto* p : g.plugins)
        p->joinGraph (info);

    runSideBySide (later);

    // Set last, so a graph given up before this point still reads false.
    g.joinedPlugins = true;
}
} // namespace mivodaw::audio
