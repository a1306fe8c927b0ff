#pragma once
// The main window's one content component. It composes: the open song's
// services (studio::Studio: song session, engine link, take stand, agent
// link, command table, pulse), the panels (each beside its model, reaching
// everything through the panel context), and the window's own header
// widgets. It builds them in a fixed order, creates the engine and settles
// the audio device, wires the controls, opens the first song, and runs the
// 30 Hz pulse; its destructor takes everything down in order.
//
// The logic lives in the services, the desks and the panels' folders; the
// window's files only compose:
// - build, engine, start, shut down: MainComponent.cpp, MainEngineSetup.cpp,
//   MainStartup.cpp (the first song, the first focus), MainShutdown.cpp;
// - hand the desks the window's seams: MainWiring.cpp (in the wiring's order),
//   MainBindings.cpp (the panels' binds), MainTakeWiring.cpp,
//   MainAgentModeWiring.cpp, MainEditWiring.cpp, MainLibraryWiring.cpp,
//   MainKeysAndMenus.cpp (the menu bar's model, the owners' registrations),
//   MainPulse.cpp (the owners' duties in the pulse's order, and the window's);
// - lay out and seat: MainLayout.cpp, MainAreaLayout, MainAreaPass.cpp,
//   MainPlacement.cpp, BodyLayout, FrameRules, Seats.h, PanelTable.h,
//   MainViews.h (the main area's shared parts),
//   MainPages.cpp (the pages as the view has them), MainStage.cpp;
// - paint: MainPaint, FacePictures, Feeds (the logo's breathing, the stage's
//   blend), RepaintGate.h, WindowExposure;
// - overlays: MainOverlays.cpp, WindowOverlays, ErrorStack, DropVeil,
//   StageVeil, WindowDialogs.h, MainPickerClose.cpp; drops by screen area:
//   MainDropWiring.cpp; the PERF lines and the snapshot switch: PerfLines,
//   SnapshotMode.
//
// Message thread only.
#include "studio/RailCards.h" // the rails' cards
#include "browser/SongPickBox.h"
#include "browser/SongPickerSeat.h"
#include "chat/ChatPanel.h"
#include "chat/ActionRail.h" // the stage (MainStage.cpp)
#include "chat/StageRails.h"
#include "mixer/PatchField.h"
#include "chat/TakeCardsFlow.h" // the take's cards in the transcript
#include "chat/ContextTray.h"
// The prompt box, the palette's list, the rails and the history panel.
#include "browser/BrowserRail.h"
#include "browser/BrowserDesk.h"
#include "browser/PresetBrowser.h"
#include "chat/GrowPromptBox.h"
#include "commands/KeyHelpDesk.h"
#include "commands/ViewKeys.h"
#include "commands/PaletteDesk.h"
#include "commands/PromptHistoryDesk.h"
#include "takes/HistoryPanel.h"
#include "takes/TakeDesk.h"
#include "theme/Backdrops.h"
#include "theme/StatusStrip.h"
#include "theme/WindowBackdrop.h"
#include "chat/ConnectorBay.h"
#include "chat/ProposalDeck.h"
#include "chat/ProducerDesk.h"
#include "chat/VoiceMicButton.h"
#include "ears/ReferencePlayer.h"
#include "ears/RoundStrip.h"
#include "factory/DeviceRowDesk.h"
#include "factory/FactoryPort.h"
#include "factory/PotFollow.h"
#include "live/JamSession.h"
#include "live/RoomLog.h"
#include "ears/AudioEar.h"
#include "live/JamStrip.h"
#include "live/LivePlay.h"
#include "live/PadGrid.h"
#include "live/SystemMidiPorts.h"
#include "chat/AttachTray.h"
#include "takes/GhostGlass.h"
#include "live/LiveDeck.h"
#include "roll/TuneBindings.h"
#include "roll/TunePanel.h"
#include "commands/SettingsVault.h"
#include "commands/SettingsDesk.h"
#include "ears/HearStrip.h"
#include "factory/FaceWindows.h"
#include "factory/FactoryPanel.h"
#include "header/TipKeeper.h"
#include "host/RealtimeDoor.h"
#include "lanes/LiveGrid.h"
#include "lanes/SurgicalBadge.h"
#include "header/HeaderBar.h"
#include "mainwindow/BodyLayout.h"
#include "lanes/LaneStack.h"
#include "lanes/HandSelection.h"
#include "lanes/RulerDesk.h"
#include "mainwindow/DropVeil.h"
#include "mainwindow/ErrorStack.h"
#include "mainwindow/PerfLines.h"
#include "mainwindow/MainPaint.h"
#include "mainwindow/MainViews.h"
#include "mainwindow/PanelTable.h"
#include "mainwindow/WindowExposure.h"
#include "mainwindow/StageVeil.h"
#include "mainwindow/WindowDialogs.h" // dialogs closed with the window
#include "base/ScopeGuard.h"
#include "commands/TypingDesk.h"
#include "commands/KeyPath.h"
#include "commands/ProgramMenus.h"
#include "commands/TrackMenus.h"
#include "commands/ExportMenu.h"
#include "editing/ImportDesk.h"
#include "editing/EditDesk.h"
#include "editing/TrackDesk.h"
#include "rack/FxRackPanel.h"
#include "rack/RackDesk.h"
#include "rack/RackEngineFollow.h"
#include "rack/InspectorPanel.h"
#include "roll/PianoRollEditor.h"
#include "studio/PulseDrive.h"
#include "studio/ServiceWatches.h"
#include "studio/Studio.h"
#include "studio/WindowActions.h"
#include "theme/FrostVeil.h"
#include "theme/MivoLookAndFeel.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

