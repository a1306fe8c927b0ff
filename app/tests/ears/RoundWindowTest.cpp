// The round strip in the window: it takes a row under the lanes while a
// round is pending, its letters play their takes through the preview player
// with the file named on the status line, and it leaves once the ledger
// names the round.
#include "EarsTestSupport.h"
#include "../mainwindow/MainWindowTestSupport.h"
#include "ears/RoundModel.h"
#include "studio/PreviewPlayer.h"

using namespace mivodaw;
using mivodaw::test::WindowFixture;

TEST_F (WindowFixture, ThePendingRoundTakesARowPlaysItsTakesAndLeavesOnceDecided)
{
    const auto rounds = test::makeTempFolder ("rounds"), ledger = test::makeTempFolder ("ledger").getChildFile ("verdicts.jsonl");
    test::ScopedEnv roundsEnv ("MIVODAW_EAR_ROUNDS", rounds.getFullPathName().toRawUTF8());
    test::ScopedEnv ledgerEnv ("MIVODAW_EAR_LEDGER", ledger.getFullPathName().toRawUTF8());
    auto w = openWindow();
    w->setSize (1440, 900);
    w->resized();
    auto& strip = w->roundStrip;
    EXPECT_TRUE (strip.roundId.isEmpty());
    EXPECT_FALSE (strip.isVisible());
    const auto lanesTop = w->bodyLayout.work.getY();

    rounds.getChildFile ("r7.mapping.json").replaceWithText ("{\"letters\": {\"B\": \"mix_2\", \"A\": \"mix_1\"}}");
    for (const auto* letter : { "A", "B" })
        test::writeRecord (ears::roundTakeFile (root, "r7", letter), 48000.0, 2, 1.0, test::sine (440.0, 48000.0, 0.25f));
    strip.timerCallback();
    ASSERT_EQ (strip.roundId, "r7");
    EXPECT_TRUE (strip.isVisible());
    EXPECT_EQ (strip.getHeight(), 44);
    EXPECT_TRUE (strip.words.isVisible());
    EXPECT_GE (w->bodyLayout.work.getY(), lanesTop + 44) << "the lanes give the strip its row";

    const auto L = ears::layoutRound (strip.getLocalBounds(), strip.letters.size());
    strip.clickAt ({ L.cells[1].start + 5, 22 });
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "round: playing _r7_B.wav");
    auto* player = w->actions.previewPlayer.get();
    ASSERT_NE (player, nullptr);
    EXPECT_TRUE (player->isPlaying());
    player->stop();

    strip.verdictKind = ears::verdictWinnerGood;
    strip.clickAt ({ L.engrave.end - 10, 22 });
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "crown a letter first - WINNER GOOD needs a winner");

    ledger.replaceWithText ("{\"pair\": \"r7\", \"winner\": \"B\"}\n");
    strip.timerCallback();
    EXPECT_TRUE (strip.roundId.isEmpty());
    EXPECT_FALSE (strip.isVisible());
    EXPECT_EQ (w->bodyLayout.work.getY(), lanesTop);
}
