// The window painted while it plays: the header shows the running position,
// the lit play button and the output level. With MIVODAW_SHOT_DIR set the
// pictures are also written there as PNG files, to look at.
#include "MainWindowTestSupport.h"
#include "Support/FakeClocks.h"
#include "theme/FacePicture.h"
#include "plugins/ears/EarsTapPlugin.h"

using namespace mivodaw;
using test::WindowFixture;
using test::shoot;

namespace
{
int differingPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return n;
}

// The window and its children painted whole, as the screen would show them.
juce::Image wholeWindowImage (juce::Component& w)
{
    juce::Image image (juce::Image::ARGB, w.getWidth(), w.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    w.paintEntireComponent (g, true);
    return image;
}

// The largest step of any channel between two pixels.
int largestChannelStep (juce::Colour p, juce::Colour q)
{
    return std::max ({ std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()), std::abs (p.getBlue() - q.getBlue()),
                       std::abs (p.getAlpha() - q.getAlpha()) });
}
} // namespace

TEST_F (WindowFixture, ThePlayingWindowShowsItsPositionPlayButtonAndLevel)
{
    for (const auto size : { juce::Point<int> (1440, 900), juce::Point<int> (1920, 1080) })
    {
        auto w = openWindow();
        w->setSize (size.x, size.y);
        for (int i = 0; i < 40; ++i)
            w->tickPulse();
        const auto stopped = shoot (*w, size.x == 1440 ? "window_1440.png" : "window_1920.png");

        w->startPlayback();
        WindowFixture::pump (1500);
        for (int i = 0; i < 3; ++i)
            w->tickPulse();
        const auto playing = shoot (*w, size.x == 1440 ? "playing_1440.png" : "playing_1920.png");
        w->stopPlayback();

        const auto& L = w->layout;
        EXPECT_GT (differingPixels (stopped, playing, L.playButton), 50) << size.x;     // lit, the stop square
        EXPECT_GT (differingPixels (stopped, playing, L.transportLcd), 50) << size.x;   // the position moved
        EXPECT_GT (differingPixels (stopped, playing, L.outMeterRect), 20) << size.x;   // the level
        // The name stays; the logo left of it breathes with the clock.
        EXPECT_EQ (differingPixels (stopped, playing, L.brand.withTrimmedLeft (50)), 0) << size.x;
    }
}

TEST_F (WindowFixture, TheViewSwitchRaisesTheStageAndThePlayingHeaderShowsTheSpectrum)
{
    auto w = openWindow();
    w->setSize (1920, 1080);
    for (int i = 0; i < 4; ++i)
        w->tickPulse();
    const int columnX = w->dropVeilRect.getX();
    EXPECT_EQ (w->headerBar.viewSwitch.currentIndex(), 1);

    w->headerBar.viewSwitch.onPick (0);
    EXPECT_EQ (w->headerBar.viewSwitch.currentIndex(), 0);
    for (int i = 0; i < 12; ++i)
        w->tickPulse();
    EXPECT_EQ (w->stageBlend, 1.0f);
    EXPECT_LT (w->dropVeilRect.getX(), columnX - 300) << "the column moved into the centre";
    EXPECT_TRUE (w->stageVeil.isVisible());
    EXPECT_FALSE (w->hearStrip.isVisible()) << "the lanes are hidden under the raised stage";
    shoot (*w, "stage_1920.png");

    w->headerBar.viewSwitch.onPick (1);
    for (int i = 0; i < 12; ++i)
        w->tickPulse();
    EXPECT_EQ (w->stageBlend, 0.0f);
    EXPECT_EQ (w->dropVeilRect.getX(), columnX);
    EXPECT_FALSE (w->stageVeil.isVisible());
    EXPECT_TRUE (w->hearStrip.isVisible());

    w->startPlayback();
    EXPECT_TRUE (pumpUntil ([&] {
        w->tickPulse();
        return w->headerBar.spectrum.ready;
    }, 8000)) << "the ears tap on the master chain feeds the header spectrum";
    for (int i = 0; i < 20; ++i)
    {
        pump (30);
        w->tickPulse();
    }
    EXPECT_GT (w->headerBar.outputMeter.vuNeedle, 0.05f);
    shoot (*w, "playing_spectrum_1920.png");
    w->stopPlayback();
}

