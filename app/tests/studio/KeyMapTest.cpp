// The user's key map over the shipped dialects over the table's own keys:
// key texts, layering with key stealing, the walk's conditions, and files
// that are broken, hostile or cannot be written.
#include "StudioTestSupport.h"
#include "base/Json.h"
#include "studio/KeyMap.h"

using namespace mivodaw;
using namespace mivodaw::studio;

namespace
{
using juce::KeyPress;
using juce::ModifierKeys;

// The broken-file test compares this with the whole log, so a change to the key map's wording has
// to be made here too.
const juce::String brokenLine = "[ui] keymap.json is not a JSON object - your key bindings are not loaded";

// Builds a table row that binds either by key or by typed character: callers pass an empty
// KeyPress with a character, or a key with 0 as the character. The key text is for display, so it
// may name more keys than the row binds.
Command record (const char* id, KeyPress key, int character, const char* keyText)
{
    Command c;
    c.id = id;
    c.section = "TRANSPORT + VIEW";
    c.key = key;
    c.character = character;
    c.keyText = keyText;
    c.help = id;
    return c;
}

// Gives each test a temporary folder, a table of six commands and two records of what happened:
// log holds the key map's messages and ran holds the ids of the commands that fired. A test writes
// its files, builds and then presses keys, so it checks which command fires and not how the table
// stores its bindings.
struct KeymapFixture : ::testing::Test
{
    juce::File folder = test::makeTempFolder ("keymap");
    juce::File userFile = folder.getChildFile ("config/keymap.json");
    juce::File dialects = folder.getChildFile ("root/app/keymaps");
    CommandTable table;
    juce::StringArray log, ran;
    // The lambda holds the fixture and adds to whatever log contains at the time, so a test can
    // clear log between builds and keep using the same logger.
    KeymapLog logger = [this] (const juce::String& line) { log.add (line); };

    void SetUp() override
    {
        table.add (record ("transport.play", KeyPress (KeyPress::spaceKey), 0, "space"));
        // F6 and F7 stand in the text only. The row binds F5 alone, which the walk test checks by
        // pressing F6 and expecting nothing.
        table.add (record ("view.arrange", KeyPress (KeyPress::F5Key), 0, "F5 F6 F7"));
        table.add (record ("proposal.keep", KeyPress ('k', ModifierKeys::ctrlModifier, 0), 0, "cmd+K"));
        table.add (record ("walk.next", {}, ']', "]"));
        table.add (record ("walk.drop", {}, 'x', "x"));
        table.add (record ("file.save", KeyPress ('s', ModifierKeys::ctrlModifier, 0), 0, "ctrl+S"));
        // Each handler keeps its own copy of the id, because c refers to a table row for one turn
        // of the loop only.
        for (const auto& c : table.all())
            table.bind (c.id, [this, id = c.id] { ran.add (id); });
        // Only the dialect folder is made here. The config folder is left to writeUser, so a test
        // that builds without calling it covers a user file that does not exist.
        dialects.createDirectory();
    }

    // Returns void because ASSERT_TRUE needs that. A failed write leaves this helper but not the
    // calling test, which then goes on with whatever file is there.
    void writeUser (const juce::String& text)
    {
        userFile.getParentDirectory().createDirectory();
        ASSERT_TRUE (userFile.replaceWithText (text));
    }

    void writeDialect (const juce::String& id, const juce::String& text)
    {
        ASSERT_TRUE (dialects.getChildFile (id + ".json").replaceWithText (text));
    }

    void build() { buildKeymap (table, userFile, dialects, logger); }

    // The id the key press runs, or "" when nothing consumed it.
    juce::String press (const KeyPress& key)
    {
        // Cleared first so that the answer covers this press alone. If two commands fired on one
        // key the ids would be joined with a comma and the comparison would fail.
        ran.clear();
        if (! table.keyPressed (key))
            return {};
        return ran.joinIntoString (",");
    }
};

// Makes the key press of a typed character: the key code is upper-cased while the text character
// keeps its case. So typed ('x') has code 'X' and text 'x', and typed ('X', shift) has the same
// code with text 'X'.
KeyPress typed (juce::juce_wchar c, int mods = 0)
{
    return KeyPress ((int) juce::CharacterFunctions::toUpperCase (c), ModifierKeys (mods), c);
}
} // namespace

