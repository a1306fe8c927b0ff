// A small child's paint kept as one stored picture: it is baked again exactly
// when what the child shows may have changed, and whatever was kept is what
// the child painting straight shows now (see-through over the window's paint,
// or opaque with the window's stored backdrop baked under it).
#include "BackdropTestSupport.h"
#include "ThemeTestSupport.h"
#include "theme/FacePicture.h"

using mivodaw::test::BackdropTestHost;
using mivodaw::test::countOpaque;
using mivodaw::test::largestPixelDifference;
using mivodaw::test::paintWithChildren;

namespace
{
// A child with a translucent face, a text and a small child of its own. Its
// paint also reads `level`, which changes without a repaint (as a polled
// lambda would).
struct Face : juce::Component
{
    struct Dot : juce::Component
    {
        juce::Colour colour = juce::Colours::yellow;
        void paint (juce::Graphics& g) override { g.fillAll (colour); }
    } dot;
    juce::String text = "ONE";
    int level = 1;
    int paints = 0;
    Face() { addAndMakeVisible (dot); }
    void resized() override { dot.setBounds (4, 4, 6, 6); }
    void paint (juce::Graphics& g) override
    {
        ++paints;
        g.setColour (juce::Colours::white.withAlpha (0.35f));
        g.fillRoundedRectangle (getLocalBounds().toFloat().reduced (1.0f), 6.0f);
        g.setColour (juce::Colours::cyan.withAlpha (0.2f * (float) level));
        g.fillRect (12, 6, 8 * level, 5);
        g.setColour (juce::Colours::white);
        g.setFont (juce::Font (12.0f));
        g.drawText (text, getLocalBounds().withTrimmedTop (12), juce::Justification::centred, false);
    }
};

// Two windows with the same child: one keeps its child's picture, the other
// paints its child straight (the reference).
struct FacePictureTest : ::testing::Test
{
    BackdropTestHost host, plainHost;
    Face face, plain;
    theme::FacePicture* picture = nullptr;
    FacePictureTest()
    {
        for (auto [h, f] : { std::pair<BackdropTestHost*, Face*> { &host, &face }, { &plainHost, &plain } })
        {
            h->setSize (200, 120);
            h->addAndMakeVisible (*f);
            f->setBounds (30, 20, 60, 40);
        }
        picture = &theme::keepFacePicture (face, [this] { return (std::uint64_t) face.level; });
    }
    // The same change made to both children (and windows).
    void both (const std::function<void (BackdropTestHost&, Face&)>& change)
    {
        change (host, face);
        change (plainHost, plain);
    }
};
} // namespace

TEST_F (FacePictureTest, ThePictureIsBakedAgainExactlyWhenWhatItShowsMayHaveChanged)
{
    struct Change
    {
        const char* what;
        bool opaque;
        std::function<void (BackdropTestHost&, Face&)> apply;
        bool bakes;
    };
    const std::vector<Change> changes {
        { "the first paint", false, [] (BackdropTestHost&, Face&) {}, true },
        { "nothing", false, [] (BackdropTestHost&, Face&) {}, false },
        { "the window repainted alone", false, [] (BackdropTestHost& h, Face&) { h.repaint(); }, false },
        { "the child asked for a repaint", false, [] (BackdropTestHost&, Face& f) { f.text = "TWO"; f.repaint(); }, true },
        { "a child of the child repainted", false, [] (BackdropTestHost&, Face& f) { f.dot.colour = juce::Colours::red; f.dot.repaint(); }, true },
        { "what the key reads, with no repaint", false, [] (BackdropTestHost&, Face& f) { f.level = 3; }, true },
        { "the same key again", false, [] (BackdropTestHost&, Face&) {}, false },
        { "resized", false, [] (BackdropTestHost&, Face& f) { f.setSize (64, 40); }, true },
        { "made opaque", true, [] (BackdropTestHost&, Face& f) { f.setOpaque (true); }, true },
        { "nothing, opaque", true, [] (BackdropTestHost&, Face&) {}, false },
        { "moved, opaque (the backdrop under it changed)", true, [] (BackdropTestHost&, Face& f) { f.setTopLeftPosition (40, 30); }, true },
        { "the window's backdrop", true, [] (BackdropTestHost& h, Face&) { ++h.stamp; }, true },
        { "the window repainted alone, opaque", true, [] (BackdropTestHost& h, Face&) { h.repaint(); }, false },
        { "see-through again", false, [] (BackdropTestHost&, Face& f) { f.setOpaque (false); }, true },
    };
    for (const auto& change : changes)
    {
        const int before = picture->bakes, paintsBefore = face.paints;
        both (change.apply);
        const auto kept = paintWithChildren (host);
        EXPECT_EQ (picture->bakes - before, change.bakes ? 1 : 0) << change.what;
        EXPECT_EQ (face.paints - paintsBefore, change.bakes ? 1 : 0) << change.what << ": a kept picture paints nothing";
        EXPECT_FALSE (picture->isStale()) << change.what;

        // Whatever was kept is what the child painting straight shows now.
        plain.setOpaque (false); // the reference child always stands on the window's paint
        EXPECT_LE (largestPixelDifference (kept, paintWithChildren (plainHost), kept.getBounds()), 2) << change.what;
        EXPECT_EQ (face.isOpaque(), change.opaque) << change.what;
    }
}

TEST_F (FacePictureTest, AnOpaqueChildsPictureCoversItsAreaWithTheBackdropUnderIt)
{
    face.setOpaque (true);
    host.paintOwn = false; // only what the child paints is there
    const auto alone = paintWithChildren (host);
    const int area = face.getWidth() * face.getHeight();
    EXPECT_EQ (countOpaque (alone, face.getBounds(), 254), area) << "every pixel of the child is opaque";
    EXPECT_EQ (countOpaque (alone, host.getLocalBounds()), area) << "and nothing outside it";
    EXPECT_LE (largestPixelDifference (alone, paintWithChildren (plainHost), face.getBounds()), 2);
}

TEST_F (FacePictureTest, AnotherDisplayScaleBakesASharperPicture)
{
    paintWithChildren (host);
    const int before = picture->bakes;
    const auto doubled = paintWithChildren (host, 2.0f);
    EXPECT_EQ (picture->bakes, before + 1);
    EXPECT_LE (largestPixelDifference (doubled, paintWithChildren (plainHost, 2.0f), doubled.getBounds()), 2);
    paintWithChildren (host, 2.0f);
    EXPECT_EQ (picture->bakes, before + 1) << "the same scale again keeps it";
}

TEST_F (FacePictureTest, KeepingAPictureTwiceChangesOnlyItsKey)
{
    auto& again = theme::keepFacePicture (face, [] { return std::uint64_t (42); });
    EXPECT_EQ (&again, picture);
    EXPECT_EQ (theme::facePictureOf (face), picture);
    EXPECT_EQ (theme::facePictureOf (plain), nullptr);
    paintWithChildren (host);
    const int before = picture->bakes;
    face.level = 2; // no longer part of the key: the kept picture stays (the key decides, with the repaints)
    paintWithChildren (host);
    EXPECT_EQ (picture->bakes, before);
}
