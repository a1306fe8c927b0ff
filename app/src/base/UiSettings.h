#pragma once
// The user's interface preferences: one JSON object in
// ~/.config/mivodaw/ui.json (built from the home folder literally, not from
// XDG_CONFIG_HOME). Every accessor re-reads the file; every writer loads the
// whole object, changes one key and writes the whole object back on one line,
// so keys written by other versions survive. Message thread only.
#include <juce_core/juce_core.h>

namespace mivodaw
{
juce::File uiSettingsFile();

// Readers: the key's value converted, or the default when the key, the file
// or a valid JSON object is missing.
bool getUiFlag (const juce::String& key, bool defaultValue);
double getUiNumber (const juce::String& key, double defaultValue);
juce::String getUiSetting (const juce::String& key, const juce::String& defaultValue = {});
// The key's value as stored (void when the key, the file or a valid object is missing).
juce::var getUiValue (const juce::String& key);

// Writers.
void setUiSetting (const juce::String& key, const juce::String& value);
void setUiNumber (const juce::String& key, double value);
void setUiFlag (const juce::String& key, bool value);

// The write cycle behind the writers, for any JSON value. A file whose
// content is not a JSON object (unreadable text, an array ...) is never
// overwritten: it is moved aside as ui.json.broken (one "[ui] " activity
// line says so) and a fresh object is started.
void setUiValue (const juce::String& key, const juce::var& value);
} // namespace mivodaw

using mivodaw::getUiFlag;
using mivodaw::getUiNumber;
using mivodaw::getUiSetting;
using mivodaw::setUiFlag;
using mivodaw::setUiNumber;
using mivodaw::setUiSetting;
