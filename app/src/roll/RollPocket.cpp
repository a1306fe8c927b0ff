/*
 * Installs a handler that copies the chosen pocket into the roll, which it holds by reference and
 * which must outlive it.
 */
#include "roll/RollPocket.h"

namespace mivodaw::roll
{
void bindPocket (PianoRollEditor& roll, studio::WindowActions& actions)
{
    actions.library.showPocket = [&roll] (const juce::String& name, const std::vector<double>& offsets, const std::vector<double>& accents)
    {
        roll.pocketName = name;
        roll.pocketOffsets = offsets;
        roll.pocketAccents = accents;
        roll.repaint();
    };
}
} // namespace mivodaw::roll