// The analysis runs only while something on show draws the bands: the
// header's VU face (a window wide enough for it) or a page with a master
// scope. In a narrow arrangement window the header has a bar meter and the
// analysis rests with its bands cleared, though the tap goes on hearing the
// song; shown again it starts from what it hears then (its bands cleared
// while it rested), never from a picture of before.
TEST_F (WindowFixture, TheSpectrumIsAnalysedOnlyWhileSomethingShowsIt)
{
    auto w = openWindow();
    auto* ears = dynamic_cast<EarsTapPlugin*> (w->findEarsTap());
    ASSERT_NE (ears, nullptr);
    const auto anyBand = [&]
    {
        for (int b = 0; b < SpectrumAnalyser::numBands; ++b)
            if (w->headerBar.spectrum.levels[b] > 0.0f || w->headerBar.spectrum.peaks[b] > 0.0f)
                return true;
        return false;
    };
    const auto tickFor = [&] (int ticks)
    {
        for (int i = 0; i < ticks; ++i)
        {
            pump (20);
            w->tickPulse();
        }
    };
    struct Case
    {
        const char* name;
        int width, height, view; // view: 1 ARRANGE, 3 MIX, 5 FACTORY
        bool analysed;
    } cases[] = {
        // Each shown case follows a resting one, so its bands start cleared.
        { "narrow arrangement: a bar meter", 1220, 720, 1, false },
        { "wide arrangement: the VU face", 1920, 1080, 1, true },
        { "narrowed again", 1220, 720, 1, false },
        { "narrow mixer page: its master scope", 1220, 720, 3, true },
        { "back to the arrangement", 1220, 720, 1, false },
        { "narrow factory page: its screen", 1220, 720, 5, true },
        { "back once more", 1220, 720, 1, false },
    };
    w->startPlayback();
    for (const auto& c : cases)
    {
        w->setSize (c.width, c.height);
        w->headerBar.viewSwitch.onPick (c.view);
        tickFor (12);
        EXPECT_EQ (w->headerBar.spectrumOnShow(), c.analysed) << c.name;
        if (c.analysed)
        {
            EXPECT_TRUE (pumpUntil ([&] {
                w->tickPulse();
                return w->headerBar.spectrum.ready;
            }, 8000)) << c.name << ": the bands show what plays";
            continue;
        }
        const int written = ears->getTap().writeHead.load();
        EXPECT_TRUE (pumpUntil ([&] { return ears->getTap().writeHead.load() != written; }, 8000)) << c.name << ": the tap still hears the song";
        tickFor (30);
        EXPECT_FALSE (w->headerBar.spectrum.ready) << c.name;
        EXPECT_FALSE (anyBand()) << c.name << ": the bands rest cleared";
    }

    w->stopPlayback();
}

// The tap the spectrum reads is held from step to step; a rebuilt edit or a
// tap taken off the master chain is let go on the very next step, not only
// at the once-a-second look.
TEST_F (WindowFixture, TheEarsTapHeldIsTheOneOnTheMasterChain)
{
    auto w = openWindow();
    const auto onChain = [&] { return dynamic_cast<EarsTapPlugin*> (w->findEarsTap()); };
    ASSERT_NE (onChain(), nullptr) << "the master chain carries the ears tap";
    struct Case
    {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        { "edit rebuilt", [&] { w->engineLink.rebuildEngine (w->session.song); } },
        { "tap taken off the chain", [&] { w->engineLink.getEdit()->getMasterPluginList().removePlugin (onChain()); } },
    };
    for (auto& c : cases)
    {
        w->studio.earsTap.held (30); // looked for afresh
        const auto* before = w->studio.earsTap.held (1);
        EXPECT_EQ (before, onChain()) << c.name << ": held as found";
        c.change();
        EXPECT_EQ (w->studio.earsTap.held (1), onChain()) << c.name;
    }
    EXPECT_EQ (w->studio.earsTap.held (1), nullptr) << "no tap on the chain, none held";
}

