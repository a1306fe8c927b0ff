/*
 * Hosts one third-party plug-in inside the edit's own plug-in chain. The constructor reads the
 * saved description, creates the hosted processor, restores its state and mirrors its parameters;
 * if creation fails, the object lives on without an instance and the methods that use it check for
 * null. Rendering needs initialise() first, which prepares the processor and sizes the scratch
 * buffer that applyToBuffer() works in. Parameter values travel both ways: applyToBuffer() pushes
 * ours to the hosted ones, and a timer brings the hosted ones back. Both directions compare
 * against lastPushed, which keeps a value from bouncing between them.
 */
#include "ExternalPlugin.h"
#include "DeviceManager.h"
#include "Edit.h"
#include "Engine.h"
#include "PluginManager.h"
#include <cmath>

namespace mivodaw::audio
{
const char* ExternalPlugin::xmlTypeName = "vst";

namespace
{
const juce::Identifier descriptionType ("PLUGINDESCRIPTION");
const juce::Identifier stateID ("state");
} // namespace

ExternalPlugin::ExternalPlugin (const PluginCreationInfo& info) : Plugin (info)
{
    if (auto d = state.getChildWithName (descriptionType); d.isValid())
    {
        juce::ValueTree asSaved ("PLUGIN"); // the framework's own form of a description
        asSaved.copyPropertiesFrom (d, nullptr);

        if (auto xml = asSaved.createXml())
            description.loadFromXml (*xml);
    }

    createInstance();
}

// The timer stops first because its callback reads the hosted parameters, which belong to the
// instance. Resources are released only if initialise() prepared the processor and deinitialise()
// has not already released them.
ExternalPlugin::~ExternalPlugin()
{
    stopTimer();
    notifyListenersOfDeletion();

    if (instance != nullptr && prepared)
        instance->releaseResources();

    instance.reset();
}

void ExternalPlugin::createInstance()
{
    // Either a name or a file identifier is enough to attempt loading. With neither, the reason is
    // recorded and no parameters or timer are set up.
    if (description.name.isEmpty() && description.fileOrIdentifier.isEmpty())
    {
        loadError = "no plug-in description";
        return;
    }

    auto& devices = edit.engine.getDeviceManager();
    juce::String error;
    instance = edit.engine.getPluginManager().createPluginInstance (description, devices.getSampleRate(), devices.getBlockSize(), error);

    if (instance == nullptr)
    {
        loadError = error.isNotEmpty() ? error : "cannot load the plug-in " + description.name;
        return;
    }

    // Saved settings first, so that the parameters start where they were.
    if (state.hasProperty (stateID))
    {
        juce::MemoryBlock data;

        // Text that does not decode, or decodes to nothing, is ignored, and the processor keeps
        // its default settings.
        if (data.fromBase64Encoding (state.getProperty (stateID).toString()) && data.getSize() > 0)
            instance->setStateInformation (data.getData(), (int) data.getSize());
    }

    int index = 0;

    for (auto* p : instance->getParameters())
    {
        auto hp = std::make_unique<HostedParameter>();
        hp->hosted = p;

        juce::String id = "param" + juce::String (index);

        // An ID supplied by the processor is preferred to the position, since a position shifts
        // when the plug-in gains or loses parameters.
        if (auto* hostedWithID = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
            id = hostedWithID->getParameterID();
        else if (auto* withID = dynamic_cast<juce::AudioProcessorParameterWithID*> (p))
            id = withID->paramID;

        // IDs must be unique within this plug-in, as they are used for lookup. If parameters 0 and
        // 3 both call themselves "gain", the first keeps that name and the second becomes
        // "param3".
        if (id.isEmpty() || getAutomatableParameterByID (id) != nullptr)
            id = "param" + juce::String (index);

        hp->ours = addParam (id, p->getName (64), { 0.0f, 1.0f }, p->getDefaultValue());
        // Our copy and lastPushed both start at the hosted value, so the first block sends nothing
        // and the first timer tick sees no change.
        hp->ours->setParameter (p->getValue(), juce::dontSendNotification);
        hp->lastPushed.store (p->getValue());
        // A raw pointer is captured, so the text function may be called only while the instance is
        // alive.
        auto* hosted = p;
        hp->ours->valueToStringFunction = [hosted] (float v) { return hosted->getText (v, 32); };
        hostedParameters.push_back (std::move (hp));
        ++index;
    }

    if (! hostedParameters.empty())
        startTimerHz (10);
}

juce::String ExternalPlugin::getName() const
{
    if (description.name.isNotEmpty())
        return description.name;

    return instance != nullptr ? instance->getName() : juce::String ("VST3 plug-in");
}

bool ExternalPlugin::isSynth()
{
    // An explicit instrument flag in the description is enough. Otherwise a processor that accepts
    // MIDI and has no audio inputs counts as a synth.
    return instance != nullptr && (description.isInstrument || (instance->acceptsMidi() && instance->getTotalNumInputChannels() == 0));
}

bool ExternalPlugin::takesMidiInput() { return instance != nullptr && instance->acceptsMidi(); }
// Without an instance this answers true, unlike takesMidiInput(), so a plug-in that failed to load
// still counts as an audio effect in the chain.
bool ExternalPlugin::takesAudioInput() { return instance == nullptr || instance->getTotalNumInputChannels() > 0; }

double ExternalPlugin::getLatencySeconds()
{
    // Converts samples to seconds at the rate last given to initialise(): 480 samples at 48000 Hz
    // give 0.01 s.
    return instance != nullptr && sampleRate > 0.0 ? instance->getLatencySamples() / sampleRate : 0.0;
}

double ExternalPlugin::getTailLengthSeconds()
{
    return instance != nullptr ? instance->getTailLengthSeconds() : 0.0;
}

void ExternalPlugin::initialise (const PluginInitialisationInfo& info)
{
    sampleRate = info.sampleRate;
    blockSize = info.blockSizeSamples;

    if (instance == nullptr)
        return;

    // initialise() may be called again without deinitialise() in between, for example with a new
    // block size, so an earlier preparation is released first.
    if (prepared)
        instance->releaseResources();

    instance->setRateAndBufferSizeDetails (sampleRate, blockSize);
    instance->prepareToPlay (sampleRate, blockSize);
    // The scratch buffer needs a channel for each input and each output, because processBlock()
    // works in place. Allocating it and the MIDI space here spares the audio thread from doing so.
    const int channels = juce::jmax (2, instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels());
    scratch.setSize (channels, blockSize);
    scratch.clear();
    midi.ensureSize (32768);
    prepared = true;
}

void ExternalPlugin::deinitialise()
{
    if (instance != nullptr && prepared)
        instance->releaseResources();

    prepared = false;
}

void ExternalPlugin::applyToBuffer (const PluginRenderContext& rc)
{
    if (instance == nullptr || ! prepared || rc.destBuffer == nullptr || rc.bufferNumSamples <= 0)
        return;

    // Our parameters (set, automated or modulated) drive the hosted ones.
    for (auto& hp : hostedParameters)
    {
        const float v = hp->ours->getCurrentValue();

        // Only changed values are sent. An unconditional setValue() would overwrite a knob moved
        // in the plug-in's editor before the timer could pick it up.
        if (v != hp->lastPushed.load (std::memory_order_relaxed))
        {
            hp->lastPushed.store (v, std::memory_order_relaxed);
            hp->hosted->setValue (v);
        }
    }

    // The block is limited to the size prepared in initialise(), since scratch holds no more than
    // that.
    const int n = juce::jmin (rc.bufferNumSamples, scratch.getNumSamples());
    midi.clear();

    if (rc.bufferForMidiMessages != nullptr && instance->acceptsMidi())
        for (auto& m : *rc.bufferForMidiMessages)
            midi.addEvent (m, juce::jlimit (0, n - 1, (int) std::llround (m.getTimeStamp() * sampleRate)));

    auto& dest = *rc.destBuffer;
    const int numIn = instance->getTotalNumInputChannels();
    const int numOut = instance->getTotalNumOutputChannels();
    const int channels = juce::jmax (numIn, numOut);

    for (int ch = 0; ch < channels; ++ch)
    {
        // Inputs beyond the destination's channels reuse its last one, so a mono signal feeds both
        // sides of a stereo plug-in. Output-only channels are cleared to remove the previous
        // block's samples.
        if (ch < numIn && ! dest.hasBeenCleared())
            scratch.copyFrom (ch, 0, dest, juce::jmin (ch, dest.getNumChannels() - 1), rc.bufferStartSample, n);
        else
            scratch.clear (ch, 0, n);
    }

    // The view refers to scratch without copying, and shows the processor exactly its own channel
    // count and this block's length.
    juce::AudioBuffer<float> view (scratch.getArrayOfWritePointers(), channels, n);
    instance->processBlock (view, midi);

    // A processor without audio outputs leaves the destination as it was, so the incoming audio
    // passes on.
    if (numOut == 0)
        return;

    // At most the first two destination channels are written. A mono plug-in has numOut 1, so both
    // of them take scratch channel 0.
    for (int ch = 0; ch < juce::jmin (2, dest.getNumChannels()); ++ch)
        dest.copyFrom (ch, rc.bufferStartSample, scratch, juce::jmin (ch, numOut - 1), 0, n);
}

void ExternalPlugin::timerCallback()
{
    // Changes made in the plug-in's own editor come back to our parameters.
    for (auto& hp : hostedParameters)
    {
        const float v = hp->hosted->getValue();

        // While automation is active it owns the value, so the hosted one is not taken over.
        // Otherwise, if lastPushed is 0.5 and the editor moves the knob to 0.7, both lastPushed
        // and our parameter become 0.7, and the next block finds nothing to send back.
        if (std::abs (v - hp->lastPushed.load()) > 1.0e-6f && ! hp->ours->isAutomationActive())
        {
            hp->lastPushed.store (v);
            hp->ours->setParameter (v, juce::sendNotification);
        }
    }
}

std::unique_ptr<juce::AudioProcessorEditor> ExternalPlugin::createEditor()
{
    if (instance == nullptr)
        return {};

    if (! instance->hasEditor())
        return std::make_unique<juce::GenericAudioProcessorEditor> (*instance);

    // Null while another editor of the plug-in is open (that one has an owner).
    if (instance->getActiveEditor() != nullptr)
        return {};

    // The caller owns the editor and must delete it before this plug-in goes, since the editor
    // refers to the instance.
    return std::unique_ptr<juce::AudioProcessorEditor> (instance->createEditorIfNeeded());
}

void ExternalPlugin::flushPluginStateToValueTree()
{
    if (instance == nullptr)
        return;

    juce::MemoryBlock data;
    instance->getStateInformation (data);
    // No undo manager is passed, so storing the state does not become an undoable step.
    state.setProperty (stateID, data.toBase64Encoding(), nullptr);
}

// Hands the saved state straight to the processor and leaves our parameters alone. They still
// equal lastPushed, so the next block does not overwrite the restored values, and the timer then
// copies those over.
void ExternalPlugin::restorePluginStateFromValueTree (const juce::ValueTree& saved)
{
    if (instance == nullptr || ! saved.hasProperty (stateID))
        return;

    juce::MemoryBlock data;

    if (data.fromBase64Encoding (saved.getProperty (stateID).toString()) && data.getSize() > 0)
        instance->setStateInformation (data.getData(), (int) data.getSize());
}
} // namespace mivodaw::audio
