#pragma once
// The take desk: the time machine (the history panel's rows from git and the
// history tool, a past version staged as the take, the way back to now) and
// a lane's banked takes (made live, or comped into the loop's bars), the
// hunk measures (residuals, the null), the producer's review records, the
// lane recorder behind the REC button, and the take's buttons wherever they
// show (the header's review row, the chat's take cards, the history panel),
// the menu items and the pulse duties that go with them.
// It binds itself to the services and the window's operations, and follows
// the header's toggles it is handed (History, REC); it asks the window's
// layout pass through the view's layout request, and reaches the hear strip
// and the roll's take follow through the stand. What only the window can do
// (the roll's page, the deck's window parts) goes through `seams`; the lanes
// through the lane stack's doors (`actions.laneDoors`). Each seam and door
// may be empty. Message thread.
#include "base/ProjectPaths.h"
#include "studio/HookRules.h"
#include "studio/LaneEdits.h"
#include "studio/Studio.h"
#include "studio/WindowActions.h"
#include "takes/GhostGlass.h"
#include "takes/GhostPanes.h"
#include "takes/HistoryPanel.h"
#include "takes/SongHistory.h"
#include "takes/HunkResiduals.h"
#include "takes/LaneRecorder.h"
#include "takes/TakeBank.h"
#include "takes/TakeRecords.h"
#include "takes/TakeSketch.h"
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace mivodaw::takes
{
class TakeReview;

class TakeDesk
{
public:
    // The project root holds songs/ (the staged version) and the git history.
    TakeDesk (studio::Studio&, studio::WindowActions&, juce::File projectRoot, HistoryPanel&);
    ~TakeDesk();

    struct Seams
    {
        std::function<void (bool on)> showHistoryButton; // the header's History toggle, without its action (bindReviewButtons)
        std::function<bool()> historyButtonOn;
        // (The lanes shown again, a lane's menu anchor, the canvas's figures,
        // the viewport's sync and a lane pointed at are the lane stack's
        // doors, `actions.laneDoors`.)
        // The take's gap record for the rail's RECORD BAND card, after the
        // deck showed it. (The deck's readouts go through the stand's
        // `deckFeed`; the blockers its "[frontier] " line names are the
        // desk's `recordBandBlockers`.)
        std::function<void (const GapRecord&)> showGap;
        // The REC button: the header's toggle (without its action; filled by
        // bindRecButton) follows the recorder.
        std::function<void (bool on)> setRecButton;
        std::function<bool()> recButtonOn;
        // The audio recording rig's hand on the REC button: pressed on or
        // off (with its action; bindRecButton).
        std::function<void (bool on)> pressRec;
        // What only the window knows of the ghost glass's view: whether
        // something covers the lanes (another view, the device deck, the
        // console, the song picker), the canvas in the glass's coordinates
        // and how far the stage veil is in. (The lanes as the glass sees
        // them are the lane stack's door, `actions.laneDoors.sight`.)
        struct GhostView
        {
            bool covered = false;
            juce::Rectangle<int> canvas;
            float veilReveal = 0.0f;
        };
        std::function<GhostView()> ghostView;
        // The take review's window side: the parts that follow the deck (the
        // deck, the held notes, the layout), after the panels that follow the
        // stand's notice themselves. (Back to the song closes the roll by the
        // view's page ask; a take that arrived the roll follows through the
        // stand's notice.)
        std::function<void()> followTakeDeck;
        // (A take card's track opens in the roll through the track desk's
        // operation, `actions.openCardTrack`.)

        // The review's panels. (The hear strip hears a take's render and
        // shows its sketch through the stand's hear feed, the song's own
        // again through the session's finder of its render; the Loop
        // button's state after its click is the header's
        // `actions.loopButtonOn`; the Loop button, the ruler and the roll
        // follow the transport's loop, the ruler the take's hunk marks and
        // highlight, through the stand's notices; the deck's span label
        // comes through the stand's deck feed.) After the roll's link into
        // the take changed (the roll drew itself again) the take's cards
        // follow. (The roll's track and whether it shows are the view's;
        // whether the producer runs is the agent's.)
        std::function<void()> rollChanged;
    } seams;

    // The take review the desk stages versions on: its own (made by
    // bindReview), unless one was handed in before.
    TakeReview* review = nullptr;
    std::unique_ptr<TakeReview> ownReview;

    //==============================================================================
    // The take review over the services (made here unless one was handed
    // in): its commands, the session's take, its status line and deferred
    // calls, the preview player, the note selection, the canvas brought to a
    // range, the ghost glass, the way back to the song, the hear strip's
    // sketch and render of a take (the stand's hear feed), the header's
    // review row following the stand, a take that changed, and the panels
    // it reaches through `seams` (the ruler's marks, the roll); the loop's widgets hear the
    // stand's notice, also when another song comes and the old loop goes. Call once, before bindHistory.
    void bindReview();
    // What the desk binds over the review, in this order: the ghost glass
    // it steps (the window owns and seats it) with what only the window
    // knows of its view (`seams.ghostView`), the hunk measures, the time
    // machine and the recorder. Call once, after bindReview.
    void bindAfterReview (GhostGlass&, std::function<Seams::GhostView()> ghostView);
    // The ruler's marks of the take's hunks: their spans, the inaudible ones
    // (measured, under the audibility floor), the looped one.
    static studio::HunkMarks hunkMarksOf (const std::vector<TakeHunk>& hunks, int focused);
    // The take's change summary on the proposal deck (the stand's feed):
    // its chips, totals, sections and span.
    void showTakeSummary();
    // The header's review row as the review's deck says, then the window's
    // parts that follow it.
    void showTakeDeck();
    // KEEP, PASS, audition and explain: whether the layout seats each.
    std::array<bool, 4> takeButtonsWanted() const;
    // The take drawn from its notes for the hear strip, until its render is there.
    void sketchTakeForHearStrip();
    // Saved, stopped, the song in the engine, the roll closed, the lanes rebuilt.
    void backToSong();

    //==============================================================================
    // The time machine. Binds the window's time machine operations, PASS on a
    // staged version, the session's take and song-name hooks (over the ones
    // already set) and its history reload; call once the review exists.
    void bindHistory();
    // Leaves the stand's listener (before the panels the stand reaches go).
    void unbind();

    juce::String historyPreviewCommit; // the version on the stand; empty: none
    bool historyAllSongs = false;
    HistoryLoader historyLoader;
    HistoryToolJob historyTool;
    std::function<juce::String (const juce::StringArray& args)> historyGit; // git in the project root (studio::projectGit unless replaced)
    // The history tool's command line for a song: the project's python on
    // its script in the project root (empty: no tool).
    std::function<juce::StringArray (const juce::String& song)> historyToolCommand;
    std::function<void (int ms, std::function<void()>)> historyLater;     // the tool's polls

    juce::StringArray historyLaneNames() const;
    void openHistoryPanel();
    void historyPaneAction();
    void historyToggledAction (bool allSongs);
    // A lane's history item: the panel opened on this song, filtered to the lane.
    void timeMachineLaneAction (int trackIndex);
    void loadHistory();
    void applyHistoryLog (const juce::String& gitText, bool async);
    void startHistoryStats();
    void pollHistoryStats();
    void previewHistoryCommit (const juce::String& sha, const juce::String& path);
    void backToNowAction (const juce::String& sha, const juce::String& path);
    void backToNow();

    //==============================================================================
    // A lane's banked takes: the takes menu (a lane's chip or menu item, the
    // "track.takes" command), a take made live and the loop's bars comped
    // from it, each one undo step, saved at once; the engine follows at the
    // next play. Binds "track.takes" and fills the lanes' takes chip and
    // history item.
    void bindBank (studio::LaneEdits& lanes);
    void takesMenu (int track);
    void swapLaneTake (int track, int take);
    void compTakeBars (int track, int take, double from, double to);
    // The lane "track.takes" and REC act on: the pointed one while lanes are selected; -1: none.
    int selectedLane() const;

    //==============================================================================
    // The hunk measures over the stand: the residual readout on the deck's
    // walker and the ruler's marks (the review's), the null played through
    // the preview player; the gap and court records read into the deck when
    // the agent says they changed. Call once the review exists.
    std::unique_ptr<HunkMeasures> hunkMeasures;
    juce::String recordBandBlockers; // the last "[frontier] " line's text after "blockers:"
    void bindHunks();
    void readTakeRecords (const juce::String& kind, const juce::var& event);

    //==============================================================================
    // Recording into the selected lane: the REC button's operation arms the
    // recorder, which records and turns what was captured into the song.
    std::unique_ptr<LaneRecorder> laneRecorder;
    bool recordArmed = false; // the REC button's armed state, as the recorder left it
    void bindRecorder();
    // The recording rigs: the lane rig's line over the song; and the first
    // audio lane pointed at and recorded through the REC button for 1400 ms,
    // its "[recaudio]" lines printed before and after, then `done`.
    juce::String recordLaneRig() const;
    // The header's REC toggle the recorder shows its state on, set without
    // its action, and the rig presses with it (fills the REC seams).
    void bindRecButton (juce::Button&);
    void recordAudioRig (std::function<void()> done);

    //==============================================================================
    // The take's buttons. The header's review row (KEEP, PASS, audition,
    // explain) and its History toggle: their clicks and hints (the window
    // seats them); the History toggle then follows the panel (its seams).
    struct ReviewButtons
    {
        juce::Button &keep, &pass, &audition, &explain, &history;
    };
    void bindReviewButtons (ReviewButtons);
    // The chat's take cards: their buttons' hooks, and a card about to be
    // deleted forgotten by the card index. Bound through the hook registry.
    struct ChatTakeHooks
    {
        std::function<void()> &onAudition, &onKeep, &onPass, &onPlayRenderedTake, &onRetry;
        std::function<void (int)>& onMakeTrack;
        std::function<void (const juce::String&)> &onPlayBlindTake, &onPickVariant;
        std::function<void (juce::Component*)>& onCardRemoved;
    };
    void bindChatTakeHooks (ChatTakeHooks, studio::CardIndex<juce::Component>& cards);
    // The take's cards in the transcript: the slots of their gestures (the
    // card flow's) and what the verdict does to them. A card's track opens
    // through the track desk's `actions.openCardTrack`; its hear button, a
    // held-back note and the pointer over a live or frozen card reach the
    // take review; the verdict settles the cards after its record (with the
    // live rack card) is written, then the action rails' live cards: the
    // cards settle and the rack card is read through the operations'
    // `panelLinks` (settleTakeCards, settleRailCards, liveRackCard). Call
    // once the review exists.
    struct TakeCardSlots
    {
        std::function<void (int, const juce::String&)> &openTrack, &openFrozenTrack;
        std::function<void (const juce::String&, size_t)>& holdNote;
        std::function<void (const juce::String&)>& hearCard;
        std::function<void (const juce::String&, bool)> &flowHunks, &frozenHunks;
    };
    void bindTakeCards (TakeCardSlots);
    // The history panel's pick, scope and close, through the hook registry.
    void bindHistoryHooks();
    // The take's items in the menus: Keep, Pass and Audition (their captions
    // say when no take is pending), the Time Machine, level-matched auditions
    // and bringing back a passed take. Call once the table holds the menus.
    void bindMenuItems();
    // The ghost glass the desk steps (the window owns and seats it; bindAfterReview).
    GhostGlass* ghostGlass = nullptr;
    // The lanes as the lane stack's door sees them, as the glass's lanes:
    // names left empty (the desk names them after the tracks).
    static std::vector<GhostLane> ghostLanesOf (const std::vector<studio::WindowActions::LaneDoors::Sight>&);
    // 0 none, 1 composing, 2 pending, 3 heard.
    int ghostStage() const;
    // The panes over the lanes on screen the take on the stand touches,
    // named after the song's tracks (the take's past the song's end), while
    // the take's stage is up and nothing covers the lanes; the glass shows
    // while it has panes (or a verdict runs) and comes to the front.
    void layoutGhostPanes();
    // The desk's duties at their places in the pulse (one call adds them
    // all): the ghost glass (its panes follow the take's stage) and the
    // history panel's clock; the streamed take's swap; the KEEP watchdog.
    void addDuties (studio::Pulse&);
    void addStreamSwap (studio::Pulse&);
    void addKeepWatchdog (studio::Pulse&);

    // The menus' captions of the take's items.
    static juce::String takeItemCaption (const juce::String& item, bool takeOnStand);
    static juce::String bringBackCaption (int passedTakesHeld);

private:
    void bindReviewPanels();
    void applyBankEdit (BankEdit, const juce::String& label);
    void status (const juce::String& text) { context.status().set (text); }
    juce::File songsFolder() const { return base::ProjectPaths { root }.songsFolder(); }
    void relayout();
    // Runs `fn` after `ms` while the desk lives.
    void later (int ms, std::function<void()> fn);

    studio::Studio& context;
    studio::WindowActions& actions;
    juce::File root;
    HistoryPanel& historyPanel;
    int historyTakeListener = 0;
    juce::Button *keepButton = nullptr, *passButton = nullptr, *auditionButton = nullptr, *explainButton = nullptr;
    int reviewTakeListener = 0;
    studio::Connection otherSongHeard; // the loop's widgets lose the old song's loop
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);

    JUCE_DECLARE_NON_COPYABLE (TakeDesk)
};
} // namespace mivodaw::takes
