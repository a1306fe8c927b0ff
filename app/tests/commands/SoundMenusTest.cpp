// The add-track and sound menus over a scratch project: the instrument list,
// kit folders read afresh, SFZ programs from installed.json (broken, odd or
// hostile files give none and one line), the factories and the ticks.
#include "TestSupport.h"
#include "commands/SoundMenus.h"
#include <gtest/gtest.h>

using namespace mivodaw;

namespace
{
// Walks the top level only, without entering sub-menus, and writes a separator as "---", so one
// joined string checks both the items and their grouping.
juce::StringArray textsOf (const juce::PopupMenu& menu)
{
    juce::StringArray out;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        out.add (it.getItem().isSeparator ? juce::String ("---") : it.getItem().text);
    return out;
}

// Returns the sub-menu of the first item with exactly this text, or null if there is no such item
// or it opens nothing. The menu keeps ownership, so the pointer is good only while that menu
// lives.
const juce::PopupMenu* subMenu (const juce::PopupMenu& menu, const juce::String& text)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text == text)
            return it.getItem().subMenu.get();
    return nullptr;
}

// The iterator's true makes it enter sub-menus, so ticks at any depth come back as one flat list
// that doesn't tell which sub-menu held them.
juce::StringArray ticked (const juce::PopupMenu& menu)
{
    juce::StringArray out;
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().isTicked)
            out.add (it.getItem().text);
    return out;
}
} // namespace

TEST (SoundMenus, TheInstrumentsAreTheDesignsWithoutTheEffects)
{
    // The two counts pin how many designs the filter drops: 138 - 109 = 29. Adding a design moves
    // the first count, and the second too if it is offered.
    EXPECT_EQ (commands::builtinInstrumentNames().size(), 138);
    const auto offered = commands::offeredInstrumentNames();
    EXPECT_EQ (offered.size(), 109);
    for (const char* never : { "fx_reverb", "master_limiter", "test_sine" })
        EXPECT_FALSE (offered.contains (never)) << never;
    for (const auto& name : offered)
        EXPECT_FALSE (name.startsWith ("fx_")) << name;
    // Neither pair is in plain character order: '_' (95) sorts before 'e' (101), and "pluck"
    // before the longer "pluck2". A plain sort of the list would fail here.
    EXPECT_LT (offered.indexOf ("clave"), offered.indexOf ("clav_funk"));
    EXPECT_LT (offered.indexOf ("pluck2"), offered.indexOf ("pluck"));
    EXPECT_EQ (offered[0], "accordion");
    EXPECT_EQ (offered[offered.size() - 1], "zurna");
}

TEST (SoundMenus, SourcesAreReadAfreshAndBadFilesGiveNothing)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const auto root = test::makeTempFolder ("root");
    // Nothing has made the kits folder yet, so this is the missing-folder case: an empty list.
    EXPECT_TRUE (commands::kitFolderNames (root).isEmpty());
    root.getChildFile ("kits/808").createDirectory();
    // A plain file among the kits must not be listed; only folders count.
    root.getChildFile ("kits/notakit.txt").replaceWithText ("x");
    EXPECT_EQ (commands::kitFolderNames (root), juce::StringArray ({ "808" }));
    root.getChildFile ("kits/.hidden").createDirectory(); // a kit added while running shows next time
    EXPECT_EQ (commands::kitFolderNames (root).size(), 2);

    const auto installed = root.getChildFile ("library/sfz/installed.json");
    installed.getParentDirectory().createDirectory();
    juce::StringArray lines;
    const auto log = [&lines] (const juce::String& l) { lines.add (l); };
    struct Case
    {
        juce::String text;
        const char* programs;
        int lines;
    };
    // Names come from the keys of "programs" and are sorted; their values don't matter, as
    // "cello": 1 is still listed. Valid JSON of the wrong shape gives nothing silently, while text
    // that can't be parsed logs one line. The 100000 open brackets would take a recursive parser
    // that many levels deep, so they must be refused before the stack runs out.
    const Case cases[] {
        { R"({"programs": {"violin": {}, "Bass": {}, "cello": 1}})", "Bass,cello,violin", 0 },
        { R"({"programs": ["violin"]})", "", 0 },
        { R"({"other": {}})", "", 0 },
        { "[1, 2]", "", 0 },
        { "{ broken", "", 1 },
        { juce::String::repeatedString ("[", 100000), "", 1 },
    };
    for (const auto& c : cases)
    {
        lines.clear();
        installed.replaceWithText (c.text);
        // The text is cut to 40 characters so that a failure doesn't print all the brackets.
        EXPECT_EQ (commands::installedSfzPrograms (root, log).joinIntoString (","), c.programs) << c.text.substring (0, 40);
        EXPECT_EQ (lines.size(), c.lines) << lines.joinIntoString ("\n");
    }
    installed.deleteFile();
    EXPECT_TRUE (commands::installedSfzPrograms (root, log).isEmpty());
}

