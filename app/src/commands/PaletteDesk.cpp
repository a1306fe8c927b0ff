/*
 * Keeps the drop in step with the prompt's text and runs the chosen command. followPrompt is the
 * way in: "/" text goes through show, which ranks and refills the rows, and other text lists the
 * mention targets or hides the drop; a filled list ends in place, which positions it and starts
 * the fade. On the "/" side hits and drop.rows have the same order, so one row number serves both.
 * Until bind is called the link calls are skipped.
 */
#include "commands/PaletteDesk.h"
#include "commands/MenuBar.h"
#include "commands/Palette.h"
#include "commands/PromptHistoryDesk.h"
#include "theme/UiClock.h"

namespace mivodaw::commands
{
PaletteDesk::PaletteDesk (studio::PanelContext& c, PaletteDrop& d, juce::TextEditor& p, juce::Component& w)
    : context (c), drop (d), prompt (p), window (w)
{
}

void PaletteDesk::bind (studio::WindowActions& actions) { links = &actions.panelLinks; }

void PaletteDesk::setPromptText (const juce::String& text) const
{
    if (links != nullptr)
        links->call (links->setPromptText, text);
}

void PaletteDesk::rebuildCorpus()
{
    auto& table = context.commands();
    // The namespace is spelled out because the member menuCorpus hides the function of that name.
    menuCorpus = commands::menuCorpus ([&table] (int i) { return buildMenu (table, i); }, table);
}

void PaletteDesk::open()
{
    setPromptText ("/");
    prompt.grabKeyboardFocus();
    // Called directly, so the list does not depend on the text setter announcing its change.
    followPrompt();
}

void PaletteDesk::show (const juce::String& text)
{
    if (links != nullptr)
        links->call (links->leaveMentions);
    rebuildCorpus();
    const auto& keys = context.commands().all();
    hits = rankPaletteHits (text, keys, menuCorpus, 8);
    const auto tokens = paletteTokens (text);

    drop.rows.clear();
    // One row for each hit, in the same order: runRow uses the row number as an index into hits.
    for (const auto& hit : hits)
        drop.rows.push_back ({ hit.help, hit.keyText, hit.section, ! hit.enabled || hit.enabled(),
                               paletteMatchedRanges (hit.help, tokens) });
    drop.selectedRow = 0;
    drop.hoverRow = -1;
    drop.verbCount = paletteVerbCount (keys);
    if (drop.rows.empty())
    {
        if (drop.isVisible())
        {
            drop.setVisible (false);
            window.repaint();
        }
        return;
    }
    place();
}

void PaletteDesk::followPrompt()
{
    const auto text = prompt.getText();
    if (text.startsWith ("/"))
        return show (text);
    // Otherwise a row number could still run a hit of the earlier "/" query.
    hits.clear();
    const auto* targets = mentions ? mentions() : nullptr;
    if (targets == nullptr)
    {
        if (drop.isVisible())
        {
            drop.setVisible (false);
            window.repaint();
        }
        return;
    }

    drop.rows.clear();
    for (const auto& hit : *targets)
        drop.rows.push_back ({ "@" + hit.name, hit.detail, hit.kind.toUpperCase(), true, {} });
    drop.selectedRow = 0;
    drop.hoverRow = -1;
    drop.verbCount = (int) targets->size();
    place();
}

void PaletteDesk::place()
{
    // Read before the drop is shown: only a hidden drop starts a fade, so further typing does not
    // make it blink.
    const bool wasHidden = ! drop.isVisible();
    drop.setBounds (palettePlacement (prompt.getBounds(), window.getWidth(), (int) drop.rows.size()));
    drop.toFront (false);
    if (wasHidden)
    {
        // Fades in from fully transparent; each step reads the clock, the
        // last comes well after the fade has ended.
        shownAt = theme::nowMs();
        drop.setAlpha (0.0f);
        drop.setVisible (true);
        // The timers can fire after this desk is gone; the weak pointer expires with `alive`, and
        // the step is then skipped.
        for (int ms : { 20, 40, 60, 80, 100, 150 })
            juce::Timer::callAfterDelay (ms, [this, held = std::weak_ptr<bool> (alive)]
            {
                if (! held.expired())
                    stepFade();
            });
    }
    stepFade();
    drop.repaint();
}

void PaletteDesk::stepFade()
{
    // Steps left over from an earlier showing read the newest shownAt, so they cannot push a new
    // fade ahead.
    if (drop.isVisible())
        drop.setAlpha (paletteOpacity (shownAt, theme::nowMs()));
}

void PaletteDesk::runRow (int row)
{
    auto& status = context.status();
    if (hits.empty())
        return status.set (noPaletteMatch (prompt.getText().trim()));
    if (! juce::isPositiveAndBelow (row, (int) hits.size()))
        return;

    // A copy: clearing the prompt below ranks the (empty) query again.
    const auto hit = hits[(size_t) row];
    const auto run = paletteRunFor (hit);
    // An unavailable command leaves the prompt and the drop as they are.
    if (! run.runs)
        return status.set (run.status);
    context.logLine (run.logLine);
    setPromptText ({});
    if (links != nullptr)
        links->call (links->freshLedger);
    hits.clear();
    drop.setVisible (false);
    // The status is set before the action runs, so a message from the action itself is not
    // overwritten.
    status.set (run.status);
    if (hit.action)
        hit.action();
}

studio::PromptList PaletteDesk::promptList (PromptHistoryDesk& history)
{
    // The callbacks hold this desk and the history by reference; both must outlive the returned
    // list.
    return { [this] { followPrompt(); }, [this] { return listed(); }, [this] { return listedRow(); }, [this] { close(); },
             [this] (int row) { runRow (row); }, [&history] { history.textEdited(); } };
}
} // namespace mivodaw::commands
