// The header binding itself: the transport and the status line, the
// producer's buttons and model box, the snap box and its knob, the Loop Lab
// chips, the monitor buttons, the transport plate's keys and readouts, the
// live jam column and the save chip. The rules are studio/HeaderRules,
// TransportRules and WindowActions; the seats are HeaderLayout's.
#include "header/HeaderBar.h"
#include "header/ControlHints.h"
#include "header/HeaderReadouts.h"
#include "base/UiKeys.h"
#include "base/UiSettings.h"
#include "studio/AgentRowRules.h"
#include "studio/Positions.h"
#include "studio/TakeStand.h"
#include "studio/TempoEdits.h"
#include "studio/TransportRules.h"
#include "theme/Fonts.h"
#include "theme/PaintKey.h"
#include "theme/Palette.h"
#include "theme/Shown.h"

namespace header
{
using namespace mivodaw;

// Sets the look and start state of the controls and subscribes to two notice streams; button
// clicks are wired later by the bind methods. The lambdas capture this, so the bar must stay at
// one address while its subscriptions live.
HeaderBar::HeaderBar (studio::Studio& c, studio::WindowActions& a, juce::Component& w, const HeaderLayout& s)
    : context (c), actions (a), agentRun (c.agentHooks.run), window (w), seats (s)
{
    recButton.setClickingTogglesState (true);
    agentButton.setClickingTogglesState (true);
    // Set before agentButton.onClick exists and without a notification, so starting lit runs no
    // relayout.
    agentButton.setToggleState (true, juce::dontSendNotification);
    loopButton.setClickingTogglesState (true);
    // Both start disabled; the session listener in bindTransport sets them again at each history
    // change.
    undoButton.setEnabled (false);
    redoButton.setEnabled (false);

    transportLcd.setMouseCursor (juce::MouseCursor::IBeamCursor);
    jogWheel.setTooltip ("JOG WHEEL - drag to scrub the transport (one turn = a bar, ctrl = a beat); the wheel steps 16ths. "
                         "The platter turns with the song.");
    jogLabel.setFont (theme::labelFont (7.5f));
    jogLabel.setColour (juce::Label::textColourId, theme::textFaint);
    jogLabel.setJustificationType (juce::Justification::centredRight);
    jogLabel.setBorderSize ({});
    // Clicks pass through the caption to whatever lies beneath it.
    jogLabel.setInterceptsMouseClicks (false, false);
    bpmLabel.setComponentID ("sevenseg");
    bpmLabel.setName ("BPM");
    snapBox.setComponentID ("snapjewel");
    libraryButton.setComponentID ("glyph:folder");
    presetRailButton.setComponentID ("glyph:wave");
    addTrackButton.setComponentID ("glyph:plus");
    addTrackButton.setButtonText ("Track");
    exportButton.setComponentID ("glyph:out");
    connectButton.setComponentID ("glyph:plug");
    connectButton.setTooltip ("connectors: import a world / export this song - Ableton, FL, REAPER, DAWproject, MIDI, stems, "
                              "Rekordbox");
    statusLabel.setJustificationType (juce::Justification::centredLeft);
    statusLabel.setColour (juce::Label::textColourId, theme::textDim);
    swingSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    swingSlider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // Holds only until bindTransportPlate narrows the range to 0.5 to 0.65.
    swingSlider.setRange (0.0, 1.0);
    for (auto* k : { &clickKnob, &gridKnob })
    {
        k->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        k->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        // JUCE measures these angles clockwise from the top, so the knob sweeps 1.5 pi, or 270
        // degrees, from 225 degrees (lower left) to 495 (lower right). The last argument stops a
        // drag at the ends instead of wrapping round.
        k->setRotaryParameters (1.25f * juce::MathConstants<float>::pi, 2.75f * juce::MathConstants<float>::pi, true);
    }
    gridKnob.setRange (0.0, 8.0, 1.0);

    // The status label (then the transport display, which shows it too)
    // follows the status line from the first line said.
    listening.push_back (context.status().listen ([this] (const studio::StatusNotice& notice)
    {
        // Other kinds of notice arrive on the same stream and must leave the label alone.
        if (notice.kind != studio::StatusNotice::Kind::status)
            return;
        // The label is set before the display is repainted, because the display's statusText
        // callback reads the text back from the label.
        statusLabel.setText (notice.text, juce::dontSendNotification);
        transportLcd.repaint();
        if (seats.statusInStrip) // the line shown whole in the status strip
            window.repaint (seats.headerInfoRect);
    }));
    // The take stand's notices: the Loop button follows the transport's loop
    // the review moved, the tempo readout the take while it is heard (the
    // song's again after).
    listening.push_back (context.takeStand().listen ([this] (const studio::StandNotice& notice)
    {
        // Both branches fetch the current value instead of taking it from the notice, so a
        // repeated notice gives the same result.
        if (notice.kind == studio::StandNotice::Kind::loopMoved)
            followLoop();
        else if (notice.kind == studio::StandNotice::Kind::deckShown)
            refreshTempoReadout();
    }));
}

// Outside any parent, getTopLevelComponent returns the component itself; the second test keeps
// window from being renamed in that case.
void HeaderBar::titleWindow (const juce::String& name)
{
    if (auto* top = window.getTopLevelComponent(); top != nullptr && top != &window)
        top->setName ("MIVO DAW - " + name);
}

// Keeps the line that the display's statusText callback joins with the status label. An unchanged
// line returns early, so frequent calls cause no needless refresh.
void HeaderBar::showMachineLine (const juce::String& line)
{
    if (line == statusText)
        return;
    statusText = line;
    transportLcd.refresh();
}

//==============================================================================
void HeaderBar::bindTransport()
{
    // Captured by reference in the callbacks below, so the engine must outlive them.
    auto& engine = context.engineLink();
    // A controller's record and loop buttons click REC and Loop.
    actions.liveControls.toggleRecord = [this] { recButton.setToggleState (! recButton.getToggleState(), juce::sendNotificationSync); };
    // The synchronous notification makes JUCE run the button's onClick before the call returns, so
    // a controller takes the same path as a mouse click: loopButtonAction here, armRecord for the
    // button above.
    actions.liveControls.toggleLoop = [this] { loopButton.setToggleState (! loopButton.getToggleState(), juce::sendNotificationSync); };
    actions.loopButtonOn = [this] { return loopButton.getToggleState(); }; // the review reads it after the Loop button's click
    playButton.setButtonText ("Play");
    playButton.onClick = [&engine] { engine.togglePlayAction(); };
    // The caption follows the engine's report and not the click, so a start or stop from the space
    // key or the menu shows too.
    engine.onPlayStateChanged = [this] (bool playing)
    {
        playButton.setButtonText (playing ? "Stop" : "Play");
        playButton.repaint();
    };

    // One lambda, copied into the Play button and the display, so both take the beat from
    // playheadBeatAction.
    auto phase = [this] { return actions.playheadBeatAction(); };
    playButton.beatPhase = phase;
    transportLcd.beatPhase = phase;
    transportLcd.positionText = [&engine] { return engine.positionText(); };
    // Joined again only when either part moved (asked every tick while
    // playing, every half second while stopped): the label's text is read
    // only when its change count moved.
    transportLcd.statusText = [this, last = juce::String(), labelChanges = 0, joined = juce::String(), made = false]() mutable
    {
        // made covers the first call: with statusText empty and a change count of 0, the other
        // tests see nothing new although no text has been joined yet.
        if (! made || statusText != last || statusLabel.changes() != labelChanges)
        {
            joined = studio::displayStatusText (statusText, statusLabel.getText());
            last = statusText;
            labelChanges = statusLabel.changes();
            made = true;
        }
        return joined;
    };
    jogWheel.onScrub = [&engine] (double beats) { engine.jog (beats); };

    // The undo and redo buttons follow the undo stacks; the tempo and swing
    // readouts every song put in place and every edit that remakes the lanes.
    auto& session = context.session();
    listening.push_back (session.listen ([this, &session] (const studio::SongChange& change)
    {
        if (change.remakesLanes())
            refreshReadouts();
        // A separate test, not an else: a change that both remakes the lanes and touches the
        // history gets both updates.
        if (change.kind == studio::SongChange::Kind::history)
        {
            undoButton.setEnabled (session.history.canUndo());
            redoButton.setEnabled (session.history.canRedo());
            // With an empty rectangle there is no count to redraw; otherwise the repaint reaches 2
            // pixels past it on each side.
            if (! seats.undoCountRect.isEmpty())
                window.repaint (seats.undoCountRect.expanded (2));
        }
    }));

    // Space and the menu's Play and Stop run what the Play button runs;
    // ctrl+S saves with the song's name on the status line ("saved <name>",
    // or the failure), where the save chip says only "saved".
    auto& commands = context.commands();
    commands.bind ("transport.play", [&engine] { engine.togglePlayAction(); });
    commands.bind ("transport.stop", [&engine] { engine.stopButtonAction(); });
    // The text is built when the command runs, so it carries the song name of that moment.
    commands.bind ("file.save", [&session] { session.saveNow ("saved " + session.songName); });
}

// Runs the window's own set-up steps in between the bar's, in a fixed order. seams comes by value,
// so what must last is copied or moved into the lambdas; hearStrip is held by reference and has to
// outlive the wheel's callbacks.
void HeaderBar::bindWithWindow (WindowSeams seams)
{
    // Calling an empty std::function throws, so a step the window left unset is skipped.
    const auto run = [] (const std::function<void()>& step)
    {
        if (step)
            step();
    };
    agentButton.onClick = [this, flush = seams.flushLayout]
    {
        // The button has already flipped when onClick runs, so an off state means the panel is
        // being hidden. The flush must come before the relayout below, and is skipped when no
        // stage is up or no function was given.
        if (! agentButton.getToggleState() && context.view().stageShown && flush)
            flush(); // hiding the producer column lowers its stage
        context.view().layout.relayoutAndRepaint();
    };
    bindProducerControls();
    run (seams.settle);
    bindRailsAndMonitors();
    run (seams.rowButtons);
    bindPadBank();
    run (seams.masterPot);

    // While the window marks the wheel opaque it keeps the strip's paint
    // there under its own (the window's opaque panels).
    auto& strip = seams.hearStrip;
    jogWheel.drawUnder = [this, &strip] (juce::Graphics& g)
    {
        const juce::Graphics::ScopedSaveState keep (g);
        // strip.paint draws in the strip's own coordinates, so the origin moves by the difference
        // of the positions. With the strip at x = 100 and the wheel at x = 130 it moves by -30,
        // and the strip's picture lines up under the wheel. This holds only while both have the
        // same parent; keep restores the origin afterwards.
        g.setOrigin (strip.getPosition() - jogWheel.getPosition());
        strip.paint (g);
    };
    // Sums up what drawUnder depends on: the backdrop, the strip's look and both rectangles.
    // Anything new that alters that picture has to be added to the key, or the stamp stays the
    // same while the picture changes. A stamp function that was not given counts as 0.
    jogWheel.underStamp = [this, &strip, backdrop = seams.backdropStamp, look = seams.hearStripLook]
    {
        return theme::PaintKey()
            .add (backdrop ? backdrop() : (std::uint64_t) 0)
            .add (strip.getBounds())
            .add (jogWheel.getBounds())
            .add (look ? look() : (std::uint64_t) 0)
            .value;
    };

    // The page list is moved into the lambda, so seams.bandPages must not be used after this.
    // Visibility is asked afresh on each call, the first visible page answers true, and an empty
    // list answers false.
    bandPageShown = [this, pages = std::move (seams.bandPages)]
    {
        for (auto* page : pages)
            if (theme::isVisibleWithin (*page, window))
                return true;
        return false;
    };
}

void HeaderBar::bindProducerControls()
{
    auto& t = toolbar;
    agentButton.setComponentID ("glyph:spark");
    agentButton.setTooltip ("show/hide the producer panel - F4 flips AGENT MODE (chat-first)");
    gearButton.setTitle ("Agent console");
    gearButton.setTooltip ("AGENT CONSOLE - model, persona, taste and session, one place");
    gearButton.onClick = [this] { actions.showAgentConsole(); };
    gearButton.isLit = [] { return false; }; // the console arrives with the agent link
    // busy is read through a reference on each call, so the gear follows the run as it goes; the
    // run object must outlive the button.
    gearButton.isBusy = [&run = agentRun] { return run.busy; };

    // The window becomes the parent of these buttons, but addAndMakeVisible takes no ownership:
    // they still belong to toolbar.
    for (auto* b : { &t.chatsButton, &t.producerMenuButton, &t.bringSongButton, &t.finishButton, &t.labButton, &t.crateButton,
                     &t.seedButton })
        window.addAndMakeVisible (b);
    t.chatsButton.setTooltip ("conversations: each project keeps SEPARATE stored chats - switch or start a new one (fresh context)");
    t.chatsButton.onClick = [this] { actions.showConvsMenu(); };
    keyButton.setTooltip ("producer key (BYOK) - stored locally, never leaves this machine");
    keyButton.onClick = [this] { actions.promptForKey(); };
    // Wired but hidden; place also gives it empty bounds, as it does the account button.
    keyButton.setVisible (false);

    bindSnapBox();
}

// After the start-up notices and the audio device settle: the crate, the
// seed, the producer's menu and verbs, the model box, the account, Loop Lab,
// record arm, the Loop Lab chips and the monitor buttons.
void HeaderBar::bindRailsAndMonitors()
{
    auto& t = toolbar;
    t.crateButton.setTooltip ("keeper loops with provenance - audition, place, or delete");
    t.crateButton.onClick = [this] { actions.showCrate(); };
    t.seedButton.setClickingTogglesState (true);
    // Restored without a notification, so reading the stored flag does not write it back.
    t.seedButton.setToggleState (uiFlag ("seedSkeleton"), juce::dontSendNotification);
    t.seedButton.setTooltip ("SKELETON SEED: while lit, compose asks start from a genre-shaped section skeleton the agent fills "
                             "into (instant canvas, guided structure - a real boost for cheaper models). Off = the model "
                             "composes free.");
    t.seedButton.onClick = [this] { setUiFlag ("seedSkeleton", toolbar.seedButton.getToggleState()); };
    t.producerMenuButton.setTitle ("Producer menu");
    t.producerMenuButton.setTooltip ("the producer's menu - make, shape, color, rooms ('/' works too)");
    t.producerMenuButton.onClick = [this] { actions.showProducerMenu(); };
    t.bringSongButton.setTooltip ("bring a song - any mp3/wav lands as an editable session");
    t.bringSongButton.onClick = [this] { actions.importStemsButtonAction(); };
    t.finishButton.setTooltip ("arrange, mix and master what is already here - lands as a take");
    // Passes the click on to the verb button captioned "Finish", so both share one action. The
    // search runs at click time and goes by caption: renaming that button breaks the link, and
    // with no match nothing happens. triggerClick only posts the click, which runs after this
    // handler has returned.
    t.finishButton.onClick = [this]
    {
        for (auto* v : toolbar.verbButtons)
            if (v->getButtonText() == "Finish")
                return v->triggerClick();
    };

    bindModelBox();

    acctButton.setTooltip ("log the DAW into its OWN Anthropic account, separate from Claude Code on this machine");
    acctButton.onClick = [this] { actions.showAcctMenu(); };
    acctButton.setVisible (false);
    actions.refreshAccountState();

    t.labButton.setClickingTogglesState (true);
    t.labButton.setTooltip ("when on, the prompt generates loop variations instead of editing the song");
    t.labButton.onClick = [this] { actions.toggleLoopLabAction(); };
    recButton.setTooltip ("arm the selected lane for MIDI recording; recorded notes land in the song");
    // The button flips itself before onClick runs, so the state passed on is the new one: true
    // arms, false disarms.
    recButton.onClick = [this] { actions.armRecord (recButton.getToggleState()); };
    // Runs after bindModelBox, so the box already has its items. An empty string means there is no
    // choice to restore; the false sets this apart from a pick by hand, which passes true.
    if (const auto model = studio::restoreModelChoice (actions.models.folder); model.isNotEmpty())
        actions.setModelChoice (model, false);

    bindLabChips();

    // addChildComponent leaves visibility alone and a JUCE component starts hidden, so these stay
    // out of sight until something shows them. Naming the list's type lets pointers to different
    // control classes share it.
    for (auto* c : std::initializer_list<juce::Component*> { &t.stopAllButton, &t.padBankPrevButton, &t.padBankNextButton })
        window.addChildComponent (c);

    dimButton.setClickingTogglesState (true);
    // Hidden until place runs with a wide header; the peak reset button below follows the same
    // rule.
    dimButton.setVisible (false);
    dimButton.setColour (juce::TextButton::buttonOnColourId, theme::orange.withAlpha (0.85f));
    dimButton.setTooltip ("dim the monitors -20 dB (live only, never printed)");
    dimButton.onClick = [this] { actions.toggleMonitorDimAction (dimButton.getToggleState()); };

    peakResetButton.setVisible (false);
    peakResetButton.setTooltip ("reset the peak hold");
    peakResetButton.onClick = [this]
    {
        // Both holds, left and right, drop to a floor of -100 dB together.
        outputMeter.peakHoldDb[0] = outputMeter.peakHoldDb[1] = -100.0f;
        window.repaint (seats.outMeterRect.expanded (5));
    };

    t.stopAllButton.setColour (juce::TextButton::textColourOffId, theme::pink.brighter (0.3f));
    t.stopAllButton.onClick = [this] { actions.panicStopAction(); };
}

// The box holds the choice and gridKnob is a second handle on it. A pick in the box moves the knob
// silently, while a turn of the knob selects in the box with a notification. The snap hook
// therefore hears both, and the silent half stops the two from calling each other without end.
void HeaderBar::bindSnapBox()
{
    // IDs are the index plus 1, because JUCE keeps 0 for "nothing selected": the first item has ID
    // 1.
    for (int i = 0; i < studio::snapItems.size(); ++i)
        snapBox.addItem (studio::snapItems[i], i + 1);
    snapBox.setSelectedId (studio::defaultSnapId, juce::dontSendNotification);
    // The edits snap to the box's grid as it stands.
    actions.editSurface.gridChoice = [this] { return snapBox.getSelectedId(); };
    // The roll's grid and the knob follow the box.
    snapBox.onChange = [this]
    {
        if (actions.snapGridHook)
            actions.snapGridHook (studio::snapBeatsForId (snapBox.getSelectedId()));
        // The index is -1 when no item is selected; jmax lifts it to 0, the knob's lowest stop.
        gridKnob.setValue (juce::jmax (0, snapBox.getSelectedItemIndex()), juce::dontSendNotification);
    };

    // Whole steps from 0 to 5 replace the constructor's 0 to 8. The range is set before the value,
    // since a slider clamps a value to the range in force.
    gridKnob.setRange (0.0, 5.0, 1.0);
    gridKnob.setValue (snapBox.getSelectedItemIndex(), juce::dontSendNotification);
    gridKnob.setVisible (false);
    gridKnob.onValueChange = [this]
    {
        // Without an index from snapIndexForKnob the box stays as it is. With one, the
        // notification runs snapBox.onChange, which sets the knob silently, so the turn ends
        // there.
        if (const auto index = studio::snapIndexForKnob (gridKnob.getValue(), snapBox.getSelectedItemIndex()))
            snapBox.setSelectedItemIndex (*index, juce::sendNotificationSync);
    };
}

void HeaderBar::bindModelBox()
{
    auto& t = toolbar;
    window.addAndMakeVisible (t.modelBox);
    t.modelChoices = studio::defaultModelChoices();
    // The ID is the index plus 1, and modelForItemId later gets that ID with this same list, so
    // modelChoices must not be reordered once the box is filled.
    for (size_t i = 0; i < t.modelChoices.size(); ++i)
        t.modelBox.addItem (t.modelChoices[i].label, (int) i + 1);
    t.modelBox.setSelectedId (1, juce::dontSendNotification);
    t.modelBox.setTitle ("Producer model");
    t.modelBox.setTooltip ("the producer's model: AUTO = agent routing; an explicit pick rides EVERY ask (GPT = your local "
                           "Codex login; Grok = OpenRouter)");
    t.modelBox.onChange = [this]
    {
        // An empty optional leaves the model unchanged.
        if (const auto model = studio::modelForItemId (toolbar.modelChoices, toolbar.modelBox.getSelectedId()))
            actions.setModelChoice (*model, true);
    };
}

void HeaderBar::bindLabChips()
{
    for (const auto& caption : studio::labChipCaptions)
    {
        auto* chip = toolbar.labChips.add (new juce::TextButton (caption));
        chip->setClickingTogglesState (true);
        window.addChildComponent (chip);
        // A chip with a partner is one half of an exclusive pair, where lighting one puts out the
        // other; a chip without a partner gets no handler and toggles freely.
        if (const auto partner = studio::labChipPartner (caption); partner.isNotEmpty())
            chip->onClick = [this, chip, partner]
            {
                // Switching a chip off touches nothing else, so both halves of a pair can be off
                // at once.
                if (! chip->getToggleState())
                    return;
                // The partner is looked up by caption at click time, because its chip may not
                // exist yet while the outer loop is still adding them. Without a notification, the
                // partner's own onClick does not run.
                for (auto* other : toolbar.labChips)
                    if (other->getButtonText() == partner)
                        other->setToggleState (false, juce::dontSendNotification);
            };
    }
}

//==============================================================================
juce::Component* HeaderBar::controlNamed (const juce::String& name)
{
    // Built anew on each call, so the songPickBox row takes the songBox pointer of that moment. A
    // key added to the table in ControlHints.cpp needs a row here as well.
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
        { "newSongButton", &newSongButton }, { "songPickBox", songBox },
    };
    // name is a juce::String, so this compares the text and not the pointers.
    for (auto [n, c] : controls)
        if (name == n)
            return c;
    return nullptr;
}

