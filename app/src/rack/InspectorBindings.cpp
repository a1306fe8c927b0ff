/*
 * Connects the inspector to the rest of the studio by filling its hooks with small lambdas:
 * readers ask the context anew when called, and gestures go to the window's actions, so the panel
 * itself changes no song data here. The lambdas hold references, so the panel, context and actions
 * must outlive the hooks. The toggle flips the view's flag first and derives visibility, pointing,
 * layout and status text from the new value.
 */
#include "rack/InspectorBindings.h"

namespace mivodaw::rack
{
void bindInspector (InspectorPanel& i, studio::PanelContext& ctx, studio::WindowActions& actions, studio::HookRegistry& hooks)
{
    hooks.bind ("inspector.getSong", "", i.getSong, [&ctx] { return &ctx.session().song; });
    // The meters reference is taken once, at binding time, while the song hook fetches the session
    // again on each call.
    hooks.bind ("inspector.trackLevelDb", "", i.trackLevelDb, [&meters = ctx.meters()] (int t) { return meters.trackLevel (t); }, 0);
    // The pointed track while any lane is selected.
    hooks.bind ("inspector.selectedTrack", "", i.selectedTrack, [&ctx]
    {
        // The selection still holds a pointed track number when no lane is selected, so the
        // emptiness test comes first; -1 stands for no track.
        const auto& s = ctx.selection();
        return s.laneSelection.empty() ? -1 : s.pointedTrack;
    });
    hooks.bind ("inspector.pluginAt", "", i.pluginAt, [&ctx] (int t, int fx) { return ctx.engineLink().trackPluginAt (t, fx); }, 0, -1);
    hooks.bind ("inspector.persistParam", "setTrackParamAction", i.persistParam,
                [&actions] (int t, int s, const juce::String& n, float v) { actions.setTrackParamAction (t, s, n, v); }, 0, 0, juce::String(), 0.0f);
    hooks.bind ("inspector.showHint", "", i.showHint, ctx.status().setter(), juce::String());
    hooks.bind ("inspector.setGainDb", "setStripGainAction", i.setGainDb, [&actions] (int t, double dB) { actions.setStripGainAction (t, dB); }, 0, 0.0);
    hooks.bind ("inspector.setPan", "setStripPanRepaintAction", i.setPan,
                [&actions] (int t, double p) { actions.setStripPanRepaintAction (t, p); }, 0, 0.0);
    hooks.bind ("inspector.toggleMuteSolo", "toggleMuteSoloAction", i.toggleMuteSolo, [&actions] (int t, int w) { actions.toggleMuteSoloAction (t, w); }, 0, 1);
    hooks.bind ("inspector.setFxBypass", "setFxBypassAction", i.setFxBypass, [&actions] (int t, int s, bool b) { actions.setFxBypassAction (t, s, b); }, 0, 0, false);
    hooks.bind ("inspector.openTrackRack", "openTrackRackAction", i.openTrackRack, [&actions] (int t, int fx) { actions.openTrackRackAction (t, fx); }, 0, 0);
    hooks.bind ("inspector.setSendDb", "setSendLevelAction", i.setSendDb,
                [&actions] (int t, const juce::String& b, double dB) { actions.setSendLevelAction (t, b, dB); }, 0, juce::String(), 0.0);
    hooks.bind ("inspector.pullSend", "sendPatchAction", i.pullSend,
                [&actions] (int t, const juce::String& b) { actions.sendPatchAction (t, b, -100.0); }, 0, juce::String());
    hooks.bind ("inspector.onClose", "", i.onClose, [&i, &ctx]
    {
        ctx.view().setPanel (studio::Panel::inspector, false);
        i.setVisible (false);
    });
    actions.stripRepaint.inspector = [&i] { i.repaint(); };
}

void toggleInspector (InspectorPanel& i, studio::PanelContext& ctx, const std::function<void (int track)>& pointTrack)
{
    // Held by reference, so `inspectorOpen` read after the toggle is already the new state.
    auto& view = ctx.view();
    view.togglePanel (studio::Panel::inspector);
    i.setVisible (view.inspectorOpen);
    if (view.inspectorOpen)
        i.toFront (false); // over the chat that shares its column
    const int tracks = (int) ctx.song().tracks.size();
    const auto& sel = ctx.selection();
    // The count test must precede the clamp, since an empty song would give an upper bound of -1.
    // With 3 tracks, a pointed track of 7 becomes 2 and -1 becomes 0.
    if (view.inspectorOpen && sel.laneSelection.empty() && tracks > 0 && pointTrack)
        pointTrack (juce::jlimit (0, tracks - 1, sel.pointedTrack));
    view.layout.relayoutAndRepaint();
    ctx.status().set (view.inspectorOpen ? "INSPECTOR - the pointed lane's cards (I closes)" : "inspector closed");
}

void bindInspectorToggle (InspectorPanel& i, studio::Studio& s, std::function<void (int track)> pointTrack)
{
    // The focus test runs in the command's condition, so a typed "i" in a text editor does not
    // toggle the column.
    s.commandTable.bind ("view.inspector", [&i, &s, pointTrack = std::move (pointTrack)] { toggleInspector (i, s, pointTrack); },
                         [] { return dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent()) == nullptr; });
}

void bindInspectorToggle (InspectorPanel& i, studio::Studio& s, studio::WindowActions& a)
{
    bindInspectorToggle (i, s, [&a] (int track) { a.laneDoors.pointLane (track); });
}
} // namespace mivodaw::rack
