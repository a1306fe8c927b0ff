// The producer's model choice and the persona list.
#include "agentlink/ModelChoice.h"
#include "agentlink/Personas.h"
#include "TestSupport.h"
#include <gtest/gtest.h>

using namespace mivodaw;

namespace
{
// Starts each test from the built-in Codex entries, so no cache file on the machine can change the
// list or its item ids.
ModelChooser chooserIn (const juce::File& folder)
{
    ModelChooser chooser;
    chooser.folder = folder;
    replaceCodexModels (chooser.list, codexFallbackModels());
    return chooser;
}
} // namespace

TEST (ModelChoiceTest, ChoosingStoresAndAnnounces)
{
    // Nothing here creates the "mivodaw" subfolder, so storing the first choice has to make it.
    const auto folder = test::makeTempFolder ("cfg").getChildFile ("mivodaw");
    auto chooser = chooserIn (folder);

    // The second argument asks for the announcement; without it the choice is still made but the
    // status stays empty, as the "claude-opus-5" call below shows.
    auto shown = chooser.set ("claude-fable-5", true);
    EXPECT_EQ (shown.itemId, 2);
    EXPECT_EQ (shown.status.value_or (""), "model: every ask rides Fable 5 MAX at max effort");
    EXPECT_EQ (chooser.choiceFile().loadFileAsString(), "claude-fable-5"); // no line end

    // Space and line ends around an id are trimmed before it is matched, so the stored choice is
    // the bare "codex:gpt-5.5".
    shown = chooser.set ("  codex:gpt-5.5\n", true);
    EXPECT_EQ (chooser.choice, "codex:gpt-5.5");
    EXPECT_EQ (shown.status.value_or (""), "model: every ask rides GPT-5.5 through Codex");
    EXPECT_EQ (chooser.label(), "GPT-5.5");

    shown = chooser.set ("claude-opus-5", false);
    EXPECT_FALSE (shown.status.has_value());
    EXPECT_EQ (shown.itemId, 4);

    // An empty id means AUTO, which is item 1. It is stored as the absence of the choice file, not
    // as an empty file.
    shown = chooser.set ("", true);
    EXPECT_EQ (shown.itemId, 1);
    EXPECT_EQ (shown.status.value_or (""), "model: AUTO - the agent routes each ask itself");
    EXPECT_FALSE (chooser.choiceFile().exists());

    // An id no longer offered falls back to AUTO and loses its file.
    chooser.choiceFile().replaceWithText ("old-model-7");
    shown = chooser.restore();
    EXPECT_EQ (chooser.choice, "");
    EXPECT_EQ (shown.itemId, 1);
    EXPECT_FALSE (chooser.choiceFile().exists());

    // The key command flips between the top model and AUTO.
    chooser.toggleTopModel();
    EXPECT_EQ (chooser.choice, "claude-fable-5");
    chooser.toggleTopModel();
    EXPECT_EQ (chooser.choice, "");

    // An id that is not in the list serves as its own label, so there is still something to show.
    EXPECT_EQ (modelLabelFor ("not-listed", chooser.list), "not-listed");
}

TEST (ModelChoiceTest, RestoreTrimsAndMigratesTheOldMarker)
{
    const auto folder = test::makeTempFolder ("cfg");
    auto chooser = chooserIn (folder);
    chooser.choiceFile().replaceWithText (" claude-opus-5\n");
    // Restoring also rewrites the file in its trimmed form, and does so without a status line,
    // since the user chose nothing just now.
    auto shown = chooser.restore();
    EXPECT_EQ (chooser.choice, "claude-opus-5");
    EXPECT_FALSE (shown.status.has_value());
    EXPECT_EQ (chooser.choiceFile().loadFileAsString(), "claude-opus-5");

    // With the choice file gone, the old marker alone decides what is restored.
    chooser.choiceFile().deleteFile();
    // The marker is empty: its existence counts, not its content.
    folder.getChildFile ("fable_mode").replaceWithText ("");
    shown = chooser.restore();
    EXPECT_EQ (chooser.choice, "claude-fable-5");
    EXPECT_EQ (shown.itemId, 2);
    EXPECT_FALSE (shown.status.has_value());
    // The marker has to go once it is migrated. Choosing AUTO leaves no choice file, so a marker
    // still lying there would bring the top model back at the next restore.
    EXPECT_FALSE (folder.getChildFile ("fable_mode").exists());
    EXPECT_EQ (chooser.choiceFile().loadFileAsString(), "claude-fable-5");
}

