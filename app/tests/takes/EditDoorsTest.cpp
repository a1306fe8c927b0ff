// Every door that writes the song, with no take, a take waiting on the stand
// and the take being heard: what the song holds after, the status line, what
// reached the song file, and the song after KEEP. Built over the services
// (null audio device, fake clock): for each door the operation its hook runs
// in the window, and the panels that change the song in place (the rack, the
// roll, the score page, the live grid) themselves.
//
// KEEP puts the take in place of the song file, so the one rule is that a
// hand edit is refused while a take is on the stand: the stand guard's words
// while it is heard, the pending guard's while it waits. Tempo, mute and solo
// carry no guard.
#include "TakeTestSupport.h"
#include "browser/Library.h"
#include "browser/LibraryOps.h"
#include "editing/BlockClipboardEdits.h"
#include "editing/DrumSteps.h"
#include "editing/MixEdits.h"
#include "editing/RoutingEdits.h"
#include "editing/TimeEdits.h"
#include "editing/TrackCommands.h"
#include "lanes/LiveGrid.h"
#include "rack/FxRackPanel.h"
#include "roll/PianoRollEditor.h"
#include "score/ScorePage.h"
#include "song/NotesClipboard.h"
#include "studio/Clipboard.h"
#include "studio/StripLevels.h"
#include "studio/WindowActions.h"

using namespace mivodaw;

namespace
{
constexpr const char* standText = "the take is on the stand - KEEP it (or PASS) before editing the song";
constexpr const char* pendingText = "resolve the pending take first (KEEP/PASS)";

SongFx effect (const juce::String& id, const juce::String& type = "faustfx")
{
    SongFx f;
    f.id = id;
    f.type = type;
    return f;
}

// Two tracks with notes, effects, a send to a return bus, a group, a master
// limiter and an audio clip: every door has something to change.
Song doorSong()
{
    Song s;
    s.bpm = 120;
    s.lengthBars = 8;
    for (const char* name : { "Drums", "Bass" })
    {
        SongTrack t;
        t.id = t.name = name;
        t.sourceRef = "test_sine";
        for (int b = 0; b < 4; ++b)
            t.notes.push_back ({ (double) b, 0.5, 36 + 12 * (int) s.tracks.size(), 0.8, 1.0, {} });
        s.tracks.push_back (t);
    }
    s.tracks[1].fx = { effect ("fx_reverb"), effect ("eq", "eq") };
    SongBus verb;
    verb.id = "verb";
    s.buses.push_back (verb);
    s.tracks[0].sends = { { "verb", -12.0, false } };
    SongGroup band;
    band.name = "Band";
    band.tracks = { "Drums", "Bass" };
    band.gainDb = 0.5;
    s.groups.push_back (band);
    SongFx limiter = effect ("master_limiter");
    limiter.params["ceiling"] = -1.0f;
    s.master.push_back (limiter);
    SongAudioClip clip;
    clip.file = "songs/media/a.wav";
    clip.startBeat = 8;
    clip.lengthBeats = 4;
    s.tracks[0].audioClips.push_back (clip);
    return s;
}

// A one-bar loop of four kicks for the crate.
Song crateLoop()
{
    Song loop;
    loop.lengthBars = 1;
    SongTrack kick;
    kick.id = kick.name = "kick";
    kick.sourceRef = "test_sine";
    for (int b = 0; b < 4; ++b)
        kick.notes.push_back ({ (double) b, 0.25, 36, 0.9, 1.0, {} });
    loop.tracks.push_back (kick);
    return loop;
}

juce::MouseEvent pressAt (juce::Component& c, juce::Point<float> p)
{
    return { juce::Desktop::getInstance().getMainMouseSource(), p, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c,
             juce::Time::getCurrentTime(), p, juce::Time::getCurrentTime(), 1, false };
}

void pump() { juce::MessageManager::getInstance()->runDispatchLoopUntil (30); }
} // namespace

struct DoorFixture : TakeFixture
{
    studio::WindowActions actions { studio };
    studio::Selection selection;
    studio::BlockClipboard copy;
    editing::EditContext ctx { studio.songSession, selection, copy };
    browser::LibraryOps library { studio, root };
    juce::File crateFile = browser::crateFolder (root).getChildFile ("kicks-0101-1200-1.json");
    std::unique_ptr<FxRackPanel> rack;
    std::unique_ptr<PianoRollEditor> roll;
    std::unique_ptr<ScorePage> page;
    std::unique_ptr<LiveGrid> grid;
    // The session's and the actions' lines, from the status line.
    studio::Connection heard = studio.statusLine.listen ([this] (const studio::StatusNotice& n)
    {
        if (n.kind == studio::StatusNotice::Kind::status)
            statuses.add (n.text);
    });

