/*
 * Turns timed MIDI events into cosine voices whose pitch and gain can follow captured notes.
 * Naming a capture raises a generation counter; a load then builds a LoadedCapture stamped with
 * that generation and publishes it through the handover. processBlock adopts what was published,
 * compares generations to see whether a load is still owed, applies the block's events to the
 * voice list, then mixes the voices and drops the finished ones. A block's events must be added
 * before processBlock runs.
 */
#include "SpectralVoiceEngine.h"
#include "base/Threads.h"
#include "base/Env.h"
#include <cmath>

namespace mivodaw::plugins
{
// Surplus entries in the longer vector are ignored, and times outside the contour hold its first
// or last value. The caller keeps the segment index between calls, so a steadily advancing time
// resumes the search where it last ended. With times 0 and 2, values 0 and 100 and at 0.5, f is
// 0.25 and the result is 25.
float evaluateContour (const std::vector<float>& times, const std::vector<float>& values, double at, size_t& segment) noexcept
{
    const size_t n = juce::jmin (times.size(), values.size());
    if (n == 0)
        return 0.0f;
    if (n == 1 || at <= times[0])
        return values[0];
    if (at >= times[n - 1])
        return values[n - 1];
    // n is at least 2 here; an index left over from a longer contour is pulled back so that
    // segment + 1 stays in range.
    if (segment >= n - 1)
        segment = n - 2;
    while (segment > 0 && at < times[segment])
        --segment;
    while (segment + 1 < n - 1 && at >= times[segment + 1])
        ++segment;
    const double t0 = times[segment], t1 = times[segment + 1];
    // Two points at the same time would divide by zero below.
    if (t1 <= t0)
        return values[segment];
    const double f = (at - t0) / (t1 - t0);
    return static_cast<float> (values[segment] + f * (values[segment + 1] - values[segment]));
}

bool SpectralVoiceEngine::sampleAccurateTiming() noexcept
{
    static const bool on = ! base::envSaysOff ("MIVODAW_SAMPLE_ACCURATE");
    return on;
}

SpectralVoiceEngine::SpectralVoiceEngine (juce::File r) : root (std::move (r)), loadRequest ([this] { serviceLoad(); })
{
    voices.reserve (maxVoices);
    events.reserve (4096);
    // Initialises the function's static now, so the environment is not first read inside an audio
    // block.
    sampleAccurateTiming();
}

void SpectralVoiceEngine::prepare (double rate, int maxEventsPerBlock)
{
    sampleRate = rate;
    events.reserve (maxEventsPerBlock);
}

void SpectralVoiceEngine::setCaptureReference (const juce::String& reference, bool loadNow)
{
    {
        const std::lock_guard<std::mutex> lock (wantedMutex);
        // Generation 0 means no capture was named yet, so the first call goes through even if its
        // reference equals the initial one.
        if (reference == wantedReference && wantedGeneration.load() != 0)
            return;
        wantedReference = reference;
        wantedGeneration.fetch_add (1, std::memory_order_acq_rel);
    }
    if (loadNow)
        loadWanted();
}

void SpectralVoiceEngine::serviceLoad()
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    handover.collect();
    loadWanted();
}

// Reference and generation are copied under one lock so that they belong together; the load itself
// runs with the lock released. The result is published even if its notes are null: its generation
// then matches, and processBlock stops asking for it.
void SpectralVoiceEngine::loadWanted()
{
    juce::String reference;
    std::uint64_t generation;
    {
        const std::lock_guard<std::mutex> lock (wantedMutex);
        reference = wantedReference;
        generation = wantedGeneration.load (std::memory_order_acquire);
    }
    auto loaded = std::make_unique<LoadedCapture>();
    loaded->reference = reference;
    loaded->generation = generation;
    loaded->notes = loadCaptureNotes (reference, root);
    handover.publish (std::move (loaded));
}

const CapturedNotes* SpectralVoiceEngine::getNotes() const noexcept
{
    return current != nullptr && current->notes != nullptr ? current->notes.get() : nullptr;
}

juce::String SpectralVoiceEngine::getLoadedReference() const { return current != nullptr ? current->reference : juce::String(); }

void SpectralVoiceEngine::adopt() noexcept
{
    const auto* now = handover.acquire();
    // Voices hold raw pointers into the previous capture's notes, so they must not outlive the
    // switch.
    if (now != current)
    {
        current = now;
        playingGeneration = current != nullptr ? current->generation : 0;
        voices.clear(); // a new capture stops the sounding notes at once
    }
}

