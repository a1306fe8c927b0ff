/*
 * Turns JSON key maps into bindings on a CommandTable and keeps the user's choice of dialect.
 * buildKeymap is the centre: it resets the table, lays the chosen dialect over it and then the
 * user's own map, each through readKeymap, applyBindings and parseKeyText. setKeymapDialect
 * rewrites the user's file and builds again from disk, and the menu functions offer that choice.
 * The file is the only record of the dialect; each question about the current one reads it again.
 */
#include "studio/KeyMap.h"
#include "base/AppRoot.h"
#include "base/Json.h"
#include "base/ProducerFile.h"
#include "base/WholeFile.h"
#include <cstring>

namespace mivodaw::studio
{
namespace
{
// A key map is a few hundred bytes of flat object; anything far bigger or
// deeper is not one.
const base::JsonLimits keymapLimits { std::size_t (1) << 20, 8, 10000 };

const juce::String brokenUserLine { "[ui] keymap.json is not a JSON object - your key bindings are not loaded" };

// missing and broken both leave the caller with a void root, from which no bindings come; they are
// kept apart so that only broken is reported, and so that setKeymapDialect moves only a broken
// file aside.
enum class FileState
{
    missing,
    object,
    broken
};

// `projectRoot`: a dialect of the project is read only inside it (the user's
// own map, under the home folder, has none).
FileState readKeymap (const juce::File& file, juce::var& root, const juce::File& projectRoot = {})
{
    root = juce::var();
    // A dialect the root's opener refuses has been said by the opener: as if it were not there.
    if (! file.existsAsFile() || (projectRoot != juce::File() && base::ProducerFile::rootEntryRefusal (file, projectRoot).isNotEmpty()))
        return FileState::missing;
    auto result = juce::Result::ok();
    root = base::parseJsonFile (file, projectRoot, keymapLimits, result);
    // Valid JSON that isn't an object, such as an array, counts as broken too. The root is cleared
    // so that no caller works on half a result.
    if (result.failed() || root.getDynamicObject() == nullptr)
    {
        root = juce::var();
        return FileState::broken;
    }
    return FileState::object;
}

// The text of a binding's value: strings and numbers ("5" or 5); anything
// else (null, objects, arrays, true/false) binds nothing.
bool valueText (const juce::var& value, juce::String& text)
{
    if (value.isString() || value.isInt() || value.isInt64() || value.isDouble())
    {
        text = value.toString().trim();
        return true;
    }
    return false;
}

// Rebinds the commands named in the map and returns how many the table accepted. A void root gives
// 0, so callers needn't check the file state first.
int applyBindings (CommandTable& table, const juce::var& root)
{
    int applied = 0;
    if (auto* obj = root.getDynamicObject())
        for (const auto& p : obj->getProperties())
        {
            const auto name = p.name.toString();
            juce::String text;
            // Names starting with an underscore are settings of the map, such as _dialect, not
            // commands. Names the table doesn't know are passed over without a message, so one
            // stray entry doesn't cost the rest of the map.
            if (name.startsWith ("_") || table.find (name) == nullptr || ! valueText (p.value, text))
                continue;
            const auto parsed = parseKeyText (text);
            if (parsed.binds() && table.rebindKey (name, parsed.key, parsed.character, text))
                ++applied;
        }
    return applied;
}

void say (const KeymapLog& log, const juce::String& line)
{
    if (log)
        log (line);
}

juce::String shown (const juce::String& id)
{
    // A hostile name goes into one short line, never many.
    const auto oneLine = id.replaceCharacters ("\r\n\t", "   ");
    return oneLine.length() > 40 ? oneLine.substring (0, 40) + "..." : oneLine;
}
} // namespace

namespace
{
// juce::KeyPress::createFromDescription's reading of a key text, for the
// short ASCII texts key maps hold, without its dozens of string copies and
// wide-character case folds per text (a key map of a few hundred bindings is
// read at every start and every dialect change). Anything else goes to JUCE.
struct AsciiKeyText
{
    static constexpr int maxLength = 64;
    // Zero-filled with one char more than maxLength, so the text is terminated at any length and
    // hasWholeWord may look at the char just after a word that ends the text.
    char lower[maxLength + 1] {};
    int length = 0;

