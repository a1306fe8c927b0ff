// The first wiring run of the header and rails: the producer's buttons and
// model box, the snap box and its knob (the start-up notices and the audio
// device settle in between), lane heights, Loop Lab chips, the performance
// view buttons, the master pot, and the hints, titles and style IDs of the
// transport strip. The logic is in studio/HeaderRules and WindowActions.
#include "header/ControlHints.h"
#include "mainwindow/MainComponent.h"
#include "theme/PaintKey.h"
#include "base/UiKeys.h"
#include "base/UiSettings.h"
#include "theme/Palette.h"

using namespace mivodaw;

// Wires the header in a fixed order. The snap box gets its items before the start-up steps run,
// and wireModelBox fills the model list before wireAccountAndRows hands a stored model to
// setModelChoice. Apart from those direct calls, this mostly installs handlers that capture this
// and read the members when they fire, so they see the state at the click and not at start-up.
void MainComponent::wireHeaderControls()
{
    auto& t = toolbar;

    agentButton.setComponentID ("glyph:spark");
    agentButton.setTooltip ("show/hide the producer panel - F4 flips AGENT MODE (chat-first)");
    agentButton.onClick = [this]
    {
        if (! agentButton.getToggleState() && stageShown)
            flushPendingLayout(); // hiding the producer column lowers its stage
        resized();
        repaint();
    };
    gearButton.setTitle ("Agent console");
    gearButton.setTooltip ("AGENT CONSOLE - model, persona, taste and session, one place");
    gearButton.onClick = [this] { actions.showAgentConsole(); };
    gearButton.isLit = [] { return false; }; // the console arrives with the agent link
    gearButton.isBusy = [this] { return agentBusy; };

    // These seven are added and shown at once. The Loop Lab chips and the pad bank buttons are
    // added with addChildComponent instead and stay hidden until something shows them.
    for (auto* b : { &t.chatsButton, &t.producerMenuButton, &t.bringSongButton, &t.finishButton, &t.labButton, &t.crateButton,
                     &t.seedButton })
        addAndMakeVisible (b);
    t.chatsButton.setTooltip ("conversations: each project keeps SEPARATE stored chats - switch or start a new one (fresh context)");
    t.chatsButton.onClick = [this] { actions.showConvsMenu(); };
    keyButton.setTooltip ("producer key (BYOK) - stored locally, never leaves this machine");
    keyButton.onClick = [this] { actions.promptForKey(); };
    keyButton.setVisible (false);

    wireSnapBox();

    // The start-up notices and the audio device settle here, between the
    // snap box and the crate button.
    postStartupNotices();
    settleAudioDevice();

    t.crateButton.setTooltip ("keeper loops with provenance - audition, place, or delete");
    t.crateButton.onClick = [this] { actions.showCrate(); };
    t.seedButton.setClickingTogglesState (true);
    // The stored flag is restored silently and before onClick is set, so starting up does not
    // write the setting back.
    t.seedButton.setToggleState (uiFlag ("seedSkeleton"), juce::dontSendNotification);
    t.seedButton.setTooltip ("SKELETON SEED: while lit, compose asks start from a genre-shaped section skeleton the agent fills "
                             "into (instant canvas, guided structure - a real boost for cheaper models). Off = the model "
                             "composes free.");
    // JUCE flips a toggling button before it calls onClick, so the state read here is the new one.
    t.seedButton.onClick = [this] { setUiFlag ("seedSkeleton", toolbar.seedButton.getToggleState()); };
    t.producerMenuButton.setTitle ("Producer menu");
    t.producerMenuButton.setTooltip ("the producer's menu - make, shape, color, rooms ('/' works too)");
    t.producerMenuButton.onClick = [this] { actions.showProducerMenu(); };
    t.bringSongButton.setTooltip ("bring a song - any mp3/wav lands as an editable session");
    t.bringSongButton.onClick = [this] { actions.importStemsButtonAction(); };
    t.finishButton.setTooltip ("arrange, mix and master what is already here - lands as a take");
    t.finishButton.onClick = [this]
    {
        // This button stands in for the verb button captioned "Finish": the first match gets the
        // click, and without a match nothing happens. The link is the caption text, so renaming
        // that verb button breaks it. triggerClick posts the click, so the verb's handler runs
        // after this one has returned.
        for (auto* v : toolbar.verbButtons)
            if (v->getButtonText() == "Finish")
                return v->triggerClick();
    };

    wireModelBox();
    wireAccountAndRows();
    wireLabChips();
    wireMonitorButtons();
}

