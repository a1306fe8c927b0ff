/*
 * Looks up the latest record about one proposal in logs that hold one JSON object per line. Both
 * readers load just the end of the file, walk its lines from the last one back, and parse only
 * lines that pass a plain text test. A candidate that does not parse is passed over for an older
 * one. Callers must go by the returned bool, since the output may be filled in even when it is
 * false.
 */
#include "takes/TakeRecords.h"
#include "base/OutsideValues.h"
#include "base/Json.h"

namespace mivodaw::takes
{
namespace
{
// The last `bytes` of the file (all of it when shorter) as lines, newest
// last; false when it does not exist or cannot be opened.
bool tailLines (const juce::File& file, int bytes, juce::StringArray& lines)
{
    if (! file.existsAsFile())
        return false;
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return false;
    const auto size = in.getTotalLength();
    // The cut can fall inside a line, so the first line may be a fragment; parseLine turns away
    // whatever is not a whole JSON object.
    const auto start = juce::jmax ((juce::int64) 0, size - bytes);
    if (! in.setPosition (start))
        return false;
    juce::MemoryBlock block;
    in.readIntoMemoryBlock (block, size - start);
    lines.addLines (juce::String::fromUTF8 ((const char*) block.getData(), (int) block.getSize()));
    return true;
}

// Gives a void value for a parse error and also for valid JSON that is not an object, so callers
// need a single test.
juce::var parseLine (const juce::String& line)
{
    base::JsonLimits limits;
    limits.maxDepth = 64;
    limits.maxBytes = (std::size_t) gapTailBytes;
    juce::Result result = juce::Result::ok();
    auto v = base::parseJson (line, limits, result);
    return result.wasOk() && v.getDynamicObject() != nullptr ? v : juce::var();
}

// A missing or non-numeric field counts as 0, which the readers' closing "> 0" tests take as no
// result.
int intOrZero (const juce::var& v) { return base::isJsonNumber (v) ? base::outsideInt (v, 0) : 0; }

// Appends in order of first appearance; anything but an array adds nothing.
void addTextsOnce (juce::StringArray& list, const juce::var& array)
{
    if (const auto* a = array.getArray())
        for (const auto& e : *a)
            list.addIfNotAlreadyThere (e.toString());
}
} // namespace

juce::String factorValueText (const juce::var& object)
{
    const auto* o = object.getDynamicObject();
    if (o == nullptr || ! o->hasProperty ("v"))
        return "-";
    const auto v = o->getProperty ("v");
    if (v.isBool())
        return (bool) v ? "yes" : "no";
    // Doubles get two decimals, so 0.5 shows as "0.50"; whole numbers and texts print as they are.
    if (v.isDouble())
        return juce::String ((double) v, 2);
    return v.toString();
}

bool readFrontierGap (const juce::File& file, const juce::String& proposalId, GapRecord& out)
{
    juce::StringArray lines;
    if (! tailLines (file, gapTailBytes, lines))
        return false;

    // The slash and the closing quote pin down the whole file name: id "12" does not match
    // "/112.json".
    const auto pathEnd = "/" + proposalId + ".json\"";
    for (int i = lines.size(); --i >= 0;)
    {
        const auto& line = lines[i];
        if (! line.contains (pathEnd) || ! line.contains ("\"song\""))
            continue;
        const auto record = parseLine (line);
        const auto verdict = record["verdict"];
        if (verdict.getDynamicObject() == nullptr)
            continue;

        // Cleared as a whole so nothing from an earlier call remains, as the lists below are only
        // appended to.
        out = {};
        out.inBand = intOrZero (verdict["in_band"]);
        out.judged = intOrZero (verdict["judged"]);
        addTextsOnce (out.blockers, verdict["blockers"]);
        // Each entry reads name|value|band|st; factors that are not objects are left out.
        if (auto* factors = record["factors"].getDynamicObject())
            for (const auto& f : factors->getProperties())
                if (f.value.getDynamicObject() != nullptr)
                    out.factors.add (f.name.toString() + "|" + factorValueText (f.value) + "|" + f.value["band"].toString()
                                     + "|" + f.value["st"].toString());
        return out.judged > 0; // older records are not looked at
    }
    return false;
}

bool readCourtRound (const juce::File& file, const juce::String& proposalId, CourtRound& out)
{
    juce::StringArray lines;
    if (! tailLines (file, courtTailBytes, lines))
        return false;

    // Matched as raw text, including the single space after the colon, so it depends on how the
    // log is written.
    const auto key = "\"prop\": \"" + proposalId + "\"";
    for (int i = lines.size(); --i >= 0;)
    {
        if (! lines[i].contains (key))
            continue;
        const auto record = parseLine (lines[i]);
        if (record.isVoid())
            continue;
        out.round = intOrZero (record["round"]);
        out.before = intOrZero (record["before"]);
        out.after = intOrZero (record["after"]);
        out.remaining.clear();
        addTextsOnce (out.remaining, record["remaining"]);
        // The newest record that parses decides; a round of 0 ends the search without trying older
        // lines.
        return out.round > 0;
    }
    return false;
}
} // namespace mivodaw::takes