void HeaderBar::applyControlHints (juce::Component& box)
{
    // Has to come before the loop, which resolves "songPickBox" through this pointer. Only the
    // address is kept, so box must outlive its use here.
    songBox = &box;
    for (const auto& h : headerControlHints())
    {
        auto* c = controlNamed (h.control);
        // An unknown key stops a debug build here; in a release build the row is skipped and the
        // rest still apply.
        jassert (c != nullptr);
        if (c == nullptr)
            continue;
        // A component without tooltip support gives null here and still gets its title and style
        // ID.
        if (auto* tip = dynamic_cast<juce::SettableTooltipClient*> (c))
            tip->setTooltip (h.hint);
        // Tests the first character, so an empty string does not wipe a title set elsewhere.
        if (*h.title != 0)
            c->setTitle (h.title);
        if (*h.styleId != 0)
            c->setComponentID (h.styleId);
    }
    auto& engine = context.engineLink();
    // The same action bindTransport assigns; setting onClick replaces the old function, so a click
    // still toggles once.
    playButton.onClick = [&engine] { engine.togglePlayAction(); };
}

//==============================================================================
// The transport plate: the transport buttons and the bar step, the BPM
// readout's tempo edits, the status label, the transport display's typed
// position, the TAP, CLK and KEYS keycaps, the click level and swing, and
// the new song button.
void HeaderBar::bindTransportPlate()
{
    // place shows these three when the layout has a wide header.
    for (auto* b : { &homeButton, &backBarButton, &forwardBarButton })
        b->setVisible (false);
    homeButton.onClick = [this] { actions.returnToZeroAction(); };
    backBarButton.onClick = [this] { actions.backOneBarAction(); };
    forwardBarButton.onClick = [this] { actions.forwardOneBarAction(); };
    loopButton.setClickingTogglesState (true);
    // The hint table has a text for this button too, so whichever runs last, this method or
    // applyControlHints, decides the tooltip.
    loopButton.setTooltip ("loop playback over the region (drag on the ruler to set one; toggling with none set loops 8 "
                           "bars at the playhead)");
    loopButton.onClick = [this] { actions.loopButtonAction(); };
    undoButton.onClick = [this] { actions.undoButtonAction(); };
    redoButton.onClick = [this] { actions.redoButtonAction(); };

    // The metronome as the engine set-up read it from ui.json.
    clkButton.setToggleState (actions.metronome.on, juce::dontSendNotification);
    clickKnob.setVisible (false);
    clickKnob.setRange (0.2, 1.0);
    // Set after the range, since the slider clamps to it: a stored gain of 0.1 would show as 0.2.
    // No notification is sent, so showing the level does not run clickLevelAction.
    clickKnob.setValue (actions.metronome.gain, juce::dontSendNotification);
    clickKnob.setDoubleClickReturnValue (true, studio::defaultClickGain);
    clickKnob.onValueChange = [this] { actions.clickLevelAction (clickKnob.getValue()); };

    // A single or a double click opens the editor; the final false means that losing focus keeps
    // the typed text instead of discarding it.
    bpmLabel.setEditable (true, true, false);
    bpmLabel.setTooltip ("click to edit tempo");
    bpmLabel.setFont (theme::monoFont (15.0f));
    bpmLabel.setColour (juce::Label::textColourId, theme::accent.brighter (0.12f));
    bpmLabel.setJustificationType (juce::Justification::centred);
    // Runs for typed text only as long as code sets the label silently, as refreshTempoReadout
    // does; otherwise showing a take's tempo would commit it to the song.
    bpmLabel.onTextChange = [this] { actions.commitBpmTextAction (bpmLabel.getText()); };
    bpmLabel.onNudge = [this] (double delta) { actions.nudgeBpmAction (delta); };

    statusLabel.setFont (theme::uiFont (10.0f));
    statusLabel.setColour (juce::Label::textColourId, theme::textFaint.withAlpha (0.85f));
    // A scale of 1 forbids squeezing: text too long for the label is cut short, not narrowed.
    statusLabel.setMinimumHorizontalScale (1.0f);
    statusLabel.setJustificationType (juce::Justification::centredLeft);

    transportLcd.onGoto = [this] (const juce::String& typed)
    {
        actions.gotoTypedPositionAction (typed);
        // Shows the new position at once instead of at the display's next tick.
        transportLcd.repaint();
    };

    for (auto* k : std::initializer_list<juce::TextButton*> { &tapButton, &clkButton, &keysButton })
    {
        k->setComponentID ("keycap");
        k->setVisible (true);
    }
    tapButton.setTooltip ("tap the tempo (3+ taps)");
    tapButton.onClick = [this] { actions.tapTempoAction(); };
    clkButton.setClickingTogglesState (true);
    clkButton.setTooltip ("metronome - right-click: count-in, volume, when");
    clkButton.onClick = [this] { actions.metronomeButtonAction (clkButton.getToggleState()); };
    clkButton.onRightClick = [this] { actions.optionsButtonAction(); };
    keysButton.setTooltip ("musical typing (M) - A-row plays the selected lane, W/E/T/Y/U blacks,\n"
                           "Z/X octave, C/V velocity. shift+R captures the last thing you played,\n"
                           "armed or not - nothing is ever lost. Right-click: options");
    keysButton.onClick = [this] { actions.typingButtonAction(); };
    keysButton.onRightClick = [this] { actions.showTypingMenuAction(); };

    swingSlider.textFromValueFunction = [] (double v) { return studio::swingText (v); };
    // Steps of 0.005 from 0.5 to 0.65 give 31 settings, both ends included.
    swingSlider.setRange (0.5, 0.65, 0.005);
    swingSlider.setDoubleClickReturnValue (true, studio::straightSwing);
    // The slider has no text box, so its value shows in a bubble during a drag, though not on
    // hover, worded by the function above.
    swingSlider.setPopupDisplayEnabled (true, false, &window, 2000);
    swingSlider.setTooltip ("swing (50% = straight, 57% = classic, 65% = hard) - dbl-click resets");
    swingSlider.setTitle ("Swing amount");
    // Commits when the drag ends, so a drag across ten steps makes one call and not ten.
    swingSlider.onDragEnd = [this] { actions.commitSwingAction (swingSlider.getValue()); };

    newSongButton.setComponentID ("primary");
    newSongButton.onClick = [this] { actions.newProject(); };
}

