/*
 * Builds one Faust design by name and runs audio through it in pieces, keeping its controls in
 * step with the host. Setters only record what is wanted; processBlock notices the difference and
 * either rebuilds on the spot or posts a request that serviceRebuild answers. The design, its
 * zones, the names and the buffers share one spin lock, which the control methods wait for and the
 * audio path only tries. Methods ending in Locked, and dropDesign, expect the caller to hold that
 * lock already.
 */
#include "FaustFxCore.h"
#include "base/Env.h"
#include <faust/dsp/dsp.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace mivodaw::plugins
{
namespace
{
    // Reads a leading number and ignores what follows: "256 smp" gives 256, while "-3", "abc" and
    // an empty text give 0.
    double positiveNumber (const std::string& text)
    {
        char* end = nullptr;
        const double v = std::strtod (text.c_str(), &end);
        return (end != text.c_str() && v > 0.0) ? v : 0.0;
    }
} // namespace

FaustFxCore::FaustFxCore (FaustParameterHost* h)
    : host (h), designSource (defaultDesignSource()), rebuildRequest ([this] { serviceRebuild(); })
{
    // The buffers need a length even before initialise: processBlock advances by at most their
    // size, so a length of 0 would keep its loop from ever ending.
    inBuffer.setSize (2, 512);
    outBuffer.setSize (2, 512);
    inBuffer.clear();
    outBuffer.clear();
}

FaustFxCore::~FaustFxCore()
{
    const juce::SpinLock::ScopedLockType lock (renderLock);
    dropDesign();
}

void FaustFxCore::setDesignSource (FaustDesignSource source)
{
    const juce::SpinLock::ScopedLockType lock (renderLock);
    designSource = source ? std::move (source) : defaultDesignSource();
}

void FaustFxCore::setDspName (const juce::String& name)
{
    const juce::SpinLock::ScopedLockType lock (renderLock);
    wantedName = name;
}

juce::String FaustFxCore::getDspName() const
{
    const juce::SpinLock::ScopedLockType lock (renderLock);
    return wantedName;
}

void FaustFxCore::initialise (double rate, int maxBlockSize)
{
    const juce::SpinLock::ScopedLockType lock (renderLock);
    // Set before the rebuild, which reads the rate for the design's init and for turning samples
    // into seconds. The rebuild is unconditional, since the same name at a new rate still needs a
    // fresh init.
    sampleRate = rate;
    rebuildLocked();
    const int length = juce::jmax (512, maxBlockSize);
    for (auto* b : { &inBuffer, &outBuffer })
        if (b->getNumChannels() != 2 || b->getNumSamples() != length)
        {
            b->setSize (2, length);
            b->clear();
        }
}

void FaustFxCore::deinitialise()
{
    const juce::SpinLock::ScopedLockType lock (renderLock);
    dropDesign();
}

void FaustFxCore::rebuild()
{
    const juce::SpinLock::ScopedLockType lock (renderLock);
    rebuildLocked();
}

void FaustFxCore::setParameterByName (const juce::String& name, float value)
{
    const juce::SpinLock::ScopedLockType lock (renderLock);
    stored.store (name, value);
    if (faustDsp != nullptr)
        stored.writeInto (zones);
}

void FaustFxCore::setRebuildServedCallback (std::function<void()> callback)
{
    const juce::SpinLock::ScopedLockType lock (renderLock);
    rebuildServed = std::move (callback);
}

void FaustFxCore::serviceRebuild()
{
    juce::String name;
    FaustDesignSource source;
    std::function<void()> served;
    {
        // Copies are taken so that neither the source nor the callback runs under the lock, where
        // a long compile would make each audio block fail its try.
        const juce::SpinLock::ScopedLockType lock (renderLock);
        name = wantedName;
        source = designSource;
        served = rebuildServed;
    }
    {
        auto throwAway = source (name.toStdString()); // compiles outside the lock
    }
    {
        const juce::SpinLock::ScopedLockType lock (renderLock);
        // Asked again because another thread may have built the design, or changed the name, while
        // the lock was free. The instance made above is already gone; rebuildLocked asks the
        // source for the one that is kept.
        if (needsRebuild())
            rebuildLocked();
    }
    if (served)
        served();
}

// A refused name is not tried again on each block: refused stays true and builtName equals
// wantedName until a new name is set. A design dropped by deinitialise leaves refused false, so it
// does count as needing a build.
bool FaustFxCore::needsRebuild() const noexcept { return builtName != wantedName || (faustDsp == nullptr && ! refused); }

void FaustFxCore::dropDesign()
{
    // Zones point into the design's own memory, so the pointers are cleared before the design is
    // deleted.
    boundZones.assign (boundZones.size(), nullptr);
    zones.clear();
    faustDsp.reset();
}

void FaustFxCore::rebuildLocked()
{
    dropDesign();
    auto build = designSource (wantedName.toStdString());
    faustDsp = std::move (build.dsp);
    // Recorded even if the build failed, so that needsRebuild sees this name as dealt with.
    builtName = wantedName;

    if (faustDsp != nullptr)
    {
        numInputs = faustDsp->getNumInputs();
        numOutputs = faustDsp->getNumOutputs();
        if (numInputs < 1 || numInputs > 2 || numOutputs < 1 || numOutputs > 2)
        {
            std::fprintf (stderr,
                          "[faust] REFUSED fx '%s': %d in / %d out (fx contract: 1-2 in, 1-2 out) "
                          "\xe2\x80\x94 slot bypassed\n",
                          builtName.toRawUTF8(), numInputs, numOutputs);
            faustDsp.reset();
        }
    }

    if (faustDsp == nullptr)
    {
        zones.clear();
        stored.clearBound();
        boundZones.clear();
        numInputs = numOutputs = 0;
        latencySeconds.store (0.0, std::memory_order_release);
        refused = true;
        return;
    }

    // Faust's init puts the controls back to their declared defaults, so the stored values can
    // only be written after it, once buildUserInterface has collected the zones.
    faustDsp->init (designRate (sampleRate));
    zones.clear();
    faustDsp->buildUserInterface (&zones);
    stored.writeInto (zones);

    stored.bind (host, zones);
    boundZones.clear();
    for (const auto& label : stored.labels())
        boundZones.push_back (zones.zone (label));

    double latency = 0.0;
    if (! base::envSaysOff ("MIVODAW_PDC"))
    {
        FaustMetaCapture meta;
        faustDsp->metadata (&meta);
        const auto seconds = meta.value ("latency_sec");
        const auto samples = meta.value ("latency");
        // Seconds win when both keys are present. A sample count is divided by the rate: 441 at
        // 44100 Hz gives 0.01 s.
        if (! seconds.empty())
            latency = positiveNumber (seconds);
        else if (! samples.empty())
            latency = positiveNumber (samples) / (sampleRate > 0.0 ? sampleRate : 44100.0);
        if (base::envIsSet ("MIVODAW_FX_DEBUG"))
            std::fprintf (stderr, "[fxdbg] fx '%s' latency %.6f s\n", wantedName.toRawUTF8(), latency);
    }
    latencySeconds.store (latency, std::memory_order_release);
    refused = false;
}

bool FaustFxCore::processBlock (juce::AudioBuffer<float>& dest, int startSample, int numSamples, bool rendering) noexcept
{
    if (dest.getNumChannels() < 1)
        return true;

    // The audio thread must not wait for a build, so it gives up this block if the lock is taken.
    const juce::SpinLock::ScopedTryLockType lock (renderLock);
    if (! lock.isLocked())
        return false;

    // After a request the block carries on: with only the name changed, the old design keeps
    // sounding until the new one is in place.
    if (needsRebuild())
    {
        if (mayServeOnThisThread (rendering))
            rebuildLocked();
        else
            rebuildRequest.request();
    }
    if (faustDsp == nullptr)
        return true;

    // Comes before the loop below, which overwrites the bound zones with the host's values; a
    // stored value has to reach the host first or it would be lost there.
    stored.pushOnce (host);

    if (host != nullptr)
        for (size_t i = 0; i < boundZones.size(); ++i)
            if (boundZones[i] != nullptr)
                *boundZones[i] = host->currentValue (static_cast<int> (i));

    const int channels = juce::jmin (dest.getNumChannels(), 2);
    const bool inputClear = dest.hasBeenCleared();
    const int chunk = inBuffer.getNumSamples();
    // Blocks longer than the buffers are split: 1200 samples with a buffer of 512 run as 512, 512
    // and 176.
    for (int done = 0; done < numSamples;)
    {
        const int len = juce::jmin (chunk, numSamples - done);
        const int at = startSample + done;
        if (inputClear)
        {
            inBuffer.clear (0, 0, len);
            inBuffer.clear (1, 0, len);
        }
        else
        {
            inBuffer.copyFrom (0, 0, dest.getReadPointer (0, at), len);
            // For a mono destination channels - 1 is 0, so both inputs get the same signal.
            inBuffer.copyFrom (1, 0, dest.getReadPointer (channels - 1, at), len);
        }
        float* ins[2] = { inBuffer.getWritePointer (0), inBuffer.getWritePointer (1) };
        float* outs[2] = { outBuffer.getWritePointer (0), outBuffer.getWritePointer (1) };
        // A broken piece coming in never reaches the design's state: the
        // design hears silence (so its delays and tails keep their time) and
        // the piece passes as silence.
        const bool brokenInput = ! inputClear && silenceIfPastLevel (ins, 2, len);
        faustDsp->compute (len, ins, outs);
        if (brokenInput)
            for (int c = 0; c < numOutputs; ++c)
                std::fill (outs[c], outs[c] + len, 0.0f);
        // The short circuit counts a broken input piece once and skips the output check, as that
        // output has just been zeroed.
        if (brokenInput || silenceIfRunaway (*faustDsp, outs, numOutputs, len))
            runawayEvents.fetch_add (1, std::memory_order_relaxed);
        // A design with one output feeds both channels, since the index is capped at numOutputs -
        // 1. Destination channels past the second are left as they are.
        for (int c = 0; c < channels; ++c)
            dest.copyFrom (c, at, outs[juce::jmin (c, numOutputs - 1)], len);
        done += len;
    }
    return true;
}
} // namespace mivodaw::plugins
