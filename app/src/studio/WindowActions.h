#pragma once
// The operations the window's controls and panel hooks run, by the names
// the rest of the program knows them. The window binds every hook to one of
// these once, at construction; a later feature fills the body of its own
// operations here without touching a binding.
//
// Operations that belong to a feature not built yet have a neutral body: they
// only report their name to `trace` (tests watch it to see that every hook
// reaches its operation). Operations with real bodies report too.
//
// What only the window can show (the status line, the header readouts) goes
// through the hooks below; every hook may be empty. Message thread.
#include "studio/PreviewPlayer.h"
#include "studio/RailDrops.h"
#include "agentlink/ModelChoice.h"
#include "agentlink/VoiceEar.h"
#include "studio/InlineAsk.h"
#include "studio/NewProject.h"
#include "studio/Studio.h"
#include "studio/TapTempo.h"
#include "studio/TransportRules.h"
#include "studio/TuneLab.h"
#include <atomic>
#include <functional>
#include <type_traits>
#include <utility>

namespace mivodaw::studio
{
struct LaneEdits;

// songs/<song>_score.pdf under the project root.
juce::File scorePdfFile (const juce::File& projectRoot, const juce::String& songName);

class WindowActions
{
public:
    explicit WindowActions (Studio&);

    // Told each operation's name as it runs.
    std::function<void (const char* operation)> trace;

    // The BPM readout, swing and song summary show the song again.
    std::function<void()> refreshReadouts;

    //==============================================================================
    // Tempo edits of the BPM readout (no take guard: the tempo is the song's).
    // Typed text ("128 bpm", "+5", "*2"): taken within 40..220 while an edit
    // exists; the readouts are refreshed either way, so a refused value reverts.
    bool commitBpmTextAction (const juce::String& typed);
    // A wheel step: clamped to 40..220, kept to one decimal; nothing at all
    // when it changes nothing or there is no edit.
    bool nudgeBpmAction (double delta);

    // Master level, mute and monitor dim (one volume rule, EngineLink).
    void setMasterGainAction (double dB);
    void setMasterMuteAction (bool muted);
    // Returns the status text it showed.
    juce::String toggleMonitorDimAction (bool dimOn);
    void armSaveCountdownAction();

    //==============================================================================
    // Transport plate.
    void returnToZeroAction();
    void backOneBarAction();
    void forwardOneBarAction();
    void gotoTypedPositionAction (const juce::String& typed);
    // The engine link's click settings (their one home).
    MetronomeSettings& metronome;
    void metronomeButtonAction (bool on);
    void clickLevelAction (double gain);
    void commitSwingAction (double amount);
    // Seeks the transport to a song beat through the song on show.
    void seekSongBeat (double songBeat);
    // The tune panel's go-to: one beat of runway before the beat.
    void goToBeatWithRunway (double songBeat);

    //==============================================================================
    // The live jam column. The running jam's band gain is read by the audio
    // thread: one atomic store, nothing else.
    std::atomic<float>* jamBandGain = nullptr; // the jam player's gain; null while no jam runs
    void bandLevelAction (double value);
    void setJamGenreAction (const juce::String& genre);
    void setJamVibeAction (const juce::String& vibe);
    void setJamGainAction (double value);
    // The live jam's session (live/JamSession) behind the column.
    struct JamHooks
    {
        std::function<void()> toggle;                    // JAM: arm, start, end or discard
        std::function<void (const juce::String&)> vibe;  // a vibe picked by hand, for a running band
        std::function<void (bool)> mic;                  // the mic seat: the audio ear on or off
    } jam;
    void jamButtonAction() { traced ("jamButtonAction"); run (jam.toggle); }
    void audioEarToggleAction (bool on)
    {
        traced ("audioEarToggleAction");
        if (jam.mic)
            jam.mic (on);
    }
    // "-> Song": the kept live-jam take merged into the song (the agent link's keep_jam verb).
    void keepJamAction();

    //==============================================================================
    // The talkback row.
    void setSongGenreAction (int selectedId, const juce::String& boxText);
    juce::String genreSource;
    // A one-button verb or a colour verb; false when refused (a take pending
    // or a fresh proposal of the song on disk) or when the request was not written.
    bool zeroTokenVerbAction (const juce::String& verb, const juce::String& caption, bool landsAsProposal);
    bool colorVerbAction (const juce::String& word, const juce::String& caption);
    bool restyleVerbAction (int selectedId, const juce::String& genre);
    // MAKE: the current track's audio to MIDI (shift held: the lossless capture); HUM: a topline.
    void audioToMidiButtonAction();
    void humToplineAction();
    // The current track (the one selected last; the window's lane selection)
    // and whether shift is held at a click.
    std::function<int()> currentTrack;
    std::function<bool()> shiftHeld;
    // Writes one "verb" request: {"verb": <verb>, "args": <args>} through the
    // agent link's request channel (tests may put their own writer here).
    // False when the channel dropped it or could not write it (it said why).
    std::function<bool (const juce::String& verb, const juce::var& args)> writeVerbRequest;

