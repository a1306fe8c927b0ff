#include "rack/RackBindings.h"
#include "rack/RackCard.h"

namespace mivodaw::rack
{
void bindRack (FxRackPanel& r, studio::PanelContext& ctx, studio::WindowActions& actions, studio::HookRegistry& hooks, RackSeams seams)
{
    r.song = &ctx.session().song;
    ctx.cardMaker().rackCard = [] { return std::make_unique<RackCard>(); }; // the take's rack cards in the transcript
    hooks.bind ("rack.onChainRebuild", "rackChainChangedAction", r.onChainRebuild, [&actions] { actions.rackChainChangedAction(); });
    hooks.bind ("rack.onSongChanged", "armSaveCountdownAction", r.onSongChanged, [&actions] { actions.armSaveCountdownAction(); });
    hooks.bind ("rack.pluginAt", "", r.pluginAt, [&r, &ctx] (int i)
    {
        return ctx.engineLink().rackPluginAt ((int) r.kind, r.targetIndex, i);
    }, 0);
    hooks.bind ("rack.openEditor", "openRackFaceAction", r.openEditor, [&actions] (int slot) { actions.openRackFaceAction (slot); }, 0);
    hooks.bind ("rack.onClose", "closeRackAction", r.onClose, [&actions] { actions.closeRackAction(); });
    hooks.bind ("rack.onMasterCheck", "masterCheckButtonAction", r.onMasterCheck, [&actions] { actions.masterCheckButtonAction(); });
    hooks.bind ("rack.onAutoMaster", "autoMasterButtonAction", r.onAutoMaster, [&actions] { actions.autoMasterButtonAction(); });
    hooks.bind ("rack.askAgent", "askAboutAction", r.askAgent, [&actions] (const juce::String& t) { actions.askAboutAction (t); }, juce::String());
    hooks.bind ("rack.onContextChanged", "refreshPinsAction", r.onContextChanged, [&actions] { actions.refreshPinsAction(); });
    hooks.bind ("rack.listFaustFx", "listFaustFxAction", r.listFaustFx, [&actions] { return actions.listFaustFxAction(); });
    hooks.bind ("rack.listPlugins", "", r.listPlugins, [&ctx] { return ctx.engineLink().knownPluginNamesAction(); });
    hooks.bind ("rack.logLine", "", r.logLine, [&ctx] (const juce::String& line) { if (line.isNotEmpty()) ctx.logLine (line); }, juce::String());

    actions.closeRackHook = [&r, &ctx, &actions]
    {
        ctx.view().setPanel (studio::Panel::fxRack, false);
        if (r.contextModule != -1) // a closed rack pins no effect
        {
            r.contextModule = -1;
            actions.refreshPinsAction();
        }
        ctx.view().layout.relayoutAndRepaint(); // the closed rack leaves its marks behind
    };
    // A slot's face: the rack's chain says which track, bus or master it is on.
    actions.faceHooks.openRackSlot = [&r, faces = seams.faces] (int slot)
    {
        if (faces != nullptr)
            faces->openRackFace ((int) r.kind, r.targetIndex, slot);
    };
    actions.masterCacheFolder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".cache/mivodaw");
    actions.masterView.running = [&r] (bool check, bool autoMaster)
    {
        r.masterCheckRunning = check;
        r.autoMasterRunning = autoMaster;
        r.repaint();
    };
    actions.masterView.report = [&r] (const juce::var& report)
    {
        r.masterReport = report;
        r.repaint();
    };
    // Tracks moved, came or went: the rack stays on its track; buses came
    // or went: it stays on its bus, and an open rack whose bus is gone says
    // so once as it shows the master (quietly for another song opened).
    // Another song: the master card loses the old song's verdict.
    r.listening = ctx.session().listen ([&r, &ctx] (const studio::SongChange& change)
    {
        using Kind = studio::SongChange::Kind;
        if (change.tracks != nullptr)
            r.followTracks (*change.tracks);
        // The notices that can bring another bus list (an opening tells of
        // its undo stacks before it says another song came: the bus is
        // looked for once it has).
        const bool busesMayDiffer = change.kind == Kind::edited || change.kind == Kind::replaced || change.kind == Kind::restored
                                    || change.kind == Kind::otherSong;
        if (const auto gone = busesMayDiffer ? r.followBus() : std::nullopt; gone && ctx.view().fxRackOpen && change.kind != Kind::otherSong)
            ctx.status().set (busGoneText (*gone));
        if (change.kind != studio::SongChange::Kind::otherSong)
            return;
        r.masterReport = juce::var();
        r.repaint();
    });
}

void addRackToAskContext (const FxRackPanel& r, studio::AskContextSource& context)
{
    context.contributors.push_back ([&r] (UiSelection& ui) { r.fillSelection (ui, r.isVisible()); });
}
} // namespace mivodaw::rack