// The account button, Loop Lab, record arm, the row-height buttons and the
// restored lane heights and producer model.
void MainComponent::wireAccountAndRows()
{
    auto& t = toolbar;
    acctButton.setTooltip ("log the DAW into its OWN Anthropic account, separate from Claude Code on this machine");
    acctButton.onClick = [this] { actions.showAcctMenu(); };
    acctButton.setVisible (false);
    actions.refreshAccountState();

    t.labButton.setClickingTogglesState (true);
    t.labButton.setTooltip ("when on, the prompt generates loop variations instead of editing the song");
    t.labButton.onClick = [this] { actions.toggleLoopLabAction(); };
    recButton.setTooltip ("arm the selected lane for MIDI recording; recorded notes land in the song");
    recButton.onClick = [this] { actions.armRecord (recButton.getToggleState()); };

    // Row heights: the scale lives with the lane stack (views), the
    // operations step it; the layout picks it up. Like the wheel's steps, a
    // press is kept with the song's view.
    auto rowScale = [this] (void (studio::WindowActions::*step)())
    {
        // Turns a member function of WindowActions into a click handler, so the three row buttons
        // share one sequence and differ only in the step they run.
        return [this, step]
        {
            // The step works on the copy in actions, so the views' scale is loaded first;
            // otherwise a press would start from an old value after the scale had changed
            // elsewhere. The result goes back to the views before saveViewState and resized, which
            // follow the change.
            actions.laneScale = views.laneScale;
            (actions.*step)();
            views.laneScale = (float) actions.laneScale;
            saveViewState();
            resized();
            repaint();
        };
    };
    views.shorterRowsButton.setTooltip ("shorter rows (ctrl+shift+wheel)");
    views.shorterRowsButton.onClick = rowScale (&studio::WindowActions::shrinkLanesAction);
    views.fitRowsButton.setTooltip ("fit rows to the window");
    views.fitRowsButton.onClick = rowScale (&studio::WindowActions::resetLaneScaleAction);
    views.tallerRowsButton.setTooltip ("taller rows (ctrl+shift+wheel)");
    views.tallerRowsButton.onClick = rowScale (&studio::WindowActions::growLanesAction);
    views.laneHeights = studio::readLaneHeights (uiSettingsFile().getSiblingFile ("lane_heights.json"));
    // An empty string means there is no choice to restore, and setModelChoice is not called. A
    // restored model passes false, while a pick in the model box passes true.
    if (const auto model = studio::restoreModelChoice (actions.models.folder); model.isNotEmpty())
        actions.setModelChoice (model, false);
}

void MainComponent::wireSnapBox()
{
    // Ids are the index plus one because a JUCE combo box keeps id 0 for "nothing selected":
    // snapItems[0] gets id 1, snapItems[3] gets id 4.
    for (int i = 0; i < studio::snapItems.size(); ++i)
        snapBox.addItem (studio::snapItems[i], i + 1);
    snapBox.setSelectedId (studio::defaultSnapId, juce::dontSendNotification);
    snapBox.onChange = [this]
    {
        pianoRoll.grid = studio::snapBeatsForId (snapBox.getSelectedId());
        // The box is the master and the knob its mirror. Setting the knob silently stops the two
        // handlers from calling each other in a loop. With nothing selected the index is -1, which
        // jmax turns into 0 to stay within the knob's range.
        gridKnob.setValue (juce::jmax (0, snapBox.getSelectedItemIndex()), juce::dontSendNotification); // the knob follows
    };

    // The knob counts in item indices, whole steps from 0 to 5, not in the box's ids. More than
    // six snap items would need a wider range here before the knob could reach the rest.
    gridKnob.setRange (0.0, 5.0, 1.0);
    gridKnob.setValue (snapBox.getSelectedItemIndex(), juce::dontSendNotification);
    gridKnob.setVisible (false);
    gridKnob.onValueChange = [this]
    {
        // An empty result leaves the box alone. Otherwise the synchronous notification runs the
        // box's onChange before this returns: for index 3 the box selects id 4, the roll's grid
        // takes the beats of id 4, and the knob is set to 3 without a further callback.
        if (const auto index = studio::snapIndexForKnob (gridKnob.getValue(), snapBox.getSelectedItemIndex()))
            snapBox.setSelectedItemIndex (*index, juce::sendNotificationSync);
    };
}

