/*
 * Reads and writes settings through one table, so that a key's type, default and range are applied
 * the same way wherever it is used. A read finds the row, fetches the raw value from the file and
 * accepts it only in a form that fits the type, falling back to the row's default. A write picks
 * the stored form or clamps the number, then hands over to the setters of UiSettings. Values are
 * not cached: each typed read parses the file again.
 */
#include "base/UiKeys.h"
#include "base/UiSettings.h"
#include "base/Json.h"
#include "base/Threads.h"
#include <cmath>

namespace mivodaw
{
namespace
{
// These two fill the low and high columns of rows that are not clamped; the pair 1.0 and 0.0 is
// what clampUiNumber recognises by low > high.
constexpr double none = 0.0;
constexpr double open = 1.0; // with high 0: low > high, no range

// The stored value of a key; void when the key, the file or an object is missing.
juce::var storedValue (const juce::String& key)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    const auto root = base::parseJsonFile (uiSettingsFile());
    if (auto* obj = root.getDynamicObject(); obj != nullptr && obj->hasProperty (key))
        return obj->getProperty (key);
    return {};
}

} // namespace

// The table is built at the first call and never changes afterwards, so the row pointers findUiKey
// returns stay valid.
const std::vector<UiKey>& uiKeys()
{
    using T = UiKeyType;
    // clang-format off
    static const std::vector<UiKey> keys {
        { "uiScale",          T::number,   1.0, "", 0.75, 1.75 },
        { "click",            T::flag,     0,   "", open, none },
        { "clickCountIn",     T::number,   0,   "", 0.0, 4.0 },
        { "clickGain",        T::number,   0.6, "", 0.2, 1.0 },
        { "clickRecOnly",     T::flag,     0,   "", open, none },
        { "clickBars",        T::flag,     1,   "", open, none },
        { "colourSafe",       T::flag,     0,   "", open, none },
        { "levelMatch",       T::flag,     1,   "", open, none },
        { "mixDock",          T::flag,     1,   "", open, none },
        { "mixImage",         T::flag,     0,   "", open, none },
        { "mixSignal",        T::flagText, 0,   "", open, none },
        { "seedSkeleton",     T::flag,     0,   "", open, none },
        { "deviceRowFolded",  T::flagText, 0,   "", open, none },
        { "lastGoodAudioOut", T::text,     0,   "", open, none },
        { "lastSong",         T::text,     0,   "", open, none },
        { "clockFollow",      T::text,     0,   "", open, none },
        { "birthOnNew",       T::flag,     0,   "", open, none },
        { "jamGenre",         T::text,     0,   "house", open, none },
        { "jamVibe",          T::text,     0,   "", open, none },
        { "jamGain",          T::number,   1.0, "", 0.0, 1.5 },
    };
    // clang-format on
    return keys;
}

const UiKey* findUiKey (const juce::String& key)
{
    for (const auto& k : uiKeys())
        if (key == k.key)
            return &k;
    return nullptr;
}

double clampUiNumber (const juce::String& key, double value)
{
    const auto* k = findUiKey (key);
    // A clickGain of 1.4 comes back as 1.0 and one of 0.1 as 0.2. A key without a row or a range
    // gets its value back untouched.
    if (k == nullptr || k->low > k->high)
        return value;
    return juce::jlimit (k->low, k->high, value);
}

// A value of the wrong type (a text where a number belongs, an object ...)
// reads as the key's default, never as whatever JSON's conversion makes of it.
bool uiFlag (const juce::String& key)
{
    const auto* k = findUiKey (key);
    jassert (k != nullptr && (k->type == UiKeyType::flag || k->type == UiKeyType::flagText));
    // The assertion stops only debug builds; elsewhere a key without a row has false as its
    // fallback.
    const bool fallback = k != nullptr && k->number != 0.0;
    const auto v = storedValue (key);
    // A JSON boolean, a number or the text "1"/"0" all read as a flag.
    if (v.isBool())
        return (bool) v;
    // Any finite number except 0 is on, so 2 reads as true.
    if (base::isJsonNumber (v))
        return std::isfinite ((double) v) ? (double) v != 0.0 : fallback;
    if (v.isString())
    {
        // Texts other than these two give the default: "yes" stored for clickBars reads as true
        // only because that row's default is 1.
        const auto text = v.toString().trim();
        if (text == "1" || text == "0")
            return text == "1";
    }
    return fallback;
}

double uiNumber (const juce::String& key)
{
    const auto* k = findUiKey (key);
    jassert (k != nullptr && k->type == UiKeyType::number);
    const double fallback = k != nullptr ? k->number : 0.0;
    const auto v = storedValue (key);
    const double value = base::isJsonNumber (v) ? (double) v : fallback;
    // The finite test has to come before the clamp, since a NaN fails both comparisons in jlimit
    // and would pass through. For uiScale a stored 3 gives 1.75, while the text "1.5" is not a
    // number and gives the default 1.0.
    return clampUiNumber (key, std::isfinite (value) ? value : fallback);
}

juce::String uiText (const juce::String& key)
{
    const auto* k = findUiKey (key);
    jassert (k != nullptr && k->type == UiKeyType::text);
    const auto v = storedValue (key);
    // A stored empty string is still a string and is returned as such; for jamGenre it does not
    // turn into "house".
    return v.isString() ? v.toString() : juce::String (k != nullptr ? k->text : "");
}

void storeUiFlag (const juce::String& key, bool on)
{
    const auto* k = findUiKey (key);
    // mixSignal and deviceRowFolded take the text form. A key without a row is stored as a
    // boolean.
    if (k != nullptr && k->type == UiKeyType::flagText)
        setUiSetting (key, on ? "1" : "0");
    else
        setUiFlag (key, on);
}

double storeUiNumber (const juce::String& key, double value)
{
    // Callers should go on with the returned value, which can differ from the one passed in: 2.0
    // for jamGain is stored and returned as 1.5.
    const double stored = clampUiNumber (key, value);
    setUiNumber (key, stored);
    return stored;
}
} // namespace mivodaw
