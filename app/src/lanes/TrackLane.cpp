#include "lanes/TrackLane.h"
#include "theme/Painters.h"

TrackLane::TrackLane (mivodaw::studio::PanelContext& c, const mivodaw::SongTrack& t) : track (t), context (c) {}

TrackLane::~TrackLane()
{
    detachMeter();
}

void TrackLane::attachMeter (mivodaw::audio::LevelMeasurer& m)
{
    detachMeter();
    levelClient.reset();
    m.addClient (levelClient);
    measurer = &m;
}

void TrackLane::detachMeter()
{
    if (measurer != nullptr)
        measurer->removeClient (levelClient);

    measurer = nullptr;
    levelDb = -100.0f;
}

void TrackLane::paint (juce::Graphics& g)
{
    theme::drawPanelName (g, getLocalBounds(), "TrackLane", track.name.isNotEmpty() ? track.name : track.id);
}
