// The key path's steps bound by their owners over a bare studio (no window):
// a key press through the path reaches the owner's effect - the key help
// closed by any key and opened by "?", MIDI learn cancelled by Escape with
// its status line, the block cleared by Escape (the lanes lose their lit
// notes) and ctrl+A selecting everything with its status line.
#include "commands/KeyHelpDesk.h"
#include "commands/KeyPath.h"
#include "lanes/HandSelection.h"
#include "lanes/LaneStack.h"
#include "live/LiveDesk.h"
#include "song/SongFile.h"
#include "../live/LiveTestSupport.h"
#include "../studio/BareStudioFixture.h"

namespace mivodaw::test
{
namespace
{
// Binds the real owners to one set of key steps, over a loaded song with three tracks. Members are
// built in the order they are declared and several take earlier ones as arguments, such as the
// hands, which need the stack and the rail cards, so the order has to stay.
struct KeyStepOwners : BareStudioFixture
{
    juce::Component window;
    lanes::LaneStack stack { studio, actions, window };
    studio::RailCards railCards { studio };
    lanes::HandSelection hands { studio, actions, stack.binder, stack.lanes, railCards };
    theme::FrostImages frost;
    commands::KeyHelpDesk help { studio, window, frost };
    live::LivePlay live { studio, window };
    FakePorts ports;
    studio::WindowKeySteps steps;

    KeyStepOwners()
    {
        hands.followBlock();
        window.setSize (400, 300);
        studio.engine.createEngine (studio.paths, true);
        auto song = smallSong (3);
        // Repeats the track's first note 2.0 later, which gives track 1 a second note and brings
        // the song to the 4 notes that the ctrl+A case counts.
        song.tracks[1].notes.push_back (song.tracks[1].notes.front());
        song.tracks[1].notes.back().start += 2.0;
        const auto f = root.getChildFile ("songs/keys.json");
        // GoogleTest's ASSERT macros cannot be used in a constructor, so a failed save or load is
        // recorded here and the setup carries on.
        EXPECT_TRUE (saveSong (song, f));
        EXPECT_TRUE (studio.songSession.loadSong (f));
        studio.songSession.afterSongOpened();
        stack.rebuild();

        ports.hub = &live.hub;
        live::bindLivePlay (live, ports, studio, actions, window);
        hands.bind();

        // The three owners fill in the same steps object, each adding its own part, and press then
        // runs a key through all of them together.
        help.bindKeySteps (steps);
        hands.bindKeySteps (steps);
        live::bindLearnKeys (steps, actions, live);
    }
    ~KeyStepOwners() override
    {
        // This body runs before the members are destroyed, so posted work and the transport are
        // finished while the lanes, the live desk and the engine still exist. There may be no edit
        // if setup failed, hence the check.
        drainPosted();
        if (auto* e = studio.engine.getEdit())
            e->getTransport().stop (false, false);
    }

    juce::String press (const juce::KeyPress& key) { return commands::runWindowKey (key, steps); }
    // Counts the notes in the studio's shared selection over all tracks, not what the lanes
    // display; the cases check the lanes' own selectedNotes separately.
    size_t litNotes() const
    {
        size_t lit = 0;
        for (const auto& [track, notes] : studio.currentSelection.noteSelection)
            lit += notes.size();
        return lit;
    }
};
} // namespace

TEST_F (KeyStepOwners, EachOwnersStepTakesItsKeyToItsEffect)
{
    const juce::KeyPress escape (juce::KeyPress::escapeKey), letterA ('A', 0, 'a'), question ('/', juce::ModifierKeys::shiftModifier, '?'),
        ctrlA ('A', juce::ModifierKeys::ctrlModifier, 0);
    // The cases share one fixture and run in order, so whatever one leaves behind is there for the
    // next.
    const struct
    {
        const char* name;
        std::function<void (KeyStepOwners&)> arrange;
        juce::KeyPress key;
        const char* step;
        std::function<void (KeyStepOwners&)> check;
    } cases[] {
        { "any key closes the open help", [] (KeyStepOwners& f) { f.help.open(); }, letterA, "closeHelp",
          [] (KeyStepOwners& f) { EXPECT_FALSE (f.studio.viewState.helpShown); } },
        { "? opens it", [] (KeyStepOwners&) {}, question, "openHelp",
          [] (KeyStepOwners& f)
          {
              EXPECT_TRUE (f.studio.viewState.helpShown);
              EXPECT_TRUE (f.frost.frost.isValid()) << "over the window's frosted picture";
              // Any key closes an open help, so if it stayed open the next case's Escape would
              // give "closeHelp" instead of "cancelLearn".
              f.help.close();
          } },
        { "escape cancels a waiting learn", [] (KeyStepOwners& f) { f.live.armMidiLearn (1, false); }, escape, "cancelLearn",
          [] (KeyStepOwners& f)
          {
              EXPECT_FALSE (f.actions.learnWaiting());
              EXPECT_EQ (f.lastStatus(), "MIDI learn cancelled");
          } },
        { "escape clears the block", [] (KeyStepOwners& f) { f.hands.selectLaneNotes (1); }, escape, "clearBlock",
          [] (KeyStepOwners& f)
          {
              EXPECT_EQ (f.litNotes(), 0u);
              EXPECT_TRUE (f.stack.lanes[1]->selectedNotes.empty()) << "the lane lets its notes go";
              // Selecting the notes of lane 1 also pointed at that lane, and clearing the block
              // drops only the notes.
              EXPECT_EQ (f.studio.currentSelection.pointedTrack, 1) << "the pointed lane stays";
          } },
        { "ctrl+A selects everything and says so", [] (KeyStepOwners&) {}, ctrlA, "selectAll",
          [] (KeyStepOwners& f)
          {
              EXPECT_EQ (f.litNotes(), 4u);
              // The expected line comes from the function that words it, here for 3 tracks and 4
              // notes, so a change of wording does not break this case.
              EXPECT_EQ (f.lastStatus(), studio::selectAllText (3, 4, 0));
              EXPECT_FALSE (f.stack.lanes[1]->selectedNotes.empty()) << "the lanes show the block";
          } },
        { "with nothing to do escape is not the owners'", [] (KeyStepOwners& f) { f.studio.currentSelection.clearBlock(); }, escape, "",
          [] (KeyStepOwners&) {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.arrange (*this);
        // Cleared after the arranging, which may post a status itself, so that the line checked
        // afterwards comes from the key press.
        statuses.clear();
        EXPECT_EQ (press (c.key), c.step);
        c.check (*this);
    }
}
} // namespace mivodaw::test