TEST (KeyText, CharactersDigitsAndKeyDescriptions)
{
    // A row that binds sets either the character or the key, not both. A row that must not bind
    // leaves both at zero.
    struct Case
    {
        const char* text;
        int character;
        KeyPress key;
    };
    // A lone letter or sign is read as a character, lower-cased and without outer spaces, while a
    // lone digit is read as a key code. The cmd row expects the ctrl flag, which holds where JUCE
    // gives its command modifier the same value as ctrl, that is outside Apple platforms.
    const Case cases[] {
        { "G", 'g', {} },
        { " x ", 'x', {} },
        { "]", ']', {} },
        { "5", 0, KeyPress ('5') },
        { "F5", 0, KeyPress (KeyPress::F5Key) },
        { "cmd+K", 0, KeyPress ('K', ModifierKeys::ctrlModifier, 0) },
        { "ctrl+shift+V", 0, KeyPress ('V', ModifierKeys::ctrlModifier | ModifierKeys::shiftModifier, 0) },
        { "", 0, {} },
        { "   ", 0, {} },
    };
    for (const auto& c : cases)
    {
        const auto k = parseKeyText (c.text);
        EXPECT_EQ (k.character, c.character) << c.text;
        EXPECT_EQ (k.key.getKeyCode(), c.key.getKeyCode()) << c.text;
        EXPECT_EQ (k.key.getModifiers().getRawFlags(), c.key.getModifiers().getRawFlags()) << c.text;
        // Either half is enough to bind, so the two blank texts are the rows where this expects
        // false.
        EXPECT_EQ (k.binds(), c.character != 0 || c.key.getKeyCode() != 0) << c.text;
    }
}

TEST (KeyText, DescriptionsReadAsTheToolkitReadsThem)
{
    // The key map's own reader of key descriptions must agree with JUCE's on
    // every text, odd ones included (the odd forms are what hand-edited files hold).
    const char* texts[] {
        "F1", "f12", "F16", "F17", "F24", "F25", "F35", "F36", "F0", "F1 F2", "ctrl+F13", "alt+f9",
        "ctrl+shift+V", "CTRL + SHIFT + v", "control+x", "ctl+x", "shft+x", "option+x", "command+K", "cmd+K", "cmdK",
        "spacebar", "space", "return", "Escape", "backspace", "cursor left", "cursor right", "cursor up", "cursor down",
        "page up", "PAGE DOWN", "home", "end", "delete", "insert", "tab", "play", "stop", "fast forward", "rewind",
        "shift+tab", "ctrl+delete", "endgame", "homes",
        "numpad 0", "numpad 9", "numpad +", "numpad -", "numpad *", "numpad /", "numpad .", "numpad =",
        "numpad separator", "numpad delete", "NUMPAD DELETE", "numpad x", "ctrl+numpad 5 ",
        "#41", "#f1", "ctrl+#0x7a", "#", "#zz", "#ffffffff", "#7fffffff", "#123456789",
        "5", "12", "ctrl+1", "alt+9", "ctrl+=", "ctrl+shift+=", "ctrl+-", "+", "ctrl++", "a b", "[", "ctrl+[",
        "\t", "x\ty", "ctrl\n+K",
    };
    for (const auto* raw : texts)
    {
        // The text goes to parseKeyText untrimmed and to JUCE trimmed, because parseKeyText drops
        // outer spaces itself. The "ctrl+numpad 5 " entry, with its trailing space, depends on
        // this.
        const juce::String text (raw);
        const auto ours = parseKeyText (text);
        if (ours.character != 0)
            continue; // one character: a typed character, not a key description
        const auto theirs = KeyPress::createFromDescription (text.trim());
        EXPECT_EQ (ours.key.getKeyCode(), theirs.getKeyCode()) << raw;
        EXPECT_EQ (ours.key.getModifiers().getRawFlags(), theirs.getModifiers().getRawFlags()) << raw;
    }

    // Texts outside plain ASCII or longer than a key map ever holds go to JUCE itself.
    for (const auto& text : { juce::String (juce::CharPointer_UTF8 ("ctrl+\xc3\xa9")), juce::String::repeatedString ("ctrl+", 40) + "F3" })
    {
        // The second text is 40 times "ctrl+", which is 200 characters, followed by F3. Neither
        // text has outer spaces, so both readers get the same string without a trim.
        const auto theirs = KeyPress::createFromDescription (text);
        EXPECT_EQ (parseKeyText (text).key.getKeyCode(), theirs.getKeyCode());
        EXPECT_EQ (parseKeyText (text).key.getModifiers().getRawFlags(), theirs.getModifiers().getRawFlags());
    }
}

