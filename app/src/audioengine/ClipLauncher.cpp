/*
 * Launches clips from a grid of scenes and tracks, at quantised beats and with weighted follow
 * actions. The message thread edits scenes and slots and posts play or stop requests to a clip's
 * LaunchHandle. createLauncherPlayer gathers a track's filled slots into one player, whose render
 * takes the requests, works through the block's events in beat order, renders the clips and
 * publishes their state back to the handles. Playback state lives in the handles and the track's
 * render state, not in the player, so a newly built player carries on where the last one stopped.
 * A stop chosen for all tracks travels through LauncherSharedState.
 */
#include "ClipLauncher.h"
#include "Edit.h"
#include "MidiClip.h"
#include "Track.h"
#include "WaveAudioClip.h"
#include <cmath>

namespace mivodaw::audio
{
namespace
{
const juce::Identifier launchQTypeID ("launchQType");
const juce::Identifier scenesType ("SCENES"), sceneType ("SCENE"), slotType ("CLIPSLOT");
constexpr double eps = 1.0e-9;
} // namespace

//==============================================================================
LaunchQuantisation::LaunchQuantisation (Edit& e) : edit (e) {}

LaunchQType LaunchQuantisation::getType() const
{
    // The limit keeps a stored number outside the six types from reaching the cast.
    return (LaunchQType) juce::jlimit (0, 5, (int) edit.state.getProperty (launchQTypeID, (int) LaunchQType::bar));
}

void LaunchQuantisation::setType (LaunchQType t)
{
    if (getType() != t || ! edit.state.hasProperty (launchQTypeID))
        edit.state.setProperty (launchQTypeID, (int) t, nullptr);
}

// Returns the first grid line at or after the beat, counted from where the current time signature
// starts, not from beat 0. With 4/4 starting at beat 6, two-bar lines fall on 6, 14 and 22, so
// beat 9 launches at 14.
double LaunchQuantisation::getNextLaunchBeat (const TempoTable& t, LaunchQType type, double beat) noexcept
{
    const auto& s = t.sectionForBeat (beat);
    const double origin = s.timeSigStartBeat;
    const double bar = (double) juce::jmax (1, s.numerator);

    // Subtracting eps stops a beat that rounding put a hair past a line from skipping to the next
    // one. The result can then lie a hair before the given beat, which is why render clamps it to
    // the block start.
    auto gridFrom = [&] (double step) { return origin + std::ceil ((beat - origin) / step - eps) * step; };

    switch (type)
    {
        case LaunchQType::none:     return beat;
        case LaunchQType::beat:     return gridFrom (1.0);
        // In 3/4 half a bar is 1.5 beats; the lower limit of one beat matters for a numerator of
        // 1.
        case LaunchQType::halfBar:  return gridFrom (juce::jmax (1.0, bar * 0.5));
        case LaunchQType::bar:      return t.getBarStartAtOrAfter (beat);
        case LaunchQType::twoBars:  return gridFrom (bar * 2.0);
        case LaunchQType::fourBars: return gridFrom (bar * 4.0);
    }

    return beat;
}

//==============================================================================
void LaunchHandle::play (std::optional<double> atBeat) noexcept
{
    // A negative beat means "quantise this", so an explicit beat is clamped to 0 to keep the two
    // apart. The serial has to be raised last: takeRequest looks at it first, and by then the beat
    // and the kind must already be stored.
    requestBeat.store (atBeat ? juce::jmax (0.0, *atBeat) : -1.0, std::memory_order_relaxed);
    requestKind.store ((int) Request::play, std::memory_order_relaxed);
    requestSerial.fetch_add (1, std::memory_order_acq_rel);
}

void LaunchHandle::stop (std::optional<double> atBeat) noexcept
{
    // Same order of stores as in play. A later request overwrites one not yet taken, since there
    // is room for just one.
    requestBeat.store (atBeat ? juce::jmax (0.0, *atBeat) : -1.0, std::memory_order_relaxed);
    requestKind.store ((int) Request::stop, std::memory_order_relaxed);
    requestSerial.fetch_add (1, std::memory_order_acq_rel);
}

LaunchHandle::PlayState LaunchHandle::getPlayingStatus() const noexcept
{
    return playing.load (std::memory_order_acquire) ? PlayState::playing : PlayState::stopped;
}

std::optional<LaunchHandle::QueueState> LaunchHandle::getQueuedStatus() const noexcept
{
    // A request the audio thread has not taken yet decides.
    if (requestSerial.load (std::memory_order_acquire) != acknowledgedSerial.load (std::memory_order_acquire))
    {
        if (requestKind.load() == (int) Request::play)
            return QueueState::playQueued;

        // A stop for a clip that is not playing shows nothing queued, as it can only cancel a
        // waiting start.
        if (playing.load())
            return QueueState::stopQueued;

        return std::nullopt;
    }

    if (playQueued.load (std::memory_order_acquire))
        return QueueState::playQueued;

    if (stopQueued.load (std::memory_order_acquire))
        return QueueState::stopQueued;

    return std::nullopt;
}

std::optional<BeatRange> LaunchHandle::getPlayedRange() const noexcept
{
    if (! playing.load (std::memory_order_acquire))
        return std::nullopt;

    return BeatRange (playedStart.load(), playedEnd.load());
}

// Hands over a request once per player state: seen is the last serial taken, and an unchanged
// serial gives an empty request.
LaunchHandle::PendingRequest LaunchHandle::takeRequest (std::uint32_t& seen) noexcept
{
    const auto serial = requestSerial.load (std::memory_order_acquire);

    if (serial == seen)
        return {};

    PendingRequest r;
    r.request = (Request) requestKind.load (std::memory_order_relaxed);
    r.beat = requestBeat.load (std::memory_order_relaxed);
    r.serial = serial;

    if (requestSerial.load (std::memory_order_acquire) != serial)
        return {}; // changed meanwhile: the newer request comes next block

    // Moved on only when the request is really handed over, so one passed up above is found again
    // by the next call.
    seen = serial;
    return r;
}

void LaunchHandle::publishState (bool isPlaying, bool isPlayQueued, bool isStopQueued, double startBeat, double currentBeat) noexcept
{
    playedStart.store (startBeat, std::memory_order_relaxed);
    playedEnd.store (currentBeat, std::memory_order_relaxed);
    playQueued.store (isPlayQueued, std::memory_order_relaxed);
    stopQueued.store (isStopQueued, std::memory_order_relaxed);
    // The release stores come after the relaxed ones, so a reader that sees the new playing flag
    // or serial also sees the beats and queue flags published with it.
    playing.store (isPlaying, std::memory_order_release);
    acknowledgedSerial.store (audio.seenSerial, std::memory_order_release);
}

std::shared_ptr<LaunchHandle> Clip::getLaunchHandle()
{
    // The player shares this handle, so it must not be replaced while the clip lives, or a new
    // graph would lose the clip's playing state.
    if (launchHandle == nullptr)
        launchHandle = std::make_shared<LaunchHandle>();

    return launchHandle;
}

//==============================================================================
Scene::Scene (juce::ValueTree s, int i) : state (s), index (i) {}

SceneList::SceneList (Edit& e) : edit (e)
{
    state = edit.state.getOrCreateChildWithName (scenesType, nullptr);

    for (auto child : state)
        if (child.hasType (sceneType))
            scenes.add (new Scene (child, scenes.size()));
}

SceneList::~SceneList() = default;

void SceneList::ensureNumberOfScenes (int n)
{
    // Only grows the list, up to 1024 scenes; a smaller number removes nothing.
    n = juce::jlimit (0, 1024, n);

    if (scenes.size() >= n)
        return;

    while (scenes.size() < n)
    {
        juce::ValueTree s (sceneType);
        state.addChild (s, -1, nullptr);
        scenes.add (new Scene (s, scenes.size()));
    }

    syncTracks();
}

void SceneList::insertScene (int index)
{
    // An index out of range goes to the nearest end.
    index = juce::jlimit (0, scenes.size(), index);
    juce::ValueTree s (sceneType);
    state.addChild (s, index, nullptr);
    scenes.insert (index, new Scene (s, index));

    // Scenes store their own position, so those after the new one have to be renumbered.
    for (int i = 0; i < scenes.size(); ++i)
        scenes.getUnchecked (i)->index = i;

    for (auto* t : getAudioTracks (edit))
        t->getClipSlotList().insertSlot (index);

    // Tops up tracks that had fewer slots than there were scenes. The graph need not be rebuilt,
    // because empty slots are left out of the player.
    syncTracks();
}

void SceneList::deleteScene (int index)
{
    if (! juce::isPositiveAndBelow (index, scenes.size()))
        return;

    // The tree child is reached through the Scene, so it has to go before the Scene itself.
    state.removeChild (scenes.getUnchecked (index)->state, nullptr);
    scenes.remove (index);

    for (int i = 0; i < scenes.size(); ++i)
        scenes.getUnchecked (i)->index = i;

    for (auto* t : getAudioTracks (edit))
        t->getClipSlotList().deleteSlot (index);

    edit.markGraphDirty();
}

void SceneList::syncTracks()
{
    for (auto* t : getAudioTracks (edit))
        t->getClipSlotList().ensureNumberOfSlots (scenes.size());
}

//==============================================================================
ClipSlot::ClipSlot (AudioTrack& t, juce::ValueTree s) : state (s), track (t) {}

ClipSlot::~ClipSlot()
{
    // Something else may still hold the clip, and without this it would point to a destroyed slot.
    if (clip != nullptr)
        clip->owner = nullptr;
}

int ClipSlot::getIndex() const { return track.getClipSlotList().indexOf (this); }
Edit& ClipSlot::getClipOwnerEdit() const noexcept { return track.edit; }
ClipTrack* ClipSlot::getClipOwnerTrack() noexcept { return &track; }

// Puts a clip in the slot, replacing the one it holds and taking the new one away from its
// previous owner. The by-value pointer keeps the clip alive while that owner lets go of it.
Clip::Ptr ClipSlot::addClip (Clip::Ptr c)
{
    if (c == nullptr)
        return {};

    if (clip == c)
        return c;

    if (clip != nullptr)
        removeClip (clip.get());

    // A newly made clip may already name this slot as its owner; removeClip then does nothing,
    // because the slot does not hold it yet.
    if (c->owner != nullptr)
        c->owner->removeClip (c.get());

    c->owner = this;
    clip = c;

    // A ValueTree can have only one parent, so the state leaves the old one before it is added
    // here.
    if (c->state.getParent().isValid())
        c->state.getParent().removeChild (c->state, nullptr);

    state.addChild (c->state, -1, nullptr);
    track.edit.markGraphDirty();
    return c;
}

void ClipSlot::removeClip (Clip* c)
{
    if (c == nullptr || c != clip.get())
        return;

    // The slot may hold the last reference, and the clip's owner and state are still needed below.
    Clip::Ptr keep (clip);
    clip = nullptr;
    keep->owner = nullptr;
    state.removeChild (keep->state, nullptr);
    track.edit.markGraphDirty();
}

void ClipSlot::clipPositionChanged() { track.edit.markGraphDirty(); }

//==============================================================================
ClipSlotList::ClipSlotList (AudioTrack& t, juce::ValueTree parent) : track (t), state (parent) {}
ClipSlotList::~ClipSlotList() = default;

juce::Array<ClipSlot*> ClipSlotList::getClipSlots() const
{
    juce::Array<ClipSlot*> result;

    for (auto* s : slots)
        result.add (s);

    return result;
}

void ClipSlotList::ensureNumberOfSlots (int n)
{
    // Never removes slots, so a track with more than n keeps them.
    while (slots.size() < n)
    {
        juce::ValueTree s (slotType);
        state.addChild (s, -1, nullptr);
        slots.add (new ClipSlot (track, s));
    }
}

void ClipSlotList::insertSlot (int index)
{
    index = juce::jlimit (0, slots.size(), index);
    juce::ValueTree s (slotType);
    state.addChild (s, index, nullptr);
    slots.insert (index, new ClipSlot (track, s));
}

void ClipSlotList::deleteSlot (int index)
{
    if (auto* s = slots[index])
    {
        // Detaches the clip first, so that anything still holding it sees a clip without an owner.
        if (auto* c = s->getClip())
            s->removeClip (c);

        state.removeChild (s->state, nullptr);
        slots.remove (index);
    }
}

//==============================================================================
namespace
{
// Stored as an int in decidedFollow, where -1 means not yet decided; none is therefore a decision
// like the others.
enum class Follow : juce::uint8 { none, playAgain, globalStop, next, previous, first, last, any };

// An unknown name counts as none, yet its weight still takes part in the draw.
Follow followFor (const juce::String& name)
{
    if (name == "trackNext")        return Follow::next;
    if (name == "trackPrevious")    return Follow::previous;
    if (name == "trackFirst")       return Follow::first;
    if (name == "trackLast")        return Follow::last;
    if (name == "trackAny")         return Follow::any;
    if (name == "globalStop")       return Follow::globalStop;
    if (name == "globalPlayAgain")  return Follow::playAgain;
    return Follow::none;
}

// Plays the launched clips of one track through their own players. Its placement spans practically
// the whole timeline, since the launch beats decide what sounds, not the clips' positions.
class LauncherPlayer : public ClipPlayer
{
public:
    struct Entry
    {
        std::shared_ptr<LaunchHandle> handle;
        std::unique_ptr<ClipPlayer> player;
        EditItemID clipID = 0;
        bool loops = false;
        double lengthBeats = 0.0; // the loop (or the whole clip without one)
        double followBeats = 0.0; // 0: no follow action
        std::array<std::pair<Follow, float>, 8> actions {};
        int numActions = 0;
        float totalWeight = 0.0f;
    };

