/*
 * Computes the values behind the header and rail controls and keeps lane heights in a JSON file.
 * The index and scale rules hold no state: they clamp their input or answer with an empty
 * optional. Lane heights are limited when read, not when written, so a reader gets a usable height
 * whatever number the file holds.
 */
#include "studio/HeaderRules.h"
#include "base/Json.h"
#include "studio/ViewStateFile.h"
#include <cmath>

namespace mivodaw::studio
{
double snapBeatsForId (int itemId) noexcept
{
    static constexpr double beats[] { 0.0, 4.0, 1.0, 0.5, 0.25, 0.125 };
    // Ids start at 1, so id 5 reads entry 4, 0.25 beats. Id 0 clamps to the first entry and ids
    // above 6 to the last.
    return beats[juce::jlimit (0, 5, itemId - 1)];
}

std::optional<int> snapIndexForKnob (double knobValue, int selectedIndex) noexcept
{
    if (! std::isfinite (knobValue))
        return std::nullopt;
    // Rounded, then clamped: 2.6 asks for index 3 and 7.0 for index 5. An index equal to the
    // current selection gives no answer, so the caller has nothing to change.
    const int index = juce::jlimit (0, 5, (int) std::lround (knobValue));
    if (index == selectedIndex)
        return std::nullopt;
    return index;
}

//==============================================================================
std::optional<juce::String> modelForItemId (const std::vector<ModelChoice>& choices, int itemId)
{
    // Id 0, an empty selection, becomes -1 and fails the range check below.
    const int index = itemId - 1;
    if (! juce::isPositiveAndBelow (index, (int) choices.size()))
        return std::nullopt;
    return choices[(size_t) index].id;
}

//==============================================================================
namespace
{
// The largest lane_heights.json read: one short entry per track name.
constexpr std::size_t maxLaneHeightsBytes = std::size_t (1) << 20;
} // namespace

std::map<juce::String, int> readLaneHeights (const juce::File& file)
{
    std::map<juce::String, int> heights;
    base::JsonLimits limits;
    limits.maxBytes = maxLaneHeightsBytes;
    juce::Result result = juce::Result::ok();
    const auto parsed = base::parseJsonFile (file, limits, result);
    auto* object = parsed.getDynamicObject();
    if (result.failed() || object == nullptr)
        return heights;

    for (const auto& property : object->getProperties())
    {
        const auto& v = property.value;
        // Booleans pass as numbers: true reads as 1 and is then raised to 22. Strings, arrays and
        // nulls are skipped.
        if (! (v.isInt() || v.isInt64() || v.isDouble() || v.isBool()))
            continue;
        const double d = (double) v;
        // Limited while still a double, because converting a double outside the int range is
        // undefined. A non-finite value takes the minimum height.
        const int value = std::isfinite (d) ? (int) juce::jlimit (-1.0e9, 1.0e9, d) : 22;
        heights[property.name.toString()] = juce::jlimit (22, 320, value);
    }
    return heights;
}

bool writeLaneHeights (const juce::File& file, const std::map<juce::String, int>& heights)
{
    const juce::String what ("lane heights");
    // The map is the whole file: whatever a good object held before is dropped.
    if (settingsObjectToReplace (file, what, "a heights object", maxLaneHeightsBytes) == nullptr)
        return false;

    juce::DynamicObject::Ptr object = new juce::DynamicObject();
    for (const auto& [name, height] : heights)
        if (name.isNotEmpty()) // a JSON object here cannot hold an empty key
            object->setProperty (name, height);
    return writeSettingsObject (file, *object, what);
}

double shorterRowScale (double scale) noexcept
{
    // The factor is close to 1 / 1.12, so a step down undoes a step up: 1.0 goes to 1.12 and back
    // to about 1.0. A step cut short by a limit is not undone exactly.
    return juce::jlimit (0.55, 3.2, scale * 0.892857);
}

double tallerRowScale (double scale) noexcept
{
    return juce::jlimit (0.55, 3.2, scale * 1.12);
}

//==============================================================================
juce::String labChipPartner (const juce::String& caption)
{
    if (caption == "denser")
        return "sparser";
    if (caption == "sparser")
        return "denser";
    if (caption == "drums only")
        return "melody only";
    if (caption == "melody only")
        return "drums only";
    return {};
}

//==============================================================================
int lastPadPage (int sceneCount) noexcept
{
    // Rounds up to whole pages and never goes below one: 0 or 8 scenes give page 0, 9 give page 1,
    // 17 give page 2.
    return juce::jmax (1, (juce::jmax (0, sceneCount) + 7) / 8) - 1;
}

int previousPadPage (int current, int sceneCount) noexcept
{
    // A page left over from a longer song is pulled back first: with 17 scenes, page 9 counts as 2
    // and steps to 1.
    return juce::jmax (0, juce::jmin (current, lastPadPage (sceneCount)) - 1);
}

int nextPadPage (int current, int sceneCount) noexcept
{
    const int last = lastPadPage (sceneCount);
    // A negative page counts as page 0, so the next is 1, still capped at the last page below.
    const int next = current < 0 ? 1 : juce::jmin (current, last) + 1;
    return juce::jmin (next, last);
}
} // namespace mivodaw::studio
