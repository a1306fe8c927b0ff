// The take's buttons wherever they show: the header's review row and its
// History toggle, the chat's take cards, the history panel's own hooks; the
// take's menu items; and the desk's pulse duties.
#include "takes/TakeDesk.h"
#include "studio/TakeStand.h"
#include "takes/GhostPanes.h"
#include "takes/TakeReview.h"
#include "theme/UiClock.h"
#include <limits>

namespace mivodaw::takes
{
void TakeDesk::bindReviewButtons (ReviewButtons b)
{
    b.history.setComponentID ("glyph:clock");
    b.history.setClickingTogglesState (true);
    b.history.setTooltip ("THE TIME MACHINE - every take of every song: accepts (green), rejected takes (red), revisions "
                          "(amber). Preview any row -> audition it -> KEEP = restore. History is never rewritten.");
    b.history.onClick = [this] { actions.historyPaneAction(); };
    b.keep.onClick = [this] { actions.keepButtonAction(); };
    b.pass.onClick = [this] { actions.passButtonAction(); };
    b.audition.onClick = [this] { actions.auditionButtonAction(); };
    b.explain.setTooltip ("walk me through this take (read-only - the prop never moves)");
    b.explain.onClick = [this] { actions.explainTakeAction(); };
    keepButton = &b.keep;
    passButton = &b.pass;
    auditionButton = &b.audition;
    explainButton = &b.explain;
    // The History toggle follows the time machine's panel, without its action.
    auto* history = &b.history;
    seams.showHistoryButton = [history] (bool on) { history->setToggleState (on, juce::dontSendNotification); };
    seams.historyButtonOn = [history] { return history->getToggleState(); };
}

void TakeDesk::bindChatTakeHooks (ChatTakeHooks chat, studio::CardIndex<juce::Component>& cards)
{
    auto& hooks = context.hooks();
    // A card's audition is the header's: the same click, while a take waits.
    hooks.bind ("chat.onAudition", "", chat.onAudition, [this]
    {
        if (context.takeStand().hasPendingTake && auditionButton != nullptr)
            auditionButton->triggerClick();
    });
    hooks.bind ("chat.onKeep", "keepButtonAction", chat.onKeep, [this] { actions.keepButtonAction(); });
    hooks.bind ("chat.onPass", "passButtonAction", chat.onPass, [this] { actions.passButtonAction(); });
    hooks.bind ("chat.onPlayRenderedTake", "playRenderedTakeAction", chat.onPlayRenderedTake, [this] { actions.playRenderedTakeAction(); });
    hooks.bind ("chat.onRetry", "retryAskAction", chat.onRetry, [this] { actions.retryAskAction(); });
    hooks.bind ("chat.onMakeTrack", "makeTrackAction", chat.onMakeTrack, [this] (int n) { actions.makeTrackAction (n); }, 0);
    hooks.bind ("chat.onPlayBlindTake", "playBlindTakeAction", chat.onPlayBlindTake,
                [this] (const juce::String& path) { actions.playBlindTakeAction (path); }, juce::String());
    hooks.bind ("chat.onPickVariant", "pickVariantAction", chat.onPickVariant,
                [this] (const juce::String& l) { actions.pickVariantAction (l); }, juce::String());
    hooks.bind ("chat.onCardRemoved", "", chat.onCardRemoved, [&cards] (juce::Component* card) { cards.forget (card); },
                static_cast<juce::Component*> (nullptr));
}

void TakeDesk::bindTakeCards (TakeCardSlots cards)
{
    cards.openTrack = [this] (int index, const juce::String& name)
    {
        if (actions.openCardTrack)
            actions.openCardTrack (index, name, true);
    };
    cards.openFrozenTrack = [this] (int index, const juce::String& name)
    {
        if (actions.openCardTrack)
            actions.openCardTrack (index, name, false);
    };
    // The take review's hunk actions show a track's first hunk while the
    // pointer is over its card (a live card, or a frozen one):
    cards.flowHunks = [this] (const juce::String& name, bool on)
    {
        if (auto* review = context.takeStand().actions)
            review->chatFlowHunksAction (name, on);
    };
    cards.frozenHunks = [this] (const juce::String& name, bool on)
    {
        if (auto* review = context.takeStand().actions)
            review->frozenRunHunksAction (name, on);
    };
    // A live card's hear button plays its track's first hunk; a right-click
    // on one of its take notes holds that note back (or gives it back).
    cards.hearCard = [this] (const juce::String& name)
    {
        if (auto* review = context.takeStand().actions)
            review->hearCardAction (name);
    };
    cards.holdNote = [this] (const juce::String& name, size_t note)
    {
        if (auto* review = context.takeStand().actions; review != nullptr && note < (size_t) std::numeric_limits<int>::max())
            review->toggleHunkHoldAction (name, (int) note);
    };
    if (review != nullptr)
    {
        // The verdict freezes the cards after its record (with the rack card) is written.
        auto& hooks = review->hooks;
        // (The cards are the transcript's: the operations' panel links reach them.)
        hooks.stampCards = [stamp = hooks.stampCards, &links = actions.panelLinks] (int verdict)
        {
            if (stamp)
                stamp (verdict);
            links.call (links.settleTakeCards, verdict);
            links.call (links.settleRailCards, verdict); // then the action rails' live cards
        };
        hooks.verdictRack = [&links = actions.panelLinks] { return links.call (links.liveRackCard); };
    }
}

void TakeDesk::bindHistoryHooks()
{
    auto& hooks = context.hooks();
    hooks.bind ("history.onPick", "backToNowAction", historyPanel.onPick,
                [this] (const juce::String& sha, const juce::String& path) { actions.backToNowAction (sha, path); }, juce::String(),
                juce::String());
    hooks.bind ("history.onScope", "historyToggledAction", historyPanel.onScope, [this] (bool all) { actions.historyToggledAction (all); },
                false);
    // Closing: the view's flag, the header's button (without its action), the layout.
    hooks.bind ("history.onClose", "", historyPanel.onClose, [this]
    {
        context.viewState.setPanel (studio::Panel::history, false);
        if (seams.showHistoryButton)
            seams.showHistoryButton (false);
        relayout();
    });
}

//==============================================================================
juce::String TakeDesk::takeItemCaption (const juce::String& item, bool takeOnStand)
{
    return takeOnStand ? item : item + " (none pending)";
}

juce::String TakeDesk::bringBackCaption (int passedTakesHeld)
{
    juce::String caption = "Bring back the last passed take";
    if (passedTakesHeld >= 1)
        caption << " (" << passedTakesHeld << " held)";
    return caption;
}

void TakeDesk::bindMenuItems()
{
    auto& table = context.commands();
    const auto bind = [&table] (const char* id, std::function<void()> action, std::function<bool()> enabled = {},
                                std::function<bool()> ticked = {}, std::function<juce::String()> caption = {})
    {
        const bool known = table.bindMenu (id, std::move (action), std::move (enabled), std::move (ticked), std::move (caption));
        jassert (known);
        juce::ignoreUnused (known);
    };
    auto& stand = context.takeStand();
    const auto pending = [&stand] { return stand.hasPendingTake; };
    bind ("agent.keep", {}, pending, {}, [&stand] { return takeItemCaption ("Keep Take", stand.hasPendingTake); });
    bind ("agent.pass", {}, pending, {}, [&stand] { return takeItemCaption ("Pass on Take", stand.hasPendingTake); });
    bind ("agent.audition", {}, pending, [&stand] { return stand.auditioningTake; });

    bind ("edit.timeMachine", [this]
    {
        context.viewState.setPanel (studio::Panel::history, true);
        actions.historyToggledAction (true);
        relayout();
    });

    bind ("settings.levelMatch", [this, &stand]
    {
        actions.toggleLevelMatchAction();
        context.logLine (studio::levelMatchSwitchLine (stand.levelMatch, false));
    }, {}, [&stand] { return stand.levelMatch; });
    const auto held = [this] { return studio::passedTakes (songsFolder(), context.session().songName).size(); };
    bind ("settings.bringBack", {},
          [this, &stand, held] { return ! stand.hasPendingTake && ! context.agentHooks.run.busy && held() >= 1; }, {},
          [held] { return bringBackCaption (held()); });
}

//==============================================================================
[[gnu::hot]] int TakeDesk::ghostStage() const
{
    const auto& stand = context.takeStand();
    return takes::ghostStage (stand.takeHeard(), context.agentHooks.run.busy, stand.hasPendingTake);
}

void TakeDesk::addDuties (studio::Pulse& p)
{
    p.add ("ghost glass", studio::Pulse::everyTick(), [this] (juce::uint32)
    {
        if (ghostGlass == nullptr)
            return;
        // The take's state moved on (composing, pending, heard): the panes follow.
        if (ghostStage() != ghostGlass->phase)
            layoutGhostPanes();
        ghostGlass->tick();
    });
    // The history panel's clock runs while it shows; its list repaints while a
    // version is on preview or a row still waits for the history tool.
    p.add ("history panel", studio::Pulse::everyTick(), [this] (juce::uint32) { historyPanel.pulseTick(); });
    addStreamSwap (p);
    addKeepWatchdog (p);
}

void TakeDesk::addStreamSwap (studio::Pulse& p)
{
    p.add ("live take swap", studio::Pulse::everyTick(), [this] (juce::uint32)
    {
        if (review != nullptr)
            review->streamSwapTick();
    });
}

void TakeDesk::addKeepWatchdog (studio::Pulse& p)
{
    p.add ("KEEP watchdog", studio::Pulse::everyTick(), [this] (juce::uint32)
    {
        if (review != nullptr)
            review->keepWatchdogTick (theme::nowMs());
    });
}
} // namespace mivodaw::takes
