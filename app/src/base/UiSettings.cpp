/*
 * Keeps the settings as one JSON object in a file under the user's home folder. Getters parse the
 * file anew and hand back the value of one key or the caller's default, and the typed setters end
 * in setUiValue, which reads the whole object, changes one property and writes it all back. That
 * sequence relies on running on the message thread, where two setters cannot interleave and lose
 * each other's change.
 */
#include "base/UiSettings.h"
#include "base/Json.h"
#include "base/Threads.h"
#include "base/ActivitySink.h"

namespace mivodaw
{
namespace
{
juce::var readValue (const juce::String& key, bool& found)
{
    // The flag tells a missing key from one stored as null, since both come back as a void var.
    found = false;
    const auto root = base::parseJsonFile (uiSettingsFile());
    if (auto* obj = root.getDynamicObject(); obj != nullptr && obj->hasProperty (key))
    {
        found = true;
        return obj->getProperty (key);
    }
    return {};
}
} // namespace

juce::File uiSettingsFile()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory)
        .getChildFile (".config/mivodaw/ui.json");
}

bool getUiFlag (const juce::String& key, bool defaultValue)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    bool found = false;
    auto v = readValue (key, found);
    // The conversion is JUCE's own, with no check of the type: the text "yes" reads as true here,
    // whereas uiFlag would give its default.
    return found ? static_cast<bool> (v) : defaultValue;
}

double getUiNumber (const juce::String& key, double defaultValue)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    bool found = false;
    auto v = readValue (key, found);
    return found ? static_cast<double> (v) : defaultValue;
}

juce::String getUiSetting (const juce::String& key, const juce::String& defaultValue)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    bool found = false;
    auto v = readValue (key, found);
    return found ? v.toString() : defaultValue;
}

juce::var getUiValue (const juce::String& key)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    bool found = false;
    return readValue (key, found);
}

void setUiValue (const juce::String& key, const juce::var& value)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    const auto file = uiSettingsFile();
    const auto text = file.loadFileAsString();

    auto result = juce::Result::ok();
    const auto root = base::parseJson (text, {}, result);
    const bool parsed = result.wasOk();
    // Text that parses but is no object, such as [1], also ends up null here and is treated like
    // text that does not parse.
    juce::DynamicObject::Ptr obj = parsed ? root.getDynamicObject() : nullptr;

    if (obj == nullptr)
    {
        // Something that is not a settings object is in the way: keep it
        // rather than replacing it with a one-key object.
        if (file.existsAsFile() && text.trim().isNotEmpty())
        {
            const auto aside = file.getSiblingFile (file.getFileName() + ".broken");
            if (file.moveFileTo (aside))
                logLine ("[ui] settings file " + file.getFullPathName()
                         + " was not a settings object - kept it as " + aside.getFileName()
                         + " and started a fresh one");
            else
                logLine ("[ui] settings file " + file.getFullPathName()
                         + " is not a settings object and could not be moved aside - setting \""
                         + key + "\" not saved");
            // The disk is asked rather than the result of the move: while the old file is still in
            // place, returning here keeps the write below from replacing it.
            if (file.existsAsFile())
                return;
        }
        // Reached with no file, a blank one, or one just moved aside.
        obj = new juce::DynamicObject();
    }

    // Only this property changes; the other keys of the parsed object are written back with it,
    // including those no table lists.
    obj->setProperty (key, value);
    file.getParentDirectory().createDirectory();
    // The object goes out on one line, numbers with up to 15 decimal places.
    file.replaceWithText (juce::JSON::toString (juce::var (obj.get()), true, 15));
}

void setUiSetting (const juce::String& key, const juce::String& value) { setUiValue (key, value); }
void setUiNumber (const juce::String& key, double value) { setUiValue (key, value); }
// The bool becomes a boolean var, so the file holds true or false rather than 1 or 0.
void setUiFlag (const juce::String& key, bool value) { setUiValue (key, value); }
} // namespace mivodaw
