#pragma once
// The engine, its live edit and its transport, as the window and its panels
// see them. The edit mirrors one song (engineSong); a change reaches it in
// place by the edit delta, or by replacing the edit with one built anew.
// Panels never hold engine objects across that: whatever they got from a
// query here (getEdit, trackPluginAt, a track's meter) is valid until the
// next delta or rebuild, and every listener hears engineObjectsReleasing()
// before either happens, then deltaApplied() or editRebuilt() after it.
//
// The transport side is the window's: play and stop (with the catch-up of
// edits made while stopped), seek and jog in song beats, the playhead, the
// position text, the master level, and the deferred update of edits made
// while playing. Message thread; the audio thread only renders.
#include "base/ScopeGuard.h"
#include "bridge/EngineSync.h"
#include "studio/Positions.h"
#include "studio/RecordedClips.h"
#include "studio/TakeStand.h"
#include "studio/TransportRules.h"
#include <array>
#include <juce_core/juce_core.h>
#include <functional>
#include <memory>
#include <set>

namespace mivodaw::studio
{
class EngineLink
{
public:
    explicit EngineLink (const TakeStand&);
    // The edit goes before the engine.
    ~EngineLink();
    // Told "edit", then "engine", as each is destroyed here (tests watch the order).
    std::function<void (const char* gone)> teardownTrace;

    //==============================================================================
    // The engine ("mivodaw", the program's behaviour for the project, pan law,
    // plug-in types, scanned plug-in list); the device opens when asked
    // (the null device under MIVODAW_NULL_AUDIO).
    void createEngine (const base::ProjectPaths&, bool openAudioDevice = true);

    audio::Engine* getEngine() const noexcept { return engine.get(); }
    audio::Edit* getEdit() const noexcept { return edit.get(); }
    juce::AudioDeviceManager* getDeviceManager() const noexcept;
    // The plug-in list read again from the last scan's file (a rescan has
    // finished); false without an engine or a list to read.
    bool reloadScannedPlugins();
    // The engine's MIDI device list watched: JUCE 7 announces no MIDI device
    // changes, so the engine's device manager polls the system's list once a
    // second and `changed` hears what moved, until the guard goes. An empty
    // guard without an engine.
    base::ScopeGuard watchMidiDevices (std::function<void()> changed);
    // The system's MIDI outputs as they are now.
    static juce::Array<juce::MidiDeviceInfo> systemMidiOutputs();

    // The song the live edit mirrors (the `current` of every delta).
    const Song& getEngineSong() const noexcept { return engineSong; }

    // The song being edited; the session points this at its song.
    const Song* editedSong = nullptr;
    const Song& songOnShow() const;

    //==============================================================================
    struct Listener
    {
        virtual ~Listener() = default;
        // Before a delta or a rebuild: let go of every engine object held.
        virtual void engineObjectsReleasing() {}
        virtual void deltaApplied (const juce::String& /*changeClasses*/) {}
        virtual void editRebuilt() {}
    };
    void addListener (Listener*);
    void removeListener (Listener*);

    // Counts the releases announced to the listeners: an engine object got in
    // one generation is not to be written once the count has moved on.
    std::uint64_t objectsGeneration() const noexcept { return releases; }

    //==============================================================================
    // Synchronisation.

    // The difference between engineSong and `target` applied in place; false
    // when there is no edit, MIVODAW_NO_DELTA is set or the delta refused.
    // `rebuildRequired` tells that a refused delta left the edit half changed.
    bool applySongDelta (const Song& target, bool allowTrackCountChange, bool* rebuildRequired = nullptr);

    // The delta itself (the bridge's applySongDelta over the live edit); a
    // seam so tests can stand in for a delta that stops half way.
    using DeltaStep = std::function<bool (audio::Edit&, const Song& current, const Song& target, bool allowTrackCountChange,
                                          juce::String* changeClasses, bool* rebuildRequired)>;
    DeltaStep deltaStep;

