// The connector bay: geometry, hit rules, the clock-source cycle, closing,
// and its painting (rendered into an image and written out to look at).
#include "../studio/StudioTestSupport.h"
#include "chat/ConnectorBay.h"
#include <juce_gui_basics/juce_gui_basics.h>

using namespace mivodaw;
using namespace mivodaw::test;
using namespace connectorbay;

// Checks the bay on two levels. The model tests work on plain values: layoutBay turns a window
// size into rectangles, hitsOf lists them as named areas, and clickAt turns a point into an
// action. The BayTest cases drive a live component over a studio and record what its handlers
// receive. They paint first and read bay.hits afterwards, so their indices rely on the order the
// model tests pin down: close, sync, imports, exports.
TEST (ConnectorBayModel, TheCardIsCentredAndBounded)
{
    struct Case { float w, h; juce::Rectangle<float> card; };
    // Centring gives x = (1000 - 760) / 2 = 120 and y = (700 - 472) / 2 = 114. The small window
    // keeps a margin of 30 on each side (700 - 60 = 640), and the large one shows that the card
    // stops growing at 760 by 472.
    const Case cases[] = { { 1000, 700, { 120, 114, 760, 472 } }, { 700, 500, { 30, 30, 640, 440 } },
                           { 2000, 1200, { 620, 364, 760, 472 } } };
    for (auto& c : cases)
        EXPECT_EQ (layoutBay (c.w, c.h, true).card, c.card);

    const auto l = layoutBay (1000, 700, true);
    // 880 is the card's right edge, 120 + 760. The clock button spans 658 to 822 and so ends 12
    // before the close button at 834.
    EXPECT_EQ (l.close, juce::Rectangle<float> (880 - 46, 128, 24, 24));
    EXPECT_EQ (l.sync, juce::Rectangle<float> (880 - 46 - 176, 124, 164, 34));
    EXPECT_EQ (l.imports.rows.size(), 7u);
    EXPECT_EQ (l.exports.rows.size(), 5u);
    EXPECT_LE (l.exports.rows[0].getHeight(), 48.0f);
    EXPECT_FLOAT_EQ (l.imports.rows[1].getY() - l.imports.rows[0].getBottom(), 7.0f);
    EXPECT_FLOAT_EQ (l.exports.area.getX() - l.imports.area.getRight(), 18.0f);
    EXPECT_LE (l.imports.rows.back().getBottom(), l.hint.getY() + 0.01f);
}

TEST (ConnectorBayModel, HitsAreHalfOpenAndInPaintOrder)
{
    const auto l = layoutBay (1000, 700, true);
    const auto hits = hitsOf (l);
    // Close and sync, then 7 import and 5 export rows: 2 + 7 + 5 = 14.
    ASSERT_EQ (hits.size(), 14u);
    EXPECT_EQ (hits[0].id, "close");
    EXPECT_EQ (hits[1].id, "sync");
    EXPECT_EQ (hits[2].id, "in_audio");
    EXPECT_EQ (hits[13].id, "out_midi");

    const auto row = l.imports.rows[1];
    EXPECT_EQ (hitAt (hits, row.getPosition()), "in_als");
    // The right and bottom edges belong to no row, so a point where two areas touch would not
    // match both.
    EXPECT_EQ (hitAt (hits, { row.getRight(), row.getCentreY() }), "");
    EXPECT_EQ (hitAt (hits, { row.getCentreX(), row.getBottom() }), "");
    EXPECT_EQ (hitAt (hits, { row.getRight() - 0.01f, row.getBottom() - 0.01f }), "in_als");

    EXPECT_EQ (clickAt (hits, l.card, { 5, 5 }).kind, Click::Kind::close);              // outside the card
    EXPECT_EQ (clickAt (hits, l.card, l.card.getCentre().withY (l.card.getY() + 45)).kind, Click::Kind::nothing); // its empty space
    EXPECT_EQ (clickAt (hits, l.card, l.close.getCentre()).kind, Click::Kind::close);
    EXPECT_EQ (clickAt (hits, l.card, l.sync.getCentre()).kind, Click::Kind::stepSync);
    const auto pick = clickAt (hits, l.card, l.exports.rows[3].getCentre());
    EXPECT_EQ (pick.kind, Click::Kind::pick);
    EXPECT_EQ (pick.id, "out_rpp");

    const auto noSync = layoutBay (1000, 700, false);
    const auto plain = hitsOf (noSync);
    EXPECT_EQ (plain.size(), 13u);
    // Without the clock button its old place is plain card space: the click neither steps the
    // clock nor closes the bay.
    EXPECT_EQ (clickAt (plain, noSync.card, l.sync.getCentre()).kind, Click::Kind::nothing);
}

