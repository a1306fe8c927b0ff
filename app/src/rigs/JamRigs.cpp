// The jam strip rig: the strip seeded with a fixed plan (three blocks, the
// second answering the human, the third a repeat, one punch, ten beats
// played), the vibe stepped twice through the controller's action, the live
// view captured and the strip's state printed.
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
} // namespace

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
