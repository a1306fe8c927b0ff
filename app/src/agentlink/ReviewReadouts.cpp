/*
 * Copies the producer's JSON events into the plain values of ReviewReadouts. The apply methods
 * read their keys through the helpers at the top, which turn missing values into fallbacks, and
 * pass text through base::oneLine with a length limit. A later event overwrites the values it
 * covers, and nothing here triggers a repaint.
 */
#include "agentlink/ReviewReadouts.h"
#include "base/OutsideValues.h"

namespace mivodaw
{
bool eventFlag (const juce::var& event, const char* key, bool fallback)
{
    const auto& v = event[key];
    if (v.isVoid() || v.isUndefined())
        return fallback;
    if (v.isString())
    {
        // As the framework reads a text flag, without its integer parse.
        const auto t = v.toString().trim();
        // The fallback covers a missing key alone: the text "no" reads as false even when the
        // fallback is true.
        return t.equalsIgnoreCase ("true") || t.equalsIgnoreCase ("yes") || base::outsideNumber (v).value_or (0.0) != 0.0;
    }
    return (bool) v;
}

double eventDouble (const juce::var& event, const char* key, double fallback)
{
    return base::outsideNumber (event[key]).value_or (fallback);
}

int eventInt (const juce::var& event, const char* key, int fallback)
{
    return base::outsideInt (event[key], fallback);
}

int eventArraySize (const juce::var& event, const char* key)
{
    const auto& v = event[key];
    return v.isArray() ? v.size() : 0;
}

void ReviewReadouts::applyCourts (const juce::var& event)
{
    // An event that has both "pro_bad" and "vocal" changes the pro values alone. An unreadable
    // "pro_bad" becomes 0 rather than -1, since a pro court has now been heard.
    if (event.hasProperty ("pro_bad"))
    {
        proAxes = event["pro_axes"].isVoid() ? juce::String() : base::oneLine (event["pro_axes"].toString(), base::outsideNameChars);
        proBad = eventInt (event, "pro_bad", 0);
    }
    else if (event.hasProperty ("vocal"))
    {
        lowConfidence = eventFlag (event, "low_confidence", false);
        vocalVerdict = base::oneLine (event["vocal"].toString(), base::outsideNameChars);
    }
    else
    {
        // The whole contract reading is replaced, and a key that is missing counts as passed: no
        // holes, flags true, share 1.0.
        contract.crashed = eventArraySize (event, "crashed");
        contract.contractsOk = eventFlag (event, "contracts_ok", true);
        contract.holes = eventInt (event, "holes", 0);
        contract.flowOk = eventFlag (event, "flow_ok", true);
        contract.pocketOk = eventFlag (event, "pocket_ok", true);
        contract.inKeyShare = eventDouble (event, "in_key_pct", 1.0);
        contract.keyOk = eventFlag (event, "key_ok", true);
        contract.hasReading = true;
    }
}

void ReviewReadouts::applyQuality (const juce::var& event)
{
    quality.hard = eventArraySize (event, "hard");
    quality.worldClass = eventFlag (event, "world_class", true);
    quality.hasReading = true;
}

void ReviewReadouts::applyGate (const juce::var& event)
{
    gate = event["gate"].isVoid() ? juce::String() : base::oneLine (event["gate"].toString(), base::outsideLineChars);
}

void ReviewReadouts::applyTakeEars (const juce::var& event, std::uint32_t nowMs)
{
    // Must be tested before hasReading is set below, or the first reading's time would never be
    // stored; later readings keep it.
    if (! ears.hasReading)
        ears.firstReadingMs = nowMs;
    ears.peakDb = eventDouble (event, "peak", 0.0);
    ears.lufs = eventDouble (event, "lufs", 0.0);
    ears.hasReading = true;
    ears.stale = false;
    ears.clipped = eventInt (event, "clipped", 0);
}
} // namespace mivodaw
