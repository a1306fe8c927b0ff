#include "Clip.h"
#include "Edit.h"
#include "Track.h"

namespace mivodaw::audio
{
namespace
{
EditItemID clipItemID (Edit& edit, juce::ValueTree& state)
{
    auto existing = (juce::int64) state.getProperty ("id", 0);

    if (existing > 0)
    {
        edit.noteItemIDInUse ((EditItemID) existing);
        return (EditItemID) existing;
    }

    auto id = edit.createNewItemID();
    state.setProperty ("id", (juce::int64) id, nullptr);
    return id;
}
} // namespace

Clip::Clip (ClipTrack& owner, juce::ValueTree s)
    : edit (owner.edit), state (s), itemID (clipItemID (owner.edit, state)), track (&owner)
{
}

Clip::~Clip() = default;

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
    state.setProperty ("start", juce::jmax (0.0, p.time.start), nullptr);
    state.setProperty ("length", juce::jmax (0.0, p.time.getLength()), nullptr);
    state.setProperty ("offset", juce::jmax (0.0, p.offset), nullptr);

    if (track != nullptr)
        track->clipPositionChanged();
}

void Clip::setStart (double newStart, bool, bool keepLength)
{
    auto p = getPosition();

    if (keepLength)
        p.time = TimeRange (newStart, newStart + p.getLength());
    else
        p.time = TimeRange (newStart, juce::jmax (newStart, p.getEnd()));

    setPosition (p);
}

void Clip::setLength (double newLength, bool)
{
    auto p = getPosition();
    p.time = TimeRange (p.getStart(), p.getStart() + juce::jmax (0.0, newLength));
    setPosition (p);
}

void Clip::setOffset (double newOffset)
{
    auto p = getPosition();
    p.offset = newOffset;
    setPosition (p);
}

void Clip::setLoopRangeBeats (BeatRange r)
{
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
    if (track != nullptr)
        track->removeClip (this);
}
} // namespace mivodaw::audio
