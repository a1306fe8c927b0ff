#pragma once
// The engine-room flip panel that rises at the bottom of the stage: the song's
// strips as hardware. Until the factory issue builds its face it is present
// with the hooks the window fills and the fields the 30 Hz feed writes, so the
// frame binds it once and the face only fills its own painting.
#include "song/Song.h"
#include "song/SongChanges.h"
#include <array>
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <set>

class FactoryPort : public juce::Component
{
public:
    FactoryPort()
    {
        setInterceptsMouseClicks (true, true);
    }

    // Hooks the window fills (each may be empty).
    std::function<void()> onLayout;                         // the window lays out what is pending
    std::function<void()> onTogglePlay, onStop;             // the transport
    std::function<void (double beat)> onSeek;               // a song beat
    std::function<void (int track, bool add)> onTrackSelected;
    std::function<void (int track)> onToggleMute, onToggleSolo;
    std::function<void (double startBeat, double endBeat)> onLoopRange;
    std::function<void (int track, double gainDb)> onStripGain;
    std::function<void()> onBeforeEdit;                     // an undo snapshot before a gesture edits

    // What the feed hands the panel.
    const mivodaw::Song* song = nullptr;
    double lengthBeats = 0.0, playheadBeat = -1.0, bpm = 120.0;
    float outputLevelDb = -100.0f;
    bool playing = false;
    int mode = 0; // 0 none, 1 take streaming, 2 take pending, 3 take heard
    juce::String songName, key;
    bool flipped = false;   // the flip target
    float flipBlend = 0.0f; // 0 strips .. 1 flipped face
    int faceShown = 0;      // the face last drawn: 1 once the blend passed 0.5

    const mivodaw::SongChanges* takeChanges = nullptr; // the take's changes while it streams or waits
    int trackIndex = -1;                 // the roll's track
    std::set<int> selectedTracks, soloedTracks;
    double loopStart = -1.0, loopEnd = -1.0;
    float phase = 0.0f, slowPhase = 0.0f; // 0..2 pi and 0..1
    bool dirty = true;                   // what it shows changed: draw it again
    juce::int64 signature = 0;           // the content signature it was drawn for

    // The output level over the last 96 ticks, its held peak and the over flag.
    std::array<float, 96> levelHistory {};
    int historyIndex = 0;
    float peakHoldDb = -100.0f;
    int holdCount = 0;
    bool over = false;

    // Where the wires end: each track's strip (panel coordinates) and the master point.
    struct Strip
    {
        juce::Rectangle<float> area;
        int track = -1;
    };
    std::vector<Strip> strips;
    juce::Point<float> masterPoint;

    // A signature of everything the panel shows; it draws again only when it changes.
    juce::int64 contentSignature() const;

    void paint (juce::Graphics&) override {}

private:
    JUCE_DECLARE_NON_COPYABLE (FactoryPort)
};
