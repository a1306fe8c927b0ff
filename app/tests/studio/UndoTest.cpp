// Whole-song undo: sixty steps, redo emptied by an edit, the song as its
// text reads back, mutes rebuilt from the tracks, notes reselected by
// identity, and the take kept in the engine while it is heard.
#include "StudioTestSupport.h"
#include "base/ActivitySink.h"
#include "studio/SongSnapshot.h"

using namespace mivodaw;
using namespace mivodaw::studio;
using test::ScopedEnv;

namespace
{
juce::String textOf (const Song& s) { return songToText (s); }

// The song the reader makes of a song's own text.
Song readBack (const Song& s)
{
    Song read;
    EXPECT_TRUE (songFromVar (parseSongText (songToText (s)), read));
    return read;
}

struct UndoFixture : ::testing::Test
{
    ScopedEnv nullAudio { "MIVODAW_NULL_AUDIO", "1" };
    juce::File root = test::makeProjectRoot();
    test::FakeClock clock;
    Studio studio { base::ProjectPaths { root } };
    SongSession& session = studio.songSession;
    Selection selection;
    int undoHookCalls = 0, selectionHookCalls = 0;
    Connection undoHeard, selectionHeard;

    UndoFixture()
    {
        activitySink().clearRecorded();
        session.selection = &selection;
        undoHeard = session.listen ([this] (const SongChange& c) { undoHookCalls += c.kind == SongChange::Kind::history ? 1 : 0; });
        selectionHeard = selection.listen ([this] (const SelectionChange& c) { selectionHookCalls += c.has (SelectionChange::block) ? 1 : 0; });
    }

    void open (const Song& s, bool withEngine = false)
    {
        if (withEngine)
            studio.engine.createEngine (studio.paths, true);
        const auto f = root.getChildFile ("songs/demo.json");
        ASSERT_TRUE (saveSong (s, f));
        ASSERT_TRUE (session.loadSong (f));
        session.afterSongOpened();
    }

    void editTempo (double bpm)
    {
        auto s = session.song;
        s.bpm = bpm;
        session.commit (std::move (s), "tempo");
    }

    int linesSaying (const juce::String& text) const
    {
        int n = 0;
        for (const auto& line : activitySink().recordedTexts())
            n += line == text ? 1 : 0;
        return n;
    }
};
} // namespace

TEST_F (UndoFixture, SixtyUndosWalkBackSixtyEditsAndTheNextHasNothing)
{
    open (test::smallSong());
    for (int i = 1; i <= 61; ++i)
        editTempo (100 + i);

    ASSERT_EQ (session.history.undoTexts.size(), 60u);
    for (int i = 60; i >= 1; --i)
    {
        session.undo();
        EXPECT_EQ (session.song.bpm, 100 + i) << "undo " << 61 - i;
    }
    EXPECT_EQ (linesSaying ("[ui] undo"), 60);
    EXPECT_EQ (linesSaying ("[ui] nothing to undo"), 0);
    session.undo();
    EXPECT_EQ (session.song.bpm, 101);
    EXPECT_EQ (linesSaying ("[ui] nothing to undo"), 1);
    EXPECT_EQ (session.history.redoTexts.size(), 60u);
}

TEST_F (UndoFixture, AnEditEmptiesRedoAndUndoThenRedoGivesTheSameSong)
{
    open (test::smallSong (3));
    auto s = session.song;
    s.tracks[1].notes.push_back ({ 1.0 / 3.0, 0.1 + 0.2, 64, 0.7, 0.5, "x" });
    session.commit (s, "note");
    const auto afterEdit = textOf (session.song);

    session.undo();
    EXPECT_TRUE (session.history.canRedo());
    session.redo();
    EXPECT_EQ (textOf (session.song), afterEdit);
    EXPECT_TRUE (session.history.canUndo());
    EXPECT_FALSE (session.history.canRedo());

    session.undo();
    ASSERT_TRUE (session.history.canRedo());
    const int hookCallsBefore = undoHookCalls;
    editTempo (90);
    EXPECT_FALSE (session.history.canRedo()); // the redo button goes dark
    EXPECT_GT (undoHookCalls, hookCallsBefore);
    session.redo(); // silent, nothing changes
    EXPECT_EQ (session.song.bpm, 90);
}

