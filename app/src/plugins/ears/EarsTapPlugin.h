#pragma once
// The ears tap on the master track: copies every block into a lock-free ring
// and never changes the audio; its own thread measures the mix about ten
// times a second and appends one line to ears.jsonl in the exchange folder
// (MIVODAW_IPC, else <project root>/agent/ipc), keeping the last 60 seconds
// as a room log (EarsTap).
//
// Create: the plug-in manager's type "earsTap", appended as the last plug-in
// of the master chain. No state properties, no parameters.
//
// The main window reads the tap directly: getTap().ringData / writeHead /
// sampleRate / playing / roomValid / dumpStatus, and asks for a room-log
// dump with getTap().requestDump.
#include "../OwnPluginSupport.h"
#include "EarsTap.h"
#include "audioengine/Plugin.h"
#include <atomic>
#include <memory>

namespace mivodaw
{
class EarsTapPlugin : public audio::Plugin
{
public:
    static const char* xmlTypeName; // "earsTap"

    explicit EarsTapPlugin (const audio::PluginCreationInfo&);
    ~EarsTapPlugin() override;

    juce::String getName() const override;
    juce::String getPluginType() override { return xmlTypeName; }
    juce::String getSelectableDescription() override { return getName(); }

    void initialise (const audio::PluginInitialisationInfo&) override;
    void deinitialise() override;
    void applyToBuffer (const audio::PluginRenderContext&) override;

    plugins::EarsTap& getTap() noexcept { return *tap; }
    const plugins::EarsTap& getTap() const noexcept { return *tap; }
    // Between initialise and deinitialise.
    bool isPrepared() const noexcept { return prepared.load(); }

private:
    void sampleDeviceStats();

    std::unique_ptr<plugins::EarsTap> tap;
    std::atomic<bool> prepared { false };
    // The device's figures, sampled on the message thread (the device may be
    // replaced there at any time) and read by the tap's thread.
    std::atomic<int> xruns { 0 };
    std::atomic<double> cpu { 0.0 };
    plugins::MessageThreadPoller statsPoller { [this] { sampleDeviceStats(); }, 250 };

    JUCE_DECLARE_NON_COPYABLE (EarsTapPlugin)
};
} // namespace mivodaw