// The big panels (and the transport display, whose texts repaint while
// playing) that stand on the window's backdrop alone are marked opaque: the
// window's paint skips them and they paint the backdrop under themselves.
// The window looks as it does with every panel see-through, and a panel with
// the stage veil under it stays see-through.
TEST_F (WindowFixture, TheBigPanelsPaintTheBackdropUnderThemselvesAndTheWindowLooksTheSame)
{
    auto w = openWindow();
    w->setSize (1920, 1080);
    for (int i = 0; i < 4; ++i)
        w->tickPulse();
    std::vector<std::pair<const char*, juce::Component*>> panels;
    for (const auto& [name, panel] : std::initializer_list<std::pair<const char*, juce::Component*>> {
             { "chat", &w->chatPanel }, { "docked mixer", &w->views.mixDockPanel }, { "device row", &w->deviceRow }, { "hear strip", &w->hearStrip },
             { "transport display", &w->headerBar.transportLcd }, { "jog wheel", &w->headerBar.jogWheel } })
        if (panel->isVisible())
            panels.emplace_back (name, panel);
    ASSERT_GE (panels.size(), 5u) << "the chat, the device row, the hear strip, the transport display and the jog wheel show at 1920 x 1080";
    auto render = [&w] { return wholeWindowImage (*w); };
    juce::Point<int> worst; // where the largest difference lies, for the failure message
    auto largestDifference = [&worst] (const juce::Image& a, const juce::Image& b)
    {
        int most = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
                const int d = largestChannelStep (p, q);
                if (d > most)
                {
                    most = d;
                    worst = { x, y };
                }
            }
        return most;
    };
    // The clock stands still between the two renders (the save chip's age,
    // the logo's breath and the lamps follow it).
    const test::FakeClock still { theme::nowMs() };
    for (const auto& [name, panel] : panels)
        EXPECT_TRUE (panel->isOpaque()) << name;
    EXPECT_TRUE (w->chatPanel.content.isOpaque()) << "the transcript is one opaque picture over the chat's";
    const auto opaque = render();
    for (const auto& [name, panel] : panels)
    {
        panel->setOpaque (false);
        if (panel == &w->chatPanel)
            w->chatPanel.content.setOpaque (false); // the transcript's content with it
    }
    EXPECT_FALSE (w->chatPanel.content.isOpaque());
    const auto seeThrough = render();
    EXPECT_LE (largestDifference (opaque, seeThrough), 2) << "at " << worst.toString() << " in "
                                                          << (w->getComponentAt (worst) != nullptr ? w->getComponentAt (worst)->getName() : "");
    w->resized();
    for (const auto& [name, panel] : panels)
        EXPECT_TRUE (panel->isOpaque()) << name << ": the layout pass marks it again";

    // The jog wheel keeps the hear strip's paint under it: after the strip
    // shows something else there, the wheel shows it as the see-through one does.
    const int bakes = w->headerBar.jogWheel.underPictureBakes;
    w->hearStrip.reset ("A NEW CAPTION UNDER THE WHEEL");
    const auto keptUnder = render();
    EXPECT_GT (w->headerBar.jogWheel.underPictureBakes, bakes);
    w->headerBar.jogWheel.setOpaque (false);
    EXPECT_LE (largestDifference (keptUnder, render()), 2) << "at " << worst.toString();
    w->resized();
    EXPECT_TRUE (w->headerBar.jogWheel.isOpaque());

    w->headerBar.viewSwitch.onPick (0);
    for (int i = 0; i < 12; ++i)
        w->tickPulse();
    ASSERT_TRUE (w->stageVeil.isVisible());
    EXPECT_FALSE (w->chatPanel.isOpaque()) << "the stage veil lies under the chat";
    w->headerBar.viewSwitch.onPick (1);
    for (int i = 0; i < 12; ++i)
        w->tickPulse();
    EXPECT_FALSE (w->stageVeil.isVisible());
    EXPECT_TRUE (w->chatPanel.isOpaque());
}

