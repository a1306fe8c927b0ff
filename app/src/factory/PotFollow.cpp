/*
 * Copies a source's value to a pot on each pulse, skipping values already seen until a gesture
 * clears the record.
 */
#include "factory/PotFollow.h"

namespace factory
{
[[gnu::hot]] void followPot (Pot& pot, PotFollowed& followed)
{
    if (! pot.readValue)
        return;
    const float value = pot.readValue();
    if (followed.valid && followed.value == value)
        return;
    if ((double) value != pot.getValue())
    {
        // Returns before recording the value, so a later tick tries again once the pot is
        // released.
        if (pot.isMouseButtonDown())
            return;
        pot.setValue (value, juce::dontSendNotification);
    }
    followed = { value, true };
}

void forgetOnGesture (Pot& pot, PotFollowed& followed)
{
    // Holds the record by reference, so it must outlive the hook.
    pot.onValueChange = [&followed, write = std::move (pot.onValueChange)]
    {
        followed.valid = false;
        if (write)
            write();
    };
}

void addPotFollow (mivodaw::studio::Pulse& pulse, const juce::String& name, Pot& pot, PotFollowed& followed)
{
    pulse.add (name, mivodaw::studio::Pulse::everyTick(), [&pot, &followed] (juce::uint32) { followPot (pot, followed); });
}
} // namespace factory
