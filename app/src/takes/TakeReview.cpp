/*
 * Carries a proposed take from its arrival to its verdict: it is read, compared with the song,
 * walked and looped range by range, heard in the song's place, and then kept or passed. The shared
 * stand and the deck hold the state; the methods change these two, announce it with refresh(), and
 * reach the window through optional hooks. loadTake() puts a take up and clearTake() takes it
 * down. A PASS finishes at once, while a KEEP has two halves: resolveTake() sends the request and
 * locks the deck, and takeAccepted() brings in the merged song.
 */
#include "takes/TakeReview.h"
#include "takes/TakeHunks.h"
#include "base/Env.h"
#include "base/UiSettings.h"
#include "studio/PreviewPlayer.h"
#include "studio/TakeCards.h" // the conversation's cards file
#include <algorithm>
#include <cstdio>

namespace mivodaw::takes
{
namespace
{
// A card carries its take track's own name, which may be empty or differ from
// the name its hunks show (the song's name comes first, then a fallback word),
// so a card also finds the hunks of the take track at their position.
bool hunkOfCard (const TakeHunk& h, const juce::String& card, const Song& take)
{
    if (h.name == card)
        return true;
    // A negative layer is ruled out before the cast, which would turn -1 into a huge index. A
    // layer past the take's tracks matches no card.
    return h.layer >= 0 && (size_t) h.layer < take.tracks.size() && take.tracks[(size_t) h.layer].name == card;
}
} // namespace

// Registers itself as the stand's actions and as the listener for a used Explain, both of which
// the destructor undoes. The context and its stand are needed there, so they must still exist when
// the review goes.
TakeReview::TakeReview (studio::PanelContext& c, juce::File projectRoot)
    : context (c), stand (c.takeStand()), root (std::move (projectRoot))
{
    // Two clocks for two uses: this one times the audition switch, the wall clock below dates the
    // archived take and the verdict record.
    hiResMs = [] { return juce::Time::getMillisecondCounterHiRes(); };
    wallClockMs = [] { return juce::Time::currentTimeMillis(); };
    stand.actions = this;
    // Explain is spent once its ask went out, until the next take.
    context.agentLink().onExplainUsed = [this]
    {
        deck.explainEnabled = false;
        deck.explainText = "Explained";
        refresh();
    };
}

TakeReview::~TakeReview()
{
    context.agentLink().onExplainUsed = nullptr;
    // The pointer is cleared only while it is still this object's own; another one that took the
    // place since keeps it.
    if (stand.actions == this)
        stand.actions = nullptr;
}

// A hook may be unset, so it is tested before each call; without this one the text is dropped.
void TakeReview::status (const juce::String& text)
{
    if (hooks.setStatus)
        hooks.setStatus (text);
}

void TakeReview::refresh() { stand.changed(); }

// Worked out at each call, because the song's name and the conversation can change between two
// verdicts. A song without a name is filed under "main".
juce::File TakeReview::ledgerFile() const
{
    const auto& name = context.session().songName;
    return studio::chatCardsFile (root, name.isEmpty() ? juce::String ("main") : name, context.agentLink().requests.conversationId);
}

// The bound functions hold `this`, so none of them may run once the review is gone.
void TakeReview::registerCommands()
{
    auto& table = context.commands();
    // The keys and help of the take's commands are the program's command
    // table's; the review gives them their places in the Agent menu, and adds
    // the one command without a key.
    studio::Command bringBack;
    bringBack.id = "takes.bringBack";
    bringBack.section = "AGENT";
    bringBack.help = "bring back the last passed take";
    table.add (bringBack);
    table.listInMenu ("Agent", { { "proposal.keep", "Keep Take" }, { "proposal.pass", "Pass on Take" },
                                 { "proposal.audition", "Audition Take A/B" },
                                 { "takes.bringBack", "Bring back the last passed take" } });

    // KEEP and PASS are bound to a pending take. Audition and bring back carry no condition, since
    // their methods sort it out: setListenLive() does nothing without a take, and
    // bringBackPassedTake() answers with a status line.
    const auto pending = [this] { return stand.hasPendingTake; };
    table.bind ("proposal.keep", [this] { resolveTake (true, {}); }, pending);
    table.bind ("proposal.pass", [this] { passButtonAction(); }, pending);
    table.bind ("proposal.audition", [this] { setListenLive(); });
    table.bind ("takes.bringBack", [this] { bringBackPassedTake(); });

    table.bind ("walk.next", [this] { walk (true, false); });
    table.bind ("walk.prev", [this] { walk (false, false); });
    table.bind ("walk.loud", [this] { walk (true, true); });
    table.bind ("walk.loudprev", [this] { walk (false, true); });
    // Needs a take on show and a prompt without focus, so that a key typed into the prompt is not
    // taken for a drop. An unset promptFocused hook counts as no focus.
    table.bind ("walk.drop", [this] { dropHunk(); }, [this] {
        return (stand.hasPendingTake || stand.auditioningTake) && ! (hooks.promptFocused && hooks.promptFocused());
    });

    table.bind ("transport.loopSelection", [this] { loopSelection(); }, [this] {
        const auto* selection = hooks.noteSelection ? hooks.noteSelection() : nullptr;
        return selection != nullptr && ! selection->empty();
    });
}

//==============================================================================
void TakeReview::walk (bool forward, bool audibleOnly)
{
    // The take's hunks come first; only when there are none does the walk go over the sections of
    // the song on show. `takeHunks` keeps which of the two lists it is, because the step, the
    // status line and the marks depend on it.
    const auto& song = context.session().song;
    auto list = collectHunks (stand, song);
    const bool takeHunks = ! list.empty();
    if (! takeHunks)
        list = sectionWalkRanges (stand.songOnShow (song));
    if (list.empty())
    {
        status (stand.hasPendingTake || stand.auditioningTake ? noRangeText : nothingToWalkText);
        return;
    }

    auto& engine = context.engineLink();
    // Without an edit there is no playhead, so the loop's start stands in for it, raised to 0 when
    // it is negative.
    const double position = engine.getEdit() != nullptr ? engine.playheadBeat() : std::max (0.0, engine.loopStart);
    const auto step = chooseWalkStep (list, takeHunks, forward, audibleOnly, position, stand.walkIndex, engine.loopStart,
                                      engine.loopEnd);
    // A negative index is a refused step that brings its own text; the walk stays where it was.
    if (step.index < 0)
    {
        status (step.refusal);
        return;
    }
    focusHunk (list, step.index, takeHunks);
}

// Makes one range the focus: it is remembered, looped, sought, brought into view, reported and
// marked. `index` must belong to this very `list`; one outside it changes nothing.
void TakeReview::focusHunk (const std::vector<TakeHunk>& list, int index, bool takeHunks)
{
    if (index < 0 || index >= (int) list.size())
        return;
    const auto& h = list[(size_t) index];
    stand.walkIndex = index;

    auto& engine = context.engineLink();
    // applyLoopRange() takes no arguments, so the range has to stand in the engine's fields before
    // the call, and the hook that shows the loop comes after it.
    engine.loopStart = h.start;
    engine.loopEnd = h.end;
    engine.loopOn = true;
    engine.applyLoopRange();
    if (hooks.loopChanged)
        hooks.loopChanged();
    if (engine.getEdit() != nullptr)
        engine.seek (std::max (0.0, h.start));
    if (hooks.bringIntoView)
        hooks.bringIntoView (h.start, h.end);

    status (focusLine (h, index, (int) list.size(), takeHunks, stand.songOnShow (context.session().song)));
    // A walk over sections happens only when the take has no hunks: either
    // way the hunks are at hand, and nothing cuts them a second time.
    const std::vector<TakeHunk> none;
    // Both sides are const vectors of the same type, so the reference binds to the one chosen and
    // the list is not copied.
    const auto& hunks = takeHunks ? list : none;
    markHunks (hunks);
    if (hooks.refreshHunkResiduals)
        hooks.refreshHunkResiduals (hunks);
}

void TakeReview::markHunks()
{
    // Tested here as well as in the overload, so that no hunks are collected when nobody shows
    // them.
    if (hooks.hunkMarks)
        markHunks (collectHunks (stand, context.session().song));
}

void TakeReview::markHunks (const std::vector<TakeHunk>& hunks)
{
    if (! hooks.hunkMarks)
        return;
    const auto& engine = context.engineLink();
    // The walk's index is sent as the current one only while the loop still belongs to that hunk.
    // Otherwise -1 goes out, and walkIndex itself is kept.
    hooks.hunkMarks (hunks, isCurrentHunk (hunks, stand.walkIndex, engine.loopStart, engine.loopEnd) ? stand.walkIndex : -1);
}

//==============================================================================
void TakeReview::setLoop (double start, double end, bool on)
{
    // The way for loops that do not come from the walk. Start and end are stored as they come,
    // also with `on` false, so a loop switched off keeps its range for the next press of the
    // button.
    auto& engine = context.engineLink();
    engine.loopStart = start;
    engine.loopEnd = end;
    engine.loopOn = on;
    engine.applyLoopRange();
    if (hooks.loopChanged)
        hooks.loopChanged();
    markHunks(); // a loop elsewhere ends the walk's focus
}

void TakeReview::loopSelection()
{
    // No selection, no span, or a range that comes back off all end here quietly: the loop and the
    // status stay as they were.
    const auto* selection = hooks.noteSelection ? hooks.noteSelection() : nullptr;
    const auto& song = context.session().song;
    double lo = 0.0, hi = 0.0;
    if (selection == nullptr || ! selectionSpan (song, *selection, lo, hi))
        return;
    const auto c = loopSelectionRange (song, lo, hi);
    if (! c.on)
        return;
    setLoop (c.start, c.end, true);
    status (c.status);
}

void TakeReview::loopRangeAction (double start, double end)
{
    // Of the result only the flag and the text are used: the loop gets the ends of the drag
    // itself, even when the range is refused and the loop goes off.
    const auto c = loopDragRange (context.songOnShow(), start, end);
    setLoop (start, end, c.on);
    context.agentLink().refreshPins(); // the loop is one of the producer's pins
    status (c.status);
}

void TakeReview::loopButtonAction()
{
    auto& engine = context.engineLink();
    // The button's own state, when it can be asked, is the wanted one. Without the hook the
    // engine's flag is flipped instead.
    const bool on = hooks.loopButtonOn ? hooks.loopButtonOn() : ! engine.loopOn;
    double start = engine.loopStart, end = engine.loopEnd;
    // Written as a negated test so that NaN ends also count as unusable. A range of 0 to 32 is
    // kept; 4 to 4 and -2 to 6 are replaced.
    if (on && ! (start < end && start >= 0.0))
    {
        // No usable loop: eight bars from the playhead's bar.
        const double playhead = engine.getEdit() != nullptr ? engine.playheadBeat() : 0.0;
        const auto c = loopButtonRange (context.session().song, context.songOnShow(), playhead);
        start = c.start;
        end = c.end;
        status (c.status);
    }
    setLoop (start, end, on);
}

//==============================================================================
void TakeReview::noteHold (const juce::String& track, const std::vector<SongNote>* notes, int index)
{
    // `notes` may be null, when the roll shows no track of the take, and is handed on like that.
    // An empty line back means that nothing was toggled, so there is nothing to report or redraw.
    const auto line = toggleNoteHold (stand.heldBackNotes, track, notes, index);
    if (line.isEmpty())
        return;
    status (line);
    stand.changed(); // the roll and the take cards mark the held notes
}

void TakeReview::pianoRollHunkHoldAction (int note)
{
    // The roll shows the take's added notes of its track.
    const int position = stand.rollDeltaPosition;
    const auto& tracks = stand.takeChanges.tracks;
    // The position is -1 while the roll is on no track of the take, as clearTake() leaves it;
    // that, or a position past the changes, gives null.
    const auto* notes = position >= 0 && position < (int) tracks.size() ? &tracks[(size_t) position].added : nullptr;
    noteHold (hooks.rollTrackName ? hooks.rollTrackName() : juce::String(), notes, note);
}

void TakeReview::toggleHunkHoldAction (const juce::String& track, int note)
{
    // The cards are built on the take's tracks: the first one of that name
    // the changes reach.
    const auto& take = stand.takeSong;
    const auto& tracks = stand.takeChanges.tracks;
    // The take's tracks and its changes go by the same index, so the loop ends with the shorter of
    // the two. With tracks named A, B, A, a hold on A reaches index 0. A name that is not there
    // does nothing.
    for (size_t i = 0; i < take.tracks.size() && i < tracks.size(); ++i)
        if (take.tracks[i].name == track)
            return noteHold (track, &tracks[i].added, note);
}

void TakeReview::chatFlowHunksAction (const juce::String& track, bool hovered)
{
    // -1 for both ends means no highlight. It goes out when the pointer leaves the card and also
    // when no hunk fits it; of several that fit, the first is lit.
    double start = -1.0, end = -1.0;
    if (hovered)
        for (const auto& h : collectHunks (stand, context.session().song))
            if (hunkOfCard (h, track, stand.takeSong))
            {
                start = h.start;
                end = h.end;
                break;
            }
    if (hooks.highlight)
        hooks.highlight (start, end);
}

void TakeReview::hearCardAction (const juce::String& track)
{
    const auto hunks = collectHunks (stand, context.session().song);
    const auto found = std::find_if (hunks.begin(), hunks.end(), [&] (const TakeHunk& h) { return hunkOfCard (h, track, stand.takeSong); });
    if (found == hunks.end())
    {
        status (noCardRangeText);
        return;
    }
    const auto& h = *found;
    // The focus comes first, so loop and playhead are in place before anything sounds. `h` stays
    // valid through the switch below because `hunks` is a local list, not a view into the stand.
    focusHunk (hunks, (int) (found - hunks.begin()), true);
    // The card is heard as the take plays it.
    if (stand.hasPendingTake && ! stand.auditioningTake)
        setListenLive();
    auto& engine = context.engineLink();
    // An engine that plays on through the switch was already moved by focusHunk(). Only a stopped
    // one is sought again and started.
    if (engine.getEdit() != nullptr && ! engine.isPlaying())
    {
        engine.seek (std::max (0.0, h.start)); // a rebuilt edit starts at its top
        engine.startPlayback();
    }
}

void TakeReview::dropHunk()
{
    const auto hunks = collectHunks (stand, context.session().song);
    if (hunks.empty() && (stand.hasPendingTake || stand.auditioningTake))
        return status (noHunksInTakeText); // a take of settings alone: nothing to hold back, and it is there
    const auto& engine = context.engineLink();
    // A hold does not touch the take: the notes are gathered in heldBackNotes, and resolveTake()
    // applies them to the proposal file when a KEEP is sent.
    const auto line = toggleHunkHold (stand.heldBackNotes, hunks, stand.walkIndex, engine.loopStart, engine.loopEnd,
                                      stand.takeChanges, stand.takeSong);
    if (line.isEmpty())
        return;
    status (line);
    stand.changed(); // the roll and the take cards mark the held notes
}

//==============================================================================
bool TakeReview::readTake (const juce::String& stem, Song& take)
{
    // A large take needs two passes. The first starts the read and returns false; when the song is
    // there, the reader's callback parks it in readyTake and calls loadTake() again, which ends up
    // here. A parked song serves one call, and one parked for another stem is dropped.
    if (readyTake != nullptr && readyTake->stem == stem)
    {
        take = std::move (readyTake->song);
        readyTake.reset();
        return true;
    }
    readyTake.reset();

    const auto badTake = [this] (const studio::ProducerSong& read) {
        // A file that is not there or not a song is a bad take file; one the
        // opener or the song limits refused also says why.
        context.logLine (read.refused ? "[ui] bad take file: " + read.refusal : juce::String ("[ui] bad take file"));
    };
    // The stem becomes part of a path, so it is checked before any file is touched.
    if (! studio::isPlainSongName (stem))
    {
        context.logLine ("[ui] bad take file");
        return false;
    }

    // A copy of the name, not a reference: the callback compares it with the song open at that
    // later moment.
    const auto song = context.session().songName;
    // read() either hands back the result at once or returns nothing and calls the function below
    // later. Both ways report a bad file through badTake().
    auto now = takeReader.read (songsFolder().getChildFile (stem + ".json"), songsFolder(), studio::maxTakeBytes,
                                [this, stem, song, badTake] (studio::ProducerSong read)
    {
        if (context.session().songName != song)
            return; // another song is open now
        if (! read.ok)
        {
            badTake (read);
            return;
        }
        // Parked before loadTake() is called, which goes through its opening checks once more and
        // then finds the song ready.
        readyTake = std::make_unique<ReadTake> (ReadTake { stem, std::move (read.song) });
        loadTake (stem);
    });
    // Not a failure: false only makes loadTake() leave, with the stand still as it was, until the
    // callback comes.
    if (! now.has_value())
    {
        status ("reading the take - it is large, the window stays yours");
        return false;
    }
    if (! now->ok)
    {
        badTake (*now);
        return false;
    }
    take = std::move (now->song);
    return true;
}

// Puts a take up for its verdict. The order matters: the take's song must be in place before it is
// compared with the session's, and the hunks, the roll, the log line and the items are all built
// from that comparison. Picks and holds of an earlier take are emptied before the deck is
// announced.
void TakeReview::loadTake (const juce::String& stem)
{
    auto& session = context.session();
    if (session.songOpenPhasePending)
        session.afterSongOpened(); // a take never lands on a half-opened song

    Song take;
    if (! readTake (stem, take))
        return;

    const auto& songName = session.songName;
    stand.takeSong = std::move (take);
    stand.hasPendingTake = true;
    context.agentLink().setTakePending (true);

    // hearStripSource says what the strip plays: 0 the song's render, 1 a sketch of the take, 2
    // the take's render. A strip already at 2 is not set back to a sketch when no render is found
    // now.
    if (const auto wav = studio::currentTakeRender (songsFolder(), songName); wav.existsAsFile())
    {
        if (hooks.hearTake)
            hooks.hearTake (wav, stand.takeSong.bpm, "TAKE - " + songName);
        stand.hearStripSource = 2;
    }
    else if (stand.hearStripSource != 2)
    {
        stand.hearStripSource = 1;
        if (hooks.sketchTake)
            hooks.sketchTake();
    }

    stand.takeChanges = describeSongChanges (session.song, stand.takeSong);
    if (hooks.refreshHunkResiduals)
        hooks.refreshHunkResiduals (collectHunks (stand, session.song));
    if (hooks.refreshTakeGhosts)
        hooks.refreshTakeGhosts();
    stand.badgeText = studio::verificationText (stand.takeVerification);
    pointRollAtTake();
    context.logLine (studio::takeLogLine (studio::takeSummaryLines (stand.takeChanges, stand.badgeText)));

    // cherrySet holds the positions in cherryItems that are left out of a KEEP, so an empty set
    // keeps the whole take. Being positions, they mean nothing for a new list and are cleared with
    // it.
    stand.cherryItems = studio::takeItemsFor (stand.takeChanges, session.song, stand.takeSong);
    stand.cherrySet.clear();
    stand.heldBackNotes.clear();
    stand.hunkResiduals.clear(); // measured for other audio
    // With a single item there is no choice beyond KEEP and PASS, so the bar needs at least two.
    deck.itemBarShown = stand.cherryItems.size() > 1;

    deck.shown = deck.auditionShown = true;
    deck.keepText = "KEEP";
    deck.explainEnabled = true;
    deck.explainText = "Explain";

    // A user listening live to the streamed take keeps hearing the take, now
    // the finished one.
    const bool carried = stand.listeningTake;
    // The two flags hand over here: listeningTake belongs to a take that still streams in,
    // auditioningTake to a finished one.
    stand.auditioningTake = carried;
    stand.listeningTake = false;
    if (carried)
        switchEngineTo (stand.takeSong, true);

    // An empty song leaves no other side to compare with, so the take goes straight into the
    // engine and the audition button is hidden. When listening was carried over, the engine has
    // the take already and only the button goes.
    if (studio::projectIsEmpty (session.song) && ! base::envIsSet ("MIVODAW_SNAPSHOT"))
    {
        if (! stand.auditioningTake)
        {
            stand.auditioningTake = true;
            context.engineLink().applySongOrRebuild (stand.takeSong, true);
            context.logLine ("[ui] first take on an empty project - you are hearing the take itself (nothing to A/B); "
                             "KEEP or PASS");
        }
        deck.auditionShown = false;
    }
    deck.auditionText = stand.auditioningTake ? "Audition: TAKE" : "Audition: off";
    stand.takeStreaming = false;
    // Both calls come after the audition flag has settled, because the level match asks whether
    // the take is being heard.
    measureBaseEars();
    applyLevelMatch();

    if (hooks.rebuildLanes)
        hooks.rebuildLanes();
    markHunks();
    refresh();
    status ("take pending on " + songName + (stand.badgeText.isNotEmpty() ? " - " + stand.badgeText : juce::String()));
}

//==============================================================================
void TakeReview::resolveTake (bool keep, const juce::String& reason)
{
    // A verdict counts once: nothing happens without a pending take, nor while an earlier KEEP
    // still waits for its answer.
    if (! stand.hasPendingTake || stand.keepPending)
        return;
    // The hook answers true when it dealt with a staged past version itself. That has to end the
    // call here, before a file or a request is touched.
    if (! keep && hooks.passStagedVersion && hooks.passStagedVersion())
        return; // a past version, not the producer's take: nothing to reject

    auto& agent = context.agentLink();
    auto& session = context.session();
    // A run still at work is asked to stop through a file in the exchange folder, written before
    // the verdict's own request.
    if (agent.requests.runActive)
    {
        writeExchangeFile (agent.requests.exchangeDir.getChildFile ("cancel"), "1");
        context.logLine (juce::String ("[ui] your verdict outranks the in-flight revision - stopping that run so the ")
                         + (keep ? "KEEP" : "PASS") + " lands now");
    }

    if (studio::isPlainSongName (session.songName))
        songsFolder().getChildFile ("_prop_" + session.songName + ".preview").deleteFile();

    if (keep && studio::isPlainSongName (session.songName))
    {
        // Only the kept changes land: the proposal file is rewritten before
        // the producer is asked to merge it.
        const auto proposalFile = songsFolder().getChildFile ("_prop_" + session.songName + ".json");
        // Both picks rewrite the same proposal file, the items first and the held notes on what
        // they left. The accept request follows further down, so it never goes out ahead of the
        // trimmed file.
        juce::String line;
        if (! stand.cherrySet.empty())
        {
            line = cherryPickItemsFile (songsFolder().getChildFile (session.songName + ".json"), proposalFile,
                                        stand.cherryItems, stand.cherrySet);
            if (line.isNotEmpty())
                context.logLine (line);
        }
        if (! stand.heldBackNotes.empty())
            context.logLine (cherryPickHunksFile (proposalFile, stand.heldBackNotes, session.song, stand.takeChanges));
    }

    if (keep)
    {
        // The song changes, with its one undo step, when the producer says it
        // merged; the stamps and the ledger record wait for that too.
        stand.keepPending = true;
        stand.keepSentMs = context.nowMs();
        deck.keepEnabled = deck.passEnabled = deck.auditionEnabled = false;
        deck.keepText = "Keeping...";
        // A count that is already running keeps its start.
        if (! deck.keeping)
        {
            deck.keeping = true;
            deck.keepingSinceMs = context.nowMs();
        }
        agent.events.keepInFlight = true;
        // The status says what happens now (the channel's queued line, when
        // it queues the verdict, comes after and says more).
        status (keepingText (session.songName));
        agent.requests.writeRequest ("accept", studio::keepFields (! stand.cherrySet.empty(), stand.heldBackNotes, session.song));
        refresh();
        return;
    }

    // The rest is the PASS, which waits for no answer. The take is archived so that
    // bringBackPassedTake() can find it, and its cards are settled while the stand still has its
    // changes; clearTake() empties those and so comes later.
    studio::archivePassedTake (songsFolder(), session.songName, wallClockMs());
    settleTakeCards (2);
    status (passedText (session.songName));
    agent.requests.writeRequest ("reject", studio::passFields (reason));
    if (hooks.ghostGlass)
        hooks.ghostGlass (false);
    clearTake();

    // The engine may still hold the take, so the song goes back in: as a delta where the engine
    // accepts one, else by a full rebuild.
    auto& engine = context.engineLink();
    if (engine.applySongDelta (session.song, true))
        engine.compileGraphNow();
    else
        engine.rebuildEngine (session.song);
    if (hooks.rebuildLanes)
        hooks.rebuildLanes();
}

void TakeReview::keepButtonAction() { resolveTake (true, {}); }

// Passing by button takes two presses. The first arms it and changes the label, the second passes
// with the reason typed meanwhile. Without a take, resolveTake() returns by itself.
void TakeReview::passButtonAction()
{
    if (stand.passArmed)
    {
        deck.passText = "PASS";
        resolveTake (false, hooks.reasonText ? hooks.reasonText().trim() : juce::String());
    }
    else if (stand.hasPendingTake)
    {
        stand.passArmed = true;
        deck.passText = "PASS anyway";
        if (hooks.armPass)
            hooks.armPass();
        refresh();
    }
    else
        resolveTake (false, {});
}

// A reason that comes with the call stands in for the arming press, so this passes at once.
void TakeReview::passWithReasonAction (const juce::String& reason)
{
    deck.passText = "PASS";
    resolveTake (false, reason);
}

// The second half of a KEEP, for when the merge is confirmed.
void TakeReview::takeAccepted()
{
    auto& session = context.session();
    // A copy, because clearTake() empties the stand's changes before the summary line is written
    // from them.
    const auto changes = stand.hasPendingTake || stand.takeStreaming ? stand.takeChanges : SongChanges {};
    // Settled before the reload, since a new layer is told by its index lying past the song's
    // tracks. With 3 tracks in the song and 4 in the take, index 3 counts as new now; after the
    // merge the song has it too.
    settleTakeCards (1);
    if (hooks.ghostGlass)
        hooks.ghostGlass (true);

    // The reload also goes ahead of clearTake(), which compares the roll's position with the
    // song's track count: a kept layer at index 3 is by then part of a song of 4 tracks, so the
    // roll stays open on it.
    session.reloadSongFromDisk(); // the one undo step of this KEEP
    clearTake();
    context.logLine (mergeSummaryLine (changes, session.song));
    status (keptText (session.songName));
    if (hooks.rebuildLanes)
        hooks.rebuildLanes();
}

// Undoes the lock of a KEEP and nothing more: the take stays pending with its picks and holds, so
// the verdict can be given again.
void TakeReview::giveDeckBack()
{
    stand.keepPending = false;
    stand.keepSentMs = 0;
    context.agentLink().events.keepInFlight = false;
    deck.keepEnabled = deck.passEnabled = deck.auditionEnabled = true;
    deck.keepText = "KEEP";
    deck.keeping = false;
    refresh();
}

void TakeReview::keepReleased()
{
    // A release that comes when no KEEP is waiting leaves the deck alone.
    if (stand.keepPending)
        giveDeckBack();
}

// `nowMs` must come from the same clock as keepSentMs, which resolveTake() fills from
// context.nowMs().
[[gnu::hot]] void TakeReview::keepWatchdogTick (juce::uint32 nowMs)
{
    if (! studio::keepWatchdogDue (stand.keepPending, stand.keepSentMs, nowMs))
        return;

    giveDeckBack();
    status ("the keep never came back after 2 min - the deck is yours again (press KEEP once more)");
    if (base::envIsSet ("MIVODAW_SNAP_KEEPWATCH"))
    {
        std::printf ("[keepwatch] rearmed=1\n");
        std::fflush (stdout);
    }
}

//==============================================================================
void TakeReview::settleTakeCards (int verdict)
{
    // The verdict is 1 for a KEEP, 2 for a PASS and 0 for none. Only 1 and 2 write a record, while
    // stampCards also hears of 0. The record needs the take, its changes and the unmerged song
    // still in place.
    if (verdict == 1 || verdict == 2)
    {
        // The take's cards: one per track the take touches.
        juce::StringArray cardTracks;
        const auto& take = stand.takeSong;
        for (size_t i = 0; i < stand.takeChanges.tracks.size() && i < take.tracks.size(); ++i)
        {
            const auto& d = stand.takeChanges.tracks[i];
            // A layer past the song's tracks counts even when its changes are empty. Two touched
            // tracks of the same name share one entry.
            if (! d.added.empty() || ! d.removed.empty() || ! d.lines.isEmpty() || i >= context.session().song.tracks.size())
                cardTracks.addIfNotAlreadyThere (take.tracks[i].name);
        }
        // A take that changes only song settings shows its rack card alone:
        // that card is the run's record too.
        const auto rack = hooks.verdictRack ? hooks.verdictRack() : studio::VerdictRack {};
        const bool rackShown = rack.modules.isArray() && rack.modules.size() > 0;
        // The time is in seconds with its fraction kept: 1500 ms becomes 1.5. With neither a
        // touched track nor a rack there is nothing to record.
        if (! cardTracks.isEmpty() || rackShown)
            studio::appendVerdictRecord (ledgerFile(), studio::verdictRecord (verdict, (double) wallClockMs() / 1000.0, take,
                                                                              stand.takeChanges, cardTracks, rack));
    }
    if (hooks.stampCards)
        hooks.stampCards (verdict);
}

// Resets all that a take left on the stand and the deck, after either verdict. Callers settle the
// cards with their verdict first, as the 0 here writes no record. The engine's notes are not put
// back here: a PASS does that after this call.
void TakeReview::clearTake()
{
    settleTakeCards (0);
    context.agentLink().events.resetReadouts(); // measured on this take: the next one starts unmeasured
    deck.itemBarShown = false;
    stand.cherryItems.clear();
    stand.cherrySet.clear();
    stand.hasPendingTake = false;
    stand.auditioningTake = false;
    context.agentLink().setTakePending (false);
    applyLevelMatch();
    stand.badgeText = {};
    stand.takeVerification = juce::var();
    stand.takeChanges = {};
    deck.shown = deck.auditionShown = false;
    stand.takeStreaming = false;
    stand.listeningTake = false;
    stand.heldBackNotes.clear();
    stand.hunkResiduals.clear();
    stand.walkIndex = -1;
    stand.passArmed = false;
    deck.passText = "PASS";
    stand.keepPending = false;
    stand.keepSentMs = 0;
    context.agentLink().events.keepInFlight = false;
    deck.keeping = false;
    deck.keepEnabled = deck.passEnabled = deck.auditionEnabled = true;
    deck.keepText = "KEEP";
    deck.auditionText = "Audition: off";
    applyLevelMatch(); // listening has ended too: the song's own gain
    if (hooks.refreshHunkResiduals)
        hooks.refreshHunkResiduals ({}); // none now
    // Placed after the changes, the holds and walkIndex are reset, because the hunks are collected
    // anew from the stand.
    markHunks();
    if (hooks.highlight)
        hooks.highlight (-1.0, -1.0);

    // The roll lets go of the take; open on a layer only the take had, it
    // goes back to the song, since that track is gone.
    const bool rollOnTakeLayer = stand.rollDeltaPosition >= (int) context.session().song.tracks.size()
                                 && hooks.rollVisible && hooks.rollVisible();
    // Reset only after rollOnTakeLayer was worked out from it. With 3 tracks in the song, position
    // 3 is a layer of the take alone and 2 is not; the track count is cast to int so that -1
    // compares as less than it.
    stand.rollDeltaPosition = -1;
    if (hooks.rollChanged)
        hooks.rollChanged();
    if (rollOnTakeLayer && hooks.backToSong)
        hooks.backToSong();

    if (hooks.rebuildLanes)
        hooks.rebuildLanes(); // ghost lanes and take overlays go
    stand.hearStripSource = 0; // the song's own render again: no take's render outlives its take
    refresh();
    if (hooks.hearSong)
        hooks.hearSong();
}

// The roll is matched by the name of the track it shows. It needs the take's song and changes in
// place, so loadTake() calls it after the comparison.
void TakeReview::pointRollAtTake()
{
    const auto name = hooks.rollTrackName ? hooks.rollTrackName() : juce::String();
    stand.rollDeltaPosition = studio::findRollDelta (name, context.session().song, stand.takeSong, stand.takeChanges);
    if (hooks.rollChanged)
        hooks.rollChanged();
}

void TakeReview::interimWithdrawn()
{
    // Only a stream that has not become a pending take can be withdrawn; a pending one ends
    // through its verdict.
    if (! stand.takeStreaming || stand.hasPendingTake)
        return;
    settleTakeCards (0);
    stand.takeStreaming = false;
    stand.takeChanges = {};
    if (stand.listeningTake)
    {
        // The stream ended without a take: the song comes back.
        stand.listeningTake = false;
        switchEngineTo (context.session().song, true);
        applyLevelMatch();
    }
    if (hooks.rebuildLanes)
        hooks.rebuildLanes();
    refresh();
}

//==============================================================================
bool TakeReview::switchEngineTo (const Song& target, bool allowTrackChanges)
{
    auto& engine = context.engineLink();
    // True means gapless: a playing engine took the target as a delta and plays on. On false
    // playback has been stopped and stays so, and a caller that wants sound starts it, as
    // toggleListen() and hearCardAction() do.
    if (engine.getEdit() != nullptr && engine.isPlaying() && engine.applySongDelta (target, allowTrackChanges))
    {
        engine.compileGraphNow(); // the take and its level reach the audio thread within one block
        return true;
    }

    engine.stopPlayback();
    // Once stopped, track changes are allowed whatever the caller asked for; a rebuild is left for
    // a delta the engine refuses.
    if (! engine.applySongDelta (target, true))
        engine.rebuildEngine (target);
    return false;
}

// One command for both states: a pending take is auditioned, a streamed one is listened to, and
// without either nothing happens.
void TakeReview::setListenLive()
{
    if (stand.hasPendingTake)
        toggleAudition();
    else if (stand.takeStreaming)
        toggleListen();
}

void TakeReview::toggleAudition()
{
    const double start = hiResMs();
    // Flipped before the rest, because the match asks whether the take is heard and the switch
    // picks its target by this flag.
    stand.auditioningTake = ! stand.auditioningTake;
    computeLevelMatch(); // the switch applies it with the new song
    const bool gapless = switchEngineTo (stand.auditioningTake ? stand.takeSong : context.session().song, true);
    if (hooks.rebuildLanes)
        hooks.rebuildLanes();
    deck.auditionText = stand.auditioningTake ? "Audition: TAKE" : "Audition: off";
    // The measured time takes in the match, the switch and the rebuilding of the lanes.
    const double elapsed = hiResMs() - start;

    context.logLine (studio::auditionLine (stand.auditioningTake, gapless, elapsed));
    if (base::envIsSet ("MIVODAW_PERF"))
    {
        std::printf ("PERF audition ms=%.1f gapless=%d on=%d\n", elapsed, gapless ? 1 : 0, stand.auditioningTake ? 1 : 0);
        std::fflush (stdout);
    }

    applyLevelMatch();
    // An offset up to 0.05 dB either way is not worth a line: 0.04 stays silent, -0.3 is logged.
    if (stand.auditioningTake && std::abs (stand.levelMatchOffsetDb) > 0.05)
        context.logLine (studio::levelMatchLine (stand.levelMatchOffsetDb, stand.songLufs));
    refresh();
}

void TakeReview::toggleListen()
{
    stand.listeningTake = ! stand.listeningTake;
    computeLevelMatch();
    // Track changes are not allowed in a gapless switch here, so a stream that differs in its
    // tracks may stop the engine. It is started again only on the way into the take; back on the
    // song it stays stopped.
    const bool gapless = switchEngineTo (stand.listeningTake ? stand.takeSong : context.session().song, false);
    if (! gapless && stand.listeningTake)
        context.engineLink().startPlayback();
    // The engine has just been given the newest streamed state, so no swap is owed any more.
    stand.takeSwapPending = false;
    applyLevelMatch();
    deck.auditionText = stand.listeningTake ? "Listen: LIVE" : "Listen live";
    refresh();
}

void TakeReview::applyLevelMatch()
{
    // The offset passes through the stand, so it must be worked out before the engine is told to
    // apply its volume.
    computeLevelMatch();
    context.engineLink().applyMasterVolume();
}

// Works out the offset without touching the engine, which lets toggleAudition() and toggleListen()
// have it ready before they switch.
void TakeReview::computeLevelMatch()
{
    // Only the take's own reading matches it: one taken of an earlier state
    // (a newer version streamed in since) or of another take never does.
    auto& agent = context.agentLink();
    const auto& readouts = agent.events.readouts;
    const bool automates = studio::takeAutomatesMasterGain (stand.takeSong);
    const auto match = levelMatchFor (stand.songLufs, stand.takeHeard() && stand.songLoudnessKnown, readouts.earsFresh(),
                                      readouts.ears.lufs, automates);
    // Unmatched while a reading is on its way: the song's render is being
    // measured, or the producer is still at work on the take.
    const bool readingDue = baseEars.busy || (! readouts.earsFresh() && (agent.requests.runActive || readouts.ears.stale));
    const bool waiting = stand.takeHeard() && ! automates && readingDue;
    // With matching switched off the offset is 0.0, but the match was worked out all the same,
    // because the chip is updated from it.
    stand.levelMatchOffsetDb = stand.levelMatch ? match.match : 0.0;
    // Announced only when the chip changed, as this runs on many paths that changed nothing.
    if (updateMatchIndicator (stand.matchChip, match, stand.levelMatch, waiting))
        refresh();
}

void TakeReview::toggleLevelMatchAction()
{
    stand.levelMatch = ! stand.levelMatch;
    setUiFlag ("levelMatch", stand.levelMatch);
    applyLevelMatch();
    // Needed beside applyLevelMatch(), which refreshes only when the chip changed.
    refresh();
}

// Brings newer states of a streaming take into the engine while it is listened to, at a moment
// chosen from the last beat seen and the present one rather than as soon as they arrive.
void TakeReview::streamSwapTick()
{
    auto& engine = context.engineLink();
    if (! stand.listeningTake || ! stand.takeStreaming || engine.getEdit() == nullptr)
        return;

    const double beat = engine.playheadBeat();
    if (stand.takeSwapPending && engine.isPlaying() && studio::liveSwapDue (stand.takeSong, stand.lastListenBeat, beat))
    {
        // Read before the swap, since a rebuilt edit has lost its place and has to be resumed
        // there.
        const double position = engine.positionSeconds();
        if (engine.applySongDelta (stand.takeSong, false))
            engine.compileGraphNow();
        else
        {
            engine.rebuildEngine (stand.takeSong);
            engine.resumeAt (position);
        }
        stand.takeSwapPending = false;
        applyLevelMatch();
    }
    // Stored after the test above, which needs the beat of the tick before; storing it earlier
    // would make both beats the same.
    stand.lastListenBeat = beat;
}

void TakeReview::measureBaseEars()
{
    const bool had = baseEars.has;
    // True means a measurement is under way, so the loudness known so far no longer counts until
    // pollBaseEars() has the new one.
    if (baseEars.measure (root, context.session().songName))
    {
        stand.songLoudnessKnown = false;
        // The delayed call keeps only a weak pointer to `alive`, so one that fires after the
        // review has gone does nothing.
        if (hooks.later)
            hooks.later (BaseEars::pollMs, [this, weak = std::weak_ptr<bool> (alive)] { if (weak.lock()) pollBaseEars(); });
    }
    else if (had && ! baseEars.has) // the render went away: its reading with it
    {
        stand.songLoudnessKnown = false;
        applyLevelMatch();
    }
}

void TakeReview::pollBaseEars()
{
    // Not finished yet: one more look is scheduled after the same delay, and the loudness stays
    // unknown meanwhile.
    if (! baseEars.poll())
    {
        if (hooks.later)
            hooks.later (BaseEars::pollMs, [this, weak = std::weak_ptr<bool> (alive)] { if (weak.lock()) pollBaseEars(); });
        return;
    }
    // The flag follows the outcome, so a measurement that ended without a reading leaves the song
    // unmatched, whatever songLufs says.
    stand.songLoudnessKnown = baseEars.has;
    stand.songLufs = baseEars.lufs;
    applyLevelMatch();
}

void TakeReview::analysisArrived (const juce::var& event)
{
    // Events about other audio are skipped: with case ignored, a "which" of "Proposal" passes and
    // "song" does not. Without a take on the stand none passes.
    if (! (stand.hasPendingTake || stand.takeStreaming) || ! event["which"].toString().containsIgnoreCase ("prop"))
        return;

    // The take's render, when it is this take's, is drawn and heard.
    const auto& songName = context.session().songName;
    if (const auto wav = studio::currentTakeRender (songsFolder(), songName); wav.existsAsFile())
    {
        if (hooks.takeEnvelope)
            hooks.takeEnvelope (audioPeakEnvelope (wav, 170));
        // A take with no tempo of its own, its bpm at 0, is heard at the song's.
        if (hooks.hearTake)
            hooks.hearTake (wav, stand.takeSong.bpm > 0 ? stand.takeSong.bpm : context.session().song.bpm, "TAKE - " + songName);
        stand.hearStripSource = 2;
    }
    measureBaseEars(); // the producer may have rendered the song beside the take
    applyLevelMatch();
}

//==============================================================================
void TakeReview::bringBackPassedTake()
{
    auto& session = context.session();
    // Restaging fills the proposal file that a current take or a running request works with, so
    // both are ruled out first.
    if (stand.hasPendingTake || stand.takeStreaming || context.agentLink().requests.runActive)
    {
        status ("resolve the current take first");
        return;
    }

    const auto held = studio::passedTakes (songsFolder(), session.songName);
    if (held.isEmpty())
    {
        status ("no passed takes held for this song");
        return;
    }
    if (! studio::restagePassedTake (songsFolder(), session.songName))
    {
        status ("could not restage the take");
        return;
    }

    // Emptied before loadTake(), which makes the badge text from it; otherwise the badge of an
    // earlier take would show on this one.
    stand.takeVerification = juce::var(); // a restaged take carries no verification
    loadTake ("_prop_" + session.songName);
    // The count was taken before the restaging, so the take now back is subtracted: 3 held then
    // reads "2 more held".
    context.logLine ("[ui] the passed take is BACK on the desk (" + juce::String (held.size() - 1)
                     + " more held) - KEEP, PASS, or cherry-pick again");
}

//==============================================================================
juce::String TakeReview::pendingLayerText (bool takePending)
{
    return takePending ? "this layer arrives with the take - KEEP to make it real"
                       : "the agent is still composing this layer - it lands with the proposal";
}

void TakeReview::takePreviewGuardAction() { status (takePreviewText); }
void TakeReview::takePreviewNoticeAction() { status (takePreviewLauncherText); }
void TakeReview::pendingLayerGuardAction() { status (pendingLayerText (stand.hasPendingTake)); }

// Sets a bus gain, unless the take is on the stand, when only a status line answers. A NaN or
// infinite gain is dropped before the session's edit guard is even asked.
void TakeReview::takeOnStandGuardAction (int bus, double gainDb)
{
    auto& session = context.session();
    if (session.takeGuard() == studio::SongSession::TakeGuard::stand)
        return status (takeOnStandText);
    if (! std::isfinite (gainDb) || ! session.editGuard())
        return;

    auto& song = session.song;
    if (! juce::isPositiveAndBelow (bus, (int) song.buses.size()))
        return;
    song.buses[(size_t) bus].gainDb = gainDb;
    // The running edit gets the gain directly, so it is heard without a rebuild. Without an edit
    // only the song is changed.
    if (auto* edit = context.engineLink().getEdit())
    {
        const auto tracks = audio::getAudioTracks (*edit);
        // With 5 tracks in the song, bus 1 is found at index 6.
        const int index = (int) song.tracks.size() + bus; // the bus tracks follow the song's tracks
        if (juce::isPositiveAndBelow (index, tracks.size()))
            if (auto* volume = tracks[index]->getVolumePlugin())
                volume->setVolumeDb ((float) gainDb);
    }
    session.saveCountdown = 30;
    static const juce::String label ("bus gain");
    session.editedInPlace (label);
}

void TakeReview::toggleTakeItemAction (int item)
{
    if (! juce::isPositiveAndBelow (item, stand.cherryItems.size()))
        return;
    // erase() returns how many it removed: 1 means the item was left out and is now back in, 0
    // means it was in and is now left out.
    if (! stand.cherrySet.erase (item))
        stand.cherrySet.insert (item);
    const int n = stand.cherryItems.size();
    // The label counts what is kept, not what is left out: 5 items with 2 in the set read "KEEP
    // 3/5".
    deck.keepText = stand.cherrySet.empty() ? juce::String ("KEEP")
                                            : "KEEP " + juce::String (n - (int) stand.cherrySet.size()) + "/" + juce::String (n);
    refresh();
}

//==============================================================================
double TakeReview::heardLengthBeats() const
{
    const auto& s = context.songOnShow();
    // Bars count from 0 here, so the bar number equal to the length is where the last bar ends: 8
    // bars of four beats give 32.
    return std::max (0.0, s.barToBeat (s.lengthBars));
}

void TakeReview::auditionFromBarAction (double beat)
{
    auto& engine = context.engineLink();
    if (engine.getEdit() == nullptr)
        return;

    bool entered = false;
    // The take is switched in only when the strip shows the take, it is not heard yet and there is
    // one to hear. A click on the song's own render just moves the playhead.
    if (stand.hearStripSource != 0 && ! stand.takeHeard() && (stand.hasPendingTake || stand.takeStreaming))
    {
        setListenLive();
        entered = true;
    }

    beat = std::max (0.0, beat);
    // Sought after the switch, which can stop the engine or rebuild its edit. The bar below is
    // likewise counted in the song then on show.
    engine.seek (beat);
    // Bars are shown from 1: in bars of four beats, beat 16 lies at bar position 4 and reads "bar
    // 5".
    juce::String text = "-> bar " + juce::String ((int) std::floor (context.songOnShow().beatToBar (beat)) + 1);
    if (entered)
        text << (stand.listeningTake ? " of the take (listening live)" : " of the take (auditioning)");
    status (text);
}

void TakeReview::showTakeSpanAction (double start, double end)
{
    if (context.engineLink().getEdit() != nullptr)
        context.engineLink().seek (std::max (0.0, start));
    // One beat of room on either side: a span from 8 to 16 is shown from 7 for 10 beats. A span
    // starting at 0 has no room on its left, so the view from 0 to 8 runs on to 10.
    if (hooks.showBeatRange)
        hooks.showBeatRange (std::max (start - 1.0, 0.0), end - start + 2.0);

    // The deck's own label when it shows one, so the line matches the chip.
    if (const auto label = hooks.spanLabel ? hooks.spanLabel() : juce::String(); label.isNotEmpty())
        return status ("the take's span: " + label);
    const auto& s = context.songOnShow();
    const int first = (int) std::floor (s.beatToBar (std::max (0.0, start))) + 1;
    // The end is exclusive, and the small subtraction absorbs rounding noise. In bars of four
    // beats, 8 to 16 gives first 3 and last 4, where a position of 4.0000000001 would otherwise
    // round up to 5. The max() keeps an empty span at one bar.
    const int last = std::max (first, (int) std::ceil (s.beatToBar (end) - 1e-9));
    status ("the take's span: b" + juce::String (first) + (last > first ? "-" + juce::String (last) : juce::String()));
}

void TakeReview::playRenderedTakeAction()
{
    auto* player = hooks.previewPlayer ? hooks.previewPlayer() : nullptr;
    if (player == nullptr)
        return;
    const auto& name = context.session().songName;
    // The take's current render comes first; if it is not there, the render named after the song
    // is played instead.
    auto file = studio::currentTakeRender (songsFolder(), name);
    if (! file.existsAsFile())
        file = songsFolder().getChildFile (name + ".wav");
    if (! file.existsAsFile())
    {
        status ("no rendered take to play yet");
        return;
    }
    // The player lets go of what it played before it opens the render; the
    // engine's transport is left alone, so the render sounds beside the song.
    if (player->play (file, false, 0.0))
        status ("playing " + file.getFileName());
    else
        status ("cannot play " + file.getFileName());
}
} // namespace mivodaw::takes
