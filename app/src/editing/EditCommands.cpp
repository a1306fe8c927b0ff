/*
 * Connects undo, redo and the block edits to the command table, and builds the block's popup menu
 * from that same table. registerEditCommands first lists the Edit menu entries, then binds an
 * action to each id, with an enabled test for the block commands. The bound functions share one
 * copy of the hooks and ask for a new EditContext on each call, so none of them holds on to an old
 * one. buildBlockMenu finds its actions by id, so the commands have to be bound before it runs.
 */
#include "editing/EditCommands.h"
#include "editing/BlockClipboardEdits.h"
#include "editing/BlockEdits.h"
#include "studio/Clipboard.h"
#include "studio/SelectionOps.h"

namespace mivodaw::editing
{
namespace
{
// The editing commands; their keys, key texts and help are the program's
// command table's (studio/CommandDefaults.cpp). Undo and redo also get their
// place in the Edit menu.
struct Record
{
    const char* id;
    const char* menuItem = "";
    const char* menuHint = "";
};

// The order here is the order of editCommandIds. An id added here also needs its own bind call in
// registerEditCommands, since nothing derives one from the other.
const std::vector<Record>& records()
{
    static const std::vector<Record> table {
        { "edit.undo", "Undo", "ctrl+Z" },
        { "edit.redo", "Redo", "ctrl+shift+Z" },
        { "edit.redo2" },
        { "block.delete" },
        { "block.delete2" },
        { "block.nudgeLeft" },
        { "block.nudgeRight" },
        { "block.repeat" },
        { "block.duplicate" },
        { "block.copy" },
        { "block.cut" },
        { "block.paste" },
        { "block.transposeUp" },
        { "block.transposeDown" },
        { "block.transposeUpOct" },
        { "block.transposeDownOct" },
    };
    return table;
}
} // namespace

const juce::StringArray& editCommandIds()
{
    static const juce::StringArray ids = []
    {
        juce::StringArray out;
        for (const auto& r : records())
            out.add (r.id);
        return out;
    }();
    return ids;
}

void registerEditCommands (studio::CommandTable& table, EditCommandHooks hooks)
{
    for (const auto& r : records())
    {
        // Records without a menu caption get no Edit menu entry; their ids are only bound further
        // down.
        if (*r.menuItem == 0)
            continue;
        studio::Command c;
        c.id = r.id;
        // Starting from the listed command keeps the fields that are not set below.
        if (const auto* listed = table.find (r.id))
            c = *listed;
        c.menu = "Edit";
        c.menuItem = r.menuItem;
        c.menuHint = r.menuHint;
        c.menuSection = "HISTORY";
        table.add (c);
    }

    // The bound functions outlive this call, so the hooks move into shared storage that they keep
    // alive together.
    auto h = std::make_shared<EditCommandHooks> (std::move (hooks));
    // Wraps an edit as a command action: the context is fetched when the command runs, not when it
    // is bound. Without a context hook the action does nothing.
    auto run = [h] (std::function<void (EditContext&)> body)
    {
        return [h, body]
        {
            if (! h->context)
                return;
            auto ctx = h->context();
            body (ctx);
        };
    };
    // A missing hook counts as "not focused" here and as "not visible" for the roll below.
    auto prompt = [h] { return h->promptFocused && h->promptFocused(); };
    auto roll = [h] { return h->rollVisible && h->rollVisible(); };
    auto selected = [h]
    {
        if (! h->context)
            return false;
        auto ctx = h->context();
        return ! ctx.selection.blockEmpty();
    };
    // Block edits need a hidden piano roll and a block that is not empty.
    auto rs = [roll, selected] { return ! roll() && selected(); };
    // canCopyBlock is given whether the block is empty, hence the negation.
    auto prs = [prompt, roll, selected] { return studio::canCopyBlock (prompt(), roll(), ! selected()); };

    table.bind ("edit.undo", run ([] (EditContext& c) { c.session.undo(); }));
    table.bind ("edit.redo", run ([] (EditContext& c) { c.session.redo(); }));
    table.bind ("edit.redo2", run ([] (EditContext& c) { c.session.redo(); }));
    // The keys always run (an empty undo says so); the menu items follow the stacks.
    const auto stackTest = [h] (bool undo)
    {
        return [h, undo]
        {
            if (! h->context)
                return false;
            // The context is a temporary, but it only refers to the session, so the history
            // reference stays valid after it is gone.
            const auto& history = h->context().session.history;
            return undo ? history.canUndo() : history.canRedo();
        };
    };
    // edit.redo2 is left out because it has no menu item to enable or disable.
    for (const auto& [id, undo] : { std::pair { "edit.undo", true }, std::pair { "edit.redo", false } })
        if (const auto* listed = table.find (id))
        {
            auto c = *listed;
            c.menuEnabled = stackTest (undo);
            table.add (c);
        }
    table.bind ("block.delete", run ([] (EditContext& c) { deleteBlock (c); }), rs);
    table.bind ("block.delete2", run ([] (EditContext& c) { deleteBlock (c); }), rs);
    table.bind ("block.nudgeLeft", run ([] (EditContext& c) { nudgeBlock (c, -1); }), rs);
    table.bind ("block.nudgeRight", run ([] (EditContext& c) { nudgeBlock (c, 1); }), rs);
    table.bind ("block.repeat", run ([] (EditContext& c) { duplicateBlockRight (c); }), rs);
    table.bind ("block.duplicate", run ([] (EditContext& c) { duplicateBlockRight (c); }), rs);
    table.bind ("block.copy", run ([] (EditContext& c) { copyToClipboard (c); }), prs);
    table.bind ("block.cut", run ([] (EditContext& c) { cutBlock (c); }), prs);
    // Paste does not depend on the selection: its test looks at the internal copy and the
    // clipboard's text, along with prompt focus and the piano roll.
    table.bind ("block.paste", run ([] (EditContext& c) { pasteBlock (c); }), [h, prompt, roll]
    {
        if (! h->context)
            return false;
        auto ctx = h->context();
        return canPasteAction (prompt(), roll(), ctx.clipboard, studio::clipboard().text());
    });
    table.bind ("block.transposeUp", run ([] (EditContext& c) { transposeBlock (c, 1); }), rs);
    table.bind ("block.transposeDown", run ([] (EditContext& c) { transposeBlock (c, -1); }), rs);
    table.bind ("block.transposeUpOct", run ([] (EditContext& c) { transposeBlock (c, 12); }), rs);
    table.bind ("block.transposeDownOct", run ([] (EditContext& c) { transposeBlock (c, -12); }), rs);
}

// The key names in the captions are fixed text, so another key in the command table does not
// change them. With copied notes but nothing selected, Paste stands alone, without separators.
std::vector<BlockMenuItem> blockMenuItems (size_t selectedNotes, bool copiedNotes)
{
    std::vector<BlockMenuItem> items;
    if (selectedNotes > 0)
    {
        items.push_back ({ "Cut (ctrl+X)", "block.cut" });
        items.push_back ({ "Copy (ctrl+C)", "block.copy" });
    }
    if (copiedNotes)
        items.push_back ({ "Paste at playhead (ctrl+V)", "block.paste" });
    if (selectedNotes > 0)
    {
        items.push_back ({});
        items.push_back ({ "Duplicate right (ctrl+D)", "block.duplicate" });
        items.push_back ({ "Transpose +1 st", "block.transposeUp" });
        items.push_back ({ "Transpose -1 st", "block.transposeDown" });
        items.push_back ({ "Transpose +12 st", "block.transposeUpOct" });
        items.push_back ({ "Transpose -12 st", "block.transposeDownOct" });
        items.push_back ({});
        items.push_back ({ "Delete (del)", "block.delete" });
    }
    return items;
}

juce::PopupMenu buildBlockMenu (const studio::Selection& selection, const studio::BlockClipboard& copy, studio::CommandTable& table)
{
    // Counts notes over all tracks. Selected clips do not count, so a block of clips alone brings
    // up no Cut or Delete.
    size_t notes = 0;
    for (const auto& [track, indices] : selection.noteSelection)
        notes += indices.size();

    juce::PopupMenu menu;
    for (const auto& item : blockMenuItems (notes, ! copy.clipboardNotes.empty()))
    {
        if (item.caption.isEmpty())
        {
            menu.addSeparator();
            continue;
        }
        // The menu is built for the block as it stands, so its items run the
        // command's action without the key's focus conditions.
        std::function<void()> action;
        if (const auto* c = table.find (item.commandId))
            action = c->action;
        // An id the table lacks, or one without an action, shows as a disabled item. The item
        // holds its own copy of the action, so it does not depend on the table's record after
        // this.
        menu.addItem (item.caption, (bool) action, false, [action] { if (action) action(); });
    }
    return menu;
}
} // namespace mivodaw::editing
