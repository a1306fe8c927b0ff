// The X server's word on a window, through the exposure watch's own
// connection: covered whole by another window, moved clear of it, unmapped.
// Runs on the test's X screen (Xvfb), where no window manager stacks or
// reparents the windows.
#include "MainWindowTestSupport.h"
#include "mainwindow/WindowExposure.h"

using mainwindow::Exposure;

namespace
{
struct Plain : juce::Component
{
    Plain (int x, int y, int w, int h)
    {
        setOpaque (true);
        setBounds (x, y, w, h);
        setVisible (true);
        addToDesktop (0);
    }
    ~Plain() override { removeFromDesktop(); }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgrey); }
};

bool reads (mainwindow::WindowExposure& watch, juce::Component& c, Exposure wanted)
{
    return mivodaw::test::WindowFixture::pumpUntil ([&] { return watch.look (c, false) == wanted; }, 5000);
}
} // namespace

TEST (WindowExposure, ReadsCoveredClearedAndUnmappedWindows)
{
    mainwindow::WindowExposure watch;
    Plain window (200, 200, 300, 200);
    EXPECT_TRUE (reads (watch, window, Exposure::shown));

    {
        Plain over (150, 150, 500, 400); // mapped later: above it, over all of it
        EXPECT_TRUE (reads (watch, window, Exposure::covered));
        over.setTopLeftPosition (400, 150); // half of it shows again
        EXPECT_TRUE (reads (watch, window, Exposure::shown));
        over.setTopLeftPosition (150, 150);
        EXPECT_TRUE (reads (watch, window, Exposure::covered));
    }
    EXPECT_TRUE (reads (watch, window, Exposure::shown)) << "the covering window went";

    window.setVisible (false); // unmapped, as a minimised window is
    EXPECT_TRUE (reads (watch, window, Exposure::minimised));
    window.setVisible (true);
    EXPECT_TRUE (reads (watch, window, Exposure::shown));

    juce::Component offDesktop;
    EXPECT_EQ (watch.look (offDesktop, true), Exposure::shown) << "a component without a window is never called hidden";
}
