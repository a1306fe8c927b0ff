#pragma once
// The editing commands of the command table: their records (when the table
// does not list them yet) and their `enabled` tests and actions, bound when
// the window is wired: undo and redo, and the block's delete, nudges,
// duplicate-right, copy, cut, paste and transposes.
#include "editing/EditContext.h"
#include "studio/CommandTable.h"

namespace mivodaw::editing
{
struct EditCommandHooks
{
    std::function<EditContext()> context;   // the edit context as the window stands now
    std::function<bool()> promptFocused;    // the prompt box (or a child) has the keyboard focus
    std::function<bool()> rollVisible;      // the piano roll shows
};

// The ids this binds, in table order.
const juce::StringArray& editCommandIds();

// Adds the records the table lacks and binds every id's test and action;
// undo and redo are listed in the Edit menu.
void registerEditCommands (studio::CommandTable&, EditCommandHooks);

// The block menu a lane shows for the selected notes: Cut, Copy, Paste at
// playhead, Duplicate right, the four transposes and Delete, each running its
// command's action. Paste shows only while the internal copy holds notes;
// with no selected notes and no copied notes the list is empty.
struct BlockMenuItem
{
    juce::String caption; // empty: a separator
    juce::String commandId;
};
std::vector<BlockMenuItem> blockMenuItems (size_t selectedNotes, bool copiedNotes);
juce::PopupMenu buildBlockMenu (const studio::Selection&, const studio::BlockClipboard&, studio::CommandTable&);
} // namespace mivodaw::editing