// The tempo is taken from the song on show, which can be a take, but the swing from the song
// itself. Both are set silently, so neither is committed as an edit.
void HeaderBar::refreshReadouts()
{
    refreshTempoReadout();
    swingSlider.setValue (context.song().swingAmount, juce::dontSendNotification);
}

// summary is captured by reference in three lambdas stored beyond this call, so the label must
// outlive them.
void HeaderBar::bindSongReadouts (juce::Label& summary)
{
    // Gives the window's actions a way to redo tempo, swing and summary together without a song
    // change.
    actions.refreshReadouts = [this, &summary]
    {
        refreshReadouts();
        summary.setText (songSummaryText (context.song()), juce::dontSendNotification);
    };
    // Every song put in place and every edit that remakes the lanes: the
    // summary says the song's own (the lanes, which follow first, gave it
    // the song on show).
    listening.push_back (context.session().listen ([this, &summary] (const studio::SongChange& change)
    {
        if (change.remakesLanes())
            summary.setText (songSummaryText (context.song()), juce::dontSendNotification);
    }));
    // The canvas runs the summary's follower after each navigator refresh.
    actions.panelLinks.summaryFollows = songSummaryFollower (summary);
}

// Builds a follower that can run often: it stops early unless the seconds, bars or track count
// moved, or something else rewrote the label. For example, an edit while a take is on show makes
// the listener above write the song's own summary; the take's figures have not moved, but the
// label no longer matches summaryText, so the take's summary goes back.
std::function<void()> HeaderBar::songSummaryFollower (juce::Label& summary)
{
    return [this, &summary]
    {
        const auto& shown = context.songOnShow();
        const SummaryInputs inputs { songLengthSeconds (shown), shown.lengthBars, (int) shown.tracks.size() };
        if (inputs == summaryShown && summary.getText() == summaryText)
            return;
        summaryShown = inputs;
        summaryText = songSummaryText (shown);
        // When new figures give the same words, the label is left alone.
        if (summary.getText() != summaryText)
            summary.setText (summaryText, juce::dontSendNotification);
    };
}

