#pragma once
// A panel's handle on one live plug-in parameter: what a knob shows (name,
// id, range, default, value, normalised value, value text) and the one write
// it may make (a set that the parameter's listeners hear).
//
// Panels keep these across timer ticks instead of raw engine pointers. The
// handle holds a counted reference, so reading never touches freed memory,
// and remembers the engine link's object generation it was made in: once a
// delta or a rebuild has released the engine objects of that generation the
// handle is stale, and a set is ignored (the value shown is the last one the
// parameter had). Message thread.
#include "studio/EngineLink.h"
#include <optional>
#include <vector>

namespace mivodaw::studio
{
class ParamView
{
public:
    ParamView() = default;
    ParamView (const EngineLink&, audio::AutomatableParameter&);

    // Whether it names a parameter at all (an empty knob does not).
    bool isSet() const noexcept { return param != nullptr; }
    // Whether the parameter still belongs to the engine's current objects.
    bool isLive() const noexcept;

    juce::String name() const { return cachedName; }
    juce::String id() const { return cachedId; }
    juce::NormalisableRange<float> range() const { return cachedRange; }
    std::optional<float> defaultValue() const { return cachedDefault; }

    // The running value: what the plug-in plays now, a modulator's swing included.
    float value() const noexcept;
    // The value through the range's own mapping (skew included), 0..1; 0 for
    // an empty handle or a range without span.
    float normalisedValue() const noexcept;
    // The value as set (or as its automation moves it), without a modulator's
    // swing: what a set writes, what the song keeps, what a knob that turns it
    // shows and starts a turn from. Equal to value() without modulators.
    float baseValue() const noexcept;
    float normalisedBaseValue() const noexcept;
    // The plug-in's own text of the running value, and of the set value.
    juce::String valueText() const;
    juce::String baseValueText() const;

    // Sets the value (clamped by the parameter) with notification; false, and
    // nothing changed, when the handle is empty or stale.
    bool set (float value) const;
    bool setNormalised (float normalised) const;

private:
    float normalised (float v) const noexcept; // v clamped to the range, through its mapping
    audio::AutomatableParameter::Ptr param;
    const EngineLink* link = nullptr;
    std::uint64_t generation = 0;
    juce::String cachedName, cachedId;
    juce::NormalisableRange<float> cachedRange;
    std::optional<float> cachedDefault;
};

// Handles of every automatable parameter of a plug-in, in the engine's order
// (empty for no plug-in).
std::vector<ParamView> parameterViews (const EngineLink&, audio::Plugin*);

// The names of a plug-in's parameters in that order, and a handle of the one
// at an index (empty past the end or for no plug-in): for choosing a few
// parameters of many without a handle of each.
juce::StringArray parameterNames (audio::Plugin*);
ParamView parameterView (const EngineLink&, audio::Plugin*, int index);
} // namespace mivodaw::studio
