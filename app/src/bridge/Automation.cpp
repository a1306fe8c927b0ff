/*
 * Finds the engine parameter that a lane's target text names and adds the lane's points to its
 * curve. The writers for tracks, buses and the song share one shape: resolve each lane, then pass
 * the parameter and its isDb flag to writeAutomationPoints, or report the target as unknown. The
 * flag travels with the parameter because gain points are in decibels while the parameter takes a
 * fader position. resolveDeltaTrackTarget does the lookup alone and writes no points.
 */
#include "bridge/Automation.h"
#include "bridge/BridgeRoutines.h"

namespace mivodaw
{
int targetIndex (const juce::String& target, const juce::String& prefix)
{
    // getIntValue stops at the first character that is not part of the number and gives 0 when
    // there is none. A negative index comes through as it is, so callers check the range.
    return target.fromFirstOccurrenceOf (prefix, false, false).getIntValue();
}

juce::String targetParamName (const juce::String& target)
{
    return target.fromFirstOccurrenceOf ("].", false, false);
}

audio::AutomatableParameter* findPluginParam (audio::Plugin* plugin, const juce::String& name)
{
    if (plugin == nullptr)
        return nullptr;

    // The id is tried across the whole plug-in before any display name, so a partial name match
    // cannot hide a parameter whose id fits exactly.
    if (auto* p = plugin->getAutomatableParameterByID (name))
        return p;

    for (auto* p : plugin->getAutomatableParameters())
        if (p->getParameterName().containsIgnoreCase (name))
            return p;

    return nullptr;
}

namespace
{
audio::Plugin* slotAt (const PluginSlots& slots, int index)
{
    // An index out of range and an entry that was never made both come back as null, which
    // findPluginParam accepts.
    return juce::isPositiveAndBelow (index, (int) slots.size()) ? slots[(size_t) index].get() : nullptr;
}

bool isSendTarget (const juce::String& target)
{
    return target.startsWith ("sends[") && target.endsWith ("].gainDb");
}
} // namespace

// isDb is only ever set to true here, so the caller must start it at false.
audio::AutomatableParameter* resolveAutomationTarget (const juce::String& target, audio::VolumeAndPanPlugin* volume,
                                                      audio::Plugin* instrument, const PluginSlots& effects, bool& isDb)
{
    if (target == "gainDb")
    {
        if (volume == nullptr)
            return nullptr;

        isDb = true;
        return volume->volParam.get();
    }

    if (target == "pan")
        return volume != nullptr ? volume->panParam.get() : nullptr;

    // "fx[1].cutoff" looks for "cutoff" in effects[1].
    if (target.startsWith ("fx[") && target.contains ("]."))
        return findPluginParam (slotAt (effects, targetIndex (target, "fx[")), targetParamName (target));

    // Everything after the first "source." is the name, further dots included: "source.osc.level"
    // looks for "osc.level".
    if (target.startsWith ("source."))
        return findPluginParam (instrument, target.fromFirstOccurrenceOf ("source.", false, false));

    return nullptr;
}

audio::AutomatableParameter* resolveSendTarget (const juce::String& target, const PluginSlots& sends)
{
    if (! isSendTarget (target))
        return nullptr;

    // The cast gives null for a null entry as well as for a plug-in of another type, so both end
    // in no parameter.
    if (auto* send = dynamic_cast<audio::AuxSendPlugin*> (slotAt (sends, targetIndex (target, "sends["))))
        return send->gainParam.get();

    return nullptr;
}

audio::AutomatableParameter* resolveDeltaTrackTarget (const juce::String& target, audio::VolumeAndPanPlugin* volume,
                                                      audio::Plugin* instrument, const PluginSlots& effects,
                                                      bool effectsKnown, const PluginSlots* sends,
                                                      bool& isDb, bool& handled)
{
    handled = true;

    // A null with handled false means the target could not be judged yet; a null with handled true
    // means it names nothing.
    if (target.startsWith ("fx[") && ! effectsKnown)
    {
        handled = false;
        return nullptr;
    }

    // Without a send list the text falls through to resolveAutomationTarget, which has no send
    // form and answers null.
    if (sends != nullptr && isSendTarget (target))
    {
        auto* p = resolveSendTarget (target, *sends);
        isDb = p != nullptr;
        return p;
    }

    return resolveAutomationTarget (target, volume, instrument, effects, isDb);
}

float automationValue (double v, bool isDb)
{
    return isDb ? audio::decibelsToVolumeFaderPosition ((float) v) : (float) v;
}

void writeAutomationPoints (audio::Edit& edit, const Song& song, audio::AutomatableParameter& param, const SongAuto& lane, bool isDb)
{
    if (lane.points.empty())
        return;

    const WorldBeatMap world (song);
    auto& curve = param.getCurve();

    for (const auto& point : lane.points)
    {
        // Point beats are song beats and take the same route to seconds as the audio clips, so
        // automation stays aligned with them.
        const double time = edit.tempoSequence.toTime (world.toWorld (point.beat));
        curve.addPoint (time, automationValue (point.v, isDb), (float) point.curve, nullptr);
    }
}

void writeTrackAutomation (audio::Edit& edit, const Song& song, const SongTrack& track, audio::VolumeAndPanPlugin* volume,
                           audio::Plugin* instrument, const PluginSlots& effects, const PluginSlots& sends,
                           juce::StringArray* unknown)
{
    for (const auto& lane : track.automation)
    {
        audio::AutomatableParameter* param = nullptr;
        bool isDb = false;

        // Sends are tested first because resolveAutomationTarget does not know them. isDb may be
        // true without a parameter here, as it is read only when one was found.
        if (isSendTarget (lane.target))
        {
            param = resolveSendTarget (lane.target, sends);
            isDb = true;
        }
        else
        {
            param = resolveAutomationTarget (lane.target, volume, instrument, effects, isDb);
        }

        if (param != nullptr)
            writeAutomationPoints (edit, song, *param, lane, isDb);
        else if (unknown != nullptr)
            unknown->add ("unknown automation target: " + track.name + "." + lane.target);
    }
}

void writeBusAutomation (audio::Edit& edit, const Song& song, const SongBus& bus, audio::VolumeAndPanPlugin* volume,
                         const PluginSlots& effects, juce::StringArray* unknown)
{
    for (const auto& lane : bus.automation)
    {
        audio::AutomatableParameter* param = nullptr;
        bool isDb = false;

        // A bus has no instrument or sends, so only these forms are resolved. A "source." or
        // "sends[" lane is reported as unknown.
        if (lane.target == "gainDb" || lane.target == "pan" || lane.target.startsWith ("fx["))
            param = resolveAutomationTarget (lane.target, volume, nullptr, effects, isDb);

        if (param != nullptr)
            writeAutomationPoints (edit, song, *param, lane, isDb);
        else if (unknown != nullptr)
            unknown->add ("unknown automation target: bus:" + bus.id + "." + lane.target);
    }
}

void writeSongAutomation (audio::Edit& edit, const Song& song, const std::vector<audio::Plugin::Ptr>& createdMasterEffects,
                          juce::StringArray* unknown)
{
    for (const auto& lane : song.automation)
    {
        audio::AutomatableParameter* param = nullptr;
        bool isDb = false;

        if (lane.target == "masterGainDb")
        {
            // Without a master volume plug-in param stays null, and the lane is reported like an
            // unknown target.
            if (auto master = edit.getMasterVolumePlugin())
            {
                param = master->volParam.get();
                isDb = true;
            }
        }
        else if (lane.target.startsWith ("master[") && lane.target.contains ("]."))
        {
            const int index = targetIndex (lane.target, "master[");

            // The entry is used without a null test, so unlike PluginSlots this list must hold no
            // null entries. The index counts positions in this list.
            if (juce::isPositiveAndBelow (index, (int) createdMasterEffects.size()))
                param = createdMasterEffects[(size_t) index]->getAutomatableParameterByID (targetParamName (lane.target));
        }

        if (param != nullptr)
            writeAutomationPoints (edit, song, *param, lane, isDb);
        else if (unknown != nullptr)
            unknown->add ("unknown automation target: " + lane.target);
    }
}
} // namespace mivodaw
