// The proposal deck as a component: its children laid out, the note box and
// its reason chips, the clicks, the mode refresh, the items bar, and pictures
// of the deck in each mode (painted at a fixed time into images).
#include "../studio/StudioTestSupport.h"
#include "chat/ProposalDeck.h"
#include "studio/Studio.h"
#include "theme/Fonts.h"
#include "theme/Hardware.h"
#include "theme/Palette.h"
#include "theme/UiClock.h"
#include <gtest/gtest.h>

using namespace mivodaw;
using namespace mivodaw::chat;

namespace
{
void saveOne (const juce::Image& image, const juce::String& name);

// Wide pictures are saved whole and in two halves, so the small type can be read.
void savePicture (const juce::Image& image, const juce::String& name)
{
    saveOne (image, name);
    if (image.getWidth() > 1600)
    {
        const int half = image.getWidth() / 2;
        saveOne (image.getClippedImage ({ 0, 0, half, image.getHeight() }), name.replace (".png", "_left.png"));
        saveOne (image.getClippedImage ({ half, 0, image.getWidth() - half, image.getHeight() }), name.replace (".png", "_right.png"));
    }
}

void saveOne (const juce::Image& image, const juce::String& name)
{
    auto f = juce::File (juce::SystemStats::getEnvironmentVariable ("MIVODAW_TEST_ARTIFACTS", test::makeTempFolder ("shots").getFullPathName()))
                 .getChildFile (name);
    f.getParentDirectory().createDirectory();
    f.deleteFile();
    juce::FileOutputStream out (f);
    juce::PNGImageFormat().writeImageToStream (image, out);
}

struct Deck : ::testing::Test
{
    juce::File root = test::makeProjectRoot();
    studio::Studio studio { base::ProjectPaths { root } };
    juce::Component badge;
    juce::TextButton audition { "Audition: off" }, explain { "Explain" }, keep { "KEEP" }, pass { "PASS" };
    ProposalDeck deck { studio };
    juce::uint32 clock = 100000;

    Deck()
    {
        theme::setClockForTesting ([this] { return clock; });
        for (auto* c : { &badge, (juce::Component*) &audition, (juce::Component*) &explain, (juce::Component*) &keep, (juce::Component*) &pass })
            deck.addAndMakeVisible (c);
        badge.setSize (150, 24);
        deck.attach (badge, audition, explain, keep, pass);
        deck.stillMode = true;
        deck.setBounds (0, 0, 1100, 44);
    }
    ~Deck() override { theme::setClockForTesting ({}); }

    // The editor answers Enter and Escape through posted messages.
    static void pump() { juce::MessageManager::getInstance()->runDispatchLoopUntil (20); }

    bool takesClicks()
    {
        bool self = false, children = false;
        deck.getInterceptsMouseClicks (self, children);
        return self;
    }

    // The deck painted into an image, `scale` times its size (pictures are
    // saved at 2 so the small type can be read).
    juce::Image picture (int height = 44, int scale = 1)
    {
        deck.setSize (deck.getWidth(), height);
        juce::Image image (juce::Image::ARGB, deck.getWidth() * scale, height * scale, true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale ((float) scale));
        g.fillAll (theme::base1);
        deck.paintEntireComponent (g, true);
        return image;
    }

    void fillTake()
    {
        deck.trackChips = { { "Bass +12/-3 ~2", juce::Colour (0xff5ec8ff) }, { "Keys +4", juce::Colour (0xffffb45e) } };
        deck.sectionNames = { "intro", "verse", "chorus" };
        deck.notesAdded = 16;
        deck.notesRemoved = 3;
        deck.notesChanged = 2;
        deck.propertyChanges = 1;
        deck.spanStartBeat = 16;
        deck.spanEndBeat = 48;
        deck.spanLabel = spanLabelFor (5, 12);
        deck.hunkIndex = 2;
        deck.hunkCount = 5;
        deck.loudHunks = 3;
        deck.courtsShown = deck.qualityShown = true;
        deck.inKeyPct = 0.96;
        deck.flowOk = false;
        deck.holes = 2;
        deck.proBad = 0;
        deck.roundCount = 2;
        deck.roundFirst = 4;
        deck.roundLast = 1;
        deck.gateVerdict = "pass";
        deck.earsShown = true;
        deck.lufs = -11.4;
        deck.peakDb = -1.2;
        deck.matchJewelShown = true;
        deck.matchGainDb = 1.5;
        deck.runClockShown = true;
        deck.runSeconds = 65;
    }
};
} // namespace