    LauncherPlayer (EditItemID trackID, TrackRenderState& st, LaunchQType q, juce::int64 s, LauncherSharedState::Ptr sh)
        : ClipPlayer (trackID, { -1.0e12, 1.0e12 }), state (st), quantisation (q), seed (s), shared (std::move (sh))
    {
    }

    std::vector<Entry> entries; // in scene order

    int getMaxMidiMessagesPerBlock() const noexcept override
    {
        int n = 16;

        // Counted twice because a clip can be rendered in the same block once for the pass that
        // ended and once for the pass that began. Three clips of 100 messages give 16 + 600 = 616.
        for (auto& e : entries)
            n += 2 * e.player->getMaxMidiMessagesPerBlock();

        return juce::jmin (16384, n);
    }

    bool ownsNotesOf (std::uint64_t owner) const noexcept override
    {
        for (auto& e : entries)
            if (e.clipID == owner)
                return true;

        return false;
    }

    // Notes belong to the child clips' IDs, so the question goes to the matching child, with the
    // placement render uses for it. Nothing sounds on for a clip that has stopped.
    bool isNoteStillSoundingFor (std::uint64_t owner, int channel, int note, const ClipRenderContext& rc) const noexcept override
    {
        for (auto& e : entries)
            if (e.clipID == owner)
                return e.handle->audio.playing && e.player->isNoteStillSoundingAt (channel, note, rc, placementOf (rc, e));

        return false;
    }

