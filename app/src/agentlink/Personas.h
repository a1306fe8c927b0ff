#pragma once
// Personas: the behavioural contracts the producer may work under, read
// from agent/personas.json (one property per persona, in file order: the
// key is what the agent gets, the value's "label" what the user sees, its
// "desc" a one-line description). The program does not interpret them.
// Plain functions; message thread.
#include <juce_core/juce_core.h>
#include <functional>
#include <vector>

namespace mivodaw
{
struct Persona
{
    juce::String key, label, desc;
};

// The personas of the file; none for a missing or unreadable file, invalid
// JSON, or a top level that is not an object. A file over 1 MiB or nested
// too deep gives none and one line to `log`.
std::vector<Persona> readPersonas (const juce::File& file, const std::function<void (const juce::String&)>& log = {});
// The same for the file of a project root: read only inside `root`.
std::vector<Persona> readPersonas (const juce::File& file, const juce::File& root, const std::function<void (const juce::String&)>& log = {});

// The console's list: the file's personas, or one "Default" (key "default")
// when it has none; `selected` is the index of the current key, 0 when the
// key is not listed (the key itself is left alone).
struct PersonaItems
{
    std::vector<Persona> items;
    int selected = 0;
};
PersonaItems consolePersonaItems (std::vector<Persona> personas, const juce::String& currentKey);

// The console box's tooltip for an entry's description.
juce::String personaTooltip (const juce::String& desc);

// The menu bar's item text: the label, then "  -  " and the first 46
// characters of a non-empty description.
juce::String personaMenuText (const Persona&);

// The activity line after a pick.
inline juce::String personaPickedLine (const juce::String& label) { return "[ui] agent persona -> " + label; }
} // namespace mivodaw
