// The window's key path: the three shortcuts that act even in a text box, the
// prompt history on the prompt box, the window's own steps (one Escape does
// one thing) ending in the command table's walk; musical typing into the
// target lane's live input and the panic; the command table's conditions.
// The rules are commands/KeyPath and commands/MusicalTyping; this file wires
// them to the widgets and the engine.
#include "mainwindow/MainComponent.h"
#include "live/LiveDesk.h"
#include "commands/KeyHelpOverlay.h"
#include "commands/WindowToggles.h"
#include "theme/Palette.h"
#include "audioengine/Edit.h"
#include "audioengine/Track.h"
#include "theme/UiClock.h"

using namespace mivodaw;

namespace
{
// Typed notes go into the live edit's audio tracks (song tracks first); no
// edit, no tracks.
struct EngineLiveNotes : commands::LiveNotes
{
    studio::EngineLink& engine;
    explicit EngineLiveNotes (studio::EngineLink& e) : engine (e) {}

    juce::Array<audio::AudioTrack*> tracks() const
    {
        if (auto* edit = engine.getEdit())
            return audio::getAudioTracks (*edit);
        return {};
    }
    int audioTrackCount() const override { return tracks().size(); }
    void inject (int t, const juce::MidiMessage& m) override
    {
        if (auto* track = tracks()[t])
            track->injectLiveMidiMessage (m);
    }
    void guideNotesOff (int t) override
    {
        if (auto* track = tracks()[t])
            track->turnOffGuideNotes();
    }
};
} // namespace

void MainComponent::wireKeys()
{
    promptBox.addKeyListener (&promptHistKeys);
    for (auto* c : std::initializer_list<juce::Component*> { this, &promptBox })
        c->addKeyListener (&globalKeys);
    setWantsKeyboardFocus (true);

    agentLink.rememberPrompt = [this] (const juce::String& ask) { rememberPrompt (ask); };

    typingOutput = std::make_unique<EngineLiveNotes> (engineLink);
    typing.output = typingOutput.get();
    typing.playedRing = &playedRing; // the ring capture (shift+R) reads
    typing.nowMs = [] { return juce::Time::getMillisecondCounterHiRes(); };
    typing.transportBeat = [this] (double& beat)
    {
        if (! engineLink.isPlaying())
            return false;
        beat = engineLink.playheadBeat();
        return true;
    };
    typing.repaintKeys = [this] { headerBar.keysButton.repaint(); };
    actions.typingToggle = [this] { toggleMusicalTyping(); };
    // The piano roll offers its keys to typing first while it has the focus.
    actions.typingKey = [this] (const juce::KeyPress& k)
    {
        return typing.keyPressed (k, typingTargetTrack(), [this] (const juce::String& text) { setStatus (text); });
    };
    actions.typingKeysUp = [this]
    {
        return typing.releaseKeysUp ([] (int code) { return juce::KeyPress::isKeyCurrentlyDown (code); });
    };

    // The conditions the table's records list.
    auto& table = studio.commandTable;
    using studio::CommandCondition;
    table.setConditionTest (CommandCondition::promptUnfocused, [this] { return ! promptBox.hasKeyboardFocus (true); });
    table.setConditionTest (CommandCondition::rollHidden, [this] { return ! pianoRoll.isVisible(); });
    table.setConditionTest (CommandCondition::blockSelected, [this] { return ! laneBinder.selection.blockEmpty(); });
    table.setConditionTest (CommandCondition::notesSelected, [this] { return ! laneBinder.selection.noteSelection.empty(); });
    table.setConditionTest (CommandCondition::liveGridShown, [this] { return liveGrid.isVisible(); });

    registerViewKeys(); // the score, factory, chart and mix-dock keys (MainViewKeys.cpp)
    table.bind ("keys.typing", [this] { toggleMusicalTyping(); });
    table.bind ("transport.panic", [this] { panic(); });

    // The scene keys (while the live grid shows) and the voice mic's two
    // commands, a click of the mic as the mouse gives it.
    live::registerLiveKeys (table, actions, roomLog);
    producerDesk.registerKeys (table);

    // The whole program's scale: read and applied once, then the three keys.
    uiScale = commands::applyStoredUiScale();
    const auto scaleTo = [this] (double wanted)
    {
        juce::String text;
        uiScale = commands::changeUiScale (wanted, text);
        setStatus (text);
    };
    table.bind ("view.uiScaleUp", [this, scaleTo] { scaleTo (uiScale + 0.1); });
    table.bind ("view.uiScaleDown", [this, scaleTo] { scaleTo (uiScale - 0.1); });
    table.bind ("view.uiScaleReset", [scaleTo] { scaleTo (1.0); });

    // The colour-safe palette: the Settings menu's switch.
    studio::Command colourSafe;
    colourSafe.id = "settings.colourSafe";
    colourSafe.section = "TRANSPORT + VIEW";
    colourSafe.help = "colour-safe palette";
    colourSafe.menu = "Settings";
    colourSafe.menuItem = "Colour-safe palette (deuteranopia / protanopia)";
    colourSafe.ticked = [] { return theme::colourSafe; };
    table.add (colourSafe);
    table.bind ("settings.colourSafe", [this]
    {
        const auto line = commands::toggleColourSafe();
        if (auto* top = getTopLevelComponent())
            top->repaint();
        logLine (line);
    });
}