    static bool isWordChar (char c) noexcept
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    }

    // The word (lower case) stands in the text with no letter or digit either side.
    bool hasWholeWord (const char* word, int wordLength) const noexcept
    {
        // The check on both sides keeps short names from matching inside longer ones: "alt" is
        // found in "ctrl + alt + x" but not in "salt", and "f1" isn't found in "f12".
        for (int i = 0; i + wordLength <= length; ++i)
            if (std::memcmp (lower + i, word, (size_t) wordLength) == 0 && (i == 0 || ! isWordChar (lower[i - 1]))
                && ! isWordChar (lower[i + wordLength]))
                return true;
        return false;
    }
};

// Reads the key from the last character that isn't white space, so in "ctrl + numpad 5" the 5
// gives numberPad0 + 5. Returns 0 when the text names no number pad key, which lets the caller try
// the next reading.
int numberPadKey (const AsciiKeyText& t, const char* original)
{
    if (std::strstr (t.lower, "numpad ") == nullptr)
        return 0;
    int end = t.length;
    while (end > 0 && (t.lower[end - 1] == ' ' || (t.lower[end - 1] >= '\t' && t.lower[end - 1] <= '\r')))
        --end;
    const char last = end > 0 ? t.lower[end - 1] : 0;
    if (last >= '0' && last <= '9')
        return juce::KeyPress::numberPad0 + (last - '0');
    switch (last)
    {
        case '+': return juce::KeyPress::numberPadAdd;
        case '-': return juce::KeyPress::numberPadSubtract;
        case '*': return juce::KeyPress::numberPadMultiply;
        case '/': return juce::KeyPress::numberPadDivide;
        case '.': return juce::KeyPress::numberPadDecimalPoint;
        case '=': return juce::KeyPress::numberPadEquals;
        default: break;
    }
    // These two endings are matched with their case, as JUCE does.
    const auto endsWith = [&] (const char* tail)
    {
        const auto n = (int) std::strlen (tail);
        return t.length >= n && std::memcmp (original + t.length - n, tail, (size_t) n) == 0;
    };
    if (endsWith ("separator"))
        return juce::KeyPress::numberPadSeparator;
    if (endsWith ("delete"))
        return juce::KeyPress::numberPadDelete;
    return 0;
}

// False when the text is not short ASCII: the caller asks JUCE then.
bool asciiKeyFromDescription (const juce::String& text, juce::KeyPress& out)
{
    AsciiKeyText t;
    char original[AsciiKeyText::maxLength + 1] {};
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        // Character 65, or one outside ASCII, gives up before out is touched, so the caller can
        // hand the whole text to JUCE.
        if (c >= 128 || t.length == AsciiKeyText::maxLength)
            return false;
        // Both spellings are kept: names are matched in lower case, while the number pad endings
        // and the last-character fallback read the text as written.
        original[t.length] = (char) c;
        t.lower[t.length++] = (char) (c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    }

    struct Named
    {
        const char* name;
        int value;
    };
    static const Named modifiers[] {
        { "ctrl", juce::ModifierKeys::ctrlModifier },     { "control", juce::ModifierKeys::ctrlModifier },
        { "ctl", juce::ModifierKeys::ctrlModifier },      { "shift", juce::ModifierKeys::shiftModifier },
        { "shft", juce::ModifierKeys::shiftModifier },    { "alt", juce::ModifierKeys::altModifier },
        { "option", juce::ModifierKeys::altModifier },    { "command", juce::ModifierKeys::commandModifier },
        { "cmd", juce::ModifierKeys::commandModifier },
    };
    static const Named keys[] {
        { "spacebar", juce::KeyPress::spaceKey },         { "return", juce::KeyPress::returnKey },
        { "escape", juce::KeyPress::escapeKey },          { "backspace", juce::KeyPress::backspaceKey },
        { "cursor left", juce::KeyPress::leftKey },       { "cursor right", juce::KeyPress::rightKey },
        { "cursor up", juce::KeyPress::upKey },           { "cursor down", juce::KeyPress::downKey },
        { "page up", juce::KeyPress::pageUpKey },         { "page down", juce::KeyPress::pageDownKey },
        { "home", juce::KeyPress::homeKey },              { "end", juce::KeyPress::endKey },
        { "delete", juce::KeyPress::deleteKey },          { "insert", juce::KeyPress::insertKey },
        { "tab", juce::KeyPress::tabKey },                { "play", juce::KeyPress::playKey },
        { "stop", juce::KeyPress::stopKey },              { "fast forward", juce::KeyPress::fastForwardKey },
        { "rewind", juce::KeyPress::rewindKey },
    };

    int mods = 0;
    // All modifiers found are combined, wherever they stand in the text, and two spellings of one
    // modifier set the same bit.
    for (const auto& m : modifiers)
        if (t.hasWholeWord (m.name, (int) std::strlen (m.name)))
            mods |= m.value;

    int key = 0;
    // Only one key can result, so the first name in table order wins, not the first in the text.
    for (const auto& k : keys)
        if (t.hasWholeWord (k.name, (int) std::strlen (k.name)))
        {
            key = k.value;
            break;
        }

    if (key == 0)
        key = numberPadKey (t, original);

    const bool hasHash = std::memchr (t.lower, '#', (size_t) t.length) != nullptr;
    // With a "#" the function keys are skipped, because "f5" in "#f5" would pass as a whole word;
    // the text is read as hex 0xf5 = 245 instead.
    if (key == 0 && ! hasHash)
    {
        // F1 .. F35, the last one named winning.
        for (int i = 1; i <= 35; ++i)
        {
            // Spells the name without building a string: 7 gives "f7" and 12 gives "f12". For one
            // digit the third char is 0 and ends the word early, hence the length of 2 or 3 below.
            char word[4] { 'f', (char) (i < 10 ? '0' + i : '0' + i / 10), (char) (i < 10 ? 0 : '0' + i % 10), 0 };
            if (! t.hasWholeWord (word, i < 10 ? 2 : 3))
                continue;
            // Each run counts from its own first constant, so f20 is F17Key + 3 and f30 is F25Key
            // + 5.
            if (i <= 16)
                key = juce::KeyPress::F1Key + i - 1;
            else if (i <= 24)
                key = juce::KeyPress::F17Key + i - 17;
            else
                key = juce::KeyPress::F25Key + i - 25;
        }
    }

    if (key == 0)
    {
        // A hex code after "#", else the last character.
        juce::uint32 hex = 0;
        if (hasHash)
            for (const char* p = std::strchr (t.lower, '#') + 1; *p != 0; ++p)
            {
                // Characters that aren't hex digits are skipped rather than ending the number, so
                // "#2 3" reads as 0x23 = 35.
                const auto c = *p;
                if (c >= '0' && c <= '9')
                    hex = (hex << 4) | (juce::uint32) (c - '0');
                else if (c >= 'a' && c <= 'f')
                    hex = (hex << 4) | (juce::uint32) (c - 'a' + 10);
            }
        // A "#" with no usable code after it, as in "ctrl + #", leaves 0 here and falls through to
        // the last character, which is the "#" itself.
        if ((int) hex > 0)
            key = (int) hex;
        else if (t.length > 0)
        {
            const char last = original[t.length - 1];
            // Letters become upper case, the form JUCE's key texts use: "ctrl + s" ends as key S
            // with the ctrl modifier.
            key = last >= 'a' && last <= 'z' ? last - ('a' - 'A') : last;
        }
    }

    out = juce::KeyPress (key, juce::ModifierKeys (mods), 0);
    return true;
}
} // namespace