    void transportStopped() noexcept override
    {
        for (auto& e : entries)
        {
            auto& a = e.handle->audio;
            // A waiting start is left alone and published as still queued, so a launch requested
            // earlier survives the stop of the transport.
            a.playing = false;
            a.stop = a.follow = LaunchHandle::AudioState::never;
            e.handle->publishState (false, a.hasPendingStart, false, a.start, a.start);
        }
    }

    void render (ClipRenderContext& rc) noexcept override
    {
        const auto& t = *rc.tempo;
        const double b0 = rc.startBeat, b1 = rc.endBeat;
        numSegments = 0;

        // The generator is kept in the track's render state and seeded again only when the seed
        // changes, so rebuilding the graph does not restart the random sequence. Mixing in the ID
        // separates the sequences of players with different IDs.
        if (state.followSeed != seed)
        {
            state.followRandom.setSeed (seed ^ (juce::int64) clipID);
            state.followSeed = seed;
        }

        // A global stop chosen by any track.
        const auto stopSerial = shared->globalStopSerial.load (std::memory_order_acquire);

        if (stopSerial != state.seenGlobalStop)
        {
            state.seenGlobalStop = stopSerial;
            // A stop beat already passed takes effect at the block start. Taking the smaller value
            // below means a global stop can bring a clip's own stop forward but never delay it.
            const double at = juce::jmax (b0, shared->globalStopBeat.load (std::memory_order_acquire));

            for (auto& e : entries)
                if (e.handle->audio.playing)
                    e.handle->audio.stop = juce::jmin (e.handle->audio.stop, at);
        }

        // After a jump the launched clips stay on the grid: a clip whose start
        // now lies ahead moves back by whole loops.
        if (! rc.contiguous)
        {
            for (auto& e : entries)
            {
                auto& a = e.handle->audio;

                if (a.playing && a.start > b0 && e.loops && e.lengthBeats > 0.0)
                {
                    // Example: a 4-beat loop started at 16 and a jump to beat 5 give ceil (11 / 4)
                    // = 3 loops, so the start moves by 12 to 4 and the loop keeps its phase. A
                    // follow beat of 24 moves along to 12.
                    const double shift = std::ceil ((a.start - b0) / e.lengthBeats) * e.lengthBeats;
                    a.start -= shift;

                    if (a.follow < LaunchHandle::AudioState::never)
                        a.follow = juce::jmax (b0, a.follow - shift);
                }
                else if (a.playing && a.start > b0)
                {
                    // Without a loop there is no whole number of passes to move back by, so the
                    // clip just ends.
                    a.playing = false;
                }
            }
        }

        // Requests from the message thread, quantised from this block on.
        for (auto& e : entries)
        {
            auto& a = e.handle->audio;
            const auto r = e.handle->takeRequest (a.seenSerial);

            if (r.request == LaunchHandle::Request::play)
            {
                a.hasPendingStart = true;
                // Replaces a start already waiting for this clip. A requested beat that has passed
                // means now, so it becomes the block start.
                a.pendingStart = juce::jmax (b0, r.beat >= 0.0 ? r.beat : LaunchQuantisation::getNextLaunchBeat (t, quantisation, b0));
            }
            else if (r.request == LaunchHandle::Request::stop)
            {
                // An earlier stop already scheduled stays in force.
                if (a.playing)
                    a.stop = juce::jmin (a.stop, juce::jmax (b0, r.beat >= 0.0 ? r.beat : LaunchQuantisation::getNextLaunchBeat (t, quantisation, b0)));

                // Done even for a clip that is not playing, so a stop also cancels a launch still
                // waiting for its beat.
                a.hasPendingStart = false;
            }
        }

        // Follow actions due in this block or the next are chosen now, so that
        // a global stop reaches every track before its beat.
        for (int i = 0; i < (int) entries.size(); ++i)
        {
            auto& a = entries[(size_t) i].handle->audio;

            // Looks one block length ahead: for a block from 10 to 10.5, follow beats before 11
            // are decided. The check on decidedFollow keeps a decision made in one block from
            // being drawn again in the next.
            if (a.playing && a.decidedFollow < 0 && a.follow < b1 + (b1 - b0))
                decideFollowAction (i, b1);
        }

        // The block's events in time order: stops, then follow actions, then starts.
        for (int guard = 0; guard < 256; ++guard)
        {
            int which = -1, kind = 0;
            double when = b1;

            for (int i = 0; i < (int) entries.size(); ++i)
            {
                const auto& a = entries[(size_t) i].handle->audio;

                auto consider = [&] (double beat, int k)
                {
                    // Overdue events, such as a stop that a forward jump has skipped, happen at
                    // the block start.
                    beat = juce::jmax (beat, b0);

                    // An event exactly on b1 belongs to the next block. On equal beats the smaller
                    // kind wins, which lets a follow action queue its target and the next pass
                    // start it on the same beat.
                    if (beat < b1 && (beat < when || (beat == when && k < kind)))
                    {
                        when = beat;
                        which = i;
                        kind = k;
                    }
                };

                if (a.playing)
                {
                    consider (a.stop, 0);
                    consider (a.follow, 1);
                }

                if (a.hasPendingStart)
                    consider (a.pendingStart, 2);
            }

            if (which < 0)
                break;

            if (kind == 0)
                close (which, when);
            else if (kind == 1)
                applyFollowAction (which, when, b1);
            else
                start (which, when);
        }

        // Render what ended in this block, then what plays on.
        for (int i = 0; i < numSegments; ++i)
        {
            const auto& seg = segments[(size_t) i];
            // The segment keeps the beat where the pass began, perhaps many blocks ago, so the
            // child gets the same start it was rendered with before.
            entries[(size_t) seg.entry].player->renderAt (rc, { t.toTime (seg.start), t.toTime (seg.end) });
        }

        for (auto& e : entries)
        {
            auto& a = e.handle->audio;

            if (a.playing)
                e.player->renderAt (rc, placementOf (rc, e));

            e.handle->publishState (a.playing, a.hasPendingStart, a.playing && a.stop < LaunchHandle::AudioState::never,
                                    a.start, b1);
        }
    }

private:
    // One pass of a clip that ended in this block, in beats; entry is an index into entries.
    struct Segment
    {
        int entry;
        double start, end;
    };

