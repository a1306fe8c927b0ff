// The keyboard self-test: its plain parts as tables (fingerprint, verdict,
// pad scenes, click writes, grid edge step, desk width, face chrome, seed
// fragment, a plain clip grab), and whole runs on a window: every check
// passing on the demo song with the user's song left untouched, faulty
// actions caught by the rows meant for them, and an unwritable verdict folder.
#include "mainwindow/MainWindowTestSupport.h"
#include "agentlink/AskFragments.h"
#include "audioengine/ClickTrack.h"
#include "factory/Faces.h"
#include "lanes/grid/GridModel.h"
#include "live/PadGridModel.h"
#include "rigs/KeyTest.h"
#include "studio/Selection.h"
#include "studio/TransportRules.h"
#include "theme/DeviceStyle.h"
#include <gtest/gtest.h>

using namespace mivodaw;
using namespace mivodaw::test;

TEST (KeyTestParts, FingerprintAndVerdictText)
{
    Song song;
    EXPECT_EQ (keytest::notesFingerprint (song), "");
    song.tracks.resize (1);
    EXPECT_EQ (keytest::notesFingerprint (song), "");
    SongNote a, b;
    a.start = 0.0;
    a.pitch = 60;
    b.start = 2.0;
    b.pitch = 64;
    song.tracks[0].notes = { a, b };
    EXPECT_EQ (keytest::notesFingerprint (song), "0.0000:60;2.0000:64;");
    song.tracks[0].notes[1].start = 1.23456;
    EXPECT_EQ (keytest::notesFingerprint (song), "0.0000:60;1.2346:64;");

    EXPECT_EQ (keytest::verdictText (74, 1), "{\"pass\": 74, \"fail\": 1}");
    EXPECT_EQ (keytest::verdictText (75, 0), "{\"pass\": 75, \"fail\": 0}");

    EXPECT_EQ (keytest::deskWidthFor (0), 340);
    EXPECT_EQ (keytest::deskWidthFor (2), 504);

    EXPECT_EQ (seedPiece (true), "\"seed_skeleton\": true, ");
    EXPECT_EQ (seedPiece (false), "");
}

TEST (KeyTestParts, PadSceneUnderAPoint)
{
    struct Case
    {
        int scenes, page, width, x, scene;
    };
    const Case cases[] = {
        { 20, 0, 400, 10, 0 },   { 20, 0, 400, 399, 7 },  { 20, 1, 400, 10, 8 }, { 20, 2, 400, 310, 19 },
        { 20, 5, 400, 310, 19 }, // past the last page: the last page
        { 20, -1, 400, 60, 1 },  // a negative page: the first
        { 0, 0, 400, 10, 0 },    // no scenes still lays out one pad
        { 20, 0, 5, 1, -1 },     // narrower than its eight pads
        { 20, 2, 400, 405, -1 }, // right of the last pad
    };
    for (const auto& c : cases)
        EXPECT_EQ (live::padSceneAt (c.scenes, c.page, c.width, c.x), c.scene) << c.scenes << " scenes page " << c.page << " x " << c.x;

    PadGrid pads;
    pads.setBounds (0, 0, 400, 56);
    pads.sceneCount = [] { return 20; };
    pads.page = 1;
    EXPECT_EQ (pads.sceneAt ({ 10, 28 }), 8);
    pads.sceneCount = {};
    EXPECT_EQ (pads.sceneAt ({ 10, 28 }), 0);
}

