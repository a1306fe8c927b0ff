// The command palette's "/" side: every keystroke of a "/" query rebuilds the
// menu corpus from the menus as they are now, ranks it with the key commands
// (commands/Palette) and shows the best eight over the prompt box; Enter or a
// click runs one. The "@" side lives with the prompt (MainPromptWiring.cpp).
#include "mainwindow/MainComponent.h"
#include "commands/MenuBar.h"
#include "commands/Palette.h"
#include "theme/UiClock.h"

using namespace mivodaw;

void MainComponent::rebuildMenuCorpus()
{
    menuCorpus = commands::menuCorpus ([this] (int i) { return getMenuForIndex (i, {}); }, studio.commandTable);
}

void MainComponent::openPaletteAction()
{
    setPromptText ("/");
    promptBox.grabKeyboardFocus();
    updatePalette();
}

void MainComponent::showCommandPalette (const juce::String& text)
{
    mentionMode = false;
    mentionHits.clear();
    rebuildMenuCorpus();
    const auto& keys = studio.commandTable.all();
    paletteHits = commands::rankPaletteHits (text, keys, menuCorpus, 8);
    const auto tokens = commands::paletteTokens (text);

    paletteDrop.rows.clear();
    for (const auto& hit : paletteHits)
        paletteDrop.rows.push_back ({ hit.help, hit.keyText, hit.section, ! hit.enabled || hit.enabled(),
                                      commands::paletteMatchedRanges (hit.help, tokens) });
    paletteDrop.selectedRow = 0;
    paletteDrop.hoverRow = -1;
    paletteDrop.verbCount = commands::paletteVerbCount (keys);
    if (paletteDrop.rows.empty())
    {
        if (paletteDrop.isVisible())
        {
            paletteDrop.setVisible (false);
            repaint();
        }
        return;
    }
    placePaletteDrop();
}

void MainComponent::placePaletteDrop()
{
    const bool wasHidden = ! paletteDrop.isVisible();
    paletteDrop.setBounds (commands::palettePlacement (promptBox.getBounds(), getWidth(), (int) paletteDrop.rows.size()));
    paletteDrop.toFront (false);
    if (wasHidden)
    {
        // Fades in from fully transparent; each step reads the clock, the
        // last comes well after the fade has ended.
        paletteShownAt = theme::nowMs();
        paletteDrop.setAlpha (0.0f);
        paletteDrop.setVisible (true);
        for (int ms : { 20, 40, 60, 80, 100, 150 })
            juce::Timer::callAfterDelay (ms, [safe = juce::Component::SafePointer<MainComponent> (this)]
            {
                if (safe != nullptr)
                    safe->stepPaletteFade();
            });
    }
    stepPaletteFade();
    paletteDrop.repaint();
}

void MainComponent::stepPaletteFade()
{
    if (paletteDrop.isVisible())
        paletteDrop.setAlpha (commands::paletteOpacity (paletteShownAt, theme::nowMs()));
}

void MainComponent::runPaletteRow (int row)
{
    if (paletteHits.empty())
        return setStatus (commands::noPaletteMatch (promptBox.getText().trim()));
    if (! juce::isPositiveAndBelow (row, (int) paletteHits.size()))
        return;

    // A copy: clearing the prompt below ranks the (empty) query again.
    const auto hit = paletteHits[(size_t) row];
    const auto run = commands::paletteRunFor (hit);
    if (! run.runs)
        return setStatus (run.status);
    logLine (run.logLine);
    setPromptText ({});
    voiceLedger.reset ({});
    paletteHits.clear();
    paletteDrop.setVisible (false);
    setStatus (run.status);
    if (hit.action)
        hit.action();
}
