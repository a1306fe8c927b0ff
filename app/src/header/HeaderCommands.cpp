// The header's own items in the command table: a new song and the loop
// (the transport plate's buttons), and the three toggles of the toolbar row
// (the files rail, the sounds rail, the agent dock). A toggle's item flips
// its button quietly, then the button's own click does the work; it is
// ticked while the button is on.
#include "header/HeaderBar.h"

namespace header
{
using namespace mivodaw;

namespace
{
std::function<void()> flipButton (juce::Button& b)
{
    juce::Component::SafePointer<juce::Button> safe (&b);
    return [safe]
    {
        if (safe == nullptr)
            return;
        safe->setToggleState (! safe->getToggleState(), juce::dontSendNotification);
        if (safe->onClick)
            safe->onClick();
    };
}

std::function<bool()> buttonOn (juce::Button& b)
{
    return [&b] { return b.getToggleState(); };
}
} // namespace

void HeaderBar::registerCommands (studio::CommandTable& table, std::function<juce::String()> soundsRailCaption)
{
    const auto bind = [&table] (const char* id, std::function<void()> action, std::function<bool()> enabled = {},
                                std::function<bool()> ticked = {}, std::function<juce::String()> caption = {})
    {
        const bool known = table.bindMenu (id, std::move (action), std::move (enabled), std::move (ticked), std::move (caption));
        jassert (known);
        juce::ignoreUnused (known);
    };
    bind ("file.newSong", [this] { if (newSongButton.onClick) newSongButton.onClick(); });
    // Loop playback: the Loop button flips and its listeners loop or unloop.
    juce::Component::SafePointer<juce::Button> loop (&loopButton);
    table.bind ("transport.loop", [loop] {
        if (loop != nullptr)
            loop->setToggleState (! loop->getToggleState(), juce::sendNotification);
    });
    bind ("edit.loopPlayback", {}, {}, buttonOn (loopButton));
    bind ("view.filesRail", flipButton (libraryButton), {}, buttonOn (libraryButton));
    bind ("view.soundsRail", flipButton (presetRailButton), {}, buttonOn (presetRailButton), std::move (soundsRailCaption));
    bind ("view.agentDock", flipButton (agentButton), {}, buttonOn (agentButton));
}
} // namespace header