    TimeRange placementOf (const ClipRenderContext& rc, const Entry& e) const noexcept
    {
        const auto& a = e.handle->audio;
        // A clip with no stop scheduled gets a far-off end in seconds instead of having the marker
        // value converted by the tempo table.
        const double end = a.stop < LaunchHandle::AudioState::never ? rc.tempo->toTime (a.stop) : 1.0e12;
        return { rc.tempo->toTime (a.start), end };
    }

    // Ends a playing pass and notes it down, so that render can still play its last part in this
    // block.
    void close (int index, double beat) noexcept
    {
        auto& a = entries[(size_t) index].handle->audio;

        if (! a.playing)
            return;

        // The array is fixed so that nothing is allocated while rendering. Beyond 32 ends in one
        // block the clip is still stopped, only without a segment.
        if (numSegments < (int) segments.size())
            segments[(size_t) numSegments++] = { index, a.start, beat };

        a.playing = false;
        a.stop = a.follow = LaunchHandle::AudioState::never;
        a.decidedFollow = -1;
    }

    void start (int index, double beat) noexcept
    {
        // One launched clip per track.
        for (int i = 0; i < (int) entries.size(); ++i)
            close (i, beat);

        auto& e = entries[(size_t) index];
        auto& a = e.handle->audio;
        a.playing = true;
        a.start = beat;
        a.hasPendingStart = false;
        // A clip without a loop ends after its own length, while a looping one runs until
        // something stops it. With a follow duration of 16 beats, a start at 8 sets the follow
        // beat to 24.
        a.stop = (! e.loops && e.lengthBeats > 0.0) ? beat + e.lengthBeats : LaunchHandle::AudioState::never;
        a.follow = (e.numActions > 0 && e.followBeats > 0.0) ? beat + e.followBeats : LaunchHandle::AudioState::never;
        a.decidedFollow = -1;
    }

