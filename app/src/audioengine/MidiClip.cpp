/*
 * Keeps a clip's MIDI as a ValueTree, compiles it into sorted event and note arrays, and plays
 * those arrays block by block. MidiList and the item functions read and write the tree, while
 * MidiClip swaps whole sequences and takes in and out of it. CompiledMidiSequence::compile turns
 * the tree into its playable form, which the clip caches and createPlayer hands to a
 * MidiClipPlayer. The player maps the block's edit beats to content beats and searches the arrays,
 * so both must stay sorted by beat. compileSideBySide fills the caches of many clips at once,
 * before their players ask for them.
 */
#include "MidiClip.h"
#include "base/Threads.h"
#include "Edit.h"
#include "SideBySide.h"
#include <algorithm>
#include <cmath>

namespace mivodaw::audio
{
namespace
{
const juce::Identifier sequenceType ("SEQUENCE");
const juce::Identifier noteType ("NOTE");
const juce::Identifier controlType ("CONTROL");

// The items' property names, made once: an Identifier made from text looks
// the text up in the global string pool under its lock, which a song of a
// quarter of a million notes would do a few million times when built.
const juce::Identifier pitchID ("p"), beatID ("b"), lengthID ("l"), velocityID ("v"), colourID ("c"), controllerTypeID ("type"),
    controllerValueID ("val"), versionID ("ver"), channelNumberID ("channelNumber");

//==============================================================================
constexpr int maxLoopWrapsPerBlock = 1024;

// Keeps no state of its own between blocks: its fields are const, and the notes it holds are
// tracked in rc.notes under the clip's ID.
class MidiClipPlayer : public ClipPlayer
{
public:
    MidiClipPlayer (EditItemID id, ClipPosition pos, BeatRange loop, CompiledMidiSequence::Ptr seq)
        : ClipPlayer (id, pos.time), offsetSeconds (pos.offset),
          loopStart (loop.getStart()), loopLength (loop.getLength()), sequence (std::move (seq))
    {
    }

    int getMaxMidiMessagesPerBlock() const noexcept override
    {
        // A looped clip counts its events twice, for a block that spans a wrap, and 16 are spare:
        // 100 events give 116 unlooped and 216 looped. The cap of 8192 holds for large sequences.
        return juce::jmin (8192, (int) sequence->events.size() * (loopLength > 0 ? 2 : 1) + 16);
    }

    void render (ClipRenderContext& rc) noexcept override { renderAt (rc, time); }

    void renderAt (ClipRenderContext& rc, TimeRange placement) noexcept override
    {
        if (! rc.playing)
            return;

        const auto& tempo = *rc.tempo;
        const double clipStartBeat = tempo.toBeats (placement.start);
        // An end beyond 1.0e11 seconds counts as endless and does not go through the tempo
        // conversion.
        const double clipEndBeat = placement.end > 1.0e11 ? 1.0e300 : tempo.toBeats (placement.end);
        // The offset is in seconds, so its length in beats depends on the tempo where the clip
        // lies. At a steady 120 bpm a clip at 4 s with a 1 s offset gives 10 - 8 = 2 beats.
        const double offsetBeats = tempo.toBeats (placement.start + offsetSeconds) - clipStartBeat;

        // Only the part of the block that the clip covers is played.
        const double from = juce::jmax (rc.startBeat, clipStartBeat);
        const double to = juce::jmin (rc.endBeat, clipEndBeat);

        if (from < to)
        {
            // content beat = edit beat - base
            const double base = clipStartBeat - offsetBeats;

            // With a clip at beat 8 and an offset of 2 beats, base is 6, so edit beat 8 plays
            // content beat 2.
            if (loopLength <= 0.0)
            {
                emitRange (rc, from - base, to - base, base);
            }
            else
            {
                // u counts beats as if the loop were unrolled, and k is the repeat it falls in.
                // With a loop of 4 beats and a block from 3.5 to 4.5, repeat 0 plays 3.5 to 4 and
                // repeat 1 then plays 0 to 0.5, both counted from loopStart.
                double u = from - base, uEnd = to - base;
                double k = std::floor (u / loopLength);

                // A block walks at most maxLoopWrapsPerBlock repeats: a loop
                // too short for the block (or too far out for a double to
                // step a repeat) ends the clip's output for the block instead
                // of holding the audio thread.
                for (int wraps = 0; u < uEnd && wraps < maxLoopWrapsPerBlock; ++wraps)
                {
                    const double wrapAt = (k + 1.0) * loopLength;
                    const double segmentEnd = juce::jmin (uEnd, wrapAt);
                    // Takes a content beat of this repeat back to its edit beat: loopStart + u - k
                    // * loopLength plus shift is base + u.
                    const double shift = base + k * loopLength - loopStart;
                    emitRange (rc, loopStart + u - k * loopLength, loopStart + segmentEnd - k * loopLength, shift);

                    // A note that reaches past the loop's end has its note-off outside the range
                    // played, so it is released here. This comes after the segment's own events
                    // and before the next repeat's, whose note-ons on the same beat must not be
                    // cut.
                    if (uEnd >= wrapAt)
                        rc.notes->releaseAllOwnedBy (*rc.midi, clipID, rc.timeStampForBeat (base + wrapAt));

                    u = segmentEnd;
                    k += 1.0;
                }
            }
        }

        // The clip's end cuts whatever it still holds.
        if (clipEndBeat >= rc.startBeat && clipEndBeat < rc.endBeat)
            rc.notes->releaseAllOwnedBy (*rc.midi, clipID, rc.timeStampForBeat (clipEndBeat));
    }

