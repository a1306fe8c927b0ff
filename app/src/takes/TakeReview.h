#pragma once
// The review of the take on the stand, over the panel context: loading a
// take, hearing it against the song (gapless and level-matched), listening
// live to a streamed take, KEEP and PASS with the producer's answers, the
// KEEP watchdog, clearing the take, passed takes brought back, the guards of
// hand edits while the take is shown, the rendered take and its span.
//
// The take's state lives in the take stand; the deck's buttons are plain
// state here (`deck`) that the window copies into its buttons whenever the
// stand signals a change. What only the window can do (the status line, the
// lanes, the hear strip, the preview player, the canvas range, the reason
// box) goes through `hooks`; each may be empty. Message thread.
#include "studio/PanelContext.h"
#include "studio/ProducerSongs.h"
#include "takes/TakeHunks.h"
#include <functional>
#include <memory>

namespace mivodaw::studio
{
class PreviewPlayer;
}

namespace mivodaw::takes
{
class TakeReview : public studio::TakeActions
{
public:
    // The project root holds songs/ (takes, passed takes, the card ledger).
    TakeReview (studio::PanelContext&, juce::File projectRoot);
    ~TakeReview() override;

    // What the deck shows.
    struct Deck
    {
        bool shown = false;          // KEEP, PASS, Explain and the audition toggle
        bool auditionShown = false;  // hidden on a first take (nothing to compare)
        bool itemBarShown = false;   // more than one item
        bool keepEnabled = true, passEnabled = true, auditionEnabled = true, explainEnabled = true;
        bool keeping = false;        // the "Keeping..." animation runs
        juce::uint32 keepingSinceMs = 0;
        juce::String keepText { "KEEP" }, passText { "PASS" }, auditionText { "Audition: off" }, explainText { "Explain" };
    } deck;

    struct Hooks
    {
        std::function<void (const juce::String&)> setStatus;   // status line
        std::function<void()> rebuildLanes;                    // the lanes show the heard song
        std::function<void()> armPass;                         // show the reason box, focus it
        std::function<juce::String()> reasonText;              // the reason box's text
        std::function<void (const juce::File& wav, double bpm, const juce::String& label)> hearTake; // hear strip
        std::function<void()> sketchTake;                      // hear strip: the take sketch
        std::function<studio::PreviewPlayer*()> previewPlayer; // the file player beside the engine; null: none
        std::function<void (double startBeat, double lengthBeats)> showBeatRange; // canvas
        std::function<juce::String()> spanLabel;               // the deck's label of the take's span
        std::function<void (int verdict)> stampCards;          // the chat's take cards
        std::function<studio::VerdictRack()> verdictRack;      // the chat's rack card for the verdict record
        std::function<void (bool accept)> ghostGlass;          // the pass or merge glass
        std::function<void (const std::vector<float>&)> takeEnvelope; // chat's take displays
        std::function<void (int ms, std::function<void()>)> later;    // a deferred call (the window's timer)
        // The piano roll: its track's name (empty: no track), whether it shows,
        // and its rows and overlays redrawn after its link into the take changed.
        std::function<juce::String()> rollTrackName;
        std::function<bool()> rollVisible;
        std::function<void()> rollChanged;
        std::function<void()> backToSong;                      // leave the roll, the song in the engine
        // What the take changes, shown: the hunks' residual readouts (measured
        // again when needed), given the hunks just cut, and the deck's change
        // summary.
        std::function<void (const std::vector<TakeHunk>&)> refreshHunkResiduals;
        std::function<void()> refreshTakeGhosts;
        std::function<void()> hearSong;                        // the hear strip back on the song's render
        // The walk: the loop's widgets (Loop button, ruler and roll loops)
        // follow the transport's loop; a focused range is brought into view;
        // whether the prompt box has the keyboard (then "x" types).
        std::function<void()> loopChanged;
        std::function<void (double startBeat, double endBeat)> bringIntoView;
        std::function<bool()> promptFocused;
        // The loop commands: the Loop button's state (after its click), the
        // window's note selection (track position -> note indexes; null: none).
        std::function<bool()> loopButtonOn;
        std::function<const std::map<int, studio::NoteIndices>*()> noteSelection;
        // The ruler: the take's hunks with the looped one (-1: none), and the
        // highlighted range ((-1, -1): none).
        std::function<void (const std::vector<TakeHunk>&, int focused)> hunkMarks;
        std::function<void (double startBeat, double endBeat)> highlight;
        // PASS on a past version staged from the history: true when the window went back to now (no reject).
        std::function<bool()> passStagedVersion;
    } hooks;

    // The song's own loudness for the level match: its render measured by the
    // analysis tool in the background, polled every 500 ms through `later`.
    void measureBaseEars();

    // A high-resolution millisecond clock and the wall clock in ms since the
    // epoch (passed-take stamps, record times); tests stand in for both.
    std::function<double()> hiResMs;
    std::function<juce::int64()> wallClockMs;

    // Binds "proposal.keep", "proposal.pass", "proposal.audition",
    // "takes.bringBack" and the walk's keys in the command table.
    void registerCommands();

