// The imports' desk bound over the services alone (no window): files dropped
// at a lane land on the song (the lanes brought back from behind the stage)
// and the first refusal among them is the status line's one line; a
// finished import joins its lanes into the open song; a track takes a source
// from the rail through the window's operation; audio dropped at a lane's
// beat lands through the desk's own drop jobs on that lane (or a track of its
// own) at the start of that bar, one undo step, and opens the folded family
// it landed in; a rail sound goes to the pointed track.
#include "EditingTestSupport.h"
#include "Support/MidiBytes.h"
#include "editing/ImportDesk.h"
#include "lanes/LaneStack.h"
#include "song/SongFile.h"
#include "../studio/BareStudioFixture.h"

namespace mivodaw::test
{
namespace
{
struct ImportDeskFixture : BareStudioFixture
{
    editing::ImportDesk desk { studio, actions, studio.paths };
    studio::SongSession& session = studio.songSession;
    juce::File drops = makeTempFolder ("drops");
    juce::StringArray audio;
    int stageLeaves = 0;

    ImportDeskFixture()
    {
        const auto file = root.getChildFile ("songs/demo.json");
        EXPECT_TRUE (saveSong (smallSong (2), file));
        EXPECT_TRUE (session.loadSong (file));
        session.afterSongOpened();
        desk.seams.leaveStage = [this] { ++stageLeaves; };
        desk.seams.importAudio = [this] (const juce::File& f, int lane, double beat)
        {
            audio.add (f.getFileName() + "@" + juce::String (lane) + ":" + juce::String (beat));
        };
        desk.bind();
        statuses.clear();
    }

    juce::File write (const juce::String& name, const juce::MemoryBlock& bytes) const
    {
        const auto f = drops.getChildFile (name);
        EXPECT_TRUE (f.replaceWithData (bytes.getData(), bytes.getSize()));
        return f;
    }
    size_t undoDepth() const { return session.history.undoTexts.size(); }
};
} // namespace

TEST_F (ImportDeskFixture, DroppedFilesLandAndTheFirstRefusalIsTheStatusLinesOneLine)
{
    const auto riff = write ("riff.mid", oneNoteFile (480, 960, 100));
    const auto loop = write ("loop.wav", juce::MemoryBlock ("RIFF", 4));
    const auto folder = drops.getChildFile ("a folder.mid");
    ASSERT_TRUE (folder.createDirectory());
    const juce::StringArray dropped { drops.getChildFile ("missing.mid").getFullPathName(), riff.getFullPathName(),
                                      folder.getFullPathName(), loop.getFullPathName() };
    const auto before = session.song.tracks[1].notes.size();
    const auto depth = undoDepth();

    desk.importDropped (dropped, 1, 6.5);

    // The MIDI file's note on lane 1 from the bar's start, one undo step; the
    // audio on its road to the tempo probe; the stage left for each that landed.
    ASSERT_EQ (session.song.tracks[1].notes.size(), before + 1);
    EXPECT_DOUBLE_EQ (session.song.tracks[1].notes.back().start, 5.0);
    EXPECT_EQ (undoDepth(), depth + 1);
    EXPECT_EQ (audio, juce::StringArray ({ "loop.wav@1:6.5" }));
    EXPECT_EQ (stageLeaves, 2);
    // The first refusal is the status line's last word; the folder's is not said.
    EXPECT_EQ (lastStatus(), "can't take missing.mid - not a file");
    for (const auto& s : statuses)
        EXPECT_FALSE (s.contains ("a folder")) << s;

    // Nothing refused: nothing said about refusals, and the song as it was
    // after a file that only goes to the probe.
    statuses.clear();
    const auto song = songToText (session.song);
    desk.importDropped ({ loop.getFullPathName() }, -1, 0.0);
    EXPECT_EQ (songToText (session.song), song);
    for (const auto& s : statuses)
        EXPECT_FALSE (s.startsWith ("can't")) << s;
}

TEST_F (ImportDeskFixture, AFinishedImportJoinsItsLanesAndATrackTakesItsSource)
{
    auto imported = smallSong (1);
    imported.tracks[0].id = imported.tracks[0].name = "Imported";
    const auto file = root.getChildFile ("songs/imported.json");
    ASSERT_TRUE (saveSong (imported, file));
    const auto depth = undoDepth();

    auto& join = studio.agent.tools.connectors.hooks.joinSong;
    ASSERT_TRUE (join != nullptr);
    join (file);
    ASSERT_EQ (session.song.tracks.size(), 3u);
    EXPECT_EQ (session.song.tracks[2].name, "Imported");
    EXPECT_EQ (undoDepth(), depth + 1);
    EXPECT_EQ (session.songName, "demo");

    ASSERT_TRUE (actions.setTrackSource != nullptr);
    actions.setTrackSource (0, "INSTRUMENTS", "pluck2");
    EXPECT_EQ (session.song.tracks[0].sourceRef, "pluck2");
    EXPECT_EQ (undoDepth(), depth + 2);
}

TEST_F (ImportDeskFixture, AudioDroppedAtALanesBeatLandsThereWithOneUndoStep)
{
    ScopedEnv noProbe { "MIVODAW_NO_WARP_PROBE", "1" }; // placed at once, as the probe's jobs do with no answer
    desk.seams.importAudio = {}; // the desk's own drop jobs
    int backs = 0, folds = -9, revealed = -9;
    desk.seams.backToArrangement = [&backs] { ++backs; };
    actions.laneDoors.openFamilyOf = [&folds] (int lane) { folds = lane; };
    actions.laneDoors.reveal = [&revealed] (int lane) { revealed = lane; };

    struct Case
    {
        const char* what;
        int lane;
        double beat;
        int rollTrack; // -2: the roll does not show
        int landedOn;
        size_t tracks;
        double startBeat;
    };
    const Case cases[] = {
        { "on the audio lane, at its bar's start", 1, 6.5, -2, 1, 2, 4.0 },
        { "on an instrument lane: a track of its own below", 0, 9.0, -2, 1, 3, 8.0 },
        { "on no lane: a track at the end", -1, 0.0, -2, 2, 3, 0.0 },
        { "the roll's track takes it wherever it fell", -1, 4.0, 1, 1, 2, 4.0 },
    };
    const auto wav = writeWav (root.getChildFile ("songs/media/break.wav"));
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto song = namedTracks ({ "Keys", "Loops" }, 8);
        song.tracks[1].sourceKind = "audio";
        const auto file = root.getChildFile ("songs/drop.json");
        ASSERT_TRUE (saveSong (song, file));
        ASSERT_TRUE (session.loadSong (file));
        session.afterSongOpened();
        // The roll on show over the open song, as its binding keeps it.
        studio.viewState.roll = c.rollTrack == -2 ? studio::RollOnShow {} : studio::RollOnShow { true, &session.song, c.rollTrack };
        backs = 0;
        folds = revealed = -9;
        const auto depth = undoDepth();

        desk.importDropped ({ wav.getFullPathName() }, c.lane, c.beat);

        ASSERT_EQ (session.song.tracks.size(), c.tracks);
        const auto& t = session.song.tracks[(size_t) c.landedOn];
        ASSERT_EQ (t.audioClips.size(), 1u);
        EXPECT_EQ (t.audioClips[0].file, "songs/media/break.wav");
        EXPECT_DOUBLE_EQ (t.audioClips[0].startBeat, c.startBeat);
        EXPECT_EQ (undoDepth(), depth + 1);
        EXPECT_TRUE (lastStatus().startsWith ("THE THRESHOLD: break.wav -> " + t.name)) << lastStatus();
        EXPECT_EQ (backs, 1);
        EXPECT_EQ (revealed, c.landedOn);
        EXPECT_EQ (folds, c.lane >= 0 ? c.lane : -9); // the lane it fell on opens its family; no lane, nothing
        EXPECT_EQ (desk.drops.pending(), 0u);
    }

