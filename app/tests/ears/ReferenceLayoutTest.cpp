// The reference deck's layout at its three heights, the painter's measures
// (waveform bars, meter levels), and pictures of the deck: empty, dragged
// over, measured, playing in B.
#include "EarsTestSupport.h"
#include "../mainwindow/MainWindowTestSupport.h"
#include "ears/ReferenceRules.h"
#include "theme/MivoLookAndFeel.h"

using namespace mivodaw;
using namespace mivodaw::ears;
using R = juce::Rectangle<int>;

// The numbers pin fixed margins: the button row is 20 high and ends 5 px above the deck's bottom
// (79 + 20 = 99 of 104, 127 + 20 = 147 of 152), and the right-hand buttons end at x = 291, 9 px
// from the edge.
TEST (ReferenceLayout, TheControlsAndAreasAtEachHeight)
{
    const auto empty = layoutDeck (300, 44, false, false);
    EXPECT_EQ (empty.load, R (193, 4, 48, 18));
    EXPECT_EQ (empty.eject, R (243, 4, 48, 18));
    EXPECT_FALSE (empty.lowerRow);

    const auto loaded = layoutDeck (300, 104, true, false);
    EXPECT_TRUE (loaded.lowerRow);
    EXPECT_EQ (loaded.a, R (9, 79, 32, 20));
    EXPECT_EQ (loaded.b, R (43, 79, 32, 20));
    EXPECT_EQ (loaded.play, R (83, 79, 50, 20));
    EXPECT_EQ (loaded.match, R (235, 79, 56, 20));
    // The TO AGENT rectangle is laid out even while the button is hidden, so toAgentShown decides
    // whether it appears, not an empty area.
    EXPECT_EQ (loaded.toAgent, R (165, 79, 68, 20));
    EXPECT_FALSE (loaded.toAgentShown);
    EXPECT_EQ (loaded.wave, R (8, 52, 258, 22));
    EXPECT_EQ (loaded.meter, R (270, 52, 22, 22));
    EXPECT_TRUE (loaded.band.isEmpty());

    const auto both = layoutDeck (300, 152, true, true);
    EXPECT_TRUE (both.toAgentShown);
    EXPECT_EQ (both.a.getY(), 127);
    EXPECT_EQ (both.wave, R (8, 64, 258, 22));
    EXPECT_EQ (both.meter, R (270, 64, 22, 22));
    EXPECT_EQ (both.band, R (8, 94, 284, 32));
    // The waveform starts 4 px under the info screen: 22 + 38 = 60 against y = 64 when tall, 22 +
    // 26 = 48 against y = 52 otherwise. A change to one height has to move the other.
    EXPECT_EQ (deckInfoScreen (300, true), juce::Rectangle<float> (12, 22, 276, 38));
    EXPECT_EQ (deckInfoScreen (300, false).getHeight(), 26.0f);

    // Squeezed to nothing, nothing goes below zero.
    const auto tiny = layoutDeck (10, 6, true, true);
    for (const auto& r : { tiny.a, tiny.b, tiny.play, tiny.match, tiny.toAgent, tiny.wave, tiny.meter, tiny.band })
        EXPECT_TRUE (r.getWidth() >= 0 && r.getHeight() >= 0);

    // With the first flag false the other two count for nothing and the deck stays at 44.
    EXPECT_EQ (deckHeightWanted (false, true, true), 44);
    EXPECT_EQ (deckHeightWanted (true, true, false), 104);
    EXPECT_EQ (deckHeightWanted (true, true, true), 152);
}

TEST (ReferenceLayout, BarsAndMeters)
{
    // A plain product would give 0.01 x 10 = 0.1; the bar is raised to 0.2 so that near-silence
    // still leaves a line, and 1.5 is held at the full half height.
    EXPECT_FLOAT_EQ (waveformBarHalf (0.01f, 10.0f), 0.2f);
    EXPECT_FLOAT_EQ (waveformBarHalf (1.5f, 10.0f), 10.0f);
    EXPECT_FLOAT_EQ (waveformBarHalf (0.5f, 10.0f), 5.0f);
    EXPECT_FLOAT_EQ (deckMeterLevel (1.0f), 1.0f);
    EXPECT_FLOAT_EQ (deckMeterLevel (2.0f), 1.0f);
    // The scale is linear in decibels from -48 to 0: 0.0039 is about -48.2 dB and reads nothing,
    // while 0.0630957 is -24 dB and lands halfway. Zero and negative peaks have no logarithm, so
    // they must come out as 0 too.
    EXPECT_EQ (deckMeterLevel (0.0039f), 0.0f);
    EXPECT_EQ (deckMeterLevel (0.0f), 0.0f);
    EXPECT_EQ (deckMeterLevel (-1.0f), 0.0f);
    EXPECT_NEAR (deckMeterLevel (0.0630957f), 0.5f, 1e-4f);
}

