#pragma once
// Every key of ui.json in one table: its type, its default (used when the key,
// the file or a valid object is missing) and, for numbers, the range it is
// clamped to on read and on every change. The typed readers below go through
// the table, so no reader carries its own default or limits. Message thread.
#include <juce_core/juce_core.h>
#include <vector>

namespace mivodaw
{
enum class UiKeyType
{
    flag,     // a JSON boolean
    flagText, // written as the string "1" or "0", read as a flag
    number,
    text,
};

struct UiKey
{
    const char* key;
    UiKeyType type;
    double number;     // the default of a flag (0/1) or number
    const char* text;  // the default of a text
    double low, high;  // a number's range (low > high: not clamped)
};

const std::vector<UiKey>& uiKeys();
// The row of a key; null for a key the table does not list (such as the
// per-song "genreFor:" keys).
const UiKey* findUiKey (const juce::String& key);

// The stored value converted and clamped, or the table's default.
bool uiFlag (const juce::String& key);
double uiNumber (const juce::String& key);
juce::String uiText (const juce::String& key);
// A number held to its key's range (unchanged for a key without one).
double clampUiNumber (const juce::String& key, double value);
// Stores a flag in the key's form: a boolean, or "1"/"0".
void storeUiFlag (const juce::String& key, bool on);
// Stores a number clamped to its key's range; returns what was stored.
double storeUiNumber (const juce::String& key, double value);
} // namespace mivodaw
