#pragma once
// Modifiers: sources of movement for parameters, hosted in a track's
// ModifierList and assigned to any parameter of the edit.
//
//   auto m = track->getModifierList().insertModifier (juce::ValueTree ("LFO"), -1, nullptr);
//   auto* lfo = dynamic_cast<LFOModifier*> (m.get());
//   lfo->rate = 4.0f;                                   // cached property, the "rate" parameter follows
//   cutoff->addModifier (*lfo, 0.3f, 0.0f, 0.5f);       // moves cutoff by 0.3 of its range
//
// "LFO" properties (each also a parameter of the same id, except where noted):
//   wave       0 sine, 1 triangle, 2 saw up, 3 saw down, 4 square, 5 random
//              steps (a new value each cycle), 6 smooth random; other values
//              round to the nearest and clamp to this list
//   rateType   (property only) 0 rate in Hz; 1 rate in cycles per beat of the
//              edit, locked to the beat grid
//   rate       0.01..50
//   depth      0..1
//   bipolar    1: the wave swings -1..1; 0: 0..1
//   phase      0..1, where in its cycle the wave starts
//   offset     -1..1, added to the output
// The LFO runs on edit time while the transport plays (so a render is the
// same every time) and carries on from there while it stands still.
//
// "ENVELOPEFOLLOWER" properties: attack (ms, 0.3..), hold (ms), release (ms,
// 1..), depth (-1..1), offset (-1..1), gainDb (input gain), lowPassEnabled
// and highPassEnabled (properties only) with lowPassFrequency and
// highPassFrequency (Hz) filtering what it listens to. It listens to its host
// track's signal after the track's plug-in chain; its output is
// offset + depth x envelope, clamped to -1..1.
//
// When modulation takes effect: every modifier's value is computed once per
// block, before any track renders. An LFO's is its value at the block's start;
// an envelope follower's is its envelope at the end of the previous block
// (it has listened to its host track by then). So a follower on one track can
// drive a parameter on any track, each one block later, and the result is the
// same for any number of worker threads.
#include "Plugin.h"

namespace mivodaw::audio
{
class ModifierList;
struct PassInfo;

class Modifier : public Plugin
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<Modifier>;

    explicit Modifier (const PluginCreationInfo&);
    ~Modifier() override;

    juce::String getPluginType() override { return state.getType().toString(); }
    void applyToBuffer (const PluginRenderContext&) override {}

    ModifierList* getModifierList() const noexcept { return modifierList; }
    // The track hosting the modifier (nullptr once removed).
    Track* getHostTrack() const noexcept;

    // The latest output, -1..1 (any thread).
    float getCurrentModifierValue() const noexcept { return currentOutput.load (std::memory_order_relaxed); }

    //==============================================================================
    // Engine side (audio threads, inside a render pass).
    struct BlockInfo
    {
        double editTime = 0.0, editBeat = 0.0;
        int numSamples = 0;
        bool playing = false;
        bool restarted = false; // playback started, jumped or wrapped (a follower starts from silence)
    };

    // Before the tracks render: settles the value for this block.
    virtual void updateForBlock (const BlockInfo&) noexcept = 0;
    virtual bool listensToAudio() const noexcept { return false; }
    // With its host track's output (listening modifiers only).
    virtual void processAudio (const juce::AudioBuffer<float>&, int /*numSamples*/) noexcept {}

    float getValueForBlock() const noexcept { return blockValue; }

protected:
    // A property of the state bound to a parameter of the same id: setting
    // either sets the other.
    AutomatableParameter::Ptr addBoundParameter (const juce::String& id, const juce::String& name,
                                                 juce::NormalisableRange<float> range, float defaultValue);
    void statePropertyChanged (const juce::Identifier&) override;
    void setOutput (float v) noexcept;

    float blockValue = 0.0f;

private:
    friend class ModifierList;