    //==============================================================================
    // Operations of features built later (neutral until then).
    // Agent link.
    // The producer's console, key dialog, menus and pins are the producer's
    // desk's (chat/ProducerDesk fills these); the model choice is the
    // agent link's one chooser (`models`), shown through `showModelItem`.
    // What the lanes tell the desk: a note toggled by hand (the block's
    // summary) and every rebuild of the lanes (the song's inbox as chips).
    struct ProducerHooks
    {
        std::function<void()> showAgentConsole, promptForKey, showProducerMenu, showAcctMenu, refreshAccountState,
            toggleLoopLab, refreshPins, blockToggled, refreshAttachTray;
        std::function<void (int)> unpin;
        std::function<void (int itemId)> showModelItem;
        std::function<void()> briefsChanged;
    } producer;
    ModelChooser models;
    // The lanes glow on the track the routed ask names: the producer's desk
    // says which lane is lit (none: no lane), the lane stack's binding
    // glows them, on each change of the lamp and after every rebuild.
    std::function<bool (bool validTrack, const juce::String& trackName)> askTargetLit;
    std::function<void()> routeGlowHook;
    void showRouteGlow() { run (routeGlowHook); }
    void showAgentConsole() { traced ("showAgentConsole"); run (producer.showAgentConsole); }
    void promptForKey() { traced ("promptForKey"); run (producer.promptForKey); }
    void showProducerMenu() { traced ("showProducerMenu"); run (producer.showProducerMenu); }
    // The header's "bring a song", as the Connectors menu's stems row does.
    void importStemsButtonAction();
    // Runs a connector row by its id (the window's connector runner).
    std::function<void (const juce::String& id)> runConnector;
    void setModelChoice (const juce::String& model, bool log);
    juce::String modelChoice;
    void showAcctMenu() { traced ("showAcctMenu"); run (producer.showAcctMenu); }
    void refreshAccountState() { traced ("refreshAccountState"); run (producer.refreshAccountState); }
    void toggleLoopLabAction() { traced ("toggleLoopLabAction"); run (producer.toggleLoopLab); }
    // The prompt box's operations (the producer's desk, chat/ProducerDesk, fills these;
    // the palette's row click is the window's).
    struct PromptHooks
    {
        std::function<void (int mode)> send;
        std::function<void()> runPalette, paletteTextChanged, voiceMode;
        std::function<void (int index)> askSelection;
        std::function<void (const juce::String&)> partialWords;
        std::function<void (int id)> utteranceEnded;
        std::function<void (int id, const juce::String&)> finalWords;
        // The voice mic button: a click as the button's own, and whether its ear is live.
        std::function<void()> clickMic;
        std::function<bool()> micHot;
    } prompt;
    void sendPrompt (int mode) { traced (mode == 0 ? "sendPrompt(0)" : "sendPrompt(1)"); if (prompt.send) prompt.send (mode); }
    // The chat's retry of the last ask, its start cards (0 bring a song, 1
    // make a track, 2 finish this) and a blind round's PICK.
    void retryAskAction();
    void makeTrackAction (int card);
    void pickVariantAction (const juce::String& label);
    void runPaletteCommandAction() { traced ("runPaletteCommandAction"); run (prompt.runPalette); }
    void paletteAskSelectionAction (int i) { traced ("paletteAskSelectionAction"); if (prompt.askSelection) prompt.askSelection (i); }
    void unpinAction (int index) { traced ("unpinAction"); if (producer.unpin) producer.unpin (index); }
    void refreshPinsAction() { traced ("refreshPinsAction"); run (producer.refreshPins); }
    // The connector bay's pick.
    void connectorChosenAction (const juce::String& id);
    // The deck's Explain: a revise ask that changes nothing.
    void explainTakeAction();
    // A panel's ask (the score, the reference player): its text into the
    // prompt box, then sent.
    void sendTextAction (const juce::String& text);
    void promptChangedAction (const juce::String& t) { traced ("promptChangedAction"); if (prompt.partialWords) prompt.partialWords (t); }
    void voiceStateAction (int id) { traced ("voiceStateAction"); if (prompt.utteranceEnded) prompt.utteranceEnded (id); }
    void voiceWordsAction (int id, const juce::String& t) { traced ("voiceWordsAction"); if (prompt.finalWords) prompt.finalWords (id, t); }
    // A "[voice] " message: its short form in the status line, and the whole
    // line in the transcript (all but the warming ones).
    void voiceWarmingAction (const juce::String& message);
    void voiceModeAction() { traced ("voiceModeAction"); run (prompt.voiceMode); }
    // The speech-to-text server warmed at start-up when the rules say so.
    void prewarmVoice (VoiceEar& ear);
    // The ruler's energy gesture: the agent link's intensify verb for that
    // section (refused only while a take is on the stand); a blank section or
    // an amount that is not a number sends nothing.
    void intensifyAction (const juce::String& section, double amount);
    // The master check and the auto-master (studio/MasterActions.cpp): the
    // song saved, the tool started on it (refused while a run is pending,
    // without a song, and the auto-master also while a check runs), then
    // polled by the pulse; the outcome in the master rack's card, the status
    // line and the activity. A collected auto-master puts its chain and gain
    // into the song as one undo step.
    struct MasterView
    {
        std::function<void (bool checkRunning, bool autoRunning)> running;
        std::function<void (const juce::var& report)> report;
    } masterView;
    // Where the auto-master's private working folders are made (~/.cache/mivodaw).
    juce::File masterCacheFolder;
    void masterCheckButtonAction();
    void autoMasterButtonAction();
    void pollMasterCheck (juce::uint32 now);
    void pollAutoMaster (juce::uint32 now);
    // The FX rack's ask: the master chain pinned, the text sent.
    void askAboutAction (const juce::String& text);
    // The preset rail's double-click: the preset applied to the selected track.
    void presetChosenAction (const juce::String& plugin, const juce::String& preset);
    // The family's tool turns the preset into the track's sound (the effects
    // plug-in: an effect appended), applied as one edit when it answers; a
    // second request while one runs is refused (studio/LibraryActions.cpp).
    void applyPresetToTrack (int track, const juce::String& plugin, const juce::String& preset);
    void pollPreset (int serial, int attempt);
    // Hears a preset (or, for the plug-in "__faust__", a built-in instrument):
    // the preview stops, the probe renders it, and the file it names plays
    // once ("hearing '<preset>' - double-click to keep it"; the error card
    // "audition failed" when it names no file that plays). A second audition
    // kills the first probe; the first one's checks end.
    void auditionPreset (const juce::String& plugin, const juce::String& preset);
    void pollAudition (int generation);
    // Runs `fn` on the message thread after `ms`, only while these actions exist.
    void later (int ms, std::function<void()> fn);
    void briefsChangedAction() { traced ("briefsChangedAction"); run (producer.briefsChanged); }
    // Chat panel and cards.
    std::function<void()> conversationsMenu; // the song's conversations (the window's menu)
    void showConvsMenu() { traced ("showConvsMenu"); run (conversationsMenu); }
    // The chat's attachments and pins (mainwindow/MainAgentModeWiring.cpp fills these).
    struct AttachHooks
    {
        std::function<void()> attachFiles;
        std::function<void (const juce::File&)> detachFile;
        std::function<void (const juce::String& kind, const juce::String& payload)> pinned;
    } attach;
    void attachFilesAction() { traced ("attachFilesAction"); run (attach.attachFiles); }
    void detachFileAction (const juce::File& f) { traced ("detachFileAction"); if (attach.detachFile) attach.detachFile (f); }
    void pinnedToContextAction (const juce::String& k, const juce::String& p) { traced ("pinnedToContextAction"); if (attach.pinned) attach.pinned (k, p); }
    void toggleTakeItemAction (int i) { traced ("toggleTakeItemAction"); if (auto* t = takeActions()) t->toggleTakeItemAction (i); }
    // The device port's track selection (mainwindow/MainAgentModeWiring.cpp fills it).
    std::function<void (int track, bool toggle)> selectTracks;
    void tracksSelectedAction (int t, bool toggle) { traced ("tracksSelectedAction"); if (selectTracks) selectTracks (t, toggle); }
    void paletteTextChangedAction() { traced ("paletteTextChangedAction"); run (prompt.paletteTextChanged); }
    // Where a rail item dropped on the canvas lands (the track desk and the browser fill the doors).
    RailDropDoors railDrops;
    // Takes.
    std::function<void (bool on)> record; // the lane recorder (mainwindow/MainRecordWiring.cpp)
    void armRecord (bool on) { traced ("armRecord"); if (record) record (on); }
    // STOP ALL: stops the transport, releases guide notes and sends all-notes-off
    // on every channel of every engine track.
    void panicStopAction();
    void keepButtonAction() { traced ("keepButtonAction"); if (auto* t = takeActions()) t->keepButtonAction(); }
    void passButtonAction() { traced ("passButtonAction"); if (auto* t = takeActions()) t->passButtonAction(); }
    void auditionButtonAction() { traced ("auditionButtonAction"); if (auto* t = takeActions()) t->auditionButtonAction(); }
    // The Back button: the window leaves the piano roll for the song.
    std::function<void()> backToSong;
    void backToSongAction() { traced ("backToSongAction"); run (backToSong); }
    void playRenderedTakeAction() { traced ("playRenderedTakeAction"); if (auto* t = takeActions()) t->playRenderedTakeAction(); }
    // The time machine (takes/TakeDesk fills these).
    struct TimeMachineHooks
    {
        std::function<void()> pane;
        std::function<void (const juce::String& sha, const juce::String& path)> pick;
        std::function<void (bool allSongs)> scope;
    } timeMachine;
    void historyPaneAction() { traced ("historyPaneAction"); run (timeMachine.pane); }
    void backToNowAction (const juce::String& sha, const juce::String& path)
    {
        traced ("backToNowAction");
        if (timeMachine.pick)
            timeMachine.pick (sha, path);
    }
    void historyToggledAction (bool all)
    {
        traced ("historyToggledAction");
        if (timeMachine.scope)
            timeMachine.scope (all);
    }
    void passWithReasonAction (const juce::String& r) { traced ("passWithReasonAction"); if (auto* t = takeActions()) t->passWithReasonAction (r); }
    void walkToHunkAction (int step) { traced ("walkToHunkAction"); if (auto* t = takeActions()) t->walkToHunkAction (step); }
    std::function<void()> hearTheNull; // the surgical badge: the take's null played (the hunk measures)
    void hearTheNullAction() { traced ("hearTheNullAction"); run (hearTheNull); }
    void showTakeSpanAction (double a, double b) { traced ("showTakeSpanAction"); if (auto* t = takeActions()) t->showTakeSpanAction (a, b); }
    void loopButtonAction() { traced ("loopButtonAction"); if (auto* t = takeActions()) t->loopButtonAction(); }
    // The header's Loop toggle as it stands after its click (the header
    // fills it; empty: no toggle to read).
    std::function<bool()> loopButtonOn;
    // A take card's track opened in the roll: a track of the song as an
    // edit, a layer only the take has read-only (`live`: a live card's; the
    // track desk fills it).
    std::function<void (int index, const juce::String& name, bool live)> openCardTrack;
    void loopRangeAction (double a, double b) { traced ("loopRangeAction"); if (auto* t = takeActions()) t->loopRangeAction (a, b); }
    void auditionFromBarAction (double b) { traced ("auditionFromBarAction"); if (auto* t = takeActions()) t->auditionFromBarAction (b); }
    void crateToSlotAction (int t, int slot, const juce::String& kind, const juce::String& name)
    {
        traced ("crateToSlotAction");
        if (library.toSlot)
            library.toSlot (t, slot, kind, name);
    }
    // The roll names the note by its index among its proposal's added notes.
    void pianoRollHunkHoldAction (std::size_t note)
    {
        traced ("pianoRollHunkHoldAction");
        if (auto* t = takeActions(); t != nullptr && note < (std::size_t) std::numeric_limits<int>::max())
            t->pianoRollHunkHoldAction ((int) note);
    }
    // Lanes and live grid.
    void shrinkLanesAction();
    void growLanesAction();
    void resetLaneScaleAction();
    double laneScale = 1.0;
    // The factory port's mute and solo (the window fills them with the lanes' mute and solo).
    void toggleMuteAction (int t) { traced ("toggleMuteAction"); if (toggleMuteHook) toggleMuteHook (t); }
    void toggleSoloAction (int t) { traced ("toggleSoloAction"); if (toggleSoloHook) toggleSoloHook (t); }
    std::function<void (int track)> toggleMuteHook, toggleSoloHook;
    // A track's lane draws its notes again (an edit made beside it, as the roll's on another kit track).
    std::function<void (int track)> redrawLaneHook;
    void redrawLaneAction (int t) { traced ("redrawLaneAction"); if (redrawLaneHook) redrawLaneHook (t); }
    // The lane stack's own doors (lanes/LanesBindings fills them): a lane
    // brought into view and marked, the folded family of a lane something
    // landed on opened, the canvas's viewport published again to every
    // part that shows it, the lanes remade from the song on show, the
    // canvas's figures (its width in pixels, the song's reach in beats, the
    // song's or the take's, and the beats that show now), where a lane's menu
    // opens (the lanes' window for a lane there is none of) and a lane pointed
    // at as a click on its header would. Each may be empty.
    struct LaneDoors
    {
        std::function<void (int lane)> reveal, openFamilyOf, point;
        std::function<void()> syncScroll, rebuild;
        struct Canvas
        {
            int width = 0;
            double songBeats = 0.0, visibleBeats = 0.0;
        };
        std::function<Canvas()> canvas;
        std::function<juce::Component* (int lane)> anchor;
        // The lanes as `over` sees them (the ghost glass): each lane's
        // rectangle in its coordinates, shown while visible and of some
        // height, touched while the take on the stand changes it.
        struct Sight
        {
            juce::Rectangle<int> bounds;
            bool shown = false, touched = false;
        };
        std::function<std::vector<Sight> (const juce::Component& over)> sight;