    // Works out from the compiled notes alone whether this clip would be holding the note at the
    // block's first beat, using the same beat mapping as renderAt.
    bool isNoteStillSoundingAt (int midiChannel, int note, const ClipRenderContext& rc, TimeRange placement) const noexcept override
    {
        if (midiChannel != sequence->midiChannel)
            return false;

        const auto& tempo = *rc.tempo;
        const double clipStartBeat = tempo.toBeats (placement.start);
        const double clipEndBeat = placement.end > 1.0e11 ? 1.0e300 : tempo.toBeats (placement.end);
        const double b = rc.startBeat;

        // The clip's end is exclusive, as it is in renderAt.
        if (b < clipStartBeat || b >= clipEndBeat)
            return false;

        const double offsetBeats = tempo.toBeats (placement.start + offsetSeconds) - clipStartBeat;
        double c = b - clipStartBeat + offsetBeats;
        double windowStart = -1.0e300, windowEnd = 1.0e300;

        if (loopLength > 0.0)
        {
            // Folds the beat into the loop: with loopStart 2, loopLength 4 and c = 9, the
            // remainder is 1 and c becomes 3.
            c = loopStart + (c - std::floor (c / loopLength) * loopLength);
            // A looped clip never plays the note-on of a note that starts before the loop, and a
            // wrap cuts those that run past its end, so the window limits both ends of a note.
            windowStart = loopStart;
            windowEnd = loopStart + loopLength;
        }

        const auto& notes = sequence->notes;
        // Finds the first note that starts after c; the candidates all lie before it and are
        // walked backwards.
        auto it = std::upper_bound (notes.begin(), notes.end(), c,
                                    [] (double v, const CompiledMidiSequence::Note& n) { return v < n.start; });

        while (it != notes.begin())
        {
            --it;

            // Starts only get earlier from here, and no note is longer than maxNoteLength, so none
            // further back can reach c. With a longest note of 4 beats and c = 10, a note that
            // starts at 5.5 is over by 9.5 and ends the search.
            if (it->start < c - sequence->maxNoteLength)
                break;

            if (it->pitch == note && it->start >= windowStart && it->start <= c && c < juce::jmin (it->end, windowEnd))
                return true;
        }

        return false;
    }

private:
    // Plays the events from contentFrom up to but not including contentTo. An event on the border
    // of two adjoining ranges therefore belongs to the later one and is not played twice.
    void emitRange (ClipRenderContext& rc, double contentFrom, double contentTo, double shift) noexcept
    {
        const auto& events = sequence->events;
        auto it = std::lower_bound (events.begin(), events.end(), contentFrom,
                                    [] (const CompiledMidiSequence::Event& e, double v) { return e.beat < v; });
        const int channel = sequence->midiChannel;

        for (; it != events.end() && it->beat < contentTo; ++it)
        {
            const double t = rc.timeStampForBeat (it->beat + shift);

            switch (it->kind)
            {
                case CompiledMidiSequence::controller:
                    rc.midi->addMidiMessage (juce::MidiMessage::controllerEvent (channel, it->data1, it->data2), t);
                    break;

                case CompiledMidiSequence::noteOn:
                    // Note-ons and note-offs go through rc.notes with the clip's ID, which is how
                    // releaseAllOwnedBy finds what to end at a wrap or at the clip's end.
                    rc.notes->noteOn (*rc.midi, channel, it->data1, it->data2, t, clipID);
                    break;

                // Both kinds are sent alike; they differ only in their place in the playing order.
                case CompiledMidiSequence::noteOff:
                case CompiledMidiSequence::zeroLengthNoteOff:
                    rc.notes->noteOff (*rc.midi, channel, it->data1, t, clipID);
                    break;

                default:
                    break;
            }
        }
    }

