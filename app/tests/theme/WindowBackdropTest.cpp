// A window lending its stored backdrop to an opaque panel: the panel paints
// every pixel of its bounds (the window's paint skips them) and looks as it
// did see-through, and its picture is baked again exactly when what it shows
// changes.
#include "BackdropTestSupport.h"
#include "ThemeTestSupport.h"
#include "theme/Painters.h"
#include "theme/WindowBackdrop.h"

using mivodaw::test::countOpaque;
using mivodaw::test::largestPixelDifference;
using mivodaw::test::paintWithChildren;

namespace
{
// A panel with see-through corners and a translucent face over its bounds.
struct Panel : juce::Component
{
    theme::BackdropPicture picture;
    std::uint64_t key = 7;
    int paintsOver = 0;
    void paint (juce::Graphics& g) override
    {
        picture.draw (g, *this, key, [this] (juce::Graphics& pg) {
            ++paintsOver;
            pg.setColour (juce::Colours::white.withAlpha (0.6f));
            pg.fillRoundedRectangle (getLocalBounds().toFloat().reduced (1.0f), 9.0f);
            pg.setColour (juce::Colours::black);
            pg.fillRect (10, 10, 20, 4);
        });
    }
};

struct WindowBackdropTest : ::testing::Test
{
    mivodaw::test::BackdropTestHost host;
    Panel panel;
    WindowBackdropTest()
    {
        host.setSize (200, 120);
        host.addAndMakeVisible (panel);
        panel.setBounds (30, 20, 100, 60);
    }
};
} // namespace

TEST_F (WindowBackdropTest, AnOpaquePanelPaintsEveryPixelAndLooksAsItDidSeeThrough)
{
    const auto seeThrough = paintWithChildren (host);
    EXPECT_EQ (panel.picture.bakes, 0) << "a panel that is not opaque paints straight";

    panel.setOpaque (true);
    const auto opaque = paintWithChildren (host);
    EXPECT_EQ (panel.picture.bakes, 1);
    EXPECT_LE (largestPixelDifference (seeThrough, opaque, host.getLocalBounds()), 1);

    // Without the window's own paint only the panel's area is there, all of it.
    host.paintOwn = false;
    const auto panelAlone = paintWithChildren (host);
    EXPECT_EQ (countOpaque (panelAlone, panel.getBounds(), 254), panel.getWidth() * panel.getHeight());
    EXPECT_EQ (countOpaque (panelAlone, host.getLocalBounds()), panel.getWidth() * panel.getHeight());
    EXPECT_LE (largestPixelDifference (seeThrough, panelAlone, panel.getBounds()), 1);
}

TEST_F (WindowBackdropTest, ThePictureIsBakedAgainExactlyWhenWhatItShowsChanges)
{
    panel.setOpaque (true);
    paintWithChildren (host);
    ASSERT_EQ (panel.picture.bakes, 1);

    struct Change
    {
        const char* what;
        std::function<void()> apply;
        bool bakes;
    };
    const std::vector<Change> changes {
        { "nothing", [] {}, false },
        { "the key", [&] { panel.key = 8; }, true },
        { "the same key again", [] {}, false },
        { "the panel's place", [&] { panel.setTopLeftPosition (31, 20); }, true },
        { "the panel's size", [&] { panel.setSize (101, 60); }, true },
        { "the window's backdrop", [&] { ++host.stamp; }, true },
        { "the window repainted, nothing else", [] {}, false },
    };
    for (const auto& change : changes)
    {
        const int before = panel.picture.bakes, paintsBefore = panel.paintsOver;
        change.apply();
        const auto opaque = paintWithChildren (host);
        EXPECT_EQ (panel.picture.bakes - before, change.bakes ? 1 : 0) << change.what;
        EXPECT_EQ (panel.paintsOver - paintsBefore, change.bakes ? 1 : 0) << change.what;

        // Whatever was kept, it is what a see-through panel shows now.
        panel.setOpaque (false);
        const auto seeThrough = paintWithChildren (host);
        panel.setOpaque (true);
        EXPECT_LE (largestPixelDifference (seeThrough, opaque, host.getLocalBounds()), 1) << change.what;
    }

    // Another display scale bakes a sharper picture.
    const int before = panel.picture.bakes;
    const auto doubled = paintWithChildren (host, 2.0f);
    EXPECT_EQ (panel.picture.bakes, before + 1);
    EXPECT_EQ (countOpaque (doubled, panel.getBounds() * 2, 254), panel.getWidth() * panel.getHeight() * 4);
}

TEST_F (WindowBackdropTest, WithNoWindowToLendOneTheRoomBackdropFillsThePanel)
{
    host.removeChildComponent (&panel);
    panel.setOpaque (true);
    const auto alone = paintWithChildren (panel);
    EXPECT_EQ (countOpaque (alone, alone.getBounds(), 254), panel.getWidth() * panel.getHeight());
    juce::Rectangle<int> area;
    EXPECT_EQ (theme::findBackdropHost (panel, area), nullptr);

    host.addAndMakeVisible (panel);
    EXPECT_EQ (theme::findBackdropHost (panel, area), &host);
    EXPECT_EQ (area, panel.getBounds());
}

TEST_F (WindowBackdropTest, APanelNamePlateIsKeptAsOnePicturePerText)
{
    // The named plate of a panel not built yet: the same text twice gives the
    // same pixels, another text others, and on an opaque panel the plate sits
    // on the window's backdrop as it did see-through.
    struct Stub : juce::Component
    {
        theme::BackdropPicture picture;
        juce::String detail = "docked";
        void paint (juce::Graphics& g) override { theme::drawPanelName (g, *this, picture, "MixerPanel", detail); }
    } stub;
    host.removeChildComponent (&panel);
    host.addAndMakeVisible (stub);
    stub.setBounds (10, 10, 180, 100);

    const auto first = paintWithChildren (host);
    EXPECT_TRUE (mivodaw::test::samePixels (first, paintWithChildren (host)));
    stub.detail = "6 devices";
    const auto other = paintWithChildren (host);
    EXPECT_GT (largestPixelDifference (first, other, stub.getBounds()), 40);

    stub.setOpaque (true);
    const auto opaque = paintWithChildren (host);
    EXPECT_EQ (stub.picture.bakes, 1);
    EXPECT_LE (largestPixelDifference (other, opaque, host.getLocalBounds()), 1);
    paintWithChildren (host);
    EXPECT_EQ (stub.picture.bakes, 1);
    stub.detail = "docked";
    EXPECT_LE (largestPixelDifference (first, paintWithChildren (host), host.getLocalBounds()), 1);
    EXPECT_EQ (stub.picture.bakes, 2);
}
