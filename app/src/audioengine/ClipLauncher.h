#pragma once
// The clip launcher: scenes (columns), one ClipSlot per scene on every audio
// track (rows), and launch handles that start and stop slot clips on the beat
// grid while the transport runs.
//
//   edit.getSceneList().ensureNumberOfScenes (4);
//   edit.getSceneList().getScenes()[0]->setName ("Verse");
//   edit.getLaunchQuantisation().setType (LaunchQType::bar);
//   auto* slot = track->getClipSlotList().getClipSlots()[0];
//   auto clip = slot->insertMIDIClip ("bass A", { 0.0, edit.tempoSequence.toTime (16.0) });
//   clip->setLoopRangeBeats ({ 0.0, 16.0 });                // beats from the clip's start
//   clip->addFollowAction ("trackNext", 0.75f);             // after one loop (the default duration)
//   clip->addFollowAction ("globalPlayAgain", 0.25f);
//   clip->getLaunchHandle()->play();                        // starts at the next bar
//
// Playback rules:
//  - play() and stop() are quantised by the edit's launch quantisation (one
//    bar unless set otherwise), counted on the edit's beat grid: a play queued
//    at beat 5.3 in 4/4 starts at beat 8. A play requested while the transport
//    stands still starts at the first quantisation point once it runs.
//  - A track plays one launched clip at a time: a clip that starts stops the
//    track's other launched clips at the same beat.
//  - stop() on a clip that plays stops it at the next quantisation point; on
//    a clip that is only queued it cancels the queued play at once.
//  - A launched clip plays its content from its start, looping over its loop
//    range (beats from the content start; without a loop range it plays once).
//    Its content beats are the edit's beats from the launch point, with no
//    meter conversion.
//  - Follow actions: when a clip has played its follow-action duration (a
//    number of loops, or of beats), one of its follow actions is chosen at
//    random by weight, with a per-track generator seeded from the edit's
//    follow-action seed, so a given seed always makes the same choices. The
//    choice is made one block ahead of its beat, and the chosen clip starts
//    exactly where the finished one ends. A "globalStop" is announced to the
//    other tracks when it is chosen, so every track stops on that same beat
//    whatever order the tracks render in (a follow beat that falls in the block
//    where it is chosen stops the other tracks at the end of that block).
//  - Launched clips carry on through seeks and loop wraps (they stay on the
//    beat grid); stopping the transport stops them.
#include "Clip.h"
#include <juce_data_structures/juce_data_structures.h>
#include <optional>

namespace mivodaw::audio
{
class AudioTrack;
class ClipSlot;

//==============================================================================
enum class LaunchQType
{
    none = 0,     // at once (the next block)
    beat = 1,     // the next beat of the time signature
    halfBar = 2,
    bar = 3,
    twoBars = 4,
    fourBars = 5
};

// The edit's launch quantisation (its "launchQType" property).
class LaunchQuantisation
{
public:
    explicit LaunchQuantisation (Edit&);

    LaunchQType getType() const;
    void setType (LaunchQType);

    // The first launch point at or after an engine beat (any thread).
    static double getNextLaunchBeat (const TempoTable&, LaunchQType, double beat) noexcept;

private:
    Edit& edit;
};

//==============================================================================
class LaunchHandle
{
public:
    enum class PlayState { stopped, playing };
    enum class QueueState { playQueued, stopQueued };

    LaunchHandle() = default;

    // Message thread (any thread is safe). Without a beat, the edit's launch
    // quantisation picks the beat.
    void play (std::optional<double> atBeat = std::nullopt) noexcept;
    void stop (std::optional<double> atBeat = std::nullopt) noexcept;

    // Any thread.
    PlayState getPlayingStatus() const noexcept;
    std::optional<QueueState> getQueuedStatus() const noexcept;
    // The engine beats from the clip's (latest) start to the latest rendered
    // position, while it plays.
    std::optional<BeatRange> getPlayedRange() const noexcept;

    //==============================================================================
    // The audio thread's side (the launcher of the clip's track).
    enum class Request : int { none = 0, play = 1, stop = 2 };

    struct PendingRequest
    {
        Request request = Request::none;
        double beat = -1.0; // < 0: quantise
        std::uint32_t serial = 0;
    };

