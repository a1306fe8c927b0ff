// The browser's desk bound over the services alone (no window): the agent's
// loop variations become cards on the host, a card's audition plays the
// variation in place of the song and says so, "Keep" files it in the crate,
// "-> Song" tiles it into the song as one undo step and gives the song back;
// the rail's placements, its lists and the roll's pocket reach the song, the
// rail and the status line through the window's operations; a drop on a
// lane lands through the desk's bound operations and its guards; a new
// project opens and the lists follow; a chord vote that finds chords tells
// the session once; the describe self-check runs with the rail on show.
#include "base/ActivitySink.h"
#include "browser/BrowserDesk.h"
#include "browser/BrowserRail.h"
#include "browser/Library.h"
#include "browser/PresetBrowser.h"
#include "browser/SongPickBox.h"
#include "browser/SongPicker.h"
#include "roll/RollPocket.h"
#include "song/SongFile.h"
#include "../agentlink/FakeTools.h"
#include "../studio/BareStudioFixture.h"

namespace mivodaw::test
{
namespace
{
// A two-bar variation of one track.
Song labLoop()
{
    auto s = smallSong (1);
    s.lengthBars = 2;
    s.tracks[0].id = s.tracks[0].name = "Lab Bass";
    return s;
}

struct BrowserDeskFixture : BareStudioFixture
{
    BrowserRail rail;
    SongPickBox songBox { studio };
    PresetBrowser sounds;
    juce::Component host;
    juce::TextButton filesButton, soundsButton, crateButton; // the header's
    browser::BrowserDesk desk { studio, actions, studio.paths, rail, songBox, sounds, host, { filesButton, soundsButton, crateButton } };
    juce::String playButton;
    juce::StringArray added;
    int layouts = 0; // the window's layout asked with its repaint
    studio::Connection layoutHeard;

    BrowserDeskFixture()
    {
        auto song = smallSong (2);
        song.lengthBars = 8;
        openDemoSong (song);

        layoutHeard = studio.viewState.layout.listen ([this] (bool repaintToo) { layouts += repaintToo ? 1 : 0; });
        // The play button follows the engine's play state (as the header's does).
        studio.engine.onPlayStateChanged = [this] (bool playing) { playButton = playing ? "Stop" : "Play"; };
        desk.seams.builtinInstruments = [] { return juce::StringArray { "test_sine" }; };
        desk.bind();
        // The track desk's door for a rail item added as a track.
        actions.railDrops.railTrack = [this] (const juce::String& section, const juce::String& item, double) { added.add (section + ":" + item); };
        desk.bindLoopItems (studio.agentHooks);
    }

