/*
 * Keeps a parameter's live value, its editable automation points and its modifier assignments, and
 * turns the points into an immutable curve that engine threads can read without a lock. An edit to
 * the points goes through curveChanged(), which swaps in a fresh compiled copy and retires the old
 * one. During playback updateToFollowCurve() evaluates that copy and writes the result into the
 * same atomic that setParameter() writes, so the latest writer wins.
 */
#include "AutomatableParameter.h"
#include "base/Threads.h"
#include "CurveShape.h"
#include "Edit.h"
#include "Engine.h"
#include "Modifiers.h"
#include "Plugin.h"
#include "Realtime.h"
#include <algorithm>
#include <cmath>

namespace mivodaw::audio
{
namespace
{
// Shared by the editable and the compiled curve, so both give the same value for the same points.
// The points must be sorted by time.
template <typename PointType>
float evaluate (const std::vector<PointType>& points, double time) noexcept
{
    if (points.empty())
        return 0.0f;

    if (time <= points.front().time)
        return points.front().value;

    if (time >= points.back().time)
        return points.back().value;

    // The two returns above guarantee a point on either side, so neither *it nor it - 1 can leave
    // the vector. With points at 1, 2, 2 and 3 s, time 2 picks the later 2 s point as the start,
    // which lets two points at one time form a jump.
    auto it = std::upper_bound (points.begin(), points.end(), time,
                                [] (double t, const PointType& p) { return t < p.time; });
    const auto& b = *it;
    const auto& a = *(it - 1);
    const double len = b.time - a.time;

    if (len <= 0.0)
        return b.value;

    // Position within the segment, 0 to 1: time 3 between points at 2 and 6 s gives 0.25.
    const float x = (float) ((time - a.time) / len);
    return a.value + (b.value - a.value) * curveShape (x, juce::jlimit (-1.0f, 1.0f, a.curve));
}
} // namespace

float CompiledAutomationCurve::valueAt (double time) const noexcept { return evaluate (points, time); }

//==============================================================================
AutomationCurve::Point AutomationCurve::getPoint (int index) const noexcept
{
    if (index < 0 || index >= (int) points.size())
        return {};

    return points[(size_t) index];
}

int AutomationCurve::addPoint (double time, float value, float curveValue, juce::UndoManager*)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    // upper_bound finds the first later point: adding 2 s to points at 1, 2 and 3 s returns index
    // 2.
    auto it = std::upper_bound (points.begin(), points.end(), time,
                                [] (double t, const Point& p) { return t < p.time; });
    auto index = (int) (it - points.begin());
    points.insert (it, Point { time, value, curveValue });
    owner.curveChanged();
    return index;
}

void AutomationCurve::removePoint (int index, juce::UndoManager*)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    if (index >= 0 && index < (int) points.size())
    {
        points.erase (points.begin() + index);
        owner.curveChanged();
    }
}

void AutomationCurve::clear (juce::UndoManager*)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    if (! points.empty())
    {
        points.clear();
        owner.curveChanged();
    }
}

float AutomationCurve::getValueAt (double time, float valueWhenEmpty) const noexcept
{
    return points.empty() ? valueWhenEmpty : evaluate (points, time);
}

//==============================================================================
AutomatableParameter::AutomatableParameter (const juce::String& id, const juce::String& n, Plugin& p,
                                            juce::NormalisableRange<float> r, float defaultVal)
    : paramID (id), name (n), owner (&p), range (r), curve (*this),
      reclaimer (p.edit.engine.getReclaimerPtr())
{
    // The default is snapped to the range's legal steps; setParameter() only clamps.
    defaultValue = range.snapToLegalValue (defaultVal);
    currentValue.store (*defaultValue);
}

AutomatableParameter::~AutomatableParameter()
{
    // No graph refers to a parameter that is being destroyed, so the curve
    // can go at once.
    delete compiledCurve.exchange (nullptr);
}

float AutomatableParameter::getCurrentNormalisedValue() const noexcept
{
    return range.convertTo0to1 (juce::jlimit (range.start, range.end, getCurrentValue()));
}

