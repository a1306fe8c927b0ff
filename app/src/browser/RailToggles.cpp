/*
 * Makes the Sounds button's click handler the one place where the preset library gets loaded. The
 * functions that bring the rail up from elsewhere set the toggle and run that same handler, so
 * bindRailToggles must have installed it first.
 */
#include "browser/RailToggles.h"

namespace mivodaw::browser
{
void bindRailToggles (juce::Button& files, juce::Button& sounds, const juce::String& soundsTooltip, studio::PanelContext& ctx,
                      studio::WindowActions& actions)
{
    // The handlers keep references to this layout, to the actions and to the buttons, so these
    // must outlive the last click.
    const auto& layout = ctx.view().layout;
    files.setClickingTogglesState (true);
    files.setToggleState (true, juce::dontSendNotification);
    files.setTooltip ("your library: samples, kits, instruments, loops");
    files.onClick = [&actions, &layout]
    {
        actions.refreshCrateRail();
        layout.relayoutAndRepaint();
    };
    sounds.setClickingTogglesState (true);
    sounds.setToggleState (false, juce::dontSendNotification);
    sounds.setTooltip (soundsTooltip);
    sounds.onClick = [&files, &sounds, &actions, &layout]
    {
        // JUCE has already flipped the toggle when onClick runs, so this reads the new state.
        const bool on = sounds.getToggleState();
        if (on)
            files.setToggleState (false, juce::dontSendNotification);
        actions.loadPresetLibraryAction (on);
        layout.relayoutAndRepaint();
    };
}

void showSoundsRail (juce::Button& sounds)
{
    if (sounds.getToggleState())
        return;
    // The state goes first, silently, because the handler reads it; the call below then runs it
    // once.
    sounds.setToggleState (true, juce::dontSendNotification);
    if (sounds.onClick)
        sounds.onClick();
}

void browsePresets (juce::Button& sounds, studio::PanelContext& ctx, int track, const std::function<void (int track)>& pointTrack)
{
    // With 8 tracks, -1 or 8 skips the pointing, yet the rail still comes up.
    if (juce::isPositiveAndBelow (track, (int) ctx.song().tracks.size()) && pointTrack)
        pointTrack (track);
    showSoundsRail (sounds);
}

void browsePresets (juce::Button& sounds, studio::PanelContext& ctx, int track, studio::WindowActions& actions)
{
    browsePresets (sounds, ctx, track, [&actions] (int t) { actions.laneDoors.pointLane (t); });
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