        // Each door, or nothing while it is empty (no figures, no anchor, no lanes).
        void rebuildLanes() const { if (rebuild) rebuild(); }
        void syncViewport() const { if (syncScroll) syncScroll(); }
        void pointLane (int lane) const { if (point) point (lane); }
        void openFamily (int lane) const { if (openFamilyOf) openFamilyOf (lane); }
        Canvas canvasNow() const { return canvas ? canvas() : Canvas {}; }
        juce::Component* anchorOf (int lane) const { return anchor ? anchor (lane) : nullptr; }
        std::vector<Sight> lanesSeenBy (const juce::Component& over) const { return sight ? sight (over) : std::vector<Sight> {}; }
    } laneDoors;
    void takePreviewNoticeAction() { traced ("takePreviewNoticeAction"); if (auto* t = takeActions()) t->takePreviewNoticeAction(); }
    // The scene's stored name, else "Scene " and its number (from 1).
    juce::String sceneNameAction (int scene);
    // The live grid's scenes and the pad controller's lights (the grid's
    // binding fills the grid's launch, the song it shows and its playing
    // scene; the window the pads' relight).
    struct LiveGridHooks
    {
        std::function<void (int scene)> launchScene;
        std::function<void()> relightPads;
        std::function<const Song*()> shownSong; // the edited song, or the take's while it plays; null: none
        std::function<int()> playingScene;      // the scene playing or waiting to start; -1: none
        std::function<void (int step)> stepScene; // a controller's next (+1) or previous (-1) scene from the grid's current
        std::function<void()> stopAll;            // the pads' stop: every slot of the grid stops
    } liveGridHooks;
    // What live play's controllers and MIDI learn reach of the header and the
    // mixer desks (each fills its own): the REC and Loop buttons clicked, the
    // jam's vibe box (the item picked, -1 for none, of how many; a pick by
    // index, as by hand), the learn light on a desk's strip (-1: none).
    struct LiveControls
    {
        std::function<void()> toggleRecord, toggleLoop;
        std::function<std::pair<int, int>()> jamVibeIndex;
        std::function<void (int index)> pickJamVibe;
        std::function<void (int strip, bool pan)> learnLight;
        // The header's jam column as the jam reads it: the JAM button's text,
        // the jam's genre and vibe and the song's genre as their boxes show
        // them, a vibe shown without a notice, the band level, the mic seat.
        std::function<void (const juce::String&)> showJamButton, showJamVibe;
        std::function<juce::String()> jamGenreText, jamVibeText, songGenreText;
        std::function<double()> bandLevel;
        std::function<void (double)> setBandLevel; // as a drag of the slider would
        std::function<bool()> micSeatOn;
    } liveControls;
    // The header's grid snap, in beats, as the piano roll's grid (the roll fills it).
    std::function<void (double beats)> snapGridHook;
    // The zoom keys while the piano roll shows (the roll fills it): a step
    // by `factor`, 0 fits the song; false when the roll is hidden and the
    // canvas zooms instead.
    std::function<bool (double factor)> rollZoomHook;
    // The scenes of the song the grid shows (sceneCountFor; four without a song).
    int liveSceneCount() const;
    int livePlayingScene() const { return liveGridHooks.playingScene ? liveGridHooks.playingScene() : -1; }
    // A scene launched on the grid (a scene key, a pad, a controller); a scene
    // past the shown song's scenes launches nothing and says so.
    void launchSceneAction (int scene);
    void padLightsAction() { traced ("padLightsAction"); run (liveGridHooks.relightPads); }
    // The score page's note selection becomes the window's (lanes, pins).
    void setNoteSelectionAction (const std::map<int, std::set<int>>& notes) { traced ("setNoteSelectionAction"); if (noteSelectionHook) noteSelectionHook (notes); }
    std::function<void (const std::map<int, std::set<int>>&)> noteSelectionHook;
    // The header's tap button (studio/TapTempo.cpp): the status, then from the
    // third tap the tempo through commitBpmTextAction, as if typed.
    void tapTempoAction();
    TapTempo taps;
    // Song editing: the start of an edit a panel makes in place (the take
    // guard, then the undo step; false when the guard refuses it) and its end
    // (the song's limits; a refused edit is taken back).
    bool pushUndoAction();
    void markSongEditedAction();
    // The editors that changed the song in place (the roll, the score page)
    // follow it again after such an edit was taken back.
    std::function<void()> inPlaceEditRefused;
    void undoButtonAction();
    void redoButtonAction();
    // The ruler's section commands, carried out by the editing wiring.
    std::function<void (const juce::String&, int)> sectionCommandHook;
    void sectionCommand (const juce::String& c, int i) { traced ("sectionCommand"); if (sectionCommandHook) sectionCommandHook (c, i); }
    // The ruler's maps, the inspector's mute, solo and send level: carried out by the editing wiring.
    std::function<void()> meterMapChangedHook, tempoMapChangedHook;
    std::function<void (int, int)> toggleMuteSoloHook;
    std::function<void (int, const juce::String&, double)> setSendLevelHook;
    // The send level drafted while a desk's cell is dragged: the song's send
    // moves (the gesture's undo step is taken as it starts), the engine
    // follows when the gesture ends. Carried out by the editing wiring.
    std::function<void (int, const juce::String&, double)> draftSendLevelHook;
    void draftSendLevelAction (int t, const juce::String& b, double d) { traced ("draftSendLevelAction"); if (draftSendLevelHook) draftSendLevelHook (t, b, d); }
    void meterMapChangedAction() { traced ("meterMapChangedAction"); run (meterMapChangedHook); }
    void tempoMapChangedAction() { traced ("tempoMapChangedAction"); run (tempoMapChangedHook); }
    void toggleMuteSoloAction (int t, int w) { traced ("toggleMuteSoloAction"); if (toggleMuteSoloHook) toggleMuteSoloHook (t, w); }
    // Routing and the LIVE retune switch: carried out by the editing wiring.
    std::function<void (int, int, bool)> setFxBypassHook;
    std::function<void (int, const juce::String&, double)> sendPatchHook;
    std::function<void()> sendsChangedHook;
    std::function<void (const juce::String&)> addReturnBusHook;
    std::function<void (bool, double, double)> liveRetuneHook;
    // The rack's chain edits, the preset browser's source, the swing commit
    // and the mixer's rename dialog: carried out by the editing wiring.
    std::function<void()> rackChainChangedHook;
    std::function<void (const juce::String&, const juce::String&)> presetSourceHook;
    std::function<void (double)> commitSwingHook;
    std::function<void (int)> renameChannelHook;
    void setFxBypassAction (int t, int k, bool b) { traced ("setFxBypassAction"); if (setFxBypassHook) setFxBypassHook (t, k, b); }
    void setSendLevelAction (int t, const juce::String& b, double d) { traced ("setSendLevelAction"); if (setSendLevelHook) setSendLevelHook (t, b, d); }
    void sendPatchAction (int t, const juce::String& b, double d) { traced ("sendPatchAction"); if (sendPatchHook) sendPatchHook (t, b, d); }
    void sendsChangedAction() { traced ("sendsChangedAction"); run (sendsChangedHook); }
    void addReturnBusAction (const juce::String& kind) { traced ("addReturnBusAction"); if (addReturnBusHook) addReturnBusHook (kind); }
    void rackChainChangedAction() { traced ("rackChainChangedAction"); run (rackChainChangedHook); }
    double liveRetuneAction (bool on, double amount, double ms) { traced ("liveRetuneAction"); if (liveRetuneHook) liveRetuneHook (on, amount, ms); return 0.0; }
    void presetSourceAction (const juce::String& k, const juce::String& r) { traced ("presetSourceAction"); if (presetSourceHook) presetSourceHook (k, r); }
    // What an edit reads of the window beyond the song (the grid chooser's
    // item id) and asks of it afterwards (the rail's cards for a track, the
    // mixer's repaint, the rack card while the stage is up); the editing
    // desks make their context over these. Each may be empty.
    struct EditSurface
    {
        std::function<int()> gridChoice;
        std::function<void (int track)> showSelectionCards;
        std::function<void()> repaintMixer, showRackCard;
    } editSurface;
    // The piano roll's receipts, filed by the editing wiring.
    std::function<void (const juce::String&, int, const juce::String&)> rollReceiptHook;
    void rollReceiptAction (const juce::String& op, int n, const juce::String& d) { traced ("rollReceiptAction"); if (rollReceiptHook) rollReceiptHook (op, n, d); }
    // The export and metronome pop-up menus (the window's menu wiring fills them).
    std::function<void()> exportMenu, clickMenu;
    void exportButtonAction() { traced ("exportButtonAction"); run (exportMenu); }
    void optionsButtonAction() { traced ("optionsButtonAction"); run (clickMenu); }
    void toggleLevelMatchAction() { traced ("toggleLevelMatchAction"); if (auto* t = takeActions()) t->toggleLevelMatchAction(); }
    // Mixer and FX rack.
    // A track's level and pan from the inspector, the factory panel and its
    // port: the lanes' one rule (studio/StripLevels: the song, the live fader
    // with the group trims, the save countdown), then the repaint each names.
    // A track outside the song changes and repaints nothing.
    struct StripRepaints
    {
        std::function<void()> inspector, mixerPage;
    } stripRepaint;
    void setStripGainAction (int track, double dB);           // repaints the inspector
    void setStripPanAction (int track, double pan);           // repaints nothing
    void setStripPanRepaintAction (int track, double pan);    // repaints the inspector
    void setStripGainWithGroupsAction (int track, double dB); // repaints the mixer page
    // A return bus's level: the song's, the engine's and the save countdown,
    // refused while the take is auditioned (the take review's guard).
    void setBusGainAction (int bus, double dB);
    // The two mixer view preferences in ui.json: "mixImage" a boolean,
    // "mixSignal" the text "1" or "0".
    void setMixImageAction (int mode);
    void setMixSignalAction (bool open);
    void renameChannelAction (int t) { traced ("renameChannelAction"); if (renameChannelHook) renameChannelHook (t); }
    // The rack opened on a mixer selection (a track >= 0, the master -1, bus
    // b -2 - b) and closed; the window carries both out.
    std::function<void (int code)> openRackHook;
    std::function<void()> closeRackHook;
    void openSelectedRackAction (int code) { traced ("openSelectedRackAction"); if (openRackHook) openRackHook (code); }
    // A track's rack opened at one of its inserts (the inspector's insert names).
    std::function<void (int track, int fx)> openTrackRackHook;
    // The frost veil's picture of the window, taken again as the veil comes into view.
    std::function<void()> refreshFrostHook;
    void refreshFrostAction() { traced ("refreshFrostAction"); run (refreshFrostHook); }
    void openTrackRackAction (int t, int fx) { traced ("openTrackRackAction"); if (openTrackRackHook) openTrackRackHook (t, fx); }
    void closeRackAction() { traced ("closeRackAction"); run (closeRackHook); }
    void endAuditionAction();
    // Plug-ins and faces.
    // Parameter writes from device controls (a pot of a face, a knob of a
    // device row, the live deck): the value lands in the song (an existing
    // entry overwritten, a missing one added) and the save countdown is armed.
    // The control has already set its plug-in: no engine change, no undo step,
    // no receipt. An index out of range writes nothing and arms nothing, except
    // that a valid track with an effect index past its chain still arms the
    // save; an empty name or a value that is not a number writes nothing.
    // fx below 0 addresses the track's source parameters.
    void setTrackParamAction (int track, int fx, const juce::String& name, double value);
    void setMasterFxParamAction (int fx, const juce::String& name, double value);
    void setBusFxParamAction (int bus, int fx, const juce::String& name, double value);
    // The source parameters of the track open in the piano roll.
    void setRollSourceParamAction (int rollTrack, const juce::String& name, double value);
    // The device faces (the window fills them with its face windows').
    struct FaceHooks
    {
        std::function<void (int track, int slot)> openTrack;
        std::function<void (int slot)> openMaster, openRackSlot;
        std::function<void (int bus, int slot)> openBus;
    } faceHooks;
    void openFace (int t, int s) { traced ("openFace"); if (faceHooks.openTrack) faceHooks.openTrack (t, s); }
    void openRackFaceAction (int slot) { traced ("openRackFaceAction"); if (faceHooks.openRackSlot) faceHooks.openRackSlot (slot); }
    void openMasterFaceAction (int slot) { traced ("openMasterFaceAction"); if (faceHooks.openMaster) faceHooks.openMaster (slot); }
    void openBusFaceAction (int bus, int slot) { traced ("openBusFaceAction"); if (faceHooks.openBus) faceHooks.openBus (bus, slot); }
    // Browser and library.
    void showCrate() { traced ("showCrate"); run (library.crateMenu); }
    // The rail's lists read again: in this build its projects (the crate,
    // kits and grooves come with the library).
    std::function<void()> refreshRail;
    void refreshCrateRail() { traced ("refreshCrateRail"); run (refreshRail); }
    // The Sounds button switched on: the preset rail reads library.json again.
    std::function<void()> loadPresetLibrary;
    void loadPresetLibraryAction (bool on) { traced ("loadPresetLibraryAction"); if (on) run (loadPresetLibrary); }
    // "+ NEW" and the SONG menu's "New Song": the song browser's plan
    // (`planNewProject`) written without replacing any file, the song lists
    // scanned again, the song opened and, when ui.json "birthOnNew" is true
    // (and not in a snapshot run), its first take asked for. False when no
    // song was opened (the refusal or the failed write said in the transcript).
    std::function<NewProjectPlan()> planNewProject;
    std::function<void()> rescanSongs; // the song box, and the rail's projects once the rail is filled
    void newProject();
    bool openNewProject (const NewProjectPlan&);
    // The song box's click: the song picker opened, or closed when it is open.
    std::function<void()> toggleSongPicker;
    void openSongPickerAction() { traced ("openSongPickerAction"); run (toggleSongPicker); }
    // A song picked by name (the picker, the song box): songs/<name>.json
    // opened when it exists and is not the open song; anything else opens nothing.
    void songPickedAction (const juce::String& name);
    // The rail's double-click: a PROJECTS row opens its song ("no such
    // project: <name>", "<name> is already open"); a CRATE row is the crate's
    // audition (the library's); any other row is a sound for the selected
    // track (`setTrackSource`), or "select a track first (click its header),
    // then double-click a sound".
    void railDoubleClickAction (const juce::String& section, const juce::String& item);
    std::function<int()> selectedTrack;
    std::function<void (int track, const juce::String& category, const juce::String& item)> setTrackSource;
    static constexpr const char* selectTrackForSoundText = "select a track first (click its header), then double-click a sound";
    // A click that selects a rail row: an instrument is heard, a project
    // names its double-click; other rows only point.
    void railSelectAction (const juce::String& section, const juce::String& item);
    // The crate's and the rail's placements (the window fills these with the
    // library's operations, browser/LibraryOps).
    struct LibraryHooks
    {
        std::function<void (const juce::String& section, const juce::String& item)> addNew;
        std::function<void (const juce::String& item)> toLauncher, auditionCrate;
        std::function<void (int track, int slot, const juce::String& kind, const juce::String& name)> toSlot;
        std::function<void()> crateMenu, pocketMenu;
        std::function<void (juce::PopupMenu&)> pocketItems; // the pocket's items, into the roll's menu
        // The pocket chosen: the roll draws its ticks (an empty name: none).
        std::function<void (const juce::String& name, const std::vector<double>& offsets, const std::vector<double>& accents)> showPocket;
    } library;
    void railItemToTracksAction (const juce::String& s, const juce::String& i) { traced ("railItemToTracksAction"); if (library.addNew) library.addNew (s, i); }
    void crateToSceneAction (const juce::String& i) { traced ("crateToSceneAction"); if (library.toLauncher) library.toLauncher (i); }
    // "double-click to open " + the item, " (already open)" after it when it is the open song.
    juce::String railItemHintAction (const juce::String& item);
    // Enter in the rail's filter: the described sound asked of the listening
    // service, its answer polled (studio/LibraryActions.cpp). The window turns
    // an answer into the rail's rows and says how many it made.
    void describeAction (const juce::String& text);
    void pollDescribe (const juce::String& text, int seq, int attempt);
    std::function<int (const juce::String& text, const juce::var& answer)> describeAnswered;
    // Live play and controllers (the window's live wiring fills the hooks).
    // The sync chip's choice of source (0 INT, 1 LINK, 2 MIDI CLK).
    std::function<void (int source)> syncSource;
    void setSyncSourceAction (int source) { traced ("setSyncSourceAction"); if (syncSource) syncSource (source); }
    // The source the live side follows now (the live wiring fills the reader; 0 while none).
    std::function<int()> syncSourceShown;
    int currentSyncSource() const { return syncSourceShown ? syncSourceShown() : 0; }
    // MIDI learn: the mixer's shift+click arms a strip's fader, or its pan control.
    std::function<void (int track, bool pan)> learnArm;
    std::function<bool()> learnPending;
    void armMidiLearnAction (int track, bool pan) { traced ("armMidiLearnAction"); if (learnArm) learnArm (track, pan); }
    bool learnWaiting() const { return learnPending && learnPending(); }
    // Musical typing's toggle and keys, filled by the window's key wiring.
    std::function<void()> typingToggle;
    std::function<bool (const juce::KeyPress&)> typingKey;
    std::function<bool()> typingKeysUp;
    void typingButtonAction() { traced ("typingButtonAction"); if (typingToggle) typingToggle(); }
    // The KEYS button's right-click: the typing options menu.
    std::function<void()> typingMenu;
    void showTypingMenuAction() { traced ("showTypingMenuAction"); run (typingMenu); }
    // The live grid's "seed from the song": one scene per section (four parts
    // without), one slot per track and scene, as one undo step; the song
    // saved, the engine rebuilt, the lanes and the grid again, "launcher seeded: <n>
    // scenes from the song, <m> slots". A song without tracks stays as it is.
    std::function<void()> repaintLiveGrid;
    void seedLauncher();
    // The grid has committed its edit through the song session; the pads follow.
    void songEditedAction() { traced ("songEditedAction"); run (liveGridHooks.relightPads); }
    // The face window's close (its own close button, a click on the backdrop around it).
    std::function<void()> closeFaceWindow;
    void faceWindowBackdropAction() { traced ("faceWindowBackdropAction"); run (closeFaceWindow); }
    // Reference listening: the preview player (null until the first
    // audition; every hook answers its neutral value while there is none).
    PreviewPlayerPtr previewPlayer;
    // The player, created on the engine's device by its first use; null
    // while the engine has no device.
    PreviewPlayer* ensurePreviewPlayer();
    // The reference record's play hook: stops the preview, creates the player
    // when missing (on the engine's device) and plays the file from its start,
    // looping, at a level in dB (-100 and below: silent).
    void auditionSampleAction (const juce::File& file, double gainDb);
    void previewGainAction (double gainDb);
    double previewFractionAction();
    bool previewPlayingAction();
    std::pair<float, float> previewLevelsAction();
    void previewSeekAction (double fraction);
    // songs/<name>.wav under the project root.
    juce::File songRenderFileAction();
    // The tune lab's TUNE: the tune job on the roll's track (studio/TuneLab).
    void tuneAction (const juce::String& style, float strength, bool wetEars, const juce::String& guideTrack, bool useRegion)
    {
        traced ("tuneAction");
        tuneLab.runTune (style, strength, wetEars, guideTrack, useRegion);
    }
    // The selected track's instrument in the live edit (its first synth); null
    // without a selection, an edit or an instrument.
    audio::Plugin* selectedInstrumentAction (int selectedTrack);
    // A blind variant's audio by the path its chat card carries (relative to
    // the project root; nothing outside the root plays), never named.
    void playBlindTakeAction (const juce::String& relativePath);
    // A round's take through the preview player.
    void playRoundAction (const juce::File& file);
    // Score page. "pdf" saves the song and writes songs/<song>_score.pdf
    // through writeScorePdf (the page's own writer; "! score PDF -> <file>",
    // else the error card "score PDF failed"); "midi" and any other word
    // start the MIDI bridge or the MusicXML exporter as a connector job.
    void exportScore (const juce::String& format);
    std::function<bool (const juce::File& target)> writeScorePdf;
    // THE CHART's lyric of a bar (first bar 0) and chords of a span (first
    // bar 1): one undo step, the song saved at once (the engine is left
    // alone), the page told (scoreChartEdited) and the change said in one
    // line; the chords also refresh the ruler's copy. Nothing for a negative
    // bar or an empty span.
    void applyLyricEdit (int barIndex, const juce::String& text);
    void applyHarmonyEdit (int firstBar, int lastBar, const juce::String& chords);
    std::function<void()> scoreChartEdited;
    // After the lanes are built again: the score page points at the edited
    // song, its selection let go (the page's binding fills it).
    std::function<void()> pointScorePage;
    void setStripMuteAction (int t, bool on) { traced ("setStripMuteAction"); if (stripMuteHook) stripMuteHook (t, on); }
    void setStripSoloAction (int t, bool on) { traced ("setStripSoloAction"); if (stripSoloHook) stripSoloHook (t, on); }
    std::function<void (int track, bool on)> stripMuteHook, stripSoloHook;
    // The loop the ruler drew or cleared ((-1, -1): none) goes to the
    // transport: looping while its end lies after its start (from 0 when it
    // starts before the song), else looping off; the range is kept either way.
    void rulerLoopAction (double startBeat, double endBeat);
    // Faces, rack and library files.
    // The rack's Faust effects: the built-in designs, then the project's
    // instruments/fx_*.dsp sources (bridge/EffectFactory.h).
    juce::StringArray listFaustFxAction();
    // The live grid's play request: a stopped transport starts where it stands
    // (the song is not applied again, the position does not move), once a
    // pending open has built the edit.
    void playAction();
    // The Play button's beat pulse: the playhead's place in its beat (0..1),
    // -1 while stopped, at beat 0 or before, or while an opened song's edit
    // is still to be built.
    float playheadBeatAction() const;
    // Musical typing and grooves.
    bool typingKeyPressAction (const juce::KeyPress& k) { traced ("typingKeyPressAction"); return typingKey && typingKey (k); }
    bool typingKeysAction() { traced ("typingKeysAction"); return typingKeysUp && typingKeysUp(); }
    void grooveMenuAction() { traced ("grooveMenuAction"); run (library.pocketMenu); }
    // The roll's note-operation menu: the pocket's items go into its submenu.
    void grooveMenuAction (juce::PopupMenu& into)
    {
        traced ("grooveMenuAction");
        if (library.pocketItems)
            library.pocketItems (into);
    }
    // The piano roll's humanize: the producer's roll kernel moves and
    // weights the notes (tools/roll_kernel.py); answers the notes changed,
    // -1 when nothing was done (the status says why).
    int humanizeAction (int track, const std::vector<int>& notes, const juce::String& seed);

