/*
 * Polls the Link session from a timer, compares peers, tempo and play state with the values seen
 * last, and turns the differences into listener calls. Requests go the other way and note what
 * they sent, so that the next poll does not take it for another peer's change. The backend stays
 * null until Link or start/stop sync is first switched on, and the getters answer false or zero
 * until then. A mutex guards the making of the shared session and its factory; the wrapper's own
 * state has no lock and relies on the message thread.
 */
#include "AbletonLink.h"
#include "base/Threads.h"
#include "Edit.h"
#include "TransportControl.h"
#include <ableton/Link.hpp>
#include <cmath>
#include <mutex>

namespace mivodaw::audio
{
namespace
{
// The real session.
struct LinkSession : public AbletonLink::Backend
{
    // The tempo the session starts with, until a request or another peer changes it.
    LinkSession() : link (120.0) {}

    void setEnabled (bool b) override { link.enable (b); }
    bool isEnabled() const override { return link.isEnabled(); }
    int getNumPeers() const override { return (int) link.numPeers(); }
    void enableStartStopSync (bool b) override { link.enableStartStopSync (b); }
    bool isStartStopSyncEnabled() const override { return link.isStartStopSyncEnabled(); }
    double getTempo() const override { return link.captureAppSessionState().tempo(); }

    void setTempo (double bpm) override
    {
        // A captured state is only a snapshot: the change reaches the session when it is
        // committed, stamped with the clock's time now.
        auto s = link.captureAppSessionState();
        s.setTempo (bpm, link.clock().micros());
        link.commitAppSessionState (s);
    }

    bool isPlaying() const override { return link.captureAppSessionState().isPlaying(); }

    void setIsPlaying (bool playing) override
    {
        auto s = link.captureAppSessionState();
        s.setIsPlaying (playing, link.clock().micros());
        link.commitAppSessionState (s);
    }

    double getBeatNow (double quantum) const override
    {
        // Peers share only the phase within the quantum, not the beat's magnitude, so callers may
        // compare this value with their own beat only modulo the quantum.
        return link.captureAppSessionState().beatAtTime (link.clock().micros(), quantum);
    }

    ableton::Link link;
};

std::mutex& sessionLock()
{
    static std::mutex m;
    return m;
}

// Weak, so this entry does not keep the session alive: it ends with its last holder, and the next
// request makes a new one.
std::weak_ptr<AbletonLink::Backend>& sharedSession()
{
    static std::weak_ptr<AbletonLink::Backend> s;
    return s;
}

std::function<std::shared_ptr<AbletonLink::Backend>()>& sessionFactory()
{
    static std::function<std::shared_ptr<AbletonLink::Backend>()> f;
    return f;
}
} // namespace

std::shared_ptr<AbletonLink::Backend> AbletonLink::getSharedBackend()
{
    // Held over both the look-up and the creation, so two callers cannot each make a session. The
    // factory therefore runs under this lock and must not call back into getSharedBackend or
    // setBackendFactory, as the mutex is not recursive.
    const std::lock_guard<std::mutex> sl (sessionLock());

    if (auto existing = sharedSession().lock())
        return existing;

    auto fresh = sessionFactory() ? sessionFactory()() : std::make_shared<LinkSession>();
    sharedSession() = fresh;
    return fresh;
}

void AbletonLink::setBackendFactory (std::function<std::shared_ptr<Backend>()> f)
{
    const std::lock_guard<std::mutex> sl (sessionLock());
    sessionFactory() = std::move (f);
}

//==============================================================================
AbletonLink::AbletonLink (Edit& e) : edit (e)
{
}

AbletonLink::~AbletonLink()
{
    stopTimer();
}

void AbletonLink::setEnabled (bool shouldBeEnabled)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    // Switching off what was never on must not create a session.
    if (backend == nullptr && ! shouldBeEnabled)
        return;

    if (backend == nullptr)
        backend = getSharedBackend();

    // This switches the shared session, and so Link for every wrapper that holds it; the timer
    // below is this wrapper's own.
    backend->setEnabled (shouldBeEnabled);

    if (shouldBeEnabled)
    {
        // The baseline for polling: listeners hear only of changes after this point, not of the
        // state found when Link is enabled.
        lastPeers = backend->getNumPeers();
        lastTempo = backend->getTempo();
        lastPlaying = backend->isPlaying();
        startTimerHz (30);
    }
    else
    {
        stopTimer();
    }
}

bool AbletonLink::isEnabled() const { return backend != nullptr && backend->isEnabled(); }
bool AbletonLink::isConnected() const { return isEnabled() && backend->getNumPeers() > 0; }
int AbletonLink::getNumPeers() const { return backend != nullptr ? backend->getNumPeers() : 0; }