TEST_F (UndoFixture, ASnapshotIsTheSongItsTextReadsBackAs)
{
    Song s = test::smallSong (2);
    auto& t = s.tracks[0];
    t.notes.push_back ({ 0.1 + 0.2, 1.1 + 0.2, 61, 0.123456789012345678, 1.0 / 7.0, {} });
    t.notes.push_back ({ 1.0e-7, 2.0e5 + 1.0 / 3.0, 62, 0.5, 1.0, "pat:x:0:0" });
    t.gainDb = std::nan ("");
    SongAudioClip clip;
    clip.file = "songs/media/a.wav";
    clip.startBeat = 3.999999999999999;
    clip.crossfade = false; // not kept in the file
    t.audioClips.push_back (clip);
    auto* extra = new juce::DynamicObject();
    extra->setProperty ("deep", juce::Array<juce::var> { 0.1 + 0.7, juce::var ("text") });
    t.extra = juce::var (extra);
    s.tempoMap.push_back ({ 2.0 / 3.0, 133.33333333333333, 1.0 });

    const auto step = makeSongSnapshot (s);
    const auto read = readBack (s);
    const auto restored = step->song();
    EXPECT_EQ (textOf (restored), textOf (read));
    EXPECT_EQ (restored.tracks[0].notes[1].start, read.tracks[0].notes[1].start);
    EXPECT_EQ (restored.tracks[0].notes[2].len, read.tracks[0].notes[2].len);
    EXPECT_EQ (restored.tracks[0].audioClips[0].crossfade, read.tracks[0].audioClips[0].crossfade);
    EXPECT_NE (restored.tracks[0].notes[1].start, s.tracks[0].notes[1].start); // the text's digits, not the value's

    // A later change inside the live song's kept values leaves the step alone.
    extra->setProperty ("deep", 5);
    EXPECT_EQ (textOf (step->song()), textOf (read));

    // A step after an edit of one track shares the others and still reads back exactly.
    auto edited = s;
    edited.tracks[1].notes[0].start = 0.1 + 0.7;
    const auto next = makeSongSnapshot (edited, step.get());
    EXPECT_FALSE (next->sharesTrack (*step, 1));
    EXPECT_EQ (textOf (next->song()), textOf (readBack (edited)));
    edited.bpm = 99; // a song-level change: the unchanged track is shared
    const auto third = makeSongSnapshot (edited, next.get());
    EXPECT_TRUE (third->sharesTrack (*next, 1));
    EXPECT_EQ (textOf (third->song()), textOf (readBack (edited)));

    // New patterns change how every track reads: nothing is shared.
    edited.patterns.push_back ({ "p", 4.0, { SongNote {} } });
    const auto fourth = makeSongSnapshot (edited, third.get());
    EXPECT_FALSE (fourth->sharesTrack (*third, 1));
}

TEST_F (UndoFixture, UndoRestoresInMemoryAndWritesNoTemporarySongFile)
{
    open (test::smallSong());
    const auto temp = juce::File::getSpecialLocation (juce::File::tempDirectory);
    const auto before = temp.findChildFiles (juce::File::findFiles, false, "*.song").size();
    editTempo (133);
    session.undo();
    session.redo();
    EXPECT_EQ (temp.findChildFiles (juce::File::findFiles, false, "*.song").size(), before);
    EXPECT_EQ (session.song.bpm, 133);
}

// The tracks' mutes come back with the song, the bus row's with the step
// (it was muted when the undone edit was made), and the solos stay.
TEST_F (UndoFixture, MutesComeBackFromTheTracksAndTheStepAndSolosStay)
{
    auto band = test::smallSong (2);
    band.buses.push_back ({});
    band.buses.back().id = "verb";
    open (band);
    auto& e = studio.engine;
    auto s = session.song;
    s.tracks[1].muted = true;
    session.commit (s, "mute");
    e.mutedTracks = { 1, 2 }; // track 1 and the first bus row
    e.soloedTracks = { 0, 2 };

    editTempo (99);
    session.undo();
    EXPECT_EQ (e.mutedTracks, std::set<int> ({ 1, 2 }));
    EXPECT_EQ (e.soloedTracks, std::set<int> ({ 0, 2 }));
    session.undo(); // the mute of track 1; the bus row was not muted then
    EXPECT_EQ (e.mutedTracks, std::set<int> {});
    EXPECT_EQ (e.soloedTracks, std::set<int> ({ 0, 2 }));
}

TEST_F (UndoFixture, SelectedNotesComeBackByIdentityDuplicatesToTheFirst)
{
    auto base = test::smallSong (2);
    base.tracks[1].notes = { { 0.0, 1, 60, 0.8, 1, {} }, { 2.0, 1, 62, 0.8, 1, {} }, { 2.0, 1, 62, 0.8, 1, {} } };
    open (base);

    // An edit that puts a new note first on track 1 shifts every index.
    auto s = session.song;
    s.tracks[1].notes.insert (s.tracks[1].notes.begin(), SongNote { 8.0, 1, 70, 0.8, 1, {} });
    session.commit (s, "note");
    selection.noteSelection = { { 1, { 2, 3 } } }; // the two equal notes at 2.0

    const int calls = selectionHookCalls;
    session.undo();
    EXPECT_EQ (selection.noteSelection, (std::map<int, mivodaw::studio::NoteIndices> { { 1, { 1 } } }));
    EXPECT_GT (selectionHookCalls, calls);

    selection.noteSelection = { { 1, { 0 } } }; // the note at 0, pitch 60
    session.redo();
    EXPECT_EQ (selection.noteSelection, (std::map<int, mivodaw::studio::NoteIndices> { { 1, { 1 } } }));
}

