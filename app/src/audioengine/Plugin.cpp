/*
 * Ties a plug-in to its state tree, its parameters and the graphs that use it. The tree holds the
 * enabled setting, and the state listener keeps an atomic copy in step with it, so an undo reaches
 * the copy too. Calls of joinGraph and leaveGraph must come in pairs, since the count they share
 * decides when initialise and deinitialise run. Adding a new parameter marks the edit's graph
 * dirty.
 */
#include "Plugin.h"
#include "Edit.h"
#include "PluginList.h"
#include "Track.h"

namespace mivodaw::audio
{
namespace
{
const juce::Identifier enabledID ("enabled");
} // namespace

Selectable::~Selectable() = default;

void Selectable::notifyListenersOfDeletion()
{
    if (deletionNotified)
        return;

    deletionNotified = true;
    // Runs backwards with a null check, so a listener may remove itself while it is being told.
    for (int i = selectableListeners.size(); --i >= 0;)
        if (auto* l = selectableListeners[i])
            l->selectableObjectAboutToBeDeleted (this);
}

//==============================================================================
Plugin::Plugin (const PluginCreationInfo& info)
    : edit (info.edit), state (info.state), itemID (info.edit.adoptItemID (state))
{
    enabled.store ((bool) state.getProperty (enabledID, true));
    state.addListener (&stateListener);
}

Plugin::~Plugin()
{
    state.removeListener (&stateListener);

    // Parameters are reference counted and can outlive the plug-in, so each is cut loose from it
    // here.
    for (auto* p : parameters)
        p->detachFromPlugin();
}

void Plugin::setEnabled (bool shouldBeEnabled)
{
    enabled.store (shouldBeEnabled);

    // A missing property counts as true, so enabling an untouched plug-in writes nothing and adds
    // no undo step.
    if ((bool) state.getProperty (enabledID, true) != shouldBeEnabled)
        state.setProperty (enabledID, shouldBeEnabled, getUndoManager());
}

void Plugin::StateListener::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // A ValueTree listener also hears changes in child trees; those are dropped here.
    if (tree != owner.state)
        return;

    if (property == enabledID)
        owner.enabled.store ((bool) owner.state.getProperty (enabledID, true));

    owner.statePropertyChanged (property);
}

juce::UndoManager* Plugin::getUndoManager() const noexcept { return &edit.getUndoManager(); }

Track* Plugin::getOwnerTrack() const noexcept
{
    return ownerList != nullptr ? ownerList->getOwnerTrack() : nullptr;
}

bool Plugin::isInMasterList() const noexcept
{
    return ownerList != nullptr && ownerList->isMasterList();
}

void Plugin::deleteFromParent()
{
    // The list may hold the last reference, so nothing here may touch the plug-in after this call.
    if (ownerList != nullptr)
        ownerList->removePlugin (this);
}

AutomatableParameter::Ptr Plugin::addParam (const juce::String& paramID, const juce::String& name,
                                            juce::NormalisableRange<float> range, float defaultValue)
{
    if (auto* existing = getAutomatableParameterByID (paramID))
        return existing;

    AutomatableParameter::Ptr p = new AutomatableParameter (paramID, name, *this, range, defaultValue);
    parameters.add (p);
    edit.markGraphDirty();
    return p;
}

AutomatableParameter::Ptr Plugin::addParam (const juce::String& paramID, const juce::String& name,
                                            juce::NormalisableRange<float> range)
{
    return addParam (paramID, name, range, range.start);
}

AutomatableParameter* Plugin::getAutomatableParameterByID (const juce::String& paramID) const noexcept
{
    for (auto* p : parameters)
        if (p->paramID == paramID)
            return p;

    return nullptr;
}

juce::Array<AutomatableParameter*> Plugin::getAutomatableParameters() const
{
    juce::Array<AutomatableParameter*> result;

    for (auto* p : parameters)
        result.add (p);

    return result;
}

bool Plugin::isAutomationNeeded() const noexcept
{
    for (auto* p : parameters)
        if (p->isAutomationActive())
            return true;

    return false;
}

void Plugin::joinGraph (const PluginInitialisationInfo& info)
{
    const bool changed = ! initialised
                      || initInfo.sampleRate != info.sampleRate
                      || initInfo.blockSizeSamples != info.blockSizeSamples;

    auto now = info;
    if (graphUseCount > 0)
        now.laterWork = nullptr; // another graph may be playing it: everything at once

    ++graphUseCount;

    // A changed rate or block size calls initialise again with no deinitialise between, so
    // overrides must cope with a repeated call.
    if (changed)
    {
        initInfo = info;
        initInfo.laterWork = nullptr;
        initialised = true;
        initialise (now);
    }
}

void Plugin::leaveGraph()
{
    jassert (graphUseCount > 0);

    // When a new graph joins before the old one leaves, the count goes 1, 2, 1 and nothing is
    // freed. The drop to 0 deinitialises, and clearing the flag makes the next joinGraph
    // initialise again.
    if (--graphUseCount <= 0)
    {
        graphUseCount = 0;

        if (initialised)
        {
            initialised = false;
            deinitialise();
        }
    }
}
} // namespace mivodaw::audio