    // Replaces the edit by one built from the song; re-applies mute and solo,
    // click settings, loop, Link switch and controller bindings, attaches
    // the master meter (not while a song is being opened).
    void rebuildEngine (const Song&);

    // The delta, else a rebuild.
    void applySongOrRebuild (const Song&, bool allowTrackCountChange);

    // Take audition: the edit's graph compiled at once (a delta's reaches the
    // audio thread within one block, with the level it was given), and a
    // rebuilt edit put back at a position and playing.
    void compileGraphNow();
    void resumeAt (double seconds);

    void applyMuteSoloToEngine();

    // Mute and solo by engine audio-track index (song tracks, then buses).
    std::set<int> mutedTracks, soloedTracks;
    // Mute set = the tracks whose song marks them muted; solo set emptied.
    void resetMuteSoloFromSong (const Song&);

    // The song's MIDI map bound to the edit's parameters (rebuilt after every
    // delta and rebuild, and by rebuildMidiBindings).
    std::vector<std::pair<int, audio::AutomatableParameter*>> controllerBindings;
    // The bindings made again from the edited song's MIDI map.
    void rebuildMidiBindings();
    // The parameter a controller or a learned binding drives (the bindings'
    // search: bridge/EngineSync.h); null without an edit.
    audio::AutomatableParameter* findTrackParameter (const juce::String& trackName, const juce::String& paramText) const;

    // The scanned plug-ins that are not instruments (for the FX rack).
    juce::StringArray knownPluginNamesAction() const;
    // Every scanned plug-in, instruments too (the sound menus); none without an engine.
    juce::StringArray knownPluginTypeNames() const;

    // A song track's plug-ins, not counting fader and meter: slot -1 is its
    // instrument (the first synth), slots 0 and up its other plug-ins in
    // chain order (the effects, then the sends; later synths count as
    // effects). Null without an edit, for a track outside the song or the
    // edit, and for a missing slot.
    audio::Plugin* trackPluginAt (int track, int slot) const;

    // The volume-and-pan plug-in of an engine audio track; null when none.
    audio::VolumeAndPanPlugin* trackVolumeAt (int audioTrack) const;

    // The level measurer of an engine audio track; null when none.
    audio::LevelMeasurer* trackMeasurer (int audioTrack) const;

    // The index-th plug-in of the master chain, level meters not counted;
    // null without an edit or past either end.
    audio::Plugin* masterPluginAt (int index) const;

    // A return bus's plug-in at a slot (the bus lives on engine audio track
    // `songTrackCount + bus`), not counting aux returns, fader and meters.
    audio::Plugin* busPluginAt (int songTrackCount, int bus, int slot) const;

    // The live plug-in behind entry `index` of a rack's chain: kind 0 a
    // track's effects (its instrument not counted), 1 a return bus's (the
    // bus's engine track follows the tracks of the song the edit mirrors),
    // 2 the master's. Null where there is none.
    audio::Plugin* rackPluginAt (int kind, int target, int index) const;

    // The number of Link peers while Link is on and an edit exists; -1 otherwise.
    int linkPeers() const;

    //==============================================================================
    // The live master volume: the song's master gain, -20 dB while the
    // monitors are dimmed, -100 dB while the reference player mutes the
    // master. Neither the dim nor the mute reaches the song or a render.
    // Every caller (master pot, mixer and live-deck faders, DIM, the
    // reference player) goes through here, so no one drops another's part;
    // a delta or a rebuild re-applies it.
    bool monitorDim = false;
    bool masterMuted = false;
    static double masterVolumeDb (double songGainDb, bool dim, bool muted) noexcept;
    void applyMasterVolume();

    // The edit's first tempo setting (the song's tempo map is not touched).
    // A tempo taken from outside (MIDI clock, Link) reaches the song too, so
    // the mirrored song follows it when it is the edited song.
    void setFirstTempo (double bpm);