// Held, not built here: the device care (MainEngineSetup.cpp), the box
// monitor (MainStartup.cpp) and the overlays a paint asks for (MainOverlays.cpp).
namespace mivodaw { class AudioDeviceCare; }
namespace mivodaw::box { class Monitor; }
namespace mainwindow { struct WindowOverlays; }

class MainComponent : public juce::Component,
                      public juce::DragAndDropContainer,
                      public juce::FileDragAndDropTarget,
                      public juce::DragAndDropTarget,
                      public juce::MenuBarModel,
                      private juce::Timer,
                      public juce::ScrollBar::Listener,
                      public juce::FocusChangeListener,
                      public theme::BackdropHost // the stored backdrop under the opaque panels
{
public:
    using ErrorStack = mainwindow::ErrorStack;
    using DropVeil = mainwindow::DropVeil;

    // The framework's log messages go nowhere while the window is open.
    struct QuietLogger : public juce::Logger
    {
        void logMessage (const juce::String&) override {}
    };

    // Hides the keyboard focus ring on any mouse press in the application.
    struct ModalitySpy : public juce::MouseListener
    {
        explicit ModalitySpy (MainComponent& o) : owner (o) {}
        void mouseDown (const juce::MouseEvent&) override;
        MainComponent& owner;
    };

    // Window-less (snapshot mode) when it is not put into a window.
    MainComponent();
    ~MainComponent() override;

    //==============================================================================
    // The services (built first: every panel sees built values).
    const mivodaw::base::ProjectPaths paths;
    mivodaw::studio::Studio studio;
    mivodaw::studio::SongSession& session;
    mivodaw::studio::EngineLink& engineLink;
    mivodaw::studio::TakeStand& takeStand;
    mivodaw::AgentLink& agentLink;
    // How the window stands: the pages, the side panels, the stage, the canvas viewport (studio/ViewState.h).
    mivodaw::studio::ViewState& viewState = studio.viewState;
    // What the controls and the panels' hooks run (bound in MainBindings.cpp).
    mivodaw::studio::WindowActions actions { studio };
    // The services' watches on the pulse (studio/ServiceWatches.h).
    mivodaw::studio::ServiceWatches serviceWatches { studio, actions };
    // Song editing: the notes played lately (capture reads them).
    mivodaw::studio::PlayedRing& playedRing = studio.playedRing;
    // Live play: MIDI from every input, the controller profiles, MIDI learn,
    // the pads and the outside clocks (live/LiveDesk binds it), over
    // the system's MIDI inputs.
    mivodaw::live::LivePlay livePlay { studio, *this };
    mivodaw::live::SystemMidiPorts midiPorts { livePlay.hub, [this] { return engineLink.getDeviceManager(); } };

    // Flags read while the members are built.
    bool perfOn = false;
    bool earsE2E = false;
    bool& levelMatch = takeStand.levelMatch; // the take stand's level-match setting (read from ui.json at construction)
    float stageBlend = 0.0f;
    bool& agentBusy = studio.agentHooks.run.busy;  // the producer's run (studio/AgentRun.h)
    mivodaw::studio::CardIndex<juce::Component> chatCards;

    MivoLookAndFeel lookAndFeel;
    QuietLogger quietLogger;

    //==============================================================================
    // Panels and overlays.
    theme::DeviceDeck frostVeil;
    StageVeil stageVeil;
    FactoryPanel factoryPanel { studio }, deviceRow { studio };
    factory::DeviceRowDesk deviceRowDesk { deviceRow, factoryPanel, studio };
    factory::FaceWindows faceWindows { studio, frostVeil };
    InspectorPanel inspectorPanel { studio };
    FxRackPanel fxRack { studio };
    mivodaw::rack::RackDesk rackDesk { fxRack, studio };
    mivodaw::rack::RackEngineFollow rackFollowsEngine { fxRack, inspectorPanel, engineLink };
    mivodaw::HearStrip hearStrip;
    LiveGrid liveGrid { studio };
    PianoRollEditor pianoRoll;
    ChatPanel chatPanel { studio };
    ProposalDeck proposalDeck { studio };
    ConnectorBay connectorBay { studio };
    SettingsVault settingsVault { studio };
    mivodaw::commands::SettingsDesk settingsDesk { studio, settingsVault }; // its rows from the Settings menu, its keycap
    // The lane stack: the lanes, their binder, their feed and header drag (lanes/LaneStack.h).
    mivodaw::lanes::LaneStack laneStack { studio, actions, *this };
    juce::OwnedArray<TrackLane>& lanes = laneStack.lanes;
    // The main area's other parts: ruler, navigator, scroll bars, the mixer
    // and score pages, the docked mixer, the lane stack's state.
    mainwindow::MainViews views { studio, laneStack };
    // The ruler's hooks, its copies of the song on show and its energy curve.
    mivodaw::lanes::RulerDesk rulerDesk { views.ruler, studio, actions, paths.root };
    // The track selection has one owner, the lane stack's binder; these are views of it.
    int& rollTrackIndex = laneStack.binder.selection.pointedTrack;                  // the pointed track
    const std::set<int>& selectedTracks = laneStack.binder.selection.laneSelection; // the selected track indices
    // Dialogs and call-outs the window opened: closed with the window.
    mainwindow::WindowDialogs dialogs;
    // Panels that reach the window only through their hooks (MainBindings.cpp).
    FactoryPort factoryPort;
    // The stage's action rails and the patch field behind them (MainStage.cpp).
    PatchField patchField;
    ActionRail actionRail { 0 }, actionRailB { 1 };
    std::vector<PatchCable> railWires; // the cable list under construction
    void wireStage();
    void placeStage (bool agentOn);
    void keepMainAreaUnderTheVeil();
    void patchWiresStep();
    void collectRailWires (const ActionRail&, bool firstRail);
    // The rails' producers, the agent-first view and the inspector (MainAgentModeWiring.cpp).
    bool chainSelected = false; // the master or a bus chain is the selected rack
    void wireAgentMode();
    bool agentMode() const noexcept { return viewState.stageShown; }
    void setAgentMode (bool on);
    void agentModeKeyAction() { setAgentMode (! agentMode()); }
    void toggleInspectorAction() { studio.commandTable.find ("view.inspector")->action(); } // the inspector's own toggle (rack/InspectorBindings)
    // The musical-typing menu's items: the velocity the keys play and the
    // note the A key plays (the KEYS button shows it). No message.
    void setTypingVelocityAction (int velocity) { typingDesk.setVelocity (velocity); }
    void setTypingOctaveAction (int baseNote) { typingDesk.setOctave (baseNote); }
    void pointTrack (int track, bool toggle) { handSelection.pointTrack (track, toggle); } // marks the lanes, pins, the rail's card in the agent view
    void tracksSelectedAction (int track, bool toggle) { handSelection.portSelect (track, toggle); } // the device port: the rail's cards, pins, the status line
    void selectLaneNotes (int track) { handSelection.selectLaneNotes (track); } // the lane's notes as THE BLOCK, the lane pointed
    void selectNotesKeyAction() { handSelection.selectPointedNotes(); }
    bool canCopyBlockCheck() { return producerDesk.canCopyBlock(); } // the talkback's focus, the roll, the block
    void attachFiles (const juce::StringArray& files) { producerDesk.attachFiles (files); } // into the song's inbox, then the report
    RoundStrip roundStrip { paths.root };
    mivodaw::ReferencePlayer referencePlayer { paths.root };
    TunePanel tunePanel { studio, actions.tuneLab.state };
    mivodaw::PadGrid padGrid;
    JamStrip jamStrip;
    // The live jam: its tool, its player (the strip's position) and its take.
    mivodaw::live::JamSession jamSession { studio, paths.root, jamStrip, livePlay.jam };
    mivodaw::live::RoomLog roomLog; // "record.roomlog"
    mivodaw::ears::AudioEar audioEar { studio, paths.root }; // the jam's mic seat
    mivodaw::live::LiveDeck liveDeck;
    AttachTray attachTray;
    VoiceMicButton voiceMicButton;
    GhostGlass ghostGlass;
    // The window's panels, one row each (mainwindow/PanelTable.h), in the
    // order they stack: a panel joins the window here and, if the main area's
    // pass seats it, in that pass's rectangles.
    using Area = mainwindow::MainAreaLayout;
    const mainwindow::PanelTable panelRows {
        { &factoryPort, mainwindow::hiddenAtStart },
        { &roundStrip, mainwindow::hiddenAtStart },
        { &referencePlayer, mainwindow::hiddenAtStart },
        { &browserRail, mainwindow::underVeil },
        { &presetBrowser, mainwindow::pageShadow | mainwindow::underVeil },
        { &padGrid, mainwindow::hiddenAtStart | mainwindow::underVeil, { &Area::padGrid, &Area::liveControlsShown } },
        { &jamStrip, mainwindow::hiddenAtStart | mainwindow::underVeil, { &Area::jamStrip, &Area::liveControlsShown, &Area::jamStripShown } },
        { &liveDeck, mainwindow::hiddenAtStart | mainwindow::underVeil, { &Area::liveDeck, &Area::liveControlsShown, &Area::liveDeckShown } },
        { &tunePanel, mainwindow::hiddenAtStart | mainwindow::pageShadow | mainwindow::underVeil, { &Area::tunePanel, &Area::tunePanelShown },
          [this] { mivodaw::roll::bindTunePanel (tunePanel, studio, actions); } }, // its hooks, its Edit menu item, its tick
        { &factoryPanel, mainwindow::pageShadow | mainwindow::underVeil },
        { &liveGrid, mainwindow::pageShadow | mainwindow::underVeil },
        { &pianoRoll, mainwindow::pageShadow | mainwindow::underVeil },
        { &fxRack, mainwindow::pageShadow | mainwindow::underVeil },
        { &views.mixerPanel, mainwindow::pageShadow }, // the views' pages lie under the veil with the views' parts (MainStage.cpp)
        { &views.scorePage, mainwindow::pageShadow },
        { &historyPanel, mainwindow::pageShadow },
        { &inspectorPanel, mainwindow::pageShadow },
        { &views.mixDockPanel, mainwindow::pageShadow },
        { &attachTray, mainwindow::hiddenAtStart },
        { &voiceMicButton, mainwindow::hiddenAtStart },
        { &ghostGlass, mainwindow::hiddenAtStart },
    };
    // The take desk's seams, one line a seat (MainTakeWiring.cpp).
    void wireTakeStand();
    // What the take changes, shown before its render: the deck's summary.
    void refreshTakeGhosts() { takeDesk.showTakeSummary(); }
    // The time machine's reload, as the song's opening asks for it (the take desk's).
    void loadHistory() { takeDesk.loadHistory(); }
    // A mapped controller's action by name and value (live/ControllerActions.h).
    void dispatchControllerAction (const juce::String& action, float value = 1.0f) { livePlay.dispatchControllerAction (action, value); }
    // The song's conversations (the producer's desk): switching, the replay.
    void switchConversation (const juce::String& id) { producerDesk.switchConversation (id); }
    void loadConversation() { producerDesk.loadConversation(); }
    // The take's cards in the transcript (MainAgentModeWiring.cpp): live while the
    // take streams or waits, frozen at the verdict, minted from frozen runs.
    mivodaw::chat::TakeCardsFlow takeCards { studio, chatPanel, chatCards };
    // The producer's side of the chat (chat/ProducerDesk.h).
    mivodaw::chat::ProducerDesk producerDesk { studio, actions, chatCards, connectorBay };
    void refreshChatFlow() { takeCards.refreshWithHeldNotes(); }
    // Held-back take notes: marked on the take's cards (the roll marks its own).
    void markHeldBackNotes() { takeCards.markHeldNotes (takeStand.heldBackNotes); }
    // The span-jump self-test over the deck's span (MainTakeWiring.cpp).
    juce::String spanJumpSelfTest();
    // The lane view of the song on show in view_state.json (the lane stack's).
    void saveViewState() { laneStack.saveViewState(); }
    // Restores the overlays' stacking after the lanes were rebuilt (MainOverlays.cpp).
    void raiseOverlays();
    void raiseWindowOverlays(); // the song picker and the console stay over every seat a layout pass raises
    // The rail's describe self-check with the rail on show, the window laid out after.
    juce::String describeSelfTest() { return browserDesk.describeSelfTest(); }
    // Leaves the piano roll for the song: saved, stopped, the song in the
    // engine, the arrangement back (the take desk's).
    void backToSong() { takeDesk.backToSong(); }

    //==============================================================================
    // Header and toolbar: the header's seats (the layout pass), the header
    // binding itself (header/HeaderBar.h), and the window's own parts of it.
    header::HeaderLayout layout;
    header::HeaderBar headerBar { studio, actions, *this, layout };
    FactoryPanel::Pot masterPot { "MASTER", theme::accent, -12.0f, 6.0f, true };
    juce::MenuBarComponent menuBar;
    SongPickBox songPickBox { studio };
    DropVeil dropVeil;
    ErrorStack errorStack;

    //==============================================================================
    // Layout, timer and readout state.
    mainwindow::BodyLayout bodyLayout;
    mainwindow::BackgroundCache backgroundCache; // the static layers of paint
    theme::StatusStripPicture statusStripPicture; // the status strip as last painted

    juce::Rectangle<int> dropVeilRect, agentCardRect;
    mainwindow::PerfTickStats perfTickStats; // the PERF lines (MIVODAW_PERF)
    factory::PotFollowed masterPotFollowed; // the master pot's follow on the pulse (a gesture on the pot forgets it)
    float breathLevel = 0.0f; // the logo's breathing, 0..1 over 3.2 s
    bool focusRingShown = false;
    juce::uint32 lastPointerDownMs = 0;
    bool pressedElsewhereLately() const;
    juce::WeakReference<juce::Component> focusRingTarget;
    juce::Rectangle<int> focusRingRect;
    // The window's overlays over the children (MainOverlays.cpp): what shows now.
    mainwindow::WindowOverlays windowOverlays() const;
    // The view keys and the page buttons (commands/ViewKeys).
    void viewTabAction (int view) { viewKeys.pickView (view); }
    void viewScoreAction() { viewKeys.scoreKey(); }
    void viewFactoryAction() { viewKeys.factoryKey(); }
    void viewChartAction() { viewKeys.chartKey(); }

    std::unique_ptr<mivodaw::AudioDeviceCare> deviceCare;
    std::unique_ptr<mivodaw::rt::Door> rtDoor;
    std::unique_ptr<mivodaw::box::Monitor> boxMonitor;
    mivodaw::rt::RtBadges rtBadges; // rtNiceText, rtPolicyText, rtStatusText
    mivodaw::base::ScopeGuard midiListConnection; // the engine's MIDI device list watched for the hot-plug check
    ModalitySpy modalitySpy { *this };
    header::TipKeeper tooltips { *this, 620 }; // the window's tooltips (tooltipWindow: tooltips.window())

    //==============================================================================
    // Operations other parts of the program call by these names.
    void logLine (const juce::String& line) { studio.statusLine.log (line); }
    // A line of the real-time door: its badges, then the status line, or the
    // transcript while the first run's welcome holds the status line.
    void rtStatusAction (const juce::String& line);
    static const char* const firstRunWelcome;
    void notify (int level, const juce::String& text, const juce::String& actionLabel = {}, std::function<void()> action = {});
    void showStatusLine();

    //==============================================================================
    // The key path, musical typing and the key help (MainKeysAndMenus.cpp).
    mivodaw::commands::GlobalKeys globalKeys { actions, [this] { saveNowMenuAction(); } }; // ctrl+Z, ctrl+Y and ctrl+S, even in a text box
    mivodaw::commands::TypingDesk typingDesk { studio, actions }; // musical typing (commands/TypingDesk)
    mivodaw::commands::ProgramMenus programMenus { studio, actions }; // the program's own File, Settings and scale items
    void wireKeys();
    void toggleMusicalTyping() { typingDesk.toggle(); }
    void panic() { typingDesk.panic(); }
    bool keyStateChanged (bool isKeyDown) override { return typingDesk.releaseKeysUp() || juce::Component::keyStateChanged (isKeyDown); }
    void later (int delayMs, std::function<void()> callback);
    bool loadSong (const juce::File& file) { return session.loadSong (file); }
    void afterSongOpened() { session.afterSongOpened(); }
    bool saveSongAndJournal() { return session.saveSongAndJournal(); }
    void saveNowAction() { session.saveNow ("saved"); } // the save chip: saves, "saved" (or the failure)
    void saveNowMenuAction() { session.saveNow ("saved " + session.songName); } // the menu and ctrl+S: saves, "saved <name>" (or the failure)
    void togglePlayAction() { engineLink.togglePlayAction(); }
    void stopButtonAction() { engineLink.stopButtonAction(); }
    void startPlayback() { engineLink.startPlayback(); }
    void stopPlayback() { engineLink.stopPlayback(); }
    bool applySongDelta (const mivodaw::Song& s, bool allow) { return engineLink.applySongDelta (s, allow); }
    void rebuildEngine (const mivodaw::Song& s) { engineLink.rebuildEngine (s); }
    void healDeadAudioOutput();
    double beatsToSeconds (double beat) const { return engineLink.beatsToSeconds (beat); }
    double secondsToBeats (double seconds) const { return engineLink.secondsToBeats (seconds); }

    // The pulse: one tick of the 30 Hz timer (public so tests drive it).
    void tickPulse();
    // What makes it tick: the window's display refreshes while it has them,
    // its own timer otherwise (and, once a second, a watch on the refreshes).
    mivodaw::studio::PulseDrive pulseDrive;

    // Whether the window can be seen, looked at by the pulse on every tick
    // (askFramework every 30th). Tests replace it; empty: the X server's word.
    std::function<mainwindow::Exposure (juce::Component& topLevel, bool askFramework)> exposureProbe;
    mainwindow::Exposure shownExposure = mainwindow::Exposure::shown;
    int exposureHiddenApplied = -1; // the hidden state the window's mark and repaint gate were last set to (-1: not yet)

    // Pages and views: the view keys decide (commands/ViewKeys), the window seats (MainPages.cpp).
    mivodaw::commands::ViewKeys viewKeys { studio };
    void showScore (bool show) { viewKeys.showPage (mivodaw::studio::Page::score, show); }
    void showFactory (bool show) { viewKeys.showPage (mivodaw::studio::Page::factory, show); }
    void showPianoRoll (bool show);
    void closePianoRoll() { showPianoRoll (false); }
    void mixerViewAction() { viewKeys.pageButton (mivodaw::studio::Page::mixer, views.mixerViewButton.getToggleState()); }
    void toggleLiveViewAction() { viewKeys.pageButton (mivodaw::studio::Page::live, views.liveViewButton.getToggleState()); }
    void toggleMixDockAction() { viewKeys.toggleMixDock(); }
    void pickViewAction (int view) { viewKeys.pickView (view); }
    void showStageVeil (bool show);
    void flushPendingLayout();
    mainwindow::MainView currentMainView() const; // the page on show, as the view has it
    // The pages' components shown as the view has them open, and the Mix and Live toggles with them.
    void seatPages();
    // A page the view opened or closed seated: its component, the canvas covered or back.
    void seatPage (mivodaw::studio::Page, bool shown);
    void seatViewKeys(); // the seats, the roll, the stage and the chart face the view keys leave to the window

    // The canvas (the lane stack's; its zoom keys shared with the roll).
    double songLengthBeats() const { return laneStack.songLengthBeats(); }
    double visibleBeats() const { return laneStack.visibleBeats(); }
    void syncHorizontalScroll() { laneStack.syncHorizontalScroll(); }

    //==============================================================================
    // juce::Component
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    // The stored backdrop and the panels that paint it under themselves (MainLayout.cpp).
    void drawStoredBackdrop (juce::Graphics&) override;
    std::uint64_t backdropStamp() const override;
    // What the window's own paint draws, filled in place on each call: the
    // wells' list keeps its storage, so a paint allocates nothing for it.
    const mainwindow::MainPaintView& mainPaintView() const;
    bool logoClearOfChildren() const;
    mutable mainwindow::MainPaintView paintView;
    void refreshOpaquePanels();
    bool dropHintAllowed() const; // the lanes are in front for a drop
    bool keyPressed (const juce::KeyPress& key) override { return mivodaw::commands::runWindowKey (key, keySteps).isNotEmpty(); }
    mivodaw::commands::WindowKeySteps keySteps; // the key path's steps, each bound by its owner (MainKeysAndMenus.cpp)

    // juce::MenuBarModel
    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex (int menuIndex, const juce::String& menuName) override;
    void menuItemSelected (int, int) override {}
    // The menu bar's items, sub-menus and actions (MainKeysAndMenus.cpp).
    void wireMenus();
    // The settings plate's rows, recorded from the Settings menu's build.
    std::vector<SettingsVault::Item> collectRoomRows() { return settingsDesk.rows(); }
    // The export pop-up menu (commands/ExportMenu).
    mivodaw::commands::ExportMenu exportMenu { studio, actions };
    void showExportMenu() { exportMenu.show(); }
    // The add-track and sound menus, and clicks on the bare canvas.
    // A left click on the bare canvas opens the add-track menu, a right click
    // the track menus' small one (commands/TrackMenus).
    mivodaw::commands::TrackMenus trackMenus { studio, paths.root };
    void addTrackMenu() { trackMenus.showAddTrackMenu(); }
    void addTrackFromMenu (int id, const std::map<int, std::function<mivodaw::SongTrack()>>& factories) { trackMenus.addFromMenu (id, factories); }
    juce::PopupMenu buildSoundMenu (int trackIndex) { return trackMenus.soundMenu (trackIndex); }
    void mouseDown (const juce::MouseEvent&) override;
    // The wheel between two lanes (and over a family's header row) does what
    // it does on the lane beside it (the lane stack's).
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& w) override { laneStack.wheelOverLanes (e.getEventRelativeTo (this), w, views.lanesRect); }

    // Drops (the drop targets belong to the command layer).
    // Drops on the window and lanes dragged out of it (MainDropWiring.cpp).
    bool isInterestedInFileDrag (const juce::StringArray&) override;
    void fileDragEnter (const juce::StringArray&, int x, int y) override;
    void fileDragMove (const juce::StringArray&, int x, int y) override;
    void fileDragExit (const juce::StringArray&) override;
    void filesDropped (const juce::StringArray&, int x, int y) override;
    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;
    bool shouldDropFilesWhenDraggedExternally (const juce::DragAndDropTarget::SourceDetails&, juce::StringArray& files,
                                               bool& canMoveFiles) override;
    void fillDropVeil (const juce::StringArray& paths);
    void trackFileDrag (int x, int y);
    void itemDroppedAt (const juce::String& description, juce::Point<int> at);
    bool fileDragging = false;
    juce::Point<int> fileDragPos;

    void scrollBarMoved (juce::ScrollBar* bar, double start) override { laneStack.scrollBarMoved (bar, start); }
    void globalFocusChanged (juce::Component*) override;

    // The lanes rebuilt from the song, and the ghost glass's panes over the
    // lanes on screen (public: the self-test rigs drive them as the edits do).
    void rebuildLanes() { laneStack.rebuild(); }
    void layoutGhostPanes() { takeDesk.layoutGhostPanes(); }

    //==============================================================================
    // Connectors (the producer's desk: the bay, the tool exports).
    void runConnectorAction (const juce::String& connectorId) { producerDesk.runConnectorAction (connectorId); }
    void exportMaster() { producerDesk.exportMaster(); }

    //==============================================================================
    // The producer's console, context tray, routing lamp, key dialog, account
    // and producer menu (the producer's desk, seated in MainAgentModeWiring.cpp).
    std::unique_ptr<AgentConsole>& agentConsole = producerDesk.agentConsole;
    theme::FrostImages consoleFrost; // the backdrop the console paints
    // The key help over the window (commands/KeyHelpDesk); the window paints it last.
    mivodaw::commands::KeyHelpDesk keyHelp { studio, *this, consoleFrost };
    juce::uint32& helpOpenedAt = keyHelp.openedAt;
    ContextTray contextTray;
    juce::StringArray& manualPins = producerDesk.manualPins;
    mivodaw::VoiceLedger& voiceLedger = producerDesk.voiceLedger;
    void wireConsole();
    void showAgentConsole() { producerDesk.showAgentConsole(); }
    void closeAgentConsole() { producerDesk.closeAgentConsole(); }
    // The song picker overlay (browser/SongPickerSeat; null while closed) and
    // the closing both overlays share (MainPickerClose.cpp).
    mivodaw::browser::SongPickerSeat songPickerSeat { studio, actions, paths, songPickBox };
    std::unique_ptr<juce::Component>& songPicker = songPickerSeat.shown;
    // Song sessions (MainLibraryWiring.cpp): the song picker over the frosted
    // window, the song lists, the new project, the rail's projects, file
    // drops and imports, the hear strip's song and the chord vote.
    void wireSongSessions();
    void openSongPicker() { songPickerSeat.toggle(); }
    // The tune lab on the roll's track (studio/TuneLab), laid out under the arrangement.
    void openTuneLab() { mivodaw::roll::openTuneLab (tunePanel, studio, actions); }
    void closeSongPicker() { songPickerSeat.close(); }
    void closePickerAction() { songPickerSeat.close(); }
    bool dismissOverlay (std::unique_ptr<juce::Component> overlay);
    void refreshPins() { producerDesk.refreshPins(); }
    void routeLamp (const mivodaw::RouteAnswer& answer) { producerDesk.routeLamp (answer); }
    void pollParsePreview() { producerDesk.pollParsePreview(); }
    juce::String routeLampSelfTest();
    void setSectionBrief (const juce::String& section, const juce::String& text) { producerDesk.setSectionBrief (section, text); }

    //=======================================================================    // The prompt box and the palette's list over it, the browser and preset
    // rails, the history panel (MainAgentModeWiring.cpp, MainPlacement.cpp).
    GrowPromptBox promptBox;
    juce::Label promptHistBadge;
    PaletteDrop paletteDrop;
    // The command palette's "/" side (commands/PaletteDesk), under the names the prompt calls.
    mivodaw::commands::PaletteDesk paletteDesk { studio, paletteDrop, promptBox, *this };
    std::vector<mivodaw::studio::Command>& paletteHits = paletteDesk.hits;
    // The prompt history's keys and badge (commands/PromptHistoryDesk), under the names the prompt calls.
    mivodaw::commands::PromptHistoryDesk promptHistoryDesk { promptBox, paletteDrop, promptHistBadge };
    juce::KeyListener& promptHistKeys = promptHistoryDesk; // the palette's arrows and the prompt history
    mivodaw::commands::PromptHistory& promptHistory = promptHistoryDesk.history;
    void rememberPrompt (const juce::String& ask) { promptHistoryDesk.remember (ask); }
    void showPromptHistoryBadge() { promptHistoryDesk.showBadge(); }
    std::vector<mivodaw::MentionTarget>& mentionHits = producerDesk.mentionHits;
    bool& mentionMode = producerDesk.mentionMode;
    BrowserRail browserRail;
    mivodaw::PresetBrowser presetBrowser;
    // The browser's desk: the rail's lists, the song lists, the library, the
    // crate, the pocket and the loop lab's cards (browser/BrowserDesk).
    mivodaw::browser::BrowserDesk browserDesk { studio, actions, paths, browserRail, songPickBox, presetBrowser, *this,
                                                { headerBar.libraryButton, headerBar.presetRailButton, headerBar.toolbar.crateButton } };
    HistoryPanel historyPanel;
    // The take desk (takes/TakeDesk): the take review (KEEP, PASS, audition), the time machine; its seams (MainTakeWiring.cpp).
    mivodaw::takes::TakeDesk takeDesk { studio, actions, paths.root, historyPanel };
    void bindPromptAndRailHooks();
    void placePromptRow();
    void placeRailsAndHistory (const mainwindow::MainAreaLayout&);
    void updatePalette() { paletteDesk.followPrompt(); } // "/" commands ranked, or the producer's "@" targets
    void pinToContext (int index) { producerDesk.pinMention (index); } // the "@" word completed and pinned
    // The action rails' cards, from the agent's receipts and the stage's
    // selection (studio/RailCards); the rails and the chat's plan ticks fill its sinks.
    mivodaw::studio::RailCards railCardDesk { studio };
    void showSelectionCards() { railCardDesk.showSelection(); } // the stage's "selected" cards on the first rail
    // The hand selection's gestures over the lanes (lanes/HandSelection).
    mivodaw::lanes::HandSelection handSelection { studio, actions, laneStack.binder, lanes, railCardDesk };
    // The stage's two rails bound to the rail card desk (chat/StageRails).
    mivodaw::chat::StageRails stageRails { studio, railCardDesk, actionRail, actionRailB, chainSelected };
    // Song editing on the lanes and pages (editing/TrackDesk, seated by
    // MainEditWiring.cpp): the modulation menus at their rows' lanes, the
    // roll on a song track and on a take layer (its one-track preview song).
    mivodaw::Song rollPreviewSong;
    void modsMenu (int track) { laneStack.modsMenu (track); }
    void busModsMenu (int bus) { laneStack.busModsMenu (bus); }
    void openTakeLayerRoll (int takeTrack) { trackDesk.openTakeLayerRoll (takeTrack); }
    void openPianoRoll (int track, bool force) { trackDesk.openPianoRoll (track, force); }
    // The FX rack on a chain: a track (>= 0), the master (-1) or bus -2 - target.
    void openRack (int target) { rackDesk.open (target); }
    // The imports' desk (editing/ImportDesk): dropped files, finished imports.
    mivodaw::editing::ImportDesk importDesk { studio, actions, paths };
    // What the drop dispatcher hands over: one accepted file at a lane and a
    // beat (audio lands through the tempo probe), a rail item, a preset.
    void importMediaFiles (const juce::File& file, int lane, double beat) { importDesk.importMediaFiles (file, lane, beat); }
    void addTrackFromRail (const juce::String& category, const juce::String& item, double beat) { trackDesk.addTrackFromRail (category, item, beat); }
    void addPresetTrack (const juce::String& pluginRef, const juce::String& presetName) { trackDesk.addPresetTrack (pluginRef, presetName); }

