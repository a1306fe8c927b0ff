#pragma once
// An edit: the model of one song as the engine plays it. Tracks with their
// plug-in chains and clips, the master chain and master volume, tempo and time
// signatures, the transport and an undo manager.
//
// The message thread owns the model. Every change of it (any change of the
// edit's state tree, plug-in and clip insertions, parameter additions) marks
// the playback graph dirty; the graph is rebuilt at most once per turn of the
// message loop and swapped in atomically, so a running transport carries on
// through every edit. compileGraphNow() rebuilds at once (tests, renders).
//
// An edit can be destroyed while its transport plays; it must be destroyed on
// the message thread and before its engine.
//
//   auto edit = std::make_unique<Edit> (engine);
//   edit->ensureNumberOfAudioTracks (2);
//   auto* track = getAudioTracks (*edit)[0];
//   track->pluginList.insertPlugin (edit->getPluginCache().createNewPlugin ("mySynth", {}), 0);
//   auto clip = track->insertMIDIClip ({ 0.0, 8.0 });
//   clip->getSequence().addNote (60, 0.0, 1.0, 100, 0, nullptr);
//   edit->getTransport().play (false);
#include "AbletonLink.h"
#include "ClickTrack.h"
#include "ClipLauncher.h"
#include "Engine.h"
#include "PluginManager.h"
#include "TempoSequence.h"
#include "Track.h"
#include <juce_data_structures/juce_data_structures.h>

namespace mivodaw::audio
{
class InputDeviceInstance;
class VolumeAndPanPlugin;

struct TrackInsertPoint
{
    TrackInsertPoint (Track* parent, Track* preceding) noexcept : parentTrack (parent), precedingTrack (preceding) {}

    Track* parentTrack = nullptr;    // folders come later; must be null
    Track* precedingTrack = nullptr; // null: insert at the top
};

class Edit : private juce::ValueTree::Listener
{
public:
    explicit Edit (Engine&);
    ~Edit() override;

    static std::unique_ptr<Edit> createEmptyEdit (Engine& e) { return std::make_unique<Edit> (e); }

    Engine& engine;
    juce::ValueTree state;

private:
    juce::UndoManager undoManager;
    PluginCache pluginCache;

public:
    TempoSequence tempoSequence;

    EditLimits getEditLimits() const { return limits; }
    juce::UndoManager& getUndoManager() noexcept { return undoManager; }
    PluginCache& getPluginCache() noexcept { return pluginCache; }
    TransportControl& getTransport() const noexcept { return *transport; }

    //==============================================================================
    // Tracks, in order.
    juce::Array<Track*> getAllTracks() const;
    int getNumTracks() const noexcept { return tracks.size(); }
    Track* getTrack (int index) const noexcept { return tracks.getObjectPointer (index); } // null out of range

    // Appends audio tracks until the edit holds at least n (up to the limit).
    void ensureNumberOfAudioTracks (int n);

    // A new audio track after the insert point's preceding track. With the
    // default plug-ins it gets a VolumeAndPanPlugin and a LevelMeterPlugin.
    // Null when the edit holds its maximum number of tracks.
    AudioTrack::Ptr insertNewAudioTrack (TrackInsertPoint, SelectionManager*, bool addDefaultTrackPlugins = true);

    void deleteTrack (Track*);
    void moveTrack (Track*, TrackInsertPoint);

    //==============================================================================
    // The master chain (at most the limit's master plug-ins) and the separate
    // master volume, processed after it.
    PluginList& getMasterPluginList() noexcept { return *masterPluginList; }
    juce::ReferenceCountedObjectPtr<VolumeAndPanPlugin> getMasterVolumePlugin() const;

    //==============================================================================
    // The end of the last clip, in seconds.
    double getLength() const;

    //==============================================================================
    // The metronome and the count-in (ClickTrack.h). The click settings are
    // properties of the edit; the count-in mode is the engine's "countInMode".
    juce::CachedValue<bool> clickTrackEnabled, clickTrackRecordingOnly, clickTrackEmphasiseBars;
    juce::CachedValue<float> clickTrackGain; // linear, 0..1

    void setCountInMode (CountIn);
    CountIn getCountInMode() const;
    // The count-in in beats for a recording starting at the transport's position.
    int getNumCountInBeats() const;

    // Engine internal: the click sounds for a sample rate.
    ClickGenerator::Ptr getClickGenerator (double sampleRate);

    // The inputs of the current playback context (none without one).
    juce::Array<InputDeviceInstance*> getAllInputDevices() const;

    // Ableton Link (AbletonLink.h).
    AbletonLink& getAbletonLink() noexcept { return *abletonLink; }

    //==============================================================================
    // The clip launcher (ClipLauncher.h).
    SceneList& getSceneList() noexcept { return *sceneList; }
    LaunchQuantisation& getLaunchQuantisation() noexcept { return launchQuantisation; }
    // Seeds the random choice of follow actions (the same seed, the same choices).
    void setFollowActionSeed (juce::int64 seed);
    juce::int64 getFollowActionSeed() const;
    const LauncherSharedState::Ptr& getLauncherSharedState() const noexcept { return launcherState; }

    EditItemID createNewItemID() noexcept { return ++lastItemID; }
    void noteItemIDInUse (EditItemID id) noexcept { lastItemID = std::max (lastItemID, id); }
    // The ID of a track, clip or plug-in made from this state: the "id" it
    // carries (kept in use, so new IDs come after it), or a new one written
    // into the state.
    EditItemID adoptItemID (juce::ValueTree& itemState);

    // Schedules a rebuild of the playback graph (coalesced). Any thread: a
    // plug-in that rebuilds on an offline render's thread adds parameters there.
    void markGraphDirty();
    // Rebuilds the playback graph now, if a playback context exists. Message thread.
    void compileGraphNow();

    EditPlaybackContext* getCurrentPlaybackContext() const;

private:
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { markGraphDirty(); }
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { markGraphDirty(); }
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { markGraphDirty(); }
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override { markGraphDirty(); }

    EditLimits limits;
    EditItemID lastItemID = 0;
    juce::ValueTree tracksState;
    juce::ReferenceCountedArray<Track> tracks;
    std::unique_ptr<PluginList> masterPluginList;
    juce::ReferenceCountedObjectPtr<Plugin> masterVolume;
    std::unique_ptr<TransportControl> transport;
    std::unique_ptr<SceneList> sceneList;
    LaunchQuantisation launchQuantisation { *this };
    LauncherSharedState::Ptr launcherState { new LauncherSharedState() };
    ClickGenerator::Ptr clickGenerator;
    std::unique_ptr<AbletonLink> abletonLink;

    JUCE_DECLARE_NON_COPYABLE (Edit)
};
} // namespace mivodaw::audio