    // Guide notes through the edit's tracks: the roll's note on its track
    // (plain track mode only), a score note on any track (velocity 0..1),
    // and all of them off.
    void rollNoteAuditionAction (int rollTrack, int rollMode, int pitch, int velocity);
    void scoreNoteAuditionAction (int track, int pitch, double velocity01);
    void guideNotesOffAction();

    // A note copy (or a text paste) in the roll: the copy's notes carry no source track.
    void rollNotesCopiedAction();

    //==============================================================================
    // Links between panels whose folders stand apart: the panel that owns
    // the effect fills its slot when it is made or bound, the others call it.
    // They are called only once the window stands, so the order of the
    // bindings does not matter; an empty slot does nothing or reads as nothing.
    struct PanelLinks
    {
        std::function<void()> exportMaster;                       // the master mix's render (chat/ProducerDesk)
        std::function<juce::PopupMenu (int track)> soundMenu;     // a track's "Change sound" menu (commands/TrackMenus)
        std::function<void (int track)> openRack;                 // the FX rack on a track (rack/RackDesk)
        std::function<juce::String()> rackTarget;                 // the label of the rack's subject (rack/RackDesk)
        std::function<int()> rackChainSize;                       // the effects in the rack's chain (rack/RackDesk)
        std::function<juce::String()> soundCount;                 // the Sounds rail's count, written out (browser/BrowserDesk)
        std::function<void (int track)> browseSounds;             // the Sounds rail opened on a track's sound (browser/BrowserDesk)
        // The prompt box's text (no change message, the caret to the end), its "@" hits let go
        // and the voice ledger started afresh (chat/ProducerDesk; the palette calls them).
        std::function<void (const juce::String&)> setPromptText;
        std::function<void()> leaveMentions, freshLedger;
        // The take desk's ghost panes laid out again (a deck or the song
        // picker came or went over the lanes).
        std::function<void()> ghostPanes;
        // Where the inline ask's anchors stand in `window`: the roll's corner
        // and selection (the roll fills it), the lanes and their beats (the
        // lane stack fills it).
        std::function<void (const juce::Component& window, InlineAskInput&)> rollAskPlace, lanesAskPlace;
        // The canvas shown again: the hear strip follows the song's length
        // in beats and the beats on show (the hear strip fills it); the song
        // summary under the navigator follows the song on show (the header
        // fills it). The lane stack calls both.
        std::function<void (double lengthBeats, std::pair<double, double> shown)> hearStripFollows;
        std::function<void()> summaryFollows;
        // The lanes' own song edits (the lane stack fills it): a desk strip's
        // colour and delete items run them as the lane's menu does (the
        // mixer calls it; none: the items do nothing).
        std::function<const LaneEdits*()> laneEdits;
        // The take's cards in the transcript (chat/TakeCardsFlow; the
        // producer's desk fills them): the verdict settles them (1 kept,
        // 2 passed, 0 gone without one), and the live rack card as the
        // verdict's record keeps it. The take desk calls them.
        std::function<void (int verdict)> settleTakeCards;
        std::function<VerdictRack()> liveRackCard;
        // After the take's cards, every live card of both action rails
        // (chat/StageRails fills it; the take desk calls it).
        std::function<void (int verdict)> settleRailCards;
        // The prompt history refilled with a conversation's asks
        // (commands/PromptHistoryDesk; the producer's desk calls it).
        std::function<void (const juce::StringArray& asks)> refillPromptHistory;