    // "]" "[" (and "}" "{", audible hunks only) over the take's hunks, or the
    // song's sections without a take; "x" holds back the focused hunk.
    void walk (bool forward, bool audibleOnly);
    void dropHunk();
    // "ctrl+L": loops the bars around the selected notes.
    void loopSelection();
    // The take's hunks and the looped one to the ruler (again after the
    // residuals or the loop changed).
    void markHunks();
    void markHunks (const std::vector<TakeHunk>& hunks); // the take's hunks, already cut

    //==============================================================================
    // Loads songs/<stem>.json as the take on the stand; a file that does not
    // read leaves everything as it was ("[ui] bad take file").
    void loadTake (const juce::String& stem);

    // KEEP (true) or PASS (false, with its reason).
    void resolveTake (bool keep, const juce::String& reason);

    // Takes the take off the stand; the song and the engine are the callers'.
    void clearTake();

    // The audition toggle (a take on the stand) or listen live (a take streaming).
    void setListenLive();

    // The level match for the state of the stand, applied to the master volume.
    void applyLevelMatch();
    // The offset and the chip alone (the next delta or rebuild applies it).
    void computeLevelMatch();

    // Pulse steps: the streamed version swapped in at a bar line, the KEEP watchdog.
    void streamSwapTick();
    void keepWatchdogTick (juce::uint32 nowMs);

    // Restages the newest passed take.
    void bringBackPassedTake();

    // Verdict stamps and the card ledger record (1 kept, 2 passed; 0 withdrawn, no record).
    void settleTakeCards (int verdict);

    // The guards of hand edits while the take is shown.
    static constexpr const char* takePreviewText = "this is the TAKE preview - KEEP to apply it, then edit";
    static constexpr const char* takePreviewLauncherText =
        "this is the TAKE preview - KEEP to apply it, then edit the launcher";
    static constexpr const char* takeOnStandText = "the take is on the stand - KEEP it (or PASS) before editing the song";
    static juce::String pendingLayerText (bool takePending);
    // The status line after a verdict: "take pending on ..." never outlives the take.
    static juce::String keepingText (const juce::String& song) { return "keeping the take - the producer merges it into " + song; }
    static juce::String keptText (const juce::String& song) { return "take kept - merged into " + song; }
    static juce::String passedText (const juce::String& song) { return "take passed - back to " + song; }
    void takePreviewGuardAction();
    void pendingLayerGuardAction();
    // The gain hook of a bus lane: refused with its text while the take is
    // auditioned; otherwise the song's bus takes the gain, its engine track
    // (after the song's tracks) follows at once and the song is saved about a
    // second later. A bus the song does not have changes nothing.
    void takeOnStandGuardAction (int bus, double gainDb) override;

    juce::File songsFolder() const { return root.getChildFile ("songs"); }
    juce::File ledgerFile() const;

    //==============================================================================
    // studio::TakeActions
    void keepButtonAction() override;
    void passButtonAction() override;
    void passWithReasonAction (const juce::String& reason) override;
    void auditionButtonAction() override { setListenLive(); }
    void auditionFromBarAction (double beat) override;
    void showTakeSpanAction (double start, double end) override;
    void playRenderedTakeAction() override;
    void toggleTakeItemAction (int item) override;
    void takePreviewNoticeAction() override;
    // The deck's level-match chip: the setting flips, is saved ("levelMatch") and applies.
    void toggleLevelMatchAction() override;
    void takeAccepted() override;
    void keepReleased() override;
    void interimWithdrawn() override;
    void analysisArrived (const juce::var& event) override;
    void runChanged() override { computeLevelMatch(); }
    void loopRangeAction (double start, double end) override;
    void loopButtonAction() override;
    void rulerLoopAction (double start, double end) override { setLoop (start, end, start < end); }
    void walkToHunkAction (int step) override
    {
        if (step != 0)
            walk (step > 0, false);
    }
    void pianoRollHunkHoldAction (int note) override;
    void toggleHunkHoldAction (const juce::String& track, int note) override;
    void chatFlowHunksAction (const juce::String& track, bool hovered) override;
    void hearCardAction (const juce::String& track) override;
    void frozenRunHunksAction (const juce::String& track, bool hovered) override { chatFlowHunksAction (track, hovered); }

private:
    void focusHunk (const std::vector<TakeHunk>& list, int index, bool takeHunks);
    void setLoop (double start, double end, bool on);
    void noteHold (const juce::String& track, const std::vector<SongNote>* notes, int index);
    bool switchEngineTo (const Song& target, bool allowTrackChanges);
    void toggleAudition();
    void toggleListen();
    void giveDeckBack();
    void pointRollAtTake();
    void status (const juce::String&);
    void refresh();
    double heardLengthBeats() const;

    void pollBaseEars();
    // The take `stem` names, read now, or (a large file) read on a worker
    // after which loadTake runs again with it; false while it is being read
    // and when it is refused (with one line).
    bool readTake (const juce::String& stem, Song& take);

    studio::PanelContext& context;
    studio::TakeStand& stand;
    juce::File root;
    BaseEars baseEars;
    studio::ProducerSongReader takeReader;
    struct ReadTake
    {
        juce::String stem;
        Song song;
    };
    std::unique_ptr<ReadTake> readyTake; // read on the worker, waiting for loadTake
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);

    JUCE_DECLARE_NON_COPYABLE (TakeReview)
};
} // namespace mivodaw::takes
