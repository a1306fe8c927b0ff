/*
 * Runs the clipboard on a test string instead of the system's, checking that it returns the last
 * text copied, that an empty copy clears it and that a restore drops it.
 */
#include "studio/Clipboard.h"
#include <gtest/gtest.h>

using mivodaw::studio::clipboard;

TEST (Clipboard, TestStringHoldsWhatWasCopiedUntilRestored)
{
    auto& board = clipboard();
    board.useStringForTesting();
    EXPECT_TRUE (board.text().isEmpty());
    board.copy ("you: hi\nproducer: ok\n");
    EXPECT_EQ (board.text(), "you: hi\nproducer: ok\n");
    board.copy ({});
    EXPECT_TRUE (board.text().isEmpty());
    board.useStringForTesting();
    board.copy ("x");
    board.restoreSystem();
    board.useStringForTesting();
    EXPECT_TRUE (board.text().isEmpty()) << "a new test string starts empty";
    board.restoreSystem();
}
