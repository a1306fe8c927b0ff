#pragma once
// The compiler of a playback graph (engine internal): one phase per part of
// the layout PlaybackGraph.h describes, run in order by PlaybackGraph::build.
// The chain phases are in PlaybackGraphBuilder.cpp; levels, latency and mute
// and solo (how the tracks' signals meet) in PlaybackGraphRouting.cpp.
// Message thread, or the render thread for an offline render.
#include "PlaybackGraph.h"
#include "Track.h"
#include <map>

namespace mivodaw::audio
{
class PlaybackGraph::Builder
{
public:
    Builder (PlaybackGraph& graph, Edit& e, const GraphBuildOptions& options)
        : g (graph), edit (e), o (options),
          registry (options.delayLines != nullptr ? *options.delayLines : localRegistry),
          audioTracks (getAudioTracks (e)), numTracks (audioTracks.size())
    {
    }

    void setUp();
    void addTracks();
    void assignLevels();
    void compensateLatency();
    void applyMuteAndSolo();
    void addMasterChain();
    void formMixGroups();
    void releaseUnusedDelayLines() { registry.endBuild(); }
    void routeInputs();
    void addMetronome();
    void linkModifiers();
    void initialisePlugins();

private:
    void addTrack (int trackIndex);
    void addClipPlayers (TrackNode&, AudioTrack&);
    void addChain (int trackIndex, AudioTrack&);
    void addTrackLatencies();
    void alignSends();
    void alignTracksAtMaster();
    void findDirectSends();

    int busFor (int busNumber);
    void addParams (Op&, Plugin&);

    // Calls fn (op, opIndex) for each op of the given type in the track's chain.
    template <typename Fn>
    void forEachOp (int trackIndex, Op::Type type, Fn&& fn)
    {
        auto& tn = g.tracks[(size_t) trackIndex];

        for (int i = tn.firstOp; i < tn.firstOp + tn.numOps; ++i)
            if (g.ops[(size_t) i].type == type)
                fn (g.ops[(size_t) i], i);
    }

    PlaybackGraph& g;
    Edit& edit;
    const GraphBuildOptions& o;
    DelayLineRegistry localRegistry;
    DelayLineRegistry& registry;
    const juce::Array<AudioTrack*> audioTracks;
    const int numTracks;
    std::map<int, int> busIndexForNumber;
    int masterLatency = 0; // of the slowest track heard at the master
};
} // namespace mivodaw::audio
