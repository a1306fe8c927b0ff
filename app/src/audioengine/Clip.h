#pragma once
// The base class of clips on a track. Positions are in edit time (seconds);
// a clip's content is in beats from the clip's start. Message thread.
#include "ClipPlayer.h"
#include "Plugin.h"
#include <memory>

namespace mivodaw::audio
{
class ClipTrack;

struct ClipPosition
{
    TimeRange time;
    double offset = 0.0; // seconds of content skipped at the clip's start

    double getStart() const noexcept { return time.start; }
    double getEnd() const noexcept { return time.end; }
    double getLength() const noexcept { return time.getLength(); }
    double getOffset() const noexcept { return offset; }
};

class Clip : public Selectable, public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<Clip>;

    Clip (ClipTrack& owner, juce::ValueTree state);
    ~Clip() override;

    Edit& edit;
    juce::ValueTree state;
    const EditItemID itemID;

    // The track holding the clip, or nullptr after removeFromParent.
    ClipTrack* getTrack() const noexcept { return track; }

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

    // Removes the clip from its track (it lives on while anything holds it).
    void removeFromParent();

    // The clip's playback description for a new graph (message thread).
    virtual std::unique_ptr<ClipPlayer> createPlayer (const ClipPlayerBuildInfo&) = 0;

private:
    friend class ClipTrack;
    ClipTrack* track;

    JUCE_DECLARE_NON_COPYABLE (Clip)
};
} // namespace mivodaw::audio
