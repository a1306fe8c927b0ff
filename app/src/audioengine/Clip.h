#pragma once
// The base class of clips on a track. Positions are in edit time (seconds);
// a clip's content is in beats from the clip's start. Changes on the message
// thread; a graph build (offline: on the render's thread) reads clips.
#include "ClipPlayer.h"
#include "Plugin.h"
#include <memory>

namespace mivodaw::audio
{
class ClipTrack;
class ClipSlot;
class ClipOwner;
class LaunchHandle;
class WaveAudioClip;

struct ClipPosition
{
    TimeRange time;
    double offset = 0.0; // seconds of content skipped at the clip's start

    double getStart() const noexcept { return time.start; }
    double getEnd() const noexcept { return time.end; }
    double getLength() const noexcept { return time.getLength(); }
    double getOffset() const noexcept { return offset; }
};

// A follow action of a launcher clip: what happens when it has played its
// follow-action duration. Names: "trackNext" (this track's slot in the next
// scene), "trackPrevious", "trackFirst", "trackLast", "trackAny" (this track's
// slot in any scene with a clip), "globalStop" (every launched clip stops),
// "globalPlayAgain" (the clip plays on from its start), "none".
struct FollowAction
{
    juce::String name;
    float weight = 1.0f;
};

enum class FollowActionDurationType
{
    loops = 0,
    beats = 1
};

class Clip : public Selectable, public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<Clip>;

    Clip (ClipOwner& owner, juce::ValueTree state);
    ~Clip() override;

    Edit& edit;
    juce::ValueTree state;
    const EditItemID itemID;

    // The track holding the clip (for a launcher clip, its slot's track), or
    // nullptr after removeFromParent.
    ClipTrack* getTrack() const noexcept;
    // The launcher slot holding the clip, or nullptr for a timeline clip.
    ClipSlot* getClipSlot() const noexcept;
    ClipOwner* getParent() const noexcept { return owner; }

    juce::String getName() const { return state.getProperty ("name").toString(); }
    void setName (const juce::String& n) { state.setProperty ("name", n, nullptr); }
    juce::String getSelectableDescription() override { return getName(); }

    ClipPosition getPosition() const;
    void setPosition (ClipPosition);
    void setStart (double newStart, bool preserveSync = false, bool keepLength = true);
    void setLength (double newLength, bool preserveSync = true);
    void setOffset (double newOffset);

    // Looping of the content (beats from the content start). An empty range
    // turns looping off.
    void setLoopRangeBeats (BeatRange);
    BeatRange getLoopRangeBeats() const;
    bool isLooping() const { return getLoopRangeBeats().getLength() > 0.0; }
    void disableLooping() { setLoopRangeBeats ({}); }

    // Removes the clip from its track or slot (it lives on while anything holds it).
    void removeFromParent();

    // The clip's playback description for a new graph (message thread, or the
    // thread of an offline render's graph build).
    virtual std::unique_ptr<ClipPlayer> createPlayer (const ClipPlayerBuildInfo&) = 0;

    //==============================================================================
    // Launcher clips. The handle is created on first use and lives as long as
    // the clip; its play and stop are quantised by the edit's launch
    // quantisation (see ClipLauncher.h).
    std::shared_ptr<LaunchHandle> getLaunchHandle();

    // Follow actions, kept in the clip's "FOLLOWACTIONS" child, and how long
    // the clip plays before one is chosen (by weight).
    juce::Array<FollowAction> getFollowActions() const;
    void clearFollowActions();
    void addFollowAction (const juce::String& name, float weight);

    FollowActionDurationType getFollowActionDurationType() const;
    void setFollowActionDurationType (FollowActionDurationType);
    int getFollowActionNumLoops() const;     // at least 1
    void setFollowActionNumLoops (int);
    double getFollowActionBeats() const;
    void setFollowActionBeats (double);

private:
    friend class ClipTrack;
    friend class ClipSlot;
    ClipOwner* owner;
    std::shared_ptr<LaunchHandle> launchHandle;

    JUCE_DECLARE_NON_COPYABLE (Clip)
};

//==============================================================================
// Something that holds clips: a track's timeline or a launcher slot. Every
// clip type is inserted through addClip. Message thread.
class ClipOwner
{
public:
    virtual ~ClipOwner() = default;

    virtual Edit& getClipOwnerEdit() const noexcept = 0;
    virtual ClipTrack* getClipOwnerTrack() noexcept = 0;
    virtual ClipSlot* getClipOwnerSlot() noexcept { return nullptr; }

    // Adds a clip made by a clip type; null when there is no room.
    virtual Clip::Ptr addClip (Clip::Ptr) = 0;
    virtual void removeClip (Clip*) = 0;
    // Called by clips when their position changes.
    virtual void clipPositionChanged() = 0;

    // Inserts a MIDI clip covering the range (null when there is no room).
    juce::ReferenceCountedObjectPtr<MidiClip> insertMIDIClip (TimeRange, SelectionManager* = nullptr);
    juce::ReferenceCountedObjectPtr<MidiClip> insertMIDIClip (const juce::String& name, TimeRange, SelectionManager* = nullptr);

    // Inserts a clip playing an audio file at the position (its offset is the
    // seconds of the file skipped at the clip's start). With
    // deleteExistingClips the owner's other clips overlapping the range are
    // removed first; otherwise overlapping clips both sound. Null when there
    // is no room. A missing or unreadable file still makes a clip, which plays
    // silence and reports the problem through getError().
    juce::ReferenceCountedObjectPtr<WaveAudioClip> insertWaveClip (const juce::String& name, const juce::File& file,
                                                                   ClipPosition, bool deleteExistingClips = false);

protected:
    juce::ValueTree makeClipState (const juce::Identifier& type, const juce::String& name, TimeRange, double offset) const;
};
} // namespace mivodaw::audio
