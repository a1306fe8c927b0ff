/*
 * Connects the song's edit commands and the window's edit hooks to the functions that do the
 * editing. Nearly all of it happens in bind(), which stores the seams and then hands out lambdas;
 * no song data changes until one of them is called. The edit hooks make a new EditContext on each
 * call and pass it to one editing function. They hold the desk's pointer or references into the
 * studio, so both must still exist whenever a hook runs.
 */
#include "editing/EditDesk.h"
#include "editing/EditCommands.h"
#include "editing/MixEdits.h"
#include "editing/NoteCapture.h"
#include "editing/RoutingEdits.h"
#include "editing/SectionCommands.h"
#include "editing/SoundEdits.h"
#include "studio/AgentControls.h" // sectionBrief

namespace mivodaw::editing
{
std::function<juce::Rectangle<int>()> briefAreaUnder (const juce::Component& ruler)
{
    // The ruler is held by reference and measured on each call, so it must outlive the returned
    // function. With the mouse at x 640 and the ruler's bottom edge at y 120, the editor points at
    // (640, 120).
    return [&ruler]
    {
        const auto mouseX = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt().x;
        return SectionBriefEditor::targetArea (mouseX, ruler.getScreenBounds().getBottom());
    };
}

EditDesk::EditDesk (studio::Studio& s, studio::WindowActions& a)
    : studio (s), actions (a)
{
}

EditContext EditDesk::context() const
{
    return editContextNow (studio, actions);
}

void EditDesk::bind (EditDeskSeams given)
{
    // Comes first because the rest of bind() reads the member; `given` has been moved from after
    // this line.
    seams = std::move (given);
    // A focused text field keeps its own copy and paste keys.
    if (! seams.promptFocused)
        seams.promptFocused = [] { return dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent()) != nullptr; };
    // The local has the member's name, so this-> is needed to reach the member function. The hooks
    // below capture copies of this lambda, which lets them go on working after bind() returns.
    auto context = [this] { return this->context(); };
    // A hand edit's receipt goes to the agent link's receipts file (none
    // while there is no exchange folder).
    studio.songSession.hooks.receiptsFile = [&agent = studio.agent] { return agent.receiptsFile; };

    // The agent's context pins follow the block.
    listening = studio.currentSelection.listen ([this] (const studio::SelectionChange& change)
    {
        if (change.has (studio::SelectionChange::block))
            studio.agent.refreshPins();
    });

    EditCommandHooks commandHooks;
    commandHooks.context = context;
    // Copied after the default was filled in above, so the commands never get an empty test.
    // Replacing the seam later would not reach them.
    commandHooks.promptFocused = seams.promptFocused;
    commandHooks.rollVisible = [&roll = studio.viewState.roll] { return roll.shown; };
    registerEditCommands (studio.commandTable, commandHooks);
    // The conditions the block commands' records list are the selection's.
    auto& selection = studio.currentSelection;
    studio.commandTable.setConditionTest (studio::CommandCondition::blockSelected, [&selection] { return ! selection.blockEmpty(); });
    studio.commandTable.setConditionTest (studio::CommandCondition::notesSelected,
                                          [&selection] { return ! selection.noteSelection.empty(); });

    // Shift+R: the last phrase played into the roll's track or the selected lane.
    registerCaptureCommand (studio.commandTable, [this, context]
    {
        auto ctx = context();
        CaptureState state;
        // The state is gathered when the command runs, not at bind(), so the clock, the loop
        // switch and the roll's track are those of that moment. An empty recordArmed seam counts
        // as not armed.
        state.nowMs = juce::Time::getMillisecondCounterHiRes();
        state.recordArmed = seams.recordArmed && seams.recordArmed();
        state.loopOn = studio.engine.loopOn;
        state.rollTrack = studio.viewState.roll.trackOver (studio.songSession.song);
        captureLastPlayed (ctx, studio.playedRing, state);
    });

    // The ruler's section menu; the brief editor stores only while the desk lives.
    actions.sectionCommandHook = [this, context] (const juce::String& command, int index)
    {
        auto ctx = context();
        // The token is weak, so an open editor does not keep the desk's life alive; it only tells
        // whether the desk is still there.
        sectionCommand (ctx, command, index, [this, token = std::weak_ptr<int> (life)] (const juce::String& name)
        {
            const auto brief = sectionBrief (studio.songSession.song, name);
            auto& box = SectionBriefEditor::launch (name, brief, seams.briefArea ? seams.briefArea() : juce::Rectangle<int>(),
                                                    [this, token, name] (const juce::String& text)
            {
                // `this` dangles once the desk is gone, so the token has to be tested before
                // anything reached through it.
                if (token.expired())
                    return;
                EditContext c { studio.session(), studio.selection() };
                setSectionBrief (c, name, text);
            });
            if (seams.keepDialog)
                seams.keepDialog (box);
        });
    };

    // The roll's note operations file a receipt naming its track.
    actions.rollReceiptHook = [this] (const juce::String& operation, int noteCount, const juce::String& detail)
    {
        // The track name is looked up at the time of the operation, so the receipt names the track
        // the roll shows then.
        rollReceipt (studio.session(), studio.viewState.roll.trackNameOf (studio.songSession.song), operation, noteCount, detail);
    };

    // The inspector's mute, solo and sends; the ruler's tempo and meter maps.
    actions.toggleMuteSoloHook = [context] (int track, int which)
    {
        auto ctx = context();
        toggleMuteSolo (ctx, track, which);
    };
    actions.setSendLevelHook = [context] (int track, const juce::String& bus, double dB)
    {
        auto ctx = context();
        setSendLevel (ctx, track, bus, dB);
    };
    actions.draftSendLevelHook = [context] (int track, const juce::String& bus, double dB)
    {
        auto ctx = context();
        draftSendLevel (ctx, track, bus, dB);
    };
    actions.setFxBypassHook = [context] (int track, int effect, bool bypass)
    {
        auto ctx = context();
        setFxBypass (ctx, track, effect, bypass);
    };
    actions.sendPatchHook = [context] (int track, const juce::String& bus, double dB)
    {
        auto ctx = context();
        patchSend (ctx, track, bus, dB);
    };
    actions.sendsChangedHook = [context]
    {
        auto ctx = context();
        sendChanged (ctx);
    };
    actions.addReturnBusHook = [context] (const juce::String& kind)
    {
        auto ctx = context();
        addReturnBus (ctx, kind);
    };
    actions.liveRetuneHook = [context] (bool on, double amount, double ms)
    {
        auto ctx = context();
        setLiveRetune (ctx, on, amount, ms);
    };
    // Without the ruler's points the hook is left as it was. The pointer is copied, not the
    // points: a commit reads what the vector holds at that moment, and the vector must outlive the
    // hook.
    if (seams.rulerTempo != nullptr)
        actions.tempoMapChangedHook = [context, points = seams.rulerTempo]
        {
            auto ctx = context();
            commitTempoMap (ctx, *points);
        };
    // Tested apart from the tempo map, so a window may give either map without the other.
    if (seams.rulerMeter != nullptr)
        actions.meterMapChangedHook = [context, points = seams.rulerMeter]
        {
            auto ctx = context();
            commitMeterMap (ctx, *points);
        };
}
} // namespace mivodaw::editing
