// Compiling an edit into a playback graph: how the tracks' signals meet
// (render levels, latency compensation, mute and solo).
#include "PlaybackGraphBuilder.h"
#include <algorithm>
#include <functional>

namespace mivodaw::audio
{
//==============================================================================
// Levels: a track that returns a bus renders after every track sending to
// it. A send that would close a loop is switched off.
void PlaybackGraph::Builder::assignLevels()
{
    std::vector<int> mark ((size_t) numTracks, 0);

    std::function<int (int)> levelOf = [&] (int ti) -> int
    {
        auto& tn = g.tracks[(size_t) ti];

        if (mark[(size_t) ti] == 2)
            return tn.level;

        mark[(size_t) ti] = 1;
        int level = 0;

        forEachOp (ti, Op::Type::ret, [&] (Op& op, int)
        {
            for (auto si : g.buses[(size_t) op.bus].sends)
            {
                auto& sn = g.sends[(size_t) si];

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

    for (auto& tn : g.tracks)
        maxLevel = std::max (maxLevel, tn.level);

    g.levels.resize ((size_t) (maxLevel + 1));

    for (int ti = 0; ti < numTracks; ++ti)
        g.levels[(size_t) g.tracks[(size_t) ti].level].push_back (ti);
}

//==============================================================================
// Latency: along each chain in level order, then the delays that line up the
// inputs of every sum.
void PlaybackGraph::Builder::compensateLatency()
{
    addTrackLatencies();
    alignSends();
    alignTracksAtMaster();
    findDirectSends();
}

void PlaybackGraph::Builder::addTrackLatencies()
{
    for (auto& level : g.levels)
    {
        for (auto ti : level)
        {
            auto& tn = g.tracks[(size_t) ti];
            int latency = 0;

            for (int i = tn.firstOp; i < tn.firstOp + tn.numOps; ++i)
            {
                auto& op = g.ops[(size_t) i];

                if (op.type == Op::Type::plugin)
                {
                    latency += op.latency;
                }
                else if (op.type == Op::Type::send)
                {
                    g.sends[(size_t) op.send].latency = latency;
                }
                else
                {
                    // A return: the slower of the track's own signal and the
                    // bus waits for the other.
                    auto& bus = g.buses[(size_t) op.bus];

                    if (bus.latency < 0)
                    {
                        bus.latency = 0;

                        for (auto si : bus.sends)
                            if (g.sends[(size_t) si].active)
                                bus.latency = std::max (bus.latency, g.sends[(size_t) si].latency);
                    }

                    if (latency < bus.latency)
                    {
                        auto line = registry.get (op.plugin->itemID, 0, bus.latency - latency);
                        g.delayLines.add (line);
                        op.preDelay = line.get();
                        latency = bus.latency;
                    }
                    else if (latency > bus.latency)
                    {
                        auto line = registry.get (op.plugin->itemID, 1, latency - bus.latency);
                        g.delayLines.add (line);
                        op.busDelay = line.get();
                        op.scratch = (int) g.scratchBuffers.size();
                        g.scratchBuffers.emplace_back (2, g.blockSize);
                        g.scratchBuffers.back().clear();
                    }
                }
            }

            tn.latency = latency;
        }
    }
}

// Each send of a bus waits for the slowest send of that bus.
void PlaybackGraph::Builder::alignSends()
{
    for (auto& s : g.sends)
    {
        s.buffer.setSize (2, g.blockSize);
        s.buffer.clear();

        if (! s.active)
            continue;

        auto& bus = g.buses[(size_t) s.bus];
        const int align = std::max (0, bus.latency) - s.latency;

        if (align > 0)
        {
            auto line = registry.get (s.plugin->itemID, 0, align);
            g.delayLines.add (line);
            s.align = line.get();
        }
    }
}

// Each track heard at the master waits for the slowest of them.
void PlaybackGraph::Builder::alignTracksAtMaster()
{
    masterLatency = 0;

    for (auto& tn : g.tracks)
        if (tn.toMaster)
            masterLatency = std::max (masterLatency, tn.latency);

    for (auto& tn : g.tracks)
    {
        if (tn.toMaster && tn.latency < masterLatency)
        {
            auto line = registry.get (tn.trackID, 0, masterLatency - tn.latency);
            g.delayLines.add (line);
            tn.outDelay = line.get();
        }
    }
}

// Sends that can be summed straight from their track's buffer.
void PlaybackGraph::Builder::findDirectSends()
{
    for (auto& sn : g.sends)
    {
        if (! sn.active || sn.align != nullptr || g.tracks[(size_t) sn.track].outDelay != nullptr)
            continue;

        auto& tn = g.tracks[(size_t) sn.track];
        bool onlySendsAfter = true, seen = false;

        for (int i = tn.firstOp; i < tn.firstOp + tn.numOps; ++i)
        {
            auto& op = g.ops[(size_t) i];

            if (op.type == Op::Type::send && g.sends[(size_t) op.send].plugin == sn.plugin)
                seen = true;
            else if (seen && op.type != Op::Type::send)
                onlySendsAfter = false;
        }

        sn.direct = seen && onlySendsAfter;
    }
}

//==============================================================================
// Mute and solo. With any track soloed, a track is heard when it is soloed
// or is fed (through its returns) by a soloed track; its sends keep running
// when it is heard or when it feeds a soloed track. Mute silences both.
void PlaybackGraph::Builder::applyMuteAndSolo()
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
            for (auto si : g.buses[(size_t) op.bus].sends)
            {
                auto& sn = g.sends[(size_t) si];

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
            auto& sn = g.sends[(size_t) op.send];

            if (! sn.active)
                return;

            for (auto r : g.buses[(size_t) sn.bus].returners)
                if (r != ti && ! muted[(size_t) r] && (soloed[(size_t) r] || feedsSolo (r)))
                    result = true;
        });

        m = result ? 1 : 0;
        return result;
    };

    for (int ti = 0; ti < numTracks; ++ti)
    {
        auto& tn = g.tracks[(size_t) ti];
        const bool heard = ! anySolo || soloed[(size_t) ti] || fedBySolo (ti);
        const bool sending = heard || feedsSolo (ti);
        tn.masterTarget = (! muted[(size_t) ti] && heard) ? 1.0f : 0.0f;
        tn.sendTarget = (! muted[(size_t) ti] && sending) ? 1.0f : 0.0f;
    }
}
} // namespace mivodaw::audio
