#pragma once
// The base class of every processor in the engine: the built-in mixing
// plug-ins and the program's own instruments and effects.
//
// Writing a plug-in type
// ----------------------
//   class MyDelay : public mivodaw::audio::Plugin
//   {
//   public:
//       static const char* xmlTypeName;              // e.g. "myDelay"
//       explicit MyDelay (const PluginCreationInfo& info) : Plugin (info)
//       {
//           time = addParam ("time", "Time", { 0.0f, 2.0f }, 0.25f);
//           mode.referTo (state, "mode", getUndoManager(), 0);  // saved, undoable
//       }
//       juce::String getName() const override       { return "My Delay"; }
//       juce::String getPluginType() override       { return xmlTypeName; }
//       void initialise (const PluginInitialisationInfo& info) override { ...allocate for info... }
//       void deinitialise() override                 { ...free... }
//       void applyToBuffer (const PluginRenderContext& rc) override { ...process... }
//       double getLatencySeconds() override          { return 0.0; }
//   };
//   const char* MyDelay::xmlTypeName = "myDelay";
//
//   engine.getPluginManager().createBuiltInType<MyDelay>();            // register once
//   auto p = edit.getPluginCache().createNewPlugin ("myDelay", {});   // null for unknown types
//   track->pluginList.insertPlugin (p, -1, nullptr);
//
// Lifecycle rules the engine guarantees
// -------------------------------------
//  - initialise() runs when the plug-in first joins a playback graph, and again
//    only when the sample rate or block size changes or after it has left every
//    graph. Graph rebuilds (any edit of the model) share the plug-in instance
//    between the old and the new graph and never re-initialise it, so voices
//    and tails carry on.
//  - deinitialise() runs when the plug-in leaves the last graph that holds it.
//  - Both run on the message thread (on the render thread during an offline
//    render) and never while applyToBuffer runs.
//  - applyToBuffer runs on an audio thread (device callback, worker, or the
//    offline render thread). It must not allocate, lock, log or wait. It
//    processes bufferNumSamples samples from bufferStartSample; the block may be
//    shorter than the size given to initialise (never longer).
//  - Any change of the plug-in's state tree triggers a graph rebuild, so the
//    engine picks up structural settings (bus numbers, latency). Values the
//    audio thread needs per block should be copied into atomics by the plug-in
//    (override statePropertyChanged to hear about its own properties).
//  - Parameter values cross to the audio thread as atomics: read them with
//    getCurrentValue() in applyToBuffer. The engine moves every automated
//    parameter of a plug-in to its curve at the block start before calling it.
//  - getLatencySeconds is read when a graph is built; call
//    edit.markGraphDirty() if it changes, and the engine re-aligns all paths.
#include "AutomatableParameter.h"
#include "MidiMessageArray.h"
#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_data_structures/juce_data_structures.h>
#include <functional>
#include <vector>

namespace mivodaw::audio
{
//==============================================================================
// Something the user interface can select. Deletion listeners let panels drop
// their references before the object goes away.
class Selectable
{
public:
    Selectable() = default;
    virtual ~Selectable();

    virtual juce::String getSelectableDescription() = 0;

    struct Listener
    {
        virtual ~Listener() = default;
        virtual void selectableObjectAboutToBeDeleted (Selectable*) = 0;
    };

    void addSelectableListener (Listener* l) { selectableListeners.addIfNotAlreadyThere (l); }
    void removeSelectableListener (Listener* l) { selectableListeners.removeAllInstancesOf (l); }

    // Call from the destructor of the most derived class, before its members go.
    void notifyListenersOfDeletion();

private:
    juce::Array<Listener*> selectableListeners;
    bool deletionNotified = false;
};

//==============================================================================
struct PluginCreationInfo
{
    Edit& edit;
    juce::ValueTree state; // a "PLUGIN" tree with at least the "type" property
    bool isNewPlugin = true;
};

struct PluginInitialisationInfo
{
    double sampleRate = 44100.0;
    int blockSizeSamples = 512;
    // Set while the plug-in joins its first graph, through which no audio
    // runs before that graph is published: a plug-in may leave part of its
    // initialisation here, to run once every plug-in of the graph has been
    // initialised, side by side with theirs, before the graph is published.
    // Null otherwise: the plug-in does all of it at once.
    std::vector<std::function<void()>>* laterWork = nullptr;
};

// What one call of applyToBuffer gets.
struct PluginRenderContext
{
    // The audio to process in place. May be null (a plug-in then returns at
    // once). Its clear mark (hasBeenCleared) tells whether it holds only
    // silence; writing through getWritePointer removes the mark.
    juce::AudioBuffer<float>* destBuffer = nullptr;
    int bufferStartSample = 0;
    int bufferNumSamples = 0;

