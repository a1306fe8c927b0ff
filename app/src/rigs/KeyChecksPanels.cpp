// The keyboard checks about panels: the tune report cannot scroll past its
// last row, the model selector rides above the stage veil, the chat stays
// pinned through resizes (only a user's scroll shows "latest"), and the SEED
// switch decides the ask's skeleton flag.
#include "rigs/KeyTest.h"
#include "mainwindow/MainComponent.h"
#include "agentlink/AskFragments.h"

namespace mivodaw::keytest
{
namespace
{
juce::var tuneReportOfRows (int rows)
{
    juce::Array<juce::var> notes;
    for (int i = 0; i < rows; ++i)
    {
        auto* row = new juce::DynamicObject();
        row->setProperty ("beat0", i);
        row->setProperty ("cents_moved", rows - i);
        notes.add (juce::var (row));
    }
    auto* report = new juce::DynamicObject();
    report->setProperty ("notes", notes);
    report->setProperty ("stats", juce::var (new juce::DynamicObject()));
    return juce::var (report);
}

// The fragment the next ask would carry, read the way the ask reads it.
juce::String nextAskSeedFragment (MainComponent& w)
{
    const bool seed = w.agentLink.askOptions ? w.agentLink.askOptions().skeletonSeed : w.headerBar.toolbar.seedButton.getToggleState();
    return seedPiece (seed);
}
} // namespace

void checkTuneReportScroll (Run& run)
{
    studio::TuneLabState state;
    TunePanel panel (run.w.studio, state);
    panel.setWantsKeyboardFocus (false);
    panel.setSize (700, 260);
    state.report = tuneReportOfRows (40);
    state.scroll = 0;
    panel.repaint();
    state.scroll = 999;
    juce::Image image (juce::Image::ARGB, 700, 260, true);
    juce::Graphics g (image);
    panel.paint (g);
    run.check (state.scroll == 33, "report scroll clamps to the tail (no void past the last row)");
}

void checkStageVeilStacking (Run& run)
{
    auto& w = run.w;
    const bool wasAgent = w.agentMode();
    w.showStageVeil (true);
    const int selector = w.getIndexOfChildComponent (&w.headerBar.toolbar.modelBox);
    const int veil = w.getIndexOfChildComponent (&w.stageVeil);
    run.check (selector >= 0 && veil >= 0 && selector > veil, "F4: the model selector rides ABOVE the veil (z-law)");
    w.setAgentMode (wasAgent);
}

void checkChatPill (Run& run)
{
    ChatPanel chat (run.w.studio);
    chat.setSize (330, 500);
    for (int i = 0; i < 40; ++i)
        chat.addLine (ChatModel::producerLine, "pill rig line " + juce::String (i));
    chat.setSize (700, 520);
    chat.setSize (520, 500);
    run.check (chat.pinned && ! chat.pill.isVisible(), "resize churn never unpins (no stray latest-pill)");
    chat.viewport.setViewPosition (0, 0);
    run.check (! chat.pinned && chat.pill.isVisible(), "a user scroll up is the ONLY thing that shows the pill");
}

void checkSeedFlag (Run& run)
{
    auto& seed = run.w.headerBar.toolbar.seedButton;
    const bool was = seed.getToggleState();
    seed.setToggleState (false, juce::dontSendNotification);
    run.check (nextAskSeedFragment (run.w).isEmpty(), "SEED off = no skeleton flag on the ask");
    seed.setToggleState (true, juce::dontSendNotification);
    run.check (nextAskSeedFragment (run.w) == "\"seed_skeleton\": true, ", "SEED lit = the ask carries seed_skeleton");
    seed.setToggleState (was, juce::dontSendNotification);
}
} // namespace mivodaw::keytest