TEST (ReferenceLayout, PicturesOfTheDeck)
{
    MivoLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    const auto folder = test::makeTempFolder ("deckshots");
    // A tone under a slow swell: at the middle, i = 44100, the swell is sin (2.205), about 0.81,
    // so the peak there is near 0.65 and the strip's centre has a bar to find.
    const auto record = test::writeRecord (folder.getChildFile ("Night Drive (master).wav"), 44100.0, 2, 2.0,
                                           [] (int, int i) { return 0.8f * (float) std::sin (i * 0.05) * (float) std::sin (i * 0.00005); });
    const auto pixelAt = [] (const juce::Image& im, juce::Rectangle<int> r) { return im.getPixelAt (r.getCentreX(), r.getCentreY()); };
    {
        test::RecordedDeck d (folder, 300, 44);
        const auto empty = test::shoot (d.deck, "refdeck_empty.png");
        EXPECT_EQ (empty.getHeight(), 44);
        d.deck.fileDragEnter ({}, 0, 0);
        const auto over = test::shoot (d.deck, "refdeck_dragover.png");
        // The slot lights in the accent while a record hovers.
        EXPECT_NE (over.getPixelAt (150, 36), empty.getPixelAt (150, 36));
    }
    test::RecordedDeck d (folder, 300, 104);
    ASSERT_TRUE (d.loadAndLand (record));
    // The deck already measures 300 x 104, and setSize with an unchanged size would not lay it
    // out, so resized is called directly.
    d.deck.resized();
    const auto measured = test::shoot (d.deck, "refdeck_measured.png");
    // The waveform strip holds the record's shape: its middle is brighter than its edge rows.
    EXPECT_GT (pixelAt (measured, d.deck.waveArea).getBrightness(), 0.2f);

    // Both band sets: the tall deck with the graph; playing in B.
    d.deck.mixBands = d.deck.refBands;
    for (auto& b : d.deck.mixBands)
        b -= 4.0f;
    // No render is measured here, so the mix's bands, their valid flag and its loudness are all
    // set by hand.
    d.deck.mixBandsValid = true;
    d.deck.mixLufs = -16.0f;
    d.deck.setSize (300, 152);
    d.deck.pressPlay();
    d.position = 0.4;
    const auto playing = test::shoot (d.deck, "refdeck_playing_b.png");
    EXPECT_TRUE (d.deck.toAgentButton.isVisible());
    EXPECT_FALSE (d.deck.bandArea.isEmpty());
    // The playhead is drawn near-white at 40 % of the strip.
    const auto inner = d.deck.waveArea.reduced (3);
    // With the strip at x = 8, 258 wide, the inner area starts at 11 and is 252 wide: 11 + 100 =
    // 111. One column either side is accepted for rounding.
    const int headX = inner.getX() + (int) (0.4 * inner.getWidth());
    bool head = false;
    for (int x = headX - 1; x <= headX + 1; ++x)
        head = head || playing.getPixelAt (x, inner.getY() + 2).getBrightness() > 0.8f;
    EXPECT_TRUE (head);
    // The meters are lit (peaks 0.5 and 0.25 from the hooks).
    EXPECT_NE (playing.getPixelAt (d.deck.meterArea.getX() + 5, d.deck.meterArea.getBottom() - 5),
               measured.getPixelAt (d.deck.meterArea.getX() + 5, d.deck.meterArea.getBottom() - 5));
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

TEST (ReferenceLayout, PlayingRepaintsOnlyTheStripAndTheMeters)
{
    const auto folder = test::makeTempFolder ("deck");
    test::RecordedDeck d (folder, 300, 104);
    d.deck.referenceFile = test::writeRecord (folder.getChildFile ("r.wav"), 8000.0, 1, 0.1, [] (int, int) { return 0.1f; });
    d.deck.resized();
    // JUCE drops repaints of an invisible component before they reach the cached image, so the
    // recorder would count nothing.
    d.deck.setVisible (true);
    // The deck takes ownership of the recorder; clearing the cached image at the end deletes it,
    // so every count has to be read before that.
    auto* recorder = new test::RepaintRecorder();
    d.deck.setCachedComponentImage (recorder);
    recorder->wholes = 0; // the image's own arrival
    recorder->areas.clear();
    d.playing = true;
    d.deck.timerCallback();
    EXPECT_EQ (recorder->wholes, 0);
    EXPECT_EQ (recorder->count (d.deck.waveArea), 1);
    EXPECT_EQ (recorder->count (d.deck.meterArea), 1);
    // Together with the two counts above, a total of two leaves no room for a repaint elsewhere.
    EXPECT_EQ (recorder->areas.size(), 2u);
    d.deck.setCachedComponentImage (nullptr);
}
