#pragma once
// The flip panel's own tick: what it shows (the take's stage, the transport,
// the pointed and selected tracks, the solos, the loop, the song on show),
// its output history and held peak, and, while it shows, its phases and the
// turn between its two faces. The kept screen is marked for drawing again
// only when what it shows moved. Message thread.
#include "factory/FactoryPort.h"
#include "studio/PanelContext.h"
#include "studio/Pulse.h"
#include <functional>

namespace factory
{
// The flip panel's output peak: held 36 ticks, then falling 0.45 dB a tick
// (not below -100); a level over -0.15 dB sets the over flag for good.
struct FlipPeak
{
    float peakDb = -100.0f;
    int holdCount = 0;
    bool over = false;
    void step (float levelDb);
};

// What the panel reads that no service holds: the song's length as the
// lanes draw it, and the master output's level as the header's meter last read it.
struct PortFeedSeams
{
    std::function<double()> songLengthBeats;
    std::function<float()> outputLevelDb;
};

void feedPort (FactoryPort&, mivodaw::studio::PanelContext&, const PortFeedSeams&);

// That feed on every tick, the panel's part of the frame's "flip panel,
// rails, wires, stage" duty (before the window's rails, wires and stage).
void addPortFeed (mivodaw::studio::Pulse&, FactoryPort&, mivodaw::studio::PanelContext&, PortFeedSeams);
} // namespace factory
