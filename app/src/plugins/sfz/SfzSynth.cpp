/*
 * Plays a loaded SFZ instrument by turning timed events into voices and mixing those voices into
 * the caller's buffers. loadFile decodes the samples and fixes each region's ranges, loop and
 * gains in advance. The event methods only queue, and renderBlock sorts the queue, applies each
 * event at its frame and renders the stretches between. Note events pass regionAccepts, then
 * startVoice takes a slot from a fixed pool, and renderVoice steps envelopes, interpolation and
 * filter. Voices hold raw pointers into the region list, and nothing here locks, so loading and
 * rendering must not overlap.
 */
#include "SfzSynth.h"
#include "SfzApi.h"
#include "base/AudioReaderGuard.h"
#include <juce_audio_formats/juce_audio_formats.h>
#include <cmath>
#include <cstdio>
#include <map>

namespace mivodaw::sfz
{
namespace
{
    constexpr int fadeRoom = 64;            // extra voices for stolen notes fading out
    constexpr float stealFadeSeconds = 0.005f;
    // Capacity reserved for the event queue. Events arriving when it is full are dropped and
    // counted.
    constexpr int maxEvents = 8192;

    // Windowed sinc (Kaiser, beta 8) tabulated over 0..halfWidth.
    struct SincTable
    {
        // The kernel reaches 8 sample frames to each side and is tabulated at 512 steps per frame,
        // so a distance of 1.5 frames lies at entry 768.
        static constexpr int halfWidth = 8;
        static constexpr int resolution = 512;
        std::vector<float> h;

        SincTable()
        {
            const double beta = 8.0;
            // Modified Bessel function of order zero by its power series. Each term is the
            // previous one times (x / 2k) squared, and for beta 8 the terms have become negligible
            // long before k reaches 29.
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
            // Two entries beyond halfWidth * resolution: at() reads the entry after its own index,
            // so the entry for x = 8 must exist. It is zero because the window is zero there.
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
            // Straight line between two neighbouring entries. The distance must not be negative,
            // so callers pass an absolute value; anything from 8 frames upward gives 0.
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
        // Built on the first call and shared by every synth in the process.
        static const SincTable table;
        return table;
    }

    std::int64_t metadataFrame (const juce::StringPairArray& values, const char* key)
    {
        // A missing key gives -1, the same mark a region uses for a loop point that was not given.
        const auto v = values.getValue (key, {});
        return v.isEmpty() ? -1 : v.getLargeIntValue();
    }