    // Works on indices into entries, which leave out empty slots, so next means the next clip and
    // not the next scene. It wraps round: with three clips, next from 2 is 0 and previous from 0
    // is 2. A random pick may be the same clip.
    int findTarget (int from, Follow f) noexcept
    {
        const int n = (int) entries.size();

        switch (f)
        {
            case Follow::next:     return n > 1 ? (from + 1) % n : from;
            case Follow::previous: return n > 1 ? (from + n - 1) % n : from;
            case Follow::first:    return 0;
            case Follow::last:     return n - 1;
            case Follow::any:      return state.followRandom.nextInt (n);
            default:               return from;
        }
    }

    void decideFollowAction (int index, double blockEnd) noexcept
    {
        auto& e = entries[(size_t) index];
        auto& a = e.handle->audio;
        Follow chosen = Follow::none;

        if (e.totalWeight > 0.0f)
        {
            // Weighted draw: with weights 1 and 3 and a random 0.5, r starts at 2, the first
            // action leaves 1 and the second -2, so the second is chosen. If rounding never takes
            // r below 0, the last action stands.
            float r = state.followRandom.nextFloat() * e.totalWeight;

            for (int i = 0; i < e.numActions; ++i)
            {
                chosen = e.actions[(size_t) i].first;
                r -= e.actions[(size_t) i].second;

                if (r < 0.0f)
                    break;
            }
        }

        a.decidedFollow = (int) chosen;
        // Settled together with the action, so a random target is drawn once and stays the same
        // until the follow beat.
        a.followTarget = findTarget (index, chosen);

        if (chosen == Follow::globalStop)
        {
            // Announced now for the follow beat (or, when that is already in
            // this block, for its end).
            const double at = juce::jmax (a.follow, blockEnd);
            // The beat is stored before the serial goes up, because the other tracks read the beat
            // only after they notice a new serial.
            shared->globalStopBeat.store (at, std::memory_order_release);
            // fetch_add returns the old value, hence the + 1. This track marks its own
            // announcement as seen and applies it to its clips right below.
            state.seenGlobalStop = shared->globalStopSerial.fetch_add (1, std::memory_order_acq_rel) + 1;

            for (auto& other : entries)
                if (other.handle->audio.playing)
                    other.handle->audio.stop = juce::jmin (other.handle->audio.stop, at);

            // Clearing both keeps the stop from being chosen again and tells applyFollowAction
            // that nothing is left to do.
            a.follow = LaunchHandle::AudioState::never;
            a.decidedFollow = -1;
        }
    }

