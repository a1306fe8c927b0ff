// What the piano roll shows, as the view's value its binding keeps, over a
// bare studio (no window): the value follows the roll opened on a track and
// on another, a track moved from under it, the song replaced whole, the page
// closed and a take layer's read-only preview; and each desk that acts on
// "the roll's track" reads it: the block's cut gives way to the roll's own,
// shift+R's capture, a dropped audio file and musical typing land on the
// roll's track while it shows and on the lane otherwise, and the keys kept
// for a hidden roll fire only then.
#include "../editing/EditingTestSupport.h"
#include "../studio/BareStudioFixture.h"
#include "commands/TypingDesk.h"
#include "editing/EditDesk.h"
#include "editing/ImportDesk.h"
#include "editing/TrackCommands.h"
#include "roll/RollBindings.h"
#include "song/SongFile.h"

namespace mivodaw::test
{
namespace
{
struct RollOnShowFixture : BareStudioFixture
{
    PianoRollEditor roll;
    studio::SongSession& session = studio.songSession;
    studio::CommandTable& table = studio.commandTable;
    const studio::RollOnShow& onShow = studio.viewState.roll;
    editing::EditDesk editDesk { studio, actions };
    editing::ImportDesk importDesk { studio, actions, studio.paths };
    commands::TypingDesk typingDesk { studio, actions };
    juce::ToggleButton keys;

    RollOnShowFixture()
    {
        openTracks ("first");
        roll::bindPianoRoll (roll, studio, actions, studio.hookRegistry);
        editDesk.bind();
        importDesk.bind();
        typingDesk.bind (keys);
        statuses.clear();
    }

    // Keys and Bass play instruments, Loops is an audio track; one note each.
    void openTracks (const juce::String& name)
    {
        auto song = namedTracks ({ "Keys", "Bass", "Loops" }, 8);
        song.tracks[2].sourceKind = "audio";
        for (auto& t : song.tracks)
            t.notes.push_back (note (0.0));
        const auto file = root.getChildFile ("songs/" + name + ".json");
        ASSERT_TRUE (saveSong (song, file));
        ASSERT_TRUE (session.loadSong (file));
        session.afterSongOpened();
    }

