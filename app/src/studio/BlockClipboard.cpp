/*
 * Replaces the shared internal copy with the desktop clipboard's text when that text parses to
 * different notes or clips.
 */
#include "studio/BlockClipboard.h"
#include "song/NotesClipboard.h"

namespace mivodaw::studio
{
void BlockClipboard::reconcile (const juce::String& text)
{
    auto notes = parseNotesClipboard (text);
    auto clips = parseClipsClipboard (text);
    if (notes.empty() && clips.empty())
        return;

    // Equal content must leave early: going on would clear the track lists and a paste would lose
    // its home tracks.
    if (sameNotes (notes, clipboardNotes) && sameClips (clips, clipboardClips))
        return;

    clipboardNotes = std::move (notes);
    clipboardClips = std::move (clips);
    clipboardNoteTracks.clear();
    clipboardClipTracks.clear();
}

BlockClipboard& blockClipboard()
{
    static BlockClipboard instance;
    return instance;
}
} // namespace mivodaw::studio
