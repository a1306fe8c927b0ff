// The factory page's, the flip panel's and the face windows' hooks, bound
// once at construction. Every closure reads the services when it is called.
#include "factory/FactoryBindings.h"
#include "studio/HookRules.h"
#include "studio/RailCards.h" // the receipts' readers (collectTouchedPots)

using namespace mivodaw;

namespace factory
{
// Wires one panel in two directions: edits made on the page go out through the window actions,
// while titles, plug-ins, colours and levels are read back from the session, the engine and the
// meters. The closures capture these by reference, so they must all outlive the panel's hooks. The
// values at the end of each bind call match the closure's parameters in number and type, for
// example 0, 0, an empty string and 0.0f for (int, int, String, float), so change both together.
void bindFactory (FactoryPanel& f, studio::PanelContext& context, studio::WindowActions& actions, studio::HookRegistry& hooks,
                  const FactorySeams& seams)
{
    auto& session = context.session();
    auto& engine = context.engineLink();
    // The panel gets the address of the session's song, not a copy, so edits made in place show up
    // without binding again.
    f.song = &session.song;
    f.spectrum = seams.spectrum;
    hooks.bind ("factory.setTrackParam", "setTrackParamAction", f.setTrackParam,
                [&actions] (int t, int s, const juce::String& n, float v) { actions.setTrackParamAction (t, s, n, v); }, 0, 0, juce::String(), 0.0f);
    hooks.bind ("factory.setBusParam", "setBusFxParamAction", f.setBusParam,
                [&actions] (int b, int s, const juce::String& n, float v) { actions.setBusFxParamAction (b, s, n, v); }, 0, 0, juce::String(), 0.0f);
    hooks.bind ("factory.setMasterParam", "setMasterFxParamAction", f.setMasterParam,
                [&actions] (int s, const juce::String& n, float v) { actions.setMasterFxParamAction (s, n, v); }, 0, juce::String(), 0.0f);
    hooks.bind ("factory.statusText", "", f.statusText, [&session] { return studio::factoryTitleText (session.song, session.songName); });
    // The paths are copied into the closure, so unlike the session and engine they need not
    // outlive this call through the seams.
    hooks.bind ("factory.receiptsFile", "", f.receiptsFile, [paths = seams.paths] { return paths.below ("agent/receipts.jsonl"); });
    hooks.bind ("factory.songName", "", f.songName, [&session] { return session.songName; });
    hooks.bind ("factory.trackPluginAt", "", f.trackPluginAt, [&engine] (int t, int s) { return engine.trackPluginAt (t, s); }, 0, 0);
    hooks.bind ("factory.masterPluginAt", "", f.masterPluginAt, [&engine] (int i) { return engine.masterPluginAt (i); }, 0);
    // The engine's lookup takes the number of tracks ahead of the bus index. The count is taken at
    // each call, so adding or removing a track needs no new binding.
    hooks.bind ("factory.busPluginAt", "", f.busPluginAt,
                [&engine, &session] (int b, int s) { return engine.busPluginAt ((int) session.song.tracks.size(), b, s); }, 0, 0);
    hooks.bind ("factory.trackColour", "", f.trackColour, [&session] (int i) { return studio::hookTrackColour (session.song, i); }, 0);
    hooks.bind ("factory.masterLevelDb", "", f.masterLevelDb, [&engine] { return engine.masterLevelDb; });
    hooks.bind ("factory.openTrackFace", "openFace", f.openTrackFace, [&actions] (int t, int s) { actions.openFace (t, s); }, 0, 0);
    hooks.bind ("factory.openMasterFace", "openMasterFaceAction", f.openMasterFace, [&actions] (int s) { actions.openMasterFaceAction (s); }, 0);
    hooks.bind ("factory.openBusFace", "openBusFaceAction", f.openBusFace, [&actions] (int b, int s) { actions.openBusFaceAction (b, s); }, 0, 0);
    // The page's hook carries no add flag, so false is passed here; the port's onSelectTrack
    // passes on the flag it is given.
    hooks.bind ("factory.selectTrack", "tracksSelectedAction", f.selectTrack, [&actions] (int i) { actions.tracksSelectedAction (i, false); }, 0);
    hooks.bind ("factory.setTrackGain", "setStripGainWithGroupsAction", f.setTrackGain,
                [&actions] (int i, double dB) { actions.setStripGainWithGroupsAction (i, dB); }, 0, 0.0);
    hooks.bind ("factory.setTrackPan", "setStripPanAction", f.setTrackPan, [&actions] (int i, double p) { actions.setStripPanAction (i, p); }, 0, 0.0);
    // The last argument is the song's gain at the moment of binding, evaluated once, whereas the
    // closure sends on whatever gain it is called with.
    hooks.bind ("factory.setMasterGain", "setMasterGainAction", f.setMasterGain, [&actions] (double dB) { actions.setMasterGainAction (dB); },
                session.song.masterGainDb);
    hooks.bind ("factory.setSendDb", "sendPatchAction", f.setSendDb,
                [&actions] (int t, const juce::String& b, double dB) { actions.sendPatchAction (t, b, dB); }, 0, juce::String(), -100.0);
    // What the page's meters, scope and reference curve read (studio/MeterReaders).
    auto& meters = context.meters();
    hooks.bind ("factory.masterSamples", "", f.masterSamples,
                [&meters] (float* left, float* right, int count) { return meters.master (left, right, count); }, nullptr, nullptr, 0);
    hooks.bind ("factory.lastTakeText", "", f.lastTakeText, [&meters] { return meters.lastTake(); });
    hooks.bind ("factory.trackLevelDb", "", f.trackLevelDb, [&meters] (int t) { return meters.trackLevel (t); }, 0);
    hooks.bind ("factory.returnLevelDb", "", f.returnLevelDb, [&meters] (int b) { return meters.returnLevel (b); }, 0);
    hooks.bind ("factory.referenceSpectrum", "", f.referenceSpectrum, [&meters] (float* bands) { return meters.reference (bands); },
                static_cast<float*> (nullptr));
}

// Sets the hooks by plain assignment, without the registry. receiptsFile and songName are also
// bound by bindFactory, so on a panel that has been through both, the order matters: the
// assignment here replaces what the members held, and the receipts file then comes from the agent
// link instead of the seams' paths.
void bindReceiptMarks (FactoryPanel& panel, studio::PanelContext& context)
{
    auto& agent = context.agentLink();
    auto& session = context.session();
    panel.receiptsFile = [&agent] { return agent.receiptsFile; };
    panel.songName = [&session] { return session.songName; };
    panel.readTouchedPots = [] (const juce::File& file, const juce::String& name) { return collectTouchedPots (file, name).keys; };
    // The same reader as for readTouchedPots, told apart only by the third argument; both keep
    // just the keys of the result.
    panel.readHandTouched = [] (const juce::File& file, const juce::String& name) { return collectTouchedPots (file, name, true).keys; };
}

// Play and stop go straight to the engine, the edits, selection and seeking through the window
// actions. The seams come by value so that the dive callback can be moved into its closure.
void bindFactoryPort (FactoryPort& port, studio::PanelContext& context, studio::WindowActions& actions, studio::HookRegistry& hooks,
                      PortSeams seams)
{
    auto& engine = context.engineLink();
    hooks.bind ("port.onPlayPause", "", port.onPlayPause, [&engine] { engine.togglePlayAction(); });
    hooks.bind ("port.onStop", "", port.onStop, [&engine] { engine.stopButtonAction(); });
    // A position before the song's start is clamped: -1.5 seeks to 0.0, while 8.0 passes
    // unchanged.
    hooks.bind ("port.onSeek", "seekSongBeat", port.onSeek, [&actions] (double b) { actions.seekSongBeat (std::max (0.0, b)); }, 0.0);
    hooks.bind ("port.onSelectTrack", "tracksSelectedAction", port.onSelectTrack,
                [&actions] (int t, bool add) { actions.tracksSelectedAction (t, add); }, 0, false);
    hooks.bind ("port.onToggleMute", "toggleMuteAction", port.onToggleMute, [&actions] (int t) { actions.toggleMuteAction (t); }, 0);
    hooks.bind ("port.onToggleSolo", "toggleSoloAction", port.onToggleSolo, [&actions] (int t) { actions.toggleSoloAction (t); }, 0);
    hooks.bind ("port.onLoop", "loopRangeAction", port.onLoop, [&actions] (double a, double b) { actions.loopRangeAction (a, b); }, 0.0, 4.0);
    hooks.bind ("port.onStripGain", "setStripGainWithGroupsAction", port.onStripGain,
                [&actions] (int t, double dB) { actions.setStripGainWithGroupsAction (t, dB); }, 0, 0.0);
    // The onStripGain closure makes no undo call itself, so how often a drag pushes undo from here
    // depends on when the port fires this hook.
    hooks.bind ("port.onGestureStart", "pushUndoAction", port.onGestureStart, [&actions] { actions.pushUndoAction(); });
    // Diving back to the lanes lowers the stage.
    hooks.bind ("port.onDive", "", port.onDive, [dive = std::move (seams.dive)]
    {
        // The seam may be left empty, and calling an empty std::function would throw.
        if (dive)
            dive();
    });
}

// Ties the face windows and the actions to each other: fw writes parameters through the actions,
// and the actions open, close and refresh through fw. Each side holds a reference to the other, so
// both must be alive while either can be called. Binding a second fw takes these action hooks away
// from the first.
void bindFaceWindows (FaceWindows& fw, studio::PanelContext& context, studio::WindowActions& actions, std::initializer_list<FactoryPanel*> offering)
{
    // The pointers are used unchecked, so every page offered must exist.
    for (auto* page : offering)
        page->facesOpen = true;
    fw.setStatus = context.status().setter();
    fw.writeTrackParam = [&actions] (int t, int s, const juce::String& n, float v) { actions.setTrackParamAction (t, s, n, v); };
    fw.writeBusParam = [&actions] (int b, int s, const juce::String& n, float v) { actions.setBusFxParamAction (b, s, n, v); };
    fw.writeMasterParam = [&actions] (int s, const juce::String& n, float v) { actions.setMasterFxParamAction (s, n, v); };
    actions.faceHooks.openTrack = [&fw] (int t, int s) { fw.openFace (t, s); };
    actions.faceHooks.openMaster = [&fw] (int s) { fw.openMasterFace (s); };
    actions.faceHooks.openBus = [&fw] (int b, int s) { fw.openBusFace (b, s, false); };
    actions.closeFaceWindow = [&fw] { fw.closeFaceWindow(); };
    actions.refreshFrostHook = [&fw] { fw.refreshFrost(); };
    // The face's meter: the master's level as the engine keeps it, a bus's
    // (by id) and a track's (by name) as the meter readers give them.
    fw.levelOf = [&context] (const juce::String& name) -> float
    {
        // The reserved forms are tested before track names, so "MASTER" and anything starting with
        // "bus:" never reach the track search.
        if (name == "MASTER")
            return context.engineLink().masterLevelDb;
        const auto& song = context.song();
        const auto& meters = context.meters();
        if (name.startsWith ("bus:"))
        {
            // The reader wants an index but the name carries an id, so the position is looked up
            // on each call: "bus:rev" is compared as "rev". Buses can thus be reordered while a
            // face is open.
            for (size_t b = 0; b < song.buses.size(); ++b)
                if (song.buses[b].id == name.substring (4))
                    return meters.returnLevel ((int) b);
            // An unknown bus id ends here at -100 dB instead of falling through to the tracks.
            return -100.0f;
        }
        // Tracks are matched by name, so with two of the same name the first one's level is shown.
        for (size_t t = 0; t < song.tracks.size(); ++t)
            if (song.tracks[t].name == name)
                return meters.trackLevel ((int) t);
        // A track that was renamed or removed reads as -100 dB.
        return -100.0f;
    };
}

void bindFaceWindows (FaceWindows& fw, studio::PanelContext& context, studio::WindowActions& actions, studio::HookRegistry& hooks,
                      std::initializer_list<FactoryPanel*> offering)
{
    bindFaceWindows (fw, context, actions, offering);
    // The ghost pane link is looked up when called, so one set after this binding is still used.
    fw.layoutGhostPanes = [&actions] { studio::WindowActions::PanelLinks::call (actions.panelLinks.ghostPanes); };
    auto& deck = fw.backdropDeck();
    hooks.bind ("frost.onRefresh", "refreshFrostAction", deck.onRefresh, [&actions] { actions.refreshFrostAction(); });
    hooks.bind ("frost.onClick", "faceWindowBackdropAction", deck.onClick, [&actions] { actions.faceWindowBackdropAction(); });
}

void bindMasterPot (Pot& pot, studio::PanelContext& context, studio::WindowActions& actions)
{
    pot.readValue = [&context] { return (float) context.song().masterGainDb; };
    // The pot stores nothing in the song itself: it writes through the action and reads the gain
    // back from the song.
    pot.writeValue = [&actions] (float dB) { actions.setMasterGainAction (dB); };
    // One decimal is shown, so a gain of -6.04 reads "-6.0".
    pot.valueText = [&context] { return juce::String (context.song().masterGainDb, 1); };
    pot.setTooltip ("MASTER - the output bus gain (double-click = 0 dB)");
    pot.setDoubleClickReturnValue (true, 0.0);
}

// Adds the gesture handling to the plain binding; followed is passed on by reference and stays the
// caller's.
void bindMasterPot (Pot& pot, studio::PanelContext& context, studio::WindowActions& actions, PotFollowed& followed)
{
    bindMasterPot (pot, context, actions);
    forgetOnGesture (pot, followed);
}

void factoryPageOpened (FactoryPanel& page)
{
    page.rebuild();
    // Raises the rebuilt page without taking the keyboard focus.
    page.toFront (false);
}
} // namespace factory