    //==============================================================================
    // Edits made while playing reach the edit by delta only, more than 150 ms
    // after the last one. A delta the bridge refuses as a whole (a tempo
    // change while playing) is not tried again until the next edit; the stop
    // hands the song over. A delta that left the edit half changed is rebuilt
    // at once, keeping the position and the play state.
    bool engineUpdatePending = false;
    juce::uint32 engineUpdateMs = 0;
    juce::uint64 engineUpdateSerial = 0, refusedUpdateSerial = 0; // each edit counts one
    void markEngineOutOfDate (juce::uint32 now);
    // One tick of the deferred update; true when the edit changed.
    bool applyDeferredUpdate (juce::uint32 now);

    //==============================================================================
    // Transport.
    bool isPlaying() const noexcept;
    double positionSeconds() const noexcept;

    // Play from the loop start (loop on and a range), the current position,
    // or 0 when that is at or past the end of the heard song; a toggle: stops
    // when playing. Runs the pending open phase first and catches the edit up
    // with edits made while stopped.
    void startPlayback();
    void stopPlayback();
    void togglePlayAction() { startPlayback(); }
    void stopButtonAction() { stopPlayback(); }

    bool loopOn = false;                      // the Loop button
    double loopStart = -1.0, loopEnd = -1.0;  // beats; negative: no loop
    void applyLoopRange();

    // Heard when the transport starts or stops: the play button's text.
    std::function<void (bool playing)> onPlayStateChanged;
    // The second phase of a song opening, when one is pending.
    std::function<void()> runPendingOpenPhase;
    // True while a song is being opened (no meters until it is done).
    std::function<bool()> isSongOpening;

    //==============================================================================
    // Positions in song beats over the song on show.
    double beatsToSeconds (double songBeat) const;
    double secondsToBeats (double seconds) const;
    void seek (double songBeat);
    void jog (double deltaBeats);
    double playheadBeat() const;
    // The transport display's position line; made again only when the
    // position, its beat or the song's meter map moved (the stopped
    // display asks for it every half second).
    juce::String positionText() const;
    // The heard song's length in seconds of the edit's tempo sequence.
    double heardSongSeconds() const;

    //==============================================================================
    // The master level, read and cleared from the master meter: the louder
    // channel in dB, rising at once and falling at most 1.5 dB per read.
    float masterLevelDb = -100.0f;
    bool masterMeterOn = false;
    float readMasterLevel();
    // The newest level of each master channel in dB, each reset to -100 dB
    // (both -100 while no meter is attached).
    std::array<float, 2> readMasterChannelsDb();

    // A transport that plays with an idle play head is started again.
    void kickIdlePlayHead();

    //==============================================================================
    // Live play (studio/EngineLive.cpp).

    // Starts a stopped transport where it stands (no catch-up of the song,
    // no move), or from time 0; the play button is told.
    void playInPlace();
    void playFromStart();
    // An audition in place of the song: the given song's own edit, played
    // whole and looping from its start (`beats` long); the Loop button's
    // range stays, so the rebuild that ends the audition puts it back.
    void auditionSong (const Song&, double beats);
    // Moves the transport by a number of the edit's beats, never before 0.
    void nudgeBeats (double adjustment);
    // The playback context exists (the inputs' instances live in it).
    void ensureContextAllocated();
    // Targets every MIDI input instance of the edit at the engine audio track,
    // moving it off its other tracks, without arming it; a refused target is
    // passed over. The number targeted.
    int routeMidiInputsTo (int audioTrack);

    // The engine's MIDI outputs in its order (none without an engine).
    juce::Array<audio::MidiOutputDevice*> midiOutputs() const;
    // Some enabled output sends MIDI clock.
    bool anyOutputSendsClock() const;

