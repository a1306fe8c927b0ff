#include "studio/ViewStateFile.h"
#include "base/RootWrites.h"
#include "base/ActivitySink.h"
#include "base/Json.h"
#include "base/WholeFile.h"
#include <cmath>
#include <vector>

namespace mivodaw::studio
{
namespace
{
base::JsonLimits limitsOf (std::size_t maxBytes)
{
    base::JsonLimits limits;
    limits.maxBytes = maxBytes;
    return limits;
}

// The first free name for a copy set aside, as the key map names its own:
// "<name>.broken", then "<name>2.broken", "<name>3.broken" ...
juce::File freeAsideFor (const juce::File& file)
{
    const auto first = file.getSiblingFile (file.getFileName() + ".broken");
    return first.exists() ? first.getNonexistentSibling (false) : first;
}

// A decimal number and nothing else ("12.5", "-4", "1e2"); none otherwise.
std::optional<double> numberIn (const juce::String& token)
{
    const auto t = token.trim();
    if (t.isEmpty() || ! t.containsOnly ("0123456789+-.eE"))
        return std::nullopt;
    juce::Result result = juce::Result::ok();
    const auto v = base::parseJson (t, limitsOf (maxViewStateBytes), result);
    if (result.failed() || ! (v.isDouble() || v.isInt() || v.isInt64()))
        return std::nullopt;
    const double d = (double) v;
    return std::isfinite (d) ? std::optional<double> (d) : std::nullopt;
}

// A file that cannot be written stays so for the run: its failure is told
// once, not on every wheel step or resize that saves again.
void reportFailedWrite (const juce::String& what, const juce::String& line)
{
    static std::set<juce::String> told;
    if (told.insert (what).second)
        logLine (line);
}
// The object's one-line text size.
std::size_t textSize (juce::DynamicObject& object)
{
    return (std::size_t) juce::JSON::toString (juce::var (&object), true, 15).getNumBytesAsUTF8();
}

// Drops the first properties (but those kept) until the object's text fits
// `limit`; one line per run when it drops any. One pass: each property's
// share of the one-line text ("key": value, ) is summed from the end.
void keepWithin (juce::DynamicObject::Ptr& object, std::size_t limit, const juce::StringArray& kept)
{
    if (textSize (*object) <= limit)
        return;
    const auto& properties = object->getProperties();
    std::vector<std::size_t> shares;
    shares.reserve ((size_t) properties.size());
    for (const auto& p : properties)
        shares.push_back ((std::size_t) (juce::JSON::toString (p.name.toString()).getNumBytesAsUTF8()
                                         + juce::JSON::toString (p.value, true, 15).getNumBytesAsUTF8() + 4));
    std::size_t total = 2; // the braces
    int first = properties.size();
    while (first > 0 && total + shares[(size_t) first - 1] <= limit)
        total += shares[(size_t) --first];

    juce::DynamicObject::Ptr trimmed = new juce::DynamicObject();
    for (int i = 0; i < properties.size(); ++i)
        if (i >= first || kept.contains (properties.getName (i).toString()))
            base::appendNewProperty (*trimmed, properties.getName (i), properties.getValueAt (i));
    object = trimmed;

    static bool told = false;
    if (! told)
    {
        told = true;
        logLine ("[ui] view state file kept to 1 MiB: the songs written longest ago gave up their views");
    }
}
} // namespace

juce::DynamicObject::Ptr settingsObjectToReplace (const juce::File& file, const juce::String& what, const juce::String& kind,
                                                  std::size_t maxBytes)
{
    if (! file.existsAsFile() || file.getSize() == 0)
        return new juce::DynamicObject();

    juce::Result result = juce::Result::ok();
    const auto parsed = base::parseJsonFile (file, limitsOf (maxBytes), result);
    if (auto* object = parsed.getDynamicObject(); result.wasOk() && object != nullptr)
        return object;

    // Not what this file should hold: keep it for the user instead of writing
    // over it, beside any copy kept earlier.
    const auto aside = freeAsideFor (file);
    if (! base::moveInRoot (file, aside))
    {
        reportFailedWrite (what, "[ui] " + what + " file " + file.getFullPathName() + " is not " + kind
                                     + " and could not be moved aside - " + what + " not saved");
        return nullptr;
    }
    logLine ("[ui] " + what + " file " + file.getFullPathName() + " was not " + kind + " - kept it as "
             + aside.getFileName() + " and wrote a fresh one");
    return new juce::DynamicObject();
}

bool writeSettingsObject (const juce::File& file, juce::DynamicObject& object, const juce::String& what)
{
    if (const auto refused = base::rootWriteRefusal (file.getParentDirectory(), true); refused.isNotEmpty())
    {
        reportFailedWrite (what, "[ui] " + what + " not saved: " + refused);
        return false;
    }
    if (const auto made = file.getParentDirectory().createDirectory(); made.failed())
    {
        reportFailedWrite (what, "[ui] " + what + " not saved: " + made.getErrorMessage());
        return false;
    }
    base::WholeFileWriter writer (file);
    if (! writer.openedOk())
    {
        reportFailedWrite (what, "[ui] " + what + " not saved: " + writer.getOpenError());
        return false;
    }
    writer.getStream()->writeText (juce::JSON::toString (juce::var (&object), true, 15), false, false, nullptr);
    if (const auto r = writer.commit(); r.failed())
    {
        reportFailedWrite (what, "[ui] " + what + " not saved: " + r.getErrorMessage());
        return false;
    }
    return true;
}

//==============================================================================
bool writeViewState (const juce::File& file, const juce::String& songName, const LaneViewState& state)
{
    const juce::String what ("view state");
    auto object = settingsObjectToReplace (file, what, "a view state object of at most 16 MiB", maxViewStateReadBytes);
    if (object == nullptr)
        return false;

    // The song's keys go to the end, as the most recently written.
    const auto folds = songName + "|folds", scale = songName + "|scale", view = songName + "|view";
    for (const auto* key : { &folds, &scale, &view })
        object->removeProperty (*key);
    juce::StringArray keys;
    for (const auto& k : state.folds)
        keys.add (k);
    if (keys.isEmpty())
        object->removeProperty (folds);
    else
        object->setProperty (folds, keys.joinIntoString (","));

    if (std::abs (state.scale - 1.0) < 0.01 || ! std::isfinite (state.scale))
        object->removeProperty (scale);
    else // the scale is kept as a float: six decimals hold all of it
        object->setProperty (scale, std::round (state.scale * 1.0e6) / 1.0e6);

    if (! state.view.has_value() || ! (state.view->second > 0.0) || ! std::isfinite (state.view->first)
        || ! std::isfinite (state.view->second))
        object->removeProperty (view);
    else
        object->setProperty (view, juce::String (state.view->first, 4) + "," + juce::String (state.view->second, 4));

    keepWithin (object, maxViewStateBytes, { folds, scale, view });
    return writeSettingsObject (file, *object, what);
}

LaneViewState readViewState (const juce::File& file, const juce::String& songName)
{
    LaneViewState state;
    juce::Result result = juce::Result::ok();
    const auto parsed = base::parseJsonFile (file, limitsOf (maxViewStateReadBytes), result);
    auto* object = parsed.getDynamicObject();
    if (result.failed() || object == nullptr)
        return state;

    if (const auto& f = object->getProperty (songName + "|folds"); f.isString())
        for (const auto& token : juce::StringArray::fromTokens (f.toString(), ",", {}))
            if (token.isNotEmpty())
                state.folds.insert (token);

    if (const auto& s = object->getProperty (songName + "|scale"); s.isDouble() || s.isInt() || s.isInt64())
        if (const double d = (double) s; std::isfinite (d))
            state.scale = juce::jlimit (0.55, 3.2, d);

    if (const auto& v = object->getProperty (songName + "|view"); v.isString())
    {
        const auto tokens = juce::StringArray::fromTokens (v.toString(), ",", {});
        if (tokens.size() == 2)
        {
            const auto start = numberIn (tokens[0]), zoom = numberIn (tokens[1]);
            if (start && zoom)
                state.view = std::pair { std::max (0.0, *start), std::max (0.0, *zoom) };
        }
    }
    return state;
}
} // namespace mivodaw::studio
