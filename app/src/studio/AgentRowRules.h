#pragma once
// The rules behind the talkback row: the ask box's text, the voice button's
// exchange folder, the genre box (its list and the per-song preference kept
// in ui.json), and the one-button verbs and colour verbs with what each click
// hands to the agent link. Plain functions and tables.
#include <juce_core/juce_core.h>
#include <optional>
#include <vector>

namespace mivodaw::studio
{
// The ask box's return key: the text to send (trimmed); empty: only close.
juce::String askTextToSend (const juce::String& typed);

// The voice button's exchange folder: MIVODAW_IPC when set (a leading ~ is
// the home folder, a relative path is taken against `workingDirectory`),
// else agent/ipc under the project root.
juce::File voiceExchangeFolder (const juce::File& root, const std::optional<juce::String>& ipcSetting,
                                const juce::File& home, const juce::File& workingDirectory);

//==============================================================================
// Genre box.
extern const juce::StringArray builtInGenres; // the 24 names

struct GenreItem
{
    int id = 0;
    juce::String text;
};

// "(auto)" with id 1, then the genres of agent/genres.json (an array of
// texts; an empty text keeps its id but is not listed), else the built-in
// list when the file is missing, not JSON, not an array or gives no genre.
std::vector<GenreItem> genreBoxItems (const juce::File& genresFile, const juce::File& root = {}); // read only inside a given root

// The preference a pick stores: key "genreFor:<song>", value "<genre>|<source>"
// ("" and "" for "(auto)", the source "user" after a hand pick). Empty when
// nothing is stored: no song, a name beginning with "_", or a sandbox or
// snapshot run.
struct GenrePreference
{
    juce::String key, value;
};
std::optional<GenrePreference> genrePreference (const juce::String& songName, int selectedId, const juce::String& boxText,
                                                bool sandboxOrSnapshot);

// The stored preference read back at an open: the genre is the text before
// the last "|", the source the text after it (a value without "|" gives the
// whole value to both). An empty genre is "(auto)" with no source.
struct GenreRestore
{
    juce::String genre, source;
};
GenreRestore genreRestoreFor (const juce::String& storedValue);

// What the genre box shows for a restored genre: the id of the first item
// whose text equals it ignoring case (1, "(auto)", for an empty genre), or
// 0 when none does and the box shows the genre as its text.
int genreItemIdFor (const std::vector<GenreItem>& items, const juce::String& genre);

//==============================================================================
// One-button verbs and colour verbs.
struct VerbRow
{
    juce::String caption, verb, hint;
    bool landsAsProposal = false;
};
const std::vector<VerbRow>& verbRows();

struct ColourRow
{
    juce::String caption, word, hint;
};
const std::vector<ColourRow>& colourRows();

// A verb that lands as a proposal waits while a take is pending.
inline bool verbRefused (bool landsAsProposal, bool takePending) noexcept { return landsAsProposal && takePending; }
inline const juce::String restyleRefusal { "RESTYLE needs a target - pick a genre in the box first" };
} // namespace mivodaw::studio
