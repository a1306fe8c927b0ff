/*
 * Keeps a clip's position, loop range and follow actions as properties of its ValueTree, so the
 * getters read the tree afresh and supply defaults for what is missing. The setters for start,
 * length and offset read the whole position, change one part and go through setPosition, which
 * clamps, stores and then tells the owner. The owner pointer leads to the track or slot and can be
 * null once the clip has been removed, so it is checked before use. Writes pass no undo manager
 * and so cannot be undone through the tree.
 */
#include "Clip.h"
#include "base/Threads.h"
#include "Edit.h"
#include "Track.h"

namespace mivodaw::audio
{
// The ID is adopted through the member state, so state has to stay declared before itemID.
// Construction only records the owner; the clip becomes part of it through addClip.
Clip::Clip (ClipOwner& o, juce::ValueTree s)
    : edit (o.getClipOwnerEdit()), state (s), itemID (o.getClipOwnerEdit().adoptItemID (state)), owner (&o)
{
}

Clip::~Clip() = default;

ClipTrack* Clip::getTrack() const noexcept
{
    return owner != nullptr ? owner->getClipOwnerTrack() : nullptr;
}

ClipSlot* Clip::getClipSlot() const noexcept
{
    return owner != nullptr ? owner->getClipOwnerSlot() : nullptr;
}

ClipPosition Clip::getPosition() const
{
    ClipPosition p;
    p.time = TimeRange ((double) state.getProperty ("start", 0.0),
                        (double) state.getProperty ("start", 0.0) + (double) state.getProperty ("length", 0.0));
    p.offset = (double) state.getProperty ("offset", 0.0);
    return p;
}

void Clip::setPosition (ClipPosition p)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    // Each value is clamped on its own: moving a 4 s clip to -2 stores start 0 and still length 4.
    state.setProperty ("start", juce::jmax (0.0, p.time.start), nullptr);
    state.setProperty ("length", juce::jmax (0.0, p.time.getLength()), nullptr);
    state.setProperty ("offset", juce::jmax (0.0, p.offset), nullptr);

    // Told once, after all three properties are stored, so the owner never reacts to a
    // half-written position.
    if (owner != nullptr)
        owner->clipPositionChanged();
}

void Clip::setStart (double newStart, bool, bool keepLength)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    auto p = getPosition();

    // Without keepLength the end stays where it is: a clip from 2 to 6 with a new start of 3
    // becomes 3 to 6, and a new start of 7 leaves an empty clip at 7.
    if (keepLength)
        p.time = TimeRange (newStart, newStart + p.getLength());
    else
        p.time = TimeRange (newStart, juce::jmax (newStart, p.getEnd()));

    setPosition (p);
}

void Clip::setLength (double newLength, bool)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    auto p = getPosition();
    p.time = TimeRange (p.getStart(), p.getStart() + juce::jmax (0.0, newLength));
    setPosition (p);
}

void Clip::setOffset (double newOffset)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    auto p = getPosition();
    p.offset = newOffset;
    setPosition (p);
}

void Clip::setLoopRangeBeats (BeatRange r)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    state.setProperty ("loopStartBeats", juce::jmax (0.0, r.getStart()), nullptr);
    state.setProperty ("loopLengthBeats", juce::jmax (0.0, r.getLength()), nullptr);
}

BeatRange Clip::getLoopRangeBeats() const
{
    const double start = state.getProperty ("loopStartBeats", 0.0);
    const double length = state.getProperty ("loopLengthBeats", 0.0);
    return { start, start + length };
}

void Clip::removeFromParent()
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    if (owner != nullptr)
        owner->removeClip (this);
}

//==============================================================================
namespace
{
const juce::Identifier followActionsType ("FOLLOWACTIONS");
const juce::Identifier followActionType ("ACTION");
} // namespace

juce::Array<FollowAction> Clip::getFollowActions() const
{
    juce::Array<FollowAction> result;

    // With no list the lookup gives an invalid tree, which has no children, so the result is
    // empty.
    for (auto child : state.getChildWithName (followActionsType))
        if (child.hasType (followActionType))
            result.add ({ child.getProperty ("type").toString(), (float) child.getProperty ("weight", 1.0f) });

    return result;
}

void Clip::clearFollowActions()
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    auto list = state.getChildWithName (followActionsType);

    if (list.isValid())
        state.removeChild (list, nullptr);
}

void Clip::addFollowAction (const juce::String& name, float weight)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    auto list = state.getOrCreateChildWithName (followActionsType, nullptr);
    juce::ValueTree a (followActionType);
    a.setProperty ("type", name, nullptr);
    // A weight of 0 is stored but takes no part in the launcher's draw, which accepts only
    // positive weights.
    a.setProperty ("weight", juce::jmax (0.0f, weight), nullptr);
    list.addChild (a, -1, nullptr);
}

FollowActionDurationType Clip::getFollowActionDurationType() const
{
    // Any stored value other than 1 reads as loops.
    return (int) state.getProperty ("followActionDurationType", 0) == 1 ? FollowActionDurationType::beats
                                                                          : FollowActionDurationType::loops;
}

void Clip::setFollowActionDurationType (FollowActionDurationType t)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    if (getFollowActionDurationType() != t)
        state.setProperty ("followActionDurationType", (int) t, nullptr);
}

int Clip::getFollowActionNumLoops() const
{
    return juce::jmax (1, (int) state.getProperty ("followActionNumLoops", 1));
}

void Clip::setFollowActionNumLoops (int n)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    n = juce::jmax (1, n);

    // An absent property is written even when n equals the default of 1, so the tree then holds
    // the choice explicitly.
    if (getFollowActionNumLoops() != n || ! state.hasProperty ("followActionNumLoops"))
        state.setProperty ("followActionNumLoops", n, nullptr);
}

double Clip::getFollowActionBeats() const
{
    // A stored 0 is kept, and the launcher then schedules no follow action for a clip that counts
    // in beats.
    return juce::jmax (0.0, (double) state.getProperty ("followActionBeats", 4.0));
}

void Clip::setFollowActionBeats (double b)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    state.setProperty ("followActionBeats", juce::jmax (0.0, b), nullptr);
}

//==============================================================================
juce::ValueTree ClipOwner::makeClipState (const juce::Identifier& type, const juce::String& name, TimeRange range, double offset) const
{
    // Applies the same lower limits as setPosition, so a new clip starts out with values the
    // setters could have stored.
    juce::ValueTree s (type);
    s.setProperty ("name", name, nullptr);
    s.setProperty ("start", juce::jmax (0.0, range.start), nullptr);
    s.setProperty ("length", juce::jmax (0.0, range.getLength()), nullptr);
    s.setProperty ("offset", juce::jmax (0.0, offset), nullptr);
    return s;
}
} // namespace mivodaw::audio
