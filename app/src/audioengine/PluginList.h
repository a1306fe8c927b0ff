#pragma once
// An ordered list of plug-ins: a track's chain or the edit's master chain.
// Processing follows list order. Message thread only.
#include "Plugin.h"

namespace mivodaw::audio
{
class PluginList
{
public:
    // owner: the track (nullptr for the master list). parentState: the tree
    // under which the plug-ins' state trees are kept, in list order.
    PluginList (Edit&, Track* owner, juce::ValueTree parentState, int maxPlugins);
    ~PluginList();

    Edit& edit;

    const juce::ReferenceCountedArray<Plugin>& getPlugins() const noexcept { return plugins; }
    int size() const noexcept { return plugins.size(); }
    Plugin* operator[] (int index) const noexcept { return plugins[index].get(); }
    int indexOf (const Plugin* p) const noexcept { return plugins.indexOf (p); }
    bool contains (const Plugin* p) const noexcept { return plugins.contains (p); }
    auto begin() const noexcept { return plugins.begin(); }
    auto end() const noexcept { return plugins.end(); }

    Track* getOwnerTrack() const noexcept { return ownerTrack; }
    bool isMasterList() const noexcept { return ownerTrack == nullptr; }
    int getMaxPlugins() const noexcept { return maxPlugins; }
    bool canInsertPlugin() const noexcept { return plugins.size() < maxPlugins; }

    // Inserts at index (-1, or an index at or past the end, appends). A
    // plug-in that sits in another list (or elsewhere in this one) moves.
    // Returns the plug-in, or nullptr when the list is full (the edit's limit).
    Plugin::Ptr insertPlugin (const Plugin::Ptr& plugin, int index, SelectionManager* = nullptr);
    // Creates a plug-in from a saved state tree and inserts it.
    Plugin::Ptr insertPlugin (const juce::ValueTree& pluginState, int index);

    void removePlugin (Plugin*);
    void movePlugin (int fromIndex, int toIndex);
    void clear();

    // The first plug-in of a class, or nullptr.
    template <typename PluginClass>
    PluginClass* findFirstPluginOfType() const noexcept
    {
        for (auto* p : plugins)
            if (auto* t = dynamic_cast<PluginClass*> (p))
                return t;

        return nullptr;
    }

private:
    void syncStateOrder();

    Track* ownerTrack;
    juce::ValueTree parent;
    int maxPlugins;
    juce::ReferenceCountedArray<Plugin> plugins;

    JUCE_DECLARE_NON_COPYABLE (PluginList)
};
} // namespace mivodaw::audio
