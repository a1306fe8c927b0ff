#pragma once
// The program's two visitors of a Faust design: FaustZoneUI records each
// control's zone and range by label, FaustMetaCapture records the design's
// metadata. Both implement the Faust architecture interfaces.
#include <faust/gui/UI.h>
#include <faust/gui/meta.h>
#include <map>
#include <string>

namespace mivodaw
{
class FaustZoneUI : public ::UI
{
public:
    struct ZoneRange
    {
        float* zone = nullptr;
        float init = 0.0f;
        float min = 0.0f;
        float max = 0.0f;
    };

    std::map<std::string, float*> zoneMap;      // label -> zone
    std::map<std::string, ZoneRange> rangeMap;  // label -> zone and range

    ~FaustZoneUI() override = default;

    // Empties both maps (before a design's interface is built again).
    void clear();

    // Writes the value into the zone of the label as given, without clamping;
    // an unknown label is ignored.
    void setValue (const char* label, float value);

    bool has (const std::string& label) const { return zoneMap.count (label) != 0; }
    float* zone (const std::string& label) const;

    void openTabBox (const char*) override {}
    void openHorizontalBox (const char*) override {}
    void openVerticalBox (const char*) override {}
    void closeBox() override {}
    void addButton (const char* label, float* zone) override;
    void addCheckButton (const char* label, float* zone) override;
    void addVerticalSlider (const char* label, float* zone, float init, float min, float max, float step) override;
    void addHorizontalSlider (const char* label, float* zone, float init, float min, float max, float step) override;
    void addNumEntry (const char* label, float* zone, float init, float min, float max, float step) override;
    void addHorizontalBargraph (const char*, float*, float, float) override {}
    void addVerticalBargraph (const char*, float*, float, float) override {}
    void addSoundfile (const char*, const char*, Soundfile**) override {}
    void declare (float*, const char*, const char*) override {}
    int sizeOfFAUSTFLOAT() override { return 4; }

private:
    void record (const char* label, float* zone, float init, float min, float max);
};

class FaustMetaCapture : public ::Meta
{
public:
    std::map<std::string, std::string> values; // key -> value; the last declaration wins

    ~FaustMetaCapture() override = default;
    void declare (const char* key, const char* value) override;

    // The value of a key, or empty text when it was not declared.
    std::string value (const std::string& key) const;
};
} // namespace mivodaw
