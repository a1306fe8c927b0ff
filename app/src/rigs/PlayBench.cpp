// The play bench in both starts: in snapshot mode on the harness component,
// and in a normal window (the one scenario it runs), where it also makes a
// live edit and arms the pulse's play-edit window.
#include "rigs/PlayBench.h"
#include "rigs/SnapshotHarness.h"
#include "mainwindow/MainComponent.h"
#include "base/Env.h"
#include "rigs/SnapshotOptions.h"
#include <cstdio>

namespace mivodaw
{
int playBenchEditDelayMs (const juce::String& text) { return clampedCount (text, 500, 3600000); }

int playEditTrack (const Song& song)
{
    for (size_t i = 0; i < song.tracks.size(); ++i)
        if (! song.tracks[i].notes.empty())
            return (int) i;
    return -1;
}

namespace
{
// The edit step: the first note of the first track with notes a quarter beat
// later, the engine told the song changed, the play-edit window armed.
void playEditStep (MainComponent& w)
{
    auto& song = w.session.song;
    const int track = playEditTrack (song);
    if (track < 0)
        return;
    auto& t = song.tracks[(size_t) track];
    t.notes.front().start += 0.25;
    w.engineLink.markEngineOutOfDate (juce::Time::getMillisecondCounter());
    w.perfTickStats.playEdit = { juce::Time::getHighResolutionTicks(), 0.0, 0 };
    std::printf ("PLAYEDIT armed track=%s notes=%d\n", t.name.toRawUTF8(), (int) t.notes.size());
    std::fflush (stdout);
}

void runBench (SnapshotHarness& harness, const SnapContext& context, int seconds, bool windowed)
{
    auto* w = context.window();
    if (w == nullptr)
        return harness.notBuilt (windowed ? "windowPlayBenchAction" : "playBenchScenarioAction", juce::String (seconds), ! windowed);

    if (w->engineLink.getEdit() != nullptr)
    {
        const auto state = base::envText ("MIVODAW_PLAYBENCH_STATE");
        if (state == "agent")
            w->setAgentMode (true);
        else if (state == "roll")
            w->openPianoRoll (1, true);
        if (! w->engineLink.isPlaying())
            w->startPlayback();
    }

    const juce::WeakReference<SnapshotHarness> self (&harness);
    const auto safe = context.main;
    if (base::envIsSet ("MIVODAW_PLAYBENCH_GHOST"))
        juce::Timer::callAfterDelay (900, [self, context]
        {
            if (auto* live = self.get())
                if (context.main != nullptr)
                    live->snapInjectStage (context, 1);
        });
    if (windowed && base::envIsSet ("MIVODAW_PLAYBENCH_EDIT"))
        juce::Timer::callAfterDelay (playBenchEditDelayMs (base::envText ("MIVODAW_PLAYBENCH_EDIT")), [safe]
        {
            if (auto* c = dynamic_cast<MainComponent*> (safe.getComponent()))
                playEditStep (*c);
        });
    juce::Timer::callAfterDelay (seconds * 1000, [safe]
    {
        if (auto* c = dynamic_cast<MainComponent*> (safe.getComponent()))
            if (c->engineLink.getEdit() != nullptr && c->engineLink.isPlaying())
                c->togglePlayAction(); // the Play button again stops the transport
        juce::Timer::callAfterDelay (400, [] { requestQuit(); });
    });
}
} // namespace

void SnapshotHarness::playBenchScenarioAction (const SnapContext& context, int seconds) { runBench (*this, context, seconds, false); }

void SnapshotHarness::windowPlayBenchAction (juce::Component& main, int seconds)
{
    runBench (*this, SnapContext { &main, {}, 1.0f }, seconds, true);
}
} // namespace mivodaw
