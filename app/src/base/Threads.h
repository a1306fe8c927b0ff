#pragma once
// Thread contracts. A function whose header says it runs on the message
// thread starts with MIVODAW_ASSERT_MESSAGE_THREAD: in debug builds a call
// from any other thread stops the program naming the function, so a broken
// contract shows up in the debug test run (scripts/test.sh --debug) instead
// of as a rare race in a user's session. Release builds compile it away.
#include <juce_events/juce_events.h>

namespace mivodaw::base
{
// True on the message thread, and in a process that has no message manager
// (then the only thread that does message-thread work is the caller's).
bool isMessageThread() noexcept;

// Prints "thread contract broken: <function> must run on <where>" and aborts.
[[noreturn]] void threadContractBroken (const char* function, const char* where) noexcept;
} // namespace mivodaw::base

#if defined(NDEBUG)
 #define MIVODAW_ASSERT_MESSAGE_THREAD do {} while (false)
#else
 #define MIVODAW_ASSERT_MESSAGE_THREAD                                                     \
     do                                                                                    \
     {                                                                                     \
         if (! mivodaw::base::isMessageThread())                                           \
             mivodaw::base::threadContractBroken (__PRETTY_FUNCTION__, "the message thread"); \
     } while (false)
#endif