TEST (ModelChoiceTest, CodexCacheEntries)
{
    // Three of the nine entries are kept. "hide" and a missing visibility both rule an entry out,
    // "o3" is dropped although it is listed, and entries that are not objects are skipped.
    const auto cache = juce::JSON::parse (R"({"models": [
        {"slug": "gpt-5.1-codex-max", "display_name": "GPT-5.1-Codex-Max", "visibility": "list"},
        {"slug": "gpt-5.1-codex-mini", "display_name": "", "visibility": "list"},
        {"slug": "codex-auto", "display_name": "Codex-Auto", "visibility": "list"},
        {"slug": "gpt-hidden", "display_name": "Hidden", "visibility": "hide"},
        {"slug": "o3", "display_name": "O3", "visibility": "list"},
        {"slug": "gpt-novis", "display_name": "No visibility"},
        "gpt-5", 42, null]})");
    const auto found = parseCodexModels (cache);
    ASSERT_EQ (found.size(), 3u);
    // "-Codex" is taken out of the display name, while the id keeps the full slug behind the
    // "codex:" prefix.
    EXPECT_EQ (found[0].label, "GPT-5.1-Max");
    EXPECT_EQ (found[0].id, "codex:gpt-5.1-codex-max");
    // An empty display name falls back to the slug, unchanged.
    EXPECT_EQ (found[1].label, "gpt-5.1-codex-mini");
    EXPECT_EQ (found[2].id, "codex:codex-auto");

    // No models key, an array at the top, an object where the array belongs, and a list whose
    // single slug does not qualify: each gives an empty result instead of an error.
    for (const char* text : { "{}", "[]", R"({"models": {}})", R"({"models": [{"slug": "o1", "visibility": "list"}]})" })
        EXPECT_TRUE (parseCodexModels (juce::JSON::parse (text)).empty()) << text;

    auto chooser = chooserIn (test::makeTempFolder ("cfg"));
    replaceCodexModels (chooser.list, found);
    // The found models replace the seven fallbacks rather than join them: 8 other entries + 3 =
    // 11, where appending would have given 18.
    EXPECT_EQ (chooser.list.size(), 11u);
    EXPECT_EQ (modelAnnouncement ("codex:gpt-5.1-codex-max", chooser.list), "model: every ask rides GPT-5.1-Max through Codex");

    // The cache file: missing, broken, empty of models, huge or deep -> the fallbacks.
    const auto home = test::makeTempFolder ("home");
    juce::StringArray logged;
    auto log = [&logged] (const juce::String& l) { logged.add (l); };
    // No cache file exists in this home yet, and that case gives the seven fallbacks without a log
    // line.
    EXPECT_EQ (readCodexModels (home, log).size(), 7u);
    const auto file = home.getChildFile (".codex/models_cache.json");
    file.getParentDirectory().createDirectory();
    // The third text nests 100 arrays, and the fourth carries a string of 1 << 20 = 1048576
    // characters, so the whole file is a little over 1 MiB.
    for (const juce::String& text : { juce::String ("{broken"), juce::String (R"({"models": []})"),
                                     "{\"models\": " + juce::String::repeatedString ("[", 100) + juce::String::repeatedString ("]", 100) + "}",
                                     "{\"pad\": \"" + juce::String::repeatedString ("x", 1 << 20) + "\"}" })
    {
        file.replaceWithText (text);
        const auto models = readCodexModels (home, log);
        // The size is asserted, not just expected, because the next lines index element 6.
        ASSERT_EQ (models.size(), 7u);
        EXPECT_EQ (models[6].label, "GPT-5.3-Spark");
        EXPECT_EQ (models[6].id, "codex:gpt-5.3-codex-spark");
    }
    EXPECT_EQ (logged.size(), 2); // the deep and the huge file, one line each
    file.replaceWithText (juce::JSON::toString (cache));
    // The earlier failures leave nothing behind: a good file at the same path is read normally,
    // giving its three models instead of the fallbacks.
    EXPECT_EQ (readCodexModels (home, log).size(), 3u);
}

TEST (PersonasTest, ListsFromTheFile)
{
    const auto folder = test::makeTempFolder ("agent");
    const auto file = folder.getChildFile ("personas.json");
    // Entries keep the file's order. An object without a label and a value that is no object at
    // all both use their key as the label, so neither is lost.
    file.replaceWithText (R"({"mentor": {"label": "Mentor", "desc": "explains every move it makes, in plain words, one by one"},
                              "silent": {}, "odd": 7})");
    const auto personas = readPersonas (file);
    ASSERT_EQ (personas.size(), 3u);
    EXPECT_EQ (personas[0].label, "Mentor");
    EXPECT_EQ (personas[1].label, "silent");
    EXPECT_EQ (personas[1].desc, "");
    EXPECT_EQ (personas[2].label, "odd");

    // The menu cuts this description to its first 46 characters, with the space after "words,"
    // still in place. With no description the separator is left out too.
    EXPECT_EQ (personaMenuText (personas[0]), "Mentor  -  explains every move it makes, in plain words, ");
    EXPECT_EQ (personaMenuText (personas[1]), "silent");
    EXPECT_EQ (personaTooltip (personas[0].desc), personas[0].desc); // never cut in the tooltip
    EXPECT_EQ (personaTooltip (""), "the behavioral contract the producer works under");

    // "selected" is a zero-based index into the items; a key that is not in the list selects the
    // first one.
    auto items = consolePersonaItems (personas, "silent");
    EXPECT_EQ (items.selected, 1);
    items = consolePersonaItems (personas, "gone");
    EXPECT_EQ (items.selected, 0);

    // No usable file: one "Default" in the console (none in the menu).
    juce::StringArray logged;
    auto log = [&logged] (const juce::String& l) { logged.add (l); };
    for (const juce::String& text : { juce::String ("[1, 2]"), juce::String ("{nope"), juce::String ("{}"),
                                     "{\"a\": " + juce::String::repeatedString ("[", 100) + juce::String::repeatedString ("]", 100) + "}" })
    {
        file.replaceWithText (text);
        EXPECT_TRUE (readPersonas (file, log).empty()) << text;
        // This second read is made without the logger, so each text can add at most one line to
        // the count checked after the loop.
        const auto fallback = consolePersonaItems (readPersonas (file), "mentor");
        ASSERT_EQ (fallback.items.size(), 1u);
        EXPECT_EQ (fallback.items[0].key, "default");
        EXPECT_EQ (fallback.items[0].label, "Default");
    }
    // Only the deeply nested text is logged; the wrong type, the broken JSON and the empty object
    // pass silently.
    EXPECT_EQ (logged.size(), 1);
    EXPECT_TRUE (readPersonas (folder.getChildFile ("missing.json")).empty());
    EXPECT_EQ (personaPickedLine ("Mentor"), "[ui] agent persona -> Mentor");
}