private:
    // Construction phases.
    void buildMembers();
    void buildMainViews();
    void applyPalettePreferences();
    void setupEngine();
    void postStartupNotices();
    void settleAudioDevice();
    void wireControls();
    void wireConnectors();

    void wireGenreAndVerbs();
    void bindPanelHooks();
    // The proposal deck over the take stand: its mode, the take it shows, the
    // note box; the take's cards and the rails' live cards after it.
    void wireDeck();

public:
    // The ears tap on the master chain (studio/, bridge/MasterTap).
    mivodaw::audio::Plugin* findEarsTap() const { return studio.earsTap.find(); }
    // Surgical badge: seated in the proposal deck, hidden until a take with a
    // verdict lands; a click plays the null test.
    mivodaw::SurgicalBadge surgicalBadge;
    // Ruler: the energy curve measured by its tool (lanes/RulerDesk).
    void refreshEnergy (const juce::String& songName) { rulerDesk.refreshEnergy (songName); }

private:
    void runStartupSequence();
    // The keyboard focus once the window shows (the window itself, so space
    // plays at once; the prompt box on a first run), asked for until its
    // target has held it for a few turns (the native window's own focus
    // events can move it once more as it maps), at most `tries` times 50 ms,
    // and no longer once the user has pressed the mouse.
    juce::Component::SafePointer<juce::Component> startFocus;
    juce::uint32 startFocusSinceMs = 0;
    void takeStartFocus (int tries, int held = 0);
    void finishStatusComponents();
    void openHostMonitors();
    void buildPulse();
    void addDutiesBeforeTheAdvance();
    void addDutiesAfterTheAdvance();

    // Pulse steps.
    // Minimised or covered whole: the top-level's repaints are held back and
    // the panels read as not shown; the engine and the tails go on.
    void exposureStep (int n);
    mainwindow::WindowExposure windowExposure;

    void wireEditing(); // the editing commands, undo and redo
    mivodaw::editing::EditDesk editDesk { studio, actions }; // undo, redo, the block commands, the operations' edits
    void layoutBodyBands();
    // The toolbar controls the layout places: the composer rows of the agent
    // column, the take buttons in the deck, the live view's columns.
    void placeComposerControls (const mainwindow::BodyInputs&);
    void placeLiveControls (const mainwindow::MainAreaLayout&);
    void layoutMainArea();
    void applyArrangement (const mainwindow::MainAreaLayout&);
    void applyLanes (const mainwindow::MainAreaLayout&);
    void returnToCanvas();
    void seatCanvas (bool shown); // the ruler, lanes and scroll bar shown or covered, the window laid out again
    void stageFadeStep();

    void timerCallback() override;
    void pulseRefresh();
    void drivePulse (bool tick);
    std::unique_ptr<juce::VBlankAttachment> pulseRefreshes; // from the constructor's end to the shutdown
    void shutdownInOrder();

public:
    // The services (the studio, built first) outlive every member of the
    // window: the hooks the window put into them go before any member does,
    // so nothing a member's teardown sets off in a service reaches a member
    // already gone. The last step of the shutdown (public: tests look at it).
    void unhookServices();

private:

    // The track edits of the lanes, the rack, the presets and the mixer's
    // rename dialog (a second rename replaces it, and it closes with the window).
    mivodaw::editing::TrackDesk trackDesk { studio, actions };

    // The window's listeners to the song and the selection (MainWiring.cpp,
    // MainEditWiring.cpp): the last members, so they are the first to go.
    std::vector<mivodaw::studio::Connection> listening;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComponent)
};
