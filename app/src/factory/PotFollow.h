#pragma once
// A pot that follows its value source on the pulse (the header's MASTER pot
// over the song's master gain): the pot is set from the source without a
// notice while no hand holds it. Message thread.
#include "factory/Pot.h"
#include "studio/Pulse.h"

namespace factory
{
// The source's value as last seen with the pot standing at it (set there by
// the follow or found there). A gesture on the pot forgets it (valid false);
// while the source still reads it, the pot is not asked at all.
struct PotFollowed
{
    float value = 0.0f;
    bool valid = false;
};

// One look: a pot without a source, or standing at what the source reads
// since it was last seen there, is left alone (no walk of the mouse sources
// to ask whether it is held); a held pot is not moved.
void followPot (Pot&, PotFollowed&);

// Every change made on the pot (a drag, a wheel, the double-click reset)
// reaches it through its change hook: the follow forgets what it saw there,
// so the pulse looks at the pot again. The hook's own work runs after.
void forgetOnGesture (Pot&, PotFollowed&);

// The look as a duty of every tick under `name`.
void addPotFollow (mivodaw::studio::Pulse&, const juce::String& name, Pot&, PotFollowed&);
} // namespace factory