// Gives either a character or a key press. A single character other than a digit is stored as a
// lower-case character, so "Q" and "q" are the same binding; a digit or a longer text becomes a
// key press. Empty text fills in neither.
KeyText parseKeyText (const juce::String& raw)
{
    const auto text = raw.trim();
    KeyText out;
    if (text.length() == 1 && ! juce::CharacterFunctions::isDigit (text[0]))
    {
        out.character = (int) juce::CharacterFunctions::toLowerCase (text[0]);
        return out;
    }
    if (text.isNotEmpty() && ! asciiKeyFromDescription (text, out.key))
        out.key = juce::KeyPress::createFromDescription (text);
    return out;
}

const std::vector<KeymapDialect>& keymapDialects()
{
    // The ids are what _dialect stores and, except for fresh, the file names looked up in the
    // dialect folder; the labels are only shown. fresh has no file of its own here, since
    // buildKeymap treats it as the table's default keys.
    static const std::vector<KeymapDialect> dialects {
        { "fresh", "Fresh (canonical)" }, { "fl", "FL Studio" },   { "live", "Ableton Live" },
        { "logic", "Logic Pro" },         { "protools", "Pro Tools" }, { "cubase", "Cubase" },
    };
    return dialects;
}

bool isDialectName (const juce::String& id)
{
    // Without dots or slashes in the name, adding ".json" always gives a file directly in the
    // dialect folder.
    return id.isNotEmpty() && id.length() <= 64
           && id.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_");
}