// The header's buttons, knobs and labels and the lanes' faders and switches
// keep their paint as one picture each; those that stand on the window's
// backdrop alone are opaque with the backdrop baked under them. After each
// change (a new text, a toggle, a value, what a polled lambda returns) the
// window looks as it does with every child painting straight. The renderer's
// rounding differs on a few antialiased pixels of a slanted edge when the same
// shape is drawn at the window's origin instead of the picture's (a knob's
// pointer, a glyph), so a handful of pixels may differ slightly; a picture
// kept after a change differs on far more.
TEST_F (WindowFixture, TheSmallChildrensPicturesFollowEveryChangeAndLookAsTheyPaint)
{
    auto w = openWindow();
    w->setSize (1920, 1080);
    for (int i = 0; i < 4; ++i)
        w->tickPulse();
    const test::FakeClock still { theme::nowMs() };
    ASSERT_FALSE (w->lanes.isEmpty());
    auto* laneFader = [&]() -> juce::Slider*
    {
        for (auto* c : w->lanes[0]->getChildren())
            if (auto* s = dynamic_cast<juce::Slider*> (c); s != nullptr && s->isVisible())
                return s;
        return nullptr;
    }();
    ASSERT_NE (laneFader, nullptr);
    for (auto* c : std::initializer_list<juce::Component*> { &w->headerBar.libraryButton, &w->headerBar.loopButton, &w->headerBar.swingSlider, &w->headerBar.viewSwitch, &w->headerBar.gearButton,
                                                             &w->headerBar.portalFoot, &w->masterPot, &w->headerBar.bpmLabel, laneFader })
        ASSERT_NE (theme::facePictureOf (*c), nullptr) << c->getName();
    EXPECT_EQ (theme::facePictureOf (w->headerBar.playButton), nullptr) << "the play glow follows the clock";
    EXPECT_TRUE (w->headerBar.libraryButton.isOpaque()) << "it stands on the backdrop alone";
    EXPECT_FALSE (laneFader->isOpaque()) << "the lane's face lies under it";

    auto render = [&w] { return wholeWindowImage (*w); };
    // Every child painting straight: no pictures, nothing marked opaque by them.
    auto renderStraight = [&]
    {
        std::vector<juce::Component*> pictured;
        std::function<void (juce::Component&)> collect = [&] (juce::Component& parent)
        {
            for (auto* c : parent.getChildren())
            {
                if (theme::facePictureOf (*c) != nullptr)
                    pictured.push_back (c);
                collect (*c);
            }
        };
        collect (*w);
        for (auto* c : pictured)
        {
            c->setCachedComponentImage (nullptr);
            c->setOpaque (false);
        }
        const auto image = render();
        w->resized(); // the layout pass gives them their pictures back
        return image;
    };
    struct Change
    {
        const char* what;
        std::function<void()> apply;
        juce::Component* where;
    };
    const std::vector<Change> changes {
        { "nothing", [] {}, &w->headerBar.libraryButton },
        { "a button's text", [&] { w->headerBar.libraryButton.setButtonText ("Crate"); }, &w->headerBar.libraryButton },
        { "a toggle", [&] { w->headerBar.loopButton.setToggleState (! w->headerBar.loopButton.getToggleState(), juce::dontSendNotification); }, &w->headerBar.loopButton },
        { "a fader's value", [&] { w->headerBar.swingSlider.setValue (w->headerBar.swingSlider.getMaximum(), juce::dontSendNotification); }, &w->headerBar.swingSlider },
        { "a lane fader's value", [&] { laneFader->setValue (laneFader->getMinimum(), juce::dontSendNotification); }, laneFader },
        { "the tempo label", [&] { w->headerBar.bpmLabel.setText ("87", juce::dontSendNotification); }, &w->headerBar.bpmLabel },
        { "the polled view index", [&] { w->headerBar.viewSwitch.currentIndex = [] { return 4; }; }, &w->headerBar.viewSwitch },
        { "the polled console lamp", [&] { w->headerBar.gearButton.isLit = [] { return true; }; }, &w->headerBar.gearButton },
        { "the polled sync source", [&] { w->headerBar.portalFoot.syncMode = [] { return 2; }; }, &w->headerBar.portalFoot },
    };
    for (const auto& change : changes)
    {
        const auto before = render();
        change.apply();
        const auto kept = render();
        const auto straight = renderStraight();
        const auto area = change.where->getBounds().withPosition (w->getLocalPoint (change.where, juce::Point<int>()));
        int most = 0, over = 0, overThere = 0;
        for (int y = 0; y < kept.getHeight(); ++y)
            for (int x = 0; x < kept.getWidth(); ++x)
            {
                const auto p = kept.getPixelAt (x, y), q = straight.getPixelAt (x, y);
                const int d = largestChannelStep (p, q);
                most = std::max (most, d);
                over += d > 2 ? 1 : 0;
                overThere += d > 2 && area.contains (x, y) ? 1 : 0;
            }
        EXPECT_LE (overThere, 16) << change.what << ": pixels of the changed child more than 2 levels off its straight paint";
        EXPECT_LE (over, 80) << change.what << ": pixels of the window more than 2 levels off the straight paint (largest " << most << ")";
        if (std::string (change.what) != "nothing")
        {
            EXPECT_GT (differingPixels (before, kept, area), 20) << change.what << ": the change shows";
        }
    }
}