    DoorFixture()
    {
        studio::clipboard().useStringForTesting();
        browser::crateFolder (root).createDirectory();
        saveSong (crateLoop(), crateFile);
        auto& session = studio.songSession;
        session.selection = &selection;
        const auto say = [this] (const juce::String& s) { statuses.add (s); };
        library.status = say;
        library.takeAuditioned = [this] { return studio.takes.auditioningTake; };
    }
    ~DoorFixture() override { studio::clipboard().restoreSystem(); }

    Song& song() { return studio.songSession.song; }
    juce::String songText() { return songToText (song()); }
    juce::String fileText() { return studio.songSession.songFile.loadFileAsString(); }

    // The panels as the window wires them: their hooks run the same operations.
    FxRackPanel& rackOn (int track)
    {
        rack = std::make_unique<FxRackPanel> (studio);
        rack->song = &song();
        rack->onChainRebuild = [this]
        {
            const auto* chain = rack->pluginList();
            editing::chainChanged (ctx, rack->targetLabel(), chain != nullptr ? (int) chain->size() : 0);
            rack->rebuildModules();
        };
        rack->onSongChanged = [this] { actions.armSaveCountdownAction(); };
        rack->pluginAt = [this] (int i) { return studio.engine.rackPluginAt ((int) rack->kind, rack->targetIndex, i); };
        rack->setBounds (0, 0, 1200, 208);
        rack->showTarget (FxRackPanel::Kind::track, track);
        juce::Image image (juce::Image::ARGB, 1200, 208, true);
        juce::Graphics g (image);
        rack->paintEntireComponent (g, false); // the modules' zones
        return *rack;
    }
    PianoRollEditor& rollOn (int track)
    {
        roll = std::make_unique<PianoRollEditor>();
        roll->setSize (900, 400);
        roll->bindTrack (&song(), track, false);
        roll->onBeforeEdit = [this] { return actions.pushUndoAction(); };
        roll->onNotesChanged = [this] { actions.markSongEditedAction(); };
        return *roll;
    }
    ScorePage& scorePage()
    {
        page = std::make_unique<ScorePage> (studio);
        page->setSize (1440, 900);
        page->song = &song();
        page->fitToDesk = false;
        page->onBeforeEdit = [this] { actions.pushUndoAction(); };
        page->onNotesEdited = [this] { actions.markSongEditedAction(); };
        page->layoutDirty = true;
        juce::Image image (juce::Image::ARGB, 1440, 900, true);
        juce::Graphics g (image);
        page->paintEntireComponent (g, false);
        return *page;
    }
    LiveGrid& liveGrid()
    {
        grid = std::make_unique<LiveGrid> (studio);
        grid->song = &song();
        return *grid;
    }

    enum class Stand { noTake, pending, heard };
    void standAt (Stand stand)
    {
        if (stand == Stand::noTake)
            return;
        auto take = doorSong();
        take.tracks[1].notes[0].pitch = 50;
        loadTake (take);
        studio.takes.auditioningTake = stand == Stand::heard;
    }

    // The producer's answer to KEEP: the take renamed over the song file,
    // then "accepted". keptText: the take as the song reads it.
    juce::String keptText;
    void keep()
    {
        review.keepButtonAction();
        const auto take = root.getChildFile ("songs/_prop_demo.json");
        Song read;
        ASSERT_TRUE (loadSong (take, read));
        keptText = songToText (read);
        ASSERT_TRUE (take.moveFileTo (studio.songSession.songFile));
        studio.agentHooks.takeMerged();
    }
};

struct Door
{
    const char* name;
    bool guarded;
    std::function<void (DoorFixture&)> act;
    // What the door changes (the song's text unless it says otherwise).
    std::function<juce::String (DoorFixture&)> state = {};
    const char* heardText = standText;
};

