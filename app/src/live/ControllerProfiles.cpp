/*
 * Reads controller profiles from JSON and finds the action that a note or controller number on a
 * named device stands for. parse and load differ in where the text comes from and meet in
 * fromDocument; a failed read gives an empty set that still counts as loaded. forDevice matches
 * the patterns against a device name, and findAction then searches that result without running a
 * regex again. The order of profiles and controls decides which answer wins.
 */
#include "live/ControllerProfiles.h"
#include "base/Json.h"
#include "base/ProducerFile.h"
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace mivodaw::live
{
namespace
{
int intOf (const juce::var& v, int fallback)
{
    if (! base::isJsonNumber (v))
        return fallback;
    const double d = (double) v;
    if (! std::isfinite (d))
        return fallback;
    // Limited before the cast, because converting a double outside int's range is undefined
    // behaviour.
    return (int) juce::jlimit ((double) std::numeric_limits<int>::min(), (double) std::numeric_limits<int>::max(), d);
}

juce::String textOf (const juce::var& v, const juce::String& fallback) { return v.isString() ? v.toString() : fallback; }
bool flagOf (const juce::var& v, bool fallback) { return v.isBool() ? (bool) v : fallback; }

std::vector<ControllerControl> readControls (const juce::var& list)
{
    std::vector<ControllerControl> controls;
    if (const auto* items = list.getArray())
        for (const auto& item : *items)
        {
            if (item.getDynamicObject() == nullptr)
                continue;
            ControllerControl c;
            c.isNote = textOf (item["type"], "cc") == "note";
            c.channel = intOf (item["ch"], 0);
            c.low = intOf (item["num"], -1);
            // Without "num_hi" the range is the single number: "num" 20 fits key 20 alone. Without
            // "num" the low end is -1.
            c.high = intOf (item["num_hi"], c.low);
            c.action = textOf (item["action"], {});
            controls.push_back (std::move (c));
        }
    return controls;
}

ControllerProfiles fromDocument (const juce::var& doc, const ControllerProfiles::LogLine& log)
{
    ControllerProfiles set;
    set.loaded = true;
    const auto say = [&log] (const juce::String& line) { if (log) log (line); };

    if (doc.getDynamicObject() == nullptr)
    {
        say ("[hw] controller profiles not loaded: not a JSON object");
        return set;
    }
    const auto* list = doc["profiles"].getArray();
    if (list == nullptr)
    {
        say ("[hw] controller profiles not loaded: no \"profiles\" list");
        return set;
    }

    for (const auto& item : *list)
    {
        if (item.getDynamicObject() == nullptr)
            continue;
        ControllerProfile p;
        p.id = textOf (item["id"], {});
        p.fallthrough = flagOf (item["fallthrough"], false);
        try
        {
            // A missing "match" becomes "$^", which asks for the end before the start and so finds
            // nothing in a device name that has text.
            p.pattern = ControllerProfiles::compilePattern (textOf (item["match"], "$^"));
        }
        catch (const std::exception& e)
        {
            say ("[hw] controller profile '" + p.id + "' regex rejected: " + juce::String (e.what()));
            // A rejected pattern costs this profile alone; the ones after it are still read.
            continue;
        }
        p.controls = readControls (item["controls"]);
        set.profiles.push_back (std::move (p));
    }
    return set;
}

base::JsonLimits profileLimits()
{
    base::JsonLimits limits;
    limits.maxBytes = (std::size_t) ControllerProfiles::maxFileBytes;
    limits.maxDepth = 32;
    return limits;
}

bool controlFits (const ControllerControl& c, bool isNote, int channel, int key) noexcept
{
    // Channel 0 in a control stands for any channel, and both ends of the key range are included.
    return c.isNote == isNote && (c.channel == 0 || c.channel == channel) && c.low <= key && key <= c.high;
}

// One profile's answer: its fitting control's action, "consumed", or null to go on.
const juce::String* answerOf (const ControllerProfile& p, bool isNote, int channel, int key) noexcept
{
    // The first fitting control wins, so a narrow range must be listed before a wider one that
    // overlaps it. The returned pointer leads into the profile.
    for (const auto& c : p.controls)
        if (controlFits (c, isNote, channel, key))
            return &c.action;
    return p.fallthrough ? nullptr : &consumedAction();
}
} // namespace

const juce::String& consumedAction() noexcept
{
    // A static string gives callers a pointer that outlives the call, as answerOf hands out its
    // address.
    static const juce::String consumed ("consumed");
    return consumed;
}

std::shared_ptr<const std::regex> ControllerProfiles::compilePattern (const juce::String& match)
{
    auto text = match;
    // The ECMAScript grammar of std::regex has no inline flags and would reject this prefix; the
    // icase flag below does its work. Repeated prefixes are removed too, before the length is
    // measured.
    while (text.startsWith ("(?i)"))
        text = text.substring (4);
    // The compiler descends once per nesting level: a pattern is a device
    // name's few words, never a document.
    if (text.length() > maxPatternLength)
        throw std::length_error ("longer than " + std::to_string (maxPatternLength) + " characters");
    return std::make_shared<const std::regex> (text.toStdString(), std::regex::ECMAScript | std::regex::icase);
}

ControllerProfiles ControllerProfiles::parse (const juce::String& text, const LogLine& log)
{
    juce::Result result = juce::Result::ok();
    const auto doc = base::parseJson (text, profileLimits(), result);
    if (result.failed())
    {
        ControllerProfiles set;
        set.loaded = true;
        if (log)
            log ("[hw] controller profiles not loaded: " + result.getErrorMessage());
        return set;
    }
    return fromDocument (doc, log);
}

ControllerProfiles ControllerProfiles::load (const juce::File& file, const LogLine& log, const juce::File& root)
{
    // A file the root's opener refuses (a link out of the root, a pipe) has
    // been said by the opener; nothing more is said of it.
    if (! file.existsAsFile() || (root != juce::File() && base::ProducerFile::rootEntryRefusal (file, root).isNotEmpty()))
    {
        ControllerProfiles set;
        set.loaded = true;
        return set;
    }
    juce::Result result = juce::Result::ok();
    const auto doc = base::parseJsonFile (file, root, profileLimits(), result);
    if (result.failed())
    {
        ControllerProfiles set;
        set.loaded = true;
        if (log)
            log ("[hw] controller profiles not loaded: " + result.getErrorMessage());
        return set;
    }
    return fromDocument (doc, log);
}

// The result points into this set's profiles, in their order, so it must be rebuilt when the set
// is replaced or its list changes. A pattern may match anywhere in the name.
DeviceProfiles ControllerProfiles::forDevice (const juce::String& deviceName) const
{
    DeviceProfiles matched;
    const auto name = deviceName.toStdString();
    for (const auto& p : profiles)
        if (p.pattern != nullptr && std::regex_search (name, *p.pattern))
            matched.push_back (&p);
    return matched;
}

// A profile with fallthrough and no fitting control passes the key on; one without fallthrough
// ends the search with "consumed". Null therefore means that no matched profile claimed the key.
const juce::String* findAction (const DeviceProfiles& matched, bool isNote, int channel, int key) noexcept
{
    for (const auto* p : matched)
        if (const auto* action = answerOf (*p, isNote, channel, key))
            return action;
    return nullptr;
}

// Gives the same answer as forDevice followed by findAction, but runs the patterns on each call,
// up to the first profile that answers.
const juce::String* findActionSearching (const ControllerProfiles& set, const juce::String& deviceName, bool isNote, int channel,
                                         int key)
{
    const auto name = deviceName.toStdString();
    for (const auto& p : set.profiles)
        if (p.pattern != nullptr && std::regex_search (name, *p.pattern))
            if (const auto* action = answerOf (p, isNote, channel, key))
                return action;
    return nullptr;
}
} // namespace mivodaw::live