// The save chip on the window's pulse: a tick asks it to repaint only when
// what it shows (its text, lamp colour or click outline) changed, and its
// stored picture then looks as the chip painting straight does.
TEST_F (WindowFixture, TheSaveChipRepaintsOnlyWhenWhatItShowsChanges)
{
    auto w = openWindow();
    w->setSize (1920, 1080);
    for (int i = 0; i < 4; ++i)
        w->tickPulse();
    ASSERT_FALSE (w->headerBar.saveChip.isPending()); // no autosave waiting
    test::FakeClock clock { w->session.lastSaveMs + 3000u }; // "3s" since the last save
    auto& chip = w->headerBar.saveChip;
    ASSERT_FALSE (chip.getBounds().isEmpty());
    const auto area = chip.getBounds();

    auto render = [&w] { return wholeWindowImage (*w); };
    auto renderStraight = [&]
    {
        chip.setCachedComponentImage (nullptr);
        chip.setOpaque (false);
        const auto image = render();
        w->resized(); // the layout pass gives the chip its picture back
        return image;
    };
    const struct
    {
        const char* what;
        std::function<void()> apply;
        bool shows;
    } cases[] = {
        { "nothing", [] {}, false },
        { "less than a second later", [&] { clock.advance (400); }, false },
        { "the next second", [&] { clock.advance (1000); }, true },
        { "a click's outline", [&] { chip.flashUntilMs = clock.now + 700; }, true },
        { "half a second into the outline", [&] { clock.advance (500); }, false },
        { "the outline gone and a second later", [&] { clock.advance (300); }, true },
        { "an autosave pending", [&] { w->session.saveCountdown = 200; }, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto before = render();
        auto* picture = theme::facePictureOf (chip);
        ASSERT_NE (picture, nullptr);
        ASSERT_FALSE (picture->isStale());
        c.apply();
        for (int i = 0; i < 30; ++i) // the step that looks at the chip runs twice
            w->tickPulse();
        EXPECT_EQ (picture->isStale(), c.shows);

        const auto kept = render();
        const auto straight = renderStraight();
        if (c.shows)
            EXPECT_GT (differingPixels (before, kept, area), 5) << "the change shows";
        else
            EXPECT_EQ (differingPixels (before, kept, area), 0);
        int off = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto p = kept.getPixelAt (x, y), q = straight.getPixelAt (x, y);
                off += largestChannelStep (p, q) > 2 ? 1 : 0;
            }
        EXPECT_LE (off, 16) << "pixels of the chip more than 2 levels off its straight paint";
    }
}
