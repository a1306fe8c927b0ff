/*
 * Plays decoded phrases one after another and can replace the rest of a phrase with a punch.
 * Loading decodes outside the spin lock and publishes under it; the render walks slots by current
 * and position, counted in file samples, and the resampler converts to the device's rate. A phrase
 * or punch longer than its nominal length rings on as the tail over what follows. The kept list
 * holds an extra reference to every loaded buffer, so the render can drop its own without freeing
 * memory; collect frees them later.
 */
#include "JamPlayer.h"
#include "base/AudioReaderGuard.h"
#include <cmath>

namespace mivodaw
{
namespace
{
// The nominal length of a decoded file: the whole buffer, or `seconds` of it
// (at least one sample) when given.
int nominalLength (int bufferLength, double seconds, double rate)
{
    if (seconds <= 0.0)
        return bufferLength;
    const double m = std::round (seconds * rate);
    if (m <= 0.0)
        return 1;
    // Compared as double, so a very large m is never cast to int. With 100000 samples at 44100 Hz,
    // 1.5 s gives 66150 and 3 s gives the whole 100000.
    return m >= (double) bufferLength ? bufferLength : (int) m;
}

// Leaves samples up to 0.9 untouched and bends louder ones towards 1.0, which they never exceed:
// 1.0 becomes about 0.976. The curve has slope 1 at 0.9, so it joins the straight part without a
// corner.
float softClip (float x)
{
    const float a = std::abs (x);
    if (a <= 0.9f)
        return x;
    const float shaped = 0.9f + 0.1f * std::tanh ((a - 0.9f) * 10.0f);
    return x < 0.0f ? -shaped : shaped;
}
} // namespace

JamPlayer::JamPlayer (juce::AudioDeviceManager* dm) : deviceManager (dm)
{
    formatManager.registerBasicFormats();
    // The false keeps the resampler from deleting its input, which is this player.
    resampler = std::make_unique<juce::ResamplingAudioSource> (this, false, 2);
    slots.reserve (512); // a whole session's phrases without growing under the lock
    kept.reserve (64);
}

JamPlayer::~JamPlayer()
{
    stop();
    sourcePlayer.setSource (nullptr);
}

// Gives stereo samples at the file's own rate, or a null buffer on any failure, which is what both
// loaders test.
JamPlayer::Decoded JamPlayer::decode (const juce::File& file, double seconds)
{
    auto reader = base::openAudioReader (file, formatManager);
    // Checked before the length is cast to int and the memory is allocated.
    if (reader == nullptr || reader->lengthInSamples <= 0
        || (double) reader->lengthInSamples > longestPhraseSeconds * reader->sampleRate)
        return {};
    const int n = (int) reader->lengthInSamples;
    auto buffer = std::make_shared<juce::AudioBuffer<float>> (2, n);
    buffer->clear();
    if (! reader->read (buffer.get(), 0, n, 0, true, true))
        return {};
    // A mono file gets the same samples on both sides.
    if (reader->numChannels == 1)
        buffer->copyFrom (1, 0, *buffer, 0, 0, n);
    return { buffer, nominalLength (n, seconds, reader->sampleRate), reader->sampleRate };
}

void JamPlayer::keep (const Buffer& b)
{
    // Collecting first means each load also frees buffers that have finished playing.
    collect();
    kept.push_back (b);
}

void JamPlayer::collect()
{
    // A buffer only this list holds is out of the render's hands: the render
    // reaches buffers through members guarded by the lock, so the count is
    // read under it.
    std::vector<Buffer> release;
    {
        const juce::SpinLock::ScopedLockType sl (lock);
        for (auto it = kept.begin(); it != kept.end();)
        {
            if (it->use_count() == 1)
            {
                // Moved out rather than destroyed here, so the memory is freed when the method
                // returns, after the lock is released.
                release.push_back (std::move (*it));
                it = kept.erase (it);
            }
            else
                ++it;
        }
    }
}

bool JamPlayer::loadFile (const juce::File& file, double seconds)
{
    auto d = decode (file, seconds);
    if (d.buffer == nullptr)
        return false;
    // Kept before the slot is published, so the render never holds the last reference.
    keep (d.buffer);
    {
        const juce::SpinLock::ScopedLockType sl (lock);
        slots.push_back ({ d.buffer, d.length });
        fileRate = d.rate;
    }
    // The first file starts playback. Later ones may change fileRate, so the resampling ratio is
    // set again.
    if (! attached.load())
        attach();
    else if (! offline && deviceRate > 1.0)
        resampler->setResamplingRatio (fileRate / deviceRate);
    return true;
}

void JamPlayer::attach()
{
    // Offline, no device callback is added and the file's rate stands in for the device's.
    if (offline)
    {
        deviceRate = fileRate;
        attached.store (true);
        return;
    }
    auto* device = deviceManager != nullptr ? deviceManager->getCurrentAudioDevice() : nullptr;
    deviceRate = device != nullptr ? device->getCurrentSampleRate() : 44100.0;
    // The ratio is input samples per output sample: a 44100 Hz file on a 48000 Hz device gives
    // 0.91875.
    resampler->setResamplingRatio (deviceRate > 1.0 ? fileRate / deviceRate : fileRate);
    sourcePlayer.setSource (resampler.get());
    if (deviceManager != nullptr)
        deviceManager->addAudioCallback (&sourcePlayer);
    attached.store (true);
}

// Places a punch in a phrase that is already queued, replacing any punch that is waiting or
// playing. False means the file did not decode, the phrase is not queued, or its moment has
// passed.
bool JamPlayer::loadPhrase (int phrase, const juce::File& file, double fraction, double seconds)
{
    auto d = decode (file, seconds);
    if (d.buffer == nullptr)
        return false;
    Buffer previous;
    {
        const juce::SpinLock::ScopedLockType sl (lock);
        if (phrase < 0 || phrase >= (int) slots.size())
            return false;
        const int offset = (int) std::round (slots[(size_t) phrase].length * juce::jlimit (0.0, 1.0, fraction));
        // A punch may come up to 0.1 s late. With an offset of 44100 samples at 44100 Hz it is
        // accepted until position goes beyond 48510.
        if (current > phrase || (current == phrase && position > offset + (int) (0.1 * fileRate)))
            return false;
        previous = std::move (punch);
        punch = d.buffer;
        punchPhrase = phrase;
        punchOffset = offset;
        punchLength = d.length;
        // -1 means the punch has not begun; renderPunch sets the real start when playback reaches
        // the offset.
        punchPos = -1;
        crossfadeLeft = 0;
    }
    // Until this call d holds the extra reference, so the render can already finish with the punch
    // without freeing it.
    keep (d.buffer);
    return true;
}

void JamPlayer::clearPunchLocked()
{
    punch = nullptr;
    punchPhrase = -1;
    punchPos = -1;
    crossfadeLeft = 0;
}

void JamPlayer::stop()
{
    // The callback is removed before the queue is emptied, so the device no longer pulls blocks
    // from this player during the rest of the method.
    if (attached.load())
    {
        if (! offline && deviceManager != nullptr)
            deviceManager->removeAudioCallback (&sourcePlayer);
        sourcePlayer.setSource (nullptr);
        attached.store (false);
    }
    std::vector<Slot> dropped;
    Buffer oldPunch, oldTail;
    {
        const juce::SpinLock::ScopedLockType sl (lock);
        dropped.swap (slots);
        // The swap took the reserved storage away with the old slots, so it is reserved again.
        slots.reserve (512);
        oldPunch = std::move (punch);
        oldTail = std::move (tail);
        clearPunchLocked();
        tailPos = 0;
        current = 0;
        position = 0;
    }
    finished.store (false);
    // These references must go before collect runs; otherwise it would count them and leave the
    // buffers in kept.
    dropped.clear();
    oldPunch = nullptr;
    oldTail = nullptr;
    collect();
}

void JamPlayer::trimAfterCurrent()
{
    std::vector<Slot> dropped;
    Buffer oldPunch;
    {
        const juce::SpinLock::ScopedLockType sl (lock);
        // The current phrase stays and plays to its end. For current = 2 and 6 slots, slots 3 to 5
        // are dropped.
        if ((int) slots.size() > current + 1)
        {
            dropped.assign (slots.begin() + current + 1, slots.end());
            slots.resize ((size_t) current + 1);
        }
        // A punch waiting for a dropped phrase goes too, while one for the current phrase stays.
        if (punchPhrase > current)
        {
            oldPunch = std::move (punch);
            clearPunchLocked();
        }
    }
}

JamPlayer::Playhead JamPlayer::playhead()
{
    Playhead p;
    // Reserved before the lock is taken, so that up to 512 lengths are copied without allocating
    // while the render might want it.
    p.lengths.reserve (512);
    const juce::SpinLock::ScopedLockType sl (lock);
    p.current = current;
    p.position = position;
    for (auto& s : slots)
        p.lengths.push_back (s.length);
    return p;
}

// ---- the render (audio thread) ----

void JamPlayer::copyFrom (const juce::AudioSourceChannelInfo& info, const juce::AudioBuffer<float>& src, int srcStart,
                          int dst, int k) const
{
    auto& out = *info.buffer;
    // Sources are stereo; output channels past the second repeat the right one.
    for (int c = 0; c < out.getNumChannels(); ++c)
    {
        if (src.hasBeenCleared())
            out.clear (c, info.startSample + dst, k);
        else
            out.copyFrom (c, info.startSample + dst, src, juce::jmin (c, 1), srcStart, k);
    }
}

void JamPlayer::addFrom (const juce::AudioSourceChannelInfo& info, const juce::AudioBuffer<float>& src, int srcStart,
                         int dst, int k) const
{
    if (src.hasBeenCleared())
        return;
    auto& out = *info.buffer;
    for (int c = 0; c < out.getNumChannels(); ++c)
        out.addFrom (c, info.startSample + dst, src, juce::jmin (c, 1), srcStart, k);
}

void JamPlayer::mixTail (const juce::AudioSourceChannelInfo& info, int dst, int k)
{
    if (tail == nullptr)
        return;
    // m can be less than k at the end of the tail; the rest of the block gets nothing added.
    const int m = juce::jmin (tail->getNumSamples() - tailPos, k);
    if (m > 0)
        addFrom (info, *tail, tailPos, dst, m);
    tailPos += juce::jmax (m, 0);
    if (tailPos >= tail->getNumSamples())
    {
        tail = nullptr; // never the last owner: the message thread keeps every buffer
        tailPos = 0;
    }
}

// One step of the punch that replaces the current phrase; the samples done.
int JamPlayer::renderPunch (const juce::AudioSourceChannelInfo& info, const Slot& s, int done, int remaining)
{
    // Runs in stages: the phrase up to the offset, a crossfade, the punch to its nominal length,
    // then the move to the next slot. A return of 0 means only the stage changed, and
    // getNextAudioBlock calls again with the same block position.
    auto& p = *punch;
    if (punchPos < 0)
    {
        if (position < punchOffset)
        {
            const int k = juce::jmin (s.length - position, punchOffset - position, remaining);
            if (k > 0)
            {
                copyFrom (info, *s.buffer, position, done, k);
                mixTail (info, done, k);
                position += k;
                return k;
            }
        }
        // A late punch skips what it missed so that it stays in time: offset 1000 and position
        // 1200 start it at sample 200.
        punchPos = position - punchOffset;
        crossfadeLeft = crossfadeSamples;
        return 0;
    }
    if (crossfadeLeft > 0)
    {
        // The step also ends where the phrase's buffer ends. Past that point the lower bound of 1
        // keeps the fade moving sample by sample, with the phrase counted as silence.
        const int k = juce::jmin (juce::jmax (s.buffer->getNumSamples() - position, 1), remaining, crossfadeLeft,
                                  p.getNumSamples() - punchPos);
        if (k <= 0)
        {
            crossfadeLeft = 0;
            return 0;
        }
        auto& out = *info.buffer;
        const int phraseEnd = s.buffer->getNumSamples();
        for (int c = 0; c < out.getNumChannels(); ++c)
        {
            const int ch = juce::jmin (c, 1);
            const float* ps = p.getReadPointer (ch);
            const float* ss = s.buffer->getReadPointer (ch);
            float* o = out.getWritePointer (c, info.startSample + done);
            for (int i = 0; i < k; ++i)
            {
                // The punch's weight rises linearly from 0. It is derived from crossfadeLeft, so a
                // fade split over several blocks continues where it stopped.
                const float w = (float) (crossfadeSamples - crossfadeLeft + i) / (float) crossfadeSamples;
                const float phrase = position + i < phraseEnd ? (1.0f - w) * ss[position + i] : 0.0f;
                o[i] = w * ps[punchPos + i] + phrase;
            }
        }
        mixTail (info, done, k);
        position += k;
        punchPos += k;
        crossfadeLeft -= k;
        return k;
    }
    const int rest = punchLength - punchPos;
    if (rest > 0)
    {
        const int k = juce::jmin (rest, remaining);
        copyFrom (info, p, punchPos, done, k);
        mixTail (info, done, k);
        punchPos += k;
        return k;
    }
    // Samples past the nominal length become the tail, which sounds over the next phrase. There is
    // one tail, so this ends an earlier one that is still ringing.
    if (p.getNumSamples() > punchLength)
    {
        tail = punch;
        tailPos = punchLength;
    }
    else
    {
        tail = nullptr;
        tailPos = 0;
    }
    ++current;
    position = 0;
    punch = nullptr;
    punchPhrase = -1;
    punchPos = -1;
    return 0;
}

void JamPlayer::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    info.clearActiveBufferRegion();
    // The audio thread never waits: if a loader holds the lock, this block stays silent and no
    // position moves.
    if (! lock.tryEnter())
        return;
    const int n = info.numSamples;
    int done = 0;
    while (done < n)
    {
        const int remaining = n - done;
        if (current >= (int) slots.size())
        {
            // With the queue used up, only the tail is left to mix, and one call covers the rest
            // of the block.
            if (tail != nullptr)
                mixTail (info, done, remaining);
            break;
        }
        const auto& s = slots[(size_t) current];
        if (punch != nullptr && punchPhrase == current)
        {
            done += renderPunch (info, s, done, remaining);
            continue;
        }
        const int rest = s.length - position;
        if (rest > 0)
        {
            const int k = juce::jmin (rest, remaining);
            copyFrom (info, *s.buffer, position, done, k);
            mixTail (info, done, k);
            position += k;
            done += k;
            continue;
        }
        // The next phrase starts at the nominal end while the samples beyond it ring on: a buffer
        // of 100000 with length 88200 leaves a tail of 11800.
        if (s.buffer->getNumSamples() > s.length)
        {
            tail = s.buffer;
            tailPos = s.length;
        }
        else
        {
            tail = nullptr;
            tailPos = 0;
        }
        ++current;
        position = 0;
    }

    auto& out = *info.buffer;
    const float g = gain.load();
    // Gain comes before the clipper, so a gain above 1 is still held within range.
    if (g != 1.0f)
        for (int c = 0; c < out.getNumChannels(); ++c)
            out.applyGain (c, info.startSample, n, g);
    for (int c = 0; c < out.getNumChannels(); ++c)
    {
        float* o = out.getWritePointer (c, info.startSample);
        for (int i = 0; i < n; ++i)
            o[i] = softClip (o[i]);
    }
    // Set when the queue ran out within this block, even if a tail still sounds; a queue with no
    // slots never counts as finished.
    finished.store (done < n && ! slots.empty() && current >= (int) slots.size());
    lock.exit();
}
} // namespace mivodaw
