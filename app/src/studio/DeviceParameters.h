#pragma once
// A device's automatable parameters as a panel turns them: name, range, the
// value as set, a set its listeners hear, the device's text of a value and
// the device it belongs to now. Each holds its parameter by reference count,
// so a rebuild that deletes the device leaves it harmless. Message thread.
#include <juce_core/juce_core.h>
#include <functional>
#include <vector>

namespace mivodaw::audio
{
class Plugin;
} // namespace mivodaw::audio

namespace mivodaw::studio
{
struct DeviceParameter
{
    juce::String name;
    float minimum = 0.0f, maximum = 1.0f;
    std::function<float()> baseValue;                 // the value as set, without a modulator's swing
    std::function<void (float)> set;                  // sets the value, its listeners told
    std::function<juce::String (float)> text;         // the device's text of a value
    std::function<const mivodaw::audio::Plugin*()> owner; // the device it belongs to now
};

// The device's parameters in its order; none for no device.
std::vector<DeviceParameter> deviceParametersOf (audio::Plugin*);
} // namespace mivodaw::studio
