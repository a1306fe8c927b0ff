/*
 * Wraps the automatable parameters of a device as deck pots: the name and range are copied once,
 * while value, setting, text and owner go through closures to the live parameter. Without a device
 * the list is empty.
 */
#include "mainwindow/DeckParameters.h"
#include "audioengine/AutomatableParameter.h"

namespace mainwindow
{
std::vector<mivodaw::live::DeckParameter> deckParametersOf (mivodaw::audio::Plugin* device)
{
    std::vector<mivodaw::live::DeckParameter> out;
    if (device == nullptr)
        return out;
    for (auto* p : device->getAutomatableParameters())
    {
        // The four closures each capture a copy of this counted pointer, so the parameter stays
        // alive for as long as a pot holds them.
        mivodaw::audio::AutomatableParameter::Ptr param (p);
        const auto& range = param->getValueRange();
        mivodaw::live::DeckParameter d;
        d.name = param->getParameterName();
        d.minimum = range.start;
        d.maximum = range.end;
        d.baseValue = [param] { return param->getBaseValue(); };
        d.set = [param] (float v) { param->setParameter (v, juce::sendNotification); };
        d.text = [param] (float v) { return param->valueToString (v); };
        d.owner = [param]() -> const mivodaw::audio::Plugin* { return param->getPlugin(); };
        out.push_back (std::move (d));
    }
    return out;
}
} // namespace mainwindow
