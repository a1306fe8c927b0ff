// The transport plate's wiring: the transport buttons and the bar step, the
// BPM readout's tempo edits, the status label, the transport display's typed
// position, the TAP, CLK and KEYS keycaps, the click level and swing, the
// song box, and the live jam column. The rules are studio/TransportRules.
#include "mainwindow/MainComponent.h"
#include "base/UiKeys.h"
#include "base/UiSettings.h"
#include "lanes/LaneTexts.h"
#include "header/HeaderReadouts.h"
#include "studio/TempoEdits.h"
#include "theme/Fonts.h"
#include "theme/Palette.h"

using namespace mivodaw;

// Each handler passes straight to `actions`, with the control's value where one is needed. Start
// values are set without notification, so filling a control in never runs its handler as if the
// user had moved it.
void MainComponent::wireTransportControls()
{
    for (auto* b : { &homeButton, &backBarButton, &forwardBarButton })
        b->setVisible (false);
    homeButton.onClick = [this] { actions.returnToZeroAction(); };
    backBarButton.onClick = [this] { actions.backOneBarAction(); };
    forwardBarButton.onClick = [this] { actions.forwardOneBarAction(); };
    loopButton.setClickingTogglesState (true);
    loopButton.setTooltip ("loop playback over the region (drag on the ruler to set one; toggling with none set loops 8 "
                           "bars at the playhead)");
    loopButton.onClick = [this] { actions.loopButtonAction(); };
    undoButton.onClick = [this] { actions.undoButtonAction(); };
    redoButton.onClick = [this] { actions.redoButtonAction(); };

    // The metronome as the engine set-up read it from ui.json.
    clkButton.setToggleState (actions.metronome.on, juce::dontSendNotification);
    clickKnob.setVisible (false);
    // The range comes before the value because the slider clamps to the range it has. A stored
    // gain of 0.1 would show as 0.2 while actions.metronome.gain keeps its own number.
    clickKnob.setRange (0.2, 1.0);
    clickKnob.setValue (actions.metronome.gain, juce::dontSendNotification);
    clickKnob.setDoubleClickReturnValue (true, studio::defaultClickGain);
    clickKnob.onValueChange = [this] { actions.clickLevelAction (clickKnob.getValue()); };

    // One click or two opens the editor. The last argument is false, so clicking elsewhere keeps
    // the typed text and commits it through onTextChange instead of discarding it.
    bpmLabel.setEditable (true, true, false);
    bpmLabel.setTooltip ("click to edit tempo");
    bpmLabel.setFont (theme::monoFont (15.0f));
    bpmLabel.setColour (juce::Label::textColourId, theme::accent.brighter (0.12f));
    bpmLabel.setJustificationType (juce::Justification::centred);
    bpmLabel.onTextChange = [this] { actions.commitBpmTextAction (bpmLabel.getText()); };
    bpmLabel.onNudge = [this] (double delta) { actions.nudgeBpmAction (delta); };

    statusLabel.setFont (theme::uiFont (10.0f));
    statusLabel.setColour (juce::Label::textColourId, theme::textFaint.withAlpha (0.85f));
    // A scale of 1 forbids squeezing: a status line too long for the label is cut short rather
    // than drawn in narrower letters.
    statusLabel.setMinimumHorizontalScale (1.0f);
    statusLabel.setJustificationType (juce::Justification::centredLeft);

    transportLcd.onGoto = [this] (const juce::String& typed)
    {
        // The position is applied first, then the display is redrawn, so it paints with the
        // outcome of the typed text.
        actions.gotoTypedPositionAction (typed);
        transportLcd.repaint();
    };

    for (auto* k : std::initializer_list<juce::TextButton*> { &tapButton, &clkButton, &keysButton })
    {
        k->setComponentID ("keycap");
        k->setVisible (true);
    }
    tapButton.setTooltip ("tap the tempo (3+ taps)");
    tapButton.onClick = [this] { actions.tapTempoAction(); };
    // The button flips its own state before onClick runs, so the getToggleState below hands over
    // the new state, not the one before the click.
    clkButton.setClickingTogglesState (true);
    clkButton.setTooltip ("metronome - right-click: count-in, volume, when");
    clkButton.onClick = [this] { actions.metronomeButtonAction (clkButton.getToggleState()); };
    clkButton.onRightClick = [this] { actions.optionsButtonAction(); };
    keysButton.setTooltip ("musical typing (M) - A-row plays the selected lane, W/E/T/Y/U blacks,\n"
                           "Z/X octave, C/V velocity. shift+R captures the last thing you played,\n"
                           "armed or not - nothing is ever lost. Right-click: options");
    keysButton.onClick = [this] { actions.typingButtonAction(); };
    keysButton.onRightClick = [this] { actions.showTypingMenuAction(); };

    // Swing is held as a fraction, not a percentage: steps of 0.005 from 0.5 to 0.65, so the
    // classic 57% is 0.57, fourteen steps up.
    swingSlider.setRange (0.5, 0.65, 0.005);
    swingSlider.setDoubleClickReturnValue (true, studio::straightSwing);
    // The value bubble shows while dragging but not on mere hovering, and lives inside this
    // window.
    swingSlider.setPopupDisplayEnabled (true, false, this, 2000);
    swingSlider.textFromValueFunction = [] (double v) { return lanes::swingText (v); };
    swingSlider.setTooltip ("swing (50% = straight, 57% = classic, 65% = hard) - dbl-click resets");
    swingSlider.setTitle ("Swing amount");
    // Committed when the drag ends, not on each value change: a drag from 0.5 to 0.57 makes one
    // commit, and the values passed on the way make none.
    swingSlider.onDragEnd = [this] { actions.commitSwingAction (swingSlider.getValue()); };

    newSongButton.setComponentID ("primary");
    newSongButton.onClick = [this] { actions.newProject(); };
    songPickBox.onChange = [this] { actions.songPickedAction (songPickBox.getText()); };

    // This hook is how `actions` gets the readouts refreshed without knowing the labels and
    // sliders behind them.
    actions.refreshReadouts = [this] { refreshSongReadouts(); };
}

