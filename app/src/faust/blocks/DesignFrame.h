#pragma once
// The frame every built-in Faust design shares: the dsp operations in their
// fixed order, the control and metadata declarations from constant tables,
// the sample-rate clamp and the clone/initialise sequence. A design supplies
// its tables and four pieces: classInit (class-wide tables), computeConstants
// (from the clamped rate fs), clearState and render.
//
// Requirements on Derived:
//   static constexpr const char* designName;
//   static constexpr mivodaw::faust::ControlSpec controls[] (labels ascending);
//   std::array<float, std::size (controls)> zones;
//   static std::span<const mivodaw::faust::MetaEntry> metadataEntries();
//   static void classInit();
//   void computeConstants();      // reads fs
//   void clearState();            // every signal state word to 0
//   void render (int count, float* const* inputs, float* left, float* right);
#include "faust/StateCopy.h"
#include "faust/blocks/Rate.h"

#include <faust/dsp/dsp.h>
#include <faust/gui/UI.h>
#include <faust/gui/meta.h>

#include <cstddef>
#include <cstring>
#include <iterator>
#include <span>
#include <string_view>
#include <type_traits>

namespace mivodaw::faust
{
// One control as buildUserInterface declares it: a horizontal slider, the
// gate button when isButton is set (init 0, no range), or a check button
// (a 0/1 switch such as "flip", init 0, no range) when isCheckButton is set.
struct ControlSpec
{
    const char* label;
    float init, min, max, step;
    bool isButton = false;
    bool isCheckButton = false;

    constexpr bool hasRange() const { return ! isButton && ! isCheckButton; }
};

// One metadata declaration, key and value, as metadata() passes them on.
struct MetaEntry
{
    const char* key;
    const char* value;
};

// Controls and metadata keys are declared in ascending byte order.
constexpr bool labelsAscending (std::span<const ControlSpec> controls)
{
    for (std::size_t i = 1; i < controls.size(); ++i)
        if (! (std::string_view (controls[i - 1].label) < std::string_view (controls[i].label)))
            return false;
    return true;
}

// Metadata keys are declared in ascending byte order too.
constexpr bool keysAscending (std::span<const MetaEntry> entries)
{
    for (std::size_t i = 1; i < entries.size(); ++i)
        if (! (std::string_view (entries[i - 1].key) < std::string_view (entries[i].key)))
            return false;
    return true;
}

template <typename Derived, int NumInputs = 0, int NumOutputs = 2>
class DesignFrame : public ::dsp, public StateCopy
{
public:
    int getNumInputs() override { return NumInputs; }
    int getNumOutputs() override { return NumOutputs; }
    int getSampleRate() override { return sampleRate; }

    void buildUserInterface (UI* ui) override
    {
        auto& self = derived();
        ui->openVerticalBox (Derived::designName);
        std::size_t i = 0;
        for (const auto& c : Derived::controls)
        {
            if (c.isButton)
                ui->addButton (c.label, &self.zones[i]);
            else if (c.isCheckButton)
                ui->addCheckButton (c.label, &self.zones[i]);
            else
                ui->addHorizontalSlider (c.label, &self.zones[i], c.init, c.min, c.max, c.step);
            ++i;
        }
        ui->closeBox();
    }

    void init (int rate) override
    {
        Derived::classInit();
        instanceInit (rate);
    }

    void instanceInit (int rate) override
    {
        instanceConstants (rate);
        instanceResetUserInterface();
        instanceClear();
    }

    void instanceConstants (int rate) override
    {
        sampleRate = rate;
        fs = blocks::clampRate (rate);
        derived().computeConstants();
    }

    void instanceResetUserInterface() override
    {
        auto& self = derived();
        std::size_t i = 0;
        for (const auto& c : Derived::controls)
            self.zones[i++] = c.hasRange() ? c.init : 0.0f;
    }

    void instanceClear() override { derived().clearState(); }

    ::dsp* clone() override { return new Derived(); }

    // A design's members are its rate, constants, controls and signal state;
    // the only pointers they hold lead to class-wide tables.
    bool takeStateOf (const ::dsp& giver) override
    {
        if constexpr (std::is_copy_assignable_v<Derived>)
        {
            const auto* other = dynamic_cast<const Derived*> (&giver);
            if (other == nullptr)
                return false;
            auto& self = derived();
            if (other == &self)
                return true;
            // The control values bit for bit, not the array's bytes: a design
            // with no controls has an empty array whose one byte is padding,
            // which two instances need not hold alike.
            const auto zoneBytes = std::size (self.zones) * sizeof (float);
            if (sampleRate != other->sampleRate || (zoneBytes != 0 && std::memcmp (std::data (self.zones), std::data (other->zones), zoneBytes) != 0))
                return false;
            self = *other;
            return true;
        }
        else
            return false;
    }

    void metadata (Meta* m) override
    {
        for (const auto& e : Derived::metadataEntries())
            m->declare (e.key, e.value);
    }

    void compute (int count, FAUSTFLOAT** inputs, FAUSTFLOAT** outputs) override
    {
        if (count < 1)
            return;
        derived().render (count, inputs, outputs[0], outputs[1]);
    }

    // The dated form ignores the date.
    void compute (double /*date_usec*/, int count, FAUSTFLOAT** inputs, FAUSTFLOAT** outputs) override
    {
        compute (count, inputs, outputs);
    }

protected:
    int sampleRate = 0; // as given to init / instanceInit
    float fs = 1.0f;    // the clamped rate every constant derives from

private:
    Derived& derived() noexcept { return static_cast<Derived&> (*this); }
};
} // namespace mivodaw::faust
