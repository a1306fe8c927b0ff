/*
 * Writes values into a plug-in's state and its automatable parameters.
 */
#include "engine/PluginBindings.h"

namespace mivodaw
{
void setPluginProperty (audio::Plugin& plugin, const juce::Identifier& name, const juce::var& value)
{
    // An unchanged value is not written, which spares listeners and the undo history. The explicit
    // presence check lets a missing property be created even when the value is void.
    if (! plugin.state.hasProperty (name) || plugin.state.getProperty (name) != value)
        plugin.state.setProperty (name, value, plugin.getUndoManager());
}

bool faustPluginHasDsp (audio::Plugin*)
{
    return false;
}

void rebuildFaustDsp (audio::Plugin*, bool)
{
}

// The name is looked up as a parameter ID; an unknown one changes nothing.
void setFaustParameterByName (audio::Plugin* plugin, const juce::String& name, float value)
{
    if (plugin == nullptr)
        return;

    if (auto* p = plugin->getAutomatableParameterByID (name))
        p->setParameter (value, juce::dontSendNotification);
}

void refreshRetuneGridAndScale (audio::Plugin*)
{
}

void setSfzControllerParams (audio::Plugin*, const ParamMap&)
{
}

juce::AudioProcessor* hostedProcessorOf (audio::Plugin*)
{
    return nullptr;
}

void loadSampleKitInto (audio::Plugin*, const juce::String&, KitNoteMap*)
{
}
} // namespace mivodaw
