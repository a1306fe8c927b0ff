#include "studio/ViewState.h"
#include "base/ActivitySink.h"
#include "base/Json.h"
#include "base/WholeFile.h"
#include <cmath>

namespace mivodaw::studio
{
namespace
{
base::JsonLimits settingsLimits()
{
    base::JsonLimits limits;
    limits.maxBytes = 1 << 20;
    return limits;
}

// A decimal number and nothing else ("12.5", "-4", "1e2"); none otherwise.
std::optional<double> numberIn (const juce::String& token)
{
    const auto t = token.trim();
    if (t.isEmpty() || ! t.containsOnly ("0123456789+-.eE"))
        return std::nullopt;
    juce::Result result = juce::Result::ok();
    const auto v = base::parseJson (t, settingsLimits(), result);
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
} // namespace

juce::DynamicObject::Ptr settingsObjectToReplace (const juce::File& file, const juce::String& what, const juce::String& kind)
{
    if (! file.existsAsFile() || file.getSize() == 0)
        return new juce::DynamicObject();

    juce::Result result = juce::Result::ok();
    const auto parsed = base::parseJsonFile (file, settingsLimits(), result);
    if (auto* object = parsed.getDynamicObject(); result.wasOk() && object != nullptr)
        return object;

    // Not what this file should hold: keep it for the user instead of writing over it.
    const auto aside = file.getSiblingFile (file.getFileName() + ".broken");
    aside.deleteFile();
    if (! file.moveFileTo (aside))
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
    auto object = settingsObjectToReplace (file, what, "a view state object");
    if (object == nullptr)
        return false;

    const auto folds = songName + "|folds", scale = songName + "|scale", view = songName + "|view";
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

    return writeSettingsObject (file, *object, what);
}

LaneViewState readViewState (const juce::File& file, const juce::String& songName)
{
    LaneViewState state;
    juce::Result result = juce::Result::ok();
    const auto parsed = base::parseJsonFile (file, settingsLimits(), result);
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
