// The take's buttons in the whole window: a take on the stand shows KEEP,
// PASS, Explain and the audition toggle; KEEP reads "Keeping..." until the
// producer answers; the first PASS press arms "PASS anyway"; clearing hides
// them. Pictures go to MIVODAW_SHOT_DIR when it is set.
#include "MainWindowTestSupport.h"

using namespace mivodaw;
using test::WindowFixture;

namespace
{
void shoot (MainComponent& w, const char* name)
{
    const auto dir = juce::SystemStats::getEnvironmentVariable ("MIVODAW_SHOT_DIR", {});
    if (dir.isEmpty())
        return;
    const auto image = w.createComponentSnapshot (w.getLocalBounds(), true, 1.0f);
    const auto file = juce::File (dir).getChildFile (name);
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
}
} // namespace

TEST_F (WindowFixture, TheTakeDeckFollowsTheStand)
{
    auto w = openWindow();
    w->setSize (1600, 900);
    ASSERT_NE (w->takeReview, nullptr);
    auto& t = w->toolbar;
    EXPECT_FALSE (t.keepButton.isVisible());

    auto take = w->session.song;
    take.masterGainDb += 2.0;
    ASSERT_TRUE (saveSong (take, root.getChildFile ("songs/_prop_" + w->session.songName + ".json")));
    w->takeReview->loadTake ("_prop_" + w->session.songName);
    ASSERT_TRUE (w->takeStand.hasPendingTake);
    for (auto* b : { &t.keepButton, &t.passButton, &t.explainButton, &t.auditionButton })
        EXPECT_TRUE (b->isVisible()) << b->getButtonText();
    EXPECT_EQ (t.auditionButton.getButtonText(), "Audition: off");
    EXPECT_EQ (w->statusLabel.getText(), "take pending on " + w->session.songName);
    shoot (*w, "take_on_stand.png");

    // The audition key reaches the review through the command table.
    EXPECT_TRUE (w->studio.commandTable.run ("proposal.audition"));
    EXPECT_EQ (t.auditionButton.getButtonText(), "Audition: TAKE");

    t.passButton.triggerClick();
    pump (20);
    EXPECT_EQ (t.passButton.getButtonText(), "PASS anyway");
    shoot (*w, "take_pass_armed.png");

    w->takeReview->clearTake();
    EXPECT_FALSE (t.keepButton.isVisible());
    EXPECT_EQ (t.passButton.getButtonText(), "PASS");

    w->takeReview->loadTake ("_prop_" + w->session.songName);
    t.keepButton.triggerClick();
    pump (20);
    EXPECT_EQ (t.keepButton.getButtonText(), "Keeping...");
    EXPECT_FALSE (t.passButton.isEnabled());
    shoot (*w, "take_keeping.png");
    w->takeReview->clearTake();
}

TEST_F (WindowFixture, TheSurgicalBadgeFollowsTheTakeOnTheStand)
{
    auto w = openWindow();
    w->setSize (1600, 900);
    ASSERT_NE (w->takeReview, nullptr);
    auto& badge = w->surgicalBadge;
    EXPECT_FALSE (badge.isVisible());

    auto take = w->session.song;
    take.masterGainDb += 2.0;
    ASSERT_TRUE (saveSong (take, root.getChildFile ("songs/_prop_" + w->session.songName + ".json")));

    // A take without a verdict leaves the badge hidden.
    w->takeReview->loadTake ("_prop_" + w->session.songName);
    ASSERT_TRUE (w->takeStand.hasPendingTake);
    EXPECT_FALSE (badge.isVisible());
    w->takeReview->clearTake();

    auto* record = new juce::DynamicObject();
    record->setProperty ("summary", "SURGICAL: 3 notes");
    w->takeStand.takeVerification = juce::var (record);
    w->takeReview->loadTake ("_prop_" + w->session.songName);
    ASSERT_TRUE (w->takeStand.hasPendingTake);
    EXPECT_EQ (badge.text, "SURGICAL: 3 notes");
    EXPECT_TRUE (badge.isVisible());
    EXPECT_TRUE (badge.getTooltip().startsWith ("SURGICAL: 3 notes"));
    EXPECT_TRUE (badge.getTooltip().contains ("click: HEAR the null"));
    // Seated inside the deck, clear of the take's buttons.
    const auto deck = w->proposalDeck.getBounds();
    EXPECT_TRUE (deck.contains (badge.getBounds())) << badge.getBounds().toString() << " in " << deck.toString();
    EXPECT_EQ (badge.getHeight(), 24);
    const auto& t = w->toolbar;
    for (const juce::Component* b : { (const juce::Component*) &t.keepButton, (const juce::Component*) &t.passButton,
                                      (const juce::Component*) &t.auditionButton, (const juce::Component*) &t.explainButton })
        EXPECT_FALSE (b->isVisible() && b->getBounds().intersects (badge.getBounds())) << b->getBounds().toString();
    // A relayout keeps it where it was.
    const auto seated = badge.getBounds();
    w->resized();
    EXPECT_EQ (badge.getBounds(), seated);
    shoot (*w, "take_badge.png");

    w->takeReview->clearTake();
    EXPECT_FALSE (badge.isVisible());
    EXPECT_TRUE (badge.text.isEmpty());
    EXPECT_TRUE (badge.getTooltip().isEmpty());
}
