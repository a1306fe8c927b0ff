// The command palette's "/" side: every keystroke of a "/" query rebuilds the
// menu corpus from the menus as they are now, ranks it with the key commands
// (commands/Palette) and shows the best eight over the prompt box; Enter or a
// click runs one. The "@" side lives with the prompt (MainPromptWiring.cpp).
#include "mainwindow/MainComponent.h"
#include "commands/MenuBar.h"
#include "commands/Palette.h"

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
    auto& animator = juce::Desktop::getInstance().getAnimator();
    const bool wasHidden = ! paletteDrop.isVisible();
    paletteDrop.setBounds (commands::palettePlacement (promptBox.getBounds(), getWidth(), (int) paletteDrop.rows.size()));
    paletteDrop.toFront (false);
    if (wasHidden)
    {
        // Fades in over 100 ms from fully transparent.
        paletteDrop.setAlpha (0.0f);
        paletteDrop.setVisible (true);
        animator.animateComponent (&paletteDrop, paletteDrop.getBounds(), 1.0f, 100, false, 1.0, 1.0);
    }
    else
    {
        animator.cancelAnimation (&paletteDrop, false);
        paletteDrop.setAlpha (1.0f);
    }
    paletteDrop.repaint();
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
