/*
 * Connects the scene pads and the live deck to the window's operations by filling their hooks
 * through the registry. The hooks look up the song, the lane and the levels when they are called
 * rather than storing them, so a panel follows later changes without being bound again. They hold
 * references to the context and the actions, which must therefore outlive the use of the panels.
 */
#include "live/LiveBindings.h"
#include "live/PadGrid.h"
#include "studio/HookRules.h"
#include "theme/DeviceStyle.h"
#include "theme/Palette.h"
#include "theme/TrackColour.h"

namespace mivodaw::live
{
void bindPadGrid (PadGrid& pads, studio::PanelContext&, studio::WindowActions& actions, studio::HookRegistry& hooks)
{
    hooks.bind ("pads.sceneCount", "", pads.sceneCount, [&actions] { return actions.liveSceneCount(); });
    hooks.bind ("pads.sceneName", "sceneNameAction", pads.sceneName, [&actions] (int i) { return actions.sceneNameAction (i); }, 0);
    hooks.bind ("pads.playingScene", "", pads.playingScene, [&actions] { return actions.livePlayingScene(); });
    hooks.bind ("pads.onLaunch", "launchSceneAction", pads.onLaunch, [&actions] (int i) { actions.launchSceneAction (i); }, 0);
}

void bindLiveDeck (LiveDeck& deck, studio::PanelContext& context, studio::WindowActions& actions, studio::HookRegistry& hooks, DeckSeams seams)
{
    deck.parametersOf = std::move (seams.parametersOf);
    // The lane the roll and the mixer point at, when it is one of the song's.
    auto pointed = [&actions] { return actions.selectedTrack ? actions.selectedTrack() : -1; };
    // Gives the lane index when it names a track of the current song, otherwise -1. The hooks that
    // index tracks go through this and test for -1 first, because the song can change between two
    // calls.
    auto selected = [&context, pointed]
    {
        const int t = pointed();
        return studio::isSelection ((int) context.song().tracks.size(), t) ? t : -1;
    };
    // The raw pointed lane is passed on here, unchecked against the song's tracks.
    hooks.bind ("deck.selectedInstrument", "selectedInstrumentAction", deck.selectedInstrument,
                [&actions, pointed] { return actions.selectedInstrumentAction (pointed()); });
    hooks.bind ("deck.trackName", "", deck.trackName, [&context, selected]
    {
        const int i = selected();
        return i < 0 ? juce::String() : context.song().tracks[(size_t) i].name;
    });
    // The label comes from the track's name and source together; LiveDeck passes it to potOrder as
    // the kind, so an empty one leaves the pots in the device's order.
    hooks.bind ("deck.styleLabel", "", deck.styleLabel, [&context, selected]
    {
        const int i = selected();
        if (i < 0)
            return juce::String();
        const auto& t = context.song().tracks[(size_t) i];
        return trackStyleFor (t.name, t.sourceRef);
    });
    hooks.bind ("deck.accentColour", "", deck.accentColour, [&context, selected]
    {
        const int i = selected();
        return i < 0 ? theme::accent : trackColour (context.song().tracks[(size_t) i], i);
    });
    // Stepping starts from the raw pointed lane, and steppedSelection decides whether there is a
    // track to go to; without a result nothing opens.
    hooks.bind ("deck.stepSelection", "", deck.stepSelection, [&context, &actions, pointed] (int step)
    {
        if (const auto next = studio::steppedSelection ((int) context.song().tracks.size(), pointed(), step))
            actions.openSelectedRackAction (*next);
    }, 1);
    // A pot turn: the take guard before the device moves, then the selected
    // track's source value is written and saved, no undo step.
    hooks.bind ("deck.mayTurn", "", deck.mayTurn, [&context] { return context.session().editGuard(); });
    // The lane is looked up again when the value is stored, so the write goes to the lane selected
    // at that moment, not to one remembered from binding.
    hooks.bind ("deck.setFxParam", "setTrackParamAction", deck.setFxParam,
                [&actions, selected] (const juce::String& name, double v) { actions.setTrackParamAction (selected(), -1, name, v); },
                juce::String(), 0.0);
    hooks.bind ("deck.masterGainDb", "", deck.masterGainDb, [&context] { return context.song().masterGainDb; });
    // BAND reads and sets the header's band level slider (0 .. 1.5; 0 without a header).
    const auto& band = actions.liveControls;
    // The lambda refers to liveControls itself, not to the local name, so it stays valid after
    // this function returns. Testing bandLevel inside it means the control may be filled in or
    // removed after binding.
    hooks.bind ("deck.bandAmount", "", deck.bandAmount, [&band] { return band.bandLevel ? band.bandLevel() : 0.0; });
    hooks.bind ("deck.setMasterLevel", "setMasterGainAction", deck.setMasterLevel, [&actions] (double dB) { actions.setMasterGainAction (dB); },
                context.song().masterGainDb);
    // Without a band control the new level is dropped quietly, which matches the 0 that bandAmount
    // reports then.
    hooks.bind ("deck.setBandLevel", "bandLevelAction", deck.setBandLevel, [&band] (double v)
    {
        if (band.setBandLevel)
            band.setBandLevel (v);
    }, 0.5);
    hooks.bind ("deck.pushUndo", "pushUndoAction", deck.pushUndo, [&actions] { actions.pushUndoAction(); });
}
} // namespace mivodaw::live