TEST_F (UndoFixture, UndoWhileTheTakeIsHeardKeepsTheTakeInTheEngine)
{
    open (test::smallSong (2), true);
    ASSERT_NE (studio.engine.getEdit(), nullptr);
    editTempo (140);

    studio.takes.takeSong = test::smallSong (3);
    studio.takes.takeSong.bpm = 77;
    studio.takes.hasPendingTake = studio.takes.auditioningTake = true;

    session.undo(); // no guard on undo
    EXPECT_EQ (session.song.bpm, 120);
    EXPECT_EQ (studio.engine.getEngineSong().bpm, 77);
    EXPECT_EQ (studio.engine.getEngineSong().tracks.size(), 3u);
}

TEST_F (UndoFixture, GuardsRefuseWithTheirTextsAndPushNothing)
{
    open (test::smallSong());
    juce::StringArray statuses;
    const auto heard = test::hearStatus (studio.statusLine, [&] (const juce::String& t) { statuses.add (t); });

    EXPECT_TRUE (session.standGuard());
    EXPECT_TRUE (session.pendingGuard());

    studio.takes.hasPendingTake = true;
    EXPECT_TRUE (session.standGuard());
    EXPECT_FALSE (session.pendingGuard());
    EXPECT_FALSE (session.pendingGuard (true));
    studio.takes.auditioningTake = true;
    EXPECT_FALSE (session.standGuard());

    EXPECT_EQ (statuses, juce::StringArray ({ "resolve the pending take first (KEEP/PASS)",
                                              "the take is on the stand - KEEP it (or PASS) before editing the song" }));
    EXPECT_EQ (linesSaying ("[ui] resolve the pending take first (KEEP/PASS)"), 1);
    EXPECT_FALSE (session.history.canUndo());
}

TEST_F (UndoFixture, EachEditStatesItsOwnAfterSteps)
{
    open (test::smallSong (2), true);
    int rebuilt = 0;
    const auto heard = session.listen ([&] (const SongChange& c) { rebuilt += c.remakesLanes() ? 1 : 0; });
    const auto fileTime = session.songFile.getLastModificationTime();

    // The block's ending: written now, engine stale, selection repainted.
    session.pushUndo();
    session.song.tracks[0].notes[0].pitch = 70;
    studio.engine.engineUpdatePending = false;
    const int calls = selectionHookCalls;
    session.finishEdit ("block", blockEditSteps);
    EXPECT_TRUE (studio.engine.engineUpdatePending);
    EXPECT_EQ (session.saveCountdown, -1);
    EXPECT_EQ (selectionHookCalls, calls + 1);
    EXPECT_EQ (rebuilt, 0);
    Song onDisk;
    ASSERT_TRUE (loadSong (session.songFile, onDisk));
    EXPECT_EQ (onDisk.tracks[0].notes[0].pitch, 70);
    juce::ignoreUnused (fileTime);

    // Countdown, the song on show by delta, lanes rebuilt.
    session.song.tracks[0].gainDb = -4;
    session.finishEdit ("gain", { AfterEdit::Save::countdown, AfterEdit::Engine::onShow, AfterEdit::Lanes::rebuild });
    EXPECT_EQ (session.saveCountdown, 30);
    EXPECT_FALSE (studio.engine.engineUpdatePending);
    EXPECT_EQ (studio.engine.getEngineSong().tracks[0].gainDb, -4);
    EXPECT_EQ (rebuilt, 1);
    EXPECT_EQ (session.history.undoTexts.size(), 1u); // one push for both steps
}

TEST (NumberAsWritten, EveryNumberReadsBackAsTheSongTextGivesIt)
{
    // The truth is the framework's own writer and reader: one number in a
    // one-element array, written as the song file writes and parsed back.
    const auto throughText = [] (double x)
    {
        juce::Array<juce::var> one { juce::var (x) };
        return (double) juce::JSON::parse (juce::JSON::toString (juce::var (one), true))[0];
    };
    std::vector<double> values {
        0.1 + 0.2, 1.0 / 3.0, 2.0 / 3.0, 0.8, 0.05, 1.0e-5, 1.000001e-5, 9.9999e-5, 1.0e-4, 0.00123456789012345678,
        1.0 + 1.0 / 65536.0, 3.0 + 3.0 / 65536.0, 7.0 + 5.0 / 65536.0, 9.999999999999998, 99.99999999999999, 123.456789012345678,
        999999.9999999999, 1.0e6 + 0.1, 12345678.9, 1.0e-7, -0.1 - 0.2, -1.0 / 3.0, -1.0 - 1.0 / 65536.0, 31.3, 4.0 * 0.7,
    };
    juce::Random random (31);
    for (int i = 0; i < 20000; ++i)
    {
        const double scale = std::pow (10.0, random.nextInt (juce::Range<int> (-6, 8)));
        values.push_back ((random.nextDouble() - 0.5) * scale);
    }
    for (const auto x : values)
        ASSERT_EQ (numberAsWritten (x), throughText (x)) << juce::String (x, 20);
}