    void applyFollowAction (int index, double beat, double blockEnd) noexcept
    {
        auto& a = entries[(size_t) index].handle->audio;

        // Needed for a clip that started within this block and whose follow beat also lies in it,
        // as the look-ahead in render had already run.
        if (a.decidedFollow < 0)
            decideFollowAction (index, blockEnd);

        if (a.decidedFollow < 0)
            return; // a global stop, already scheduled

        const auto chosen = (Follow) a.decidedFollow;
        const int target = a.followTarget;
        a.decidedFollow = -1;

        switch (chosen)
        {
            case Follow::none:
                // The clip plays on and chooses no further action until it is started again.
                a.follow = LaunchHandle::AudioState::never;
                break;

            case Follow::playAgain:
                // Also sets the next follow beat, so the clip keeps choosing an action after each
                // duration.
                start (index, beat);
                break;

            case Follow::globalStop: // scheduled when it was chosen
                break;

            case Follow::next:
            case Follow::previous:
            case Follow::first:
            case Follow::last:
            case Follow::any:
            {
                // When the target is the clip itself, as with the only clip on a track, it starts
                // afresh.
                if (target == index || ! juce::isPositiveAndBelow (target, (int) entries.size()))
                {
                    start (index, beat);
                }
                else
                {
                    auto& ta = entries[(size_t) target].handle->audio;
                    // Only queues the target; the event loop starts it on this same beat, and
                    // start then closes the current clip, which leaves no gap between them.
                    // Clearing the follow beat keeps the loop from finding this action again.
                    ta.hasPendingStart = true;
                    ta.pendingStart = beat;
                    a.follow = LaunchHandle::AudioState::never;
                }

                break;
            }
        }
    }