//==============================================================================
bool MainComponent::GlobalKeys::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    switch (commands::globalShortcutFor (key))
    {
        case commands::GlobalShortcut::undo: owner.actions.undoButtonAction(); return true;
        case commands::GlobalShortcut::redo: owner.actions.redoButtonAction(); return true;
        case commands::GlobalShortcut::save: owner.saveNowMenuAction(); return true;
        case commands::GlobalShortcut::none: break;
    }
    return false;
}

bool MainComponent::promptHistoryKey (const juce::KeyPress& key)
{
    commands::PromptHistory::Box box;
    box.text = promptBox.getText();
    box.caret = promptBox.getCaretPosition();
    box.paletteShown = paletteDrop.isVisible();
    box.paletteHits = (int) paletteDrop.rows.size();
    box.paletteSelection = paletteDrop.selectedRow;

    const auto r = promptHistory.key (key, box);
    if (r.movedPaletteSelection)
    {
        paletteDrop.selectedRow = box.paletteSelection;
        paletteDrop.repaint();
    }
    if (r.hidePalette)
        paletteDrop.setVisible (false);
    if (r.setText)
    {
        const juce::ScopedValueSetter<bool> recalling (promptRecalling, true);
        promptBox.setText (r.text, false);
        promptBox.moveCaretToEnd();
    }
    if (r.consumed && ! box.paletteShown)
        showPromptHistoryBadge();
    return r.consumed;
}

void MainComponent::rememberPrompt (const juce::String& prompt)
{
    promptHistory.remember (prompt);
    promptHistory.stopBrowsing();
    showPromptHistoryBadge();
}

void MainComponent::showPromptHistoryBadge()
{
    if (promptHistory.browsing() && promptBox.isVisible())
    {
        promptHistBadge.setText (promptHistory.badgeText(), juce::dontSendNotification);
        promptHistBadge.setBounds (commands::promptHistoryBadgeBounds (promptBox.getBounds()));
        promptHistBadge.setVisible (true);
        promptHistBadge.toFront (false);
    }
    else
    {
        promptHistBadge.setVisible (false);
    }
}

//==============================================================================
bool MainComponent::keyPressed (const juce::KeyPress& key)
{
    commands::WindowKeySteps s;
    s.helpShown = [this] { return viewState.helpShown; };
    s.closeHelp = [this] { closeHelp(); };
    s.veilShown = [this] { return frostVeil.isVisible(); };
    s.closeVeil = [this] { closeFaceWindow(); };
    s.typing = actions.typingKey;
    s.promptFocused = [this] { return promptBox.hasKeyboardFocus (true); };
    s.openHelp = [this] { armHelp(); };
    s.learnArmed = [this] { return actions.learnWaiting(); };
    s.cancelLearn = [this] { livePlay.cancelLearn(); }; // the mixer's highlight goes with it
    s.rollShown = [this] { return pianoRoll.isVisible(); };
    s.backToSong = [this] { backToSong(); };
    s.notesSelected = [this] { return laneBinder.selection.escClearsBlock(); };
    s.clearBlock = [this]
    {
        laneBinder.selection.clearBlock();
        laneBinder.syncSelection();
        repaint();
    };
    s.selectAll = [this]
    {
        const auto text = laneBinder.selection.selectAll (session.song);
        laneBinder.syncSelection();
        if (text.isNotEmpty())
            setStatus (text);
        repaint();
    };
    s.walk = [this] (const juce::KeyPress& k) { return studio.commandTable.keyPressed (k); };
    return commands::runWindowKey (key, s).isNotEmpty();
}

bool MainComponent::keyStateChanged (bool isKeyDown)
{
    if (typing.heldTypingKeys.empty())
        return juce::Component::keyStateChanged (isKeyDown);
    if (actions.typingKeysUp())
        return true;
    return juce::Component::keyStateChanged (isKeyDown);
}

//==============================================================================
int MainComponent::typingTargetTrack() const
{
    const int tracks = (int) session.song.tracks.size();
    // A roll on a take layer shows no song track: the selected lane plays.
    if (pianoRoll.isVisible() && pianoRoll.song == &session.song && juce::isPositiveAndBelow (pianoRoll.trackIndex, tracks))
        return pianoRoll.trackIndex;
    return juce::jlimit (0, std::max (0, tracks - 1), laneBinder.selection.selectedTrack);
}

void MainComponent::toggleMusicalTyping()
{
    const auto& tracks = session.song.tracks;
    const auto lane = tracks.empty() ? juce::String ("(no lanes)") : tracks[(size_t) typingTargetTrack()].name;
    const auto text = typing.toggle (lane);
    headerBar.keysButton.setToggleState (typing.typingOn, juce::dontSendNotification);
    setStatus (text);
}

void MainComponent::panic()
{
    setStatus (typing.panic());
}

void MainComponent::armHelp()
{
    commands::frostPictureOf (*this, consoleFrost);
    viewState.setPanel (studio::Panel::help, true);
    helpOpenedAt = theme::nowMs();
    repaint();
    // The fade-in: five repaints, each a no-op once the window or the help is gone.
    for (int ms : { 30, 60, 90, 120, 160 })
        juce::Timer::callAfterDelay (ms, [safe = juce::Component::SafePointer<MainComponent> (this)]
        {
            if (safe != nullptr && safe->viewState.helpShown)
                safe->repaint();
        });
}

void MainComponent::closeHelp()
{
    viewState.setPanel (studio::Panel::help, false);
    repaint();
}

void MainComponent::keyHelpToggleMenuAction()
{
    if (viewState.helpShown)
        closeHelp();
    else
        armHelp();
}
