/*
 * Keeps a track's clips, plug-ins, launcher slots and preview notes, with its settings held in a
 * ValueTree that is written without an undo manager. Clip edits go through addClip and removeClip,
 * which keep the clip array, each clip's owner and the CLIPS tree in step, then re-sort and mark
 * the graph dirty so that playback picks up the change. Live MIDI takes another path: messages are
 * queued in the render state shared with the audio threads, and guide notes are built on that
 * queue with a timer for their note-offs.
 */
#include "Track.h"
#include "base/Threads.h"
#include "BuiltInPlugins.h"
#include "Edit.h"
#include "Engine.h"
#include "TransportControl.h"
#include <algorithm>

namespace mivodaw::audio
{
namespace
{
// Returns the existing child when there is one, so a restored state and an empty one are built the
// same way.
juce::ValueTree childOf (juce::ValueTree& parent, const char* type)
{
    return parent.getOrCreateChildWithName (type, nullptr);
}

// Due notes are polled every 50 ms, so a note-off can come about 50 ms later than this, at roughly
// 450 ms.
constexpr juce::uint32 guideAutoReleaseMs = 400;
} // namespace

//==============================================================================
Track::Track (Edit& e, juce::ValueTree s, int maxPlugins)
    : edit (e), state (s), itemID (e.adoptItemID (state)),
      pluginList (e, this, childOf (state, "PLUGINS"), maxPlugins)
{
    modifierList = std::make_unique<ModifierList> (e, *this, childOf (state, "MODIFIERS"));
}

Track::~Track() = default;

void Track::setName (const juce::String& n)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    if (getName() != n)
        state.setProperty ("name", n, nullptr);
}

void Track::setMute (bool m)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    if (isMuted() != m)
        state.setProperty ("mute", m, nullptr);
}

void Track::setSolo (bool s)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    if (isSolo() != s)
        state.setProperty ("solo", s, nullptr);
}

int Track::getIndexInEditTrackList() const
{
    return edit.getAllTracks().indexOf (const_cast<Track*> (this));
}

//==============================================================================
ClipTrack::ClipTrack (Edit& e, juce::ValueTree s, int maxPlugins)
    : Track (e, s, maxPlugins), clipsState (childOf (state, "CLIPS"))
{
}

ClipTrack::~ClipTrack()
{
    // Clips are reference counted and may outlive the track, so their back pointers are cleared
    // before the track goes away.
    for (auto* c : clips)
        c->owner = nullptr;
}

Clip::Ptr ClipTrack::addClip (Clip::Ptr clip)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    // The limit applies to newcomers only: a clip already here passes even on a full track.
    // Checking before anything is changed leaves a refused clip with its old owner.
    if (clip == nullptr || (! clips.contains (clip.get()) && clips.size() >= edit.getEditLimits().maxClipsInTrack))
        return {};

    // Leaving the old owner first keeps a clip from being listed by two owners. The clip parameter
    // holds a reference, so the clip survives the removal.
    if (clip->owner != nullptr && clip->owner != this)
        clip->owner->removeClip (clip.get());

    clip->owner = this;

    if (! clips.contains (clip.get()))
    {
        clips.add (clip);

        // A ValueTree can have one parent at a time, so the state is detached from wherever it
        // still hangs before it joins this track's CLIPS tree.
        if (clip->state.getParent().isValid())
            clip->state.getParent().removeChild (clip->state, nullptr);

        clipsState.addChild (clip->state, -1, nullptr);
    }

    // Also runs for a clip that was already here, so adding it again refreshes its place in the
    // order.
    sortClips();
    edit.markGraphDirty();
    return clip;
}

void ClipTrack::removeClip (Clip* clip)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    auto index = clips.indexOf (clip);

    if (index < 0)
        return;

    // The array may hold the last reference. This one keeps the clip alive while its owner and
    // state are still being updated below.
    Clip::Ptr keep (clip);
    clips.remove (index);
    clip->owner = nullptr;
    clipsState.removeChild (clip->state, nullptr);
    sortClips();
    edit.markGraphDirty();
}

void ClipTrack::clipPositionChanged()
{
    sortClips();
    edit.markGraphDirty();
}

void ClipTrack::sortClips()
{
    // Stable, so clips with equal starts keep their relative order: starts 4, 2, 2 become 2, 2, 4
    // with the two 2s as they were.
    std::stable_sort (clips.begin(), clips.end(), [] (Clip* a, Clip* b)
    {
        return a->getPosition().getStart() < b->getPosition().getStart();
    });

    // getClips() hands out this plain array by reference, so it is rebuilt here and anyone
    // iterating over it must not add, remove or move clips meanwhile.
    clipPointers.clearQuick();

    for (auto* c : clips)
        clipPointers.add (c);
}

