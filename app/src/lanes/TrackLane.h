#pragma once
// One lane of the arrangement canvas. A stub until the lanes issue builds
// it: it names its track and carries the lane's level meter, which the
// window attaches to the track's meter after every edit rebuild and detaches
// before the edit changes.
#include "studio/PanelContext.h"
#include <juce_gui_basics/juce_gui_basics.h>

class TrackLane : public juce::Component
{
public:
    TrackLane (mivodaw::studio::PanelContext&, const mivodaw::SongTrack&);
    ~TrackLane() override;

    const mivodaw::SongTrack track;

    mivodaw::audio::LevelMeasurer::Client levelClient;
    mivodaw::audio::LevelMeasurer* measurer = nullptr; // the meter it watches; null when detached
    float levelDb = -100.0f;

    // The canvas's view (pixels per beat 0: the song spread over the lane),
    // the mark that cached layers must be redrawn, and the slice on screen.
    double viewStartBeat = 0.0, pixelsPerBeat = 0.0;
    bool layersStale = true;
    int sliceTop = 0, sliceHeight = 16777216;
    std::function<void (double beat, double delta, bool zoom)> onWheel;
    double visibleBeats = 16.0;

    // Fed by the window's pulse: the playhead (-1 when stopped) and the meter.
    double playheadBeat = -1.0, paintedPlayheadBeat = -1.0;
    float meterLevel = -100.0f, meterPeak = -100.0f;
    int meterHold = 0;
    float paintedLevel = -100.0f, paintedPeak = -100.0f;

    void attachMeter (mivodaw::audio::LevelMeasurer&);
    void detachMeter();
    bool isAttached() const noexcept { return measurer != nullptr; }

    void paint (juce::Graphics&) override;

private:
    mivodaw::studio::PanelContext& context;

    JUCE_DECLARE_NON_COPYABLE (TrackLane)
};