namespace
{
// Members are built in this order and destroyed in reverse: the environment variable is set and
// JUCE is up before the studio is made, and the bay goes before the studio it was given.
struct BayTest : ::testing::Test
{
    ScopedEnv nullAudio { "MIVODAW_NULL_AUDIO", "1" };
    juce::ScopedJuceInitialiser_GUI gui;
    studio::Studio studio { base::ProjectPaths { makeProjectRoot() } };
    ConnectorBay bay { studio };
    int mode = 0, closes = 0;
    juce::StringArray picks;

    void SetUp() override
    {
        bay.setBounds (0, 0, 1000, 700);
        bay.syncMode = [this] { return mode; };
        bay.setSyncMode = [this] (int m) { mode = m; };
        bay.onClose = [this] { ++closes; };
        bay.onPick = [this] (const juce::String& id) { picks.add (id); };
    }

    juce::Image render()
    {
        juce::Image image (juce::Image::ARGB, 1000, 700, true);
        juce::Graphics g (image);
        bay.paintEntireComponent (g, true);
        return image;
    }

    // Calls mouseUp directly, with the press at the same point and no drag, so no window or real
    // mouse is needed.
    void click (juce::Point<float> p)
    {
        bay.mouseUp (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, {}, 0, 0, 0, 0, 0, &bay, &bay,
                                       juce::Time(), p, juce::Time(), 1, false));
    }
};
} // namespace

TEST_F (BayTest, PaintsTheCardAndItsHitsAndLooksRight)
{
    bay.songName = "demo";
    bay.hoverId = "in_als";
    const auto image = render();
    EXPECT_EQ (bay.card, juce::Rectangle<float> (120, 114, 760, 472));
    EXPECT_EQ (bay.hits.size(), 14u);

    // Outside the card: the dimmed window; inside: the card body, lighter.
    const auto out = image.getPixelAt (40, 40), in = image.getPixelAt (500, 160);
    EXPECT_GT (in.getBrightness(), out.getBrightness());

    auto png = juce::File (juce::SystemStats::getEnvironmentVariable ("MIVODAW_TEST_ARTIFACTS", makeTempFolder ("bay").getFullPathName()))
                   .getChildFile ("connector_bay.png");
    png.getParentDirectory().createDirectory();
    juce::FileOutputStream stream (png);
    // A FileOutputStream opens an existing file at its end. Without the rewind and the truncate, a
    // second run would append its picture to the old one.
    stream.setPosition (0);
    stream.truncate();
    juce::PNGImageFormat().writeImageToStream (image, stream);
}

TEST_F (BayTest, TheClockStepsAndClicksCloseOrPick)
{
    render();
    const auto sync = bay.hits[1].area.getCentre();
    // The handlers read and write the fixture's mode, so each click starts from the value the last
    // one stored; the third label closes the cycle.
    juce::StringArray seen;
    for (int i = 0; i < 3; ++i)
    {
        click (sync);
        seen.add (syncLabel (mode));
    }
    EXPECT_EQ (seen, juce::StringArray ({ "LINK", "CLK", "INT" }));
    EXPECT_EQ (closes, 0);

    click ({ 10, 10 });
    EXPECT_EQ (closes, 1);
    click ({ 500, 160 });
    EXPECT_EQ (closes, 1);
    click (bay.hits[0].area.getCentre());
    EXPECT_EQ (closes, 2);
    click (bay.hits[2].area.getCentre());
    EXPECT_EQ (picks, juce::StringArray ({ "in_audio" }));

    EXPECT_TRUE (bay.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (closes, 3);
    EXPECT_FALSE (bay.keyPressed (juce::KeyPress ('a')));
    // With no handler set, escape must still count as handled and must not call the empty
    // function.
    bay.onClose = {};
    EXPECT_TRUE (bay.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
}
