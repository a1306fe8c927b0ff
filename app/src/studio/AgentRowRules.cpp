/*
 * Works out what the talkback row sends, where its exchange folder lies, and how a genre pick is
 * listed, stored and shown again. A pick goes as item id and text into genrePreference, is stored
 * as one "genre|source" text, and comes back through genreRestoreFor and genreItemIdFor as an id.
 * The id 1 means "(auto)" throughout, so the numbering must agree between these functions. The two
 * button tables are copied once from the agent link.
 */
#include "studio/AgentRowRules.h"
#include "agentlink/AgentVerbs.h"
#include "base/Json.h"

namespace mivodaw::studio
{
juce::String askTextToSend (const juce::String& typed)
{
    return typed.trim();
}

juce::File voiceExchangeFolder (const juce::File& root, const std::optional<juce::String>& ipcSetting, const juce::File& home,
                                const juce::File& workingDirectory)
{
    if (! ipcSetting.has_value())
        return root.getChildFile ("agent/ipc");

    // The tilde forms are tested before isAbsolutePath, because JUCE also counts a leading ~ as
    // absolute on Linux and macOS and would expand it to the user's real home, not the `home`
    // passed in.
    const auto& path = *ipcSetting;
    if (path == "~")
        return home;
    if (path.startsWith ("~/"))
        return home.getChildFile (path.substring (2));
    if (juce::File::isAbsolutePath (path))
        return juce::File (path);
    return workingDirectory.getChildFile (path);
}

//==============================================================================
const juce::StringArray builtInGenres { "house", "techno", "trap", "synthwave", "dnb", "dubstep", "ukgarage", "amapiano",
                                        "funk", "disco", "jazz", "gospel", "reggae", "reggaeton", "lofi", "phonk",
                                        "boombap", "soul", "afrobeats", "salsa", "rock", "blues", "psytrance", "ambient" };

std::vector<GenreItem> genreBoxItems (const juce::File& genresFile, const juce::File& root)
{
    std::vector<GenreItem> items { { 1, "(auto)" } };

    base::JsonLimits limits;
    limits.maxBytes = 1 << 20;
    juce::Result result = juce::Result::ok();
    // Ids follow the position in the array: ["house", "", "trap"] gives house 2 and trap 4, with 3
    // left out. Entries past the first 1000 are not read.
    const auto parsed = base::parseJsonFile (genresFile, root, limits, result);
    if (result.wasOk())
        if (const auto* list = parsed.getArray())
            for (int i = 0; i < list->size() && i < 1000; ++i)
                if (const auto text = list->getReference (i).toString(); text.isNotEmpty())
                    items.push_back ({ i + 2, text });

    // A size of 1 means only "(auto)" is there, whatever the reason the file gave nothing. The 24
    // built-in names then take the ids 2 to 25.
    if (items.size() == 1)
        for (int i = 0; i < builtInGenres.size(); ++i)
            items.push_back ({ i + 2, builtInGenres[i] });
    return items;
}

std::optional<GenrePreference> genrePreference (const juce::String& songName, int selectedId, const juce::String& boxText,
                                                bool sandboxOrSnapshot)
{
    if (songName.isEmpty() || songName.startsWith ("_") || sandboxOrSnapshot)
        return std::nullopt;
    // The id decides, not the text: "(auto)" stores "|", while a hand-typed " trap " stores
    // "trap|user".
    const bool automatic = selectedId == 1;
    const auto genre = automatic ? juce::String() : boxText.trim();
    return GenrePreference { "genreFor:" + songName, genre + "|" + (automatic ? "" : "user") };
}

GenreRestore genreRestoreFor (const juce::String& value)
{
    if (! value.containsChar ('|'))
        return value.isEmpty() ? GenreRestore {} : GenreRestore { value, value };
    // Cutting at the last bar lets a genre contain one itself: "a|b|user" gives the genre "a|b"
    // and the source "user".
    const auto genre = value.upToLastOccurrenceOf ("|", false, false);
    if (genre.isEmpty())
        return {};
    return { genre, value.fromLastOccurrenceOf ("|", false, false) };
}

int genreItemIdFor (const std::vector<GenreItem>& items, const juce::String& genre)
{
    if (genre.isEmpty())
        return 1;
    for (const auto& item : items)
        if (item.text.equalsIgnoreCase (genre))
            return item.id;
    // 0 is also what a JUCE combo box uses for no selected item.
    return 0;
}

//==============================================================================
// The buttons' captions, words and hints live once, in the agent link's
// table; these rows are a view of it for the panels.
const std::vector<VerbRow>& verbRows()
{
    static const std::vector<VerbRow> rows = []
    {
        // VerbRow is filled by position, and its first three fields are all texts, so a swapped
        // pair would still compile. The guarded flag becomes landsAsProposal, which verbRefused
        // tests.
        std::vector<VerbRow> out;
        for (const auto& b : AgentVerbs::verbButtons())
            out.push_back ({ b.label, b.word, b.tooltip, b.guarded });
        return out;
    }();
    return rows;
}

const std::vector<ColourRow>& colourRows()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<ColourRow> rows = []
    {
        std::vector<ColourRow> out;
        for (const auto& b : AgentVerbs::colourButtons())
            out.push_back ({ b.label, b.word, b.tooltip });
        return out;
    }();
    return rows;
}
} // namespace mivodaw::studio
