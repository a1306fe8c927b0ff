// The key path's steps the services answer and the typing desk's step, bound
// over a bare studio (no window): Escape with the face window's veil up
// closes the face window (its content goes, the veil hides); Escape with the
// roll on show goes back to the song (the take desk saves the song and closes
// the roll); a key of the table walks to its command (M switches typing on);
// a typing key plays while typing is on; the focused prompt box holds back
// the table's keys that wait for it.
#include "commands/KeyPath.h"
#include "commands/TypingDesk.h"
#include "factory/FactoryBindings.h"
#include "factory/FaceWindows.h"
#include "song/SongFile.h"
#include "takes/HistoryPanel.h"
#include "takes/TakeDesk.h"
#include "../live/LiveTestSupport.h"
#include "../studio/BareStudioFixture.h"

namespace mivodaw::test
{
namespace
{
struct ServiceSteps : BareStudioFixture
{
    theme::DeviceDeck veil;
    factory::FaceWindows faces { studio, veil };
    HistoryPanel historyPanel;
    takes::TakeDesk takeDesk { studio, actions, root, historyPanel };
    juce::TextButton keys;
    commands::TypingDesk typing { studio, actions };
    juce::Component window, promptBox;
    studio::WindowKeySteps steps;
    studio::Connection rollCloses;

    ServiceSteps()
    {
        openDemoSong (smallSong (2));
        factory::bindFaceWindows (faces, studio, actions);
        rollCloses = studio.viewState.pageAsks.listenClose ([this] (studio::Page page)
        {
            if (page == studio::Page::pianoRoll)
                studio.viewState.roll.shown = false;
        });
        takeDesk.bindReview();
        typing.bind (keys);

        window.setSize (400, 300);
        window.setWantsKeyboardFocus (true);
        window.addToDesktop (0);
        window.setVisible (true);
        window.addAndMakeVisible (promptBox);
        promptBox.setBounds (0, 0, 200, 40);
        promptBox.setWantsKeyboardFocus (true);

        typing.bindKeySteps (steps);
        commands::bindServiceSteps (steps, studio, actions, veil, promptBox);
    }
    ~ServiceSteps() override
    {
        drainPosted();
        if (auto* e = studio.engine.getEdit())
            e->getTransport().stop (false, false);
    }

    juce::String press (const juce::KeyPress& key) { return commands::runWindowKey (key, steps); }
};
} // namespace

TEST_F (ServiceSteps, EachStepTakesItsKeyToItsEffect)
{
    const juce::KeyPress escape (juce::KeyPress::escapeKey), letterA ('A', 0, 'a'), letterM ('M', 0, 'm');
    const struct
    {
        const char* name;
        std::function<void (ServiceSteps&)> arrange;
        juce::KeyPress key;
        const char* step;
        std::function<void (ServiceSteps&)> check;
    } cases[] {
        { "escape closes the face window over the veil",
          [] (ServiceSteps& f)
          {
              f.veil.content = std::make_unique<juce::Component>();
              f.veil.addAndMakeVisible (*f.veil.content);
              f.veil.setVisible (true);
          },
          escape, "closeVeil",
          [] (ServiceSteps& f)
          {
              EXPECT_FALSE (f.veil.isVisible());
              EXPECT_EQ (f.veil.content, nullptr) << "the face goes with its veil";
          } },
        { "escape leaves the roll for the song, saved",
          [] (ServiceSteps& f)
          {
              f.studio.viewState.roll.shown = true;
              auto edited = f.studio.songSession.song;
              edited.bpm = 133.0;
              f.studio.songSession.song = edited; // not yet written
          },
          escape, "backToSong",
          [] (ServiceSteps& f)
          {
              EXPECT_FALSE (f.studio.viewState.roll.shown);
              Song saved;
              ASSERT_TRUE (loadSong (f.studio.songSession.songFile, saved));
              EXPECT_DOUBLE_EQ (saved.bpm, 133.0) << "the song is written before the roll goes";
          } },
        { "m walks the table to the typing switch", [] (ServiceSteps& f) { f.window.grabKeyboardFocus(); }, letterM, "walk",
          [] (ServiceSteps& f) { EXPECT_TRUE (f.typing.typing.typingOn); } },
        { "a typing key plays while typing is on", [] (ServiceSteps&) {}, letterA, "typing",
          [] (ServiceSteps& f)
          {
              EXPECT_TRUE (f.typing.typing.typingOn) << "A played a note and switched nothing";
              f.typing.toggle();
          } },
        { "the focused prompt keeps its letters: the switch waits", [] (ServiceSteps& f) { f.promptBox.grabKeyboardFocus(); }, letterM, "",
          [] (ServiceSteps& f)
          {
              EXPECT_TRUE (f.promptBox.hasKeyboardFocus (true));
              EXPECT_FALSE (f.typing.typing.typingOn);
              f.window.grabKeyboardFocus();
          } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.arrange (*this);
        EXPECT_EQ (press (c.key), c.step);
        c.check (*this);
    }
}
} // namespace mivodaw::test
