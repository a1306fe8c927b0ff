#pragma once
// The block's internal copy: the copied notes and audio clips (starts
// relative to the copy's anchor) and the track each came from, so a paste in
// this window lands every note and clip back on its own track. The arrange
// lanes and the piano roll share it; the desktop clipboard carries the same
// material as text to other programs and instances. A track list is used
// only when it is as long as the list it belongs to. Message thread.
#include "song/Song.h"

namespace mivodaw::studio
{
struct BlockClipboard
{
    std::vector<SongNote> clipboardNotes;
    std::vector<int> clipboardNoteTracks;
    std::vector<SongAudioClip> clipboardClips;
    std::vector<int> clipboardClipTracks;

    bool empty() const noexcept { return clipboardNotes.empty() && clipboardClips.empty(); }
    bool noteTracksUsable() const noexcept { return clipboardNoteTracks.size() == clipboardNotes.size(); }
    bool clipTracksUsable() const noexcept { return clipboardClipTracks.size() == clipboardClips.size(); }

    // Takes in what the desktop clipboard holds when it is the block's text
    // and differs from this copy (the track lists are then emptied); any
    // other text leaves this copy in charge.
    void reconcile (const juce::String& clipboardText);
};

// The window's one internal copy.
BlockClipboard& blockClipboard();
} // namespace mivodaw::studio