void HeaderBar::refreshTempoReadout()
{
    // What is heard: the take's tempo while the take plays.
    bpmLabel.setText (studio::bpmReadoutText (context.songOnShow().bpm), juce::dontSendNotification);
}

// Copies the engine's loop state silently; with a notification, loopButtonAction would run and act
// on the loop again.
void HeaderBar::followLoop() { loopButton.setToggleState (context.engineLink().loopOn, juce::dontSendNotification); }

//==============================================================================
void HeaderBar::bindJamColumn()
{
    auto& t = toolbar;
    for (auto* c : std::initializer_list<juce::Component*> { &t.jamButton, &t.jamVibeBox, &t.jamGenreBox })
        window.addChildComponent (c);

    juce::StringArray genreTexts;
    // genreBox must hold its items before this method runs, because the jam's own list is made
    // from their texts.
    for (int i = 0; i < t.genreBox.getNumItems(); ++i)
        genreTexts.add (t.genreBox.getItemText (i));
    const auto genres = studio::jamGenreItems (genreTexts);
    for (const auto& g : genres)
        t.jamGenreBox.addItem (g.text, g.id);
    // A negative index means the stored genre is not in the list, and the box is left without a
    // selection.
    if (const int index = studio::jamGenreIndex (genres, uiText ("jamGenre")); index >= 0)
        t.jamGenreBox.setSelectedItemIndex (index, juce::dontSendNotification);

    for (int i = 0; i < studio::jamVibes.size(); ++i)
        t.jamVibeBox.addItem (studio::jamVibes[i], i + 1);
    t.jamVibeBox.setTitle ("Jam vibe");
    t.jamGenreBox.setTitle ("Jam genre");
    // Takes an ID, which is the index plus 1 as in the loop above, while the genre box is set by
    // index.
    t.jamVibeBox.setSelectedId (studio::jamVibeId (uiText ("jamVibe")), juce::dontSendNotification);

    t.jamGenreBox.setTooltip ("the style the band plays (its own memory, separate from the agent's genre preference)");
    t.jamGenreBox.onChange = [this] { actions.setJamGenreAction (toolbar.jamGenreBox.getText()); };
    t.jamVibeBox.setTooltip ("the vibe arc the band plays toward - switch it MID-SET and the band bends there "
                             "(build/breakdown restart their journey from the switch)");
    t.jamVibeBox.onChange = [this] { actions.setJamVibeAction (toolbar.jamVibeBox.getText()); };
    // A controller's next-vibe button steps the box as a pick by hand would.
    actions.liveControls.jamVibeIndex = [this] { return std::pair { toolbar.jamVibeBox.getSelectedItemIndex(), toolbar.jamVibeBox.getNumItems() }; };
    // The asynchronous notification runs setJamVibeAction after this call has returned, unlike the
    // synchronous ones behind the record, loop and band level controls.
    actions.liveControls.pickJamVibe = [this] (int index) { toolbar.jamVibeBox.setSelectedItemIndex (index, juce::sendNotificationAsync); };
    t.jamButton.setTooltip ("THE LIVE JAM: the AI band plays this room ENDLESSLY - generates<->listens in realtime, follows "
                            "your keys/mic (key, groove, energy). Press again = the band ends ON the phrase and the take is "
                            "KEPT; press while ENDING = discard. Starts on the bar when the song is playing.");
    t.jamButton.onClick = [this] { actions.jamButtonAction(); };

    window.addChildComponent (t.micButton);
    t.micButton.setClickingTogglesState (true);
    t.micButton.setTooltip ("THE MIC SEAT: the band hears the ROOM - guitar/voice/harmonica through the audio ear (dry/DI "
                            "sources; ALSA 'default'). Live: toggle it any time, mid-set included.");
    t.micButton.onClick = [this] { actions.audioEarToggleAction (toolbar.micButton.getToggleState()); };

    window.addChildComponent (t.bandLevelSlider);
    t.bandLevelSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    t.bandLevelSlider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    t.bandLevelSlider.setRange (0.0, 1.5);
    t.bandLevelSlider.setValue (studio::bandGainFrom (uiNumber ("jamGain")), juce::dontSendNotification);
    t.bandLevelSlider.setColour (juce::Slider::trackColourId, theme::violet.withAlpha (0.55f));
    t.bandLevelSlider.setTooltip ("BAND level: the band vs the room (your keys/guitar keep their own gain)");
    // Each movement reaches bandLevelAction at once, while setJamGainAction waits for the end of a
    // drag. A level set from code through setBandLevel therefore takes the first path only.
    t.bandLevelSlider.onValueChange = [this] { actions.bandLevelAction (toolbar.bandLevelSlider.getValue()); };
    t.bandLevelSlider.onDragEnd = [this] { actions.setJamGainAction (toolbar.bandLevelSlider.getValue()); };

    // What the jam reads and shows of the column.
    auto& jam = actions.liveControls;
    // The jam gets functions and not the controls themselves, so each answer is the control's
    // state at the moment of the call.
    jam.showJamButton = [this] (const juce::String& text) { toolbar.jamButton.setButtonText (text); };
    jam.jamGenreText = [this] { return toolbar.jamGenreBox.getText(); };
    jam.jamVibeText = [this] { return toolbar.jamVibeBox.getText(); };
    jam.songGenreText = [this] { return toolbar.genreBox.getText(); };
    jam.bandLevel = [this] { return toolbar.bandLevelSlider.getValue(); };
    jam.setBandLevel = [this] (double v) { toolbar.bandLevelSlider.setValue (v, juce::sendNotificationSync); };
    jam.showJamVibe = [this] (const juce::String& vibe)
    {
        auto& box = toolbar.jamVibeBox;
        // Only the item's text is lowered, so vibe must arrive in lower case: "build" finds an
        // item "Build", while "Build" finds none. Without a match the selection stays, and a match
        // is shown without running setJamVibeAction.
        for (int i = 0; i < box.getNumItems(); ++i)
            if (box.getItemText (i).toLowerCase() == vibe)
                box.setSelectedItemIndex (i, juce::dontSendNotification);
    };
    jam.micSeatOn = [this] { return toolbar.micButton.getToggleState(); };

    window.addChildComponent (t.toSongButton);
    t.toSongButton.setTooltip ("merge the kept take INTO this song as jam: lanes - lands as a proposal you accept or reject");
    t.toSongButton.onClick = [this] { actions.keepJamAction(); };
}