    // The offset is in seconds, the loop in beats. A loopLength of 0 means the clip is not looped.
    const double offsetSeconds, loopStart, loopLength;
    // The player's own reference, which keeps the events alive when the clip drops or replaces its
    // cached sequence.
    const CompiledMidiSequence::Ptr sequence;
};
} // namespace

//==============================================================================
namespace
{
// Builds a detached tree, so there is nothing to undo until it is added to a sequence. Velocity
// stops at 1 because a MIDI note-on with velocity 0 means a note-off.
juce::ValueTree makeNoteState (int pitch, double startBeat, double lengthBeats, int velocity, int colourIndex)
{
    juce::ValueTree n (noteType);
    n.setProperty (pitchID, juce::jlimit (0, 127, pitch), nullptr);
    n.setProperty (beatID, startBeat, nullptr);
    n.setProperty (lengthID, juce::jmax (0.0, lengthBeats), nullptr);
    n.setProperty (velocityID, juce::jlimit (1, 127, velocity), nullptr);
    n.setProperty (colourID, colourIndex, nullptr);
    return n;
}

// Stores type and value as given; compile limits the value and leaves out types that it cannot
// play.
juce::ValueTree makeControllerState (double beat, int controllerType, int controllerValue)
{
    juce::ValueTree c (controlType);
    c.setProperty (beatID, beat, nullptr);
    c.setProperty (controllerTypeID, controllerType, nullptr);
    c.setProperty (controllerValueID, controllerValue, nullptr);
    return c;
}

// number and value are the pitch and velocity of a note, or the type and value of a controller. An
// item carries no colour, so a note made from one gets colour 0.
juce::ValueTree makeItemState (const MidiItem& item)
{
    return item.isController ? makeControllerState (item.beat, item.number, item.value)
                             : makeNoteState (item.number, item.beat, item.length, item.value, 0);
}

bool isItem (const juce::ValueTree& child)
{
    return child.hasType (noteType) || child.hasType (controlType);
}

MidiItem itemOf (const juce::ValueTree& child)
{
    // A controller has no length and reports 0.
    if (child.hasType (controlType))
        return { true, (int) child.getProperty (controllerTypeID, 0), (double) child.getProperty (beatID, 0.0), 0.0, (int) child.getProperty (controllerValueID, 0) };

    // The defaults for missing properties are those compile uses, so an incomplete note reads the
    // same as it plays.
    return { false, (int) child.getProperty (pitchID, 60), (double) child.getProperty (beatID, 0.0),
             (double) child.getProperty (lengthID, 0.0), (int) child.getProperty (velocityID, 100) };
}

// The same properties as makeItemState, written into a child already in a sequence.
void rewriteItemState (juce::ValueTree& child, const MidiItem& item)
{
    if (item.isController)
    {
        child.setProperty (beatID, item.beat, nullptr);
        child.setProperty (controllerTypeID, item.number, nullptr);
        child.setProperty (controllerValueID, item.value, nullptr);
    }
    else
    {
        child.setProperty (pitchID, juce::jlimit (0, 127, item.number), nullptr);
        child.setProperty (beatID, item.beat, nullptr);
        child.setProperty (lengthID, juce::jmax (0.0, item.length), nullptr);
        child.setProperty (velocityID, juce::jlimit (1, 127, item.value), nullptr);
        // Gives the note the colour that makeItemState would, whatever colour the child had
        // before.
        child.setProperty (colourID, 0, nullptr);
    }
}

// Ascending beats with NaN last, so the order stays a strict weak one.
bool beatBefore (double a, double b) noexcept
{
    // With a plain a < b, NaN would count as equal to every beat while 1 and 2 still differ, which
    // the standard sorts do not allow. Here 1 comes before NaN, and NaN comes before nothing.
    if (std::isnan (b))
        return ! std::isnan (a);

    return a < b;
}
} // namespace

// On the same beat controllers come before notes, so a note starts with their values already set.
// Two items of one kind on one beat compare as equal and rely on a stable sort to keep their
// order.
bool playsBefore (const MidiItem& a, const MidiItem& b) noexcept
{
    if (beatBefore (a.beat, b.beat))
        return true;

    if (beatBefore (b.beat, a.beat))
        return false;

    return a.isController && ! b.isController;
}

void sortIntoPlayingOrder (std::vector<MidiItem>& items)
{
    // Items already in order cost one pass and no sort.
    if (! std::is_sorted (items.begin(), items.end(), playsBefore))
        std::stable_sort (items.begin(), items.end(), playsBefore);
}

juce::ValueTree makeMidiSequenceState (int midiChannel)
{
    juce::ValueTree s (sequenceType);
    s.setProperty (versionID, 1, nullptr);
    s.setProperty (channelNumberID, juce::jlimit (1, 16, midiChannel), nullptr);
    return s;
}

void appendMidiItem (juce::ValueTree& sequenceState, const MidiItem& item)
{
    sequenceState.appendChild (makeItemState (item), nullptr);
}

//==============================================================================
void MidiNote::setStartAndLength (double start, double length, juce::UndoManager* um)
{
    state.setProperty (beatID, start, um);
    // A negative length becomes 0; the start is stored as given.
    state.setProperty (lengthID, juce::jmax (0.0, length), um);
}

// Returns the explicit tree the list was made with, such as a take, or else the clip's own
// sequence. Although const, it adds an empty sequence on channel 1 to the clip when there is none,
// and that step is not undoable.
juce::ValueTree MidiList::getState() const
{
    if (explicitState.isValid())
        return explicitState;

    auto s = clip.state.getChildWithName (sequenceType);

    if (! s.isValid())
    {
        s = makeMidiSequenceState (1);
        clip.state.addChild (s, -1, nullptr);
    }

    return s;
}

void MidiList::clear (juce::UndoManager* um)
{
    // Removes the items only; the channel and version are properties and stay.
    getState().removeAllChildren (um);
}

MidiNote MidiList::addNote (int pitch, double startBeat, double lengthBeats, int velocity, int colourIndex, juce::UndoManager* um)
{
    auto n = makeNoteState (pitch, startBeat, lengthBeats, velocity, colourIndex);
    getState().addChild (n, -1, um);
    return { n };
}

MidiControllerEvent MidiList::addControllerEvent (double beat, int controllerType, int controllerValue, juce::UndoManager* um)
{
    auto c = makeControllerState (beat, controllerType, controllerValue);
    getState().addChild (c, -1, um);
    return { c };
}

// Each result refers to the child in the sequence and is not a copy, so editing one edits the
// clip.
juce::Array<MidiNote> MidiList::getNotes() const
{
    juce::Array<MidiNote> result;

    for (auto child : getState())
        if (child.hasType (noteType))
            result.add ({ child });

    return result;
}

juce::Array<MidiControllerEvent> MidiList::getControllerEvents() const
{
    juce::Array<MidiControllerEvent> result;

    for (auto child : getState())
        if (child.hasType (controlType))
            result.add ({ child });

    return result;
}

int MidiList::getNumNotes() const
{
    int n = 0;

    for (auto child : getState())
        if (child.hasType (noteType))
            ++n;

    return n;
}

// Positions in the result count only notes and controllers, skipping any other child.
// rewriteSequenceItems expects its indexes counted in the same way.
std::vector<MidiItem> MidiList::getItems() const
{
    std::vector<MidiItem> result;
    const auto s = getState();
    result.reserve ((size_t) s.getNumChildren());

    for (auto child : s)
        if (isItem (child))
            result.push_back (itemOf (child));

    return result;
}

int MidiList::getNumItems() const
{
    int n = 0;

    for (auto child : getState())
        if (isItem (child))
            ++n;

    return n;
}

int MidiList::getMidiChannel() const
{
    return juce::jlimit (1, 16, (int) getState().getProperty (channelNumberID, 1));
}

void MidiList::setMidiChannel (int channel, juce::UndoManager* um)
{
    getState().setProperty (channelNumberID, juce::jlimit (1, 16, channel), um);
}

//==============================================================================
CompiledMidiSequence::Ptr CompiledMidiSequence::compile (const juce::ValueTree& seq)
{
    // Works from the given tree alone and touches no clip, which lets compileSideBySide run it for
    // several clips at once.
    Ptr c = new CompiledMidiSequence();
    c->midiChannel = juce::jlimit (1, 16, (int) seq.getProperty (channelNumberID, 1));

    // The events play by beat, then kind, then the order the items come in.
    // The starts (note-ons, controllers) and the ends (note-offs) are each
    // kept in item order and sorted by beat and kind alone, stably, which
    // keeps that order among equals; a start and an end never share a kind,
    // so merging the two lists gives the one order a sort of all of them by
    // beat, kind and item order would. The starts mostly come in playing
    // order already and are then left as they are.
    std::vector<Event> starts, ends;
    const auto numChildren = (size_t) seq.getNumChildren();
    starts.reserve (numChildren);
    ends.reserve (numChildren);
    c->notes.reserve (numChildren);

    // A property read in place (no copy of its value), or the default.
    const auto number = [] (const juce::ValueTree& item, const juce::Identifier& name, auto fallback)
    {
        const auto* v = item.getPropertyPointer (name);
        return v != nullptr ? static_cast<decltype (fallback)> (*v) : fallback;
    };

    for (const auto& child : seq)
    {
        if (child.hasType (noteType))
        {
            const int pitch = juce::jlimit (0, 127, number (child, pitchID, 60));
            const double start = number (child, beatID, 0.0);
            const double length = juce::jmax (0.0, number (child, lengthID, 0.0));
            const int velocity = juce::jlimit (1, 127, number (child, velocityID, 100));

            starts.push_back ({ start, noteOn, (juce::uint8) pitch, (juce::uint8) velocity });
            // A note at beat 1 with length 0.5 ends at 1.5. A zero-length note ends on the very
            // beat it starts, so its end has a kind of its own that can be ordered apart from the
            // ends of earlier notes.
            ends.push_back ({ start + length, length > 0.0 ? noteOff : zeroLengthNoteOff, (juce::uint8) pitch, 0 });
            // Whole notes are kept beside the events for isNoteStillSoundingAt, and the longest
            // length bounds its backward search.
            c->notes.push_back ({ start, start + length, (juce::uint8) pitch });
            c->maxNoteLength = juce::jmax (c->maxNoteLength, length);
        }
        else if (child.hasType (controlType))
        {
            const int type = number (child, controllerTypeID, 0);

            if (type < 0 || type > 127) // other controller kinds are not played
                continue;

            // Values are held in 14 bits, and the upper 7 become the data byte: 8192 >> 7 is 64,
            // and 16383 gives 127.
            const int value = juce::jlimit (0, 16383, number (child, controllerValueID, 0));
            starts.push_back ({ number (child, beatID, 0.0), controller, (juce::uint8) type, (juce::uint8) (value >> 7) });
        }
    }

    // Events equal in beat and kind compare as equal, which leaves their order to the stable sort.
    const auto playsFirst = [] (const Event& a, const Event& b)
    {
        if (a.beat != b.beat)
            return a.beat < b.beat;

        return a.kind < b.kind;
    };

    for (auto* list : { &starts, &ends })
        if (! std::is_sorted (list->begin(), list->end(), playsFirst))
            std::stable_sort (list->begin(), list->end(), playsFirst);

    c->events.resize (starts.size() + ends.size());
    std::merge (starts.begin(), starts.end(), ends.begin(), ends.end(), c->events.begin(), playsFirst);

    // Starts that rise strictly have one order only, the one they are in;
    // where any two meet, the sort puts them as it always has.
    const auto notRising = [] (const Note& a, const Note& b) { return ! (a.start < b.start); };
    // isNoteStillSoundingAt searches these by start, so they must ascend.
    if (std::adjacent_find (c->notes.begin(), c->notes.end(), notRising) != c->notes.end())
        std::sort (c->notes.begin(), c->notes.end(), [] (const Note& a, const Note& b) { return a.start < b.start; });
    return c;
}

//==============================================================================
MidiClip::Ptr ClipOwner::insertMIDIClip (TimeRange range, SelectionManager* sm)
{
    return insertMIDIClip ({}, range, sm);
}

MidiClip::Ptr ClipOwner::insertMIDIClip (const juce::String& name, TimeRange range, SelectionManager*)
{
    MidiClip::Ptr clip = new MidiClip (*this, makeClipState ("MIDICLIP", name, range, 0.0));

    // When the owner does not take the clip the caller gets a null pointer.
    if (addClip (clip) == nullptr)
        return {};

    return clip;
}

//==============================================================================
MidiClip::MidiClip (ClipOwner& owner, juce::ValueTree s) : Clip (owner, s)
{
    // Called for its side effect: the sequence child is in place before the clip starts listening,
    // so creating it raises no callback here.
    sequence.getState();
    state.addListener (this);
}

MidiClip::~MidiClip()
{
    // The tree may outlive the clip, so the clip must stop listening before it goes.
    state.removeListener (this);
    notifyListenersOfDeletion();
}

namespace
{
const juce::Identifier takesType ("TAKES");

// Fills in only what is missing; a sequence that names its own channel keeps it.
void prepareSequence (juce::ValueTree& seq, int channel)
{
    if (! seq.hasProperty (versionID))
        seq.setProperty (versionID, 1, nullptr);

    if (! seq.hasProperty (channelNumberID))
        seq.setProperty (channelNumberID, channel, nullptr);
}
} // namespace

// Replaces all takes and makes the last one current, so three sequences leave take 2 playing. An
// empty list changes nothing.
void MidiClip::setTakes (const std::vector<juce::ValueTree>& sequences)
{
    if (sequences.empty())
        return;

    // Read before setCurrentTake swaps the sequence, so takes without a channel get the one the
    // clip has now.
    const int channel = sequence.getMidiChannel();

    if (auto old = state.getChildWithName (takesType); old.isValid())
        state.removeChild (old, nullptr);

    juce::ValueTree takes (takesType);

    for (auto seq : sequences)
    {
        // A ValueTree can have only one parent, so the takes hold copies and the caller's trees
        // stay where they are.
        auto copy = seq.createCopy();
        prepareSequence (copy, channel);
        takes.addChild (copy, -1, nullptr);
    }

    takes.setProperty ("current", (int) sequences.size() - 1, nullptr);
    state.addChild (takes, -1, nullptr);
    setCurrentTake ((int) sequences.size() - 1);
}

int MidiClip::getNumTakes (bool) const
{
    const auto takes = state.getChildWithName (takesType);
    // A clip without takes counts as having one, its own sequence.
    return takes.isValid() ? juce::jmax (1, takes.getNumChildren()) : 1;
}

// An index out of range, or a clip without takes, gives the clip's own sequence. A take's list
// edits the stored take, not the copy that is playing.
MidiList MidiClip::getTakeSequence (int takeIndex)
{
    const auto takes = state.getChildWithName (takesType);

    if (takes.isValid() && juce::isPositiveAndBelow (takeIndex, takes.getNumChildren()))
        return MidiList (*this, takes.getChild (takeIndex));

    return MidiList (*this);
}

int MidiClip::getCurrentTake() const
{
    const auto takes = state.getChildWithName (takesType);
    return takes.isValid() ? (int) takes.getProperty ("current", 0) : 0;
}

void MidiClip::setCurrentTake (int takeIndex)
{
    auto takes = state.getChildWithName (takesType);

    if (! takes.isValid() || ! juce::isPositiveAndBelow (takeIndex, takes.getNumChildren()))
        return;

    takes.setProperty ("current", takeIndex, nullptr);
    // The take stays in the list and a copy becomes the clip's sequence, so later edits to that
    // sequence leave the take as it was.
    auto current = takes.getChild (takeIndex).createCopy();
    const auto old = state.getChildWithName (sequenceType);
    const int index = state.indexOf (old);

    if (old.isValid())
        state.removeChild (old, nullptr);

    // The copy goes where the old sequence was; without one the index is -1, which appends it.
    state.addChild (current, index, nullptr);
    // The cached events belong to the old sequence; the next getCompiledSequence call compiles the
    // new one.
    compiled = nullptr;
}

void MidiClip::replaceSequence (std::vector<MidiItem> items)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    sortIntoPlayingOrder (items);
    // The channel must be read while the old sequence is still in place. The new tree is filled
    // before it is attached, so listeners see one child added instead of one for every item.
    auto fresh = makeMidiSequenceState (sequence.getMidiChannel());

