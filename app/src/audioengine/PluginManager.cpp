#include "PluginManager.h"
#include "Edit.h"
#include "Engine.h"

namespace mivodaw::audio
{
PluginManager::PluginManager() = default;
PluginManager::~PluginManager() = default;

void PluginManager::createBuiltInType (std::unique_ptr<BuiltInType> t)
{
    if (t == nullptr || t->type.isEmpty())
        return;

    for (int i = types.size(); --i >= 0;)
        if (types.getUnchecked (i)->type == t->type)
            types.remove (i);

    types.add (t.release());
}

bool PluginManager::isTypeRegistered (const juce::String& type) const
{
    for (auto* t : types)
        if (t->type == type)
            return true;

    return false;
}

juce::StringArray PluginManager::getRegisteredTypeNames() const
{
    juce::StringArray names;

    for (auto* t : types)
        names.add (t->type);

    return names;
}

Plugin::Ptr PluginManager::createPlugin (Edit& edit, const juce::ValueTree& state, bool isNew)
{
    auto type = state.getProperty ("type").toString();

    for (auto* t : types)
        if (t->type == type)
            return t->create (PluginCreationInfo { edit, state, isNew });

    return {};
}

Plugin::Ptr PluginCache::createNewPlugin (const juce::String& type, const juce::PluginDescription&)
{
    juce::ValueTree state ("PLUGIN");
    state.setProperty ("type", type, nullptr);
    return edit.engine.getPluginManager().createPlugin (edit, state, true);
}

Plugin::Ptr PluginCache::createNewPlugin (const juce::ValueTree& savedState)
{
    if (! savedState.isValid())
        return {};

    auto copy = savedState.createCopy();
    copy.removeProperty ("id", nullptr); // a fresh item
    auto p = edit.engine.getPluginManager().createPlugin (edit, copy, false);

    if (p != nullptr)
        p->restorePluginStateFromValueTree (savedState);

    return p;
}
} // namespace mivodaw::audio
