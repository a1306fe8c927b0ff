/*
 * Computes one control value per block for each modifier and keeps its settings in step between
 * state tree and parameters. In a block, updateForBlock follows active automation and publishes
 * the value through setOutput; an envelope follower then hears audio in processAudio, and what it
 * gathers shows in the next updateForBlock. Settings changed on either side pass through
 * addBoundParameter's listener or statePropertyChanged, with one shared flag stopping the echo.
 * ModifierList creates modifiers from trees, holds them beside those trees and marks the graph
 * dirty when its content changes.
 */
#include "Modifiers.h"
#include "base/Threads.h"
#include "Edit.h"
#include "Track.h"
#include <cmath>

namespace mivodaw::audio
{
const char* LFOModifier::xmlTypeName = "LFO";
const char* EnvelopeFollowerModifier::xmlTypeName = "ENVELOPEFOLLOWER";

//==============================================================================
struct Modifier::BoundListener : public AutomatableParameter::Listener
{
    explicit BoundListener (Modifier& m) : owner (m) {}

    void currentValueChanged (AutomatableParameter& p) override
    {
        // The change came from statePropertyChanged, so the tree already holds the value and
        // writing it again would only send it round once more.
        if (owner.syncing)
            return;

        const juce::ScopedValueSetter<bool> svs (owner.syncing, true);
        owner.state.setProperty (p.paramID, p.getBaseValue(), nullptr);
    }

