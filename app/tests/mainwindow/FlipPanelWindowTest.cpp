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
    w->headerBar.agentButton.setToggleState (true, juce::dontSendNotification);
    w->viewState.stageShown = true;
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

// Hidden (no stage up), the port keeps no signature of its content; shown
// again, its first paint, before any tick, shows what changed meanwhile: the
// same pixels as a port that draws its screen afresh on every paint.
TEST_F (WindowFixture, AFlipPanelShownAgainShowsWhatChangedWhileItHid)
{
    mivodaw::test::FakeClock clock (11000000);
    auto w = openWindow();
    w->setBounds (0, 0, 1920, 1080);
    w->headerBar.agentButton.setToggleState (true, juce::dontSendNotification);
    auto& port = w->factoryPort;
    ASSERT_GE (w->session.song.tracks.size(), 4u);
    const auto showStage = [&] (bool shown)
    {
        w->viewState.stageShown = shown;
        w->stageBlend = shown ? 1.0f : 0.0f;
        w->resized();
    };
    const auto painted = [&] (bool afresh)
    {
        port.renderEveryPaint = afresh;
        juce::Image image (juce::Image::ARGB, port.getWidth(), port.getHeight(), true);
        juce::Graphics g (image);
        port.paint (g);
        port.renderEveryPaint = false;
        return image;
    };
    const struct
    {
        const char* what;
        std::function<void()> change;
    } rows[] {
        { "nothing", [] {} },
        { "another track selected", [&] { port.onSelectTrack (3, false); } },
        { "a second one added", [&] { port.onSelectTrack (1, true); } },
        { "a track soloed", [&] { w->actions.toggleMuteSoloAction (2, 1); } },
        { "the solo taken off", [&] { w->actions.toggleMuteSoloAction (2, 1); } },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.what);
        showStage (true);
        ASSERT_TRUE (port.isVisible());
        for (int i = 0; i < 3; ++i)
            w->tickPulse();
        painted (false); // its screen kept as shown
        showStage (false);
        ASSERT_FALSE (port.isVisible());
        w->tickPulse();
        r.change();
        for (int i = 0; i < 3; ++i)
            w->tickPulse();
        showStage (true);
        const auto kept = painted (false);
        const auto fresh = painted (true);
        int differing = 0;
        for (int y = 0; y < kept.getHeight(); ++y)
            for (int x = 0; x < kept.getWidth(); ++x)
                differing += kept.getPixelAt (x, y) != fresh.getPixelAt (x, y) ? 1 : 0;
        EXPECT_EQ (differing, 0);
    }
}

// The pulse leaves the MASTER pot alone while its source reads what the pot
// stands at; a change on either side still reaches the pot on the next tick,
// and so does a gesture whose write the source did not take.
TEST_F (WindowFixture, TheMasterPotFollowsItsSourceAfterEitherSideMoved)
{
    auto w = openWindow();
    for (int i = 0; i < 3; ++i)
        w->tickPulse();
    auto& song = w->session.song;
    const auto realWrite = w->masterPot.writeValue;
    const struct
    {
        const char* what;
        std::function<void()> change;
        double shown; // the pot after the next tick
    } rows[] {
        { "the source moved", [&] { song.masterGainDb = -4.5; }, -4.5 },
        { "nothing moved", [] {}, -4.5 },
        { "a gesture the source took", [&] { w->masterPot.setValue (-7.0, juce::sendNotificationSync); }, -7.0 },
        { "a gesture the source refused", [&]
          {
              w->masterPot.writeValue = [] (float) {};
              w->masterPot.setValue (3.0, juce::sendNotificationSync);
              w->masterPot.writeValue = realWrite;
          }, -7.0 },
        { "the source moved again", [&] { song.masterGainDb = 2.0; }, 2.0 },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.what);
        r.change();
        w->tickPulse();
        EXPECT_NEAR (w->masterPot.getValue(), r.shown, 1e-6);
        EXPECT_NEAR (song.masterGainDb, r.shown, 1e-6);
    }
}

// The feeds take a text only when it moved and leave a pot that stands at its
// value alone: a change made in place, to one character or one value, still
// reaches the flip panel, the stage veil and the MASTER pot on the next tick.
TEST_F (WindowFixture, AChangeMadeInPlaceReachesTheFedPanelsOnTheNextTick)
{
    auto w = openWindow();
    w->setBounds (0, 0, 1920, 1080);
    w->resized();
    for (int i = 0; i < 4; ++i)
        w->tickPulse();
    auto& song = w->session.song;
    ASSERT_FALSE (song.sections.empty());

    const struct
    {
        const char* what;
        std::function<void()> change;
        std::function<bool()> shown;
    } rows[] {
        { "the key", [&] { song.key = song.key + "m"; },
          [&] { return w->factoryPort.songKey == song.key && w->stageVeil.key == song.key; } },
        { "a section renamed", [&] { song.sections.back().name = song.sections.back().name + "2"; },
          [&] { return w->stageVeil.sectionNames[w->stageVeil.sectionNames.size() - 1] == song.sections.back().name; } },
        { "the song's name", [&] { w->session.songName = w->session.songName + "x"; },
          [&] { return w->factoryPort.songName == w->session.songName && w->stageVeil.songName == w->session.songName; } },
        { "the master gain", [&] { song.masterGainDb = -4.5; },
          [&] { return std::abs (w->masterPot.getValue() - -4.5) < 1e-6; } },
        { "the master gain back", [&] { song.masterGainDb = 0.0; },
          [&] { return std::abs (w->masterPot.getValue()) < 1e-6; } },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.what);
        r.change();
        EXPECT_FALSE (r.shown()) << "not shown before a tick";
        w->tickPulse();
        EXPECT_TRUE (r.shown());
    }
}