    std::unique_ptr<SampleData> decode (juce::AudioFormatManager& formats, const juce::File& file)
    {
        auto reader = base::openAudioReader (file, formats);
        // The frame count plus padding on both sides has to fit an int, because the buffer size
        // and the read length are passed as int. Empty or unreadable files also end here with
        // null.
        if (reader == nullptr || reader->lengthInSamples <= 0 || reader->numChannels < 1
            || reader->lengthInSamples > std::numeric_limits<int>::max() - 2 * SampleData::pad)
            return nullptr;
        auto s = std::make_unique<SampleData>();
        s->file = file;
        // Files with more than two channels keep only the first two.
        s->channels = juce::jmin (2, static_cast<int> (reader->numChannels));
        s->frames = reader->lengthInSamples;
        s->rate = reader->sampleRate > 0.0 ? reader->sampleRate : 44100.0;
        juce::AudioBuffer<float> buffer (s->channels, static_cast<int> (s->frames));
        if (! reader->read (&buffer, 0, static_cast<int> (s->frames), 0, true, s->channels > 1))
            return nullptr;
        for (int c = 0; c < s->channels; ++c)
        {
            auto& d = s->data[c];
            // The sample sits between two runs of pad zeros, so the interpolators can read a few
            // frames before the first and after the last without a bounds test for each tap.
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
    // Builds the sinc table now; otherwise the first note rendered at high quality would pay for
    // the allocation and the computation.
    sincTable();
    voices.resize (static_cast<size_t> (maxVoices + fadeRoom));
    // pushEvent stays within this capacity, so queueing an event does not allocate.
    events.reserve (maxEvents);
    // Controllers are kept as 0..1. Volume (7) and expression (11) start full and pan (10) starts
    // in the middle.
    ccValues.fill (0.0);
    ccValues[7] = 1.0;
    ccValues[10] = 0.5;
    ccValues[11] = 1.0;
}

namespace
{
    // amp_veltrack over the velocity curve: the default curve is velocity
    // squared; amp_velcurve_N points replace it (straight lines between them,
    // 0 at velocity 0 and 1 at 127 unless given).
    std::array<float, 128> velocityGains (const Region& r)
    {
        // The points must arrive in rising velocity order, since front and back are taken as the
        // lowest and highest. One point of 0.5 at velocity 64 becomes (0, 0), (64, 0.5), (127, 1),
        // so velocity 32 gives 0.25.
        std::vector<std::pair<int, float>> points = r.ampVelcurve;
        if (! points.empty())
        {
            if (points.front().first > 0)
                points.insert (points.begin(), { 0, 0.0f });
            if (points.back().first < 127)
                points.emplace_back (127, 1.0f);
        }
        std::array<float, 128> out {};
        const float t = r.ampVeltrack / 100.0f;
        for (int v = 0; v < 128; ++v)
        {
            float curve = 0.0f;
            if (points.empty())
                curve = (v / 127.0f) * (v / 127.0f);
            else
                for (size_t k = 0; k + 1 < points.size(); ++k)
                    if (v >= points[k].first && v <= points[k + 1].first)
                    {
                        const int span = points[k + 1].first - points[k].first;
                        // Two points at the same velocity would divide by zero; x = 1 takes the
                        // later point's gain instead.
                        const float x = span > 0 ? static_cast<float> (v - points[k].first) / static_cast<float> (span) : 1.0f;
                        curve = points[k].second + x * (points[k + 1].second - points[k].second);
                        break;
                    }
            // amp_veltrack blends between full gain and the curve. At velocity 64 the default
            // curve is about 0.254, so 100 percent gives 0.254 and 50 percent gives 0.5 + 0.127 =
            // 0.627. A negative value turns the curve over: at -100 percent the gain is 1 - curve,
            // loudest at the softest velocity.
            out[static_cast<size_t> (v)] = t >= 0.0f ? juce::jmax (0.0f, (1.0f - t) + t * curve)
                                                     : juce::jmax (0.0f, (1.0f + t) - t * (1.0f - curve));
        }
        return out;
    }

    // A cross-fade's gain for a position x in 0..1: equal power or plain gain.
    float crossfade (float x, bool power) noexcept
    {
        x = juce::jlimit (0.0f, 1.0f, x);
        return power ? std::sqrt (x) : x;
    }

    float fadeIn (float v, int lo, int hi, bool power) noexcept
    {
        // The two tests come before the division, so lo equal to hi makes a hard step and no
        // division by zero. The defaults 0 and 0 give gain 1 for every note and velocity. With
        // 40..60, note 50 gives x = 0.5: gain 0.707 with equal power, 0.5 without.
        if (v < static_cast<float> (lo))
            return 0.0f;
        if (v >= static_cast<float> (hi))
            return 1.0f;
        return crossfade ((v - static_cast<float> (lo)) / static_cast<float> (hi - lo), power);
    }

    float fadeOut (float v, int lo, int hi, bool power) noexcept
    {
        // Mirror of fadeIn: full up to and including lo, silent above hi. The defaults 127 and 127
        // leave everything at gain 1.
        if (v <= static_cast<float> (lo))
            return 1.0f;
        if (v > static_cast<float> (hi))
            return 0.0f;
        return crossfade ((static_cast<float> (hi) - v) / static_cast<float> (hi - lo), power);
    }
} // namespace

bool Synth::loadFile (const juce::File& file)
{
    // Parsing goes into a local first, so a file that cannot be read leaves the instrument now
    // loaded, and its sounding voices, untouched.
    Program parsed;
    if (! loadSfzFile (file, parsed))
        return false;

    // Voices point into the regions and samples replaced below, so they must be reset before that
    // happens. Queued events belong to the old instrument and go too.
    for (auto& v : voices)
        v = Voice {};
    events.clear();

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    std::vector<std::unique_ptr<SampleData>> loaded;
    // One decode per path, shared by every region that uses the file. A failed decode is
    // remembered as null, so the file is not opened again, while the missing count still rises for
    // each region that wanted it.
    std::map<juce::String, const SampleData*> byPath;
    std::vector<PreparedRegion> prepared;
    int missing = 0;

    for (const auto& r : parsed.regions)
    {
        const auto key = r.sample.getFullPathName();
        const SampleData* sample = nullptr;
        if (auto it = byPath.find (key); it != byPath.end())
            sample = it->second;
        else if (auto s = decode (formats, r.sample))
        {
            // The raw pointer stays good when the list grows or is moved, because the list owns
            // each sample through a unique_ptr and the sample itself does not move.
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
        if (r.offset >= sample->frames)
        {
            parsed.problems.addIfNotAlreadyThere ("offset past the end of " + r.sample.getFileName() + ": region skipped");
            ++parsed.skippedRegions;
            continue;
        }

        PreparedRegion p;
        p.region = r;
        p.sample = sample;
        p.start = juce::jlimit<std::int64_t> (0, sample->frames - 1, r.offset);
        // The region's end names the last frame played, while p.end is one past it: end=999 gives
        // 1000. At least one frame always remains after start.
        p.end = r.end >= 0 ? juce::jlimit<std::int64_t> (p.start + 1, sample->frames, r.end + 1) : sample->frames;
        // Loop points from the region win over those of the sample file, each of the two on its
        // own.
        const std::int64_t ls = r.loopStart >= 0 ? r.loopStart : sample->fileLoopStart;
        const std::int64_t le = r.loopEnd >= 0 ? r.loopEnd : sample->fileLoopEnd;
        const bool hasLoop = ls >= 0 && le > ls;
        // Loop ends are inclusive here. Without a usable loop the whole played range stands in, so
        // a region that asks for looping repeats from p.start to p.end - 1.
        p.loopStart = hasLoop ? juce::jlimit<std::int64_t> (0, sample->frames - 1, ls) : p.start;
        p.loopEnd = hasLoop ? juce::jlimit<std::int64_t> (p.loopStart, sample->frames - 1, le) : p.end - 1;
        // Only an unset mode looks at the loop points: the region then loops if it has a pair and
        // plays once if not.
        p.mode = r.loopMode != LoopMode::unset ? r.loopMode : (hasLoop ? LoopMode::loopContinuous : LoopMode::noLoop);
        p.gain = juce::Decibels::decibelsToGain (r.volume, -144.0f);
        p.ampeg = { r.ampegDelay, r.ampegStart, r.ampegAttack, r.ampegHold, r.ampegDecay, r.ampegSustain, r.ampegRelease };
        // Worked out for all 128 velocities now, so starting a voice costs one lookup.
        p.velocityGain = velocityGains (r);
        prepared.push_back (p);
    }

    // From here the region list must keep its size and place, since voices store the addresses of
    // its elements.
    program = std::move (parsed);
    samples = std::move (loaded);
    regions = std::move (prepared);
    missingSamples = missing;

    // Key switches: the notes inside a region's sw_lokey..sw_hikey, and every
    // sw_last; the one in force at start is the first sw_default given.
    isKeyswitch.fill (false);
    // -1 means no key switch in force, which leaves regions with sw_last silent until one is
    // pressed.
    lastKeyswitch = -1;
    for (const auto& p : regions)
    {
        const auto& r = p.region;
        if (r.swLokey >= 0 && r.swHikey >= r.swLokey)
            for (int n = r.swLokey; n <= juce::jmin (127, r.swHikey); ++n)
                isKeyswitch[static_cast<size_t> (n)] = true;
        if (r.swLast >= 0 && r.swLast < 128)
            isKeyswitch[static_cast<size_t> (r.swLast)] = true;
        if (lastKeyswitch < 0 && r.swDefault >= 0)
            lastKeyswitch = r.swDefault;
    }
    heldNotes.fill ({});
    heldCount = 0;
    reportLoad (file);
    return true;
}

// One line with the ten most used unknown opcodes, one with the values that
// were clamped or refused: a user sees what the library asks of the player.
void Synth::reportLoad (const juce::File& file) const
{
    if (program.unknownOpcodeCount > 0)
        std::fprintf (stderr, "[sfz] %s: %d unknown opcodes ignored, most used: %s\n", file.getFullPathName().toRawUTF8(),
                      program.unknownOpcodeCount, program.mostUsedUnknownOpcodes().toRawUTF8());
    if (! program.problems.isEmpty())
        std::fprintf (stderr, "[sfz] %s: %s\n", file.getFullPathName().toRawUTF8(), program.problems.joinIntoString ("; ").toRawUTF8());
    std::fflush (stderr);
}

// Zero, negative or NaN falls back to 44100. Envelope and delay lengths become sample counts when
// a voice starts, so set the rate before playing notes.
void Synth::setSampleRate (float rate) noexcept { sampleRate = rate > 0.0f ? rate : 44100.0; }

void Synth::setSampleQuality (int mode, int quality) noexcept
{
    // Of the range 0..10, readSample tells three cases apart: up to 1 is linear, 2 is cubic, 3 and
    // above is windowed sinc. Live and offline rendering keep separate settings.
    quality = juce::jlimit (0, 10, quality);
    if (mode == SFZ_PROCESS_FREEWHEELING)
        freewheelQuality = quality;
    else
        liveQuality = quality;
}

// Counts every occupied slot, including voices fading out after being stolen and voices still
// waiting for their delay.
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
    // Growing the vector would allocate, possibly in the audio thread, so a full queue refuses the
    // event and counts it.
    if (events.size() >= events.capacity())
    {
        ++droppedEvents;
        return;
    }
    events.push_back (Event { juce::jmax (0, delay), type, a, value });
}

// These methods only queue. Nothing changes until renderBlock reaches the event, and negative
// delays count as 0.
void Synth::noteOn (int delay, int note, float velocity) noexcept { pushEvent (delay, EventType::noteOn, note, velocity); }
void Synth::noteOff (int delay, int note) noexcept { pushEvent (delay, EventType::noteOff, note, 0.0f); }
void Synth::controller (int delay, int cc, float value) noexcept { pushEvent (delay, EventType::controller, cc, value); }
void Synth::pitchWheel (int delay, int value) noexcept { pushEvent (delay, EventType::pitchWheel, value, 0.0f); }
void Synth::aftertouch (int delay, int value) noexcept { pushEvent (delay, EventType::aftertouch, value, 0.0f); }
void Synth::polyAftertouch (int delay, int note, int value) noexcept
{
    pushEvent (delay, EventType::polyAftertouch, note, static_cast<float> (value));
}
// The channel travels through the queue like a note, so it applies to the notes that come after it
// in time.
void Synth::midiChannel (int delay, int ch) noexcept { pushEvent (delay, EventType::channel, juce::jlimit (1, 16, ch), 0.0f); }

// Takes effect at once and without a fade, unlike the queued events; those still waiting are
// thrown away.
void Synth::allSoundOff() noexcept
{
    for (auto& v : voices)
        v.active = false;
    events.clear();
    heldNotes.fill ({});
    heldCount = 0;
}

void Synth::updatePanAndGain() noexcept
{
    // Both controllers act as squared gains: volume at 0.5 with full expression gives 0.25, about
    // -12 dB. renderVoice reads this gain for every segment, so sounding voices follow it.
    masterGain = static_cast<float> (ccValues[7] * ccValues[7] * ccValues[11] * ccValues[11]);
    // Maps 0..1 to -100..100. startVoice reads it once, so moving the pan controller affects later
    // voices only.
    panOffset = static_cast<float> ((ccValues[10] - 0.5) * 200.0);
}

float Synth::nextRandom() noexcept
{
    // xorshift32: the same seed gives the same choices
    randomState ^= randomState << 13;
    // The state must not be zero, since shifts and xors of zero stay zero. Every draw advances it,
    // including those for offset_random, so those draws also shift the later choices.
    randomState ^= randomState >> 17;
    randomState ^= randomState << 5;
    // The top 24 bits fit a float exactly, so the result stays below 1 and is not rounded up to
    // it.
    return static_cast<float> (randomState >> 8) * (1.0f / 16777216.0f);
}

// Not a plain test: it advances the region's sequence counter when the earlier conditions hold, so
// call it once for each note and region, after the trigger has been checked.
bool Synth::regionAccepts (PreparedRegion& p, int note, float vel127, float random) noexcept
{
    const auto& r = p.region;
    // The upper velocity bound is exclusive at hiVel + 1, so fractional velocities leave no gap
    // between layers: 64.5 belongs to a region ending at 64, not to one starting at 65.
    if (note < r.loKey || note > r.hiKey || vel127 < static_cast<float> (r.loVel) || vel127 >= static_cast<float> (r.hiVel + 1))
        return false;
    if (channel < r.loChan || channel > r.hiChan || bendValue < r.loBend || bendValue > r.hiBend)
        return false;
    if (r.swLast >= 0 && lastKeyswitch != r.swLast)
        return false;
    for (const auto& c : r.ccRanges)
    {
        // Controllers are compared on the 0..127 scale. The small tolerance absorbs the rounding
        // of value / 127 * 127.
        const float value = static_cast<float> (ccValues[static_cast<size_t> (c.cc)] * 127.0);
        if (value < c.lo - 1.0e-3f || value > c.hi + 1.0e-3f)
            return false;
    }
    // the sequence counts every note that reaches the region
    const int step = p.sequence++ % r.seqLength;
    // With seq_length 3 and seq_position 2 the steps run 0, 1, 2 and the region plays on step 1:
    // the 2nd, 5th and 8th note. seq_length must be at least 1 for the remainder to exist.
    if (step != r.seqPosition - 1)
        return false;
    return random >= r.loRand && (random < r.hiRand || r.hiRand >= 1.0f);
}

void Synth::noteOnEvent (int note, float velocity) noexcept
{
    if (note < 0 || note > 127)
        return;
    // Set before the regions are tested, so a key-switch note already selects for itself.
    if (isKeyswitch[static_cast<size_t> (note)])
        lastKeyswitch = note;
    // Taken before this note is counted, because first and legato ask about the notes held until
    // now.
    const bool otherHeld = heldCount > 0;
    auto& h = heldNotes[static_cast<size_t> (note)];
    // A second note-on for a held key restarts its time and velocity but does not raise the count,
    // which keeps heldCount equal to the number of held flags.
    if (! h.held)
        ++heldCount;
    h = { true, velocity, eventTime };

    const float vel127 = velocity * 127.0f;
    // One number for the whole note: regions that split 0..1 between them by lorand and hirand
    // then pick exactly one, which separate draws would not ensure.
    const float random = nextRandom();
    for (auto& r : regions)
    {
        const auto trigger = r.region.trigger;
        if (trigger == Trigger::release || (trigger == Trigger::first && otherHeld) || (trigger == Trigger::legato && ! otherHeld))
            continue;
        if (regionAccepts (r, note, vel127, random))
            startVoice (r, note, velocity, 1.0f, false);
    }
}

void Synth::noteOffEvent (int note) noexcept
{
    if (note < 0 || note > 127)
        return;
    // One-shot regions ignore the note-off and play to their end. Release samples are left out
    // because their note is already off, and fading voices because their short fade must not be
    // lengthened.
    for (auto& v : voices)
        if (v.active && ! v.released && ! v.fading && ! v.releaseTrigger && v.note == note && v.region->mode != LoopMode::oneShot)
        {
            // With the pedal down the voice is only marked; the controller 64 event releases it
            // when the pedal comes up.
            if (sustainDown)
                v.heldByPedal = true;
            else
                releaseVoice (v, v.region->ampeg.release);
        }

    auto& h = heldNotes[static_cast<size_t> (note)];
    // A note-off without a matching note-on ends here, so it starts no release samples and cannot
    // push heldCount below zero.
    if (! h.held)
        return;
    h.held = false;
    --heldCount;

    // release samples, quieter by rt_decay for each second the note was held
    const float heldSeconds = static_cast<float> (static_cast<double> (eventTime - h.onTime) / sampleRate);
    // Release samples are chosen and scaled by the velocity of the note-on, which was kept in
    // heldNotes. With rt_decay 6 and a note held for 2 seconds the extra gain is -12 dB, about
    // 0.25.
    const float vel127 = h.velocity * 127.0f;
    const float random = nextRandom();
    for (auto& r : regions)
        if (r.region.trigger == Trigger::release && regionAccepts (r, note, vel127, random))
            startVoice (r, note, h.velocity, juce::Decibels::decibelsToGain (-r.region.rtDecay * heldSeconds, -144.0f), true);
}

void Synth::applyEvent (const Event& e) noexcept
{
    switch (e.type)
    {
        case EventType::noteOn:
        {
            // Velocity 0 is a note-off, as in MIDI.
            const float velocity = juce::jlimit (0.0f, 1.0f, e.value);
            if (velocity <= 0.0f)
                noteOffEvent (e.a);
            else
                noteOnEvent (e.a, velocity);
            break;
        }
        case EventType::noteOff:
            noteOffEvent (e.a);
            break;
        case EventType::controller:
        {
            if (e.a < 0 || e.a >= numControllers)
                break;
            ccValues[static_cast<size_t> (e.a)] = juce::jlimit (0.0f, 1.0f, e.value);
            if (e.a == 64)
            {
                // The pedal is down from half way: value 64 of 127 is 0.504 and counts as down, 63
                // is 0.496 and counts as up.
                const bool down = e.value >= 0.5f;
                // Only the change from down to up releases the marked voices; repeated values on
                // the same side do nothing to them.
                if (sustainDown && ! down)
                    for (auto& v : voices)
                        if (v.active && v.heldByPedal && ! v.released)
                        {
                            v.heldByPedal = false;
                            releaseVoice (v, v.region->ampeg.release);
                        }
                sustainDown = down;
            }
            else if (e.a == 120)
            {
                // All sound off: voices stop without a release, while controller 123 below lets
                // them run through theirs.
                for (auto& v : voices)
                    v.active = false;
            }
            else if (e.a == 123)
            {
                for (auto& v : voices)
                    if (v.active && ! v.released)
                        releaseVoice (v, v.region->ampeg.release);
                heldNotes.fill ({});
                heldCount = 0;
            }
            updatePanAndGain();
            break;
        }
        case EventType::pitchWheel:
            // Kept in wheel units for the lobend/hibend test; the -1..1 form beside it drives the
            // pitch. The centre of the wheel is 0.
            bendValue = juce::jlimit (-8192, 8191, e.a);
            pitchBend = juce::jlimit (-1.0f, 1.0f, static_cast<float> (e.a) / 8192.0f);
            break;
        case EventType::channel:
            channel = e.a;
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
    // Fading voices do not count towards the limit, so a stolen voice frees its place at once
    // although it still sounds for a moment.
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
    // The victim keeps its slot while it fades, so the new voice goes into another one; fadeRoom
    // is the spare space for this.
    if (sounding >= numVoices && victim != nullptr)
        stopVoice (*victim, true);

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

// A fast stop marks the voice as fading, which takes it out of the polyphony counts, and replaces
// any release already running with the 5 ms fade. A normal stop leaves a running release alone, so
// it is not started afresh.
void Synth::stopVoice (Voice& v, bool fast) noexcept
{
    if (fast)
    {
        v.fading = true;
        releaseVoice (v, stealFadeSeconds);
    }
    else if (v.amp.stage != Stage::release)
        releaseVoice (v, v.region->ampeg.release);
}

// Before a region starts: the voices it chokes (off_by its group) stop, and
// the polyphony limits of its group and of its note make room.
void Synth::makeRoomFor (const PreparedRegion& p, int note) noexcept
{
    const auto& r = p.region;
    // Group 0 means no group and chokes nothing. This runs before the new voice exists, so a
    // region whose off_by is its own group stops earlier voices and not the one about to start.
    if (r.group != 0)
        for (auto& v : voices)
            if (v.active && ! v.fading && v.region->region.offBy == r.group)
                stopVoice (v, v.region->region.offFast);

    auto limit = [&] (int maxVoices, auto&& sameSet)
    {
        if (maxVoices < 1)
            return;
        // Fades the oldest voice until one place is free. With polyphony 2 and two voices
        // sounding, one is stopped, the count falls to 1 and the new voice makes 2. The loop ends
        // because each stopped voice is fading and no longer counted.
        for (;;)
        {
            int count = 0;
            Voice* oldest = nullptr;
            for (auto& v : voices)
                if (v.active && ! v.fading && sameSet (v))
                {
                    ++count;
                    if (oldest == nullptr || v.age < oldest->age)
                        oldest = &v;
                }
            if (count < maxVoices || oldest == nullptr)
                return;
            stopVoice (*oldest, true);
        }
    };
    // A region without a group is limited against its own voices only, recognised by its address.
    limit (r.polyphony, [&] (const Voice& v) { return r.group != 0 ? v.region->region.group == r.group : v.region == &p; });
    limit (r.notePolyphony, [&] (const Voice& v) { return v.note == note && v.region->region.group == r.group; });
}

void Synth::startVoice (const PreparedRegion& r, int note, float velocity, float extraGain, bool releaseTrigger) noexcept
{
    // Must come before a slot is taken, as the voices stopped here change what freeVoiceFor
    // counts.
    makeRoomFor (r, note);
    Voice* slot = freeVoiceFor();
    if (slot == nullptr)
        return;
    auto& v = *slot;
    const auto& rg = r.region;
    // Clears whatever the slot last held, including filter memory and flags of a fade that was cut
    // short.
    v = Voice {};
    v.active = true;
    v.region = &r;
    v.note = note;
    v.age = ++ageCounter;
    v.releaseTrigger = releaseTrigger;
    v.released = releaseTrigger; // its note is already off: a loop_sustain loop plays out
    // Scaling by N + 1 and cutting off the fraction gives 0..N inclusive: with 100, a draw of
    // 0.999 gives 100. The start is then held to the last playable frame.
    const auto extra = rg.offsetRandom > 0 ? static_cast<std::int64_t> (nextRandom() * static_cast<float> (rg.offsetRandom + 1)) : 0;
    v.pos = static_cast<double> (juce::jmin (r.start + extra, r.end - 1));
    // Everything adds up in cents, then becomes a speed ratio: note 72 on a sample centred at 60
    // with 100 cents per key is 1200 cents, a ratio of 2. Velocity is 0..1 here, so pitch_veltrack
    // is reached in full at 1.
    const double cents = (note - rg.pitchKeycenter) * rg.pitchKeytrack + rg.transpose * 100.0 + rg.tune + rg.pitchVeltrack * velocity;
    v.pitchRatio = std::pow (2.0, cents / 1200.0);

    // The gain table needs a whole velocity; the cross-fades below use the unrounded one and so
    // move smoothly.
    const int vel = juce::jlimit (0, 127, static_cast<int> (std::lround (velocity * 127.0f)));
    const float vel127 = velocity * 127.0f;
    const float xf = fadeIn (static_cast<float> (note), rg.xfinLokey, rg.xfinHikey, rg.xfKeyPower)
                     * fadeOut (static_cast<float> (note), rg.xfoutLokey, rg.xfoutHikey, rg.xfKeyPower)
                     * fadeIn (vel127, rg.xfinLovel, rg.xfinHivel, rg.xfVelPower)
                     * fadeOut (vel127, rg.xfoutLovel, rg.xfoutHivel, rg.xfVelPower);
    const float gain = r.gain * r.velocityGain[static_cast<size_t> (vel)] * xf * extraGain;
    const float pan = juce::jlimit (-100.0f, 100.0f, rg.pan + panOffset);
    const float p = (pan + 100.0f) / 200.0f;
    // Mono samples get a constant-power pan. The factor of root 2 makes the centre 1 on both
    // sides, and hard left 1.414 and 0.
    if (r.sample->channels == 1)
    {
        v.gainL = gain * std::sqrt (2.0f) * std::cos (p * juce::MathConstants<float>::halfPi);
        v.gainR = gain * std::sqrt (2.0f) * std::sin (p * juce::MathConstants<float>::halfPi);
    }
    else
    {
        // Stereo samples get a balance control that only turns the far side down: at p = 0.75 the
        // left gain is 0.5 and the right stays 1.
        v.gainL = gain * juce::jmin (1.0f, 2.0f * (1.0f - p));
        v.gainR = gain * juce::jmin (1.0f, 2.0f * p);
    }

    v.startDelay = static_cast<int> (std::lround (rg.delay * sampleRate));
    // The last argument lets the amplitude envelope end the voice when its sustain is 0. The
    // filter envelope passes false, since the sound goes on after its sweep.
    startEg (v.amp, r.ampeg, sampleRate, true);
    if (rg.cutoff >= 0.0f)
    {
        auto& f = v.filter;
        f.type = rg.filType;
        // The offsets are in cents: with fil_keytrack 100 and centre 60, note 72 doubles the
        // cutoff.
        f.baseCutoff = rg.cutoff
                       * static_cast<float> (std::pow (2.0, (rg.filKeytrack * (note - rg.filKeycenter) + rg.filVeltrack * velocity) / 1200.0));
        f.q = 0.7071f * juce::Decibels::decibelsToGain (rg.resonance);
        f.depthCents = rg.filegDepth;
        // Without envelope depth the coefficients computed here serve for the voice's whole life.
        f.moving = rg.filegDepth != 0.0f;
        startEg (v.fil, rg.fileg, sampleRate, false);
        updateFilter (v);
    }
}

// Also sets the flag that lets a loop_sustain voice leave its loop and run on to the region's end.
void Synth::releaseVoice (Voice& v, float seconds) noexcept
{
    v.released = true;
    // A voice that has not begun to sound, or is at level zero, has nothing to fade. Marking it
    // done makes renderVoice free the slot when it next steps the envelope.
    if (v.amp.stage == Stage::delay || v.amp.level <= 0.0f)
    {
        v.amp.stage = Stage::done;
        return;
    }
    releaseEg (v.amp, seconds, sampleRate);
    if (v.filter.type != FilterType::none && v.fil.stage != Stage::done)
        releaseEg (v.fil, v.region->region.fileg.release, sampleRate);
}

void Synth::startEg (Eg& eg, const EgSettings& s, double sr, bool endsAtZeroSustain) noexcept
{
    auto samplesFor = [sr] (float seconds) { return static_cast<int> (std::lround (seconds * sr)); };
    const int attack = samplesFor (s.attack);
    const int decay = samplesFor (s.decay);
    eg = Eg {};
    eg.endsAtZeroSustain = endsAtZeroSustain;
    eg.level = s.start / 100.0f;
    // The attack is linear from the start level: from 20 percent over 400 samples the step is 0.8
    // / 400 = 0.002. Without an attack a step of 1 reaches the top on the first sample.
    eg.attackStep = attack > 0 ? (1.0f - eg.level) / static_cast<float> (attack) : 1.0f;
    // The factor that shrinks the distance to sustain to a thousandth, -60 dB, over the decay
    // time.
    eg.decayCoeff = decay > 0 ? static_cast<float> (std::exp (std::log (0.001) / decay)) : 0.0f;
    eg.sustain = s.sustain / 100.0f;
    eg.holdSamples = samplesFor (s.hold);
    eg.decaySamples = decay;
    eg.stage = Stage::delay;
    eg.stageLeft = samplesFor (s.delay);
}

void Synth::releaseEg (Eg& eg, float seconds, double sr) noexcept
{
    // At least one sample, so the division below is defined. At 48000 Hz the 5 ms fade is 240
    // samples with a factor of about 0.972 each.
    const int n = juce::jmax (1, static_cast<int> (std::lround (seconds * sr)));
    eg.releaseCoeff = static_cast<float> (std::exp (std::log (0.001) / n));
    eg.stage = Stage::release;
    eg.stageLeft = n;
}

// Advances by one sample and returns the level. The loop lets stages of zero length pass within
// the same call: with no hold and no decay, the sample after the attack's peak is already at
// sustain.
float Synth::stepEg (Eg& eg) noexcept
{
    for (;;)
    {
        switch (eg.stage)
        {
            case Stage::delay:
                if (eg.stageLeft > 0)
                {
                    --eg.stageLeft;
                    return 0.0f;
                }
                eg.stage = Stage::attack;
                continue;
            case Stage::attack:
                eg.level += eg.attackStep;
                if (eg.level >= 1.0f)
                {
                    eg.level = 1.0f;
                    eg.stage = Stage::hold;
                    eg.stageLeft = eg.holdSamples;
                }
                return eg.level;
            case Stage::hold:
                if (eg.stageLeft > 0)
                {
                    --eg.stageLeft;
                    return eg.level;
                }
                eg.stage = Stage::decay;
                eg.stageLeft = eg.decaySamples;
                continue;
            case Stage::decay:
                // The decay only comes within a thousandth of its distance to sustain, so the rest
                // is closed here by setting the level.
                if (eg.stageLeft <= 0)
                {
                    eg.level = eg.sustain;
                    eg.stage = Stage::sustain;
                    continue;
                }
                --eg.stageLeft;
                eg.level = eg.sustain + (eg.level - eg.sustain) * eg.decayCoeff;
                return eg.level;
            case Stage::sustain:
                // A silent sustain would otherwise hold a slot until the note-off.
                if (eg.sustain <= 0.0f && eg.endsAtZeroSustain)
                {
                    eg.stage = Stage::done;
                    return 0.0f;
                }
                eg.level = eg.sustain;
                return eg.level;
            case Stage::release:
                // The release stops after its counted length, about 60 dB below where it began,
                // and the remainder is cut to zero.
                if (eg.stageLeft <= 0)
                {
                    eg.stage = Stage::done;
                    eg.level = 0.0f;
                    return 0.0f;
                }
                --eg.stageLeft;
                eg.level *= eg.releaseCoeff;
                return eg.level;
            case Stage::done:
                return 0.0f;
        }
    }
}

// The filter's coefficients from its cutoff (moved by the filter envelope),
// kept below 0.45 of the sample rate so no setting leaves the stable range.
void Synth::updateFilter (Voice& v) noexcept
{
    auto& f = v.filter;
    float cutoff = f.baseCutoff;
    // The depth is in cents at level 1: 1200 cents double the cutoff at the envelope's top.
    if (f.moving)
        cutoff *= std::exp2 (f.depthCents * v.fil.level / 1200.0f);
    cutoff = juce::jlimit (10.0f, 0.45f * static_cast<float> (sampleRate), cutoff);
    const float w = juce::MathConstants<float>::twoPi * cutoff / static_cast<float> (sampleRate);
    if (f.type == FilterType::lpf1p)
    {
        const float a = 1.0f - std::exp (-w);
        f.b0 = a;
        f.a1 = a - 1.0f; // y = a x + (1 - a) y1
        f.b1 = f.b2 = f.a2 = 0.0f;
        return;
    }
    // The two-pole types share cosw, alpha and the denominator and differ only in their
    // numerators. Dividing by a0 afterwards lets the render loop leave that factor out.
    const float cosw = std::cos (w), alpha = std::sin (w) / (2.0f * f.q);
    const float a0 = 1.0f + alpha;
    float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f;
    switch (f.type)
    {
        case FilterType::hpf2p: b0 = (1.0f + cosw) * 0.5f; b1 = -(1.0f + cosw); b2 = b0; break;
        case FilterType::bpf2p: b0 = alpha; b1 = 0.0f; b2 = -alpha; break;
        default: b0 = (1.0f - cosw) * 0.5f; b1 = 1.0f - cosw; b2 = b0; break;
    }
    f.b0 = b0 / a0;
    f.b1 = b1 / a0;
    f.b2 = b2 / a0;
    f.a1 = -2.0f * cosw / a0;
    f.a2 = (1.0f - alpha) / a0;
}

// Returns the sample's value at a fractional position. Its tap range must stay within the zero
// padding that decode puts around the data.
float Synth::readSample (const Voice& v, int channel, double pos, bool looping) const noexcept
{
    const auto& r = *v.region;
    const auto& s = *r.sample;
    const std::int64_t loopLength = r.loopEnd - r.loopStart + 1;
    auto fetch = [&] (std::int64_t j) noexcept
    {
        // Past the loop's end the taps continue at its start, so the seam is interpolated like any
        // other place. With a loop of 100..199, frame 200 reads 100 and 203 reads 103.
        if (looping && j > r.loopEnd && loopLength > 0)
            j = r.loopStart + (j - r.loopStart) % loopLength;
        return s.at (channel, j);
    };

    const std::int64_t i = static_cast<std::int64_t> (std::floor (pos));
    const float f = static_cast<float> (pos - static_cast<double> (i));
    const int quality = freewheeling ? freewheelQuality : liveQuality;

    // Straight line between two frames, the cheapest quality.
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
    // At two frames per output sample the cutoff is 0.5: the kernel stretches to twice its width,
    // needs ceil(8 / 0.5) = 16 taps a side, and removes what would alias. The tap count is capped
    // so reads stay inside the padding.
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
    // A stretched kernel has proportionally larger sums, so multiplying by the cutoff brings the
    // gain back to about 1.
    return static_cast<float> (sum * cutoff);
}

// Adds the voice to the buffers instead of overwriting them, so the caller must have cleared them.
// A voice that ends clears its active flag and returns in the middle of the segment.
void Synth::renderVoice (Voice& v, float* left, float* right, int length) noexcept
{
    const auto& r = *v.region;
    const auto& rg = r.region;
    const auto& s = *r.sample;
    // bend_down is itself signed: a wheel at -0.5 with -200 gives -100 cents. The bend holds for
    // the whole segment, since a wheel event splits the block.
    const float bendCents = pitchBend >= 0.0f ? pitchBend * rg.bendUp : -pitchBend * rg.bendDown;
    const double increment = v.pitchRatio * std::pow (2.0, bendCents / 1200.0) * s.rate / sampleRate;
    const std::int64_t loopLength = r.loopEnd - r.loopStart + 1;
    const bool stereo = s.channels > 1;
    auto& f = v.filter;
    const bool filtered = f.type != FilterType::none;
    constexpr int filterStep = 16; // samples between coefficient updates while the filter envelope moves

    for (int i = 0; i < length; ++i)
    {
        if (v.startDelay > 0)
        {
            --v.startDelay; // the region waits for its delay
            continue;
        }
        // Counted here and not in stepEg, because there the read position would move on during the
        // silence and the start of the sample would be lost.
        if (v.amp.stage == Stage::delay && v.amp.stageLeft > 0)
        {
            --v.amp.stageLeft; // the sample waits for the envelope's delay
            continue;
        }
        const float env = stepEg (v.amp) * masterGain;
        if (v.amp.stage == Stage::done)
        {
            v.active = false;
            return;
        }
        // Tested without a stored state: once the note is released, a loop_sustain voice reads
        // straight on past the loop's end.
        const bool looping = loopLength > 0
                             && (r.mode == LoopMode::loopContinuous || (r.mode == LoopMode::loopSustain && ! v.released));
        if (! looping && v.pos >= static_cast<double> (r.end))
        {
            v.active = false;
            return;
        }
        float a = readSample (v, 0, v.pos, looping);
        float b = stereo ? readSample (v, 1, v.pos, looping) : a;
        if (filtered)
        {
            stepEg (v.fil);
            // The envelope steps on every sample, so its timing stays exact; only the costly
            // coefficient update is limited to every 16th.
            if (f.moving && --f.countdown <= 0)
            {
                updateFilter (v);
                f.countdown = filterStep;
            }
            const int channels = stereo ? 2 : 1;
            float* io[2] = { &a, &b };
            for (int c = 0; c < channels; ++c)
            {
                const float x = *io[c];
                // Second-order section in transposed direct form II, with two memory values for
                // each channel.
                const float y = f.b0 * x + f.z1[c];
                f.z1[c] = f.b1 * x - f.a1 * y + f.z2[c];
                f.z2[c] = f.b2 * x - f.a2 * y;
                *io[c] = y;
            }
            // A mono sample is filtered once and copied, so both sides stay identical before
            // panning.
            if (! stereo)
                b = a;
        }
        left[i] += a * v.gainL * env;
        if (right != nullptr)
            right[i] += b * v.gainR * env;
        v.pos += increment;
        // A loop rather than one subtraction, since at high pitch a step can be longer than a
        // short loop. Subtracting keeps the fraction: 200.25 in a loop of 100..199 becomes 100.25.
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
        // An output pair the host did not provide falls back to the first pair: output 1 needs
        // channels 2 and 3, so at least four. With a single channel only the left side is written.
        if (2 * pair + 1 >= numChannels)
            pair = 0;
        float* left = buffers[2 * pair] + start;
        float* right = numChannels > 2 * pair + 1 ? buffers[2 * pair + 1] + start : nullptr;
        renderVoice (v, left, right, length);
    }
}

void Synth::renderBlock (float** buffers, int numChannels, int numFrames) noexcept
{
    // With nowhere to render, the queued events are discarded and the clock stands still.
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
        // Only a strictly later delay is moved past, so a note-off and a note-on at the same frame
        // keep the order in which they were sent.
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
        // An event beyond the block is applied at its last frame, not carried over. For 512 frames
        // and events at 100 and 300, the segments are 0..99, 100..299 and 300..511.
        const int at = juce::jlimit (0, juce::jmax (0, numFrames - 1), e.delay);
        if (at > pos)
        {
            renderVoices (buffers, numChannels, pos, at - pos);
            pos = at;
        }
        // Absolute time in frames since the synth began rendering, so a note held across many
        // blocks still gives the right duration for rt_decay.
        eventTime = clock + at;
        applyEvent (e);
    }
    events.clear();
    // The rest of the block after the last event, or all of it when there were none.
    renderVoices (buffers, numChannels, pos, numFrames - pos);
    clock += juce::jmax (0, numFrames);
}

// ---------------------------------------------------------------------------
// C-style interface

Synth* sfz_create_synth() { return new Synth(); }
// Every synth from sfz_create_synth is owned by the caller and ends here; null is accepted.
void sfz_free (Synth* s) { delete s; }
bool sfz_load_file (Synth* s, const char* path)
{
    // The path is read as UTF-8. A null synth or path answers false, like a file that cannot be
    // read.
    return s != nullptr && path != nullptr && s->loadFile (juce::File (juce::String::fromUTF8 (path)));
}
// Here and below a null synth makes a setter do nothing and a getter answer 0 or false.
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
// The release velocity in the last argument is ignored; release samples use the velocity of the
// note-on.
void sfz_send_note_off (Synth* s, int delay, int note, int) { if (s) s->noteOff (delay, note); }
void sfz_send_cc (Synth* s, int delay, int cc, int value)
{
    // Brings a 7-bit value to the 0..1 scale used inside, so 127 becomes exactly 1. sfz_send_hdcc
    // passes a value already on that scale.
    if (s) s->controller (delay, cc, static_cast<float> (juce::jlimit (0, 127, value)) / 127.0f);
}
void sfz_send_hdcc (Synth* s, int delay, int cc, float value) { if (s) s->controller (delay, cc, value); }
void sfz_send_pitch_wheel (Synth* s, int delay, int pitch) { if (s) s->pitchWheel (delay, pitch); }
void sfz_send_channel_aftertouch (Synth* s, int delay, int value) { if (s) s->aftertouch (delay, value); }
void sfz_send_poly_aftertouch (Synth* s, int delay, int note, int value) { if (s) s->polyAftertouch (delay, note, value); }
void sfz_all_sound_off (Synth* s) { if (s) s->allSoundOff(); }
void sfz_set_midi_channel (Synth* s, int delay, int channel) { if (s) s->midiChannel (delay, channel); }
void sfz_set_random_seed (Synth* s, unsigned seed) { if (s) s->setRandomSeed (seed); }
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