void AbletonLink::enableStartStopSync (bool b)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    if (backend == nullptr && ! b)
        return;

    // Asking for sync is enough to create the session, even while Link itself is still disabled.
    if (backend == nullptr)
        backend = getSharedBackend();

    backend->enableStartStopSync (b);
}

bool AbletonLink::isStartStopSyncEnabled() const { return backend != nullptr && backend->isStartStopSyncEnabled(); }
double AbletonLink::getSessionTempo() const { return backend != nullptr ? backend->getTempo() : 0.0; }

void AbletonLink::requestTempoChange (double bpm)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    if (! isEnabled())
        return;

    // Lets timerCallback recognise the echo: after a request for 128 the next poll sees 128
    // instead of 120, stores it, and calls no listener.
    requestedTempo = bpm;
    backend->setTempo (bpm);
}

void AbletonLink::requestStartStopChange (bool isPlaying)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    if (! isEnabled() || ! backend->isStartStopSyncEnabled() || applyingStartStop)
        return;

    // A state the session already has is not committed again, which would give it a new time
    // stamp.
    if (backend->isPlaying() != isPlaying)
    {
        backend->setIsPlaying (isPlaying);
        lastPlaying = isPlaying; // ours: not reported back to our listeners
    }
}

void AbletonLink::transportStartedOrStopped (bool isPlaying)
{
    requestStartStopChange (isPlaying);
}

void AbletonLink::addListener (Listener* l)
{
    if (l != nullptr)
        listeners.addIfNotAlreadyThere (l);
}

void AbletonLink::removeListener (Listener* l) { listeners.removeAllInstancesOf (l); }

void AbletonLink::callListeners (const std::function<void (Listener&)>& fn)
{
    // A listener may remove itself (or another) while it is called.
    const auto copy = listeners;

    // Walks the copy but checks the live list, so a listener removed earlier in the round is
    // skipped rather than called through a stale pointer. One added during the round is first
    // called in the next.
    for (auto* l : copy)
        if (listeners.contains (l))
            fn (*l);
}

void AbletonLink::timerCallback()
{
    if (! isEnabled())
        return;

    const int peers = backend->getNumPeers();

    if (peers != lastPeers)
    {
        // Stored before the calls, here and for the values below, so each change is reported once.
        lastPeers = peers;
        callListeners ([] (Listener& l) { l.linkConnectionChanged(); });
    }

    const double tempo = backend->getTempo();

    if (std::abs (tempo - lastTempo) > 1.0e-6)
    {
        lastTempo = tempo;

        if (std::abs (tempo - requestedTempo) > 1.0e-6) // not our own request coming back
            callListeners ([tempo] (Listener& l) { l.linkRequestedTempoChange (tempo); });
    }

    // While sync is off lastPlaying keeps its value, so the first poll after it is switched on
    // reports a state that changed in between.
    if (backend->isStartStopSyncEnabled())
    {
        const bool playing = backend->isPlaying();

        if (playing != lastPlaying)
        {
            lastPlaying = playing;
            const juce::ScopedValueSetter<bool> svs (applyingStartStop, true);
            callListeners ([playing] (Listener& l) { l.linkStartStopChanged (playing); });
        }
    }

    // Phase: the transport's beat against the session's, on the bar.
    auto& transport = edit.getTransport();

    if (peers > 0 && transport.isPlaying())
    {
        const auto now = juce::Time::getMillisecondCounter();
        const double editBeat = edit.tempoSequence.toBeats (transport.getPosition());
        // The bar length in beats of the signature's numerator, 6 in 6/8; the minimum of 1 keeps
        // fmod from dividing by zero.
        const double quantum = (double) juce::jmax (1, edit.tempoSequence.getTimeSigAt (editBeat).getNumerator());
        const double linkBeat = backend->getBeatNow (quantum);
        double diff = std::fmod (linkBeat - editBeat, quantum);

        // Takes the shorter way round the bar. With a quantum of 4, a session beat of 19.9 and an
        // edit beat of 8.1, the difference of 11.8 leaves 3.8, which becomes -0.2.
        if (diff > quantum * 0.5)
            diff -= quantum;
        else if (diff < -quantum * 0.5)
            diff += quantum;

        if (std::abs (diff) > 0.05 && now - lastAdjustmentMs > 500)
        {
            lastAdjustmentMs = now;
            // A positive value means that the transport is behind the session, a negative one that
            // it is ahead.
            callListeners ([diff] (Listener& l) { l.linkRequestedPositionChange (diff); });
        }
    }
}
} // namespace mivodaw::audio