TEST (KeyTestParts, ClickSettingsAreWrittenOnlyWhenTheyDiffer)
{
    studio::MetronomeSettings s;
    s.on = true;
    s.countIn = 2;
    s.recordingOnly = true;
    s.emphasiseBars = true;
    const studio::ClickTrackValues engineDefaults;
    const studio::StoredClickValues neverWritten;

    struct Case
    {
        float setting, written;
    };
    for (const auto& c : { Case { 0.1f, 0.2f }, Case { 1.5f, 1.0f }, Case { 0.5f, 0.5f } })
    {
        s.gain = c.setting;
        const auto w = studio::clickWrites (s, engineDefaults, neverWritten);
        ASSERT_TRUE (w.gain.has_value());
        EXPECT_FLOAT_EQ (*w.gain, c.written);
        EXPECT_EQ (w.on, std::optional<bool> (true));
        EXPECT_EQ (w.countIn, 2);

        // The edit now holds what was written: a second pass writes none of the four, the count-in again.
        const studio::ClickTrackValues held { *w.on, *w.recordingOnly, *w.emphasiseBars, *w.gain };
        const studio::StoredClickValues stored { held.on, held.recordingOnly, held.emphasiseBars, held.gain };
        const auto again = studio::clickWrites (s, held, stored);
        EXPECT_FALSE (again.writesAny()) << c.setting;
        EXPECT_EQ (again.countIn, 2);
    }

    // A cached value whose stored property went astray is written again.
    s.gain = 0.6f;
    const studio::ClickTrackValues held { true, true, true, 0.6f };
    studio::StoredClickValues stored { true, true, true, 0.6f };
    stored.recordingOnly = false;
    const auto mended = studio::clickWrites (s, held, stored);
    EXPECT_EQ (mended.recordingOnly, std::optional<bool> (true));
    EXPECT_FALSE (mended.on.has_value());
    EXPECT_FALSE (mended.gain.has_value());

    // Two bars of count-in are more than three beats in 4/4.
    EXPECT_GT (audio::getNumCountInBeats (audio::CountIn::twoBar, 4), 3);
    s.countIn = 9;
    EXPECT_EQ (studio::clickWrites (s, held, stored).countIn, 4);
}

TEST (KeyTestParts, GridEdgeStepAndTallFaceChrome)
{
    Song song;
    song.tracks.resize (14);
    auto v = lanes::grid::viewFor (&song, 520, 320);
    EXPECT_FALSE (lanes::grid::dragEdgeScroll (v, { 150, 45 })); // left and up, both clamped at 0
    EXPECT_EQ (v.scrollX, 0);
    EXPECT_EQ (v.scrollY, 0);
    v.scrollY = 100;
    EXPECT_TRUE (lanes::grid::dragEdgeScroll (v, { 150, 45 }));
    EXPECT_EQ (v.scrollY, 86);
    EXPECT_TRUE (lanes::grid::dragEdgeScroll (v, { 240, v.height - 10 }));
    EXPECT_EQ (v.scrollY, 100);

    auto body = std::make_unique<juce::Component>();
    body->setSize (394, 5000);
    faces::Chrome chrome (deviceStyleFor ("keytest"), "rig", "");
    chrome.setContent (std::move (body));
    EXPECT_EQ (chrome.getHeight(), 794);
    ASSERT_NE (chrome.scroller(), nullptr);
    ASSERT_NE (chrome.scroller()->getViewedComponent(), nullptr);
    EXPECT_EQ (chrome.scroller()->getViewedComponent()->getHeight(), 5000);
}

TEST (KeyTestParts, APlainClipGrabIsANewBlock)
{
    studio::Selection sel;
    sel.noteSelection[0] = { 0, 1 };
    sel.clickClip (1, 2, true); // shift adds: the lit notes stay
    EXPECT_EQ (sel.noteSelection.size(), 1u);
    EXPECT_EQ (sel.clipsOf (1), (studio::ClipIndices { 2 }));
    sel.clickClip (0, 3, false); // a plain grab: the clip alone
    EXPECT_TRUE (sel.noteSelection.empty());
    EXPECT_EQ (sel.clipSelection.size(), 1u);
    EXPECT_EQ (sel.clipsOf (0), (studio::ClipIndices { 3 }));
}

namespace
{
struct KeyRun
{
    juce::StringArray lines;
    bool passed (const juce::String& text) const { return lines.contains ("[keys] PASS " + text); }
    bool failed (const juce::String& text) const { return lines.contains ("[keys] FAIL " + text); }
};

KeyRun runKeys (MainComponent& w, const juce::File& folder)
{
    KeyRun r;
    keytest::keyboardSelfTest (w, folder, [&r] (const juce::String& line) { r.lines.add (line); });
    return r;
}

// The command's action replaced by `fault` (which may call the one it replaces).
void fault (MainComponent& w, const char* id, std::function<void (const std::function<void()>& original)> faulty)
{
    const auto* c = w.studio.commandTable.find (id);
    ASSERT_NE (c, nullptr) << id;
    auto original = c->action;
    w.studio.commandTable.bind (id, [original, faulty] { faulty (original); });
}
} // namespace

