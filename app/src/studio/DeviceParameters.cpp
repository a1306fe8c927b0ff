/*
 * Copies each parameter's name and range once, while its value, text and owner are asked of the
 * live parameter at every call.
 */
#include "studio/DeviceParameters.h"
#include "studio/EngineLink.h"

namespace mivodaw::studio
{
std::vector<DeviceParameter> deviceParametersOf (audio::Plugin* device)
{
    std::vector<DeviceParameter> out;
    if (device == nullptr)
        return out;
    for (auto* p : device->getAutomatableParameters())
    {
        // Each lambda below captures its own copy of this counted pointer; capturing the raw p
        // instead would dangle once the device was deleted.
        audio::AutomatableParameter::Ptr param (p);
        const auto& range = param->getValueRange();
        DeviceParameter d;
        d.name = param->getParameterName();
        d.minimum = range.start;
        d.maximum = range.end;
        d.baseValue = [param] { return param->getBaseValue(); };
        d.set = [param] (float v) { param->setParameter (v, juce::sendNotification); };
        d.text = [param] (float v) { return param->valueToString (v); };
        d.owner = [param]() -> const audio::Plugin* { return param->getPlugin(); };
        out.push_back (std::move (d));
    }
    return out;
}
} // namespace mivodaw::studio