// A dialect id becomes a file name by adding ".json", so a name with a slash, a dot, a space or a
// line break must be refused, and so must an empty one. The ids in the built-in list have to pass
// the same check.
TEST (KeyText, DialectNamesCannotLeaveTheFolder)
{
    for (const auto& d : keymapDialects())
        EXPECT_TRUE (isDialectName (d.id)) << d.id;
    for (auto bad : { "", "../../etc/passwd", "a/b", "fl.json", "x y", "..", "fl\n" })
        EXPECT_FALSE (isDialectName (bad)) << bad;
    // This is an ASSERT because the next line indexes the list, which must not happen when it is
    // empty.
    ASSERT_EQ (keymapDialects().size(), 6u);
    EXPECT_STREQ (keymapDialects()[0].label, "Fresh (canonical)");
}

// Builds with neither a user file nor a dialect, so the table's own keys are in force and the log
// must stay empty. Shift still lets a character binding through, while ctrl and alt stop it.
TEST_F (KeymapFixture, TheWalkHonoursCharactersModifiersAndConditions)
{
    build();
    EXPECT_TRUE (log.isEmpty());
    EXPECT_EQ (press (KeyPress ('k', ModifierKeys::ctrlModifier, 0)), "proposal.keep");
    EXPECT_EQ (press (typed (']')), "walk.next");
    EXPECT_EQ (press (typed ('X', ModifierKeys::shiftModifier)), "walk.drop");
    EXPECT_EQ (press (typed ('x', ModifierKeys::ctrlModifier)), "");   // ctrl stops character bindings
    EXPECT_EQ (press (typed ('x', ModifierKeys::altModifier)), "");
    EXPECT_EQ (press (KeyPress (KeyPress::F6Key)), "");

    // A command whose condition fails does not consume the key.
    bool takeOnStand = false;
    // Binding the id again has to replace the fixture's handler. If the first one stayed, it would
    // still fire with the condition false and the next press would give "proposal.keep" instead of
    // nothing.
    table.bind ("proposal.keep", [this] { ran.add ("proposal.keep"); }, [&] { return takeOnStand; });
    EXPECT_EQ (press (KeyPress ('k', ModifierKeys::ctrlModifier, 0)), "");
    // The condition is asked at each press, so changing the flag is enough and no new bind or
    // build is needed.
    takeOnStand = true;
    EXPECT_EQ (press (KeyPress ('k', ModifierKeys::ctrlModifier, 0)), "proposal.keep");
}

