/*
 * Plays one file at a time through a chain in which the device callback pulls the source player,
 * which pulls the peak tap, which pulls the transport, which reads the file through a buffer
 * filled by the read-ahead thread. The transport holds a plain pointer to the reader source that
 * this class owns, so each path that frees the reader first detaches it from the transport. Gain
 * and seek arithmetic comes from the preview rules; the meters read the peaks the tap leaves in
 * atomics.
 */
#include "studio/PreviewPlayer.h"
#include "base/AudioReaderGuard.h"
#include "studio/PreviewRules.h"
#include <cmath>

namespace mivodaw::studio
{
void PreviewPlayer::PeakTap::prepareToPlay (int samplesPerBlock, double sampleRate)
{
    rate = sampleRate > 0.0 ? sampleRate : 44100.0;
    running = true;
    source.prepareToPlay (samplesPerBlock, sampleRate);
}

// The decay is scaled by the block's length, so the fall per second does not depend on block size:
// 480 samples at 48 kHz give -0.12 dB, a factor of about 0.986. The stored peak is the larger of
// the decayed value and the block's own magnitude, so a rise shows at once.
void PreviewPlayer::PeakTap::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    source.getNextAudioBlock (info);
    if (info.buffer == nullptr)
        return;
    const float decay = std::pow (10.0f, (float) ((double) info.numSamples * -12.0 / rate) / 20.0f);
    const int channels = std::min (2, info.buffer->getNumChannels());
    for (int ch = 0; ch < channels; ++ch)
    {
        const float v = info.buffer->hasBeenCleared() ? 0.0f : info.buffer->getMagnitude (ch, info.startSample, info.numSamples);
        auto& peak = peaks[(size_t) ch];
        peak.exchange (std::max (peak.load (std::memory_order_relaxed) * decay, v));
    }
}

PreviewPlayer::PreviewPlayer (CallbackHook add, CallbackHook remove)
    : addCallback (std::move (add)), removeCallback (std::move (remove))
{
    formats.registerBasicFormats();
    readAhead.startThread();
    sourcePlayer.setSource (&peakTap);
    // The device is attached last, once the player has its source. Without a hook, attached stays
    // false and the teardown removes nothing.
    if (addCallback)
    {
        addCallback (&sourcePlayer);
        attached = true;
    }
}

std::function<void (juce::AudioIODeviceCallback*)> PreviewPlayer::adder (juce::AudioDeviceManager& dm)
{
    return [&dm] (juce::AudioIODeviceCallback* c) { dm.addAudioCallback (c); };
}

std::function<void (juce::AudioIODeviceCallback*)> PreviewPlayer::remover (juce::AudioDeviceManager& dm)
{
    return [&dm] (juce::AudioIODeviceCallback* c) { dm.removeAudioCallback (c); };
}

void PreviewPlayer::stop()
{
    if (! transport.isPlaying())
        return;
    if (peakTap.running)
    {
        transport.stop();
        return;
    }
    // Taking the source away stops the transport under its lock; the file
    // goes back at the same place.
    const double position = transport.getCurrentPosition();
    transport.setSource (nullptr);
    if (readerSource != nullptr)
    {
        transport.setSource (readerSource.get(), readAheadSamples, &readAhead, readerSource->getAudioFormatReader()->sampleRate, 2);
        transport.setPosition (position);
    }
}

bool PreviewPlayer::play (const juce::File& file, bool loop, double gainDb)
{
    // Taking the source away stops the transport without waiting for a block.
    transport.setSource (nullptr);
    readerSource.reset();

    auto reader = base::openAudioReader (file, formats);
    if (reader == nullptr)
        return false;
    // Taken before release() empties the pointer; from then on the reader source owns the reader
    // and deletes it.
    const double rate = reader->sampleRate;
    readerSource = std::make_unique<juce::AudioFormatReaderSource> (reader.release(), true);
    readerSource->setLooping (loop);
    transport.setSource (readerSource.get(), readAheadSamples, &readAhead, rate, 2);
    // A level that is not finite plays at unity here, whereas setGainDb ignores one and keeps the
    // current gain.
    transport.setGain (std::isfinite (gainDb) ? (float) previewGainFor (gainDb) : 1.0f);
    transport.setPosition (0.0);
    transport.start();
    return true;
}

void PreviewPlayer::setGainDb (double dB)
{
    if (std::isfinite (dB))
        transport.setGain ((float) previewGainFor (dB));
}

double PreviewPlayer::fraction() const
{
    return previewFraction (transport.getCurrentPosition(), transport.getLengthInSeconds());
}

void PreviewPlayer::seek (double f)
{
    const double length = transport.getLengthInSeconds();
    if (length <= 0.0 || ! std::isfinite (f))
        return;
    transport.setPosition (previewSeekSeconds (f, length));
}

void PreviewPlayer::releaseDevice()
{
    // 1. The audio thread stops calling the player.
    if (attached && removeCallback)
        removeCallback (&sourcePlayer);
    // Cleared so that a second call does not remove the callback again.
    attached = false;
    // 2. The transport lets go of the file; 3. the file is closed.
    transport.setSource (nullptr);
    readerSource.reset();
    readAhead.stopThread (2000);
}

void PreviewPlayerDeleter::operator() (PreviewPlayer* p) const
{
    if (p == nullptr)
        return;
    p->releaseDevice();
    // 4. The source player, the tap, the transport and the formats go with it.
    delete p;
}
} // namespace mivodaw::studio
