#pragma once
// Ableton Link for an edit: shared tempo, beat phase and start/stop with the
// other Link applications on the network.
//
//   auto& link = edit.getAbletonLink();
//   link.addListener (&myListener);      // adding the same listener again does nothing
//   link.setEnabled (true);
//   link.enableStartStopSync (true);
//
// There is one Link session object per process, shared by every edit's
// wrapper: when the program builds a new edit before it destroys the old one,
// both talk to the same session, so the network never sees this program as
// two peers. (Enabling Link starts multicast discovery on every network
// interface.)
//
// Listeners hear, on the message thread (the wrapper polls the session 30
// times a second): the session's tempo when another peer changed it, its
// start/stop (with start/stop sync on), a beat adjustment when the transport
// drifts from the session's phase by more than a twentieth of a beat while it
// plays (at most twice a second), and every change of the number of peers.
//
// The edit's transport shares its own starts and stops with the session (with
// start/stop sync on); a start or stop that came from the session is not sent
// back to it, whether the listener's reaction plays, stops or asks through
// requestStartStopChange.
//
// The session itself is reached through one seam (Backend), so that tests
// can stand in for it without touching the network.
#include "EngineTypes.h"
#include <juce_events/juce_events.h>
#include <functional>
#include <memory>

namespace mivodaw::audio
{
class AbletonLink : private juce::Timer
{
public:
    explicit AbletonLink (Edit&);
    ~AbletonLink() override;

    // Message thread.
    void setEnabled (bool);
    bool isEnabled() const;
    bool isConnected() const; // enabled, with at least one other peer
    int getNumPeers() const;
    void enableStartStopSync (bool);
    bool isStartStopSyncEnabled() const;

    double getSessionTempo() const;
    // Proposes a tempo to the session.
    void requestTempoChange (double bpm);
    // Shares a local start or stop (see above for when it is held back).
    void requestStartStopChange (bool isPlaying);

    struct Listener
    {
        virtual ~Listener() = default;
        virtual void linkRequestedTempoChange (double /*newBpm*/) {}
        virtual void linkRequestedPositionChange (double /*adjustmentInBeats*/) {}
        virtual void linkStartStopChanged (bool /*isPlaying*/) {}
        virtual void linkConnectionChanged() {}
    };

    void addListener (Listener*);
    void removeListener (Listener*);

    // Engine internal: the transport started or stopped.
    void transportStartedOrStopped (bool isPlaying);
    bool isApplyingStartStopFromLink() const noexcept { return applyingStartStop; }

    //==============================================================================
    // The seam to the Link session.
    struct Backend
    {
        virtual ~Backend() = default;
        virtual void setEnabled (bool) = 0;
        virtual bool isEnabled() const = 0;
        virtual int getNumPeers() const = 0;
        virtual void enableStartStopSync (bool) = 0;
        virtual bool isStartStopSyncEnabled() const = 0;
        virtual double getTempo() const = 0;
        virtual void setTempo (double bpm) = 0;
        virtual bool isPlaying() const = 0;
        virtual void setIsPlaying (bool) = 0;
        // The session's beat now, on a grid of quantum beats.
        virtual double getBeatNow (double quantum) const = 0;
    };

    // The process-wide session (made on first use, kept while any edit's
    // wrapper holds it).
    static std::shared_ptr<Backend> getSharedBackend();
    // Tests: how the session is made (empty: the real one). Takes effect for
    // sessions made afterwards.
    static void setBackendFactory (std::function<std::shared_ptr<Backend>()>);

private:
    void timerCallback() override;

    Edit& edit;
    std::shared_ptr<Backend> backend;
    juce::Array<Listener*> listeners;
    void callListeners (const std::function<void (Listener&)>&);
    bool applyingStartStop = false;
    int lastPeers = 0;
    double lastTempo = 0.0, requestedTempo = 0.0;
    bool lastPlaying = false;
    juce::uint32 lastAdjustmentMs = 0;

    JUCE_DECLARE_NON_COPYABLE (AbletonLink)
};
} // namespace mivodaw::audio