// Runs each row through a full build and checks both the messages and the keys. In the "fl" row
// the dialect first gives F2 to file.save, then the user file gives F2 to proposal.keep, and the
// later layer takes the key. That dialect counts 2 bindings because "_about" is not one.
TEST_F (KeymapFixture, UserBindingsOverTheDialectOverTheDefaults)
{
    struct Case
    {
        const char* name;
        const char* user;
        const char* dialect; // the "fl" file, or null
        std::vector<std::pair<KeyPress, juce::String>> presses;
        // The expected messages in order, the dialect's before the user's. The whole list is
        // compared, so an extra message fails the row as surely as a missing one.
        juce::StringArray log;
    };
    const KeyPress space (KeyPress::spaceKey), f5 (KeyPress::F5Key), f2 (KeyPress::F2Key), five ('5');
    // Taking a key leaves the loser with none: once play moves to F5, space runs nothing and the
    // arrange view no longer answers F5. The counts in the messages cover applied bindings only,
    // so the row with six entries and one usable text reports 1.
    const std::vector<Case> cases {
        { "no user file", nullptr, nullptr, { { space, "transport.play" }, { f5, "view.arrange" } }, {} },
        { "play on F5 takes it from the arrange view",
          R"({"transport.play": "F5"})",
          nullptr,
          { { space, "" }, { f5, "transport.play" } },
          { "[ui] keymap: 1 user bindings loaded" } },
        { "upper-case X binds the character x",
          R"({"walk.drop": "X"})",
          nullptr,
          { { typed ('x'), "walk.drop" }, { typed ('X', ModifierKeys::shiftModifier), "walk.drop" } },
          { "[ui] keymap: 1 user bindings loaded" } },
        { "the number 5 is the key 5, not a character",
          R"({"walk.drop": 5})",
          nullptr,
          { { five, "walk.drop" }, { typed ('x'), "" } },
          { "[ui] keymap: 1 user bindings loaded" } },
        { "the user's binding of the dialect's key wins",
          R"({"_dialect": "fl", "proposal.keep": "F2"})",
          R"({"file.save": "F2", "walk.next": "n", "_about": "FL habits"})",
          { { f2, "proposal.keep" }, { typed ('n'), "walk.next" }, { typed (']'), "" } },
          { "[ui] keymap dialect 'fl': 2 bindings", "[ui] keymap: 1 user bindings loaded" } },
        { "fresh and underscore names apply nothing and say nothing",
          R"({"_dialect": "fresh", "_comment": "F2"})",
          R"({"file.save": "F2"})",
          { { space, "transport.play" }, { f2, "" } },
          {} },
        { "unknown ids, null, objects, arrays and empty texts are skipped",
          R"({"no.such": "F2", "transport.play": null, "view.arrange": {}, "walk.next": [], "file.save": "", "walk.drop": "F2"})",
          nullptr,
          { { space, "transport.play" }, { f5, "view.arrange" }, { f2, "walk.drop" } },
          { "[ui] keymap: 1 user bindings loaded" } },
        { "a dialect without a file applies nothing",
          R"({"_dialect": "cubase"})",
          nullptr,
          { { space, "transport.play" } },
          {} },
    };

    for (const auto& c : cases)
    {
        // All rows share one fixture, so both files are removed first. A dialect or user file left
        // by the row before would otherwise be layered into this one.
        userFile.deleteFile();
        dialects.getChildFile ("fl.json").deleteFile();
        if (c.user != nullptr)
            writeUser (c.user);
        if (c.dialect != nullptr)
            writeDialect ("fl", c.dialect);
        log.clear();
        build();
        EXPECT_EQ (log, c.log) << c.name;
        for (const auto& [key, id] : c.presses)
            EXPECT_EQ (press (key), id) << c.name << " / " << key.getTextDescription();
        // A command that lost its key keeps the text it had.
        EXPECT_EQ (table.find ("view.arrange")->keyText, "F5 F6 F7") << c.name;
    }

    // Rebuilding gives the defaults back before laying the files over them.
    userFile.deleteFile();
    build();
    EXPECT_EQ (press (space), "transport.play");
    EXPECT_EQ (press (f5), "view.arrange");
}

TEST_F (KeymapFixture, AHostileDialectNameReadsNothingOutsideTheFolder)
{
    // A file the name would reach if it were used as a path.
    ASSERT_TRUE (dialects.getParentDirectory().getChildFile ("x.json").replaceWithText (R"({"transport.play": "F2"})"));
    // With ".json" added, "../x" names the file written above, which would put play on F2. A
    // silent F2 and a space that still plays show together that the file was not read.
    for (auto name : { "../x", "../../etc/passwd", "a/../../x" })
    {
        log.clear();
        // The name passes through JUCE's JSON writer so that it is quoted and escaped as a proper
        // string. The user file itself is then valid and only the dialect name is at fault.
        writeUser ("{\"_dialect\": " + juce::JSON::toString (juce::var (name)) + "}");
        build();
        EXPECT_EQ (log, juce::StringArray { "[ui] keymap dialect '" + juce::String (name) + "' is not a dialect name - no dialect applied" }) << name;
        EXPECT_EQ (press (KeyPress (KeyPress::F2Key)), "") << name;
        EXPECT_EQ (press (KeyPress (KeyPress::spaceKey)), "transport.play") << name;
    }
}