    Modifier& owner;
};

Modifier::Modifier (const PluginCreationInfo& info) : Plugin (info)
{
    boundListener = std::make_unique<BoundListener> (*this);
}

Modifier::~Modifier()
{
    // The parameters are reference counted and can outlive this object, while the listener dies
    // with it, so it must be detached first.
    for (auto* p : boundParameters)
        p->removeListener (boundListener.get());
}

Track* Modifier::getHostTrack() const noexcept
{
    return modifierList != nullptr ? &modifierList->getOwnerTrack() : nullptr;
}

AutomatableParameter::Ptr Modifier::addBoundParameter (const juce::String& id, const juce::String& name,
                                                       juce::NormalisableRange<float> range, float defaultValue)
{
    auto p = addParam (id, name, range, defaultValue);

    // The default is written only when the property is missing, so a value already in the tree
    // wins. The parameter is not in boundParameters yet, so this write finds nothing to update in
    // statePropertyChanged.
    if (! state.hasProperty (id))
        state.setProperty (id, defaultValue, nullptr);

    {
        const juce::ScopedValueSetter<bool> svs (syncing, true);
        p->setParameter ((float) state.getProperty (id), juce::dontSendNotification);
    }

    // Attached after the first value is set, so that taking over the tree's value does not count
    // as a change.
    p->addListener (boundListener.get());
    boundParameters.add (p);
    return p;
}

void Modifier::statePropertyChanged (const juce::Identifier& property)
{
    if (syncing)
        return;

    for (auto* p : boundParameters)
    {
        if (property == juce::Identifier (p->paramID))
        {
            // Other listeners are to hear this change, but the flag keeps BoundListener from
            // writing it back into the tree.
            const juce::ScopedValueSetter<bool> svs (syncing, true);
            p->setParameter ((float) state.getProperty (property), juce::sendNotification);
        }
    }
}

void Modifier::setOutput (float v) noexcept
{
    // The plain member serves readers inside the render pass; the atomic copy is for other
    // threads. Relaxed order is enough because the number stands alone and guards no other data.
    blockValue = v;
    currentOutput.store (v, std::memory_order_relaxed);
}

//==============================================================================
LFOModifier::LFOModifier (const PluginCreationInfo& info) : Modifier (info)
{
    // The fallback values here must match the defaults given to addBoundParameter below, or a
    // missing property would read differently before and after it is written.
    auto* um = getUndoManager();
    wave.referTo (state, "wave", um, 0.0f);
    rateType.referTo (state, "rateType", um, 0.0f);
    rate.referTo (state, "rate", um, 1.0f);
    depth.referTo (state, "depth", um, 1.0f);
    bipolar.referTo (state, "bipolar", um, 1.0f);
    phase.referTo (state, "phase", um, 0.0f);
    offset.referTo (state, "offset", um, 0.0f);

    // No parameter is bound to this property, so addBoundParameter never writes its default.
    if (! state.hasProperty ("rateType"))
        state.setProperty ("rateType", 0.0f, nullptr);

    waveParam = addBoundParameter ("wave", "Wave", { 0.0f, 6.0f, 1.0f }, 0.0f);
    // The skew of 0.3 gives low rates more of the travel: the middle position is about 4.97, not
    // 25.
    rateParam = addBoundParameter ("rate", "Rate", { 0.01f, 50.0f, 0.0f, 0.3f }, 1.0f);
    depthParam = addBoundParameter ("depth", "Depth", { 0.0f, 1.0f }, 1.0f);
    bipolarParam = addBoundParameter ("bipolar", "Bipolar", { 0.0f, 1.0f, 1.0f }, 1.0f);
    phaseParam = addBoundParameter ("phase", "Phase", { 0.0f, 1.0f }, 0.0f);
    offsetParam = addBoundParameter ("offset", "Offset", { -1.0f, 1.0f }, 0.0f);
    rateTypeValue.store (rateType.get());
}

LFOModifier::~LFOModifier() { notifyListenersOfDeletion(); }

void LFOModifier::statePropertyChanged (const juce::Identifier& property)
{
    Modifier::statePropertyChanged (property);

    // The base class passes on bound parameters only, so this value is copied to an atomic that
    // updateForBlock can read without touching the tree.
    if (property == juce::Identifier ("rateType"))
        rateTypeValue.store ((float) state.getProperty (property, 0.0f));
}

void LFOModifier::initialise (const PluginInitialisationInfo& info)
{
    sampleRate = info.sampleRate;
}

// Expects a phase from 0 up to but not including 1 and answers within -1..1. It keeps no state, so
// the same arguments give the same value in every pass.
float LFOModifier::waveValue (int w, double ph, std::int64_t step) noexcept
{
    constexpr double twoPi = juce::MathConstants<double>::twoPi;

    // A repeatable random value per cycle.
    auto hashed = [] (std::int64_t n)
    {
        // Unsigned arithmetic wraps by definition, so negative cycle numbers work too. The top 53
        // bits fit a double exactly and are scaled to -1..1; step 0, for example, hashes to 0 and
        // gives -1.
        auto x = (std::uint64_t) n * 0x9E3779B97F4A7C15ull;
        x ^= x >> 31;
        x *= 0xBF58476D1CE4E5B9ull;
        x ^= x >> 29;
        return (float) ((double) (x >> 11) / (double) (1ull << 53)) * 2.0f - 1.0f;
    };

    switch (w)
    {
        // Rises from -1 at phase 0 to 1 at 0.5, then falls, passing 0 at 0.75.
        case 1:  return (float) (ph < 0.5 ? 4.0 * ph - 1.0 : 3.0 - 4.0 * ph);
        case 2:  return (float) (2.0 * ph - 1.0);
        case 3:  return (float) (1.0 - 2.0 * ph);
        case 4:  return ph < 0.5 ? 1.0f : -1.0f;
        case 5:  return hashed (step);
        case 6:
        {
            // Eases from this cycle's random value to the next one's. The end of one cycle equals
            // the start of the following one, so there is no jump at the border.
            const float a = hashed (step), b = hashed (step + 1);
            const float x = (float) (0.5 - 0.5 * std::cos (ph * juce::MathConstants<double>::pi));
            return a + (b - a) * x;
        }
        case 0:
        default: return (float) std::sin (twoPi * ph);
    }
}

void LFOModifier::updateForBlock (const BlockInfo& b) noexcept
{
    for (auto* p : getAutomatableParameters())
        if (p->isAutomationActive())
            p->updateToFollowCurve (b.editTime);

    // Edit time while playing; a free clock carrying on from there otherwise.
    double t;

    if (b.playing)
    {
        t = b.editTime;
        freeTime = b.editTime;
        lastPlayTime = b.editTime;
    }
    else
    {
        // This block uses the clock before it moves on: 512 samples at 48000 Hz add about 10.7 ms
        // for the next block.
        t = freeTime;
        freeTime += b.numSamples / sampleRate;
    }

    const bool synced = juce::roundToInt ((float) rateTypeValue.load (std::memory_order_relaxed)) == 1;
    const double r = rateParam->getCurrentValue();
    // At beat 5 with a synced rate of 0.5 and a phase of 0.25 this is 2.75, so cycle 2 at phase
    // 0.75. Using floor rather than truncation keeps the phase positive before zero: -0.25 becomes
    // cycle -1 at phase 0.75.
    const double cycles = (synced ? b.editBeat : t) * r + phaseParam->getCurrentValue();
    const double cycle = std::floor (cycles);
    const int w = juce::jlimit (0, 6, juce::roundToInt (waveParam->getCurrentValue()));
    float v = waveValue (w, cycles - cycle, (std::int64_t) cycle);

    // Shifted to 0..1 before depth and offset apply, so depth then scales upwards from the offset.
    if (bipolarParam->getCurrentValue() < 0.5f)
        v = 0.5f * (v + 1.0f);

    setOutput (juce::jlimit (-1.0f, 1.0f, depthParam->getCurrentValue() * v + offsetParam->getCurrentValue()));
}

//==============================================================================
float EnvelopeFollowerModifier::Filter::process (float x) noexcept
{
    // z1 and z2 carry the filter's memory between samples. The order matters: the output needs the
    // old z1, and the new z1 needs the old z2.
    const float y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
}

void EnvelopeFollowerModifier::Filter::setLowPass (double sr, double f) noexcept
{
    // The cutoff stays below half the sample rate, where the formulas hold; at 44100 Hz a setting
    // of 20000 becomes 19845. Only coefficients change here, so the filter's memory survives a
    // moving cutoff.
    const double w = juce::MathConstants<double>::twoPi * juce::jlimit (10.0, sr * 0.45, f) / sr;
    const double alpha = std::sin (w) / (2.0 * 0.7071), c = std::cos (w), a0 = 1.0 + alpha;
    // Dividing by a0 here spares process the division. A constant input passes with gain 1.
    b0 = (float) ((1.0 - c) / 2.0 / a0);
    b1 = (float) ((1.0 - c) / a0);
    b2 = b0;
    a1 = (float) (-2.0 * c / a0);
    a2 = (float) ((1.0 - alpha) / a0);
}

void EnvelopeFollowerModifier::Filter::setHighPass (double sr, double f) noexcept
{
    const double w = juce::MathConstants<double>::twoPi * juce::jlimit (10.0, sr * 0.45, f) / sr;
    const double alpha = std::sin (w) / (2.0 * 0.7071), c = std::cos (w), a0 = 1.0 + alpha;
    // The three b values add up to zero, so a constant input dies away.
    b0 = (float) ((1.0 + c) / 2.0 / a0);
    b1 = (float) (-(1.0 + c) / a0);
    b2 = b0;
    a1 = (float) (-2.0 * c / a0);
    a2 = (float) ((1.0 - alpha) / a0);
}

EnvelopeFollowerModifier::EnvelopeFollowerModifier (const PluginCreationInfo& info) : Modifier (info)
{
    auto* um = getUndoManager();
    gainDb.referTo (state, "gainDb", um, 0.0f);
    attack.referTo (state, "attack", um, 10.0f);
    hold.referTo (state, "hold", um, 0.0f);
    release.referTo (state, "release", um, 100.0f);
    depth.referTo (state, "depth", um, 1.0f);
    offset.referTo (state, "offset", um, 0.0f);
    lowPassFrequency.referTo (state, "lowPassFrequency", um, 20000.0f);
    highPassFrequency.referTo (state, "highPassFrequency", um, 20.0f);
    lowPassEnabled.referTo (state, "lowPassEnabled", um, false);
    highPassEnabled.referTo (state, "highPassEnabled", um, false);

    // These two switches have no parameter either, so their defaults are written here.
    for (auto id : { "lowPassEnabled", "highPassEnabled" })
        if (! state.hasProperty (id))
            state.setProperty (id, false, nullptr);

    gainParam = addBoundParameter ("gainDb", "Gain", { -40.0f, 40.0f }, 0.0f);
    attackParam = addBoundParameter ("attack", "Attack", { 0.3f, 5000.0f, 0.0f, 0.3f }, 10.0f);
    holdParam = addBoundParameter ("hold", "Hold", { 0.0f, 5000.0f, 0.0f, 0.3f }, 0.0f);
    releaseParam = addBoundParameter ("release", "Release", { 1.0f, 5000.0f, 0.0f, 0.3f }, 100.0f);
    depthParam = addBoundParameter ("depth", "Depth", { -1.0f, 1.0f }, 1.0f);
    offsetParam = addBoundParameter ("offset", "Offset", { -1.0f, 1.0f }, 0.0f);
    lowPassFrequencyParam = addBoundParameter ("lowPassFrequency", "Low-pass", { 10.0f, 22000.0f, 0.0f, 0.3f }, 20000.0f);
    highPassFrequencyParam = addBoundParameter ("highPassFrequency", "High-pass", { 10.0f, 22000.0f, 0.0f, 0.3f }, 20.0f);
    lowPassOn.store (lowPassEnabled.get());
    highPassOn.store (highPassEnabled.get());
}

EnvelopeFollowerModifier::~EnvelopeFollowerModifier() { notifyListenersOfDeletion(); }

void EnvelopeFollowerModifier::statePropertyChanged (const juce::Identifier& property)
{
    Modifier::statePropertyChanged (property);

    if (property == juce::Identifier ("lowPassEnabled"))
        lowPassOn.store ((bool) state.getProperty (property, false));
    else if (property == juce::Identifier ("highPassEnabled"))
        highPassOn.store ((bool) state.getProperty (property, false));
}

void EnvelopeFollowerModifier::initialise (const PluginInitialisationInfo& info)
{
    sampleRate = info.sampleRate;
    envelope = 0.0f;
    holdLeft = 0;
    lowPass = {};
    highPass = {};
    // No cutoff can equal -1, so the next processAudio with a filter on computes its coefficients.
    // Without this the fresh filters above would stay at their pass-through defaults.
    lastLow = lastHigh = -1.0f;
}

void EnvelopeFollowerModifier::updateForBlock (const BlockInfo& b) noexcept
{
    for (auto* p : getAutomatableParameters())
        if (p->isAutomationActive())
            p->updateToFollowCurve (b.editTime);

    // After a jump, the level gathered at the old position must not move parameters at the new
    // one.
    if (b.restarted)
    {
        envelope = 0.0f;
        holdLeft = 0;
    }

    // The envelope heard up to the end of the previous block.
    const float env = envelope;
    envelopeOut.store (env, std::memory_order_relaxed);
    // A negative depth turns the movement round: offset 1, depth -1 and an envelope of 0.3 give
    // 0.7. Input gain can push the envelope above 1, hence the clamp.
    setOutput (juce::jlimit (-1.0f, 1.0f, offsetParam->getCurrentValue() + depthParam->getCurrentValue() * env));
}

void EnvelopeFollowerModifier::processAudio (const juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    const double sr = sampleRate;
    // The share of the remaining distance covered per sample. An attack of 10 ms at 48000 Hz is
    // 480 samples and gives about 0.00208, so a step is about 63% reached after 10 ms. The lower
    // limits keep the divisor above zero.
    const float attackCoeff = 1.0f - (float) std::exp (-1000.0 / (juce::jmax (0.3f, attackParam->getCurrentValue()) * sr));
    const float releaseCoeff = 1.0f - (float) std::exp (-1000.0 / (juce::jmax (1.0f, releaseParam->getCurrentValue()) * sr));
    const int holdSamples = (int) (holdParam->getCurrentValue() * 0.001 * sr);
    const float gain = juce::Decibels::decibelsToGain (gainParam->getCurrentValue(), -100.0f);
    const bool useLow = lowPassOn.load (std::memory_order_relaxed), useHigh = highPassOn.load (std::memory_order_relaxed);

    // The sines and cosines are worked out again only when the cutoff has moved. A change made
    // while the filter is off is noticed once it is on.
    if (useLow && lastLow != lowPassFrequencyParam->getCurrentValue())
    {
        lastLow = lowPassFrequencyParam->getCurrentValue();
        lowPass.setLowPass (sr, lastLow);
    }

    if (useHigh && lastHigh != highPassFrequencyParam->getCurrentValue())
    {
        lastHigh = highPassFrequencyParam->getCurrentValue();
        highPass.setHighPass (sr, lastHigh);
    }

    // A cleared buffer is not read, but the loop still runs on zeros so that hold and release go
    // on in silence.
    const bool silent = buffer.hasBeenCleared();
    const int numChannels = juce::jmin (2, buffer.getNumChannels());

    for (int i = 0; i < numSamples; ++i)
    {
        float x = 0.0f;

        if (! silent)
            for (int ch = 0; ch < numChannels; ++ch)
                x = juce::jmax (x, std::abs (buffer.getSample (ch, i)));

        x *= gain;

        // The high-pass output swings below zero even though its input does not, so it is
        // rectified again.
        if (useHigh)
            x = std::abs (highPass.process (x));

        if (useLow)
            x = lowPass.process (x);

        // Every rising sample refills the hold time. Once the input no longer exceeds the
        // envelope, the level stays put for holdSamples samples, and only then does the release
        // begin.
        if (x > envelope)
        {
            envelope += (x - envelope) * attackCoeff;
            holdLeft = holdSamples;
        }
        else if (holdLeft > 0)
        {
            --holdLeft;
        }
        else
        {
            envelope += (x - envelope) * releaseCoeff;
        }
    }

    // Ends the endless decay before it reaches very small, slow numbers, and also lifts a negative
    // envelope, which low-pass undershoot can cause, to zero.
    if (envelope < 1.0e-9f)
        envelope = 0.0f;
}

//==============================================================================
ModifierList::ModifierList (Edit& e, Track& owner, juce::ValueTree parentState)
    : edit (e), track (owner), parent (parentState)
{
}

ModifierList::~ModifierList()
{
    // A modifier still referenced elsewhere outlives the list; clearing the pointer makes
    // getHostTrack answer null instead of following a dead one.
    for (auto* m : modifiers)
        m->modifierList = nullptr;
}

Modifier::Ptr ModifierList::insertModifier (juce::ValueTree v, int index, SelectionManager*)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    Modifier::Ptr m;
    const PluginCreationInfo info { edit, v, true };

    if (v.hasType (LFOModifier::xmlTypeName))
        m = new LFOModifier (info);
    else if (v.hasType (EnvelopeFollowerModifier::xmlTypeName))
        m = new EnvelopeFollowerModifier (info);
    else
        return {};

    // A negative index or one past the end appends.
    if (index < 0 || index > modifiers.size())
        index = modifiers.size();

    modifiers.insert (index, m);
    m->modifierList = this;

    // A tree can have only one parent, so it leaves its old one before it is added here.
    if (v.getParent().isValid())
        v.getParent().removeChild (v, nullptr);

    parent.addChild (v, index, nullptr);
    edit.markGraphDirty();
    return m;
}

void ModifierList::removeModifier (Modifier& m)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    const auto index = modifiers.indexOf (&m);

    if (index < 0)
        return;

    // The array may hold the last reference; without this one, m could be deleted before the lines
    // below use it.
    Modifier::Ptr keep (&m);
    modifiers.remove (index);
    m.modifierList = nullptr;
    parent.removeChild (m.state, nullptr);
    edit.markGraphDirty();
}
} // namespace mivodaw::audio