    // The roll on a track of the open song, its page up or closed again.
    void openRollOn (int track, bool shown)
    {
        roll::openOnTrack (roll, studio, &session.song, track, false, false);
        roll.setVisible (shown);
    }
};
} // namespace

TEST_F (RollOnShowFixture, TheValueFollowsTheRoll)
{
    EXPECT_FALSE (onShow.shown);
    EXPECT_EQ (onShow.song, nullptr);
    EXPECT_EQ (onShow.trackOver (session.song), -1);
    EXPECT_EQ (onShow.trackNameOf (session.song), "");

    openRollOn (1, true);
    EXPECT_FALSE (table.conditionsHold (studio::CommandCondition::rollHidden));
    EXPECT_TRUE (onShow.showsOver (session.song));
    EXPECT_EQ (onShow.trackOver (session.song), 1);
    EXPECT_EQ (onShow.trackNameOf (session.song), "Bass");

    openRollOn (2, true);
    EXPECT_EQ (onShow.trackOver (session.song), 2);
    EXPECT_EQ (onShow.trackNameOf (session.song), "Loops");

    // The first track goes: the roll stays on Loops, one place up.
    auto ctx = editDesk.context();
    editing::deleteTrackAt (ctx, 0);
    ASSERT_EQ (trackNames().joinIntoString (","), "Bass,Loops");
    EXPECT_EQ (roll.trackIndex, 1);
    EXPECT_EQ (onShow.trackOver (session.song), 1);
    EXPECT_EQ (onShow.trackNameOf (session.song), "Loops");

    // Another song opened in its place: the roll reads the new song's track.
    openTracks ("second");
    EXPECT_TRUE (onShow.showsOver (session.song));
    EXPECT_EQ (onShow.trackOver (session.song), 1);
    EXPECT_EQ (onShow.trackNameOf (session.song), "Bass");

    // The page closed: no track on show, the bound one still named.
    roll.setVisible (false);
    EXPECT_TRUE (table.conditionsHold (studio::CommandCondition::rollHidden));
    EXPECT_FALSE (onShow.shown);
    EXPECT_EQ (onShow.trackOver (session.song), -1);
    EXPECT_EQ (onShow.trackNameOf (session.song), "Bass");

    // A take layer read-only on its one-track preview song: not a track of the open song.
    Song preview = namedTracks ({ "Strings" });
    roll::openOnTrack (roll, studio, &preview, 0, true, false);
    roll.setVisible (true);
    EXPECT_TRUE (onShow.shown);
    EXPECT_EQ (onShow.song, &preview);
    EXPECT_FALSE (onShow.showsOver (session.song));
    EXPECT_EQ (onShow.trackOver (session.song), -1);
    EXPECT_EQ (onShow.trackNameOf (session.song), "");
    EXPECT_EQ (studio.currentSelection.pointedTrack, 1) << "a take layer leaves the pointed track";
}

// Each reader with the roll's page up on a track and with it closed again
// on the same track (so only the value's "shown" tells them apart).
TEST_F (RollOnShowFixture, TheDesksActOnTheRollsTrackOnlyWhileItShows)
{
    const auto wav = writeWav (root.getChildFile ("songs/media/break.wav"));
    const auto cutNote = [this]
    {
        studio.selection().toggleNote (0, 0);
        table.run ("block.cut");
    };
    const auto capture = [this]
    {
        studio.playedRing.events.clear(); // only this phrase, none captured yet
        studio.playedRing.capturedUpTo = 0.0;
        const auto now = juce::Time::getMillisecondCounterHiRes();
        for (int pitch : { 64, 67 })
        {
            const double at = now - 2000.0 + (pitch - 64) * 100.0;
            studio.playedRing.append ({ at, 0.0, false, pitch, 0.7f, true });
            studio.playedRing.append ({ at + 200.0, 0.0, false, pitch, 0.0f, false });
        }
        ASSERT_TRUE (table.run ("record.capture"));
    };
    const auto dropAudio = [this, wav] { importDesk.placeAudio (wav, wav, -1, 0.0, {}); };
    const auto typingLane = [this]
    {
        typingDesk.toggle();
        typingDesk.toggle();
    };
    const auto deleteKey = [this]
    {
        studio.selection().toggleNote (0, 0);
        table.keyPressed (juce::KeyPress (juce::KeyPress::deleteKey));
    };
    struct Case
    {
        const char* what;
        int rollTrack;
        std::function<void()> act;
        const char* shownTracks;  // the tracks' note counts (n) and clip counts (c) after it, the roll up
        const char* hiddenTracks; // and with the roll closed
        const char* shownLine;    // the status line's start ("": not checked)
        const char* hiddenLine;
    };
    const Case cases[] = {
        { "the block's cut gives way to the roll's own", 0, cutNote, "1n0c,1n0c,1n0c", "0n0c,1n0c,1n0c", "", "" },
        { "shift+R captures into the roll's track, else the selected lane", 1, capture, "1n0c,3n0c,1n0c", "3n0c,1n0c,1n0c",
          "CAPTURED 2 notes -> Bass", "CAPTURED 2 notes -> Keys" },
        { "dropped audio lands on the roll's track, else a track of its own", 2, dropAudio, "1n0c,1n0c,1n1c",
          "1n0c,1n0c,1n0c,0n1c", "THE THRESHOLD: break.wav -> Loops", "THE THRESHOLD: break.wav -> " },
        { "musical typing plays the roll's track, else the selected lane", 1, typingLane, "1n0c,1n0c,1n0c", "1n0c,1n0c,1n0c",
          "KEYS ON -> Bass", "KEYS ON -> Keys" },
        { "the delete key is kept for a hidden roll", 1, deleteKey, "1n0c,1n0c,1n0c", "0n0c,1n0c,1n0c", "", "" },
    };
    const auto counts = [this]
    {
        juce::StringArray parts;
        for (const auto& t : session.song.tracks)
            parts.add (juce::String ((int) t.notes.size()) + "n" + juce::String ((int) t.audioClips.size()) + "c");
        return parts.joinIntoString (",");
    };
    for (const auto& c : cases)
        for (const bool shown : { true, false })
        {
            SCOPED_TRACE (juce::String (c.what) + (shown ? ", the roll up" : ", the roll closed"));
            openTracks (shown ? "up" : "closed");
            studio.selection().clearBlock();
            studio.selection().selectedTrack = 0;
            openRollOn (c.rollTrack, shown);
            statuses.clear();

            c.act();

            EXPECT_EQ (counts(), shown ? c.shownTracks : c.hiddenTracks);
            const juce::String line = shown ? c.shownLine : c.hiddenLine;
            if (line.isNotEmpty())
            {
                EXPECT_TRUE (statuses.joinIntoString ("\n").contains (line)) << statuses.joinIntoString ("\n");
            }
        }
}
} // namespace mivodaw::test