    juce::StringArray captions() const
    {
        juce::StringArray out;
        for (auto* card : desk.loopCards)
            out.add (card->getButtonText());
        return out;
    }
};
} // namespace

TEST_F (BrowserDeskFixture, ALoopCardAuditionsKeepsAndPlacesTheVariation)
{
    saveSong (labLoop(), root.getChildFile ("songs/lab_a.json"));
    studio.agentLink().lastLoopPrompt = "a warm bass";
    studio.agentHooks.showLoopItems ({ "lab_a", "lab_b" });
    EXPECT_EQ (captions(), juce::StringArray ({ "Loop 1  >", "Loop 2  >", "-> Song", "Keep", "X" }));
    for (auto* card : desk.loopCards)
        EXPECT_EQ (card->getParentComponent(), &host);
    EXPECT_GT (layouts, 0) << "the window lays the cards out";

    // The first card: the variation plays in place of the song.
    ASSERT_TRUE (desk.loopCards[0]->onClick != nullptr);
    desk.loopCards[0]->onClick();
    EXPECT_EQ (lastStatus(), "auditioning loop 1 (looping)");
    EXPECT_TRUE (desk.loopCards[0]->getToggleState());
    EXPECT_EQ (playButton, "Stop");
    ASSERT_EQ (studio.engine.getEngineSong().tracks.size(), 1u);
    EXPECT_EQ (studio.engine.getEngineSong().tracks[0].name, "Lab Bass");
    EXPECT_TRUE (studio.engine.isPlaying());

    // "Keep": the variation in the crate, with the prompt it came from.
    desk.loopCards[3]->onClick();
    const auto kept = browser::crateFiles (root);
    ASSERT_EQ (kept.size(), 1);
    EXPECT_TRUE (lastStatus().startsWith ("kept in crate: ")) << lastStatus();
    EXPECT_TRUE (kept[0].loadFileAsString().contains ("a warm bass"));

    // "-> Song": tiled into the song as one undo step, the cards gone, the song back.
    const auto tracksBefore = studio.songSession.song.tracks.size();
    const auto steps = studio.songSession.history.undoTexts.size();
    desk.placeAuditionedLoop();
    ASSERT_EQ (studio.songSession.song.tracks.size(), tracksBefore + 1);
    EXPECT_EQ (studio.songSession.song.tracks.back().name, "Lab Bass_loop");
    EXPECT_EQ (studio.songSession.history.undoTexts.size(), steps + 1);
    EXPECT_EQ (lastStatus(), "back to demo");
    EXPECT_TRUE (desk.loopCards.isEmpty());
    EXPECT_EQ (host.getNumChildComponents(), 0);
    EXPECT_FALSE (studio.engine.isPlaying());
    EXPECT_EQ (playButton, "Play");
    EXPECT_EQ (studio.engine.getEngineSong().tracks.size(), studio.songSession.song.tracks.size());
}

// A finished plug-in rescan: the rail's lists are read again, with the
// engine's plug-ins as they are now.
TEST_F (BrowserDeskFixture, APluginRescanFillsTheRailAgain)
{
    desk.seams.pluginNames = [] { return juce::StringArray { "Rescanned Verb" }; };
    browser::crateFolder (root).createDirectory();
    ASSERT_TRUE (saveSong (labLoop(), browser::crateFolder (root).getChildFile ("after-scan.json")));
    auto& reload = studio.agent.tools.connectors.hooks.reloadPlugins;
    ASSERT_TRUE (reload != nullptr);
    reload();
    EXPECT_TRUE (rail.model.vst3Plugins.contains ("Rescanned Verb"));
    EXPECT_TRUE (rail.model.crateLoops.contains ("after-scan"));
}

// Without a list of its own the rail names the plug-ins the engine knows,
// each once, as they are at the rescan.
TEST_F (BrowserDeskFixture, ARescanNamesThePluginsTheEngineKnows)
{
    auto* engine = studio.engine.getEngine();
    ASSERT_NE (engine, nullptr);
    auto& known = engine->getPluginManager().knownPluginList;
    for (const char* id : { "/p/verb.vst3", "/p/verb-mono.vst3", "/p/comp.vst3" })
    {
        juce::PluginDescription d;
        d.name = juce::String (id).contains ("verb") ? "Scanned Verb" : "Scanned Comp";
        d.pluginFormatName = "VST3";
        d.fileOrIdentifier = id;
        d.uniqueId = (int) juce::String (id).hashCode();
        known.addType (d);
    }
    auto& reload = studio.agent.tools.connectors.hooks.reloadPlugins;
    ASSERT_TRUE (reload != nullptr);
    reload();
    const auto& names = rail.model.vst3Plugins;
    int verbs = 0;
    for (const auto& name : names)
        verbs += name == "Scanned Verb" ? 1 : 0;
    EXPECT_EQ (verbs, 1) << names.joinIntoString (", ");
    EXPECT_TRUE (names.contains ("Scanned Comp")) << names.joinIntoString (", ");
}

// The song box's picker: the songs folder listed while the owner frosts its
// picture, the open song among them; a pick closes the picker and opens the
// song, picking the open song only closes it.
TEST_F (BrowserDeskFixture, ThePickerListsTheSongsAndAPickOpensOne)
{
    ASSERT_TRUE (saveSong (smallSong (3), root.getChildFile ("songs/other.json")));
    int frosted = 0, closed = 0;
    auto picker = browser::pickerForSongs (root.getChildFile ("songs"), "demo", actions, [&closed] { ++closed; }, [&frosted] { ++frosted; });
    ASSERT_NE (picker, nullptr);
    EXPECT_EQ (frosted, 1);
    EXPECT_EQ (picker->model.visible.size(), 2u);

    picker->onPick ("demo");
    EXPECT_EQ (closed, 1);
    EXPECT_EQ (studio.songSession.songName, "demo");
    picker->onPick ("other");
    EXPECT_EQ (closed, 2);
    EXPECT_EQ (studio.songSession.songName, "other");
    EXPECT_EQ (studio.songSession.song.tracks.size(), 3u);
}

TEST_F (BrowserDeskFixture, TheRailsPlacementsListsAndPocketReachTheSongAndTheStatusLine)
{
    // The rail's lists: the crate's loops, and the songs folder's projects.
    browser::crateFolder (root).createDirectory();
    ASSERT_TRUE (saveSong (labLoop(), browser::crateFolder (root).getChildFile ("kept-1.json")));
    actions.refreshCrateRail();
    EXPECT_TRUE (rail.filled);
    EXPECT_TRUE (rail.model.crateLoops.contains ("kept-1"));
    EXPECT_TRUE (rail.model.projects.contains ("demo"));
    desk.scanSongs();
    EXPECT_EQ (songBox.getText(), "demo");

    // A crate row added as new: its tracks tiled into the song, one undo step.
    const auto tracksBefore = studio.songSession.song.tracks.size();
    const auto steps = studio.songSession.history.undoTexts.size();
    actions.railItemToTracksAction ("CRATE", "kept-1");
    EXPECT_EQ (studio.songSession.song.tracks.size(), tracksBefore + 1);
    EXPECT_EQ (studio.songSession.history.undoTexts.size(), steps + 1);
    // The same loop dropped on the canvas lands through the desk's door: tiled in again, one undo step.
    const auto drop = studio::railDropFor ("CRATE\nkept-1", root);
    ASSERT_TRUE (drop.file.existsAsFile());
    studio::landRailDrop (drop, 0.0, actions.railDrops, studio.statusLine);
    EXPECT_EQ (studio.songSession.song.tracks.size(), tracksBefore + 2);
    EXPECT_EQ (studio.songSession.history.undoTexts.size(), steps + 2);
    // Any other row: a new lane through the track desk's rail door.
    actions.railItemToTracksAction ("INSTRUMENTS", "test_sine");
    EXPECT_EQ (added, juce::StringArray { "INSTRUMENTS:test_sine" });

    // The roll's pocket: a name the library lacks is refused on the status line.
    juce::String pocketShown = "unset";
    actions.library.showPocket = [&] (const juce::String& name, const std::vector<double>&, const std::vector<double>&) { pocketShown = name; };
    EXPECT_FALSE (desk.selectPocket ("__no_such_pocket__"));
    EXPECT_FALSE (lastStatus().isEmpty());
    EXPECT_EQ (pocketShown, "unset");
    EXPECT_TRUE (desk.selectPocket ({}));
    EXPECT_EQ (pocketShown, "");
}
// A pocket chosen from the library's grooves is drawn by the roll bound to
// the operations: its name and its sixteen ticks and accents; "Off" clears
// them; a groove with fewer than sixteen slots leaves the roll as it was.
TEST_F (BrowserDeskFixture, APocketChosenIsDrawnByTheRollBoundToTheOperations)
{
    juce::String offsets, accents, shortOne;
    for (int i = 0; i < 16; ++i)
    {
        offsets << (i == 0 ? "" : ",") << juce::String (i % 2 == 0 ? 0.0 : 0.012, 3);
        accents << (i == 0 ? "" : ",") << juce::String (i % 4 == 0 ? 1.0 : 0.7, 1);
    }
    ASSERT_TRUE (root.getChildFile ("library").createDirectory());
    ASSERT_TRUE (root.getChildFile ("library/grooves.json")
                     .replaceWithText ("{\"slouch\": {\"off\": [" + offsets + "], \"vel\": [" + accents + "]},"
                                       " \"stub\": {\"off\": [0, 0.01], \"vel\": [1, 1]}}"));
    PianoRollEditor roll;
    roll::bindPocket (roll, actions);

    ASSERT_TRUE (desk.selectPocket ("slouch"));
    EXPECT_EQ (roll.pocketName, "slouch");
    ASSERT_EQ (roll.pocketOffsets.size(), 16u);
    ASSERT_EQ (roll.pocketAccents.size(), 16u);
    EXPECT_NEAR (roll.pocketOffsets[1], 0.012, 1e-9);
    EXPECT_NEAR (roll.pocketAccents[4], 1.0, 1e-9);
    EXPECT_NEAR (roll.pocketAccents[5], 0.7, 1e-9);
    EXPECT_TRUE (lastStatus().startsWith ("POCKET: slouch"));

    EXPECT_FALSE (desk.selectPocket ("stub"));
    EXPECT_EQ (lastStatus(), "pocket 'stub' has no 16-slot profile");
    EXPECT_EQ (roll.pocketName, "slouch");

    ASSERT_TRUE (desk.selectPocket ({}));
    EXPECT_TRUE (roll.pocketName.isEmpty());
    EXPECT_TRUE (roll.pocketOffsets.empty());
    EXPECT_TRUE (roll.pocketAccents.empty());
}

// A row dropped on a lane, through the desk's bound operations: a crate
// loop lands from the bar it was dropped in as one undo step and says so in
// the transcript; a groove asks the producer; the take's guard, a name out
// of the crate and a track past the song change nothing.
TEST_F (BrowserDeskFixture, ALaneDropLandsThroughTheDesksOperationsAndItsGuards)
{
    browser::crateFolder (root).createDirectory();
    ASSERT_TRUE (saveSong (labLoop(), browser::crateFolder (root).getChildFile ("kept-1.json")));
    const auto ipc = root.getChildFile ("agent/ipc");
    ipc.createDirectory();
    studio.agent.requests.exchangeDir = ipc;
    studio.agent.requests.songName = "demo";

    struct Case
    {
        const char* name;
        int track;
        const char* kind;
        const char* item;
        std::function<void()> arrange;
        int steps;         // undo steps added
        int notesOnTrack1; // afterwards (one before)
        const char* said;  // the last status line ("": none)
        const char* logged; // a transcript line ("": none)
        const char* verb;   // the request's verb ("": none written)
    };
    auto& takes = studio.takes;
    const Case cases[] {
        { "crate loop", 1, "CRATE", "kept-1", [] {}, 1, 2, "", "[ui] kept-1 -> T1 @ bar 2 (1 notes)", "" },
        { "the take on the stand", 1, "CRATE", "kept-1", [&takes] { takes.auditioningTake = true; }, 0, 1,
          studio::SongSession::standGuardText, "", "" },
        { "out of the crate", 1, "CRATE", "../songs/demo", [] {}, 0, 1, "", "[ui] bad loop file", "" },
        { "past the song", 9, "CRATE", "kept-1", [] {}, 0, 1, "", "", "" },
        { "groove", 1, "GROOVES", "mpc", [] {}, 0, 1, "applying groove 'mpc' to T1 (zero tokens)...", "", "groove" },
    };
    const auto before = studio.songSession.song;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        studio.songSession.song = before;
        takes.auditioningTake = false;
        statuses.clear();
        activitySink().clearRecorded();
        ipc.getChildFile ("request.json").deleteFile();
        c.arrange();
        const auto steps = studio.songSession.history.undoTexts.size();

        ASSERT_TRUE (actions.railDrops.laneItem != nullptr);
        actions.railDrops.laneItem (c.track, c.kind, c.item, 6.7); // the lane's drop, through the library's door

        EXPECT_EQ ((int) (studio.songSession.history.undoTexts.size() - steps), c.steps);
        const auto& notes = studio.songSession.song.tracks[1].notes;
        EXPECT_EQ ((int) notes.size(), c.notesOnTrack1);
        if (c.steps > 0)
        {
            EXPECT_TRUE (std::any_of (notes.begin(), notes.end(), [] (const SongNote& n) { return n.start == 4.0; }))
                << "the loop starts at the bar it was dropped in";
        }
        EXPECT_EQ (lastStatus(), c.said);
        if (juce::String (c.logged).isNotEmpty())
        {
            EXPECT_TRUE (activitySink().recordedTexts().contains (c.logged)) << activitySink().recordedTexts().joinIntoString ("\n");
        }
        const auto request = juce::JSON::parse (ipc.getChildFile ("request.json").loadFileAsString());
        EXPECT_EQ (request["verb"].toString(), c.verb) << juce::JSON::toString (request);
    }
    takes.auditioningTake = false;
}