void MainComponent::wireModelBox()
{
    auto& t = toolbar;
    addAndMakeVisible (t.modelBox);
    t.modelChoices = studio::defaultModelChoices();
    // The id is the position in modelChoices plus one, and onChange looks the id up in that same
    // list. Reordering the list later without refilling the box would pair labels with the wrong
    // models.
    for (size_t i = 0; i < t.modelChoices.size(); ++i)
        t.modelBox.addItem (t.modelChoices[i].label, (int) i + 1);
    // The first choice is selected silently and before onChange exists, so this default is not
    // passed on as a pick.
    t.modelBox.setSelectedId (1, juce::dontSendNotification);
    t.modelBox.setTitle ("Producer model");
    t.modelBox.setTooltip ("the producer's model: AUTO = agent routing; an explicit pick rides EVERY ask (GPT = your local "
                           "Codex login; Grok = OpenRouter)");
    t.modelBox.onChange = [this]
    {
        if (const auto model = studio::modelForItemId (toolbar.modelChoices, toolbar.modelBox.getSelectedId()))
            actions.setModelChoice (*model, true);
    };
}

void MainComponent::wireLabChips()
{
    for (const auto& caption : studio::labChipCaptions)
    {
        auto* chip = toolbar.labChips.add (new juce::TextButton (caption));
        chip->setClickingTogglesState (true);
        addChildComponent (chip);
        // Only a chip with a partner gets a handler. The partner is kept as a caption and searched
        // for at the click, because its button may not exist yet while this loop is still adding
        // chips.
        if (const auto partner = studio::labChipPartner (caption); partner.isNotEmpty())
            chip->onClick = [this, chip, partner]
            {
                // Switching a chip off changes nothing else, so both partners can be off together.
                // Only switching one on clears the other.
                if (! chip->getToggleState())
                    return;
                for (auto* other : toolbar.labChips)
                    if (other->getButtonText() == partner)
                        other->setToggleState (false, juce::dontSendNotification);
            };
    }
}

