#include "LinkStandIn.h"
#include <atomic>
#include <cmath>

namespace mivodaw::audio
{
namespace
{
class LoopbackLinkSession final : public AbletonLink::Backend
{
public:
    void setEnabled (bool on) override { enabled = on; }
    bool isEnabled() const override { return enabled; }
    int getNumPeers() const override { return 0; }
    void enableStartStopSync (bool on) override { startStop = on; }
    bool isStartStopSyncEnabled() const override { return startStop; }
    double getTempo() const override { return tempo.load(); }

    void setTempo (double bpm) override
    {
        if (! std::isfinite (bpm) || bpm < 20.0 || bpm > 999.0)
            return; // a Link session's tempo range
        // The beat count goes on from where it is at the new tempo.
        originBeats = beatsAt (nowSeconds());
        originSeconds = nowSeconds();
        tempo = bpm;
    }

    bool isPlaying() const override { return playing; }
    void setIsPlaying (bool on) override { playing = on; }

    // Alone in its session, its timeline is its own: every quantum lines up with beat 0.
    double getBeatNow (double) const override { return beatsAt (nowSeconds()); }

private:
    static double nowSeconds() { return juce::Time::getMillisecondCounterHiRes() / 1000.0; }
    double beatsAt (double seconds) const { return originBeats + (seconds - originSeconds) * tempo.load() / 60.0; }

    std::atomic<bool> enabled { false }, startStop { false }, playing { false };
    std::atomic<double> tempo { 120.0 };
    double originSeconds = nowSeconds(), originBeats = 0.0;
};
} // namespace

std::shared_ptr<AbletonLink::Backend> makeLinkStandIn() { return std::make_shared<LoopbackLinkSession>(); }
} // namespace mivodaw::audio
