/*
 * Wraps an engine parameter in a handle whose reads need only the parameter, while writes also
 * need it to be live. Normalised reads and writes go through the range cached at construction. The
 * free functions build handles or names from a plug-in's list, skipping null entries alike so that
 * their indices agree.
 */
#include "studio/ParamView.h"

namespace mivodaw::studio
{
ParamView::ParamView (const EngineLink& l, audio::AutomatableParameter& p)
    : param (&p), link (&l), generation (l.objectsGeneration()), cachedName (p.getParameterName()), cachedId (p.paramID),
      cachedRange (p.getValueRange()), cachedDefault (p.getDefaultValue())
{
}

bool ParamView::isLive() const noexcept
{
    // The null tests come first, as the rest dereferences both pointers. A changed generation
    // makes the handle stale for good, even if the plug-in is still there.
    return param != nullptr && link != nullptr && link->objectsGeneration() == generation && param->getPlugin() != nullptr;
}

float ParamView::value() const noexcept
{
    return param != nullptr ? param->getCurrentValue() : 0.0f;
}

float ParamView::normalised (float v) const noexcept
{
    // Written as a negated comparison so that a NaN bound is refused along with an empty or
    // reversed range.
    if (param == nullptr || ! (cachedRange.end > cachedRange.start))
        return 0.0f;
    // Clamped before the mapping, which expects a value inside the range. On a linear 0..10 range,
    // 12 becomes 10 and gives 1.0.
    return juce::jlimit (0.0f, 1.0f, cachedRange.convertTo0to1 (juce::jlimit (cachedRange.start, cachedRange.end, v)));
}

float ParamView::normalisedValue() const noexcept { return normalised (value()); }

float ParamView::baseValue() const noexcept
{
    return param != nullptr ? param->getBaseValue() : 0.0f;
}

float ParamView::normalisedBaseValue() const noexcept { return normalised (baseValue()); }

juce::String ParamView::valueText() const
{
    return param != nullptr ? param->getCurrentValueAsString() : juce::String();
}

juce::String ParamView::baseValueText() const
{
    return param != nullptr ? param->valueToString (param->getBaseValue()) : juce::String();
}

bool ParamView::set (float v) const
{
    // NaN and infinity are refused here, before they can reach the engine or its listeners.
    if (! isLive() || ! std::isfinite (v))
        return false;
    param->setParameter (v, juce::sendNotification);
    return true;
}

bool ParamView::setNormalised (float n) const
{
    if (! isLive() || ! std::isfinite (n) || ! (cachedRange.end > cachedRange.start))
        return false;
    // On a linear 0..10 range, 0.25 sets 2.5 and 1.7 is held to 1.0, setting 10.
    return set (cachedRange.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, n)));
}

std::vector<ParamView> parameterViews (const EngineLink& link, audio::Plugin* plugin)
{
    std::vector<ParamView> views;
    if (plugin == nullptr)
        return views;
    const auto params = plugin->getAutomatableParameters();
    views.reserve ((size_t) params.size());
    for (auto* p : params)
        if (p != nullptr)
            views.emplace_back (link, *p);
    return views;
}

juce::StringArray parameterNames (audio::Plugin* plugin)
{
    juce::StringArray names;
    if (plugin == nullptr)
        return names;
    const auto params = plugin->getAutomatableParameters();
    names.ensureStorageAllocated (params.size());
    for (auto* p : params)
        if (p != nullptr)
            names.add (p->getParameterName());
    return names;
}

ParamView parameterView (const EngineLink& link, audio::Plugin* plugin, int index)
{
    if (plugin == nullptr || index < 0)
        return {};
    int k = 0;
    // k advances on non-null entries only, so for A, null, B index 1 gives B, matching its place
    // in parameterNames.
    for (auto* p : plugin->getAutomatableParameters())
        if (p != nullptr && k++ == index)
            return { link, *p };
    return {};
}
} // namespace mivodaw::studio