void SpectralVoiceEngine::startNote (int note, int velocity7, int offset, double beatStart, double beatsPerSample) noexcept
{
    float velocity = plainVelocity (velocity7);
    if (pendingVelocityLsb >= 0 && offset - pendingVelocityOffset <= 64)
        velocity = fineVelocity (velocity7, pendingVelocityLsb);
    // The velocity prefix is spent by the next note-on, even if it came too early to count or no
    // voice is free.
    pendingVelocityLsb = -1;
    if (static_cast<int> (voices.size()) >= maxVoices)
        return;

    SpectralVoice v;
    v.startBeat = beatStart + offset * beatsPerSample;
    v.frequency = 440.0 * std::pow (2.0, (note - 69) / 12.0);
    v.note = note;
    v.velocity = velocity;
    if (const auto* notes = getNotes())
    {
        // A captured note must start less than 0.6 beats away, and the nearest wins. For a note-on
        // at beat 4.5, captured starts at 4.0 and 4.75 give distances 0.5 and 0.25, so the second
        // is taken.
        double best = 0.6;
        for (const auto& c : *notes)
            if (c.pitch == note)
            {
                const double distance = std::abs (c.start - v.startBeat);
                if (distance < best)
                {
                    best = distance;
                    v.source = &c;
                }
            }
    }
    // The captured gains already carry the original dynamics, so velocity becomes a ratio: playing
    // at the captured velocity gives 1. The threshold avoids dividing by a velocity near zero.
    if (v.source != nullptr)
        v.velocity = v.source->velocity > 0.000001f ? velocity / v.source->velocity : 1.0f;
    voices.push_back (v); // within the reserved room
}

void SpectralVoiceEngine::processBlock (juce::AudioBuffer<float>& dest, int startSample, int n, double b0, double b1,
                                        bool playing, bool rendering) noexcept
{
    if (dest.getNumChannels() < 1)
        return;

    adopt();
    if (playingGeneration != wantedGeneration.load (std::memory_order_acquire))
    {
        if (mayServeOnThisThread (rendering))
        {
            handover.collect();
            loadWanted(); // offline: load in place so the render loses no notes
            adopt();
        }
        else if (! handover.hasPending())
            loadRequest.request();
    }

    const double d = n > 0 ? (b1 - b0) / n : 0.0;
    // Stopping the transport in live playback fades the sounding voices, since their note-offs may
    // never arrive.
    if (wasPlaying && ! playing && ! rendering)
    {
        for (auto& v : voices)
            v.released = true;
        wasPlaying = false;
    }
    else
        wasPlaying = playing;

    const double rate = sampleRate > 0.0 ? sampleRate : 44100.0;
    events.assignOffsets (rate, juce::jmax (0, n - 1), sampleAccurateTiming(), false);
    for (const auto& e : events)
    {
        if (e.isController() && e.data1() == 88)
        {
            pendingVelocityLsb = e.data2();
            pendingVelocityOffset = e.sampleOffset;
        }
        else if (e.isNoteOn())
            startNote (e.data1(), e.data2(), e.sampleOffset, b0, d);
        else if (e.isNoteOff())
        {
            for (auto& v : voices)
                if (v.note == e.data1() && ! v.released)
                    v.released = true;
        }
        else if (e.isController() && (e.data1() == 123 || e.data1() == 120 || e.data1() == 121))
            for (auto& v : voices)
                v.released = true;
    }

    if (voices.empty())
        return;

    dest.setNotClear();
    float* left = dest.getWritePointer (0, startSample);
    float* right = dest.getNumChannels() > 1 ? dest.getWritePointer (1, startSample) : nullptr;
    const double twoPi = juce::MathConstants<double>::twoPi;
    // A full release lasts 4 ms: at 48000 Hz the step is 1/192, so the level reaches zero after
    // about 192 samples.
    const float releaseStep = static_cast<float> ((1.0 / rate) / 0.004);

    for (auto& v : voices)
    {
        for (int i = 0; i < n; ++i)
        {
            // Beats since the voice began. It is negative for samples before the note's offset,
            // which is what starts a note inside a block.
            const double e = b0 + i * d - v.startBeat;
            if (e < 0.0)
                continue;
            double cents = 0.0;
            double level;
            if (v.source != nullptr)
            {
                cents = evaluateContour (v.source->bendTimes, v.source->bendCents, e, v.bendSegment);
                level = v.source->peak * evaluateContour (v.source->gainTimes, v.source->gains, e, v.gainSegment);
                if (e > v.source->length)
                    v.finished = true;
            }
            else
            {
                // d * rate is beats per second, so t is in seconds: the blip rises to about 0.2 in
                // 10 ms and then decays, whatever the tempo.
                const double t = e / juce::jmax (d * rate, 1e-9);
                level = (t < 0.01 ? 20.0 * t : 0.2) * std::exp (-2.0 * t);
                if (e > v.fallbackLength)
                    v.finished = true;
            }
            if (v.released)
            {
                v.releaseLevel -= releaseStep;
                if (v.releaseLevel <= 0.0f)
                {
                    v.finished = true;
                    break;
                }
            }
            // Phase is accumulated rather than computed from time, so a bend changes the pitch
            // without a jump in the waveform. A bend of 1200 cents doubles the step.
            v.phase += std::pow (2.0, cents / 1200.0) * v.frequency * twoPi / rate;
            const float s = static_cast<float> (v.velocity * level * v.releaseLevel * std::cos (v.phase));
            left[i] += s;
            if (right != nullptr)
                right[i] += s;
        }
        v.phase = std::fmod (v.phase, twoPi);
    }
    voices.erase (std::remove_if (voices.begin(), voices.end(), [] (const SpectralVoice& v) { return v.finished; }), voices.end());
}
} // namespace mivodaw::plugins
