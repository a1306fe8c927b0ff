/*
 * Turns a live plug-in into a description a device face can use: kind, name, parameter views and
 * closures for later work. The plug-in's type decides which closure is filled, and the closures
 * share ownership of the plug-in.
 */
#include "studio/FacePlugins.h"
#include "base/Env.h"
#include "bridge/PluginBindings.h"
#include "bridge/PluginKinds.h"

namespace mivodaw::studio
{
bool lightFacePreparation() { return base::envText ("MIVODAW_LIGHT_PREPARE", {}) != "0"; }

FacePlugin describeFacePlugin (const EngineLink& link, audio::Plugin* plugin, bool prepareNow)
{
    FacePlugin out;
    if (plugin == nullptr)
        return out;
    // Captured by the closures below, this counted reference keeps the plug-in alive for as long
    // as a face holds them.
    audio::Plugin::Ptr held (plugin);
    if (isPluginOfType (plugin, pluginTypes::faustInstrument) || isPluginOfType (plugin, pluginTypes::faustFx))
    {
        const bool voice = isPluginOfType (plugin, pluginTypes::faustInstrument);
        out.kind = voice ? FacePlugin::Kind::faustVoice : FacePlugin::Kind::faustFx;
        out.name = faustDesignName (plugin);
        if (out.name.isEmpty())
            out.name = plugin->getName();
        out.prepare = [held, voice]
        {
            // Checked at call time, so calling it again once the DSP exists does nothing. Only a
            // voice can be built light.
            if (! faustPluginHasDsp (held.get()))
                rebuildFaustDsp (held.get(), voice ? lightFacePreparation() : false);
        };
    }
    else if (isPluginOfType (plugin, pluginTypes::external))
    {
        out.kind = FacePlugin::Kind::hosted;
        out.name = plugin->getName();
        out.openEditor = [held]() -> std::unique_ptr<juce::Component>
        {
            auto* processor = hostedProcessorOf (held.get());
            // createEditorIfNeeded() would hand back an editor already open, and the unique_ptr
            // would then become its second owner.
            if (processor == nullptr || processor->getActiveEditor() != nullptr)
                return nullptr;
            return std::unique_ptr<juce::Component> (processor->createEditorIfNeeded());
        };
    }
    else
    {
        out.kind = FacePlugin::Kind::other;
        out.name = plugin->getName();
    }
    // Must stay ahead of the parameter views, since building the DSP can change which parameters
    // exist.
    if (prepareNow && out.prepare)
        out.prepare();
    out.parameters = parameterViews (link, plugin);
    return out;
}
} // namespace mivodaw::studio
