// Musical typing bound over a bare studio (no window): the table's switch
// names the target lane on the status line and lights the KEYS button, a
// letter plays into the ring the capture reads, the panic says its line and
// the switch again turns it off.
#include "commands/TypingDesk.h"
#include "commands/TypingMenu.h"
#include "../studio/BareStudioFixture.h"
#include "song/SongFile.h"

namespace mivodaw::test
{
namespace
{
// The musical-typing desk over a bare studio, on a saved song of small tracks.
struct TypingDeskFixture : BareStudioFixture
{
    commands::TypingDesk desk { studio, actions };
    juce::ToggleButton keys;

    void openTracks (int tracks)
    {
        const auto f = root.getChildFile ("songs/typed.json");
        ASSERT_TRUE (saveSong (smallSong (tracks), f));
        ASSERT_TRUE (studio.songSession.loadSong (f));
    }
    // The roll shown on a track of the open song (-1: hidden), as its binding keeps it.
    void showRoll (int track) { studio.viewState.roll = { track >= 0, &studio.songSession.song, track }; }
};
} // namespace

TEST_F (TypingDeskFixture, TypingBindsItsCommandsAndPlaysTheTargetLane)
{
    openTracks (2);
    showRoll (1);
    desk.bind (keys);
    const auto lane = studio.songSession.song.tracks[1].name;

    ASSERT_TRUE (studio.commandTable.run ("keys.typing"));
    EXPECT_TRUE (desk.typing.typingOn);
    EXPECT_TRUE (keys.getToggleState());
    EXPECT_TRUE (lastStatus().startsWith ("KEYS ON -> " + lane + "  |")) << lastStatus();

    ASSERT_TRUE (actions.typingKey);
    EXPECT_TRUE (actions.typingKey (juce::KeyPress ('A', {}, 'a')));
    ASSERT_FALSE (studio.playedRing.events.empty());
    EXPECT_EQ (studio.playedRing.events.back().note, desk.typing.typingOctave);
    EXPECT_TRUE (studio.playedRing.events.back().isNoteOn);

    ASSERT_TRUE (studio.commandTable.run ("transport.panic"));
    EXPECT_EQ (lastStatus(), "PANIC: every note released (typing, guides, live input)");

    ASSERT_TRUE (actions.typingToggle);
    actions.typingToggle();
    EXPECT_FALSE (desk.typing.typingOn);
    EXPECT_FALSE (keys.getToggleState());
    EXPECT_EQ (lastStatus(), "musical typing off");
}

// The typing menu's two items keep the keys' ranges and leave each other alone.
TEST_F (TypingDeskFixture, TheTypingMenuItemsKeepTheKeysRanges)
{
    showRoll (0);
    desk.bind (keys);
    struct Case { bool octave; int value, expected; };
    const Case cases[] = {
        { false, 100, 100 }, { false, 500, 127 }, { false, 0, 12 },
        { true, 36, 36 }, { true, 500, 96 }, { true, -4, 12 },
    };
    for (const auto& c : cases)
    {
        const int velocityBefore = desk.typing.typingVelocity, noteBefore = desk.typing.typingOctave;
        if (c.octave)
            desk.setOctave (c.value);
        else
            desk.setVelocity (c.value);
        EXPECT_EQ (c.octave ? desk.typing.typingOctave : desk.typing.typingVelocity, c.expected) << c.value;
        EXPECT_EQ (c.octave ? desk.typing.typingVelocity : desk.typing.typingOctave, c.octave ? velocityBefore : noteBefore) << c.value;
    }
    EXPECT_TRUE (statuses.isEmpty()); // no message
}

// The keys play the roll's track while the roll shows one of the song's
// tracks, else the selected lane kept within the song: the switch's status
// line names that lane.
TEST_F (TypingDeskFixture, TheKeysPlayTheRollsTrackOrElseTheSelectedLane)
{
    openTracks (3);
    desk.bind (keys);
    const struct
    {
        const char* what;
        int roll, selected, target;
    } cases[] {
        { "no roll: the selected lane", -1, 2, 2 },
        { "the roll's track over the selection", 1, 2, 1 },
        { "the roll on a take layer: the selected lane", 7, 0, 0 },
        { "nothing selected: the first lane", -1, -1, 0 },
        { "a selection past the song: the last lane", -1, 9, 2 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        showRoll (c.roll);
        studio.selection().selectedTrack = c.selected;
        EXPECT_EQ (desk.targetTrack(), c.target);
        desk.toggle();
        ASSERT_TRUE (desk.typing.typingOn);
        EXPECT_TRUE (lastStatus().startsWith ("KEYS ON -> " + studio.songSession.song.tracks[(size_t) c.target].name + "  |")) << lastStatus();
        desk.toggle();
        EXPECT_FALSE (desk.typing.typingOn);
    }
}

// A typed key that is up again ends its note at the next key event: the
// ring gets its note-off once, and an event with nothing held is not taken.
TEST_F (TypingDeskFixture, ATypedKeyUpAgainEndsItsNoteOnce)
{
    openTracks (2);
    desk.bind (keys);
    EXPECT_FALSE (desk.releaseKeysUp()) << "nothing held";
    desk.toggle();
    ASSERT_TRUE (actions.typingKey (juce::KeyPress ('S', {}, 's')));
    ASSERT_EQ (desk.typing.heldTypingKeys.size(), 1u);
    const auto events = studio.playedRing.events.size();
    EXPECT_TRUE (desk.releaseKeysUp());
    EXPECT_TRUE (desk.typing.heldTypingKeys.empty());
    ASSERT_EQ (studio.playedRing.events.size(), events + 1);
    EXPECT_FALSE (studio.playedRing.events.back().isNoteOn);
    EXPECT_EQ (studio.playedRing.events.back().note, desk.typing.typingOctave + 2);
    EXPECT_FALSE (desk.releaseKeysUp());
    EXPECT_EQ (studio.playedRing.events.size(), events + 1);
}
// The KEYS button's menu of the moment: its ticks are the desk's note and
// velocity, its items set them, capture runs the table's command, the panic
// says its line, and the room log's item shows only once that command is
// built.
TEST_F (TypingDeskFixture, TheTypingMenuActsOnTheDeskAndTheTable)
{
    openTracks (1);
    showRoll (0);
    desk.bind (keys);
    const auto itemNamed = [] (std::vector<commands::TypingMenuItem>& items, const juce::String& start) -> commands::TypingMenuItem*
    {
        for (auto& i : items)
            if (i.text.trim().startsWith (start))
                return &i;
        return nullptr;
    };
    auto& table = studio.commandTable;
    ASSERT_TRUE (table.bindWaiting ("record.roomlog", [this] (const juce::String& s) { statuses.add (s); }));
    int captures = 0;
    ASSERT_TRUE (table.bind ("record.capture", [&captures] { ++captures; }));

    auto items = commands::typingMenuItems (desk, table);
    EXPECT_EQ (itemNamed (items, "save the room"), nullptr) << "waits for its feature";
    ASSERT_NE (itemNamed (items, "A = C1"), nullptr);
    itemNamed (items, "A = C1")->action();
    EXPECT_EQ (desk.typing.typingOctave, 24);
    itemNamed (items, "velocity 64")->action();
    EXPECT_EQ (desk.typing.typingVelocity, 64);
    itemNamed (items, "capture")->action();
    EXPECT_EQ (captures, 1);
    itemNamed (items, "panic")->action();
    EXPECT_EQ (lastStatus(), "PANIC: every note released (typing, guides, live input)");

    // The next opening ticks what was set; the room log once its command is built.
    int roomLogs = 0;
    ASSERT_TRUE (table.bind ("record.roomlog", [&roomLogs] { ++roomLogs; }));
    auto again = commands::typingMenuItems (desk, table);
    ASSERT_NE (itemNamed (again, "A = C1"), nullptr);
    EXPECT_TRUE (itemNamed (again, "A = C1")->ticked);
    EXPECT_TRUE (itemNamed (again, "velocity 64")->ticked);
    ASSERT_NE (itemNamed (again, "save the room"), nullptr);
    itemNamed (again, "save the room")->action();
    EXPECT_EQ (roomLogs, 1);

    // The window's action opens it (at the KEYS button).
    commands::bindTypingMenu (actions, desk, table, keys);
    EXPECT_TRUE (actions.typingMenu);
}
} // namespace mivodaw::test
