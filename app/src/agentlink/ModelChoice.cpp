/*
 * Builds the list of models on offer and keeps the pinned one in step with its file. Entries come
 * from the built-in table and from the Codex cache or its fallback, and the "codex:" prefix of an
 * id is what marks the second group. ModelChooser::set() is the one place here that changes
 * `choice` and writes or deletes `model_choice`; restoring and toggling both go through it.
 * Selector items are list positions plus one, so they hold only while the list stays as it is.
 */
#include "agentlink/ModelChoice.h"
#include "base/RootWrites.h"
#include "agentlink/ToolJson.h"
#include "base/WholeFile.h"

namespace mivodaw
{
namespace
{
    constexpr const char* topModel = "claude-fable-5";

    juce::String modelTextOf (const juce::var& object, const char* key)
    {
        const auto v = object.getProperty (key, {});
        return v.isVoid() ? juce::String() : v.toString();
    }
} // namespace

std::vector<ModelEntry> builtInModels()
{
    // AUTO has to stay first: item 1 is what set() and itemForChoice() fall back to when no entry
    // matches.
    return { { "AUTO", {} },
             { "Fable 5 MAX", "claude-fable-5" },
             { "Fable 5.1", "claude-fable-5-1" },
             { "Opus 5", "claude-opus-5" },
             { "Opus 4.8", "claude-opus-4-8" },
             { "Sonnet 5", "claude-sonnet-5" },
             { "Haiku 4.5", "claude-haiku-4-5-20251001" },
             { "Grok 4.3", "x-ai/grok-4.3" } };
}

std::vector<ModelEntry> codexFallbackModels()
{
    return { { "GPT-5.6-Sol", "codex:gpt-5.6-sol" },     { "GPT-5.6-Terra", "codex:gpt-5.6-terra" },
             { "GPT-5.6-Luna", "codex:gpt-5.6-luna" },   { "GPT-5.5", "codex:gpt-5.5" },
             { "GPT-5.4", "codex:gpt-5.4" },             { "GPT-5.4-Mini", "codex:gpt-5.4-mini" },
             { "GPT-5.3-Spark", "codex:gpt-5.3-codex-spark" } };
}

std::vector<ModelEntry> parseCodexModels (const juce::var& cache)
{
    std::vector<ModelEntry> out;
    const auto models = cache.getProperty ("models", {});
    const auto* array = models.getArray();
    if (array == nullptr || ! isJsonObject (cache))
        return out;
    for (const auto& element : *array)
    {
        // One malformed or hidden entry is skipped without losing the rest.
        if (! isJsonObject (element) || element.isArray())
            continue;
        if (modelTextOf (element, "visibility") != "list")
            continue;
        const auto slug = modelTextOf (element, "slug");
        if (! (slug.startsWith ("gpt-") || slug.startsWith ("codex-")))
            continue;
        auto label = modelTextOf (element, "display_name");
        if (label.isEmpty())
            label = slug;
        // Only the label is shortened, so "GPT-5.3-Codex-Spark" shows as "GPT-5.3-Spark" while the
        // id keeps the full slug.
        out.push_back ({ label.replace ("-Codex-", "-"), "codex:" + slug });
    }
    return out;
}

std::vector<ModelEntry> readCodexModels (const juce::File& home, const std::function<void (const juce::String&)>& log)
{
    const auto file = home.getChildFile (".codex/models_cache.json");
    std::vector<ModelEntry> found;
    // A missing file is silent, and so is a failure that is not a JSON refusal; either way `found`
    // stays empty and the fallback list is returned.
    if (file.existsAsFile())
    {
        juce::Result result = juce::Result::ok();
        const auto parsed = base::parseJsonFile (file, toolJsonLimits (1 << 20), result);
        if (result.wasOk())
            found = parseCodexModels (parsed);
        else if (base::isJsonRefusal (result) && log)
            log ("[ui] ~/.codex/models_cache.json ignored - " + result.getErrorMessage());
    }
    return found.empty() ? codexFallbackModels() : found;
}

void replaceCodexModels (std::vector<ModelEntry>& list, const std::vector<ModelEntry>& codex)
{
    // Removing entries shifts the positions behind them, so item numbers taken before this call
    // may no longer fit. The chooser's `choice` is not touched here.
    list.erase (std::remove_if (list.begin(), list.end(), [] (const ModelEntry& e) { return e.id.startsWith ("codex:"); }),
                list.end());
    list.insert (list.end(), codex.begin(), codex.end());
}

juce::String modelLabelFor (const juce::String& choice, const std::vector<ModelEntry>& list)
{
    if (choice.isEmpty())
        return "AUTO";
    for (const auto& e : list)
        if (e.id == choice)
            return e.label;
    return choice;
}

juce::String modelAnnouncement (const juce::String& choice, const std::vector<ModelEntry>& list)
{
    if (choice.isEmpty())
        return "model: AUTO - the agent routes each ask itself";
    // The top model is matched by its whole id, so "claude-fable-5-1" gets no suffix, while
    // "codex:gpt-5.5" reads "model: every ask rides GPT-5.5 through Codex".
    const juce::String suffix = choice == topModel ? " at max effort" : choice.startsWith ("codex:") ? " through Codex" : "";
    return "model: every ask rides " + modelLabelFor (choice, list) + suffix;
}

juce::File modelChoiceFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("mivodaw");
}

juce::String readModelChoiceFile (const juce::File& folder)
{
    const auto choiceFile = folder.getChildFile ("model_choice");
    juce::String choice;
    if (choiceFile.existsAsFile() && choiceFile.getSize() <= 4096)
        choice = choiceFile.loadFileAsString().trim();

    // Reading has a side effect: the marker is gone afterwards, so the returned id must be stored
    // or the choice is lost. restore() does this by passing it to set().
    const auto marker = folder.getChildFile ("fable_mode");
    if (choice.isEmpty() && marker.exists())
    {
        choice = topModel;
        marker.deleteRecursively();
    }
    return choice;
}

ModelChooser::Shown ModelChooser::set (const juce::String& id, bool announce)
{
    // The trimmed copy is taken before `choice` is cleared, since `id` may refer to `choice`
    // itself.
    const auto wanted = id.trim();
    Shown shown;
    choice = {};
    // The empty id matches the AUTO entry and leaves `choice` empty, just as an unknown id does,
    // so both end in the branch that deletes the file.
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].id == wanted)
        {
            choice = wanted;
            shown.itemId = (int) i + 1;
            break;
        }

    if (choice.isNotEmpty())
    {
        // A failed write is not reported: the choice holds until the program ends.
        base::makeFolderInRoot (folder);
        const auto bytes = choice.toStdString();
        writeFileWhole (choiceFile(), bytes.data(), bytes.size());
    }
    else
    {
        choiceFile().deleteFile();
    }
    if (announce)
        shown.status = modelAnnouncement (choice, list);
    return shown;
}

ModelChooser::Shown ModelChooser::toggleTopModel (bool announce)
{
    // From any other pinned model this goes to the top model, and the next toggle goes to AUTO;
    // the earlier pin is not remembered.
    return set (choice == topModel ? juce::String() : juce::String (topModel), announce);
}

int ModelChooser::itemForChoice() const
{
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].id == choice)
            return (int) i + 1;
    return 1;
}
} // namespace mivodaw