// Follows one unreadable file through two steps. Building must leave its bytes alone and fall back
// to the table's keys, and storing a dialect must first move those bytes to a sibling file and
// then write a new one.
TEST_F (KeymapFixture, ABrokenUserFileIsSaidOnceKeptWholeAndMovedAsideBeforeADialectIsStored)
{
    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
    };
    // The byte count leaves out the terminating zero, so the block equals what the file holds and
    // can be compared with it directly.
    auto text = [] (const juce::String& s) { return juce::MemoryBlock (s.toRawUTF8(), s.getNumBytesAsUTF8()); };
    // The array and the string are valid JSON but not objects, so they count as broken too. The
    // row of brackets tests nesting: a reader that recursed once per bracket would go 100,000
    // calls deep.
    std::vector<Case> cases {
        { "broken JSON", text (R"({"transport.play": "F5",)") },
        { "an array", text (R"(["transport.play", "F5"])") },
        { "a string", text (R"("F5")") },
        { "100,000 brackets", text (juce::String::repeatedString ("[", 100000)) },
        { "50 MB of text", {} },
    };
    // 50 << 20 is 52,428,800 bytes. The block is filled here because its row in the list starts
    // out empty.
    cases.back().bytes.setSize (50u << 20, true);
    cases.back().bytes.fillWith ('a');

    for (const auto& c : cases)
    {
        // Removes the whole folder and not just the file, since a .broken file from the previous
        // row would make the key map choose another name and the check below would read the old
        // bytes.
        userFile.getParentDirectory().deleteRecursively();
        userFile.getParentDirectory().createDirectory();
        ASSERT_TRUE (userFile.replaceWithData (c.bytes.getData(), c.bytes.getSize())) << c.name;

        log.clear();
        build();
        EXPECT_EQ (log, juce::StringArray { brokenLine }) << c.name;
        EXPECT_EQ (press (KeyPress (KeyPress::spaceKey)), "transport.play") << c.name;
        EXPECT_EQ (currentKeymapDialect (userFile), "") << c.name;

        juce::MemoryBlock still;
        ASSERT_TRUE (userFile.loadFileAsData (still)) << c.name;
        EXPECT_TRUE (still == c.bytes) << c.name;

        // Choosing a dialect keeps the user's bytes aside and starts a fresh file.
        log.clear();
        // The fixture has no "live" file and the new user file holds no bindings, so the rebuild
        // adds no message and the log holds the one about the file kept aside.
        const auto status = setKeymapDialect (table, userFile, dialects, "live", logger);
        EXPECT_EQ (status, "keymap dialect -> live (your own rebinds still win; '?' re-inked)") << c.name;
        EXPECT_EQ (log, juce::StringArray { "[ui] keymap.json was not a JSON object - kept it as keymap.json.broken" }) << c.name;
        juce::MemoryBlock aside;
        ASSERT_TRUE (userFile.getSiblingFile ("keymap.json.broken").loadFileAsData (aside)) << c.name;
        EXPECT_TRUE (aside == c.bytes) << c.name;
        EXPECT_EQ (currentKeymapDialect (userFile), "live") << c.name;
        EXPECT_EQ (userFile.loadFileAsString(), R"({"_dialect": "live"})") << c.name;
    }
}

// Starts from a valid file with a foreign list, an unknown id and another dialect, and expects
// just the dialect to change. It then breaks the file while an older .broken copy exists.
TEST_F (KeymapFixture, ADialectChangeKeepsEveryOtherPropertyAndASecondBrokenFileKeepsTheFirst)
{
    writeUser (R"({"walk.drop": "X", "_mine": [1, 2.5, "three"], "_dialect": "live", "no.such": "F9"})");
    writeDialect ("fl", R"({"walk.next": "n"})");
    // No call to build follows, because setKeymapDialect lays the files over the table again
    // itself. The two messages and the presses below come from that.
    const auto status = setKeymapDialect (table, userFile, dialects, "fl", logger);
    EXPECT_EQ (status, "keymap dialect -> fl (your own rebinds still win; '?' re-inked)");
    EXPECT_EQ (currentKeymapDialect (userFile), "fl");

    // Read back as JSON and not compared as text, so the test does not depend on the order or
    // spacing of the properties.
    const auto root = base::parseJsonFile (userFile);
    ASSERT_TRUE (root.isObject());
    EXPECT_EQ (root["walk.drop"].toString(), "X");
    EXPECT_EQ (juce::JSON::toString (root["_mine"], true), R"([1, 2.5, "three"])");
    EXPECT_EQ (root["no.such"].toString(), "F9");
    EXPECT_EQ (log, (juce::StringArray { "[ui] keymap dialect 'fl': 1 bindings", "[ui] keymap: 1 user bindings loaded" }));
    EXPECT_EQ (press (typed ('n')), "walk.next");
    EXPECT_EQ (press (typed ('x')), "walk.drop");

    // A broken file when a .broken one is already there: both are kept.
    ASSERT_TRUE (userFile.getSiblingFile ("keymap.json.broken").replaceWithText ("first"));
    writeUser ("second");
    setKeymapDialect (table, userFile, dialects, "fresh", logger);
    EXPECT_EQ (userFile.getSiblingFile ("keymap.json.broken").loadFileAsString(), "first");
    // The name given to the second copy is not fixed here, only that it ends in .broken. Two
    // matches, with "second" in exactly one, show that neither copy replaced the other.
    const auto kept = userFile.getParentDirectory().findChildFiles (juce::File::findFiles, false, "*.broken");
    ASSERT_EQ (kept.size(), 2);
    int seconds = 0;
    for (const auto& f : kept)
        seconds += f.loadFileAsString() == "second" ? 1 : 0;
    EXPECT_EQ (seconds, 1);
}