    // An unreadable file lands nowhere and opens no family.
    const auto broken = root.getChildFile ("songs/media/broken.wav");
    ASSERT_TRUE (broken.replaceWithText ("not audio"));
    const auto before = songToText (session.song);
    folds = -9;
    desk.placeAudio (broken, broken, 1, 0.0, {});
    EXPECT_EQ (songToText (session.song), before);
    EXPECT_EQ (folds, -9);
}

// Audio dropped on a lane of a folded family lands there and opens that
// family on the lanes (kept with the song's view); the other fold stays.
TEST_F (ImportDeskFixture, AudioDroppedIntoAFoldedFamilyOpensItOnTheLanes)
{
    ScopedEnv noProbe { "MIVODAW_NO_WARP_PROBE", "1" };
    desk.seams.importAudio = {}; // the desk's own drop jobs
    juce::Component window;
    window.setBounds (0, 0, 1200, 600);
    lanes::LaneStack stack { studio, actions, window };
    const auto following = stack.followSong ([] {});
    actions.laneDoors.openFamilyOf = [&stack] (int lane) { stack.openFamilyOf (lane); }; // as the stack's binding fills it

    auto song = familySong(); // sixteen lanes: the tracks fall into families
    song.tracks[1].sourceKind = "audio";
    const auto file = root.getChildFile ("songs/big.json");
    ASSERT_TRUE (saveSong (song, file));
    ASSERT_TRUE (session.loadSong (file));
    session.afterSongOpened();
    ASSERT_GE (stack.laneFamilies.size(), 2u);
    const auto kit = stack.laneFamilies[0];
    const auto other = stack.laneFamilies[1].key;
    ASSERT_EQ (kit.key, "kit");
    ASSERT_TRUE (1 >= kit.firstLane && 1 < kit.firstLane + kit.laneCount);
    stack.foldedFamilies = { kit.key, other };
    // The window's layout pass hides the folded families' lanes.
    std::vector<std::set<juce::String>> laidOut;
    stack.binder.layoutWindow = [&] { laidOut.push_back (stack.foldedFamilies); };

    const auto wav = writeWav (root.getChildFile ("songs/media/break.wav"));
    desk.importDropped ({ wav.getFullPathName() }, 1, 4.0);

    ASSERT_EQ (session.song.tracks[1].audioClips.size(), 1u);
    EXPECT_EQ (stack.foldedFamilies, std::set<juce::String> { other }) << "only the family it landed in opens";
    ASSERT_FALSE (laidOut.empty());
    EXPECT_EQ (laidOut.back(), std::set<juce::String> { other }) << "the lanes laid out again with the family open";
    const auto viewFile = home.getChildFile (".config/mivodaw/view_state.json");
    EXPECT_EQ (studio::readViewState (viewFile, "big").folds, std::set<juce::String> { other });
}

// A sound from the rail goes to the pointed track.
TEST_F (ImportDeskFixture, ARailSoundGoesToThePointedTrack)
{
    studio.currentSelection.pointedTrack = 1;
    actions.railDoubleClickAction ("INSTRUMENTS", "pluck2");
    EXPECT_EQ (session.song.tracks[1].sourceRef, "pluck2");
    EXPECT_NE (session.song.tracks[0].sourceRef, "pluck2");
    studio.currentSelection.pointedTrack = -1;
    actions.railDoubleClickAction ("INSTRUMENTS", "saw");
    EXPECT_EQ (lastStatus(), studio::WindowActions::selectTrackForSoundText);
}
} // namespace mivodaw::test