    struct BoundListener;
    std::unique_ptr<BoundListener> boundListener;
    juce::ReferenceCountedArray<AutomatableParameter> boundParameters;
    bool syncing = false;
    ModifierList* modifierList = nullptr;
    std::atomic<float> currentOutput { 0.0f };
};

//==============================================================================
class LFOModifier : public Modifier
{
public:
    static const char* xmlTypeName; // "LFO"

    explicit LFOModifier (const PluginCreationInfo&);
    ~LFOModifier() override;

    juce::String getName() const override { return "LFO"; }
    void initialise (const PluginInitialisationInfo&) override;
    void updateForBlock (const BlockInfo&) noexcept override;

    juce::CachedValue<float> wave, rateType, rate, depth, bipolar, phase, offset;
    AutomatableParameter::Ptr waveParam, rateParam, depthParam, bipolarParam, phaseParam, offsetParam;

    // The wave at a phase 0..1 (for wave 5 and 6, step is the cycle number).
    static float waveValue (int wave, double phase, std::int64_t step) noexcept;

protected:
    void statePropertyChanged (const juce::Identifier&) override;

private:
    double sampleRate = 44100.0, freeTime = 0.0, lastPlayTime = 0.0;
    std::atomic<float> rateTypeValue { 0.0f };
};

//==============================================================================
class EnvelopeFollowerModifier : public Modifier
{
public:
    static const char* xmlTypeName; // "ENVELOPEFOLLOWER"

    explicit EnvelopeFollowerModifier (const PluginCreationInfo&);
    ~EnvelopeFollowerModifier() override;

    juce::String getName() const override { return "Envelope Follower"; }
    void initialise (const PluginInitialisationInfo&) override;
    bool listensToAudio() const noexcept override { return true; }
    void updateForBlock (const BlockInfo&) noexcept override;
    void processAudio (const juce::AudioBuffer<float>&, int numSamples) noexcept override;

    juce::CachedValue<float> gainDb, attack, hold, release, depth, offset, lowPassFrequency, highPassFrequency;
    juce::CachedValue<bool> lowPassEnabled, highPassEnabled;
    AutomatableParameter::Ptr gainParam, attackParam, holdParam, releaseParam, depthParam, offsetParam,
        lowPassFrequencyParam, highPassFrequencyParam;

    float getEnvelope() const noexcept { return envelopeOut.load (std::memory_order_relaxed); }

protected:
    void statePropertyChanged (const juce::Identifier&) override;

private:
    struct Filter
    {
        float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;
        float process (float x) noexcept;
        void setLowPass (double sr, double f) noexcept;
        void setHighPass (double sr, double f) noexcept;
    };

    double sampleRate = 44100.0;
    float envelope = 0.0f;
    int holdLeft = 0;
    Filter lowPass, highPass;
    float lastLow = -1.0f, lastHigh = -1.0f;
    std::atomic<float> envelopeOut { 0.0f };
    std::atomic<bool> lowPassOn { false }, highPassOn { false };
};

//==============================================================================
// The modifiers hosted by a track. Message thread.
class ModifierList
{
public:
    ModifierList (Edit&, Track& owner, juce::ValueTree parentState);
    ~ModifierList();

    Edit& edit;
    Track& getOwnerTrack() const noexcept { return track; }

    // Creates a modifier from a state tree of type "LFO" or
    // "ENVELOPEFOLLOWER" and inserts it (-1 appends). Null for other types.
    Modifier::Ptr insertModifier (juce::ValueTree state, int index, SelectionManager*);
    void removeModifier (Modifier&);

    const juce::ReferenceCountedArray<Modifier>& getModifiers() const noexcept { return modifiers; }
    int size() const noexcept { return modifiers.size(); }

private:
    Track& track;
    juce::ValueTree parent;
    juce::ReferenceCountedArray<Modifier> modifiers;

    JUCE_DECLARE_NON_COPYABLE (ModifierList)
};
} // namespace mivodaw::audio
