#include "TransportControl.h"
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
    if (context != nullptr && ! alwaysReallocate)
        return;

    if (context != nullptr)
        position = context->getPosition();

    context.reset();
    context = std::make_unique<EditPlaybackContext> (edit, attachToDevice);
    context->requestSeek (position);
    context->requestLoop (loopRange, looping);
    context->requestPlay (playing);
}

void TransportControl::freePlaybackContext()
{
    if (context != nullptr)
    {
        position = context->getPosition();
        context.reset();
    }
}

void TransportControl::play (bool)
{
    ensureContextAllocated();
    playing = true;
    context->requestPlay (true);
    edit.getAbletonLink().transportStartedOrStopped (true);
}

void TransportControl::stop (bool discardRecordings, bool, bool)
{
    playing = false;

    if (context != nullptr)
    {
        context->requestPlay (false);

        if (context->isRecording())
            context->stopRecording (discardRecordings);
    }

    edit.getAbletonLink().transportStartedOrStopped (false);
}

bool TransportControl::record (bool, bool allowRecordingIfNoInputsArmed)
{
    ensureContextAllocated();

    if (context->isRecording())
        return true;

    // The count-in plays before the position, in the tempo and meter there;
    // a recording started while playing punches in where the transport is.
    const double punchIn = getPosition();
    std::optional<double> playFrom;

    if (! playing)
    {
        const auto& tempo = edit.tempoSequence;
        playFrom = tempo.toTime (tempo.toBeats (punchIn) - edit.getNumCountInBeats());
    }

    if (! context->startRecording (punchIn, playFrom, allowRecordingIfNoInputsArmed))
        return false;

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
    loopRange = r;

    if (context != nullptr)
        context->requestLoop (loopRange, looping);
}

void TransportControl::setLooping (bool shouldLoop)
{
    looping = shouldLoop;

    if (context != nullptr)
        context->requestLoop (loopRange, looping);
}
} // namespace mivodaw::audio
