#pragma once
// The plug-in half of FaustParameterHost, shared by the Faust instrument and
// the Faust effect: the engine parameters of a design's bound controls, in
// bound order, found by label or added to the owning plug-in.
#include "FaustCoreCommon.h"
#include "audioengine/Plugin.h"
#include <vector>

namespace mivodaw::plugins
{
class FaustEngineParameters
{
public:
    explicit FaustEngineParameters (audio::Plugin& o) : owner (o) {}

    // FaustParameterHost::bindControls, inside a build (message thread, or
    // the render thread offline, under the core's lock): per control, the
    // owner's parameter of that id, else a new one (id = name = label, the
    // control's range, default its declared value clamped into the range);
    // set to the control's value without notification and marked bound.
    void bind (const std::vector<FaustControl>& controls, std::vector<bool>& bound);

    // Audio thread, under the core's lock: the value of bound parameter i at
    // the block's edit time, its automation followed when active.
    float follow (int boundIndex, double editTime, bool& automationActive) noexcept;
    // FaustParameterHost::pushStoredValue: sets bound parameter i without notification.
    void push (int boundIndex, float value) noexcept;

    // Sets the bound parameter of every label equal to name (no notification).
    // Message thread.
    void setByLabel (const juce::String& name, float value, const std::vector<std::string>& boundLabels);

    int size() const noexcept { return static_cast<int> (params.size()); }
    audio::AutomatableParameter& operator[] (int boundIndex) const noexcept { return *params[static_cast<size_t> (boundIndex)]; }

private:
    audio::Plugin& owner;
    std::vector<audio::AutomatableParameter::Ptr> params; // guarded by the core's render lock
};
} // namespace mivodaw::plugins
