#include "browser/RailToggles.h"

namespace mivodaw::browser
{
void bindRailToggles (juce::Button& files, juce::Button& sounds, const juce::String& soundsTooltip, studio::WindowActions& actions,
                      std::function<void()> relayout)
{
    files.setClickingTogglesState (true);
    files.setToggleState (true, juce::dontSendNotification);
    files.setTooltip ("your library: samples, kits, instruments, loops");
    files.onClick = [&actions, relayout]
    {
        actions.refreshCrateRail();
        if (relayout)
            relayout();
    };
    sounds.setClickingTogglesState (true);
    sounds.setToggleState (false, juce::dontSendNotification);
    sounds.setTooltip (soundsTooltip);
    sounds.onClick = [&files, &sounds, &actions, relayout]
    {
        const bool on = sounds.getToggleState();
        if (on)
            files.setToggleState (false, juce::dontSendNotification);
        actions.loadPresetLibraryAction (on);
        if (relayout)
            relayout();
    };
}

void showSoundsRail (juce::Button& sounds)
{
    if (sounds.getToggleState())
        return;
    sounds.setToggleState (true, juce::dontSendNotification);
    if (sounds.onClick)
        sounds.onClick();
}

void browsePresets (juce::Button& sounds, studio::PanelContext& ctx, int track, const std::function<void (int track)>& pointTrack)
{
    if (juce::isPositiveAndBelow (track, (int) ctx.song().tracks.size()) && pointTrack)
        pointTrack (track);
    showSoundsRail (sounds);
}

void addRailToAskContext (const BrowserRail& rail, studio::AskContextSource& context)
{
    context.contributors.push_back ([&rail] (UiSelection& ui)
    {
        if (const auto* row = rail.isVisible() ? rail.selectedRow() : nullptr)
        {
            ui.railSection = row->section;
            ui.railId = row->name;
        }
    });
}
} // namespace mivodaw::browser
