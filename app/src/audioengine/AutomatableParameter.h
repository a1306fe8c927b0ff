#pragma once
// A plug-in parameter that can be set, automated and (later) modulated.
//
// Threads:
//  - setParameter / setNormalisedParameter, the curve edits and the listeners
//    belong to the message thread (a plug-in that rebuilds during an offline
//    render sets its parameters on the render thread);
//  - getCurrentValue, getCurrentNormalisedValue, isAutomationActive and
//    updateToFollowCurve may be called from any engine thread (values cross as
//    atomics; a curve edit publishes a new compiled curve with one atomic store
//    and the old one is freed only after the audio threads have moved on).
//
// A parameter is reference counted and outlives its plug-in safely: a panel
// that still holds one after its edit was rebuilt reads the last value and
// never touches the vanished plug-in (getPlugin() then answers nullptr).
#include "EngineTypes.h"
#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace mivodaw::audio
{
class RealtimeReclaimer;
class Modifier;

// A modifier driving a parameter: the parameter's normalised value moves by
// value x (the modifier's output shaped by curve) + offset. Curve 0.5 is a
// straight line; lower values bend the response towards small outputs, higher
// ones towards large outputs.
struct ModifierAssignment
{
    juce::ReferenceCountedObjectPtr<Modifier> modifier;
    float value = 1.0f, offset = 0.0f, curve = 0.5f;
};

// The immutable, compiled form of a curve that the audio threads evaluate.
struct CompiledAutomationCurve
{
    struct Point
    {
        double time;
        float value, curve;
    };

    std::vector<Point> points; // sorted by time, never empty
    float valueAt (double time) const noexcept;
};

//==============================================================================
// Automation points in edit time (seconds). A point's curve (-1..1) shapes the
// way to the next point: 0 is a straight line, other values bend it. Before
// the first point the curve holds the first value, after the last the last.
class AutomationCurve
{
public:
    struct Point
    {
        double time = 0;
        float value = 0, curve = 0;
    };

    int getNumPoints() const noexcept { return (int) points.size(); }
    Point getPoint (int index) const noexcept;
    double getPointTime (int index) const noexcept { return getPoint (index).time; }
    float getPointValue (int index) const noexcept { return getPoint (index).value; }
    float getPointCurve (int index) const noexcept { return getPoint (index).curve; }

    // Message thread. Points stay sorted by time; a point at the same time as
    // existing ones goes after them. The undo manager is accepted for the
    // familiar call shape; curve edits are not undoable.
    int addPoint (double time, float value, float curve, juce::UndoManager* = nullptr);
    void removePoint (int index, juce::UndoManager* = nullptr);
    void clear (juce::UndoManager* = nullptr);

    float getValueAt (double time, float valueWhenEmpty) const noexcept;
    double getLength() const noexcept { return points.empty() ? 0.0 : points.back().time; }

private:
    friend class AutomatableParameter;
    explicit AutomationCurve (AutomatableParameter& p) : owner (p) {}

    AutomatableParameter& owner;
    std::vector<Point> points;
};

//==============================================================================
class AutomatableParameter : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<AutomatableParameter>;

    AutomatableParameter (const juce::String& paramID, const juce::String& name, Plugin& owner,
                          juce::NormalisableRange<float> range, float defaultValue);
    ~AutomatableParameter() override;

    const juce::String paramID;

    juce::String getParameterName() const { return name; }
    juce::String getParameterShortName (int maxLength) const { return name.substring (0, maxLength); }
    const juce::NormalisableRange<float>& getValueRange() const noexcept { return range; }

    // Current value (follows automation once a render pass has evaluated it).
    float getCurrentValue() const noexcept
    {
        const float v = currentValue.load (std::memory_order_relaxed);
        const float m = modulationOffset.load (std::memory_order_relaxed);
        return m == 0.0f ? v : juce::jlimit (range.start, range.end, v + m);
    }

    float getCurrentNormalisedValue() const noexcept;
    juce::String getCurrentValueAsString() const { return valueToString (getCurrentValue()); }
    juce::String valueToString (float value) const;
    float stringToValue (const juce::String&) const;

    std::optional<float> getDefaultValue() const noexcept { return defaultValue; }
    void resetToDefault (juce::NotificationType n) { if (defaultValue) setParameter (*defaultValue, n); }

    // Message thread (the render thread when a plug-in rebuilds during an
    // offline render). Clamped to the range. Listeners hear about it unless
    // the notification is dontSendNotification.
    void setParameter (float value, juce::NotificationType);
    void setNormalisedParameter (float normalisedValue, juce::NotificationType);

    // Automation.
    AutomationCurve& getCurve() noexcept { return curve; }
    const AutomationCurve& getCurve() const noexcept { return curve; }
    bool isAutomationActive() const noexcept
    {
        return automationEnabled.load (std::memory_order_relaxed)
            && compiledCurve.load (std::memory_order_acquire) != nullptr;
    }

    // Moves the current value to the curve's value at this edit time (any
    // engine thread; does nothing without automation).
    void updateToFollowCurve (double editTime) noexcept;
    void setAutomationEnabled (bool) noexcept; // off: the curve is kept but ignored
    bool isAutomationEnabled() const noexcept { return automationEnabled.load(); }

    // Modulation hook (engine threads): an offset, in value units, added to
    // the current value and clamped to the range. Modifiers set it per block.
    void setModulationOffset (float offset) noexcept { modulationOffset.store (offset, std::memory_order_relaxed); }
    float getModulationOffset() const noexcept { return modulationOffset.load (std::memory_order_relaxed); }
    // The value before modulation (set, or following automation).
    float getBaseValue() const noexcept { return currentValue.load (std::memory_order_relaxed); }

    // Modifiers (Modifiers.h). Message thread. Adding a modifier that is
    // already assigned updates its assignment.
    void addModifier (Modifier&, float value = 1.0f, float offset = 0.0f, float curve = 0.5f);
    void removeModifier (Modifier&);
    // Message thread, or a graph build's thread.
    juce::Array<ModifierAssignment> getModifierAssignments() const;
    bool hasModifiers() const noexcept { return ! modifierAssignments.isEmpty(); }

    // The owning plug-in, or nullptr once it has been destroyed.
    Plugin* getPlugin() const noexcept { return owner; }

    // Display formatting. These functions must not capture the plug-in (the
    // parameter may outlive it).
    std::function<juce::String (float)> valueToStringFunction;
    std::function<float (const juce::String&)> stringToValueFunction;

    struct Listener
    {
        virtual ~Listener() = default;
        virtual void currentValueChanged (AutomatableParameter&) {}
        virtual void curveHasChanged (AutomatableParameter&) {}
    };

    void addListener (Listener* l) { listeners.addIfNotAlreadyThere (l); }
    void removeListener (Listener* l) { listeners.removeAllInstancesOf (l); }

private:
    friend class AutomationCurve;
    friend class Plugin;

    void curveChanged();
    void detachFromPlugin() noexcept { owner = nullptr; }

    juce::String name;
    Plugin* owner;
    juce::NormalisableRange<float> range;
    std::optional<float> defaultValue;
    AutomationCurve curve;

    std::atomic<float> currentValue { 0.0f };
    std::atomic<float> modulationOffset { 0.0f };
    std::atomic<bool> automationEnabled { true };
    std::atomic<const CompiledAutomationCurve*> compiledCurve { nullptr };
    std::shared_ptr<RealtimeReclaimer> reclaimer;
    juce::Array<Listener*> listeners;
    juce::Array<ModifierAssignment> modifierAssignments;

    JUCE_DECLARE_NON_COPYABLE (AutomatableParameter)
};
} // namespace mivodaw::audio
