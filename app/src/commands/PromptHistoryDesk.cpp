/*
 * Feeds the prompt box's keys to the recall history and carries its answers back to the box, the
 * palette drop and the badge. A key press is turned into a snapshot of the three widgets, judged
 * by the history, then applied piece by piece. Sent asks and loaded conversations reach the same
 * history, and the badge is redrawn from its browsing state after each of them.
 */
#include "commands/PromptHistoryDesk.h"
#include "studio/WindowActions.h"
#include "theme/Fonts.h"
#include "theme/Palette.h"

namespace mivodaw::commands
{
PromptHistoryDesk::PromptHistoryDesk (juce::TextEditor& p, PaletteDrop& d, juce::Label& b) : prompt (p), drop (d), badge (b) {}

bool PromptHistoryDesk::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    PromptHistory::Box box;
    box.text = prompt.getText();
    box.caret = prompt.getCaretPosition();
    box.paletteShown = drop.isVisible();
    box.paletteHits = (int) drop.rows.size();
    box.paletteSelection = drop.selectedRow;

    // The history may move the selection inside the snapshot, so it is copied back to the drop
    // only when the result reports a move.
    const auto r = history.key (key, box);
    if (r.movedPaletteSelection)
    {
        drop.selectedRow = box.paletteSelection;
        drop.repaint();
    }
    if (r.hidePalette)
        drop.setVisible (false);
    if (r.setText)
    {
        // Marks the write as a recall, so textEdited() ignores it instead of ending the browsing
        // that caused it; the flag falls back on leaving this block.
        const juce::ScopedValueSetter<bool> recall (recalling, true);
        prompt.setText (r.text, false);
        prompt.moveCaretToEnd();
    }
    // Tests the palette as it stood before the key, so a key that has just hidden it does not
    // touch the badge.
    if (r.consumed && ! box.paletteShown)
        showBadge();
    return r.consumed;
}

void PromptHistoryDesk::remember (const juce::String& ask)
{
    history.remember (ask);
    history.stopBrowsing();
    showBadge();
}

void PromptHistoryDesk::styleBadge()
{
    badge.setFont (theme::labelFont (7.5f));
    badge.setJustificationType (juce::Justification::centred);
    badge.setColour (juce::Label::backgroundColourId, theme::base0.withAlpha (0.92f));
    badge.setColour (juce::Label::textColourId, theme::accent.withAlpha (0.9f));
    badge.setInterceptsMouseClicks (false, false);
}

PromptHistoryDesk::~PromptHistoryDesk()
{
    // The link's callback holds this desk's pointer, so it must not outlive it; the pointer is
    // null when bind() was never called.
    if (actions != nullptr)
        actions->panelLinks.refillPromptHistory = nullptr;
}

void PromptHistoryDesk::bind (studio::WindowActions& a)
{
    actions = &a;
    a.panelLinks.refillPromptHistory = [this] (const juce::StringArray& asks) { refill (asks); };
}

void PromptHistoryDesk::refill (const juce::StringArray& asks)
{
    history.refill (asks);
    showBadge();
}

void PromptHistoryDesk::textEdited()
{
    if (recalling || ! history.browsing())
        return;
    history.textEdited();
    showBadge();
}

void PromptHistoryDesk::showBadge()
{
    // A hidden prompt box hides the badge too, even in the middle of a recall.
    if (history.browsing() && prompt.isVisible())
    {
        badge.setText (history.badgeText(), juce::dontSendNotification);
        badge.setBounds (promptHistoryBadgeBounds (prompt.getBounds()));
        badge.setVisible (true);
        badge.toFront (false);
    }
    else
    {
        badge.setVisible (false);
    }
}
} // namespace mivodaw::commands
