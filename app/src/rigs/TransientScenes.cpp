// Five timed scenes that put one passing piece of the window on screen the
// way the user's action would, capture the arrangement with it, and quit:
// the File menu, the command palette with "/lo" typed, the drop veil over
// four dragged files, the keyboard focus ring on Play, and the connector bay.
#include "rigs/SnapshotHarness.h"
#include "mainwindow/MainComponent.h"

namespace mivodaw
{
namespace
{

// The capture, then the quit a little later (the harness may be gone by then).
void captureThenQuit (SnapshotHarness& harness, const SnapContext& context, const char* file, int quitAfterMs)
{
    if (context.main != nullptr)
        harness.snapshotView (context, "arrange", file);
    juce::Timer::callAfterDelay (quitAfterMs, [] { requestQuit(); });
}

// The menu bar's first menu, opened as a click on "File" opens it: not
// blocking, aimed at a point 80 px right of and 40 px below the window's corner.
void openFileMenu (MainComponent& w)
{
    const auto origin = w.getScreenPosition();
    w.getMenuForIndex (0, {}).showMenuAsync (juce::PopupMenu::Options()
                                                 .withTargetComponent (&w)
                                                 .withTargetScreenArea ({ origin.x + 80, origin.y + 40, 1, 1 }));
}

template <typename Step>
void afterDelayOn (SnapshotHarness& harness, int ms, Step step)
{
    const juce::WeakReference<SnapshotHarness> self (&harness);
    juce::Timer::callAfterDelay (ms, [self, step]
    {
        if (auto* live = self.get())
            step (*live);
        else
            requestQuit();
    });
}
} // namespace

void SnapshotHarness::scenarioMenuStepAction (const SnapContext& context)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("scenarioMenuStepAction", {}, true);
    openFileMenu (*w);
    afterDelayOn (*this, 450, [context] (SnapshotHarness& h) { h.menuCaptureAction (context); });
}

void SnapshotHarness::menuCaptureAction (const SnapContext& context)
{
    // A menu closes itself when no window of the program holds the keyboard
    // focus, as the window-less harness never does: it is opened again just
    // before the capture, so the picture shows it open.
    if (auto* w = context.window(); w != nullptr && juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0)
        openFileMenu (*w);
    captureThenQuit (*this, context, "menu_file.png", 150);
}

void SnapshotHarness::paletteScenarioAction (const SnapContext& context)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("paletteScenarioAction", {}, true);
    w->producerDesk.setPromptText ("/lo"); // typed, without a change message
    w->updatePalette();
    auto& drop = w->paletteDrop;
    if (! drop.rows.empty())
        drop.selectedRow = (drop.selectedRow + 1) % (int) drop.rows.size(); // one step down, as the down arrow
    drop.repaint();
    juce::Desktop::getInstance().getAnimator().cancelAnimation (&drop, true);
    afterDelayOn (*this, 250, [context] (SnapshotHarness& h) { h.paletteCaptureAction (context); });
}

void SnapshotHarness::paletteCaptureAction (const SnapContext& context)
{
    // The fade in has run its course by now: the drop-down as it stays.
    if (auto* w = context.window())
        w->paletteDesk.stepFade();
    captureThenQuit (*this, context, "palette.png", 200);
}

void SnapshotHarness::dropVeilScenarioAction (const SnapContext& context)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("dropVeilScenarioAction", {}, true);
    // What a drag of these four files over the window shows.
    w->fillDropVeil ({ "/x/groove.mp3", "/x/riff.mid", "/x/session.als", "/x/notes.docx" });
    captureThenQuit (*this, context, "dropveil.png", 200);
}

void SnapshotHarness::focusRingScenarioAction (const SnapContext& context)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("focusRingScenarioAction", {}, true);
    w->globalFocusChanged (&w->headerBar.playButton); // the keyboard focus arriving on Play
    captureThenQuit (*this, context, "focusring.png", 200);
}

void SnapshotHarness::bayScenarioAction (const SnapContext& context)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("bayScenarioAction", {}, true);
    auto& bay = w->connectorBay;
    bay.songName = w->session.songName;
    bay.repaint();
    bay.setVisible (true);
    bay.toFront (false);
    captureThenQuit (*this, context, "bay.png", 200);
}
} // namespace mivodaw
