/*
 * Keeps a chain of plug-ins and their state trees under one parent tree in the same order.
 * Inserting, removing and moving each update the array first, then the tree, and then mark the
 * graph dirty. The tree edits pass no undo manager, so they are not undoable.
 */
#include "PluginList.h"
#include "base/Threads.h"
#include "Edit.h"
#include "PluginManager.h"

namespace mivodaw::audio
{
PluginList::PluginList (Edit& e, Track* owner, juce::ValueTree parentState, int max)
    : edit (e), ownerTrack (owner), parent (parentState), maxPlugins (max)
{
}

PluginList::~PluginList()
{
    // Plug-ins can outlive the list, and their owner pointer would then dangle.
    for (auto* p : plugins)
        p->ownerList = nullptr;
}

Plugin::Ptr PluginList::insertPlugin (const Plugin::Ptr& plugin, int index, SelectionManager*)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    if (plugin == nullptr || &plugin->edit != &edit)
        return {};

    Plugin::Ptr keep (plugin);

    if (plugin->ownerList == this)
    {
        auto from = plugins.indexOf (plugin.get());
        // An index out of range means the last place: with 3 plug-ins, -1 or 3 gives 2.
        auto to = (index < 0 || index >= plugins.size()) ? plugins.size() - 1 : index;

        if (from != to)
        {
            plugins.move (from, to);
            syncStateOrder();
            edit.markGraphDirty();
        }

        return keep;
    }

    // Tested after the move within this list, so a full list can still be reordered, and before
    // the old list lets go, so a refused plug-in stays where it was.
    if (plugins.size() >= maxPlugins)
        return {};

    if (plugin->ownerList != nullptr)
        plugin->ownerList->removePlugin (plugin.get());

    if (index < 0 || index > plugins.size())
        index = plugins.size();

    plugins.insert (index, plugin);
    plugin->ownerList = this;

    if (plugin->state.getParent().isValid())
        plugin->state.getParent().removeChild (plugin->state, nullptr);

    parent.addChild (plugin->state, index, nullptr);
    edit.markGraphDirty();
    return keep;
}

Plugin::Ptr PluginList::insertPlugin (const juce::ValueTree& pluginState, int index)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    if (! canInsertPlugin())
        return {};

    auto p = edit.getPluginCache().createNewPlugin (pluginState);
    return insertPlugin (p, index);
}

void PluginList::removePlugin (Plugin* p)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    auto index = plugins.indexOf (p);

    if (index < 0)
        return;

    // The array may hold the last reference, and the plug-in's state is still needed below.
    Plugin::Ptr keep (p);
    plugins.remove (index);
    p->ownerList = nullptr;
    parent.removeChild (p->state, nullptr);
    edit.markGraphDirty();
}

void PluginList::movePlugin (int fromIndex, int toIndex)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    if (! juce::isPositiveAndBelow (fromIndex, plugins.size()))
        return;

    toIndex = juce::jlimit (0, plugins.size() - 1, toIndex);

    if (fromIndex != toIndex)
    {
        plugins.move (fromIndex, toIndex);
        syncStateOrder();
        edit.markGraphDirty();
    }
}

void PluginList::clear()
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    while (plugins.size() > 0)
        removePlugin (plugins.getLast().get());
}

void PluginList::syncStateOrder()
{
    for (int i = 0; i < plugins.size(); ++i)
    {
        // Places before i are already settled. For plug-ins C, A, B over trees A, B, C, the first
        // pass moves C from 2 to 0 and the rest then match.
        auto& s = plugins.getUnchecked (i)->state;
        auto current = parent.indexOf (s);

        if (current != i && current >= 0)
            parent.moveChild (current, i, nullptr);
    }
}
} // namespace mivodaw::audio
