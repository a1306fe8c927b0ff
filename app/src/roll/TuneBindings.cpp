/*
 * Wires the tune panel to the window's actions: its hooks, the lab's callbacks, the menu command
 * that opens it and the pulse duty that animates it. Opening and closing both go through
 * actions.tuneLab first, then set the view's panel flag and lay the view out again. The lambdas
 * hold references, so the panel, the context and the actions must outlive whatever can still call
 * them.
 */
#include "roll/TuneBindings.h"
#include "studio/Studio.h"
#include "theme/UiClock.h"

namespace mivodaw::roll
{
void bindTune (TunePanel& tune, studio::PanelContext& ctx, studio::WindowActions& actions, studio::HookRegistry& hooks)
{
    auto& lab = actions.tuneLab;
    lab.rollTrack = [&ctx] { return ctx.selection().pointedTrack; };
    lab.later = [&actions] (int ms, std::function<void()> fn) { actions.later (ms, std::move (fn)); };
    lab.repaint = [&tune] { tune.repaint(); };
    hooks.bind ("tune.onTune", "tuneAction", tune.onTune,
                [&actions] (const juce::String& style, float strength, bool wet, const juce::String& guide, bool region)
                { actions.tuneAction (style, strength, wet, guide, region); },
                juce::String ("hard"), 1.0f, false, juce::String(), false);
    hooks.bind ("tune.onLive", "liveRetuneAction", tune.onLive,
                [&actions] (bool on, float amount, float ms) { actions.liveRetuneAction (on, amount, ms); }, false, 1.0f, 40.0f);
    hooks.bind ("tune.onHear", "goToBeatWithRunway", tune.onHear, [&actions] (double b) { actions.goToBeatWithRunway (b); }, 0.5);
    hooks.bind ("tune.onClose", "", tune.onClose, [&ctx, &actions]
    {
        actions.tuneLab.closeLab();
        ctx.view().setPanel (studio::Panel::tune, false);
        ctx.view().layout.relayoutAndRepaint(); // the closed lab leaves its marks behind
    });
}

void openTuneLab (TunePanel& tune, studio::PanelContext& context, studio::WindowActions& actions)
{
    // A refused open leaves the panel flag and the layout untouched.
    if (! actions.tuneLab.openLab())
        return;
    context.view().setPanel (studio::Panel::tune, true);
    context.view().layout.relayout(); // the panel is seated
    tune.repaint();
}

void registerTuneMenu (studio::CommandTable& table, TunePanel& tune, studio::PanelContext& context, studio::WindowActions& actions)
{
    const bool known = table.bindMenu ("edit.tuneLab", [&tune, &context, &actions] { openTuneLab (tune, context, actions); },
                                       [&context]
                                       {
                                           // False for a selectedTrack of -1 and for a song
                                           // without tracks, since the index must name an existing
                                           // track.
                                           return juce::isPositiveAndBelow (context.selection().selectedTrack,
                                                                            (int) context.song().tracks.size());
                                       });
    // jassert drops out of release builds, which would leave the variable unused there.
    jassert (known);
    juce::ignoreUnused (known);
}

void addTuneDuty (studio::Pulse& p, TunePanel& t)
{
    p.add ("tune panel", studio::Pulse::everyTick(), [&t] (juce::uint32)
    {
        // A hidden or idle panel costs no repaint, and its phase stays where it stopped.
        if (! t.isVisible() || ! t.state.running)
            return;
        t.state.phase = theme::advancePhase (t.state.phase, 0.03f, 1.0f);
        // Two partial repaints spare the rest of the panel: at 400 by 300 the first covers x 12 to
        // 388 and y 96 to 292, the second x 187 to 313.
        t.repaint (12, 96, t.getWidth() - 24, t.getHeight() - 104);
        t.repaint (t.getWidth() - 213, 33, 126, 36);
    });
}

void bindTunePanel (TunePanel& tune, studio::Studio& studio, studio::WindowActions& actions)
{
    bindTune (tune, studio, actions, studio.hookRegistry);
    registerTuneMenu (studio.commandTable, tune, studio, actions);
    addTuneDuty (studio.pulse, tune);
}
} // namespace mivodaw::roll
