#pragma once
// Tracks. Every audio track has a plug-in list that ends, for a new track,
// with its VolumeAndPanPlugin and then its LevelMeterPlugin; instruments and
// effects go in front of them, post-fader sends after them. Message thread,
// except the live MIDI entry points, which any thread may call.
#include "Clip.h"
#include "ClipLauncher.h"
#include "MidiClip.h"
#include "Modifiers.h"
#include "PluginList.h"
#include "Realtime.h"

namespace mivodaw::audio
{
class VolumeAndPanPlugin;
class LevelMeterPlugin;

//==============================================================================
// What the audio threads keep per track across graph rebuilds. Shared by the
// track and every graph that plays it.
class TrackRenderState : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<TrackRenderState>;

    // A live MIDI message waiting for the next block (up to 3 bytes).
    struct LiveMessage
    {
        juce::uint8 bytes[3] {};
        juce::uint8 size = 0;
        std::uint64_t source = 0;
    };

    using LiveQueue = BoundedMpscQueue<LiveMessage, 512>;
    LiveQueue liveMidi;

    // Audio thread only.
    NoteTracker notes;
    std::uint64_t lastGraphSerial = 0;
    float masterGain = -1.0f; // ramp state of the track's contribution to the master
    bool wasPlaying = false;

    // The launcher's follow-action choices and the last global stop it saw.
    juce::Random followRandom { 0 };
    juce::int64 followSeed = std::numeric_limits<juce::int64>::min();
    std::uint32_t seenGlobalStop = 0;
};

//==============================================================================
class Track : public Selectable, public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<Track>;

    Track (Edit&, juce::ValueTree state, int maxPlugins);
    ~Track() override;

    Edit& edit;
    juce::ValueTree state;
    const EditItemID itemID;

    juce::String getName() const { return state.getProperty ("name").toString(); }
    void setName (const juce::String&);
    juce::String getSelectableDescription() override { return getName(); }

    bool isMuted() const { return state.getProperty ("mute", false); }
    void setMute (bool);
    bool isSolo() const { return state.getProperty ("solo", false); }
    void setSolo (bool);

    // Position among all the edit's tracks, -1 when not in the edit.
    int getIndexInEditTrackList() const;

    virtual bool isAudioTrack() const noexcept { return false; }

    PluginList pluginList;

    // The modifiers this track hosts (Modifiers.h).
    ModifierList& getModifierList() noexcept { return *modifierList; }

private:
    std::unique_ptr<ModifierList> modifierList;

public:

    JUCE_DECLARE_NON_COPYABLE (Track)
};

//==============================================================================
// A track that holds clips on its timeline (insertMIDIClip and insertWaveClip
// come from ClipOwner).
class ClipTrack : public Track, public ClipOwner
{
public:
    ClipTrack (Edit&, juce::ValueTree state, int maxPlugins);
    ~ClipTrack() override;

    // In timeline order.
    const juce::Array<Clip*>& getClips() const noexcept { return clipPointers; }
    int getNumClips() const noexcept { return clips.size(); }

    Edit& getClipOwnerEdit() const noexcept override { return edit; }
    ClipTrack* getClipOwnerTrack() noexcept override { return this; }

    // Adds a clip made by a clip type (the insertion used by every clip
    // type). Null when the track is full.
    Clip::Ptr addClip (Clip::Ptr) override;
    void removeClip (Clip*) override;

    // Called by clips when their position changes (keeps the timeline order).
    void clipPositionChanged() override;

private:
    void sortClips();

    juce::ValueTree clipsState;
    juce::ReferenceCountedArray<Clip> clips;
    juce::Array<Clip*> clipPointers;
};

//==============================================================================
class AudioTrack : public ClipTrack
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<AudioTrack>;

    AudioTrack (Edit&, juce::ValueTree state);
    ~AudioTrack() override;

    bool isAudioTrack() const noexcept override { return true; }

    // The track's fader and meter (the last of each kind in its chain).
    VolumeAndPanPlugin* getVolumePlugin() const;
    LevelMeterPlugin* getLevelMeterPlugin() const;

    // Sends a message to the track's plug-ins in the next block, whether or
    // not the transport plays. Any thread; real-time safe. Messages longer
    // than three bytes are ignored.
    void injectLiveMidiMessage (const juce::MidiMessage&, MidiMessageArray::MPESourceID source = 0);

    // Guide notes for previews (message thread). With autorelease the note
    // stops by itself after a short time.
    void playGuideNote (int note, int midiChannel, int velocity, bool stopOtherNotesFirst, bool forceNote, bool autorelease);
    void turnOffGuideNotes();
    int getNumGuideNotes() const noexcept { return guideNotes.size(); }

    const TrackRenderState::Ptr& getRenderState() const noexcept { return renderState; }

    // The track's launcher slots, one per scene of the edit.
    ClipSlotList& getClipSlotList() noexcept { return *clipSlots; }
    const ClipSlotList& getClipSlotList() const noexcept { return *clipSlots; }

private:
    struct GuideNote
    {
        int note, channel;
        juce::uint32 releaseAt; // millisecond counter, 0 = held
    };

    struct GuideReleaseTimer;

    void releaseDueGuideNotes();

    TrackRenderState::Ptr renderState;
    std::unique_ptr<ClipSlotList> clipSlots;
    juce::Array<GuideNote> guideNotes;
    std::unique_ptr<GuideReleaseTimer> guideTimer;
};

// The edit's audio tracks in order.
juce::Array<AudioTrack*> getAudioTracks (const Edit&);
} // namespace mivodaw::audio
