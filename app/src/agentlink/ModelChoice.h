#pragma once
// The producer's model: AUTO (the agent routes each ask itself, stored as
// the empty id) or one pinned model that rides every ask. The offered list
// holds the built-in entries, then the GPT models the local Codex client
// lists in its cache (or a fixed fallback when it lists none). The pinned id
// lives in `model_choice` of the per-user settings folder, its whole content
// with no line end; no file means AUTO. One `ModelChooser` serves the header
// box, the agent console, the "/fable" command, the agent.fable key and the
// restore at start. Message thread.
#include <juce_core/juce_core.h>
#include <functional>
#include <optional>
#include <vector>

namespace mivodaw
{
struct ModelEntry
{
    juce::String label, id;
};

// The eight built-in entries, AUTO first.
std::vector<ModelEntry> builtInModels();
// The seven Codex entries used when the cache gives none.
std::vector<ModelEntry> codexFallbackModels();

// The cache's "models" array: objects with "visibility" exactly "list" and a
// "slug" starting with "gpt-" or "codex-"; label = "display_name" (the slug
// when empty) with every "-Codex-" turned into "-"; id = "codex:" + slug.
std::vector<ModelEntry> parseCodexModels (const juce::var& cache);

// ~/.codex/models_cache.json read within the tool JSON limits (a file over
// 1 MiB or nested too deep is ignored with one line to `log`); the fallback
// list when it gives nothing.
std::vector<ModelEntry> readCodexModels (const juce::File& home, const std::function<void (const juce::String&)>& log = {});

// The list with its Codex entries replaced by `codex` (appended at the end).
void replaceCodexModels (std::vector<ModelEntry>& list, const std::vector<ModelEntry>& codex);

// "AUTO" for the empty choice, else the first entry's label with that id,
// else the id itself.
juce::String modelLabelFor (const juce::String& choice, const std::vector<ModelEntry>& list);

// The status line announcing a choice.
juce::String modelAnnouncement (const juce::String& choice, const std::vector<ModelEntry>& list);

// The folder of the choice file: mivodaw under the per-user application data
// folder (XDG_CONFIG_HOME, else ~/.config).
juce::File modelChoiceFolder();

// The stored choice: `model_choice` trimmed (a file over 4 KiB is no id);
// when empty and the older `fable_mode` marker exists, "claude-fable-5" and
// the marker is deleted.
juce::String readModelChoiceFile (const juce::File& folder);

class ModelChooser
{
public:
    std::vector<ModelEntry> list = builtInModels();
    juce::String choice; // empty: AUTO; else the id of an entry of `list`
    juce::File folder = modelChoiceFolder();

    struct Shown
    {
        int itemId = 1;                     // the selector item to show (position + 1)
        std::optional<juce::String> status; // set when announced
    };

    // Trims the id; an id not in the list becomes AUTO. Stores the choice
    // (written whole) or deletes the file for AUTO.
    Shown set (const juce::String& id, bool announce);

    // The start-up restore (not announced); an id no longer offered falls
    // back to AUTO and its file is deleted.
    Shown restore() { return set (readModelChoiceFile (folder), false); }

    // The agent.fable key: the top model, or AUTO when it is chosen already.
    Shown toggleTopModel (bool announce = true);

    // The selector item of the current choice.
    int itemForChoice() const;

    juce::String label() const { return modelLabelFor (choice, list); }

    juce::File choiceFile() const { return folder.getChildFile ("model_choice"); }
};
} // namespace mivodaw
