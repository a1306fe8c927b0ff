#include "SfzSynth.h"
#include "SfzApi.h"
#include "base/AudioReaderGuard.h"
#include <juce_audio_formats/juce_audio_formats.h>
#include <cmath>
#include <map>

namespace mivodaw::sfz
{
namespace
{
    constexpr int fadeRoom = 64;            // extra voices for stolen notes fading out
    constexpr float stealFadeSeconds = 0.005f;
    constexpr int maxEvents = 8192;

    // Windowed sinc (Kaiser, beta 8) tabulated over 0..halfWidth.
    struct SincTable
    {
        static constexpr int halfWidth = 8;
        static constexpr int resolution = 512;
        std::vector<float> h;

        SincTable()
        {
            const double beta = 8.0;
            auto bessel0 = [] (double x)
            {
                double sum = 1.0, term = 1.0;
                for (int k = 1; k < 30; ++k)
                {
                    term *= (x / (2.0 * k)) * (x / (2.0 * k));
                    sum += term;
                }
                return sum;
            };
            const int n = halfWidth * resolution + 2;
            h.resize (static_cast<size_t> (n));
            const double norm = bessel0 (beta);
            for (int i = 0; i < n; ++i)
            {
                const double x = static_cast<double> (i) / resolution;
                const double sinc = x == 0.0 ? 1.0 : std::sin (juce::MathConstants<double>::pi * x) / (juce::MathConstants<double>::pi * x);
                const double r = x / halfWidth;
                const double w = r >= 1.0 ? 0.0 : bessel0 (beta * std::sqrt (1.0 - r * r)) / norm;
                h[static_cast<size_t> (i)] = static_cast<float> (sinc * w);
            }
        }

        float at (double x) const noexcept // x >= 0
        {
            const double t = x * resolution;
            const int i = static_cast<int> (t);
            if (i >= halfWidth * resolution)
                return 0.0f;
            const float f = static_cast<float> (t - i);
            return h[static_cast<size_t> (i)] + f * (h[static_cast<size_t> (i) + 1] - h[static_cast<size_t> (i)]);
        }
    };

    const SincTable& sincTable()
    {
        static const SincTable table;
        return table;
    }

    std::int64_t metadataFrame (const juce::StringPairArray& values, const char* key)
    {
        const auto v = values.getValue (key, {});
        return v.isEmpty() ? -1 : v.getLargeIntValue();
    }

