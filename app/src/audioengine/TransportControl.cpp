/*
 * Holds the wanted transport state (playing, looping, loop range, position) and passes it to a
 * playback context that may come and go. Setters store the value and forward it if a context
 * exists; ensureContextAllocated replays the stored values into a new one. While a context exists
 * its position is the current one, so it is copied back before the context is dropped. Play and
 * record create the context on demand, and stop works without one.
 */
#include "TransportControl.h"
#include "base/Threads.h"
#include "Edit.h"
#include "EditPlaybackContext.h"
#include "AbletonLink.h"

namespace mivodaw::audio
{
TransportControl::TransportControl (Edit& e) : edit (e) {}

TransportControl::~TransportControl()
{
    freePlaybackContext();
}

void TransportControl::ensureContextAllocated (bool alwaysReallocate)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    if (context != nullptr && ! alwaysReallocate)
        return;

    // Taken from the old context, since the stored position does not advance during play. Without
    // this a reallocation would jump back to the last seek.
    if (context != nullptr)
        position = context->getPosition();

    context.reset();
    context = std::make_unique<EditPlaybackContext> (edit, attachToDevice);
    // A new context knows nothing of the transport, so position and loop are handed over before
    // play is requested.
    context->requestSeek (position);
    context->requestLoop (loopRange, looping);
    context->requestPlay (playing);
}

void TransportControl::freePlaybackContext()
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    if (context != nullptr)
    {
        position = context->getPosition();
        context.reset();
    }
}

void TransportControl::play (bool)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    ensureContextAllocated();
    playing = true;
    context->requestPlay (true);
    edit.getAbletonLink().transportStartedOrStopped (true);
}

void TransportControl::stop (bool discardRecordings, bool, bool)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    playing = false;

    if (context != nullptr)
    {
        context->requestPlay (false);

        // stop also ends a running recording, which is why callers need no separate call for it.
        if (context->isRecording())
            context->stopRecording (discardRecordings);
    }

    edit.getAbletonLink().transportStartedOrStopped (false);
}

bool TransportControl::record (bool, bool allowRecordingIfNoInputsArmed)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    ensureContextAllocated();

    // Recording again while a recording runs is a success that changes nothing.
    if (context->isRecording())
        return true;

    // The count-in plays before the position, in the tempo and meter there;
    // a recording started while playing punches in where the transport is.
    const double punchIn = getPosition();
    std::optional<double> playFrom;

    if (! playing)
    {
        const auto& tempo = edit.tempoSequence;
        // Counted in beats, then converted back to time, so tempo changes before the punch-in are
        // respected. At a steady 120 beats a minute, a punch-in at 4 s is beat 8; with 4 count-in
        // beats play starts at beat 4, which is 2 s.
        playFrom = tempo.toTime (tempo.toBeats (punchIn) - edit.getNumCountInBeats());
    }

    if (! context->startRecording (punchIn, playFrom, allowRecordingIfNoInputsArmed))
        return false;

    // Set after the recording has started, so a refused one leaves the transport state as it was.
    playing = true;
    edit.getAbletonLink().transportStartedOrStopped (true);
    return true;
}

bool TransportControl::isRecording() const noexcept
{
    return context != nullptr && context->isRecording();
}

void TransportControl::setPosition (double seconds)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    // Negative times are clamped to 0, and the value is kept for a context created later.
    position = juce::jmax (0.0, seconds);

    if (context != nullptr)
        context->requestSeek (position);
}

double TransportControl::getPosition() const noexcept
{
    return context != nullptr ? context->getPosition() : position;
}

void TransportControl::setLoopRange (TimeRange r)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    loopRange = r;

    if (context != nullptr)
        context->requestLoop (loopRange, looping);
}

void TransportControl::setLooping (bool shouldLoop)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    looping = shouldLoop;

    if (context != nullptr)
        context->requestLoop (loopRange, looping);
}
} // namespace mivodaw::audio
