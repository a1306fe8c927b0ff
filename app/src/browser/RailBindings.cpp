/*
 * Connects the hooks of the two rails to the window's operations, with each hook bound through the
 * registry under its own name. Most lambdas just pass texts on to a WindowActions member; adding a
 * preset track and reading the Sounds toggle go through RailSeams, either of which may be empty.
 * The lambdas keep references to the actions and the toggle button, so both must outlive the
 * hooks.
 */
#include "browser/RailBindings.h"
#include "browser/BrowserRail.h"
#include "browser/PresetBrowser.h"

namespace mivodaw::browser
{
// The braces fill the struct by position: the track function first, the toggle function second, as
// the fields are declared.
RailSeams RailSeams::following (const juce::Button& soundsRailToggle, studio::WindowActions& actions)
{
    return { [&actions] (const juce::String& plugin, const juce::String& preset)
             {
                 // Tested at each call, not when the seams are made, so presetTrack may be set
                 // later; while it is empty the call does nothing.
                 if (actions.railDrops.presetTrack)
                     actions.railDrops.presetTrack (plugin, preset);
             },
             [&soundsRailToggle] { return soundsRailToggle.getToggleState(); } };
}

// seams is taken by value so that each of its functions can be moved into the one lambda that uses
// it.
void bindRails (BrowserRail& rail, PresetBrowser& presets, studio::WindowActions& actions, studio::HookRegistry& hooks, RailSeams seams)
{
    using Entry = PresetBrowser::Entry;
    hooks.bind ("presets.onPresetChosen", "presetChosenAction", presets.onPresetChosen,
                [&actions] (const Entry& e) { actions.presetChosenAction (e.plugin, e.name); }, Entry());
    hooks.bind ("presets.onAudition", "auditionPreset", presets.onAudition,
                [&actions] (const Entry& e) { actions.auditionPreset (e.plugin, e.name); }, Entry());
    // The second text is blank here, as the call goes to a seam; in the other bindings it names
    // the WindowActions member that is called.
    hooks.bind ("presets.onApplyNew", "", presets.onApplyNew, [add = std::move (seams.addPresetTrack)] (const Entry& e)
    {
        if (add)
            add (e.plugin, e.name);
    }, Entry());
    hooks.bind ("presets.onUseSource", "presetSourceAction", presets.onUseSource,
                [&actions] (const juce::String& kind, const juce::String& ref) { actions.presetSourceAction (kind, ref); }, juce::String(),
                juce::String());
    // Shares railDoubleClickAction with the browser rail's own double-click below, so a built-in
    // instrument takes the same path from either rail.
    hooks.bind ("presets.onRailItemDoubleClicked", "railDoubleClickAction", presets.onRailItemDoubleClicked,
                [&actions] (const juce::String& section, const juce::String& item) { actions.railDoubleClickAction (section, item); },
                juce::String(), juce::String());
    hooks.bind ("presets.onRailItemToTracks", "railItemToTracksAction", presets.onRailItemToTracks,
                [&actions] (const juce::String& section, const juce::String& item) { actions.railItemToTracksAction (section, item); },
                juce::String(), juce::String());
    // The toggle is read at each refresh. With an empty seam, on is false and the action gets
    // false.
    hooks.bind ("presets.refresh", "loadPresetLibraryAction", presets.refresh, [&actions, on = std::move (seams.soundsRailOn)]
    {
        actions.loadPresetLibraryAction (on && on());
    });

    hooks.bind ("rail.onItemDoubleClicked", "railDoubleClickAction", rail.onItemDoubleClicked,
                [&actions] (const juce::String& section, const juce::String& item) { actions.railDoubleClickAction (section, item); },
                juce::String(), juce::String());
    hooks.bind ("rail.onItemToTracks", "railItemToTracksAction", rail.onItemToTracks,
                [&actions] (const juce::String& section, const juce::String& item) { actions.railItemToTracksAction (section, item); },
                juce::String(), juce::String());
    hooks.bind ("rail.onCrateToScene", "crateToSceneAction", rail.onCrateToScene,
                [&actions] (const juce::String& item) { actions.crateToSceneAction (item); }, juce::String());
    // This hook returns a value, so the lambda has to hand back the action's result.
    hooks.bind ("rail.itemHint", "railItemHintAction", rail.itemHint,
                [&actions] (const juce::String& item) { return actions.railItemHintAction (item); }, juce::String());
    // Only the section and name of the row are passed on; its colour, count and display text stay
    // behind.
    hooks.bind ("rail.onSelect", "railSelectAction", rail.onSelect,
                [&actions] (const RailItem& row) { actions.railSelectAction (row.section, row.name); }, RailItem());
    hooks.bind ("rail.onDescribe", "describeAction", rail.onDescribe, [&actions] (const juce::String& t) { actions.describeAction (t); },
                juce::String());
}
} // namespace mivodaw::browser