TEST_F (KeymapFixture, AFailedWriteIsReportedAndAHostileDialectIsNotStored)
{
    // The folder the file would go into is a plain file.
    const auto blocker = folder.getChildFile ("blocked");
    ASSERT_TRUE (blocker.replaceWithText ("not a folder"));
    // A path below a plain file cannot be created whatever rights the user has, so the write fails
    // in the same way on every machine.
    const auto unwritable = blocker.getChildFile ("keymap.json");
    const auto status = setKeymapDialect (table, unwritable, dialects, "fl", logger);
    EXPECT_EQ (status, "keymap dialect not changed (see the log)");
    EXPECT_EQ (log, juce::StringArray { "[ui] could not write " + unwritable.getFullPathName() + " - dialect not stored" });
    EXPECT_EQ (press (KeyPress (KeyPress::spaceKey)), "transport.play");

    log.clear();
    writeUser (R"({"walk.drop": "X"})");
    // The name is refused before anything is written, so the user file must still be the same
    // text. This status does not point to the log, unlike the one for a failed write.
    EXPECT_EQ (setKeymapDialect (table, userFile, dialects, "../../etc/passwd", logger), "keymap dialect not changed");
    EXPECT_EQ (log, juce::StringArray { "[ui] keymap dialect '../../etc/passwd' is not a dialect name - not stored" });
    EXPECT_EQ (userFile.loadFileAsString(), R"({"walk.drop": "X"})");
}

TEST (KeymapFiles, TheShippedDialectsBindWithTextsThatParse)
{
    // Reads the keymaps in the source tree and not a copy in the fixture, so a mistake in a
    // shipped file fails here.
    const auto folder = test::sourceRoot().getChildFile ("app/keymaps");
    for (const auto& d : keymapDialects())
    {
        const auto file = folder.getChildFile (juce::String (d.id) + ".json");
        // The "fresh" entry stands for the table's own keys. A file of that name would never be
        // applied, so none may exist.
        if (juce::String (d.id) == "fresh")
        {
            EXPECT_FALSE (file.exists());
            continue;
        }
        auto result = juce::Result::ok();
        const auto root = base::parseJsonFile (file, {}, result);
        ASSERT_TRUE (result.wasOk()) << d.id << ": " << result.getErrorMessage();
        // A plain pointer into root, which must therefore stay alive for as long as obj is used.
        auto* obj = root.getDynamicObject();
        ASSERT_NE (obj, nullptr) << d.id;
        // Guards against a file with nothing but underscore names, for which the loop would check
        // nothing and still pass.
        int bindings = 0;
        for (const auto& p : obj->getProperties())
        {
            if (p.name.toString().startsWith ("_"))
                continue;
            ++bindings;
            // Checks just the shape of the id, such as "transport.play". No command table is built
            // here, so an id that no command has would not be noticed.
            EXPECT_TRUE (p.name.toString().containsChar ('.')) << d.id << " " << p.name.toString();
            EXPECT_TRUE (p.value.isString()) << d.id << " " << p.name.toString();
            EXPECT_TRUE (parseKeyText (p.value.toString()).binds()) << d.id << " " << p.name.toString();
        }
        EXPECT_GT (bindings, 0) << d.id;
    }
}
