/*
 * Turns a signal into an ordinary quit request by way of a pipe: the handler only writes a byte,
 * and the event loop's callback, free of signal-handler limits, drains the pipe and asks the
 * application to quit.
 */
#include "startup/QuitOnSignal.h"
#include <juce_events/juce_events.h>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace mivodaw
{
namespace
{
int quitPipe[2] = { -1, -1 };

void onTerminate (int signalNumber)
{
    const int saved = errno;
    // The next one of these ends the process.
    ::signal (signalNumber, SIG_DFL);
    const char byte = 1;
    [[maybe_unused]] const auto n = ::write (quitPipe[1], &byte, 1);
    errno = saved;
}
} // namespace

void installQuitOnSignal()
{
    if (quitPipe[0] >= 0)
        return;
    // Non-blocking on both ends: the drain loop stops once the pipe is empty, and the handler
    // cannot hang on a full one.
    if (::pipe2 (quitPipe, O_CLOEXEC | O_NONBLOCK) != 0)
    {
        quitPipe[0] = quitPipe[1] = -1;
        return;
    }

    juce::LinuxEventLoop::registerFdCallback (quitPipe[0], [] (int fd)
    {
        char buffer[16];
        while (::read (fd, buffer, sizeof (buffer)) > 0) {}
        if (auto* app = juce::JUCEApplicationBase::getInstance())
            app->systemRequestedQuit();
    });

    struct sigaction sa {};
    sa.sa_handler = onTerminate;
    sigemptyset (&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction (SIGTERM, &sa, nullptr);
    ::sigaction (SIGINT, &sa, nullptr);
}

void removeQuitOnSignal()
{
    if (quitPipe[0] < 0)
        return;
    ::signal (SIGTERM, SIG_DFL);
    ::signal (SIGINT, SIG_DFL);
    // The handlers are already reset here, so none can write to a closed descriptor.
    juce::LinuxEventLoop::unregisterFdCallback (quitPipe[0]);
    ::close (quitPipe[0]);
    ::close (quitPipe[1]);
    quitPipe[0] = quitPipe[1] = -1;
}
} // namespace mivodaw
