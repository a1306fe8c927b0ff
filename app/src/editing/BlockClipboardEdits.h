#pragma once
// The block's copy, cut and paste. A copy fills the internal copy (which
// remembers each note's and clip's track) and puts the block's text on the
// desktop clipboard; a paste takes in a block text another instance put
// there, else pastes the internal copy, at the grid-snapped playhead.
#include "editing/EditContext.h"

namespace mivodaw::editing
{
// Copies the block (clips cut to the loop range while one is set); the
// status line tells the counts. Nothing when the block holds nothing valid.
void copyToClipboard (EditContext&);

// Copy, then delete the block; nothing when it is empty.
void cutBlock (EditContext&);

// Pastes at the playhead (the view's first beat without a live edit),
// snapped to the block step: notes to their own tracks (the selected track
// when they came from outside), clips to their own audio tracks or one new
// "paste" track. One undo step; clips lengthen the song when they pass its end.
void pasteBlock (EditContext&);

// Whether the paste key applies: not while the prompt box has the focus or
// the piano roll shows (it pastes itself), else when there is an internal
// copy or the clipboard holds a block's text.
bool canPasteAction (bool promptFocused, bool rollVisible, const studio::BlockClipboard&, const juce::String& clipboardText);
} // namespace mivodaw::editing
