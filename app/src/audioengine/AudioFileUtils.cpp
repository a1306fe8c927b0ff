/*
 * Stamps broadcast-wave metadata with a time taken from a replaceable provider. The provider sits
 * in function-local statics behind a lock, so it is constructed on first use and can be swapped
 * from one thread while another asks for the time.
 */
#include "AudioFileUtils.h"

namespace mivodaw::audio
{
namespace
{
juce::CriticalSection& providerLock()
{
    static juce::CriticalSection l;
    return l;
}

std::function<juce::Time()>& providerFunction()
{
    static std::function<juce::Time()> f;
    return f;
}
} // namespace

void setBWAVOriginationTimeProvider (std::function<juce::Time()> provider)
{
    const juce::ScopedLock sl (providerLock());
    providerFunction() = std::move (provider);
}

juce::Time getBWAVOriginationTime()
{
    // Copy under the lock, call outside it: a slow provider never blocks another thread that
    // installs or reads one.
    std::function<juce::Time()> f;
    {
        const juce::ScopedLock sl (providerLock());
        f = providerFunction();
    }

    return f ? f() : juce::Time::getCurrentTime();
}

void AudioFileUtils::addBWAVStartToMetadata (juce::StringPairArray& metadata, juce::int64 timeReferenceSamples)
{
    auto fields = juce::WavAudioFormat::createBWAVMetadata ({}, "mivodaw", {}, getBWAVOriginationTime(),
                                                             timeReferenceSamples, {});
    // Keys already present are overwritten; other entries stay.
    metadata.addArray (fields);
}
} // namespace mivodaw::audio
