// The agent console: where its card sits, what closes it, its running
// clock and agent state, the persona box, and how it looks (rendered into
// an image and written out to look at).
#include "TestSupport.h"
#include "Support/FakeClocks.h"
#include "chat/AgentConsole.h"
#include "theme/MivoLookAndFeel.h"
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

using namespace mivodaw;

namespace
{
// Drives an AgentConsole without a window: a test fills in the console's std::function hooks, lays
// it out or refreshes it, then reads the child components' bounds, text and state directly. Hooks
// such as isMock and canStop are probes that the console polls, so a changed flag reaches the
// buttons through setAccountState(), while onClose, onModelPicked and the like report back to the
// test. Member order matters: the JUCE initialiser is built first and destroyed last, and the
// console goes before the look and feel it draws with.
struct ConsoleFixture : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;
    MivoLookAndFeel lookAndFeel;
    AgentConsole console;

    void SetUp() override { juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel); }
    // The default must be let go here, because lookAndFeel is destroyed right after TearDown and
    // JUCE would keep pointing at it.
    void TearDown() override { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    void layOut (int w, int h, juce::Rectangle<int> gear)
    {
        console.setBounds (0, 0, w, h);
        console.anchor = gear;
        // Called by hand because setBounds() triggers resized() only when the size changes, and at
        // that point the anchor is still the old one. Two cases in a row at 1440x900 with
        // different gears would otherwise keep the first card position.
        console.resized();
    }

    juce::Image render()
    {
        // The image starts fully transparent, so any alpha read back later comes from what the
        // console itself painted.
        juce::Image image (juce::Image::ARGB, console.getWidth(), console.getHeight(), true);
        juce::Graphics g (image);
        console.paintEntireComponent (g, true);
        return image;
    }

    static juce::File artefact (const juce::String& name)
    {
        // The fallback is an ordinary argument, so the temp folder call runs even when the
        // variable is set.
        auto f = juce::File (juce::SystemStats::getEnvironmentVariable ("MIVODAW_TEST_ARTIFACTS",
                                                                         test::makeTempFolder ("console").getFullPathName()))
                     .getChildFile (name);
        f.getParentDirectory().createDirectory();
        return f;
    }

    static void save (const juce::Image& image, const juce::String& name)
    {
        auto f = artefact (name);
        // FileOutputStream appends to an existing file, so a leftover image would stay in front
        // and hide the new one.
        f.deleteFile();
        juce::FileOutputStream out (f);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }
};
} // namespace

TEST_F (ConsoleFixture, TheCardFollowsTheGearAndTheWindow)
{
    // x = 8 once the gear's right edge is under 448; the card keeps 440 in a narrow window.
    struct Case { int w, h; juce::Rectangle<int> gear; int x; };
    // The card's right edge lines up with the gear's: 1300 + 30 - 440 = 890. It also keeps 8 px
    // from the window's right side, so a gear ending at 900 in a 900 px window gives 900 - 8 - 440
    // = 452 and not 460. When both limits clash, as at 440 px wide, the left margin of 8 wins and
    // the card runs past the right edge.
    for (const auto& c : { Case { 1440, 900, { 1300, 10, 30, 30 }, 890 }, Case { 1440, 900, { 300, 10, 30, 30 }, 8 },
                           Case { 1440, 900, { 417, 10, 30, 30 }, 8 }, Case { 1440, 900, { 418, 10, 30, 30 }, 8 },
                           Case { 440, 900, { 430, 10, 10, 30 }, 8 }, Case { 1440, 600, { 1300, 10, 30, 30 }, 890 },
                           Case { 900, 900, { 880, 10, 20, 30 }, 452 } })
    {
        layOut (c.w, c.h, c.gear);
        EXPECT_EQ (console.card.getX(), c.x) << c.w << "x" << c.h;
        EXPECT_EQ (console.card.getWidth(), 440);
        // The card hangs 6 px under the gear unless that would push its 640 px off the bottom. At
        // 900 high the limit is 252, so the gear decides: 40 + 6 = 46. At 600 high the limit is
        // max(8, -48) = 8, and the height becomes 600 - 8 - 8 = 584.
        const int top = std::min (std::max (8, c.h - 648), c.gear.getBottom() + 6);
        EXPECT_EQ (console.card.getY(), top);
        EXPECT_EQ (console.card.getHeight(), std::min (640, c.h - top - 8));
    }

    // Below 656 px the lower rows shrink to what is left, SESSION's first; nothing goes below 0.
    layOut (1440, 900, { 1300, 10, 30, 30 });
    EXPECT_EQ (console.sessionPanel.getHeight(), 202);
    EXPECT_EQ (console.chatsButton.getHeight(), 32);
    EXPECT_EQ (console.crashButton.getHeight(), 32);
    EXPECT_EQ (console.modelBox.getBounds(), juce::Rectangle<int> (console.card.getX() + 16 + 116, console.modelRow.getY() + 4, 282, 26));

    // The card is 96 px short of its full 640 here. The session panel gives way and the last row
    // drops to 0, while the brain panel higher up keeps its full height.
    layOut (1440, 560, { 1300, 10, 30, 30 });
    EXPECT_EQ (console.card.getY(), 8);
    EXPECT_EQ (console.card.getHeight(), 544);
    EXPECT_LT (console.sessionPanel.getHeight(), 202);
    EXPECT_EQ (console.brainPanel.getHeight(), 112);
    EXPECT_EQ (console.crashButton.getHeight(), 0);
    EXPECT_EQ (console.restartButton.getHeight(), 8); // squeezed: hidden rather than cut
    EXPECT_FALSE (console.restartButton.isVisible());
    EXPECT_TRUE (console.accountButton.isVisible());

    layOut (1440, 200, { 1300, 10, 30, 30 });
    EXPECT_EQ (console.sessionPanel.getHeight(), 0);
    EXPECT_EQ (console.chatsButton.getHeight(), 0);
    EXPECT_GE (console.brainPanel.getHeight(), 0);
}

