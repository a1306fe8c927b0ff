/*
 * Checks the message-thread contract from both sides: the test's own thread passes the assertion,
 * while a second thread is told it is a different one and, without NDEBUG, ends the program.
 */
#include "base/Threads.h"
#include <gtest/gtest.h>
#include <thread>

namespace
{
int messageThreadOnlyWork()
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    return 42;
}
} // namespace

TEST (ThreadContracts, TheMessageThreadPassesAnyOtherThreadStopsTheProgram)
{
    EXPECT_TRUE (mivodaw::base::isMessageThread());
    EXPECT_EQ (messageThreadOnlyWork(), 42);

    bool otherThreadSeesMessageThread = true;
    std::thread ([&] { otherThreadSeesMessageThread = mivodaw::base::isMessageThread(); }).join();
    EXPECT_FALSE (otherThreadSeesMessageThread);

#if defined(NDEBUG)
    GTEST_SKIP() << "release build: the contract is checked in debug builds (scripts/test.sh --debug)";
#else
    // The threadsafe style runs the test binary afresh for the death check, which suits a
    // statement that starts a thread.
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_DEATH (std::thread ([] { messageThreadOnlyWork(); }).join(),
                  "thread contract broken: .*messageThreadOnlyWork.* must run on the message thread");
#endif
}