TEST (SoundMenus, TheAddTrackMenuBuildsEachTrackFromItsFactory)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const auto built = commands::buildAddTrackMenu (commands::offeredInstrumentNames(), { "808", "909" });
    EXPECT_EQ (textsOf (built.menu).joinIntoString ("|"), "Audio (empty)|---|Faust instrument|Sample kit|Dexed (VST3)");
    // Ids run on without gaps in menu order: 1 is audio, 2 to 110 the 109 instruments, 111 and 112
    // the two kits, 113 Dexed. The table below relies on this.
    ASSERT_EQ (built.factories.size(), 1u + 109u + 2u + 1u);
    struct Expect
    {
        int id;
        const char* name;
        const char* kind;
        const char* ref;
        double gainDb;
    };
    for (const auto& e : { Expect { 1, "audio", "audio", "", 0.0 }, Expect { 2, "accordion", "faust", "accordion", -6.0 },
                           Expect { 111, "808", "sample", "808", -8.0 }, Expect { 112, "909", "sample", "909", -8.0 },
                           Expect { 113, "dexed", "vst3", "Dexed", -9.0 } })
    {
        const auto t = built.factories.at (e.id)();
        EXPECT_EQ (t.name, e.name) << e.id;
        EXPECT_EQ (t.sourceKind, e.kind) << e.id;
        EXPECT_EQ (t.sourceRef, e.ref) << e.id;
        EXPECT_DOUBLE_EQ (t.gainDb, e.gainDb) << e.id;
    }
    // Empty sources still give both sub-menus.
    const auto bare = commands::buildAddTrackMenu ({}, {});
    EXPECT_EQ (textsOf (bare.menu).joinIntoString ("|"), "Audio (empty)|---|Faust instrument|Sample kit|Dexed (VST3)");
    // With both lists empty Dexed moves from id 113 to 2, so an id means something only together
    // with the factories built alongside it.
    EXPECT_EQ (bare.factories.at (2)().name, "dexed");
}

TEST (SoundMenus, TheSoundMenuTicksTheTracksSourceOnly)
{
    juce::ScopedJuceInitialiser_GUI gui;
    Song song;
    SongTrack kit;
    kit.name = "Drums";
    kit.sourceKind = "sample";
    kit.sourceRef = "808";
    song.tracks.push_back (kit);

    // Plugins and sfz stay empty here, and the menu then leaves out their two sub-menus, unlike
    // the add-track menu, which keeps its empty ones.
    commands::SoundSources bare;
    bare.instruments = commands::offeredInstrumentNames();
    bare.kits = { "808", "909" };
    bare.soundCount = "1,113"; // what the Sounds rail holds
    std::vector<juce::String> calls;
    const auto setSource = [&calls] (int t, const juce::String& c, const juce::String& i) { calls.push_back (juce::String (t) + " " + c + " " + i); };
    const auto browse = [&calls] (int t) { calls.push_back ("browse " + juce::String (t)); };

    const auto menu = commands::buildSoundMenu (song, 0, bare, setSource, browse);
    EXPECT_EQ (textsOf (menu).joinIntoString ("|"), "Faust instrument|Sample kit|---|Browse 1,113 sounds (Sounds rail)...");
    EXPECT_EQ (ticked (menu), juce::StringArray ({ "808" }));
    EXPECT_TRUE (ticked (*subMenu (menu, "Faust instrument")).isEmpty());
    // Index 1 is one past the only track: the menu is still built, with nothing ticked.
    EXPECT_EQ (ticked (commands::buildSoundMenu (song, 1, bare, setSource, browse)).size(), 0) << "no such track";

    auto full = bare;
    full.plugins = { "Dexed", "Surge XT" };
    full.sfz = { "cello" };
    const auto all = commands::buildSoundMenu (song, 0, full, setSource, browse);
    EXPECT_EQ (textsOf (all).joinIntoString ("|"),
               "Faust instrument|Sample kit|VST3|Real instrument (sampled)|---|Browse 1,113 sounds (Sounds rail)...");
    // Runs one item from each sub-menu except Faust, plus Browse. The action is tested first
    // because calling an empty std::function throws.
    for (juce::PopupMenu::MenuItemIterator it (all, true); it.next();)
        if (it.getItem().action && (it.getItem().text == "909" || it.getItem().text == "Surge XT" || it.getItem().text == "cello"
                                    || it.getItem().text.startsWith ("Browse")))
            it.getItem().action();
    // The calls come in menu order, each with track index 0. A kit is passed on as "KITS", not as
    // the "sample" that the track stores as its kind.
    EXPECT_EQ (calls, (std::vector<juce::String> { "0 KITS 909", "0 VST3 Surge XT", "0 SFZ cello", "browse 0" }));
}