// Gives the seat a way to put out the mic button. No notification is sent, so audioEarToggleAction
// does not run in reply.
void HeaderBar::bindMicSeat (studio::JamEarSeat& seat)
{
    seat.micOff = [this] { toolbar.micButton.setToggleState (false, juce::dontSendNotification); };
}

void HeaderBar::bindSaveChip()
{
    auto& session = context.session();
    saveChip.setVisible (true);
    saveChip.setTooltip ("every edit autosaves - the chip breathes while a write is pending  -  ctrl+S saves now");
    // The chip keeps no copy of the save state but asks the session each time; a countdown above 0
    // means a write is still waiting.
    saveChip.isPending = [&session] { return session.saveCountdown > 0; };
    saveChip.ticksLeft = [&session] { return session.saveCountdown; };
    saveChip.lastSaveMs = [&session] { return session.lastSaveMs; };
    saveChip.onSave = [&session] { session.saveNow ("saved"); };
}

//==============================================================================
void HeaderBar::place()
{
    // Reads finished rectangles and flags, so seats must be computed before this runs; running it
    // again with the same seats gives the same result.
    const auto& L = seats;
    playButton.setBounds (L.playButton);
    recButton.setBounds (L.recButton);
    loopButton.setBounds (L.loopButton);
    for (auto* b : { &homeButton, &backBarButton, &forwardBarButton })
        b->setVisible (L.wideHeader);
    homeButton.setBounds (L.homeButton);
    backBarButton.setBounds (L.backBarButton);
    forwardBarButton.setBounds (L.forwardBarButton);
    transportLcd.setBounds (L.transportLcd);
    bpmLabel.setBounds (L.bpmLabel);
    tapButton.setBounds (L.tapButton);
    clkButton.setBounds (L.clkButton);
    clickKnob.setVisible (L.wideHeader);
    // The silent set matters here: a layout pass must not run clickLevelAction.
    if (L.wideHeader)
        clickKnob.setValue (context.engineLink().click.gain, juce::dontSendNotification); // the metronome level as it is now
    clickKnob.setBounds (L.clickKnob);
    keysButton.setBounds (L.keysButton);
    swingSlider.setBounds (L.swingSlider);
    agentButton.setBounds (L.agentButton);
    gearButton.setBounds (L.gearButton);
    historyButton.setBounds (L.historyButton);
    dimButton.setVisible (L.wideHeader);
    peakResetButton.setVisible (L.wideHeader);
    dimButton.setBounds (L.dimButton);
    peakResetButton.setBounds (L.peakResetButton);
    statusLabel.setBounds (L.statusLabel);

    viewSwitch.setBounds (L.viewSwitch);
    libraryButton.setBounds (L.libraryButton);
    presetRailButton.setBounds (L.presetRailButton);
    undoButton.setBounds (L.undoButton);
    redoButton.setBounds (L.redoButton);
    newSongButton.setBounds (L.newSongButton);
    saveChip.setBounds (L.saveChip);
    addTrackButton.setBounds (L.addTrackButton);
    exportButton.setBounds (L.exportButton);
    connectButton.setBounds (L.connectButton);
    snapBox.setBounds (L.snapBox);
    // The knob and the room button below have flags of their own, apart from wideHeader.
    gridKnob.setVisible (L.gridKnobShown);
    gridKnob.setBounds (L.gridKnob);
    roomButton.setVisible (L.roomButtonShown);
    roomButton.setBounds (L.roomButton);
    // Nothing is drawn or clicked in an empty rectangle, so both buttons stay out of the way even
    // if something makes them visible.
    keyButton.setBounds ({});
    acctButton.setBounds ({});
}
//==============================================================================
void HeaderBar::bindGenreRestore()
{
    // The box is set silently in both branches, so putting a genre back does not count as a fresh
    // pick; where it came from is passed in and stored as genreSource.
    context.session().hooks.restoreGenre = [this] (const juce::String& genre, const juce::String& source)
    {
        auto& box = toolbar.genreBox;
        std::vector<studio::GenreItem> items;
        // The items are copied on each call, so ones added to the box later are found too.
        for (int i = 0; i < box.getNumItems(); ++i)
            items.push_back ({ box.getItemId (i), box.getItemText (i) });
        // IDs start above 0, so any other result means the genre is not on the list. Its name is
        // then shown as free text, and a song with an unlisted genre still displays it.
        if (const int id = studio::genreItemIdFor (items, genre); id > 0)
            box.setSelectedId (id, juce::dontSendNotification);
        else
            box.setText (genre, juce::dontSendNotification);
        actions.genreSource = source;
    };
}
} // namespace header
