#pragma once
// The REC button: arming the selected lane (an instrument lane records the
// MIDI inputs, an audio lane the room), recording on the engine's transport,
// and on the stop turning what the engine captured into song data (one undo
// step), then the engine and the lanes rebuilt from the song.
//
//   LaneRecorder rec (context, projectRoot);
//   rec.hooks.selectedLane = [] { return 0; };
//   rec.armRecord (true);   // "REC on 'Keys'  |  1/1 midi inputs armed - play!"
//   ...                     // the engine records
//   rec.armRecord (false);  // "3 notes recorded"
//
// An audio lane whose inputs are not there yet tries again 300 ms later, four
// times at most; switching REC off meanwhile cancels the retries. Message
// thread; the engine captures on its own threads and is read only after its
// transport stopped.
#include "studio/PanelContext.h"
#include <functional>

namespace mivodaw::takes
{
class LaneRecorder
{
public:
    LaneRecorder (studio::PanelContext&, juce::File projectRoot);
    ~LaneRecorder();

    // What only the window can do; each may be empty.
    struct Hooks
    {
        std::function<void (const juce::String&)> setStatus;
        std::function<void (int level, const juce::String& text)> notify; // level 2: an error card
        std::function<void (bool on)> setRecButton;                       // the toggle, without notification
        std::function<bool()> recButtonOn;
        std::function<int()> selectedLane;                                // -1: none
        std::function<void()> stopPlayback;                               // default: the engine link's
        std::function<void()> rebuildLanes;
        std::function<void()> syncHorizontalScroll;
        std::function<void (int ms, std::function<void()>)> later;        // the audio arm's retries
    } hooks;

    // The last arm and the last stop.
    int armedRecordTrack = -1;       // song track index armed; -1: none
    juce::String recArmedName;       // its name at arm time
    bool recArmedIsAudio = false;    // decides which finishing runs
    // The engine track's clips when this arm started recording; later ones
    // are new. -1: the arm has not started a recording (or there is no arm),
    // so a stop has nothing to finish.
    int recordClipBase = -1;
    bool recLooped = false;          // the MIDI recording runs over the loop
    int recWaveInputsArmed = 0;
    int recTakesAdded = 0;
    juce::String recLastTakeFile;    // "songs/takes/<file>"; empty: none
    double recLastTakeBeats = 0.0;
    juce::int64 recLastTakeBytes = 0;

    // The REC button's new toggle state: on arms and records, off stops and finishes.
    void armRecord (bool on);
    // Arms the audio inputs for the track and records; `attempt` counts the retries.
    void armWaveAndRecord (int track, int attempt);
    // After the transport stopped: the engine track's new clips into the song's track.
    void finishAudioRecording (int engineTrack, int track);
    void finishMidiRecording (int engineTrack, int track);
    // The engine built anew from the song, then the lanes.
    void rebuildFromSong();

private:
    void stopAndFinish();
    void refuse();
    void status (const juce::String&);
    int selected() const;
    // Stops playback (the window's stop, else the engine link's) and records from `seconds`.
    void recordFrom (double seconds);

    studio::PanelContext& context;
    juce::File root;
    int armSerial = 0; // a retry from an earlier arm does nothing

    JUCE_DECLARE_WEAK_REFERENCEABLE (LaneRecorder)
    JUCE_DECLARE_NON_COPYABLE (LaneRecorder)
};
} // namespace mivodaw::takes