TEST_F (ConsoleFixture, EscapeAndOutsideClicksClose)
{
    layOut (1200, 800, { 1100, 10, 30, 30 });
    int closed = 0;
    console.onClose = [&closed] { ++closed; };

    EXPECT_TRUE (console.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (closed, 1);
    EXPECT_FALSE (console.keyPressed (juce::KeyPress ('a')));
    EXPECT_EQ (closed, 1);

    auto press = [this] (juce::Point<int> at)
    {
        // The console is both the event's component and its originator, so the position is read in
        // console coordinates, the same space as card's bounds.
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), at.toFloat(), {}, 1.0f, 0.0f, 0.0f, 0.0f,
                                  0.0f, &console, &console, juce::Time(), at.toFloat(), juce::Time(), 1, false);
        console.mouseDown (e);
    };
    press (console.card.getCentre());
    EXPECT_EQ (closed, 1);
    // The card starts at x = 1130 - 440 = 690, so this point is on the dim.
    press ({ 4, 4 });
    EXPECT_EQ (closed, 2);
}

TEST_F (ConsoleFixture, ButtonsCallBackAndTheRefreshShowsTheProbes)
{
    layOut (1200, 800, { 1100, 10, 30, 30 });
    juce::StringArray calls;
    console.onApiKey = [&] { calls.add ("key"); };
    juce::Component* anchor = nullptr;
    console.onAccount = [&] (juce::Component& c) { anchor = &c; };
    bool armed = false, mock = false, stop = false;
    console.isAccountArmed = [&] { return armed; };
    console.isMock = [&] { return mock; };
    console.canStop = [&] { return stop; };

    console.keyButton.triggerClick();
    console.accountButton.triggerClick();
    // triggerClick() only posts a message; the click handlers run once the message loop is pumped.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (calls, juce::StringArray ("key"));
    EXPECT_EQ (anchor, &console.accountButton);
    EXPECT_EQ (console.accountButton.getButtonText(), "DAW ACCOUNT - LOG IN...");
    EXPECT_FALSE (console.stopButton.isEnabled());

    armed = mock = stop = true;
    console.setAccountState();
    EXPECT_EQ (console.accountButton.getButtonText(), "DAW ACCOUNT - ARMED (its own login)");
    EXPECT_TRUE (console.mockButton.getToggleState());
    EXPECT_TRUE (console.stopButton.isEnabled());

    // Clicking a lamp button does not flip it; only the refresh does.
    mock = false;
    console.mockButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_FALSE (console.mockButton.getToggleState());

    juce::Array<int> picked;
    console.onModelPicked = [&] (int i) { picked.add (i); };
    // The last argument is a 0-based index, while combo box ids start at 1 because 0 means nothing
    // selected. Index 2 therefore shows as id 3, and picking id 2 below reports index 1. Filling
    // the box must not count as a pick by the user.
    console.setModels ({ "AUTO", "Fable 5 MAX", "Opus 5" }, 2);
    EXPECT_EQ (console.modelBox.getSelectedId(), 3);
    EXPECT_TRUE (picked.isEmpty());
    console.modelBox.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (picked, juce::Array<int> ({ 1 }));
}

