#pragma once
// Live play over real services: a studio on a scratch project root with the
// null audio device and a small song open, live play bound to a stand-in
// window and stand-in MIDI ports, the status lines and delayed tasks
// recorded.
#include "TestSupport.h"
#include "base/ActivitySink.h"
#include "base/UiSettings.h"
#include "live/LivePlay.h"
#include "studio/StudioTestSupport.h"
#include "Support/FakeClocks.h"
#include <gtest/gtest.h>
#include <set>

namespace mivodaw::test
{
// The system's MIDI inputs as a test plugs them in and out.
struct FakePorts : live::MidiInputPorts
{
    juce::Array<juce::MidiDeviceInfo> devices;
    std::set<juce::String> enabled;
    juce::StringArray log; // "attach <id>", "detach <id>", "enable <id>", "disable <id>"
    live::MidiInputHub* hub = nullptr;

    juce::Array<juce::MidiDeviceInfo> available() override { return devices; }
    void setEnabled (const juce::String& id, bool on) override
    {
        log.add ((on ? "enable " : "disable ") + id);
        if (on)
            enabled.insert (id);
        else
            enabled.erase (id);
    }
    bool isEnabled (const juce::String& id) override { return enabled.count (id) > 0; }
    void attach (const juce::MidiDeviceInfo& d) override
    {
        log.add ("attach " + d.identifier);
        if (hub != nullptr)
            hub->deviceAttached (d.name);
    }
    void detach (const juce::String& id) override { log.add ("detach " + id); }

    void plug (const juce::String& name, const juce::String& id) { devices.add (juce::MidiDeviceInfo (name, id)); }
    int count (const juce::String& entry) const
    {
        int n = 0;
        for (const auto& l : log)
            n += l == entry ? 1 : 0;
        return n;
    }
};

// Runs the message loop until every task posted so far has run.
inline void drainPosted()
{
    juce::WaitableEvent done;
    juce::MessageManager::callAsync ([&done] { done.signal(); });
    while (! done.wait (0))
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
}

// Runs the message loop until the test holds, at most `ms` milliseconds.
inline bool pumpUntil (const std::function<bool()>& test, int ms = 5000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) ms;
    while (! test())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    return true;
}

struct LiveFixture : ::testing::Test
{
    juce::File root = makeProjectRoot();
    studio::Studio studio { base::ProjectPaths { root } };
    juce::Component window;
    live::LivePlay live { studio, window };
    FakePorts ports;
    juce::StringArray statuses;
    struct Delayed
    {
        int ms;
        std::function<void()> task;
    };
    std::vector<Delayed> delayed;
    int selected = 0;

    LiveFixture()
    {
        uiSettingsFile().deleteFile();
        activitySink().clearRecorded();
        studio.engine.createEngine (studio.paths, true);
        ports.hub = &live.hub;
        live.ports = &ports;
        live.status = [this] (const juce::String& s) { statuses.add (s); };
        live.later = [this] (int ms, std::function<void()> task) { delayed.push_back ({ ms, std::move (task) }); };
        live.selectedTrack = [this] { return selected; };
        live.sync.status = live.status;
        live.sync.post = [] (std::function<void()> task) { juce::MessageManager::callAsync (std::move (task)); };
    }
    ~LiveFixture() override
    {
        drainPosted(); // nothing posted outlives the fixture
        uiSettingsFile().deleteFile();
    }

    void openSong (const Song& s, const juce::String& name = "live")
    {
        const auto f = root.getChildFile ("songs/" + name + ".json");
        saveSong (s, f);
        ASSERT_TRUE (studio.songSession.loadSong (f));
        studio.songSession.afterSongOpened();
        ASSERT_NE (studio.engine.getEdit(), nullptr);
    }

    // The three-track song most tests open: Bass, Keys, Lead.
    static Song bandSong()
    {
        auto s = smallSong (3);
        const char* names[] = { "Bass", "Keys", "Lead" };
        for (int i = 0; i < 3; ++i)
            s.tracks[(size_t) i].name = names[i];
        return s;
    }

    juce::String lastStatus() const { return statuses.isEmpty() ? juce::String() : statuses[statuses.size() - 1]; }

    // The chat lines of role 3 (the plug-in announcements), text and tags.
    std::vector<ActivitySink::Line> chatLines() const
    {
        std::vector<ActivitySink::Line> lines;
        for (const auto& l : activitySink().recorded())
            if (l.role == 3)
                lines.push_back (l);
        return lines;
    }
};
} // namespace mivodaw::test
