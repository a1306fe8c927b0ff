// The engine-room flip panel in the window: the pulse feeds it every tick,
// and its kept screen is drawn again only when what it shows moves (the
// pointed track, the selection, the soloed tracks), never on a plain tick.
#include "MainWindowTestSupport.h"
#include "Support/FakeClocks.h"

using mivodaw::test::WindowFixture;

TEST_F (WindowFixture, TheFlipPanelDrawsAgainOnSelectionAndSoloAndNotOnATick)
{
    mivodaw::test::FakeClock clock (11000000);
    auto w = openWindow();
    w->setBounds (0, 0, 1920, 1080);
    w->agentButton.setToggleState (true, juce::dontSendNotification);
    w->stageShown = true;
    w->stageBlend = 1.0f;
    w->resized();
    auto& port = w->factoryPort;
    ASSERT_TRUE (port.isVisible());
    ASSERT_GE (w->session.song.tracks.size(), 4u);

    // One pulse tick, then the port painted as the window would.
    const auto tick = [&]
    {
        w->tickPulse();
        juce::Image image (juce::Image::ARGB, port.getWidth(), port.getHeight(), true);
        juce::Graphics g (image);
        port.paint (g);
        return port.screenRenders;
    };
    tick();
    const int settled = tick();
    for (int i = 0; i < 30; ++i)
        ASSERT_EQ (tick(), settled) << "plain tick " << i;

    const struct
    {
        const char* what;
        std::function<void()> change;
    } rows[] {
        { "another track selected", [&] { port.onSelectTrack (3, false); } },
        { "a second one added", [&] { port.onSelectTrack (1, true); } },
        { "a track soloed", [&] { w->actions.toggleMuteSoloAction (2, 1); } },
        { "the solo taken off", [&] { w->actions.toggleMuteSoloAction (2, 1); } },
    };
    int renders = settled;
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.what);
        r.change();
        EXPECT_EQ (tick(), renders + 1) << "drawn again once";
        renders = port.screenRenders;
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ (tick(), renders) << "and then left alone";
    }
}
