/*
 * Turns differences between old and new effect chains and automation lanes into queued actions for
 * a running edit. The two chain steps check the running plug-ins against the old entries before
 * they queue anything; the plug-in list, parameters and curves change when the queued actions run.
 * The strip callbacks are called during planning, once a step can no longer refuse, so they must
 * not count on the actions having run.
 */
#include "bridge/DeltaSteps.h"
#include "bridge/BridgeRoutines.h"
#include "bridge/EffectFactory.h"
#include "bridge/PluginBindings.h"
#include "bridge/PluginKinds.h"
#include "song/SongFile.h"
#include <set>

namespace mivodaw
{
void DeltaPlan::addClass (const juce::String& word)
{
    addChangeWord (classes, word);
}

bool fxEntryHasMatchKind (const SongFx& fx)
{
    // Has to cover the same kinds as fxEntryMatchesPlugin: replaceChain tests new entries here
    // before they have a plug-in to match.
    return isBuiltinFaustFx (fx) || fx.type == "eq" || fx.type == "comp" || fx.id.startsWith ("nam:") || fx.id.startsWith ("clap:");
}

bool fxEntryMatchesPlugin (const SongFx& fx, audio::Plugin* plugin)
{
    if (plugin == nullptr)
        return false;

    // Built-in Faust effects share one plug-in type, so the "dsp" property tells them apart. The
    // kinds below match by type alone, so two "nam:" entries with different ids fit the same
    // plug-in.
    if (isBuiltinFaustFx (fx))
        return isPluginOfType (plugin, pluginTypes::faustFx) && plugin->state.getProperty ("dsp").toString() == fx.id;

    if (fx.type == "eq")
        return isPluginOfType (plugin, pluginTypes::equaliser);

    if (fx.type == "comp")
        return isPluginOfType (plugin, pluginTypes::compressor);

    if (fx.id.startsWith ("nam:"))
        return isPluginOfType (plugin, pluginTypes::nam);

    if (fx.id.startsWith ("clap:"))
        return isPluginOfType (plugin, pluginTypes::clap);

    return false;
}

namespace
{
bool sameEntryShape (const SongFx& a, const SongFx& b)
{
    return a.id == b.id && a.type == b.type && a.preset == b.preset && a.bypass == b.bypass;
}

bool laneTargetsEffects (const std::vector<SongAuto>* lanes)
{
    if (lanes != nullptr)
        for (const auto& lane : *lanes)
            if (lane.target.startsWith ("fx["))
                return true;

    return false;
}

juce::String laneText (const std::vector<SongAuto>& lanes, const juce::String& target)
{
    // Lanes are compared as JSON text joined in list order, so swapping two differing lanes of one
    // target counts as a change.
    juce::String text;

    for (const auto& lane : lanes)
        if (lane.target == target)
            text << juce::JSON::toString (autoToVar ({ lane }), false, 15);

    return text;
}
} // namespace

//==============================================================================
bool updateChainInPlace (DeltaPlan& plan, const std::vector<SongFx>& oldChain, const std::vector<SongFx>& newChain,
                         const std::vector<audio::Plugin*>& runningFaustFx, const std::function<void (int)>& strip)
{
    if (oldChain.size() != newChain.size())
        return false;

    // When this count differs from the number of running effects, a position in that list no
    // longer tells which entry it belongs to, so changed entries are refused below.
    int numBuiltin = 0;

    for (const auto& fx : oldChain)
        if (isBuiltinFaustFx (fx))
            ++numBuiltin;

    struct Write
    {
        audio::Plugin::Ptr plugin;
        ParamMap values;
        int entry;
    };

    // Writes are collected first and queued after the whole chain has passed, so a refusal at a
    // late entry leaves the plan untouched.
    std::vector<Write> writes;
    int faustBefore = 0;

    for (size_t k = 0; k < oldChain.size(); ++k)
    {
        const auto& before = oldChain[k];
        const auto& after = newChain[k];
        // The index among built-in Faust effects alone, read before the count moves on: in the
        // chain eq, faust, comp, faust the last entry has k = 3 and f = 1.
        const int f = faustBefore;

        if (isBuiltinFaustFx (before))
            ++faustBefore;

        if (! sameEntryShape (before, after))
            return false;

        if (before.params == after.params)
            continue;

        if (! isBuiltinFaustFx (before) || numBuiltin != (int) runningFaustFx.size())
            return false;

        // A name that vanished has no new value to write, so the running effect could not be
        // brought in line.
        for (const auto& [name, value] : before.params)
            if (after.params.count (name) == 0)
                return false;

        auto* running = runningFaustFx[(size_t) f];

        if (! fxEntryMatchesPlugin (before, running))
            return false;

        Write w { running, {}, (int) k };

        for (const auto& [name, value] : after.params)
            if (const auto old = before.params.find (name); old == before.params.end() || old->second != value)
                w.values[name] = value;

        writes.push_back (std::move (w));
    }

    for (auto& w : writes)
    {
        plan.queue ([plugin = w.plugin, values = w.values]
        {
            for (const auto& [name, value] : values)
                setFaustParameterByName (plugin.get(), name, value);

            return true;
        });

        plan.addClass ("fxparam");
        strip (w.entry);
    }

    return true;
}

//==============================================================================
bool replaceChain (DeltaPlan& plan, audio::AudioTrack& track, int base, const std::function<bool (audio::Plugin*)>& headTest,
                   const std::vector<SongFx>& oldChain, const std::vector<SongFx>& newChain,
                   const std::vector<SongAuto>* oldLanes, const std::vector<SongAuto>* newLanes,
                   const std::function<void()>& strip)
{
    // Curves belong to a plug-in's parameters, so those written by "fx[" lanes would go with the
    // old effects.
    if (laneTargetsEffects (oldLanes) || laneTargetsEffects (newLanes))
        return false;

    for (const auto* chain : { &oldChain, &newChain })
        for (const auto& fx : *chain)
            if (! fxEntryHasMatchKind (fx))
                return false;

    const auto& plugins = track.pluginList.getPlugins();

    // At least one plug-in must follow the old effects: with base 1 and two effects the list needs
    // four entries or more.
    if (base + (int) oldChain.size() >= plugins.size())
        return false;

    if (base == 1 && (headTest == nullptr || ! headTest (plugins[0])))
        return false;

    std::vector<audio::Plugin::Ptr> oldPlugins;

    for (size_t k = 0; k < oldChain.size(); ++k)
    {
        auto* p = plugins.getUnchecked (base + (int) k).get();

        if (! fxEntryMatchesPlugin (oldChain[k], p))
            return false;

        oldPlugins.push_back (p);
    }

    if (plugins.size() - (int) oldChain.size() + (int) newChain.size() > track.pluginList.getMaxPlugins())
        return false;

    // Every new plug-in is made now, so the replacement cannot fail half way.
    std::vector<audio::Plugin::Ptr> newPlugins;

    for (const auto& fx : newChain)
    {
        auto p = createFxPlugin (plan.edit, fx);

        if (p == nullptr)
            return false;

        if (fx.bypass)
            p->setEnabled (false);

        newPlugins.push_back (p);
    }

    // The plug-ins are held by counted pointers but the track by reference, so the track has to
    // outlive the queued action.
    plan.queue ([&track, base, oldPlugins, newPlugins]
    {
        // Removing the old effects first makes base the right index for the first new one, ahead
        // of whatever followed the old chain.
        for (auto& p : oldPlugins)
            p->deleteFromParent();

        int position = base;
        bool ok = true;

        // The insert stands left of "&& ok" so that it still runs after an earlier failure; one
        // failed insert makes the action answer false.
        for (auto& p : newPlugins)
            ok = track.pluginList.insertPlugin (p, position++, nullptr) != nullptr && ok;

        return ok;
    });

    plan.addClass ("fxshape");
    strip();
    return true;
}

//==============================================================================
bool rewriteCurves (DeltaPlan& plan, const Song& target, const std::vector<SongAuto>& oldLanes,
                    const std::vector<SongAuto>& newLanes, const TargetResolver& resolve,
                    const RemovedLaneHandler& removed, const std::function<void()>& strip)
{
    juce::StringArray targets;

    for (const auto* lanes : { &oldLanes, &newLanes })
        for (const auto& lane : *lanes)
            if (! targets.contains (lane.target))
                targets.add (lane.target);

    for (const auto& t : targets)
    {
        if (laneText (oldLanes, t) == laneText (newLanes, t))
            continue;

        bool isDb = false, handled = true;
        audio::AutomatableParameter::Ptr param = resolve (t, isDb, handled);

        // Actions for earlier targets may already be queued here, so a plan refused by this step
        // must not be run.
        if (! handled)
            return false;

        // A handled target without a parameter is skipped, not refused, and adds no change class.
        if (param == nullptr)
            continue;

        std::vector<SongAuto> lanes;

        for (const auto& lane : newLanes)
            if (lane.target == t)
                lanes.push_back (lane);

        if (lanes.empty())
        {
            if (! removed (t))
                return false;

            plan.queue ([param] { param->getCurve().clear (nullptr); return true; });
        }
        else
        {
            // The lanes are copied into the action, but the edit and the target song are held by
            // reference and must live until it runs.
            plan.queue ([&edit = plan.edit, &target, param, lanes, isDb]
            {
                // Cleared once before the loop; clearing for each lane would leave just the last
                // lane's points.
                param->getCurve().clear (nullptr);

                for (const auto& lane : lanes)
                    writeAutomationPoints (edit, target, *param, lane, isDb);

                return true;
            });
        }

        plan.addClass ("autocurve");
    }

    strip();
    return true;
}
} // namespace mivodaw