    for (const auto& item : items)
        appendMidiItem (fresh, item);

    const auto old = state.getChildWithName (sequenceType);
    const int index = state.indexOf (old);

    if (old.isValid())
        state.removeChild (index, nullptr);

    state.addChild (fresh, index, nullptr);
}

// Changes items in place, each given by its item index, and keeps the order of the children. It is
// all or nothing: a false return means that nothing was written.
bool MidiClip::rewriteSequenceItems (const std::vector<std::pair<int, MidiItem>>& changes)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    const auto s = sequence.getState();
    std::vector<juce::ValueTree> children; // the item children, by item index
    children.reserve ((size_t) s.getNumChildren());

    for (auto child : s)
        if (isItem (child))
            children.push_back (child);

    // Every change is checked before the first write. A note cannot become a controller or the
    // reverse, because the kind is the child's type, which a property change cannot alter.
    for (const auto& [index, item] : changes)
        if (! juce::isPositiveAndBelow (index, (int) children.size())
            || children[(size_t) index].hasType (controlType) != item.isController)
            return false;

    for (const auto& [index, item] : changes)
        rewriteItemState (children[(size_t) index], item);

    return true;
}

CompiledMidiSequence::Ptr MidiClip::getCompiledSequence()
{
    // Compiled on first use and kept, so players made from an unchanged clip share one sequence.
    if (compiled == nullptr)
        compiled = CompiledMidiSequence::compile (sequence.getState());

    return compiled;
}

