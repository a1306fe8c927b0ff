#pragma once
// The command palette's "/" side over the services: every keystroke of a
// "/" query rebuilds the menu corpus from the menus as they are now, ranks
// it with the key commands (commands/Palette) and shows the best eight in
// the drop over the prompt box; Enter or a click runs one. The "@" side's
// targets are the prompt's (its last "@" word names them); the drop lists
// them. What the prompt does with its text comes in through the operations' links. Message thread.
#include "commands/PaletteDrop.h"
#include "studio/AgentControls.h"
#include "studio/PanelContext.h"
#include "studio/PromptList.h"
#include "studio/WindowActions.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <memory>
#include <vector>

namespace mivodaw::commands
{
class PromptHistoryDesk;

class PaletteDesk
{
public:
    // `window`: what the drop is placed in (its width) and repainted when the drop goes.
    PaletteDesk (studio::PanelContext&, PaletteDrop&, juce::TextEditor& prompt, juce::Component& window);

    // The prompt's side through the operations' links (the producer's desk
    // fills them): its text set, the "@" side's hits let go, and after a row
    // ran the voice ledger started afresh.
    void bind (studio::WindowActions&);

    void rebuildCorpus();
    // "/" in the prompt box, the focus there, the palette shown.
    void open();
    void show (const juce::String& text);
    // Over the prompt box, fading in from fully transparent when it was hidden.
    void place();
    void stepFade(); // the opacity for the clock's time
    void runRow (int row);

    // The prompt's text again (every change): a "/" query ranks the
    // commands; otherwise the drop lists the "@" targets `mentions` hands
    // back, and goes (with a repaint) when it hands back none.
    void followPrompt();
    // The "@" targets the prompt's last word names now (null: it names none).
    std::function<const std::vector<MentionTarget>*()> mentions;
    bool listed() const { return drop.isVisible(); }
    int listedRow() const { return drop.selectedRow; }
    void close() { drop.setVisible (false); }
    // The drop as the talkback asks for it: it follows the box's text, runs
    // its rows, closes; a typed edit after a recall is the history's.
    studio::PromptList promptList (PromptHistoryDesk&);

    std::vector<studio::Command> menuCorpus, hits;
    juce::uint32 shownAt = 0;

private:
    studio::PanelContext& context;
    PaletteDrop& drop;
    juce::TextEditor& prompt;
    juce::Component& window;
    studio::WindowActions::PanelLinks* links = nullptr;
    void setPromptText (const juce::String&) const;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true); // the fade's later steps' hold on this
};
} // namespace mivodaw::commands