// A new project: the starter song opens, and the song box's names, the rail's
// projects and the rail's open song follow it.
TEST_F (BrowserDeskFixture, ANewProjectOpensAndTheListsFollow)
{
    juce::StringArray shownElsewhere;
    desk.bindSongName ([&] (const juce::String& name) { shownElsewhere.add (name); });
    actions.refreshCrateRail(); // the rail filled, as the window starts
    desk.scanSongs();
    ASSERT_FALSE (rail.model.projects.contains ("untitled_1"));

    actions.newProject();
    EXPECT_EQ (studio.songSession.songName, "untitled_1");
    EXPECT_FALSE (studio.songSession.song.tracks.empty());
    EXPECT_EQ (songBox.getText(), "untitled_1");
    juce::StringArray items;
    for (int i = 0; i < songBox.getNumItems(); ++i)
        items.add (songBox.getItemText (i));
    EXPECT_TRUE (items.contains ("untitled_1"));
    EXPECT_TRUE (items.contains ("demo"));
    EXPECT_TRUE (rail.model.projects.contains ("untitled_1"));
    EXPECT_EQ (rail.model.currentSong, "untitled_1");
    EXPECT_EQ (shownElsewhere, juce::StringArray ("untitled_1"));

    // Back to the first song by name: the names follow again, the lists keep both.
    actions.songPickedAction ("demo");
    EXPECT_EQ (studio.songSession.songName, "demo");
    EXPECT_EQ (songBox.getText(), "demo");
    EXPECT_EQ (rail.model.currentSong, "demo");
    EXPECT_TRUE (rail.model.projects.contains ("untitled_1"));
}

