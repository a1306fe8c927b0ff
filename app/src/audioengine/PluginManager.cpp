/*
 * Creates plug-ins from registered types and keeps the list of known hosted plug-ins. Creation
 * goes through a state tree whose type property picks the factory: PluginCache builds or copies
 * the tree, then PluginManager looks up the type and makes the object. A type must therefore be
 * registered before it is asked for. Scanning changes the known list in memory, and saving it is a
 * separate call.
 */
#include "PluginManager.h"
#include "base/Threads.h"
#include "Edit.h"
#include "Engine.h"
#include "base/WholeFile.h"

namespace mivodaw::audio
{
PluginManager::PluginManager (juce::File listFile) : knownPluginListFile (std::move (listFile)) {}
PluginManager::~PluginManager() = default;

void PluginManager::createBuiltInType (std::unique_ptr<BuiltInType> t)
{
    if (t == nullptr || t->type.isEmpty())
        return;

    // A later registration replaces an earlier one of the same name. Walking backwards keeps a
    // removal from skipping the next entry.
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

Plugin::Ptr PluginCache::createNewPlugin (const juce::String& type, const juce::PluginDescription& description)
{
    juce::ValueTree state ("PLUGIN");
    state.setProperty ("type", type, nullptr);

    // Hosted plug-ins keep the description they are made from.
    if (description.name.isNotEmpty() || description.fileOrIdentifier.isNotEmpty())
    {
        if (auto xml = description.createXml())
        {
            juce::ValueTree d ("PLUGINDESCRIPTION");
            // Copies just the properties of the XML's root element, so the child tree keeps its
            // own type name.
            d.copyPropertiesFrom (juce::ValueTree::fromXml (*xml), nullptr);
            state.addChild (d, -1, nullptr);
        }
    }

    return edit.engine.getPluginManager().createPlugin (edit, state, true);
}

//==============================================================================
bool PluginManager::loadKnownPluginList (const juce::File& file)
{
    if (! file.existsAsFile())
        return false;

    auto xml = juce::parseXML (file);

    if (xml == nullptr || ! xml->hasTagName ("KNOWNPLUGINS"))
        return false;

    // This empties the current list before filling it, so the checks above come first: a missing
    // or unsuitable file leaves the list as it was.
    knownPluginList.recreateFromXml (*xml);
    return true;
}

juce::Result PluginManager::saveKnownPluginList (const juce::File& file) const
{
    auto xml = knownPluginList.createXml();

    if (xml == nullptr || file == juce::File())
        return juce::Result::fail ("no plug-in list file");

    if (! file.getParentDirectory().createDirectory())
        return juce::Result::fail ("cannot create the folder " + file.getParentDirectory().getFullPathName());

    base::WholeFileWriter out (file);

    if (! out.openedOk())
        return juce::Result::fail (out.getOpenError());

    xml->writeTo (*out.getStream());
    return out.commit();
}

juce::AudioPluginFormatManager& PluginManager::getAudioPluginFormatManager()
{
    if (formatManager == nullptr)
    {
        formatManager = std::make_unique<juce::AudioPluginFormatManager>();
        formatManager->addDefaultFormats();
    }

    return *formatManager;
}

int PluginManager::scanForPlugins (const juce::FileSearchPath& path, bool recursive, const juce::File& deadMansPedal)
{
    auto& formats = getAudioPluginFormatManager();

    for (int i = 0; i < formats.getNumFormats(); ++i)
    {
        auto* format = formats.getFormat (i);

        // VST3 is the one format scanned, even if the manager holds others.
        if (format == nullptr || format->getName() != "VST3")
            continue;

        // The scanner adds what it finds straight to knownPluginList. It uses the deadMansPedal
        // file to remember plug-ins that crashed during a scan.
        juce::PluginDirectoryScanner scanner (knownPluginList, *format, path, recursive, deadMansPedal, false);
        juce::String name;

        // Each call tests one file, and false means none are left. The true argument skips files
        // already listed and up to date.
        while (scanner.scanNextFile (true, name))
        {
        }
    }

    // Counts the whole list, not just this scan's finds: 40 known and 3 new give 43.
    return knownPluginList.getNumTypes();
}

void PluginManager::setPluginInstanceFactory (InstanceFactory f)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    instanceFactory = std::move (f);
}

std::unique_ptr<juce::AudioPluginInstance> PluginManager::createPluginInstance (const juce::PluginDescription& d, double sampleRate,
                                                                                int blockSize, juce::String& error)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    // A factory that is set takes over completely: if it returns null, the format manager is not
    // tried.
    if (instanceFactory)
        return instanceFactory (d, sampleRate, blockSize, error);

    return getAudioPluginFormatManager().createPluginInstance (d, sampleRate, blockSize, error);
}

Plugin::Ptr PluginCache::createNewPlugin (const juce::ValueTree& savedState)
{
    if (! savedState.isValid())
        return {};

    // ValueTree handles share their data, so removing the id without a copy would change the
    // caller's tree.
    auto copy = savedState.createCopy();
    copy.removeProperty ("id", nullptr); // a fresh item
    auto p = edit.engine.getPluginManager().createPlugin (edit, copy, false);

    // Restoring reads the caller's tree, which still has its id; the copy was handed to the new
    // plug-in.
    if (p != nullptr)
        p->restorePluginStateFromValueTree (savedState);

    return p;
}
} // namespace mivodaw::audio