void MainComponent::wireMonitorButtons()
{
    auto& t = toolbar;
    // The list's type is spelled out as the base class, so buttons of different types can share
    // the loop.
    for (auto* c : std::initializer_list<juce::Component*> { &t.stopAllButton, &t.padBankPrevButton, &t.padBankNextButton })
        addChildComponent (c);
    views.liveViewButton.setTooltip ("performance view: launch loop slots live, quantised to the bar");
    views.mixerViewButton.setTooltip ("mixer view: faders, pans, live meters");

    dimButton.setClickingTogglesState (true);
    dimButton.setVisible (false);
    dimButton.setColour (juce::TextButton::buttonOnColourId, theme::orange.withAlpha (0.85f));
    dimButton.setTooltip ("dim the monitors -20 dB (live only, never printed)");
    dimButton.onClick = [this] { actions.toggleMonitorDimAction (dimButton.getToggleState()); };

    peakResetButton.setVisible (false);
    peakResetButton.setTooltip ("reset the peak hold");
    peakResetButton.onClick = [this]
    {
        // Both channels' held peaks drop to -100 dB. The repaint covers the meter's rectangle
        // grown by 5 pixels on each side, so what is drawn just around it is refreshed too.
        outputMeter.peakHoldDb[0] = outputMeter.peakHoldDb[1] = -100.0f;
        repaint (layout.outMeterRect.expanded (5));
    };

    t.stopAllButton.setColour (juce::TextButton::textColourOffId, theme::pink.brighter (0.3f));
    t.stopAllButton.onClick = [this] { actions.panicStopAction(); };
    // The count is worked out at each click, so paging follows the song the live grid holds then.
    // Both handlers keep their own copy of this lambda, since the local one is gone once this
    // method returns.
    auto scenes = [this] { return studio::sceneCountFor (liveGrid.song); };
    t.padBankPrevButton.onClick = [this, scenes] { toolbar.padPage = studio::previousPadPage (toolbar.padPage, scenes()); };
    t.padBankNextButton.onClick = [this, scenes] { toolbar.padPage = studio::nextPadPage (toolbar.padPage, scenes()); };

    // The pot keeps no gain of its own to trust: it reads the session's song and writes through
    // the action, and valueText below prints the same song value to one decimal.
    masterPot.readValue = [this] { return (float) session.song.masterGainDb; };
    masterPot.writeValue = [this] (float dB) { actions.setMasterGainAction (dB); };
    // Every change made on the pot (a drag, a wheel, the double-click reset)
    // reaches it through its change hook: the pulse then looks at it again.
    masterPot.onValueChange = [this, write = masterPot.onValueChange]
    {
        masterPotFollowed.valid = false;
        if (write)
            write();
    };
    masterPot.valueText = [this] { return juce::String (session.song.masterGainDb, 1); };
    masterPot.setTooltip ("MASTER - the output bus gain (double-click = 0 dB)");
    masterPot.setDoubleClickReturnValue (true, 0.0);
    jogWheel.onScrub = [this] (double beats) { engineLink.jog (beats); };
    // The wheel sits on the hear strip's ears panel: while the window marks it
    // opaque it keeps the strip's paint there under its own (refreshOpaquePanels).
    jogWheel.drawUnder = [this] (juce::Graphics& g)
    {
        // The saved state puts the origin back when the lambda ends. The shift lines the strip up
        // with the wheel: with the strip at x 100 and the wheel at x 340, the origin moves by -240
        // and the strip's pixel 240 lands on the wheel's left edge. Both positions must be in the
        // same parent's coordinates.
        const juce::Graphics::ScopedSaveState keep (g);
        g.setOrigin (hearStrip.getPosition() - jogWheel.getPosition());
        hearStrip.paint (g);
    };
    jogWheel.underStamp = [this]
    {
        // The key gathers what the paint under the wheel depends on. Anything new that alters that
        // paint has to be added here, or the stamp stays the same while the picture changes.
        return theme::PaintKey().add (backdropStamp()).add (hearStrip.getBounds()).add (jogWheel.getBounds()).add (hearStrip.earsPanelLook()).value;
    };
}

//==============================================================================
juce::Component* MainComponent::controlNamed (const juce::String& name)
{
    // The names are matched exactly, case included, and must agree with those in the header's hint
    // records. A control left out of this table comes back as nullptr and gets no hint, title or
    // style.
    const std::pair<const char*, juce::Component*> controls[] {
        { "gridKnob", &gridKnob },         { "clickKnob", &clickKnob },
        { "homeButton", &homeButton },     { "backBarButton", &backBarButton },
        { "forwardBarButton", &forwardBarButton }, { "stopAllButton", &toolbar.stopAllButton },
        { "padBankPrevButton", &toolbar.padBankPrevButton }, { "padBankNextButton", &toolbar.padBankNextButton },
        { "playButton", &playButton },     { "loopButton", &loopButton },
        { "undoButton", &undoButton },     { "redoButton", &redoButton },
        { "addTrackButton", &addTrackButton }, { "exportButton", &exportButton },
        { "auditionButton", &toolbar.auditionButton }, { "keepButton", &toolbar.keepButton },
        { "passButton", &toolbar.passButton }, { "snapBox", &snapBox },
        { "songPickBox", &songPickBox },   { "newSongButton", &newSongButton },
    };
    for (auto [n, c] : controls)
        if (name == n)
            return c;
    return nullptr;
}

void MainComponent::applyControlHints()
{
    for (const auto& h : header::headerControlHints())
    {
        auto* c = controlNamed (h.control);
        // An unknown name stops a debug build here; a release build skips the record and goes on
        // with the rest.
        jassert (c != nullptr);
        if (c == nullptr)
            continue;
        // Tooltips reach only controls that are also SettableTooltipClients; others still get
        // their title and style ID.
        if (auto* tip = dynamic_cast<juce::SettableTooltipClient*> (c))
            tip->setTooltip (h.hint);
        // An empty title or style ID leaves the control's present value in place. The test reads
        // the first character, so both fields must point to a string and not be null.
        if (*h.title != 0)
            c->setTitle (h.title);
        if (*h.styleId != 0)
            c->setComponentID (h.styleId);
    }
    // The play button's click is bound here and not in wireHeaderControls.
    playButton.onClick = [this] { togglePlayAction(); };
}
