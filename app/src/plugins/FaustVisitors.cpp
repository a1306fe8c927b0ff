/*
 * Collects what a Faust design reports about itself: its controls by label and its metadata by
 * key. The control callbacks all end in record, and setValue then writes straight into the design
 * through the stored pointers. Those pointers are not owned here, so they are good only while the
 * design's instance lives.
 */
#include "FaustVisitors.h"

namespace mivodaw
{
void FaustZoneUI::clear()
{
    zoneMap.clear();
    rangeMap.clear();
}

void FaustZoneUI::setValue (const char* label, float value)
{
    if (label == nullptr)
        return;
    if (auto it = zoneMap.find (label); it != zoneMap.end() && it->second != nullptr)
        *it->second = value;
}

float* FaustZoneUI::zone (const std::string& label) const
{
    auto it = zoneMap.find (label);
    return it != zoneMap.end() ? it->second : nullptr;
}

void FaustZoneUI::record (const char* label, float* zone, float init, float min, float max)
{
    if (label == nullptr || zone == nullptr)
        return;
    // When two controls share a label, the later one wins in both maps; the earlier zone still
    // gets its initial value but can no longer be reached by label.
    zoneMap[label] = zone;
    rangeMap[label] = ZoneRange { zone, init, min, max };
    *zone = init;
}

void FaustZoneUI::addButton (const char* label, float* zone) { record (label, zone, 0.0f, 0.0f, 1.0f); }
void FaustZoneUI::addCheckButton (const char* label, float* zone) { record (label, zone, 0.0f, 0.0f, 1.0f); }

void FaustZoneUI::addVerticalSlider (const char* label, float* zone, float init, float min, float max, float)
{
    record (label, zone, init, min, max);
}

void FaustZoneUI::addHorizontalSlider (const char* label, float* zone, float init, float min, float max, float)
{
    record (label, zone, init, min, max);
}

void FaustZoneUI::addNumEntry (const char* label, float* zone, float init, float min, float max, float)
{
    record (label, zone, init, min, max);
}

void FaustMetaCapture::declare (const char* key, const char* value)
{
    // A null value is stored as empty text, which value() cannot tell from an undeclared key.
    if (key != nullptr)
        values[key] = value != nullptr ? value : "";
}

std::string FaustMetaCapture::value (const std::string& key) const
{
    auto it = values.find (key);
    return it != values.end() ? it->second : std::string();
}
} // namespace mivodaw