    // Held by reference, so it has to outlive the player.
    TrackRenderState& state;
    const LaunchQType quantisation;
    const juce::int64 seed;
    const LauncherSharedState::Ptr shared;
    std::array<Segment, 32> segments {};
    int numSegments = 0;
};
} // namespace

// Builds the launcher part of a track for a new graph, or returns null when it would have nothing
// to play. The order of the entries is the order of the slots, and the follow actions rely on it.
std::unique_ptr<ClipPlayer> createLauncherPlayer (AudioTrack& track, const ClipPlayerBuildInfo& info)
{
    // The launcher is a live instrument: offline renders play the arrangement.
    if (info.rendering)
        return {};

    auto& edit = track.edit;
    auto& tempo = edit.tempoSequence;
    auto player = std::make_unique<LauncherPlayer> (track.itemID, *track.getRenderState(), edit.getLaunchQuantisation().getType(),
                                                    edit.getFollowActionSeed(), edit.getLauncherSharedState());

    for (auto* slot : track.getClipSlotList().getClipSlots())
    {
        auto* clip = slot->getClip();

        if (clip == nullptr)
            continue;

        auto child = clip->createPlayer (info);

        // A clip without a player gets no entry, so follow actions pass over it as they do over an
        // empty slot.
        if (child == nullptr)
            continue;

        LauncherPlayer::Entry e;
        e.handle = clip->getLaunchHandle();
        e.player = std::move (child);
        e.clipID = clip->itemID;

        const auto loop = clip->getLoopRangeBeats();
        e.loops = loop.getLength() > 0.0;

        if (e.loops)
        {
            // Wave clips count their loop in quarter notes of their content.
            const bool quarters = dynamic_cast<AudioClipBase*> (clip) != nullptr;
            // The launcher counts in beats of the time signature's denominator: in 6/8 a loop of 3
            // quarter notes is 3 * 8 / 4 = 6 beats.
            e.lengthBeats = quarters ? loop.getLength() * tempo.getTimeSigAt (0.0).getDenominator() / 4.0 : loop.getLength();
        }
        else
        {
            // The length in seconds is converted as though the clip began at edit time 0.
            e.lengthBeats = tempo.toBeats (clip->getPosition().getLength());
        }

        for (auto& f : clip->getFollowActions())
        {
            // Takes the first eight actions with a positive weight. The total grows only with
            // those taken, so that the draw in decideFollowAction matches the array.
            if (e.numActions < (int) e.actions.size() && f.weight > 0.0f)
            {
                e.actions[(size_t) e.numActions++] = { followFor (f.name), f.weight };
                e.totalWeight += f.weight;
            }
        }

        // Counted in loops, 4 passes of a 4-beat loop make 16 beats. A result of 0 means that
        // start schedules no follow action.
        e.followBeats = clip->getFollowActionDurationType() == FollowActionDurationType::beats
                          ? clip->getFollowActionBeats()
                          : clip->getFollowActionNumLoops() * e.lengthBeats;

        player->entries.push_back (std::move (e));
    }

    if (player->entries.empty())
        return {};

    return player;
}
} // namespace mivodaw::audio
