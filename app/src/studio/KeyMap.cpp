#include "studio/KeyMap.h"
#include "base/AppRoot.h"
#include "base/Json.h"
#include "base/WholeFile.h"

namespace mivodaw::studio
{
namespace
{
// A key map is a few hundred bytes of flat object; anything far bigger or
// deeper is not one.
const base::JsonLimits keymapLimits { std::size_t (1) << 20, 8, 10000 };

const juce::String brokenUserLine { "[ui] keymap.json is not a JSON object - your key bindings are not loaded" };

enum class FileState
{
    missing,
    object,
    broken
};

FileState readKeymap (const juce::File& file, juce::var& root)
{
    root = juce::var();
    if (! file.existsAsFile())
        return FileState::missing;
    auto result = juce::Result::ok();
    root = base::parseJsonFile (file, keymapLimits, result);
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

int applyBindings (CommandTable& table, const juce::var& root)
{
    int applied = 0;
    if (auto* obj = root.getDynamicObject())
        for (const auto& p : obj->getProperties())
        {
            const auto name = p.name.toString();
            juce::String text;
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

KeyText parseKeyText (const juce::String& raw)
{
    const auto text = raw.trim();
    KeyText out;
    if (text.length() == 1 && ! juce::CharacterFunctions::isDigit (text[0]))
    {
        out.character = (int) juce::CharacterFunctions::toLowerCase (text[0]);
        return out;
    }
    if (text.isNotEmpty())
        out.key = juce::KeyPress::createFromDescription (text);
    return out;
}

const std::vector<KeymapDialect>& keymapDialects()
{
    static const std::vector<KeymapDialect> dialects {
        { "fresh", "Fresh (canonical)" }, { "fl", "FL Studio" },   { "live", "Ableton Live" },
        { "logic", "Logic Pro" },         { "protools", "Pro Tools" }, { "cubase", "Cubase" },
    };
    return dialects;
}

bool isDialectName (const juce::String& id)
{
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

void buildKeymap (CommandTable& table, const juce::File& userFile, const juce::File& dialectFolder, const KeymapLog& log)
{
    table.resetKeys();

    juce::var user;
    if (readKeymap (userFile, user) == FileState::broken)
        say (log, brokenUserLine);

    const auto dialect = user.getProperty ("_dialect", {}).toString();
    if (dialect.isNotEmpty() && dialect != "fresh")
    {
        if (! isDialectName (dialect))
        {
            say (log, "[ui] keymap dialect '" + shown (dialect) + "' is not a dialect name - no dialect applied");
        }
        else
        {
            juce::var dialectRoot;
            const auto state = readKeymap (dialectFolder.getChildFile (dialect + ".json"), dialectRoot);
            if (state == FileState::broken)
                say (log, "[ui] keymap dialect '" + dialect + "' is not a JSON object - no dialect applied");
            if (const int n = applyBindings (table, dialectRoot); n > 0)
                say (log, "[ui] keymap dialect '" + dialect + "': " + juce::String (n) + " bindings");
        }
    }

    if (const int n = applyBindings (table, user); n > 0)
        say (log, "[ui] keymap: " + juce::String (n) + " user bindings loaded");
}

juce::String currentKeymapDialect (const juce::File& userFile)
{
    juce::var user;
    readKeymap (userFile, user);
    return user.getProperty ("_dialect", {}).toString();
}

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
        if (aside.exists())
            aside = aside.getNonexistentSibling (false);
        if (userFile.moveFileTo (aside))
            say (log, "[ui] keymap.json was not a JSON object - kept it as " + aside.getFileName());
        else
        {
            say (log, "[ui] keymap.json is not a JSON object and could not be moved aside - dialect not stored");
            writable = false;
        }
    }
    else if (auto* obj = user.getDynamicObject())
    {
        for (const auto& p : obj->getProperties())
            base::appendNewProperty (*out, p.name, p.value);
    }

    if (writable)
    {
        out->setProperty ("_dialect", dialect);
        const auto text = juce::JSON::toString (juce::var (out.get()), true, 15);
        userFile.getParentDirectory().createDirectory();
        if (! writeFileWhole (userFile, text.toRawUTF8(), text.getNumBytesAsUTF8()))
        {
            say (log, "[ui] could not write " + userFile.getFullPathName() + " - dialect not stored");
            writable = false;
        }
    }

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
        item.isTicked = current == id || (id == "fresh" && current.isEmpty());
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
} // namespace mivodaw::studio