    // This block's MIDI: time stamps in seconds from the block start. May be null.
    MidiMessageArray* bufferForMidiMessages = nullptr;
    double midiBufferOffset = 0.0;

    // The edit time this block covers.
    TimeRange editTime;

    bool isPlaying = false;   // the transport is playing
    bool isScrubbing = false;
    bool isRendering = false; // an offline render (no real-time pressure)
    bool isContiguousWithPreviousBlock = true; // false after a seek, loop wrap or stop
};

//==============================================================================
class Plugin : public Selectable,
               public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<Plugin>;
    using Array = juce::ReferenceCountedArray<Plugin>;

    explicit Plugin (const PluginCreationInfo&);
    ~Plugin() override;

    Edit& edit;
    juce::ValueTree state;
    const EditItemID itemID;

    //==============================================================================
    // Identity.
    virtual juce::String getName() const = 0;
    virtual juce::String getPluginType() = 0;
    juce::String getSelectableDescription() override { return getName(); }

    // Lifecycle (see the rules at the top of this file).
    virtual void initialise (const PluginInitialisationInfo&) {}
    virtual void deinitialise() {}
    virtual void applyToBuffer (const PluginRenderContext&) = 0;

    // What kind of processor this is. A plug-in that takes no audio input
    // receives a cleared buffer; one that takes no MIDI input still sees the
    // track's MIDI array (it may ignore it).
    virtual bool isSynth() { return false; }
    virtual bool takesMidiInput() { return false; }
    virtual bool takesAudioInput() { return ! isSynth(); }
    virtual bool producesAudioWhenNoAudioInput() { return isAutomationNeeded(); }
    virtual double getLatencySeconds() { return 0.0; }
    virtual double getTailLengthSeconds() { return 0.0; }
    // Whether it can start to sound with no note, parameter change or input
    // reaching it through the engine (an editor window of its own, an
    // internal sequencer): a stopped edit holding one never rests.
    virtual bool canSoundUnprompted() const { return false; }

    // Restores saved settings from a state tree of the same type.
    virtual void restorePluginStateFromValueTree (const juce::ValueTree&) {}

    //==============================================================================
    // Enabled = processing; disabled = bypassed (audio passes unchanged).
    bool isEnabled() const noexcept { return enabled.load (std::memory_order_relaxed); }
    void setEnabled (bool shouldBeEnabled);

    juce::UndoManager* getUndoManager() const noexcept;

    // The list holding this plug-in and its track (nullptr for master plug-ins
    // and for plug-ins not inserted anywhere).
    PluginList* getOwnerList() const noexcept { return ownerList; }
    Track* getOwnerTrack() const noexcept;
    bool isInMasterList() const noexcept;

    // Removes the plug-in from its list (it lives on while anything holds it).
    void deleteFromParent();

    //==============================================================================
    // Parameters, in the order they were added.
    // Adds a parameter (message thread, or the render thread when a plug-in
    // rebuilds during an offline render); with an existing ID that parameter
    // is returned instead.
    AutomatableParameter::Ptr addParam (const juce::String& paramID, const juce::String& name,
                                        juce::NormalisableRange<float> range, float defaultValue);
    AutomatableParameter::Ptr addParam (const juce::String& paramID, const juce::String& name,
                                        juce::NormalisableRange<float> range);
    AutomatableParameter* getAutomatableParameterByID (const juce::String& paramID) const noexcept;
    juce::Array<AutomatableParameter*> getAutomatableParameters() const;
    int getNumAutomatableParameters() const noexcept { return parameters.size(); }
    AutomatableParameter* getAutomatableParameter (int index) const noexcept { return parameters[index].get(); }
    bool isAutomationNeeded() const noexcept;

    //==============================================================================
    // Engine bookkeeping (message thread or the offline render thread).
    bool isInitialised() const noexcept { return initialised; }
    PluginInitialisationInfo getInitialisationInfo() const noexcept { return initInfo; }
    int getNumGraphsUsing() const noexcept { return graphUseCount; }
    void joinGraph (const PluginInitialisationInfo&);
    void leaveGraph();

protected:
    // Called on the message thread when a property of this plug-in's own state
    // tree changes (including through undo).
    virtual void statePropertyChanged (const juce::Identifier&) {}

private:
    friend class PluginList;

    struct StateListener : public juce::ValueTree::Listener
    {
        explicit StateListener (Plugin& p) : owner (p) {}
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;
        Plugin& owner;
    };

    StateListener stateListener { *this };

    std::atomic<bool> enabled { true };
    PluginList* ownerList = nullptr;
    juce::ReferenceCountedArray<AutomatableParameter> parameters;

    bool initialised = false;
    PluginInitialisationInfo initInfo;
    int graphUseCount = 0;

    JUCE_DECLARE_NON_COPYABLE (Plugin)
};
} // namespace mivodaw::audio