juce::File userKeymapFile()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config/mivodaw/keymap.json");
}

juce::File shippedKeymapFolder()
{
    return appRoot().getChildFile ("app/keymaps");
}

// Can be run again at any time, since it starts from the default keys and doesn't add to an
// earlier build. The user's map goes on last, so for a command that the dialect also names, the
// user's binding is the one applied last.
void buildKeymap (CommandTable& table, const juce::File& userFile, const juce::File& dialectFolder, const KeymapLog& log)
{
    table.resetKeys();

    juce::var user;
    if (readKeymap (userFile, user) == FileState::broken)
        say (log, brokenUserLine);

    // A missing or broken user map leaves user void, and getProperty then gives the empty default:
    // no dialect is applied.
    const auto dialect = user.getProperty ("_dialect", {}).toString();
    if (dialect.isNotEmpty() && dialect != "fresh")
    {
        // The name comes from a file that may be edited by hand, so it is checked before it
        // becomes part of a path. The log line gets it through shown, as it may be long or hold
        // line breaks.
        if (! isDialectName (dialect))
        {
            say (log, "[ui] keymap dialect '" + shown (dialect) + "' is not a dialect name - no dialect applied");
        }
        else
        {
            juce::var dialectRoot;
            // The dialects live in app/keymaps of the project root.
            const auto state = readKeymap (dialectFolder.getChildFile (dialect + ".json"), dialectRoot,
                                           dialectFolder.getParentDirectory().getParentDirectory());
            if (state == FileState::broken)
                say (log, "[ui] keymap dialect '" + dialect + "' is not a JSON object - no dialect applied");
            // A well-formed name without a file reads as missing: nothing is bound and this
            // function logs nothing about it.
            if (const int n = applyBindings (table, dialectRoot); n > 0)
                say (log, "[ui] keymap dialect '" + dialect + "': " + juce::String (n) + " bindings");
        }
    }

    if (const int n = applyBindings (table, user); n > 0)
        say (log, "[ui] keymap: " + juce::String (n) + " user bindings loaded");
}

// Returns the name as the file has it, unchecked: empty without a readable map, and possibly a
// name that is in no list. Callers that display it pass it through shown.
juce::String currentKeymapDialect (const juce::File& userFile)
{
    juce::var user;
    readKeymap (userFile, user);
    return user.getProperty ("_dialect", {}).toString();
}

