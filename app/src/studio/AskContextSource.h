#pragma once
// Where the ask's context comes from: the transport and the loop range from
// the engine link, the lane canvas's view (its left edge, width and zoom),
// and what the panels have selected. Each panel that owns a selection adds
// its part through `contributors` when it is built (the piano roll, the
// lanes, the rack, the live grid, the browser rail, the pins); the snapshot
// then goes through buildAskContext. Message thread.
#include "agentlink/AskContext.h"
#include <functional>
#include <vector>

namespace mivodaw::studio
{
class EngineLink;
class SongSession;
class TakeStand;

class AskContextSource
{
public:
    AskContextSource (EngineLink&, SongSession&, TakeStand&);

    // The lane canvas as the window lays it out.
    struct LaneView
    {
        int windowWidth = 0;
        bool agentFirstView = false, browserRailShown = false;
        double viewStartBeat = 0.0;   // the song beat at the canvas's left edge
        double pixelsPerBeat = 0.0;   // the lanes' zoom (0 before the first fit)
    };
    std::function<LaneView()> laneView;

    // The agent link's pin of the master chain (set by an ask about the master).
    const bool* masterPinned = nullptr;

    // Each adds what its panel has selected.
    std::vector<std::function<void (UiSelection&)>> contributors;

    UiSelection snapshot() const;

    // The fragment for the next ask.
    juce::String build() const;

private:
    EngineLink& engine;
    SongSession& session;
    TakeStand& stand;
};
} // namespace mivodaw::studio