    // The edit's Link takes linkEnabled: the bridge listens, Link and its
    // start/stop sharing switched to it. Nothing without an edit.
    void applyLinkSwitch();
    // What the Link session asks, heard on the message thread (each may be
    // empty): its tempo, a beat adjustment, its start or stop (set
    // linkStartStopFromSession while it is applied), a change of peers.
    struct LinkEvents
    {
        std::function<void (double bpm)> tempo;
        std::function<void (double beats)> position;
        std::function<void (bool playing)> startStop;
        std::function<void()> peersChanged;
    } linkEvents;

    //==============================================================================
    // The metronome: the one home of its settings (the transport plate and
    // the edit's click track read and write these).
    MetronomeSettings click;
    bool linkEnabled = false;
    bool linkStartStopFromSession = false;

    // Brings the edit's click track in line with `click` (each setting only
    // when it differs), then the count-in; nothing without an edit.
    void applyClickToEdit()
    {
        if (edit != nullptr)
            applyClickSettings();
    }

    // The click gain the edit gets: the setting clamped to 0.2 .. 1.0.
    static float clickGainForEdit (float setting) noexcept { return juce::jlimit (0.2f, 1.0f, setting); }

    //==============================================================================
    // Recording into a lane (studio/EngineRecording.cpp): the engine's inputs
    // armed at an engine audio track, the transport recording, and what it
    // captured there, read once it stopped. Nothing happens without an edit.

    // Rescans the system's MIDI inputs, enables every MIDI input with its
    // monitoring on, keeping the passes of a loop recording apart or merged;
    // the number of MIDI input devices.
    int enableMidiInputs (bool keepPassesApart);
    // The same for live play: the recording's pass mode is left as it is.
    int enableMidiInputs();
    // Enables every wave input with its monitoring on; their number.
    int enableWaveInputs();
    // The engine's wave inputs, enabled or not; 0 without an engine.
    int waveInputCount() const;
    // Targets every MIDI (or wave) input instance of the edit at the track and
    // arms it; the number armed (an input refusing the target is not counted).
    int armInputsAt (int audioTrack, bool wave);
    int audioTrackCount() const;
    int clipCountAt (int audioTrack) const;
    // Records from a position (seconds), with no armed input too.
    bool startRecordingAt (double seconds);
    bool isRecording() const;
    // Stops the transport, keeping what was recorded.
    void stopRecording();
    // The track's MIDI and audio clips from index `fromClip` on (audio in
    // song beats of the song on show).
    std::vector<CapturedMidiClip> capturedMidiClips (int audioTrack, int fromClip) const;
    std::vector<CapturedAudioClip> capturedAudioClips (int audioTrack, int fromClip) const;

private:
    struct LinkBridge;
    struct PositionMemo
    {
        const mivodaw::Song* song = nullptr;
        double seconds = 0.0, beats = 0.0;
        std::uint64_t meters = 0;
        PositionFields fields;
        juce::String text;
    };
    mutable PositionMemo positionMemo;
    // The last conversion of seconds to song beats: the pulse's steps ask for
    // the playhead's beat several times a tick at one position. Kept while the
    // edit, its tempo table, the song on show and its meter map are the same.
    struct BeatMemo
    {
        const audio::Edit* edit = nullptr;
        const mivodaw::Song* song = nullptr;
        std::uint64_t tempoTable = 0, meters = 0;
        double seconds = 0.0, beats = 0.0;
        bool valid = false;
    };
    mutable BeatMemo beatMemo;
    void attachMasterMeter();
    void detachMasterMeter();
    void applyClickSettings();
    void rebindControllers();
    int targetInputsAt (int audioTrack, bool wave, bool arm);

    const TakeStand& takes;
    std::unique_ptr<audio::Engine> engine;
    std::unique_ptr<audio::Edit> edit;
    Song engineSong;
    audio::LevelMeasurer::Client masterLevelClient;
    std::unique_ptr<LinkBridge> linkBridge;
    std::vector<Listener*> listeners;
    std::uint64_t releases = 0;
    void announceRelease();
    template <typename Fn> void callListeners (Fn&&);

    JUCE_DECLARE_NON_COPYABLE (EngineLink)
};
} // namespace mivodaw::studio
