#pragma once
// The crate's and the rail's song edits: a loop kept, a crate loop placed
// tiled into the song, turned into a launcher scene, poured into one slot or
// dropped on a lane from its bar, and the other rail items dropped on a lane
// (a groove asks the producer; a sound becomes the lane's). Each edit is one
// undo step through the song session (saved, the engine by delta on the song
// on show, the lanes rebuilt). A loop audition ends before anything is
// placed. Message thread.
#include "studio/PanelContext.h"
#include <functional>

namespace mivodaw::browser
{
class LibraryOps
{
public:
    LibraryOps (studio::PanelContext& context, juce::File projectRoot);

    std::function<void (const juce::String&)> status;
    std::function<void()> refreshRail;   // after a keep
    std::function<void()> endAudition;   // a running loop or crate audition gives the engine back
    std::function<void()> showLiveGrid;  // the Live view switched on
    std::function<bool()> takeAuditioned;
    std::function<void (int track, const juce::String& kind, const juce::String& name)> setTrackSource;
    std::function<bool (const juce::String& verb, const juce::var& args)> writeVerb;
    std::function<void (int track, const juce::String& plugin, const juce::String& preset)> applyPreset;

    // A loop song of the songs folder kept in the crate ("[crate] kept: ...").
    juce::File keep (const juce::File& loopFile, const juce::String& prompt, const juce::String& fromSong, int cardNumber);
    bool placeIntoSong (const juce::File& loopFile);
    bool toLauncherScene (const juce::File& loopFile);
    void toSlot (int track, int slot, const juce::String& kind, const juce::String& name);
    void laneDrop (int track, const juce::String& kind, const juce::String& name, double beat);
    void dropLoopOnLane (int track, const juce::File& loopFile, double beat);

    // The loop of a file of the songs folder or the crate, within the loop
    // limits and of some length; "[ui] bad loop file" and false otherwise.
    bool readLoop (const juce::File& file, Song& loop, double& loopBeats) const;

private:
    void say (const juce::String& text) const
    {
        if (status)
            status (text);
    }
    studio::PanelContext& context;
    const juce::File root;
};
} // namespace mivodaw::browser
