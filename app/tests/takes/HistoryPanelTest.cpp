// The time machine panel over its model: keys and wheel reach the window's
// hooks, and pictures of its views (timeline, filtered, all songs, empty,
// previewing).
#include "takes/HistoryPanel.h"
#include "TestSupport.h"
#include "theme/MivoLookAndFeel.h"
#include <gtest/gtest.h>

using namespace mivodaw;
using namespace mivodaw::takes;

namespace
{
constexpr juce::int64 now = 1772798400; // 2026-03-06 12:00 UTC

void savePicture (const juce::Image& image, const juce::String& name)
{
    auto f = juce::File (juce::SystemStats::getEnvironmentVariable ("MIVODAW_TEST_ARTIFACTS", test::makeTempFolder ("shots").getFullPathName()))
                 .getChildFile (name);
    f.getParentDirectory().createDirectory();
    f.deleteFile();
    juce::FileOutputStream out (f);
    juce::PNGImageFormat().writeImageToStream (image, out);
}

HistoryStats version (const char* sha, juce::int64 epoch, int kind, int added, int removed, juce::StringArray touched,
                      const char* subject)
{
    HistoryStats r;
    r.sha = sha;
    r.epoch = epoch;
    r.kind = kind;
    r.added = added;
    r.removed = removed;
    r.mass = added + removed;
    r.touched = touched;
    r.subject = subject;
    r.age = juce::String ((now - epoch) / 3600) + " hours ago";
    r.hasStats = true;
    r.path = "songs/demo.json";
    return r;
}

juce::MouseEvent at (juce::Component& c, float x, float y)
{
    const juce::Point<float> p { x, y };
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c,
                             juce::Time(), p, juce::Time(), 1, false);
}

std::vector<HistoryStats> versions()
{
    return { version ("a1b2c3d", now - 600, 0, 12, 3, { "Bass", "Keys" }, "accept proposal on demo: warmer bass line"),
             version ("b2c3d4e", now - 3000, 3, 0, 0, { "Keys" }, "reject take on demo: too busy"),
             version ("c3d4e5f", now - 5000, 0, 2, 5, { "Drums" }, "accept proposal on demo: tighter hats"),
             version ("d4e5f6a", now - 86400, 4, 4, 4, { "Bass" }, "revise take on demo: shorter notes"),
             version ("e5f6a7b", now - 2 * 86400, 0, 40, 0, { "Drums", "Bass", "Keys" }, "accept proposal on demo: first groove") };
}

struct PanelFixture : ::testing::Test
{
    MivoLookAndFeel lookAndFeel;
    HistoryPanel panel;
    juce::StringArray picks;
    int closes = 0;

    void SetUp() override
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        panel.model.clock.nowMs = [] { return now * 1000; };
        panel.model.clock.utcOffsetAt = [] (juce::int64) { return 0; };
        panel.onPick = [this] (const juce::String& sha, const juce::String&) { picks.add (sha.isEmpty() ? "NOW" : sha); };
        panel.onClose = [this] { ++closes; };
        panel.setSize (640, 330);
    }
    void TearDown() override { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    juce::Image picture (const juce::String& name)
    {
        juce::Image image (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
        juce::Graphics g (image);
        panel.paintEntireComponent (g, false);
        savePicture (image, name);
        return image;
    }
};
} // namespace

TEST_F (PanelFixture, KeysAndWheelReachTheHooks)
{
    panel.setRows (versions(), "demo", false, {}, { "Drums", "Bass", "Keys" });
    EXPECT_TRUE (panel.keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    panel.setCurrentSha ("a1b2c3d"); // the window reports the preview
    EXPECT_TRUE (panel.keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_TRUE (panel.keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_FALSE (panel.keyPressed (juce::KeyPress ('a')));
    EXPECT_TRUE (panel.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (picks, juce::StringArray ({ "a1b2c3d", "b2c3d4e", "NOW" }));
    EXPECT_EQ (closes, 1);

    juce::MouseWheelDetails wheel {};
    wheel.deltaY = -1.0f;
    panel.mouseWheelMove (at (panel, 100, 200), wheel);
    EXPECT_GT (panel.model.scroll, 0.0f);

    panel.mouseWheelMove (at (panel, 100, 200), [] { juce::MouseWheelDetails d {}; d.deltaY = 10.0f; return d; }());
    panel.mouseDown (at (panel, 100, 88 + 60)); // the first version below the TODAY header
    EXPECT_EQ (picks.strings.getLast(), "a1b2c3d");
    panel.mouseDown (at (panel, 620, 10));
    EXPECT_EQ (closes, 2);

    panel.onPick = nullptr; // nobody to pick for: arrows go to the window
    EXPECT_FALSE (panel.keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
}

TEST_F (PanelFixture, PicturesOfItsViews)
{
    auto differs = [] (const juce::Image& a, const juce::Image& b)
    {
        int n = 0;
        for (int y = 0; y < a.getHeight(); y += 2)
            for (int x = 0; x < a.getWidth(); x += 2)
                n += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
        return n;
    };

    panel.setRows (versions(), "demo", false, {}, { "Drums", "Bass", "Keys" });
    const auto timeline = picture ("history-timeline.png");
    EXPECT_EQ (panel.model.headerHeight(), 88);

    panel.model.laneFilter = "Keys";
    panel.model.groupRowsByDay();
    const auto filtered = picture ("history-filtered.png");
    EXPECT_GT (differs (timeline, filtered), 100);

    panel.model.laneFilter.clear();
    panel.model.groupRowsByDay();
    panel.setCurrentSha ("c3d4e5f");
    panel.pulsePhase = 1.5f;
    const auto previewing = picture ("history-previewing.png");
    EXPECT_GT (differs (timeline, previewing), 100);

    panel.setRows (versions(), "demo", true, "5 commits - 4 accepts - 1 songs - the whole DAW so far", {});
    picture ("history-allsongs.png");
    EXPECT_EQ (panel.model.headerHeight(), 30);

    panel.setRows ({}, "demo", false, {}, { "Drums" });
    const auto empty = picture ("history-empty.png");
    EXPECT_GT (differs (timeline, empty), 100);
}
