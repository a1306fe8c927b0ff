/*
 * Picks one refusal by precedence: a hidden arrangement first, then the open panels by name, and
 * the window's height alone only when none of them is open.
 */
#include "studio/DockRules.h"

namespace mivodaw::studio
{
juce::String mixDockRefusal (const ViewState& view, bool arrangementShown)
{
    if (! arrangementShown)
        return "the docked mixer sits under the lanes - F5 for the arrange view, then F10";
    juce::StringArray open;
    if (view.fxRackOpen)
        open.add ("the rack");
    if (view.historyOpen)
        open.add ("History");
    if (view.tuneOpen)
        open.add ("the tune panel");
    if (open.isEmpty())
        return "no room for the docked mixer - make the window taller";
    // The rack and History open together read "with the rack and History open".
    return "no room for the docked mixer with " + open.joinIntoString (" and ") + " open - close it or make the window taller";
}
} // namespace mivodaw::studio
