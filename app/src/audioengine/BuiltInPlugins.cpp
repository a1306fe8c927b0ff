/*
 * Registers the engine's plug-in types and implements the simpler ones: fader and pan, level
 * meter, aux send and return, and tone generator. Volumes and send levels are kept as fader
 * positions and turned into decibels at the edges, for text and for the dB setters and getters. In
 * applyToBuffer the audio thread reads the current parameter values once per block. The fader
 * ramps from the gains of the block before and the tone generator carries its phase over, so both
 * rely on initialise to reset that state before playback. The aux types only hold their settings.
 */
#include "BuiltInPlugins.h"
#include "CompressorPlugin.h"
#include "EqualiserPlugin.h"
#include "ExternalPlugin.h"
#include "SamplerPlugin.h"
#include "Edit.h"
#include "Engine.h"
#include "PluginManager.h"
#include <cmath>

namespace mivodaw::audio
{
const char* VolumeAndPanPlugin::xmlTypeName = "volume";
const char* LevelMeterPlugin::xmlTypeName = "level";
const char* AuxSendPlugin::xmlTypeName = "auxsend";
const char* AuxReturnPlugin::xmlTypeName = "auxreturn";
const char* ToneGeneratorPlugin::xmlTypeName = "toneGenerator";

void registerBuiltInPluginTypes (PluginManager& pm)
{
    pm.createBuiltInType<VolumeAndPanPlugin>();
    pm.createBuiltInType<LevelMeterPlugin>();
    pm.createBuiltInType<AuxSendPlugin>();
    pm.createBuiltInType<AuxReturnPlugin>();
    pm.createBuiltInType<ToneGeneratorPlugin>();
    pm.createBuiltInType<SamplerPlugin>();
    pm.createBuiltInType<EqualiserPlugin>();
    pm.createBuiltInType<CompressorPlugin>();
    pm.createBuiltInType<ExternalPlugin>();
}

namespace
{
juce::String faderPositionToText (float position)
{
    const auto dB = volumeFaderPositionToDB (position);

    // The fader's bottom end is shown as silence; other values get one decimal, such as "-6.0 dB".
    if (dB <= -100.0f)
        return "-inf dB";

    return juce::String (dB, 1) + " dB";
}

float textToFaderPosition (const juce::String& text)
{
    // Units and spaces are dropped before parsing, so "3.5 dB" and "3.5" give the same position.
    return decibelsToVolumeFaderPosition (text.retainCharacters ("-+.0123456789").getFloatValue());
}

juce::NormalisableRange<float> faderRange()
{
    return { 0.0f, decibelsToVolumeFaderPosition (VolumeAndPanPlugin::maxVolumeDb) };
}

// Applies a per-channel gain that moves linearly from the previous block's
// value to this block's (no ramp on the first block).
void applyRampedGain (juce::AudioBuffer<float>& buffer, int channel, int start, int num, float& last, float target) noexcept
{
    // A negative last gain means there is no previous block, so the gain starts at the target
    // instead of fading in.
    const float from = last < 0.0f ? target : last;
    last = target;

    // A steady gain needs no ramp, and a gain of exactly 1 leaves the samples untouched.
    if (from == target)
    {
        if (target != 1.0f)
            juce::FloatVectorOperations::multiply (buffer.getWritePointer (channel, start), target, num);
    }
    else
    {
        auto* d = buffer.getWritePointer (channel, start);
        // From 0.5 to 1.0 over 512 samples the last one gets about 0.999, and the next block
        // starts at exactly 1.0, so the target is not applied twice. num must not be 0;
        // applyToBuffer returns early in that case.
        const float step = (target - from) / (float) num;

        for (int i = 0; i < num; ++i)
            d[i] *= from + step * (float) i;
    }
}
} // namespace

//==============================================================================
VolumeAndPanPlugin::VolumeAndPanPlugin (const PluginCreationInfo& info) : Plugin (info)
{
    volParam = addParam ("volume", "Volume", faderRange(), decibelsToVolumeFaderPosition (0.0f));
    volParam->valueToStringFunction = faderPositionToText;
    volParam->stringToValueFunction = textToFaderPosition;

    panParam = addParam ("pan", "Pan", { -1.0f, 1.0f }, 0.0f);
    panParam->valueToStringFunction = [] (float v)
    {
        // Values that would round to 0 read as centre; beyond that, -0.25 gives "25L" and 0.5
        // gives "50R".
        if (std::abs (v) < 0.005f)
            return juce::String ("C");

        return juce::String (juce::roundToInt (std::abs (v) * 100.0f)) + (v < 0 ? "L" : "R");
    };

    panLaw.referTo (state, "panLaw", getUndoManager(), -1);
    // The audio thread reads this atomic copy through getPanLaw rather than the CachedValue. It is
    // set here for the value already in the state, and statePropertyChanged keeps it up to date.
    panLawValue.store (panLaw.get());

    // Values already in the state replace the defaults. The volume property is a fader position,
    // not decibels.
    if (state.hasProperty ("volume"))
        setSliderPos ((float) state.getProperty ("volume"));

    if (state.hasProperty ("pan"))
        setPan ((float) state.getProperty ("pan"));
}

// Called from the derived destructor, while this class's own members still exist.
VolumeAndPanPlugin::~VolumeAndPanPlugin() { notifyListenersOfDeletion(); }

void VolumeAndPanPlugin::statePropertyChanged (const juce::Identifier& property)
{
    if (property == juce::Identifier ("panLaw"))
        panLawValue.store ((int) state.getProperty ("panLaw", -1));
}

void VolumeAndPanPlugin::initialise (const PluginInitialisationInfo&)
{
    // The -1 marks make the first block start at its own gain. The fresh cache holds position -1,
    // below the fader's range, so that block also works out its gains anew.
    lastGains[0] = lastGains[1] = -1.0f;
    gainCache = {};
}

void VolumeAndPanPlugin::setVolumeDb (float dB)
{
    dB = juce::jmin (dB, maxVolumeDb);
    const auto position = decibelsToVolumeFaderPosition (dB);
    volParam->setParameter (position, juce::sendNotification);
    lastSetDb = dB <= -100.0f ? -100.0f : dB;
    // Read back from the parameter rather than taken from position, so that getVolumeDb's
    // comparison holds even if the parameter adjusted the value. Asking for +20 dB stores 12, and
    // -200 stores -100.
    lastSetPosition = volParam->getCurrentValue();
}

float VolumeAndPanPlugin::getVolumeDb() const
{
    const auto position = volParam->getCurrentValue();

    // An exact match means nothing has moved the fader since setVolumeDb, so the caller gets back
    // the very number it set, free of conversion rounding. Before any call the stored position is
    // -1 and the conversion below is used.
    if (position == lastSetPosition)
        return lastSetDb;

    return volumeFaderPositionToDB (position);
}

void VolumeAndPanPlugin::setSliderPos (float position) { volParam->setParameter (position, juce::sendNotification); }
float VolumeAndPanPlugin::getSliderPos() const { return volParam->getCurrentValue(); }
void VolumeAndPanPlugin::setPan (float pan) { panParam->setParameter (pan, juce::sendNotification); }
float VolumeAndPanPlugin::getPan() const { return panParam->getCurrentValue(); }

void VolumeAndPanPlugin::applyToBuffer (const PluginRenderContext& rc)
{
    const float position = volParam->getCurrentValue(), pan = panParam->getCurrentValue();
    const auto law = getPanLaw();

    // The pan law is worked out again only when one of its three inputs has changed; otherwise the
    // cached gains serve.
    if (position != gainCache.position || pan != gainCache.pan || law != gainCache.law)
    {
        gainCache.position = position;
        gainCache.pan = pan;
        gainCache.law = law;
        getGainsFromVolumeFaderPositionAndPan (position, pan, law, gainCache.left, gainCache.right);
    }

    const float left = gainCache.left, right = gainCache.right;

    auto* buffer = rc.destBuffer;

    // With nothing to scale, the gains are still recorded, so the next block with sound does not
    // ramp from an outdated value.
    if (buffer == nullptr || rc.bufferNumSamples <= 0 || buffer->hasBeenCleared())
    {
        lastGains[0] = left;
        lastGains[1] = right;
        return;
    }

    if (buffer->getNumChannels() >= 2)
    {
        applyRampedGain (*buffer, 0, rc.bufferStartSample, rc.bufferNumSamples, lastGains[0], left);
        applyRampedGain (*buffer, 1, rc.bufferStartSample, rc.bufferNumSamples, lastGains[1], right);
    }
    else if (buffer->getNumChannels() == 1)
    {
        // A mono buffer uses the left gain alone. The right one is noted so that a later stereo
        // block ramps from the latest value. Channels beyond the second are left as they are.
        lastGains[1] = right;
        applyRampedGain (*buffer, 0, rc.bufferStartSample, rc.bufferNumSamples, lastGains[0], left);
    }
}

//==============================================================================
LevelMeterPlugin::LevelMeterPlugin (const PluginCreationInfo& info)
    : Plugin (info), measurer (info.edit.engine.getReclaimerPtr())
{
}

LevelMeterPlugin::~LevelMeterPlugin() { notifyListenersOfDeletion(); }

void LevelMeterPlugin::applyToBuffer (const PluginRenderContext& rc)
{
    if (rc.destBuffer != nullptr)
        measurer.processBuffer (*rc.destBuffer, rc.bufferStartSample, rc.bufferNumSamples);
}

//==============================================================================
AuxSendPlugin::AuxSendPlugin (const PluginCreationInfo& info) : Plugin (info)
{
    busNumber.referTo (state, "busNum", getUndoManager(), 0);
    gainParam = addParam ("sendLevel", "Send Level", faderRange(), decibelsToVolumeFaderPosition (0.0f));
    gainParam->valueToStringFunction = faderPositionToText;
    gainParam->stringToValueFunction = textToFaderPosition;
}

AuxSendPlugin::~AuxSendPlugin() { notifyListenersOfDeletion(); }

void AuxSendPlugin::setGainDb (float dB)
{
    // Capped at the same +12 dB as the volume fader. No exact dB value is remembered here, so
    // getGainDb converts the position back and may differ by a rounding error.
    gainParam->setParameter (decibelsToVolumeFaderPosition (juce::jmin (dB, VolumeAndPanPlugin::maxVolumeDb)),
                             juce::sendNotification);
}

float AuxSendPlugin::getGainDb() const { return volumeFaderPositionToDB (gainParam->getCurrentValue()); }

//==============================================================================
AuxReturnPlugin::AuxReturnPlugin (const PluginCreationInfo& info) : Plugin (info)
{
    busNumber.referTo (state, "busNum", getUndoManager(), 0);
}

AuxReturnPlugin::~AuxReturnPlugin() { notifyListenersOfDeletion(); }

//==============================================================================
ToneGeneratorPlugin::ToneGeneratorPlugin (const PluginCreationInfo& info) : Plugin (info)
{
    // The skew of 0.3 gives low frequencies more of the control's travel: halfway is about 2190
    // Hz, not 11005.
    frequencyParam = addParam ("frequency", "Frequency", { 10.0f, 22000.0f, 0.0f, 0.3f }, 220.0f);
    frequencyParam->valueToStringFunction = [] (float v) { return juce::String (v, 1) + " Hz"; };
    levelParam = addParam ("level", "Level", { 0.0f, 1.0f }, 0.25f);
    // The step of 1 keeps the oscillator type on whole numbers from 0 to 3.
    oscTypeParam = addParam ("oscType", "Oscillator", { 0.0f, 3.0f, 1.0f }, 0.0f);
}

ToneGeneratorPlugin::~ToneGeneratorPlugin() { notifyListenersOfDeletion(); }

void ToneGeneratorPlugin::initialise (const PluginInitialisationInfo& info)
{
    sampleRate = info.sampleRate;
    phase = 0.0;
}

void ToneGeneratorPlugin::applyToBuffer (const PluginRenderContext& rc)
{
    if (rc.destBuffer == nullptr || rc.bufferNumSamples <= 0)
        return;

    // Cycles per sample: 220 Hz at 44100 is about 0.005, or some 200 samples per cycle. Frequency,
    // level and type stay fixed for the whole block.
    const double increment = frequencyParam->getCurrentValue() / sampleRate;
    const float level = levelParam->getCurrentValue();
    const int type = juce::roundToInt (oscTypeParam->getCurrentValue());
    auto& buffer = *rc.destBuffer;

    for (int i = 0; i < rc.bufferNumSamples; ++i)
    {
        float v;

        switch (type)
        {
            case 1:  v = phase < 0.5 ? 1.0f : -1.0f; break;
            case 2:  v = (float) (2.0 * phase - 1.0); break;
            case 3:  v = random.nextFloat() * 2.0f - 1.0f; break;
            default: v = (float) std::sin (phase * juce::MathConstants<double>::twoPi); break;
        }

        v *= level;

        // Writes over what the buffer held instead of adding to it, with the same value in every
        // channel.
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            buffer.setSample (ch, rc.bufferStartSample + i, v);

        phase += increment;
        // Keeps the phase in 0 to 1, as the square and saw formulas expect: 1.003 becomes 0.003.
        // Keeping the remainder, rather than restarting at 0, holds the pitch exact.
        phase -= std::floor (phase);
    }
}
} // namespace mivodaw::audio