    std::unique_ptr<SampleData> decode (juce::AudioFormatManager& formats, const juce::File& file)
    {
        auto reader = base::openAudioReader (file, formats);
        if (reader == nullptr || reader->lengthInSamples <= 0 || reader->numChannels < 1
            || reader->lengthInSamples > std::numeric_limits<int>::max() - 2 * SampleData::pad)
            return nullptr;
        auto s = std::make_unique<SampleData>();
        s->file = file;
        s->channels = juce::jmin (2, static_cast<int> (reader->numChannels));
        s->frames = reader->lengthInSamples;
        s->rate = reader->sampleRate > 0.0 ? reader->sampleRate : 44100.0;
        juce::AudioBuffer<float> buffer (s->channels, static_cast<int> (s->frames));
        if (! reader->read (&buffer, 0, static_cast<int> (s->frames), 0, true, s->channels > 1))
            return nullptr;
        for (int c = 0; c < s->channels; ++c)
        {
            auto& d = s->data[c];
            d.assign (static_cast<size_t> (s->frames + 2 * SampleData::pad), 0.0f);
            std::copy (buffer.getReadPointer (c), buffer.getReadPointer (c) + s->frames, d.begin() + SampleData::pad);
        }
        if (reader->metadataValues.getValue ("NumSampleLoops", "0").getIntValue() > 0)
        {
            s->fileLoopStart = metadataFrame (reader->metadataValues, "Loop0Start");
            s->fileLoopEnd = metadataFrame (reader->metadataValues, "Loop0End");
        }
        return s;
    }
} // namespace

Synth::Synth()
{
    sincTable();
    voices.resize (static_cast<size_t> (maxVoices + fadeRoom));
    events.reserve (maxEvents);
    ccValues.fill (0.0);
    ccValues[7] = 1.0;
    ccValues[10] = 0.5;
    ccValues[11] = 1.0;
}

bool Synth::loadFile (const juce::File& file)
{
    Program parsed;
    if (! loadSfzFile (file, parsed))
        return false;

    for (auto& v : voices)
        v = Voice {};
    events.clear();

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    std::vector<std::unique_ptr<SampleData>> loaded;
    std::map<juce::String, const SampleData*> byPath;
    std::vector<PreparedRegion> prepared;
    int missing = 0;

    for (const auto& r : parsed.regions)
    {
        if (r.trigger == Trigger::release)
            continue;
        const auto key = r.sample.getFullPathName();
        const SampleData* sample = nullptr;
        if (auto it = byPath.find (key); it != byPath.end())
            sample = it->second;
        else if (auto s = decode (formats, r.sample))
        {
            sample = s.get();
            byPath[key] = sample;
            loaded.push_back (std::move (s));
        }
        else
            byPath[key] = nullptr;
        if (sample == nullptr)
        {
            ++missing;
            continue;
        }

        PreparedRegion p;
        p.region = r;
        p.sample = sample;
        p.start = juce::jlimit<std::int64_t> (0, sample->frames - 1, r.offset);
        p.end = r.end >= 0 ? juce::jlimit<std::int64_t> (p.start + 1, sample->frames, r.end + 1) : sample->frames;
        const std::int64_t ls = r.loopStart >= 0 ? r.loopStart : sample->fileLoopStart;
        const std::int64_t le = r.loopEnd >= 0 ? r.loopEnd : sample->fileLoopEnd;
        const bool hasLoop = ls >= 0 && le > ls;
        p.loopStart = hasLoop ? juce::jlimit<std::int64_t> (0, sample->frames - 1, ls) : p.start;
        p.loopEnd = hasLoop ? juce::jlimit<std::int64_t> (p.loopStart, sample->frames - 1, le) : p.end - 1;
        p.mode = r.loopMode != LoopMode::unset ? r.loopMode : (hasLoop ? LoopMode::loopContinuous : LoopMode::noLoop);
        p.gain = juce::Decibels::decibelsToGain (r.volume, -144.0f);
        prepared.push_back (p);
    }

    program = std::move (parsed);
    samples = std::move (loaded);
    regions = std::move (prepared);
    missingSamples = missing;
    return true;
}

void Synth::setSampleRate (float rate) noexcept { sampleRate = rate > 0.0f ? rate : 44100.0; }

void Synth::setSampleQuality (int mode, int quality) noexcept
{
    quality = juce::jlimit (0, 10, quality);
    if (mode == SFZ_PROCESS_FREEWHEELING)
        freewheelQuality = quality;
    else
        liveQuality = quality;
}

int Synth::getNumActiveVoices() const noexcept
{
    int n = 0;
    for (const auto& v : voices)
        n += v.active ? 1 : 0;
    return n;
}

// ---------------------------------------------------------------------------
// Events

void Synth::pushEvent (int delay, EventType type, int a, float value) noexcept
{
    if (events.size() >= events.capacity())
    {
        ++droppedEvents;
        return;
    }
    events.push_back (Event { juce::jmax (0, delay), type, a, value });
}

void Synth::noteOn (int delay, int note, float velocity) noexcept { pushEvent (delay, EventType::noteOn, note, velocity); }
void Synth::noteOff (int delay, int note) noexcept { pushEvent (delay, EventType::noteOff, note, 0.0f); }
void Synth::controller (int delay, int cc, float value) noexcept { pushEvent (delay, EventType::controller, cc, value); }
void Synth::pitchWheel (int delay, int value) noexcept { pushEvent (delay, EventType::pitchWheel, value, 0.0f); }
void Synth::aftertouch (int delay, int value) noexcept { pushEvent (delay, EventType::aftertouch, value, 0.0f); }
void Synth::polyAftertouch (int delay, int note, int value) noexcept
{
    pushEvent (delay, EventType::polyAftertouch, note, static_cast<float> (value));
}

void Synth::allSoundOff() noexcept
{
    for (auto& v : voices)
        v.active = false;
    events.clear();
}

void Synth::updatePanAndGain() noexcept
{
    masterGain = static_cast<float> (ccValues[7] * ccValues[7] * ccValues[11] * ccValues[11]);
    panOffset = static_cast<float> ((ccValues[10] - 0.5) * 200.0);
}

void Synth::applyEvent (const Event& e) noexcept
{
    switch (e.type)
    {
        case EventType::noteOn:
        {
            const float velocity = juce::jlimit (0.0f, 1.0f, e.value);
            if (velocity <= 0.0f)
            {
                applyEvent (Event { e.delay, EventType::noteOff, e.a, 0.0f });
                return;
            }
            const float vel127 = velocity * 127.0f;
            for (const auto& r : regions)
                if (e.a >= r.region.loKey && e.a <= r.region.hiKey && vel127 >= static_cast<float> (r.region.loVel)
                    && vel127 < static_cast<float> (r.region.hiVel + 1))
                    startVoice (r, e.a, velocity);
            break;
        }
        case EventType::noteOff:
            for (auto& v : voices)
                if (v.active && ! v.released && ! v.fading && v.note == e.a && v.region->mode != LoopMode::oneShot)
                {
                    if (sustainDown)
                        v.heldByPedal = true;
                    else
                        releaseVoice (v, v.region->region.ampegRelease);
                }
            break;
        case EventType::controller:
        {
            if (e.a < 0 || e.a >= numControllers)
                break;
            ccValues[static_cast<size_t> (e.a)] = juce::jlimit (0.0f, 1.0f, e.value);
            if (e.a == 64)
            {
                const bool down = e.value >= 0.5f;
                if (sustainDown && ! down)
                    for (auto& v : voices)
                        if (v.active && v.heldByPedal && ! v.released)
                        {
                            v.heldByPedal = false;
                            releaseVoice (v, v.region->region.ampegRelease);
                        }
                sustainDown = down;
            }
            else if (e.a == 120)
            {
                for (auto& v : voices)
                    v.active = false;
            }
            else if (e.a == 123)
            {
                for (auto& v : voices)
                    if (v.active && ! v.released)
                        releaseVoice (v, v.region->region.ampegRelease);
            }
            updatePanAndGain();
            break;
        }
        case EventType::pitchWheel:
            pitchBend = juce::jlimit (-1.0f, 1.0f, static_cast<float> (e.a) / 8192.0f);
            break;
        case EventType::aftertouch:
        case EventType::polyAftertouch:
            break; // no region of this player reacts to pressure
    }
}

// ---------------------------------------------------------------------------
// Voices

Synth::Voice* Synth::freeVoiceFor() noexcept
{
    int sounding = 0;
    Voice* victim = nullptr;
    for (auto& v : voices)
        if (v.active && ! v.fading)
        {
            ++sounding;
            // the oldest released voice, else the oldest
            if (victim == nullptr || (v.released && ! victim->released) || (v.released == victim->released && v.age < victim->age))
                victim = &v;
        }
    if (sounding >= numVoices && victim != nullptr)
    {
        victim->fading = true;
        releaseVoice (*victim, stealFadeSeconds);
    }

    Voice* oldestFading = nullptr;
    for (auto& v : voices)
    {
        if (! v.active)
            return &v;
        if (v.fading && (oldestFading == nullptr || v.age < oldestFading->age))
            oldestFading = &v;
    }
    return oldestFading; // every slot busy: cut the oldest fade short
}

void Synth::startVoice (const PreparedRegion& r, int note, float velocity) noexcept
{
    Voice* slot = freeVoiceFor();
    if (slot == nullptr)
        return;
    auto& v = *slot;
    const auto& rg = r.region;
    v = Voice {};
    v.active = true;
    v.region = &r;
    v.note = note;
    v.age = ++ageCounter;
    v.pos = static_cast<double> (r.start);
    const double semitones = (note - rg.pitchKeycenter) * rg.pitchKeytrack / 100.0 + rg.transpose + rg.tune / 100.0;
    v.pitchRatio = std::pow (2.0, semitones / 12.0);

    const float t = rg.ampVeltrack / 100.0f;
    const float velGain = juce::jmax (0.0f, (1.0f - t) + t * velocity * velocity);
    const float gain = r.gain * velGain;
    const float pan = juce::jlimit (-100.0f, 100.0f, rg.pan + panOffset);
    const float p = (pan + 100.0f) / 200.0f;
    if (r.sample->channels == 1)
    {
        v.gainL = gain * std::sqrt (2.0f) * std::cos (p * juce::MathConstants<float>::halfPi);
        v.gainR = gain * std::sqrt (2.0f) * std::sin (p * juce::MathConstants<float>::halfPi);
    }
    else
    {
        v.gainL = gain * juce::jmin (1.0f, 2.0f * (1.0f - p));
        v.gainR = gain * juce::jmin (1.0f, 2.0f * p);
    }

    const double sr = sampleRate;
    auto samplesFor = [sr] (float seconds) { return static_cast<int> (std::lround (seconds * sr)); };
    const int attack = samplesFor (rg.ampegAttack);
    const int decay = samplesFor (rg.ampegDecay);
    v.attackStep = attack > 0 ? 1.0f / static_cast<float> (attack) : 1.0f;
    v.decayCoeff = decay > 0 ? static_cast<float> (std::exp (std::log (0.001) / decay)) : 0.0f;
    v.sustain = rg.ampegSustain / 100.0f;
    v.stage = Stage::delay;
    v.stageLeft = samplesFor (rg.ampegDelay);
    v.level = 0.0f;
    // hold and decay lengths are kept in stageLeft when their stages begin
}

void Synth::releaseVoice (Voice& v, float seconds) noexcept
{
    v.released = true;
    if (v.stage == Stage::delay || v.level <= 0.0f)
    {
        v.stage = Stage::done;
        return;
    }
    const int n = juce::jmax (1, static_cast<int> (std::lround (seconds * sampleRate)));
    v.releaseCoeff = static_cast<float> (std::exp (std::log (0.001) / n));
    v.stage = Stage::release;
    v.stageLeft = n;
}

float Synth::nextEnvelope (Voice& v) noexcept
{
    const auto& rg = v.region->region;
    for (;;)
    {
        switch (v.stage)
        {
            case Stage::delay:
                if (v.stageLeft > 0)
                {
                    --v.stageLeft;
                    return 0.0f;
                }
                v.stage = Stage::attack;
                continue;
            case Stage::attack:
                v.level += v.attackStep;
                if (v.level >= 1.0f)
                {
                    v.level = 1.0f;
                    v.stage = Stage::hold;
                    v.stageLeft = static_cast<int> (std::lround (rg.ampegHold * sampleRate));
                }
                return v.level;
            case Stage::hold:
                if (v.stageLeft > 0)
                {
                    --v.stageLeft;
                    return v.level;
                }
                v.stage = Stage::decay;
                v.stageLeft = static_cast<int> (std::lround (rg.ampegDecay * sampleRate));
                continue;
            case Stage::decay:
                if (v.stageLeft <= 0)
                {
                    v.level = v.sustain;
                    v.stage = Stage::sustain;
                    continue;
                }
                --v.stageLeft;
                v.level = v.sustain + (v.level - v.sustain) * v.decayCoeff;
                return v.level;
            case Stage::sustain:
                if (v.sustain <= 0.0f)
                {
                    v.stage = Stage::done;
                    return 0.0f;
                }
                v.level = v.sustain;
                return v.level;
            case Stage::release:
                if (v.stageLeft <= 0)
                {
                    v.stage = Stage::done;
                    return 0.0f;
                }
                --v.stageLeft;
                v.level *= v.releaseCoeff;
                return v.level;
            case Stage::done:
                return 0.0f;
        }
    }
}

float Synth::readSample (const Voice& v, int channel, double pos, bool looping) const noexcept
{
    const auto& r = *v.region;
    const auto& s = *r.sample;
    const std::int64_t loopLength = r.loopEnd - r.loopStart + 1;
    auto fetch = [&] (std::int64_t j) noexcept
    {
        if (looping && j > r.loopEnd && loopLength > 0)
            j = r.loopStart + (j - r.loopStart) % loopLength;
        return s.at (channel, j);
    };

    const std::int64_t i = static_cast<std::int64_t> (std::floor (pos));
    const float f = static_cast<float> (pos - static_cast<double> (i));
    const int quality = freewheeling ? freewheelQuality : liveQuality;

    if (quality <= 1)
        return fetch (i) + f * (fetch (i + 1) - fetch (i));

    if (quality == 2)
    {
        // 4-point cubic Hermite
        const float xm1 = fetch (i - 1), x0 = fetch (i), x1 = fetch (i + 1), x2 = fetch (i + 2);
        const float c1 = 0.5f * (x1 - xm1);
        const float c2 = xm1 - 2.5f * x0 + 2.0f * x1 - 0.5f * x2;
        const float c3 = 0.5f * (x2 - xm1) + 1.5f * (x0 - x1);
        return ((c3 * f + c2) * f + c1) * f + x0;
    }

    // Windowed sinc (16 taps), narrowed below the output's Nyquist when the
    // sample is read faster than one frame per output sample.
    const auto& table = sincTable();
    const double increment = v.pitchRatio * s.rate / sampleRate;
    const double cutoff = increment > 1.0 ? 1.0 / increment : 1.0;
    const int taps = juce::jmin (SampleData::pad - 2, static_cast<int> (std::ceil (SincTable::halfWidth / cutoff)));
    double sum = 0.0;
    for (int k = -taps + 1; k <= taps; ++k)
    {
        const float w = table.at (std::abs (static_cast<double> (k) - f) * cutoff);
        if (w != 0.0f)
            sum += static_cast<double> (w) * fetch (i + k);
    }
    return static_cast<float> (sum * cutoff);
}

void Synth::renderVoice (Voice& v, float* left, float* right, int length) noexcept
{
    const auto& r = *v.region;
    const auto& rg = r.region;
    const auto& s = *r.sample;
    const float bendCents = pitchBend >= 0.0f ? pitchBend * rg.bendUp : -pitchBend * rg.bendDown;
    const double increment = v.pitchRatio * std::pow (2.0, bendCents / 1200.0) * s.rate / sampleRate;
    const std::int64_t loopLength = r.loopEnd - r.loopStart + 1;

    for (int i = 0; i < length; ++i)
    {
        if (v.stage == Stage::delay && v.stageLeft > 0)
        {
            --v.stageLeft; // the sample waits for the envelope's delay
            continue;
        }
        const float env = nextEnvelope (v) * masterGain;
        if (v.stage == Stage::done)
        {
            v.active = false;
            return;
        }
        const bool looping = loopLength > 0
                             && (r.mode == LoopMode::loopContinuous || (r.mode == LoopMode::loopSustain && ! v.released));
        if (! looping && v.pos >= static_cast<double> (r.end))
        {
            v.active = false;
            return;
        }
        const float a = readSample (v, 0, v.pos, looping);
        const float b = s.channels > 1 ? readSample (v, 1, v.pos, looping) : a;
        left[i] += a * v.gainL * env;
        if (right != nullptr)
            right[i] += b * v.gainR * env;
        v.pos += increment;
        if (looping)
            while (v.pos >= static_cast<double> (r.loopEnd + 1))
                v.pos -= static_cast<double> (loopLength);
    }
}

void Synth::renderVoices (float** buffers, int numChannels, int start, int length) noexcept
{
    if (length <= 0)
        return;
    for (auto& v : voices)
    {
        if (! v.active)
            continue;
        int pair = v.region->region.output;
        if (2 * pair + 1 >= numChannels)
            pair = 0;
        float* left = buffers[2 * pair] + start;
        float* right = numChannels > 2 * pair + 1 ? buffers[2 * pair + 1] + start : nullptr;
        renderVoice (v, left, right, length);
    }
}

void Synth::renderBlock (float** buffers, int numChannels, int numFrames) noexcept
{
    if (buffers == nullptr || numChannels < 1)
    {
        events.clear();
        return;
    }
    for (int c = 0; c < numChannels; ++c)
        if (buffers[c] != nullptr)
            std::fill (buffers[c], buffers[c] + juce::jmax (0, numFrames), 0.0f);

    // order by delay, keeping arrival order (insertion sort: no allocation)
    for (size_t i = 1; i < events.size(); ++i)
    {
        const Event e = events[i];
        size_t j = i;
        while (j > 0 && events[j - 1].delay > e.delay)
        {
            events[j] = events[j - 1];
            --j;
        }
        events[j] = e;
    }

    int pos = 0;
    for (const auto& e : events)
    {
        const int at = juce::jlimit (0, juce::jmax (0, numFrames - 1), e.delay);
        if (at > pos)
        {
            renderVoices (buffers, numChannels, pos, at - pos);
            pos = at;
        }
        applyEvent (e);
    }
    events.clear();
    renderVoices (buffers, numChannels, pos, numFrames - pos);
}

// ---------------------------------------------------------------------------
// C-style interface

Synth* sfz_create_synth() { return new Synth(); }
void sfz_free (Synth* s) { delete s; }
bool sfz_load_file (Synth* s, const char* path)
{
    return s != nullptr && path != nullptr && s->loadFile (juce::File (juce::String::fromUTF8 (path)));
}
void sfz_set_sample_rate (Synth* s, float rate) { if (s) s->setSampleRate (rate); }
void sfz_set_samples_per_block (Synth* s, int n) { if (s) s->setSamplesPerBlock (n); }
void sfz_set_num_voices (Synth* s, int n) { if (s) s->setNumVoices (n); }
int sfz_get_num_voices (Synth* s) { return s ? s->getNumVoices() : 0; }
void sfz_set_sample_quality (Synth* s, ProcessMode mode, int q) { if (s) s->setSampleQuality (mode, q); }
int sfz_get_sample_quality (Synth* s, ProcessMode mode) { return s ? s->getSampleQuality (mode) : 0; }
void sfz_enable_freewheeling (Synth* s) { if (s) s->setFreewheeling (true); }
void sfz_disable_freewheeling (Synth* s) { if (s) s->setFreewheeling (false); }
bool sfz_is_freewheeling (Synth* s) { return s != nullptr && s->isFreewheeling(); }
void sfz_send_hd_note_on (Synth* s, int delay, int note, float velocity) { if (s) s->noteOn (delay, note, velocity); }
void sfz_send_note_off (Synth* s, int delay, int note, int) { if (s) s->noteOff (delay, note); }
void sfz_send_cc (Synth* s, int delay, int cc, int value)
{
    if (s) s->controller (delay, cc, static_cast<float> (juce::jlimit (0, 127, value)) / 127.0f);
}
void sfz_send_hdcc (Synth* s, int delay, int cc, float value) { if (s) s->controller (delay, cc, value); }
void sfz_send_pitch_wheel (Synth* s, int delay, int pitch) { if (s) s->pitchWheel (delay, pitch); }
void sfz_send_channel_aftertouch (Synth* s, int delay, int value) { if (s) s->aftertouch (delay, value); }
void sfz_send_poly_aftertouch (Synth* s, int delay, int note, int value) { if (s) s->polyAftertouch (delay, note, value); }
void sfz_all_sound_off (Synth* s) { if (s) s->allSoundOff(); }
void sfz_render_block (Synth* s, float** buffers, int numChannels, int numFrames)
{
    if (s) s->renderBlock (buffers, numChannels, numFrames);
}
int sfz_get_num_regions (Synth* s) { return s ? s->getNumRegions() : 0; }
int sfz_get_num_active_voices (Synth* s) { return s ? s->getNumActiveVoices() : 0; }
int sfz_get_num_preloaded_samples (Synth* s) { return s ? s->getNumSamples() : 0; }
int sfz_get_unknown_opcode_count (Synth* s) { return s ? s->getUnknownOpcodeCount() : 0; }
int sfz_get_missing_sample_count (Synth* s) { return s ? s->getMissingSampleCount() : 0; }
double sfz_get_cc_value (Synth* s, int cc) { return s ? s->getCcValue (cc) : 0.0; }
} // namespace mivodaw::sfz
