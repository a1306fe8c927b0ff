#pragma once
// A self-test that edits the open song in place keeps every save of its run
// off the user's file: the song is pointed at a temporary file under a
// scratch name, and at the end (also when a check throws) the scratch file
// and its journal copies go and the user's song is opened again from its own
// file as any open does (its own undo history, nothing pending), so no
// countdown, timer or close can write the run's song over it.
#include <juce_gui_basics/juce_gui_basics.h>

class MainComponent;

namespace mivodaw
{
class ScratchSong
{
public:
    ScratchSong (MainComponent&, const juce::String& temporaryFileName, const juce::String& scratchName);
    ~ScratchSong();

    // Runs once; the destructor runs it when nobody did.
    void restore();

private:
    juce::Component::SafePointer<MainComponent> window;
    juce::File userFile;
    juce::String userName, scratchName;
    bool restored = false;

    JUCE_DECLARE_NON_COPYABLE (ScratchSong)
};
} // namespace mivodaw