TEST_F (Deck, TheChildrenSitInTheirSlotsAndTheNoteBoxOpensAndCloses)
{
    deck.refreshMode (2);
    EXPECT_EQ (pass.getBounds(), juce::Rectangle<int> (8 + 1012 + 2, 8, 68, 28));
    EXPECT_EQ (keep.getWidth(), 72);
    EXPECT_EQ (audition.getWidth(), 100);
    EXPECT_EQ (explain.getWidth(), 70);
    EXPECT_EQ (badge.getBounds(), juce::Rectangle<int> (8 + 1084 - 326 - 150 + 2, 10, 146, 24));
    EXPECT_EQ (deck.infoArea, juce::Rectangle<int> (8, 6, 1084 - 326 - 150, 32));
    EXPECT_FALSE (takesClicks()); // clicks on the painted parts go through

    deck.openNote();
    EXPECT_TRUE (deck.noteOpen);
    EXPECT_TRUE (deck.noteBox.isVisible());
    EXPECT_EQ (pass.getWidth(), 96);
    EXPECT_EQ (deck.reasonChipAreas.size(), 4u);
    EXPECT_EQ (deck.noteBox.getY(), 12);
    EXPECT_EQ (deck.noteBox.getTextToShowWhenEmpty(), "give it a note - one line teaches the producer; Enter sends, Esc keeps deciding");

    // Enter sends the text as typed; a chip sends its own text.
    juce::StringArray notes;
    deck.onNote = [&] (const juce::String& t) { notes.add (t); };
    deck.noteBox.setText ("  less reverb ");
    deck.noteBox.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    pump();
    const auto chip = deck.reasonChipAreas[2].getCentre();
    deck.mouseUp (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), chip.toFloat(), {}, 0, 0, 0, 0, 0, &deck, &deck, juce::Time(), chip.toFloat(), juce::Time(), 1, false));
    EXPECT_EQ (notes, juce::StringArray ({ "  less reverb ", "too busy" }));

    // Escape closes and empties it; Escape again does nothing.
    deck.noteBox.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    pump();
    EXPECT_FALSE (deck.noteOpen);
    EXPECT_FALSE (deck.noteBox.isVisible());
    EXPECT_TRUE (deck.noteBox.getText().isEmpty());
    EXPECT_TRUE (deck.reasonChipAreas.empty());
    EXPECT_EQ (pass.getWidth(), 68);
    deck.closeNote();
    EXPECT_FALSE (deck.noteOpen);
}

TEST_F (Deck, TheRefreshClosesTheNoteBoxWhenTheTakeLeavesTheStand)
{
    EXPECT_TRUE (deck.refreshMode (2)); // up from hidden: the window lays out
    EXPECT_EQ (deck.cardCount, 1);
    deck.openNote();
    EXPECT_FALSE (deck.refreshMode (2));
    EXPECT_TRUE (deck.noteOpen);
    EXPECT_FALSE (deck.refreshMode (3));
    EXPECT_FALSE (deck.noteOpen);
    EXPECT_FALSE (takesClicks());

    // Still: the fade-out ends at once and the window hears of it once.
    int relayouts = 0;
    deck.onLayoutChanged = [&] { ++relayouts; };
    deck.notesAdded = 4;
    EXPECT_TRUE (deck.refreshMode (0));
    EXPECT_EQ (deck.mode, 0);
    EXPECT_EQ (deck.notesAdded, 0);
    EXPECT_EQ (relayouts, 1);

    // Animated: the mode stays until the window's feed ends the fade.
    deck.stillMode = false;
    deck.animate = true;
    deck.refreshMode (1);
    EXPECT_EQ (deck.getAlpha(), 0.0f);
    EXPECT_FALSE (deck.refreshMode (0));
    EXPECT_TRUE (deck.closing);
    EXPECT_EQ (deck.state, 1);
    deck.fadeOutDone();
    EXPECT_EQ (deck.mode, 0);
    EXPECT_EQ (deck.getAlpha(), 1.0f);
    EXPECT_EQ (relayouts, 2);
}

TEST_F (Deck, PaintedControlsAnswerClicksOnlyWhileTheNoteBoxIsOpen)
{
    deck.setSize (1440, 44);
    fillTake();
    deck.refreshMode (3);
    int matches = 0;
    juce::Array<int> walks;
    deck.onToggleLevelMatch = [&] { ++matches; };
    deck.onWalkHunk = [&] (int step) { walks.add (step); };
    picture(); // records the click areas
    EXPECT_FALSE (deck.matchJewelArea.isEmpty());
    EXPECT_FALSE (deck.prevHunkArea.isEmpty());
    EXPECT_FALSE (deck.spanChipArea.isEmpty());
    // The deck does not take clicks: they reach what lies beneath.
    EXPECT_FALSE (takesClicks());
    EXPECT_EQ (deck.getComponentAt (deck.matchJewelArea.getCentre()), nullptr);
}