// Swing and summary come from the session's own song, while the tempo goes through
// studio.songOnShow, so the two can speak of different songs while a take plays. Nothing here
// notifies, or showing a value would commit it as an edit.
void MainComponent::refreshSongReadouts()
{
    const auto& song = session.song;
    refreshTempoReadout();
    swingSlider.setValue (song.swingAmount, juce::dontSendNotification);
    views.songSummaryLabel.setText (header::songSummaryText (song), juce::dontSendNotification);
}

void MainComponent::refreshTempoReadout()
{
    // What is heard: the take's tempo while the take plays.
    bpmLabel.setText (studio::bpmReadoutText (studio.songOnShow().bpm), juce::dontSendNotification);
}

//==============================================================================
void MainComponent::wireJamColumn()
{
    // A shorthand for this function only. The handlers below capture `this` and go through
    // `toolbar`, so none of them holds a local name after the wiring returns.
    auto& t = toolbar;
    for (auto* c : std::initializer_list<juce::Component*> { &t.jamButton, &t.jamVibeBox, &t.jamGenreBox })
        addChildComponent (c);

    // The jam's genres are derived from the entries of the main genre box, which therefore has to
    // be filled before this runs. Entries added to it later don't reach the jam box.
    juce::StringArray genreTexts;
    for (int i = 0; i < t.genreBox.getNumItems(); ++i)
        genreTexts.add (t.genreBox.getItemText (i));
    const auto genres = studio::jamGenreItems (genreTexts);
    for (const auto& g : genres)
        t.jamGenreBox.addItem (g.text, g.id);
    // A negative index means the remembered genre isn't in the list; the box is then left without
    // a selection. A match is restored silently, so setJamGenreAction isn't called for a choice
    // nobody just made.
    if (const int index = studio::jamGenreIndex (genres, uiText ("jamGenre")); index >= 0)
        t.jamGenreBox.setSelectedItemIndex (index, juce::dontSendNotification);

    // Item ids start at 1 because a combo box keeps 0 for "nothing selected": the vibe at index 0
    // gets id 1.
    for (int i = 0; i < studio::jamVibes.size(); ++i)
        t.jamVibeBox.addItem (studio::jamVibes[i], i + 1);
    t.jamVibeBox.setTitle ("Jam vibe");
    t.jamGenreBox.setTitle ("Jam genre");
    t.jamVibeBox.setSelectedId (studio::jamVibeId (uiText ("jamVibe")), juce::dontSendNotification);

    t.jamGenreBox.setTooltip ("the style the band plays (its own memory, separate from the agent's genre preference)");
    t.jamGenreBox.onChange = [this] { actions.setJamGenreAction (toolbar.jamGenreBox.getText()); };
    t.jamVibeBox.setTooltip ("the vibe arc the band plays toward - switch it MID-SET and the band bends there "
                             "(build/breakdown restart their journey from the switch)");
    t.jamVibeBox.onChange = [this] { actions.setJamVibeAction (toolbar.jamVibeBox.getText()); };
    t.jamButton.setTooltip ("THE LIVE JAM: the AI band plays this room ENDLESSLY - generates<->listens in realtime, follows "
                            "your keys/mic (key, groove, energy). Press again = the band ends ON the phrase and the take is "
                            "KEPT; press while ENDING = discard. Starts on the bar when the song is playing.");
    t.jamButton.onClick = [this] { actions.jamButtonAction(); };

    addChildComponent (t.micButton);
    t.micButton.setClickingTogglesState (true);
    t.micButton.setTooltip ("THE MIC SEAT: the band hears the ROOM - guitar/voice/harmonica through the audio ear (dry/DI "
                            "sources; ALSA 'default'). Live: toggle it any time, mid-set included.");
    t.micButton.onClick = [this] { actions.audioEarToggleAction (toolbar.micButton.getToggleState()); };

    addChildComponent (t.bandLevelSlider);
    t.bandLevelSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    t.bandLevelSlider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    // As with the click level, the range is set before the value. 1.0 sits two thirds of the way
    // along, which leaves room to lift the band above it.
    t.bandLevelSlider.setRange (0.0, 1.5);
    t.bandLevelSlider.setValue (studio::bandGainFrom (uiNumber ("jamGain")), juce::dontSendNotification);
    t.bandLevelSlider.setColour (juce::Slider::trackColourId, theme::violet.withAlpha (0.55f));
    t.bandLevelSlider.setTooltip ("BAND level: the band vs the room (your keys/guitar keep their own gain)");
    // Two handlers share the slider: each movement goes to bandLevelAction, so the level follows
    // the hand, and setJamGainAction gets the final value once, when the drag ends.
    t.bandLevelSlider.onValueChange = [this] { actions.bandLevelAction (toolbar.bandLevelSlider.getValue()); };
    t.bandLevelSlider.onDragEnd = [this] { actions.setJamGainAction (toolbar.bandLevelSlider.getValue()); };

    addChildComponent (t.toSongButton);
    t.toSongButton.setTooltip ("merge the kept take INTO this song as jam: lanes - lands as a proposal you accept or reject");
    t.toSongButton.onClick = [this] { actions.keepJamAction(); };
}
