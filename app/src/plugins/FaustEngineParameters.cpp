/*
 * Keeps one engine parameter for each bound Faust control and moves values between the two by
 * position. bind refills the list during a design build; follow and push then index it without a
 * range check, so callers may pass only indexes that the latest bind handed out. Values are set
 * without notification.
 */
#include "FaustEngineParameters.h"
#include "base/Threads.h"

namespace mivodaw::plugins
{
void FaustEngineParameters::bind (const std::vector<FaustControl>& controls, std::vector<bool>& bound)
{
    params.clear();
    for (size_t i = 0; i < controls.size(); ++i)
    {
        const auto& c = controls[i];
        const auto label = juce::String::fromUTF8 (c.label.c_str());
        audio::AutomatableParameter::Ptr param = owner.getAutomatableParameterByID (label);
        if (param == nullptr)
            param = owner.addParam (label, label, juce::NormalisableRange<float> (c.rangeStart, c.rangeEnd),
                                    juce::jlimit (c.rangeStart, c.rangeEnd, c.init));
        // A skipped control takes no slot: with A, B and C where B gets no parameter, C sits at
        // index 1 and B's bound flag stays as it was.
        if (param == nullptr)
            continue;
        param->setParameter (c.value, juce::dontSendNotification);
        params.push_back (param);
        bound[i] = true;
    }
}

float FaustEngineParameters::follow (int boundIndex, double editTime, bool& automationActive) noexcept
{
    auto* param = params[static_cast<size_t> (boundIndex)].get();
    automationActive = param->isAutomationActive();
    // The curve is followed before the read below, so the returned value belongs to editTime.
    if (automationActive)
        param->updateToFollowCurve (editTime);
    return param->getCurrentValue();
}

void FaustEngineParameters::push (int boundIndex, float value) noexcept
{
    params[static_cast<size_t> (boundIndex)]->setParameter (value, juce::dontSendNotification);
}

void FaustEngineParameters::setByLabel (const juce::String& name, float value, const std::vector<std::string>& boundLabels)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    for (size_t i = 0; i < boundLabels.size() && i < params.size(); ++i)
        if (name == boundLabels[i].c_str() && params[i] != nullptr)
            params[i]->setParameter (value, juce::dontSendNotification);
}
} // namespace mivodaw::plugins
