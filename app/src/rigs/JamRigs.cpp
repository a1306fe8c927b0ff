// The jam strip rig: the strip seeded with a fixed plan (three blocks, the
// second answering the human, the third a repeat, one punch, ten beats
// played), the vibe stepped twice through the controller's action, the live
// view captured and the strip's state printed. The live-jam rig: a whole jam
// with the band tool and no audio device, its player pulled by hand every
// tick, the vibe flipped once phrases arrive, the jam ended, and the run
// ended once it stopped (or after about two minutes).
#include "rigs/SnapshotHarness.h"
#include "live/JamStripModel.h"
#include "mainwindow/MainComponent.h"
#include <cmath>
#include <cstdio>

namespace mivodaw
{
namespace
{
// A block written at `index`: the strip grows to it, the follow flag comes from the human marks.
void writeJamBlock (JamStrip& strip, size_t index, double startBeat, double bars, bool repeat)
{
    if (strip.phrases.size() <= index)
        strip.phrases.resize (index + 1);
    auto& p = strip.phrases[index];
    p.startBeat = startBeat;
    p.bars = bars;
    p.repeat = repeat;
    p.human = index < strip.humanMarks.size() && strip.humanMarks[index];
    strip.repaint();
}

void printJamLine (const juce::String& line)
{
    std::printf ("%s\n", line.toRawUTF8());
    std::fflush (stdout);
}
juce::String jamStripStateOf (::MainComponent& w)
{
    int lanesVisible = 0;
    for (auto* lane : w.lanes)
        lanesVisible += lane->isVisible() ? 1 : 0;
    live::JamStripView view;
    view.liveGridVisible = w.liveGrid.isVisible();
    view.padGridVisible = w.padGrid.isVisible();
    view.stripVisible = w.jamStrip.isVisible();
    view.lanesVisible = lanesVisible;
    view.liveButtonOn = w.views.liveViewButton.getToggleState();
    view.vibeIndex = w.toolbar.jamVibeBox.getSelectedItemIndex();
    return live::jamStripState (w.jamStrip.phrases, w.jamStrip.punchBeats, w.jamStrip.playheadBeats, view);
}

juce::String jamLiveStateOf (::MainComponent& w)
{
    const auto& strip = w.jamStrip;
    const auto received = std::count_if (strip.phrases.begin(), strip.phrases.end(), [] (const auto& p) { return p.bars > 0.0; });
    return live::jamLiveState (w.toolbar.jamButton.getButtonText(), w.jamSession.running, w.jamSession.ending, (int) received,
                               w.agentLink.verbs.keptJamTake, strip.phrases, strip.punchBeats, strip.playheadBeats);
}

// The live-jam rig's ticks share one record: the phase (waiting for two
// phrases, then for four), whether the end was asked, and the ticks run.
struct JamLiveTicks
{
    int phase = 0;
    bool ending = false;
    int ticks = 0;
};

void jamLiveTick (SnapshotHarness& harness, const SnapContext& context, std::shared_ptr<JamLiveTicks> record)
{
    sceneStepLater (harness, context, 400, [context, record] (SnapshotHarness& h, MainComponent& w)
    {
        auto& r = *record;
        ++r.ticks;
        // One second of the band at 44.1 kHz, pulled by hand: no device drives the player.
        if (auto* player = w.jamSession.player.get(); player != nullptr && player->attached.load())
        {
            juce::AudioBuffer<float> scratch (2, 4410);
            for (int b = 0; b < 10; ++b)
                player->getNextAudioBlock (juce::AudioSourceChannelInfo (&scratch, 0, 4410));
        }
        const auto& phrases = w.jamStrip.phrases;
        const auto received = std::count_if (phrases.begin(), phrases.end(), [] (const auto& p) { return p.bars > 0.0; });
        // Printed on the first tick, before the phrase check: on a loaded machine
        // two phrases can already be in by then, and the flip must follow it.
        if (r.ticks == 1)
            printJamLine ("[jamlive] warming " + jamLiveStateOf (w));
        bool acted = false;
        if (r.phase == 0 && received >= 2)
        {
            r.phase = 1;
            auto& vibe = w.toolbar.jamVibeBox;
            for (int i = 0; i < vibe.getNumItems(); ++i)
                if (vibe.getItemText (i) == "breakdown")
                    vibe.setSelectedItemIndex (i, juce::sendNotificationSync);
            printJamLine ("[jamlive] flip " + jamLiveStateOf (w));
            h.snapshotView (context, "live", "jamlive_live.png");
            acted = true;
        }
        else if (r.phase == 1 && received >= 4 && ! r.ending)
        {
            r.ending = true;
            w.actions.jamButtonAction();
            printJamLine ("[jamlive] stop " + jamLiveStateOf (w));
            acted = true;
        }
        if (! acted && r.ending && ! w.jamSession.running)
        {
            printJamLine ("[jamlive] done " + jamLiveStateOf (w));
            h.snapshotView (context, "live", "jamlive_done.png");
            juce::Timer::callAfterDelay (200, [] { requestQuit(); });
            return;
        }
        if (r.ticks < 301)
            return jamLiveTick (h, context, record);
        printJamLine ("[jamlive] TIMEOUT " + jamLiveStateOf (w));
        requestQuit();
    });
}
} // namespace

void SnapshotHarness::jamLiveScenarioAction (const SnapContext& context)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("jamLiveScenarioAction", {}, true);
    snapStageView (context, "live");
    w->toolbar.jamGenreBox.setText ("house", juce::dontSendNotification);
    // The band's player is pulled by hand: made here, attached to no device.
    if (w->jamSession.player == nullptr && w->engineLink.getEngine() != nullptr)
    {
        w->jamSession.offlinePlayer = true;
        w->jamSession.ensurePlayer();
    }
    if (auto* player = w->jamSession.player.get())
        player->offline = true;
    w->actions.jamButtonAction();
    printJamLine ("[jamlive] begin " + jamLiveStateOf (*w));
    jamLiveTick (*this, context, std::make_shared<JamLiveTicks>());
}

void SnapshotHarness::jamStripScenarioAction (const SnapContext& context)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("jamStripScenarioAction", {}, true);
    snapStageView (context, "live");

    auto& strip = w->jamStrip;
    strip.phrases.clear();
    strip.humanMarks.clear();
    strip.punchBeats.clear();
    strip.playheadBeats = 0.0;
    strip.repaint();

    strip.humanMarks = { false, false };
    strip.markHumanPhrase (1);
    writeJamBlock (strip, 0, 0.0, 2.0, false);
    writeJamBlock (strip, 1, 8.0, 1.0, false);
    writeJamBlock (strip, 2, 12.0, 1.0, true);
    strip.punchBeats.push_back (4.0);
    strip.repaint();

    const double played = 4.0 * strip.phrases[0].bars + 0.5 * 4.0 * strip.phrases[1].bars;
    if (std::abs (played - strip.playheadBeats) > 0.01)
    {
        strip.playheadBeats = played;
        strip.repaint();
    }
    w->resized();

    w->dispatchControllerAction ("jam.vibe.next", 1.0f);
    w->dispatchControllerAction ("jam.vibe.next", 1.0f);

    snapshotView (context, "live", "jamstrip.png");
    printJamLine ("[jamstrip] " + jamStripStateOf (*w));
    juce::Timer::callAfterDelay (200, [] { requestQuit(); });
}
} // namespace mivodaw