TEST_F (DoorFixture, EveryDoorMeetsTheOneTakeGuardAndKeepLosesNoHandEdit)
{
    using F = DoorFixture;
    const std::vector<Door> doors {
        // The gain and pan of a track: the lane and a mixer strip with a lane
        // run setTrackGain; a strip without a lane, the dock and the
        // inspector the strip action; a factory pot and the device port the
        // one with the group trims.
        { "lane gain", true, [] (F& f) { studio::setTrackGain (f.studio.songSession, f.studio.engine, 1, -3.0); } },
        { "lane pan", true, [] (F& f) { studio::setTrackPan (f.studio.songSession, f.studio.engine, 1, 0.4); } },
        { "strip without a lane, dock, inspector: gain", true, [] (F& f) { f.actions.setStripGainAction (1, -4.0); } },
        { "dock, inspector: pan", true, [] (F& f) { f.actions.setStripPanRepaintAction (1, -0.3); } },
        { "factory pot, device port: gain", true, [] (F& f) { f.actions.setStripGainWithGroupsAction (1, -5.0); } },
        { "factory pot: pan", true, [] (F& f) { f.actions.setStripPanAction (1, 0.2); } },
        { "master fader", true, [] (F& f) { f.actions.setMasterGainAction (-2.0); } },
        { "bus lane gain", true, [] (F& f) { f.review.takeOnStandGuardAction (0, -6.0); } },
        { "group bar trim", true, [] (F& f) { editing::trimGroup (f.ctx, "Band", 1.0); } },
        // Parameters: the inspector's, the factory's and a face's knobs, the device row's deck.
        { "voice parameter", true, [] (F& f) { f.actions.setTrackParamAction (1, -1, "cutoff", 0.25); } },
        { "effect parameter", true, [] (F& f) { f.actions.setTrackParamAction (1, 0, "mix", 0.5); } },
        { "master effect parameter", true, [] (F& f) { f.actions.setMasterFxParamAction (0, "ceiling", -3.0); } },
        // Sends: the factory's patch, the inspector's pull and drag, the mixer's send drag.
        { "factory patch", true, [] (F& f) { editing::patchSend (f.ctx, 1, "verb", -8.0); } },
        { "inspector send", true, [] (F& f) { editing::setSendLevel (f.ctx, 0, "verb", -9.0); } },
        { "mixer send drag", true, [] (F& f) {
              f.actions.pushUndoAction();
              editing::draftSendLevel (f.ctx, 0, "verb", -3.0);
              editing::sendChanged (f.ctx);
          } },
        // The rack's chain edits and its bypass LED, the inspector's bypass lamp.
        { "FX rack add", true, [] (F& f) { f.rackOn (1).addEntry (effect ("comp", "comp")); } },
        { "FX rack move", true, [] (F& f) { f.rackOn (1).moveFx (0, 1); pump(); } },
        { "FX rack remove", true, [] (F& f) { f.rackOn (1).removeFx (1); pump(); } },
        { "FX rack bypass", true, [] (F& f) {
              auto& r = f.rackOn (1);
              ASSERT_FALSE (r.modules.isEmpty());
              auto* m = r.modules[0];
              m->mouseDown (pressAt (*m, m->bypassArea.getCentre()));
          } },
        { "inspector bypass", true, [] (F& f) { editing::setFxBypass (f.ctx, 1, 0, true); } },
        // The editors that change the song in place.
        { "roll transpose", true, [] (F& f) {
              auto& r = f.rollOn (1);
              r.selection = { 0 };
              r.transposeNotes (1);
          } },
        { "roll typed length", true, [] (F& f) {
              auto& r = f.rollOn (1);
              r.selection = { 0 };
              r.applyPropText (3, "2");
          } },
        { "score page delete", true, [] (F& f) {
              auto& p = f.scorePage();
              p.selectAllNotes();
              p.deleteSelectedNotes();
          } },
        { "chart lyric", true, [] (F& f) { f.actions.applyLyricEdit (0, "la"); } },
        { "live grid seed", true, [] (F& f) { f.liveGrid().seedLoop (1, 0); } },
        // The block, the lanes' commands, drops and loops.
        { "block paste", true, [] (F& f) {
              f.copy.clipboardNotes = { { 0.0, 1.0, 72, 0.8, 1.0, {} } };
              studio::clipboard().copy (blockClipboardText (f.copy.clipboardNotes, {}));
              f.selection.selectedTrack = 1;
              editing::pasteBlock (f.ctx);
          } },
        { "drum accent", true, [] (F& f) { editing::cycleStepAccent (f.ctx, 0, 1.0); } },
        { "track rename", true, [] (F& f) { editing::renameTrack (f.ctx, 1, "Sub"); } },
        { "track delete", true, [] (F& f) { editing::deleteTrackAt (f.ctx, 1); } },
        { "time insert", true, [] (F& f) { editing::insertTime (f.ctx, 0.0, 4.0, -1.0, {}); } },
        { "return bus", true, [] (F& f) { editing::addReturnBus (f.ctx, "delay"); } },
        { "browser drop on a lane", true, [] (F& f) { f.library.laneDrop (0, "CRATE", "kicks-0101-1200-1", 0.0); } },
        { "loop placement", true, [] (F& f) { f.library.placeIntoSong (f.crateFile); } },
        { "loop to a scene", true, [] (F& f) { f.library.toLauncherScene (f.crateFile); } },
        { "crate loop to a slot", true, [] (F& f) { f.library.toSlot (0, 2, "CRATE", "kicks-0101-1200-1"); }, {},
          "this is the TAKE preview - KEEP to apply it, then drop" },
        // No guard: tempo, mute and solo.
        { "tempo", false, [] (F& f) { f.actions.nudgeBpmAction (1.0); } },
        { "mute", false, [] (F& f) { editing::toggleMuteSolo (f.ctx, 1, 0); } },
        { "solo", false, [] (F& f) { editing::toggleMuteSolo (f.ctx, 1, 1); },
          [] (F& f) { return juce::String ((int) f.studio.engine.soloedTracks.count (1)); } },
    };

    for (const auto& door : doors)
        for (const auto stand : { Stand::noTake, Stand::pending, Stand::heard })
        {
            SCOPED_TRACE (juce::String (door.name) + (stand == Stand::noTake ? "" : stand == Stand::pending ? ", take pending" : ", take heard"));
            openSong (doorSong());
            standAt (stand);
            const auto stateOf = [&] { return door.state ? door.state (*this) : songText(); };
            const auto before = stateOf();
            const auto fileBefore = fileText();
            const auto steps = studio.songSession.history.undoTexts.size();
            statuses.clear();

            door.act (*this);

            if (! door.guarded || stand == Stand::noTake)
            {
                EXPECT_NE (stateOf(), before) << "the door changed nothing";
                continue;
            }
            EXPECT_EQ (stateOf(), before);
            EXPECT_EQ (studio.songSession.history.undoTexts.size(), steps) << "a refused edit leaves no undo step";
            EXPECT_EQ (statuses.isEmpty() ? juce::String ("(no line)") : statuses[statuses.size() - 1],
                       juce::String (stand == Stand::heard ? door.heardText : pendingText));
            // Nothing reached the file, now or with the countdown.
            for (int i = 0; i < 31; ++i)
                studio.songSession.tickSaveCountdown();
            EXPECT_EQ (fileText(), fileBefore);
            // KEEP brings the take: nothing of the user's went into the file beside it.
            keep();
            EXPECT_FALSE (studio.takes.hasPendingTake);
            EXPECT_EQ (song().tracks[1].notes[0].pitch, 50);
            EXPECT_EQ (songText(), keptText);
        }
}

// The rack edit that KEEP used to write over: an eq added while the take
// waits is refused with its line, so the kept take loses nothing unsaid;
// once the take is resolved the same add lands and stays.
TEST_F (DoorFixture, AnEffectAddedWhileATakeWaitsIsRefusedNotMergedAway)
{
    openSong (doorSong());
    standAt (Stand::pending);
    auto& r = rackOn (0);
    r.addEntry (effect ("eq", "eq"));
    EXPECT_TRUE (song().tracks[0].fx.empty());
    EXPECT_EQ (statuses[statuses.size() - 1], juce::String (pendingText));
    Song onDisk;
    ASSERT_TRUE (loadSong (studio.songSession.songFile, onDisk));
    EXPECT_TRUE (onDisk.tracks[0].fx.empty());

    keep();
    EXPECT_TRUE (song().tracks[0].fx.empty());
    r.addEntry (effect ("eq", "eq"));
    ASSERT_EQ (song().tracks[0].fx.size(), 1u);
    ASSERT_TRUE (loadSong (studio.songSession.songFile, onDisk));
    ASSERT_EQ (onDisk.tracks[0].fx.size(), 1u);
    EXPECT_EQ (onDisk.tracks[0].fx[0].type, "eq");
}