TEST_F (ConsoleFixture, RunningClockAndAgentState)
{
    test::FakeClock clock;
    bool running = false, alive = false, mock = false;
    console.isRunActive = [&] { return running; };
    console.isAlive = [&] { return alive; };
    console.isMock = [&] { return mock; };

    EXPECT_EQ (console.runText(), "IDLE");
    EXPECT_EQ (console.agentStateWord(), "DOWN");
    running = true;
    console.setAccountState();
    EXPECT_EQ (console.runText(), "COMPOSING  0:00");
    // The clock advances in milliseconds: 65000 is 65 seconds, shown as 1:05.
    clock.advance (65000);
    console.setAccountState();
    EXPECT_EQ (console.runText(), "COMPOSING  1:05");
    running = false;
    console.setAccountState();
    EXPECT_EQ (console.runText(), "IDLE");
    running = true;
    // Time passes before the refresh that first sees the new run, and the count still starts at
    // 0:00. Had the first run's start been kept, this would read 1:10.
    clock.advance (5000);
    console.setAccountState();
    EXPECT_EQ (console.runText(), "COMPOSING  0:00");

    // No refresh is needed from here on: the state word asks the probes at the moment it is
    // called.
    alive = true;
    EXPECT_EQ (console.agentStateWord(), "LIVE");
    mock = true;
    EXPECT_EQ (console.agentStateWord(), "MOCK"); // mock wins over alive
}

TEST_F (ConsoleFixture, PersonasFromTheFile)
{
    const auto file = test::makeTempFolder ("agent").getChildFile ("personas.json");
    file.replaceWithText (R"({"mentor": {"label": "Mentor", "desc": "explains every move"}, "silent": {}})");
    juce::StringArray picks;
    console.onPersonaPicked = [&] (const juce::String& key, const juce::String& label) { picks.add (key + "/" + label); };

    // A key that is not in the file falls back to the first entry, without reporting a pick.
    console.loadPersonas (file, "unknown");
    EXPECT_EQ (console.personaBox.getNumItems(), 2);
    EXPECT_EQ (console.personaBox.getSelectedId(), 1);
    // Item indexes are 0-based, so this is the second persona; having no label, it shows its key.
    // The missing desc is likewise replaced by a general tooltip once it is picked.
    EXPECT_EQ (console.personaBox.getItemText (1), "silent");
    EXPECT_EQ (console.personaBox.getTooltip(), "explains every move");
    EXPECT_TRUE (picks.isEmpty());

    console.personaBox.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (picks, juce::StringArray ("silent/silent"));
    EXPECT_EQ (console.personaBox.getTooltip(), "the behavioral contract the producer works under");

    // A missing file still leaves one usable entry, whatever key was asked for, and the previous
    // personas and their keys are dropped.
    console.loadPersonas (file.getSiblingFile ("none.json"), "mentor");
    EXPECT_EQ (console.personaBox.getNumItems(), 1);
    EXPECT_EQ (console.personaBox.getItemText (0), "Default");
    EXPECT_EQ (console.personaKeys, juce::StringArray ("default"));
}

TEST_F (ConsoleFixture, PaintsTheCardOverTheDim)
{
    test::FakeClock clock;
    bool running = true;
    console.isRunActive = [&] { return running; };
    console.isAlive = [] { return true; };
    console.hasCrashLog = [] { return false; };
    console.setModels ({ "AUTO", "Fable 5 MAX" }, 1);
    console.modelLabel = [] { return juce::String ("Fable 5 MAX"); };
    console.loadPersonas ({}, "default");

    // The two heights cover the full 640 px card and the squeezed one of 584 px.
    for (const auto& [h, name] : { std::pair { 900, "agent_console_900.png" }, std::pair { 600, "agent_console_600.png" } })
    {
        layOut (1440, h, { 1300, 12, 34, 30 });
        console.setAccountState();
        clock.advance (65000);
        const auto image = render();
        save (image, name);
        // The card is drawn (lighter than the dim around it) and the dim covers the rest.
        const auto inside = image.getPixelAt (console.card.getX() + 30, console.card.getBottom() - 4);
        const auto outside = image.getPixelAt (20, 20);
        EXPECT_GT (inside.getBrightness(), outside.getBrightness()) << h;
        // Nothing lies under the dim in this image, so the pixel's alpha is the dim's own opacity;
        // the tolerance absorbs 8-bit rounding.
        EXPECT_NEAR (outside.getFloatAlpha(), 0.45f, 0.02f);
        clock.advance (1);
    }
}