    PendingRequest takeRequest (std::uint32_t& seenSerial) noexcept;
    void publishState (bool playing, bool playQueued, bool stopQueued, double startBeat, double currentBeat) noexcept;

    // The launcher's state of this clip: touched only by the audio thread
    // that renders the clip's track.
    struct AudioState
    {
        static constexpr double never = 1.0e300;

        bool playing = false;
        double start = 0.0, stop = never, follow = never;
        bool hasPendingStart = false;
        double pendingStart = 0.0;
        std::uint32_t seenSerial = 0;
        int decidedFollow = -1; // the follow action chosen ahead of its beat (-1: not yet)
        int followTarget = -1;
    };

    AudioState audio;

private:
    std::atomic<std::uint32_t> requestSerial { 0 };
    std::atomic<int> requestKind { 0 };
    std::atomic<double> requestBeat { -1.0 };
    std::atomic<std::uint32_t> acknowledgedSerial { 0 };

    std::atomic<bool> playing { false }, playQueued { false }, stopQueued { false };
    std::atomic<double> playedStart { 0.0 }, playedEnd { 0.0 };

    JUCE_DECLARE_NON_COPYABLE (LaunchHandle)
};

//==============================================================================
class Scene
{
public:
    Scene (juce::ValueTree state, int index);

    juce::ValueTree state;

    juce::String getName() const { return state.getProperty ("name").toString(); }
    void setName (const juce::String& n) { state.setProperty ("name", n, nullptr); }
    int getIndex() const noexcept { return index; }

private:
    friend class SceneList;
    int index;
};

// The edit's scenes, in order. Every audio track has one clip slot per scene.
class SceneList
{
public:
    explicit SceneList (Edit&);
    ~SceneList();

    const juce::OwnedArray<Scene>& getScenes() const noexcept { return scenes; }
    int getNumScenes() const noexcept { return scenes.size(); }

    void ensureNumberOfScenes (int);
    void insertScene (int index);
    void deleteScene (int index); // with every track's slot in it

private:
    void syncTracks();

    Edit& edit;
    juce::ValueTree state;
    juce::OwnedArray<Scene> scenes;
};

//==============================================================================
// One cell of the launcher: holds at most one clip.
class ClipSlot : public ClipOwner
{
public:
    ClipSlot (AudioTrack&, juce::ValueTree state);
    ~ClipSlot() override;

    juce::ValueTree state;
    AudioTrack& getAudioTrack() const noexcept { return track; }
    int getIndex() const; // its scene

    Clip* getClip() const noexcept { return clip.get(); }
    void setClip (Clip::Ptr c) { addClip (c); }

    Edit& getClipOwnerEdit() const noexcept override;
    ClipTrack* getClipOwnerTrack() noexcept override;
    ClipSlot* getClipOwnerSlot() noexcept override { return this; }
    Clip::Ptr addClip (Clip::Ptr) override; // replaces the clip it holds
    void removeClip (Clip*) override;
    void clipPositionChanged() override;

private:
    AudioTrack& track;
    Clip::Ptr clip;
};

class ClipSlotList
{
public:
    ClipSlotList (AudioTrack&, juce::ValueTree parentState);
    ~ClipSlotList();

    juce::Array<ClipSlot*> getClipSlots() const;
    int size() const noexcept { return slots.size(); }
    ClipSlot* operator[] (int index) const noexcept { return slots[index]; }
    int indexOf (const ClipSlot* s) const noexcept { return slots.indexOf (s); }

    void ensureNumberOfSlots (int);
    void insertSlot (int index);
    void deleteSlot (int index);

private:
    AudioTrack& track;
    juce::ValueTree state;
    juce::OwnedArray<ClipSlot> slots;
};

//==============================================================================
// What the launchers of an edit's tracks share on the audio side.
struct LauncherSharedState : public juce::ReferenceCountedObject
{
    using Ptr = juce::ReferenceCountedObjectPtr<LauncherSharedState>;

    // A "globalStop": every launched clip stops at this beat.
    std::atomic<double> globalStopBeat { 0.0 };
    std::atomic<std::uint32_t> globalStopSerial { 0 };
};

// The playback of a track's launcher slots for one graph (engine internal).
std::unique_ptr<ClipPlayer> createLauncherPlayer (AudioTrack&, const ClipPlayerBuildInfo&);
} // namespace mivodaw::audio
