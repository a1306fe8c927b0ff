#pragma once
// The live clip grid. A stub until the lanes issue builds it: it keeps the
// recorded performance that commitPerformance turns into the song.
#include "studio/PanelContext.h"
#include <juce_gui_basics/juce_gui_basics.h>

class LiveGrid : public juce::Component
{
public:
    explicit LiveGrid (mivodaw::studio::PanelContext&);
    ~LiveGrid() override;

    struct LaunchEvent
    {
        double beat = 0.0;
        int track = 0, slot = 0;
        bool on = false;
    };

    bool performanceRecording = false;
    double recordStartBeat = 0.0;
    std::vector<LaunchEvent> recorded;
    int lastLaunchedScene = -1;

    // Hooks the window fills (each may be empty until then).
    const mivodaw::Song* shownSong = nullptr; // the song the grid shows
    std::function<void()> onTakeTouched;
    std::function<mivodaw::audio::Edit*()> getEdit;
    std::function<void()> onSongEdited;
    std::function<void()> onPlay;
    std::function<double()> playheadBeat;
    std::function<bool()> isPlaying;
    std::function<void()> onSeedFromSong;
    std::function<double (double bar)> barsToBeats;
    std::function<double (double beat)> beatsToBars;
    std::function<void()> padLights;
    std::function<void (int track, int slot, const juce::String&, const juce::String&)> crateToSlot;

    // Turns the recorded launches into play spans written into the song
    // (the lanes issue builds it; until then the recording is only cleared).
    void commitPerformance (double endBeat);

    void paint (juce::Graphics&) override;

private:
    mivodaw::studio::PanelContext& context;

    JUCE_DECLARE_NON_COPYABLE (LiveGrid)
};
