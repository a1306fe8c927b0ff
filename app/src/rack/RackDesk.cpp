/*
 * Turns each request to open the rack into a kind and an index and sends it through one open
 * method, which shows the panel, points the rack at its chain, wires the meter and reports on the
 * status line. Requests arrive through the hooks set in bind, through menu commands and as direct
 * calls. The hooks, the commands and the pulse duty all capture this desk by pointer, so it must
 * outlive them.
 */
#include "rack/RackDesk.h"
#include "rack/RackModel.h"
#include "studio/HookRules.h"

namespace mivodaw::rack
{
namespace
{
// The selected lane's track, -1 for none (or one the song no longer has).
int selectedTrackOf (studio::PanelContext& ctx)
{
    const auto t = ctx.selection().selectedTrack;
    return juce::isPositiveAndBelow (t, (int) ctx.session().song.tracks.size()) ? t : -1;
}
} // namespace

RackDesk::RackDesk (FxRackPanel& r, studio::PanelContext& c) : rack (r), ctx (c) {}

void RackDesk::bind (studio::WindowActions& actions, RackDeskSeams s)
{
    seams = std::move (s);
    // addDuties calls timerCallback from the pulse, so a timer left running would poll the rack a
    // second time.
    rack.stopTimer();
    actions.openRackHook = [this] (int code) { openSelected (code); };
    actions.openTrackRackHook = [this] (int t, int fx) { openTrackAt (t, fx); };
    // A lane's rack button and the track desk's chain edits reach the rack here.
    auto& links = actions.panelLinks;
    links.openRack = [this] (int t) { open (t); };
    links.rackTarget = [this] { return rack.targetLabel(); };
    links.rackChainSize = [this]
    {
        const auto* chain = rack.pluginList();
        return chain != nullptr ? (int) chain->size() : 0;
    };
}

float RackDesk::laneLevel (int lane) const
{
    return ctx.meters().laneLevel (lane);
}

void RackDesk::open (FxRackPanel::Kind kind, int index)
{
    ctx.view().setPanel (studio::Panel::fxRack, true);
    // The target has to be set before the status line is written, since that text reads the label
    // back from the rack.
    rack.showTarget (kind, index);
    // The meters read the target the rack shows now, so a switch in its
    // header moves them along.
    rack.targetLevel = [this]() -> float
    {
        const auto shown = rack.kind;
        const int target = rack.targetIndex;
        if (shown == FxRackPanel::Kind::master)
            return ctx.engineLink().masterLevelDb;
        if (shown == FxRackPanel::Kind::bus)
        {
            return ctx.meters().returnLevel (target);
        }
        return laneLevel (target);
    };
    ctx.view().layout.relayout(); // the rack is seated
    rack.repaint();
    ctx.status().set (openStatusText (rack.targetLabel()));
}

void RackDesk::open (int code)
{
    // Code -2 is bus 0 and code -5 is bus 3, since -2 - (-5) = 3.
    if (code <= -2)
        open (FxRackPanel::Kind::bus, -2 - code);
    else if (code == -1)
        open (FxRackPanel::Kind::master, 0);
    else
        open (FxRackPanel::Kind::track, code);
}

void RackDesk::openTrackAt (int track, int fx)
{
    if (! juce::isPositiveAndBelow (track, (int) ctx.session().song.tracks.size()))
        return;
    open (FxRackPanel::Kind::track, track);
    rack.revealModule (fx);
}

void RackDesk::openSelected (int code)
{
    open (code);
    // Codes below zero fail this test, so a master or bus rack leaves the lane selection alone,
    // yet the rails are still told of it.
    if (juce::isPositiveAndBelow (code, (int) ctx.session().song.tracks.size()))
    {
        auto& selection = ctx.selection();
        selection.laneSelection.insert (code);
        selection.pointedTrack = code;
    }
    if (seams.railsFollow)
        seams.railsFollow (code);
}

void RackDesk::registerCommands (studio::CommandTable& table)
{
    const auto bind = [&table] (const char* id, std::function<void()> action, std::function<bool()> enabled = {})
    {
        // The call stays outside jassert, so the binding is made in release builds too.
        const bool known = table.bindMenu (id, std::move (action), std::move (enabled));
        jassert (known);
        juce::ignoreUnused (known);
    };
    // With no selected track the lookup gives -1, which open would take for the master; jmax turns
    // it into track 0.
    bind ("edit.fxRack", [this] { open (juce::jmax (0, selectedTrackOf (ctx))); }, [this] { return selectedTrackOf (ctx) >= 0; });
    bind ("edit.masterRack", [this] { open (-1); });
}

void RackDesk::addDuties (studio::Pulse& pulse)
{
    // Four times in fifteen ticks.
    pulse.add ("effects rack", studio::Pulse::spread (4, 15, 2), [this] (juce::uint32) { rack.timerCallback(); });
}
} // namespace mivodaw::rack