// The Sounds button on reads the Sounds rail again, and the button's tooltip
// counts what it holds.
// A song without chords starts the chord vote; the vote's step that ends
// with chords tells the session once, and the steps after it say nothing.
TEST_F (BrowserDeskFixture, AChordVoteThatFindsChordsIsToldOnceToTheSessionsFollowers)
{
    ASSERT_TRUE (root.getChildFile ("tools").createDirectory());
    root.getChildFile ("tools/chordvote.py")
        .replaceWithText ("import json\nprint('CHORDS_JSON ' + json.dumps({'chords': [{'bar': 1, 'chord': 'Dm'}]}))\n");
    juce::StringArray heard;
    const auto follower = studio.songSession.listenChordVote ([&heard] (const juce::String& song) { heard.add (song); });
    ASSERT_TRUE (studio.songSession.song.chords.empty());
    studio.songSession.hooks.refreshChords();
    auto& vote = studio.agentLink().tools.chordVote;
    ASSERT_TRUE (test::waitUntil ([&vote] { return ! vote.process.isRunning(); }, 30000));
    for (juce::uint32 now = 0; now < 20 * ChordVote::pollMs && heard.isEmpty(); now += ChordVote::pollMs)
        desk.chordVoteStep (studio.nowMs() + now);
    EXPECT_EQ (heard, juce::StringArray ({ "demo" }));
    EXPECT_EQ (vote.voted.size(), 1u);
    desk.chordVoteStep (studio.nowMs() + 100000);
    EXPECT_EQ (heard.size(), 1) << "one notice a vote";
}