juce::String AutomatableParameter::valueToString (float value) const
{
    if (valueToStringFunction)
        return valueToStringFunction (value);

    return juce::String (value, 2);
}

float AutomatableParameter::stringToValue (const juce::String& text) const
{
    if (stringToValueFunction)
        return stringToValueFunction (text);

    return text.getFloatValue();
}

void AutomatableParameter::setParameter (float value, juce::NotificationType notification)
{
    value = juce::jlimit (range.start, range.end, value);
    // The exchange yields the previous value in one step, so a write by an engine thread in
    // between cannot be lost from the comparison.
    const auto old = currentValue.exchange (value);

    if (old != value)
        noteLiveChange();

    // Counting down lets a listener remove itself during its callback without another being
    // skipped.
    if (old != value && notification != juce::dontSendNotification)
        for (int i = listeners.size(); --i >= 0;)
            if (auto* l = listeners[i])
                l->currentValueChanged (*this);
}

void AutomatableParameter::setNormalisedParameter (float normalisedValue, juce::NotificationType notification)
{
    setParameter (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalisedValue)), notification);
}

void AutomatableParameter::updateToFollowCurve (double editTime) noexcept
{
    if (! automationEnabled.load (std::memory_order_relaxed))
        return;

    // With no compiled curve the value stays as last set. The acquire load pairs with the exchange
    // in curveChanged(), so the points are complete when seen.
    if (auto* c = compiledCurve.load (std::memory_order_acquire))
        currentValue.store (juce::jlimit (range.start, range.end, c->valueAt (editTime)), std::memory_order_relaxed);
}

void AutomatableParameter::setAutomationEnabled (bool enabled) noexcept
{
    automationEnabled.store (enabled);
}

void AutomatableParameter::addModifier (Modifier& m, float value, float offset, float curve)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    curve = juce::jlimit (0.01f, 0.99f, curve);

    for (auto& a : modifierAssignments)
    {
        // One assignment per modifier: a repeated call changes the existing entry in place.
        if (a.modifier.get() == &m)
        {
            a.value = value;
            a.offset = offset;
            a.curve = curve;

            // The owner is null once the plug-in is gone, and then there is no edit to mark.
            if (owner != nullptr)
                owner->edit.markGraphDirty();

            return;
        }
    }

    modifierAssignments.add ({ &m, value, offset, curve });

    if (owner != nullptr)
        owner->edit.markGraphDirty();
}

juce::Array<ModifierAssignment> AutomatableParameter::getModifierAssignments() const
{
    return modifierAssignments;
}

void AutomatableParameter::removeModifier (Modifier& m)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    // Backwards, so that a removal does not shift entries still to be checked.
    for (int i = modifierAssignments.size(); --i >= 0;)
        if (modifierAssignments.getReference (i).modifier.get() == &m)
            modifierAssignments.remove (i);

    if (owner != nullptr)
        owner->edit.markGraphDirty();
}

void AutomatableParameter::curveChanged()
{
    const CompiledAutomationCurve* fresh = nullptr;

    // An empty curve is published as null, which isAutomationActive() reads as no automation and
    // which keeps the compiled points never empty.
    if (! curve.points.empty())
    {
        auto* c = new CompiledAutomationCurve();
        c->points.reserve (curve.points.size());

        for (auto& p : curve.points)
            c->points.push_back ({ p.time, p.value, p.curve });

        fresh = c;
    }

    // The copy is filled before this exchange and never changed afterwards; filling it later would
    // let an engine thread read a half-built vector.
    auto* old = compiledCurve.exchange (fresh, std::memory_order_acq_rel);

    if (old != nullptr)
    {
        // An engine thread may still be evaluating the old curve, so its deletion is left to the
        // reclaimer.
        if (reclaimer != nullptr)
            reclaimer->retireObject (old);
        else
            delete old;
    }

    for (int i = listeners.size(); --i >= 0;)
        if (auto* l = listeners[i])
            l->curveHasChanged (*this);
}
} // namespace mivodaw::audio