TEST_F (WindowFixture, TheKeyRunPassesOnTheDemoSongAndLeavesTheUsersSongAlone)
{
    // A temporary folder of its own: the scratch song file must be gone from it afterwards.
    const auto tmp = makeTempFolder ("keys_tmp");
    const ScopedEnv tmpEnv { "TMPDIR", tmp.getFullPathName().toRawUTF8() };
    auto w = openWindow();
    w->setSize (1680, 1020);
    const auto userFile = w->session.songFile;
    const auto userName = w->session.songName;
    ASSERT_TRUE (userFile.existsAsFile());
    juce::MemoryBlock bytes;
    ASSERT_TRUE (userFile.loadFileAsData (bytes));
    const auto folder = makeTempFolder ("keys");

    const auto r = runKeys (*w, folder);
    EXPECT_EQ (r.lines[r.lines.size() - 1], "[keys] 75/75 passed") << r.lines.joinIntoString ("\n");
    EXPECT_EQ (folder.getChildFile ("verdict.json").loadFileAsString(), "{\"pass\": 75, \"fail\": 0}");

    EXPECT_EQ (w->session.songFile, userFile);
    EXPECT_EQ (w->session.songName, userName);
    EXPECT_EQ (w->session.saveCountdown, -1);
    // The song on show is the user's again, with its own (empty) history, not the run's.
    EXPECT_FALSE (w->session.history.canUndo());
    for (int i = 0; i < 60; ++i)
        w->tickPulse();
    juce::MemoryBlock after;
    ASSERT_TRUE (userFile.loadFileAsData (after));
    EXPECT_TRUE (after == bytes);
    EXPECT_TRUE (w->paths.songsFolder().getChildFile (".journal").findChildFiles (juce::File::findFiles, false, "_keytest_scratch-*").isEmpty());
    ASSERT_EQ (juce::File::getSpecialLocation (juce::File::tempDirectory), tmp);
    EXPECT_TRUE (tmp.findChildFiles (juce::File::findFiles, false, "*keytest_song.json").isEmpty());
}

TEST_F (WindowFixture, TheKeyRowsCatchWhatTheyAreFor)
{
    auto w = openWindow();
    w->setSize (1680, 1020);
    auto* raw = w.get();
    // An undo key that is consumed but undoes nothing.
    fault (*w, "edit.undo", [] (const auto&) {});
    // A paste that does not select what it pasted.
    fault (*w, "block.paste", [raw] (const auto& original)
    {
        original();
        raw->laneStack.binder.selection.noteSelection.clear();
        raw->laneStack.binder.syncSelection();
    });
    // A capture that leaves the phrase in the ring.
    fault (*w, "record.capture", [raw] (const auto& original)
    {
        original();
        raw->playedRing.capturedUpTo = 0.0;
    });
    const auto r = runKeys (*w, makeTempFolder ("keys"));
    const auto all = r.lines.joinIntoString ("\n");
    EXPECT_TRUE (r.passed ("ctrl+Z is consumed by the app (arrange)")) << all;
    EXPECT_TRUE (r.failed ("ctrl+Z REVERTS the edit (arrange)")) << all;
    EXPECT_TRUE (r.failed ("ctrl+V pastes at the playhead; the paste lands selected")) << all;
    EXPECT_TRUE (r.failed ("ctrl+X cuts the paste back out (clipboard keeps it)")) << all;
    EXPECT_TRUE (r.passed ("capture lands the last phrase from the ring (2 notes, no arming)")) << all;
    EXPECT_TRUE (r.failed ("a captured phrase is consumed (no double-landing)")) << all;
    EXPECT_TRUE (r.lines[r.lines.size() - 1].startsWith ("[keys] ")) << all;
    EXPECT_TRUE (r.lines[r.lines.size() - 1].endsWith ("/75 passed")) << all;
}

TEST_F (WindowFixture, AnUnwritableVerdictFolderIsSaidOnceAndTheRunEnds)
{
    auto w = openWindow();
    w->setSize (1680, 1020);
    // A folder under a plain file cannot be made, whoever runs the test.
    const auto blocker = makeTempFolder ("keys_blocked").getChildFile ("plain.txt");
    ASSERT_TRUE (blocker.replaceWithText ("not a folder"));
    const auto folder = blocker.getChildFile ("keys");
    const auto r = runKeys (*w, folder);
    ASSERT_GE (r.lines.size(), 2);
    EXPECT_EQ (r.lines[r.lines.size() - 2], "[keys] 75/75 passed");
    EXPECT_EQ (r.lines[r.lines.size() - 1], "[keys] cannot write " + folder.getChildFile ("verdict.json").getFullPathName());
    EXPECT_FALSE (folder.getChildFile ("verdict.json").exists());
    EXPECT_EQ (blocker.loadFileAsString(), "not a folder");
}