TEST_F (BrowserDeskFixture, TheSoundsRailReadAgainCountsItsSoundsOnTheSoundsButton)
{
    desk.seams.offeredInstruments = [] { return juce::StringArray { "pluck", "organ_soul" }; };
    actions.loadPresetLibraryAction (true);
    ASSERT_GT (sounds.soundCount(), 0);
    EXPECT_EQ (soundsButton.getTooltip(), desk.soundsRailTooltip());
    EXPECT_TRUE (soundsButton.getTooltip().contains (juce::String (sounds.soundCount()) + " sounds"));
}

// The track menus' doors: the count they show is the rail's, as the File
// menu's caption says it; a browse points the track (one of the song's) and
// brings the Sounds rail up once.
TEST_F (BrowserDeskFixture, TheTrackMenusDoorsCountTheSoundsRailAndBringItUpOnATrack)
{
    desk.seams.offeredInstruments = [] { return juce::StringArray { "pluck", "organ_soul" }; };
    actions.loadPresetLibraryAction (true);
    const auto& soundCount = actions.panelLinks.soundCount;
    const auto& browseSounds = actions.panelLinks.browseSounds;
    ASSERT_TRUE (soundCount && browseSounds);
    EXPECT_EQ (soundCount(), browser::thousands (sounds.soundCount()));
    EXPECT_EQ (desk.soundsRailCaption()(), "Sounds Rail (" + soundCount() + " sounds)");

    // The song has two tracks; the rail's button is down or up before the browse.
    struct Case { int track; bool railUp; bool pointed; bool clicked; };
    for (const auto& c : { Case { 1, false, true, true }, Case { 7, false, false, true }, Case { 0, true, true, false } })
    {
        std::vector<int> pointed;
        actions.laneDoors.point = [&pointed] (int lane) { pointed.push_back (lane); };
        int clicks = 0;
        soundsButton.onClick = [&clicks] { ++clicks; };
        soundsButton.setToggleState (c.railUp, juce::dontSendNotification);
        browseSounds (c.track);
        EXPECT_EQ (pointed, c.pointed ? std::vector<int> { c.track } : std::vector<int> {}) << c.track;
        EXPECT_TRUE (soundsButton.getToggleState()) << c.track;
        EXPECT_EQ (clicks, c.clicked ? 1 : 0) << c.track;
    }
}

// The describe self-check: the Files button shows the rail, the window lays
// out, the check runs on the rail, and the window lays out again over its answer.
TEST_F (BrowserDeskFixture, TheDescribeSelfTestShowsTheRailAndLaysOutAroundTheCheck)
{
    juce::StringArray steps;
    filesButton.setToggleState (false, juce::dontSendNotification);
    const auto heard = studio.viewState.layout.listen ([&] (bool)
    {
        const bool railOn = filesButton.getToggleState();
        if (railOn)
            rail.setSize (220, 400); // the window's layout seats the rail while its button is on
        steps.add ("layout over '" + rail.filterBox.getText() + "'" + (railOn ? ", rail on" : ", rail off"));
    });
    rail.model.instruments = { "bass_warm", "organ" };
    EXPECT_EQ (desk.describeSelfTest(), "[describe] header=1 rows=2 cleared=1 ok=1");
    EXPECT_EQ (steps, juce::StringArray ({ "layout over '', rail on", "layout over 'warm analog bass', rail on" }));
}
} // namespace mivodaw::test