        // Runs a slot when it is filled; an empty one does nothing and reads
        // as nothing (an empty menu or text, 0).
        template <typename Slot, typename... Args>
        static auto call (const Slot& slot, Args&&... args)
        {
            using Result = decltype (slot (std::forward<Args> (args)...));
            if constexpr (std::is_void_v<Result>)
            {
                if (slot)
                    slot (std::forward<Args> (args)...);
            }
            else
                return slot ? slot (std::forward<Args> (args)...) : Result {};
        }
        // The inline ask's places: the roll's part, then the lanes'.
        void placeAsk (const juce::Component& window, InlineAskInput& in) const
        {
            call (rollAskPlace, window, in);
            call (lanesAskPlace, window, in);
        }
    } panelLinks;

private:
    bool writeThroughAgentLink (const juce::String& verb, const juce::var& args);
    const Song* liveShownSong() const;
    // A verb that lands as a proposal waits for the pending take's verdict.
    bool proposalWaiting() const;
    // One device-control write: traced, refused for an empty name, a value
    // that is not a number or by the take guard, the save armed when the
    // write says so.
    template <typename Write>
    void writeDeviceParam (const char* operation, const juce::String& name, double value, Write&& write);

    // The take review's actions (takes/TakeReview), once the window has wired it.
    TakeActions* takeActions() const { return studio.takes.actions; }
    void traced (const char* name) const
    {
        if (trace)
            trace (name);
    }
    // The status line; an error card (title, no text).
    void status (const juce::String& text) const;
    void errorCard (const juce::String& title) const;
    // A job whose tool is not there: one line in the transcript and the status line.
    void refuseTool (const juce::String& reason);
    void readouts() const
    {
        if (refreshReadouts)
            refreshReadouts();
    }
    static void run (const std::function<void()>& hook)
    {
        if (hook)
            hook();
    }

    Studio& studio;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);

public:
    // The tune lab's state and job (after the studio it works on).
    TuneLab tuneLab { studio, studio.paths.root };
};
} // namespace mivodaw::studio
