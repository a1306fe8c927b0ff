#pragma once
// The registry of plug-in types, keyed by type name, and the edit-side
// factory that creates plug-ins from it.
#include "Plugin.h"
#include <juce_audio_processors/juce_audio_processors.h>
#include <memory>

namespace mivodaw::audio
{
class PluginManager
{
public:
    // knownPluginListFile: where the scanned list is kept (no file: nowhere).
    explicit PluginManager (juce::File knownPluginListFile = {});
    ~PluginManager();

    // One registered type.
    struct BuiltInType
    {
        explicit BuiltInType (const juce::String& typeName) : type (typeName) {}
        virtual ~BuiltInType() = default;
        virtual Plugin::Ptr create (const PluginCreationInfo&) = 0;
        const juce::String type;
    };

    // The usual registration record: constructs PluginClass (which has a static
    // `xmlTypeName` and a constructor taking a PluginCreationInfo).
    template <typename PluginClass>
    struct BuiltInTypeBase : public BuiltInType
    {
        BuiltInTypeBase() : BuiltInType (PluginClass::xmlTypeName) {}
        Plugin::Ptr create (const PluginCreationInfo& info) override { return new PluginClass (info); }
    };

    // Registers a type (a type name registered again replaces the old entry).
    template <typename PluginClass>
    void createBuiltInType() { createBuiltInType (std::make_unique<BuiltInTypeBase<PluginClass>>()); }
    void createBuiltInType (std::unique_ptr<BuiltInType>);

    bool isTypeRegistered (const juce::String& type) const;
    juce::StringArray getRegisteredTypeNames() const;

    // Creates a plug-in of a registered type for an edit, from a state tree
    // whose "type" property names the type. Null for an unknown type.
    Plugin::Ptr createPlugin (Edit&, const juce::ValueTree& state, bool isNew);

    //==============================================================================
    // Hosted plug-ins ("vst", ExternalPlugin.h).

    // Known outside plug-ins: filled by a scan, kept in a file.
    juce::KnownPluginList knownPluginList;

    // The project's list file (the engine behaviour's plug-in list file), in
    // the framework's known-plug-in-list XML.
    const juce::File& getKnownPluginListFile() const noexcept { return knownPluginListFile; }
    // Replaces the list with the file's; false (and the list unchanged) when
    // the file is missing, empty or not a plug-in list.
    bool loadKnownPluginList() { return loadKnownPluginList (knownPluginListFile); }
    bool loadKnownPluginList (const juce::File&);
    // Writes the list whole (through a temporary file that replaces the old
    // list in one rename); the old list stays when that fails.
    juce::Result saveKnownPluginList() const { return saveKnownPluginList (knownPluginListFile); }
    juce::Result saveKnownPluginList (const juce::File&) const;
    // Scans folders for VST3 plug-ins into the list; returns how many the list
    // holds afterwards. A plug-in that crashes the scan is named in the dead
    // man's pedal file for the next scan to skip.
    int scanForPlugins (const juce::FileSearchPath&, bool recursive, const juce::File& deadMansPedalFile);

    juce::AudioPluginFormatManager& getAudioPluginFormatManager();

    // How a hosted processor is made from a description (the one seam to the
    // outside plug-in formats; tests put their own in). Message thread.
    using InstanceFactory = std::function<std::unique_ptr<juce::AudioPluginInstance> (const juce::PluginDescription&,
                                                                                      double sampleRate, int blockSize,
                                                                                      juce::String& error)>;
    void setPluginInstanceFactory (InstanceFactory); // empty: the formats above
    std::unique_ptr<juce::AudioPluginInstance> createPluginInstance (const juce::PluginDescription&, double sampleRate,
                                                                     int blockSize, juce::String& error);

private:
    juce::File knownPluginListFile;
    juce::OwnedArray<BuiltInType> types;
    std::unique_ptr<juce::AudioPluginFormatManager> formatManager;
    InstanceFactory instanceFactory;
    JUCE_DECLARE_NON_COPYABLE (PluginManager)
};

// An edit's door to plug-in creation.
class PluginCache
{
public:
    explicit PluginCache (Edit& e) : edit (e) {}

    // A new, not yet inserted plug-in of the given type; null when the type is
    // unknown. The description is used by hosted plug-in types only.
    Plugin::Ptr createNewPlugin (const juce::String& type, const juce::PluginDescription&);
    // A plug-in from a saved state tree (its "type" property picks the class).
    Plugin::Ptr createNewPlugin (const juce::ValueTree& state);

    Edit& edit;
};
} // namespace mivodaw::audio
