#pragma once
// The user's key map: ~/.config/mivodaw/keymap.json laid over one of the
// shipped dialects (app/keymaps/<dialect>.json under the project root, key
// habits of other studio programs) laid over the command table's own keys.
// Both files are one JSON object: a property named after a command id binds
// it to the key text of its value ("ctrl+shift+V", "F5", "G"); a property
// beginning with "_" is no binding, and in the user's file "_dialect" names
// the dialect. A later binding of a key takes it from whoever held it, so the
// user's rebinds win over the dialect and the dialect over the defaults.
// Message thread.
#include "studio/CommandTable.h"
#include <functional>
#include <vector>

namespace mivodaw::studio
{
// A key text parsed: a typed character (lower case) or a key; neither when
// the text binds nothing.
struct KeyText
{
    juce::KeyPress key;
    int character = 0;
    bool binds() const noexcept { return character != 0 || key.getKeyCode() != 0; }
};

// Exactly one character that is not a digit binds that character ("G" binds
// g); anything else is read as a key description ("cmd+K", "F5", "5").
KeyText parseKeyText (const juce::String& text);

struct KeymapDialect
{
    const char* id;
    const char* label;
};
// The dialects in menu order; "fresh" (the program's own keys) has no file.
const std::vector<KeymapDialect>& keymapDialects();

// Letters, digits, "-" and "_" only: a name that can never leave the folder.
bool isDialectName (const juce::String& id);

juce::File userKeymapFile();         // ~/.config/mivodaw/keymap.json
juce::File shippedKeymapFolder();    // <project root>/app/keymaps

using KeymapLog = std::function<void (const juce::String&)>;

// Gives the table its own keys back, then applies the chosen dialect, then the
// user's bindings, logging one "[ui] " line per layer that bound anything. A
// user file that is not a JSON object (broken text, an array, too deep or too
// big) is left untouched, said once, and the defaults stay.
void buildKeymap (CommandTable&, const juce::File& userFile, const juce::File& dialectFolder, const KeymapLog&);

// The user's "_dialect" as text; empty without a readable user object.
juce::String currentKeymapDialect (const juce::File& userFile);

// Stores the dialect in the user's file (every other property stays; a file
// that is not a JSON object is first moved aside as keymap.json.broken),
// rebuilds the table and returns the status text. A file that could not be
// moved aside or written is reported and the table is rebuilt from what is on disk.
juce::String setKeymapDialect (CommandTable&, const juce::File& userFile, const juce::File& dialectFolder,
                               const juce::String& dialect, const KeymapLog&);

// The Settings menu's dialect choice: the caption "Keymap dialect", with
// "  (" + dialect + ")" appended while one other than "fresh" is set, and the
// six dialects in order, the current one ticked ("Fresh (canonical)" also when
// none is set); picking one stores it (setKeymapDialect) and hands the status
// text to `status`.
juce::String keymapDialectMenuCaption (const juce::File& userFile);
juce::PopupMenu keymapDialectMenu (CommandTable&, const juce::File& userFile, const juce::File& dialectFolder, KeymapLog log,
                                   std::function<void (const juce::String&)> status);

// The Settings menu's dialect item in the table: the "dialects" sub-menu
// (keymapDialectMenu over the user's file and the shipped dialects) and the
// item's caption of the moment.
void registerKeymapMenu (CommandTable&, KeymapLog log, std::function<void (const juce::String&)> status);
} // namespace mivodaw::studio
