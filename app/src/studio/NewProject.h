#pragma once
// A new project is never empty: a small starter song written under the next
// free "untitled_<n>" name of the songs folder and opened like any song. The
// plan (which file, which text) is the song browser's; writing it is here,
// with the writer of every file that must land on a free name only.
#include <juce_core/juce_core.h>

namespace mivodaw::studio
{
struct NewProjectPlan
{
    juce::File file;      // songs/untitled_<n>.json
    juce::String text;    // the starter song
    juce::String refusal; // the transcript line when there is no free name; empty when there is one
};

// Writes the bytes whole beside the target and puts them in place only while
// no file has the name: an existing file (a song, a voice) is never
// replaced. False, with why.
bool writeNewFile (const juce::File& target, const void* data, std::size_t size, juce::String& why);
inline bool writeNewSongFile (const juce::File& target, const juce::String& text, juce::String& why)
{
    const auto bytes = text.toStdString();
    return writeNewFile (target, bytes.data(), bytes.size(), why);
}
} // namespace mivodaw::studio