juce::ValueTree MidiClip::sequenceToCompile()
{
    // An invalid tree tells the caller that the clip is already compiled.
    return compiled == nullptr ? sequence.getState() : juce::ValueTree();
}

void MidiClip::keepCompiled (CompiledMidiSequence::Ptr c)
{
    compiled = std::move (c);
}

void compileSideBySide (const std::vector<MidiClip*>& clips)
{
    // Below this many items in all, the threads cost more than they save.
    constexpr size_t sideBySideItems = 16384;

    std::vector<std::pair<MidiClip*, juce::ValueTree>> pending;
    size_t items = 0;

    for (auto* clip : clips)
        if (auto tree = clip->sequenceToCompile(); tree.isValid())
        {
            items += (size_t) tree.getNumChildren();
            pending.emplace_back (clip, std::move (tree));
        }

    // Two clips of 8000 items make 16000 and stay below the limit; three of 6000 make 18000 and
    // are compiled together. A single clip has nothing to share out, however large it is.
    if (pending.size() < 2 || items < sideBySideItems)
        return; // left to getCompiledSequence, one by one as they are played

    // Sized in full beforehand, so each job writes to its own element and the vector never moves
    // while jobs run.
    std::vector<CompiledMidiSequence::Ptr> compiled (pending.size());
    std::vector<std::function<void()>> jobs;
    jobs.reserve (pending.size());

    for (size_t i = 0; i < pending.size(); ++i)
        jobs.push_back ([&pending, &compiled, i] { compiled[i] = CompiledMidiSequence::compile (pending[i].second); });

    // The jobs refer to local vectors and their results are read next, so this call must not
    // return before the last job has finished.
    runSideBySide (jobs);

    // The clips are touched only here, on the calling thread.
    for (size_t i = 0; i < pending.size(); ++i)
        pending[i].first->keepCompiled (std::move (compiled[i]));
}

std::unique_ptr<ClipPlayer> MidiClip::createPlayer (const ClipPlayerBuildInfo&)
{
    // The sequence is compiled here if it was not already, so render never has to do it. The
    // player takes the position and loop as they are now; a later change to the loop needs a new
    // player.
    return std::make_unique<MidiClipPlayer> (itemID, getPosition(), getLoopRangeBeats(), getCompiledSequence());
}
} // namespace mivodaw::audio