//==============================================================================
struct AudioTrack::GuideReleaseTimer : public juce::Timer
{
    explicit GuideReleaseTimer (AudioTrack& t) : track (t) {}
    void timerCallback() override { track.releaseDueGuideNotes(); }
    AudioTrack& track;
};

AudioTrack::AudioTrack (Edit& e, juce::ValueTree s)
    : ClipTrack (e, s, e.getEditLimits().maxPluginsOnTrack), renderState (new TrackRenderState())
{
    clipSlots = std::make_unique<ClipSlotList> (*this, childOf (state, "CLIPSLOTS"));
    guideTimer = std::make_unique<GuideReleaseTimer> (*this);
}

AudioTrack::~AudioTrack()
{
    // The timer goes first because its callback uses the track and its guide notes.
    guideTimer.reset();
    clipSlots.reset();
    notifyListenersOfDeletion();
}

VolumeAndPanPlugin* AudioTrack::getVolumePlugin() const
{
    // Searches from the end, so with several faders in the chain the last one is the track's.
    for (int i = pluginList.size(); --i >= 0;)
        if (auto* v = dynamic_cast<VolumeAndPanPlugin*> (pluginList[i]))
            return v;

    return nullptr;
}

LevelMeterPlugin* AudioTrack::getLevelMeterPlugin() const
{
    for (int i = pluginList.size(); --i >= 0;)
        if (auto* l = dynamic_cast<LevelMeterPlugin*> (pluginList[i]))
            return l;

    return nullptr;
}

void AudioTrack::injectLiveMidiMessage (const juce::MidiMessage& m, MidiMessageArray::MPESourceID source)
{
    const int size = m.getRawDataSize();

    if (size <= 0 || size > 3)
        return;

    // Other threads skip this because the context may be allocated on the message thread only;
    // their messages are queued all the same.
    if (juce::MessageManager::existsAndIsCurrentThread())
        edit.getTransport().ensureContextAllocated();

    TrackRenderState::LiveMessage lm;
    // The size check above keeps this copy within the three bytes of the message.
    std::memcpy (lm.bytes, m.getRawData(), (size_t) size);
    lm.size = (juce::uint8) size;
    lm.source = source;
    renderState->liveMidi.push (lm);
    noteLiveChange();
}

void AudioTrack::playGuideNote (int note, int midiChannel, int velocity, bool stopOtherNotesFirst, bool forceNote, bool autorelease)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    note = juce::jlimit (0, 127, note);
    midiChannel = juce::jlimit (1, 16, midiChannel);

    if (stopOtherNotesFirst)
        turnOffGuideNotes();

    for (int i = guideNotes.size(); --i >= 0;)
    {
        auto& g = guideNotes.getReference (i);

        if (g.note == note && g.channel == midiChannel)
        {
            // Without forceNote a note that is already sounding is left alone, and its release
            // time is not extended.
            if (! forceNote)
                return;

            // A forced repeat ends the old note first, so each note and channel pair has at most
            // one entry and one pending note-off.
            injectLiveMidiMessage (juce::MidiMessage::noteOff (midiChannel, note));
            guideNotes.remove (i);
        }
    }

    // Velocity is at least 1 because a note-on with velocity 0 means note-off in MIDI.
    injectLiveMidiMessage (juce::MidiMessage::noteOn (midiChannel, note, (juce::uint8) juce::jlimit (1, 127, velocity)));
    guideNotes.add ({ note, midiChannel, autorelease ? juce::Time::getMillisecondCounter() + guideAutoReleaseMs : 0u });

    if (autorelease && ! guideTimer->isTimerRunning())
        guideTimer->startTimer (50);
}

void AudioTrack::turnOffGuideNotes()
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    for (auto& g : guideNotes)
        injectLiveMidiMessage (juce::MidiMessage::noteOff (g.channel, g.note));

    guideNotes.clear();
    guideTimer->stopTimer();
}

void AudioTrack::releaseDueGuideNotes()
{
    const auto now = juce::Time::getMillisecondCounter();
    bool anyPending = false;

    // Runs backwards so that removing an entry does not shift the ones still to be visited.
    for (int i = guideNotes.size(); --i >= 0;)
    {
        auto g = guideNotes.getReference (i);

        if (g.releaseAt != 0 && now >= g.releaseAt)
        {
            injectLiveMidiMessage (juce::MidiMessage::noteOff (g.channel, g.note));
            guideNotes.remove (i);
        }
        else if (g.releaseAt != 0)
        {
            anyPending = true;
        }
    }

    // Held notes have a release time of 0 and do not keep the timer running; turnOffGuideNotes
    // ends them.
    if (! anyPending)
        guideTimer->stopTimer();
}

juce::Array<AudioTrack*> getAudioTracks (const Edit& edit)
{
    juce::Array<AudioTrack*> result;

    for (auto* t : edit.getAllTracks())
        if (auto* a = dynamic_cast<AudioTrack*> (t))
            result.add (a);

    return result;
}
} // namespace mivodaw::audio