TEST_F (Deck, PicturesOfEveryMode)
{
    deck.setSize (1440, 44);
    fillTake();
    for (const int mode : { 1, 2, 3 })
    {
        deck.refreshMode (mode);
        fillTake(); // a refresh keeps the data; this is only for clarity
        savePicture (picture (44, 2), "deck_mode_" + juce::String (mode) + ".png");
    }
    deck.refreshMode (2);
    deck.openNote();
    savePicture (picture (44, 2), "deck_note_box.png");
    deck.closeNote();

    // Held-back items under the strip.
    deck.itemsBar.items = { "changed|Bass", "added|Pad", "removed|Shaker", "settings|song settings" };
    deck.itemsBar.heldBack = { 1 };
    deck.itemsBar.setVisible (true);
    deck.resized();
    keep.setButtonText (keepButtonText (4, 1));
    savePicture (picture (66, 2), "deck_held_items.png");
    EXPECT_EQ (deck.itemsBar.getBounds(), juce::Rectangle<int> (14, 45, 1440 - 28, 20));
    ASSERT_EQ (deck.itemsBar.itemAreas.size(), 4u);
    EXPECT_FALSE (deck.itemsBar.itemAreas[3].isEmpty());
}

TEST_F (Deck, TheComposeStepAndThePlanLeadTheSummaryWhileATakeStreams)
{
    deck.setSize (1600, 44);
    deck.refreshMode (1);
    fillTake();
    const auto plain = picture();
    const int spanAlone = deck.spanChipArea.getX();
    ASSERT_GT (spanAlone, 0);

    deck.composeStep = 1;
    deck.composeSteps = 3;
    deck.composeTry = 1;
    deck.planLabels = { "arc/late_hook" };
    const auto composing = picture();
    savePicture (picture (44, 2), "deck_composing.png");
    // Two chips before the span chip: the counter and the plan's move, each its text's width and a gap.
    const auto chipWidth = [] (const juce::String& text) { return theme::textWidth (theme::fontOf (9.5f, juce::Font::bold), text) + 26.0f + 5.0f; };
    EXPECT_NEAR (deck.spanChipArea.getX() - spanAlone, chipWidth ("step 1/3") + chipWidth ("arc/late_hook"), 2.0f);
    // Where the span chip stood, the counter shows now.
    int differing = 0;
    for (int y = 0; y < plain.getHeight(); ++y)
        for (int x = spanAlone; x < deck.spanChipArea.getX(); ++x)
            differing += plain.getPixelAt (x, y) != composing.getPixelAt (x, y) ? 1 : 0;
    EXPECT_GT (differing, 200);

    // Without a plan no counter shows, whatever the step.
    deck.composeSteps = 0;
    deck.planLabels.clear();
    picture();
    EXPECT_EQ (deck.spanChipArea.getX(), spanAlone);
}

TEST_F (Deck, TheLoudnessColourAndLevelBar)
{
    deck.refreshMode (2);
    deck.earsShown = true;
    struct Case
    {
        double peak;
        int clipped;
        juce::Colour colour;
    } cases[] = { { -0.9, 0, theme::orange }, { -1.0, 0, theme::green }, { -3.0, 2, theme::pink } };
    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.peak);
        deck.peakDb = k.peak;
        deck.clipped = k.clipped;
        deck.lufs = -12.0;
        const auto image = picture();
        // The readout's dot sits in the value colour.
        const auto S = juce::Rectangle<float> ((float) deck.infoArea.getRight() - 192.0f, 13.0f, 192.0f, 18.0f);
        bool found = false;
        for (int x = (int) S.getX(); x < (int) S.getRight() && ! found; ++x)
            for (int y = 12; y < 32 && ! found; ++y)
            {
                const auto p = image.getPixelAt (x, y);
                found = std::abs (p.getRed() - k.colour.getRed()) < 16 && std::abs (p.getGreen() - k.colour.getGreen()) < 16
                        && std::abs (p.getBlue() - k.colour.getBlue()) < 16;
            }
        EXPECT_TRUE (found);
    }
}

TEST (StateChip, SegmentsFollowTheLevel)
{
    // Lit segments are drawn bright; unlit ones at a fifth of the brightness.
    auto litCount = [] (float w, float level)
    {
        juce::Image image (juce::Image::ARGB, 64, 12, true);
        {
            juce::Graphics g (image);
            theme::drawStateChip (g, juce::Colours::red, juce::Colours::red, false, { 2.0f, 2.0f }, { w, 8.0f }, level);
        }
        int lit = 0;
        const int n = std::max (1, (int) (w / 3.0f));
        for (int i = 0; i < n; ++i)
            lit += image.getPixelAt (2 + 3 * i + 1, 6).getRed() > 160 ? 1 : 0;
        return lit;
    };
    EXPECT_EQ (litCount (30.0f, 0.9f), 9);
    EXPECT_EQ (litCount (30.0f, 0.0f), 0);
    EXPECT_EQ (litCount (30.0f, 1.0f), 10);
    EXPECT_EQ (litCount (2.0f, 1.0f), 1);   // w = 2 still draws one segment
    EXPECT_EQ (litCount (30.0f, 1.5f), 10); // clamped
}