// Stores the dialect in the user's file, rebuilds the table and returns the text for the status
// line. A name that is no dialect name returns early and leaves both file and table as they were.
juce::String setKeymapDialect (CommandTable& table, const juce::File& userFile, const juce::File& dialectFolder,
                               const juce::String& dialect, const KeymapLog& log)
{
    if (! isDialectName (dialect))
    {
        say (log, "[ui] keymap dialect '" + shown (dialect) + "' is not a dialect name - not stored");
        return "keymap dialect not changed";
    }

    juce::var user;
    juce::DynamicObject::Ptr out = new juce::DynamicObject();
    bool writable = true;
    if (readKeymap (userFile, user) == FileState::broken)
    {
        // Keep what the user wrote: it may be a hand edit with one typo.
        auto aside = userFile.getSiblingFile (userFile.getFileName() + ".broken");
        // An earlier copy set aside isn't overwritten; the new one gets a free name beside it.
        if (aside.exists())
            aside = aside.getNonexistentSibling (false);
        if (userFile.moveFileTo (aside))
            say (log, "[ui] keymap.json was not a JSON object - kept it as " + aside.getFileName());
        else
        {
            say (log, "[ui] keymap.json is not a JSON object and could not be moved aside - dialect not stored");
            // Writing now would replace the text the user still has in that file, so the dialect
            // is given up instead.
            writable = false;
        }
    }
    else if (auto* obj = user.getDynamicObject())
    {
        // The user's bindings are carried over into the new object, since the file is written anew
        // as a whole. With no file yet, the object holds only _dialect.
        for (const auto& p : obj->getProperties())
            base::appendNewProperty (*out, p.name, p.value);
    }

    if (writable)
    {
        // Set after the copy, so it replaces a _dialect taken over from the old file.
        out->setProperty ("_dialect", dialect);
        const auto text = juce::JSON::toString (juce::var (out.get()), true, 15);
        userFile.getParentDirectory().createDirectory();
        if (! writeFileWhole (userFile, text.toRawUTF8(), text.getNumBytesAsUTF8()))
        {
            say (log, "[ui] could not write " + userFile.getFullPathName() + " - dialect not stored");
            writable = false;
        }
    }

    // Runs even when nothing was stored: the table is rebuilt from what is on disk, so the keys
    // match the file in either case.
    buildKeymap (table, userFile, dialectFolder, log);
    if (! writable)
        return "keymap dialect not changed (see the log)";
    return "keymap dialect -> " + dialect + " (your own rebinds still win; '?' re-inked)";
}

juce::String keymapDialectMenuCaption (const juce::File& userFile)
{
    const auto current = currentKeymapDialect (userFile);
    juce::String caption ("Keymap dialect");
    if (current.isNotEmpty() && current != "fresh")
        caption << "  (" << shown (current) << ")";
    return caption;
}

juce::PopupMenu keymapDialectMenu (CommandTable& table, const juce::File& userFile, const juce::File& dialectFolder, KeymapLog log,
                                   std::function<void (const juce::String&)> status)
{
    const auto current = currentKeymapDialect (userFile);
    juce::PopupMenu menu;
    for (const auto& d : keymapDialects())
    {
        juce::PopupMenu::Item item (d.label);
        const juce::String id (d.id);
        // With no dialect stored the tick goes to fresh. A stored dialect that isn't in the list
        // ticks nothing.
        item.isTicked = current == id || (id == "fresh" && current.isEmpty());
        // The table is held by reference and must outlive the menu; everything else is copied, so
        // the action still works after this function has returned.
        item.action = [&table, userFile, dialectFolder, log, status, id]
        {
            const auto text = setKeymapDialect (table, userFile, dialectFolder, id, log);
            if (status)
                status (text);
        };
        menu.addItem (std::move (item));
    }
    return menu;
}

void registerKeymapMenu (CommandTable& table, KeymapLog log, std::function<void (const juce::String&)> status)
{
    // The lines are made afresh whenever the list is asked for, so the tick follows the file. The
    // popup menu is only a source here: its items are copied into MenuLines, actions included,
    // before it goes out of scope.
    table.setListProvider ("dialects", [&table, log, status]
    {
        std::vector<MenuLine> lines;
        const auto menu = keymapDialectMenu (table, userKeymapFile(), shippedKeymapFolder(), log, status);
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            lines.push_back ({ item.text, item.isEnabled, item.isTicked, item.isSeparator, item.action });
        }
        return lines;
    });
    // The call stands outside the jassert, which may compile to nothing in a release build; the
    // menu would then never be bound. The caption is a function too, so it reads the current
    // dialect each time it is asked for.
    const bool known = table.bindMenu ("settings.dialect", {}, {}, {}, [] { return keymapDialectMenuCaption (userKeymapFile()); });
    jassert (known);
    juce::ignoreUnused (known);
}
} // namespace mivodaw::studio
