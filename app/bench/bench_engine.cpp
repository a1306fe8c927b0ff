// Engine speed: offline render of a 64-track edit (a synth voice and two light
// effects per track, 4 buses fed by sends, a master chain) against the same DSP
// called in a plain loop; scaling from 1 to 8 worker threads; the callback
// time of a 400-track empty edit at 48 kHz / 256 samples; and an edit of 32
// audio tracks playing time-stretched clips (100 bpm loops in a 120 bpm edit)
// beside 32 MIDI tracks, with the stretcher's share of the time.
//
//   bench_engine [--seconds N] [google-benchmark flags]
#include "audioengine/AudioEngine.h"
#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>

using namespace mivodaw::audio;

namespace
{
constexpr int numTracks = 64;
constexpr int numBuses = 4;
constexpr int blockSize = 512;
constexpr double sampleRate = 44100.0;
// Not const because main() can overwrite it from --seconds. The edit builders, the note lists and
// the render ranges read it when they run, so it has to be final before the benchmarks start.
double renderSeconds = 60.0;

//==============================================================================
// The DSP, shared by the plug-ins and the plain loop.
struct SynthVoice
{
    // phase is the position within one cycle, kept in [0, 1), and increment is cycles per sample.
    // level is the envelope that chases target, and lowpass is the memory of the one-pole filter;
    // all of them carry over from one render() call to the next.
    double sr = 44100.0, phase = 0.0, increment = 0.0;
    float level = 0.0f, target = 0.0f, lowpass = 0.0f;

    void noteOn (int note, float velocity)
    {
        // Cycles per sample: note 69 is 440 Hz, so at 44100 Hz the increment is about 0.00998. It
        // is worked out here and not in render(), so sr must be set before the first note.
        increment = juce::MidiMessage::getMidiNoteInHertz (note) / sr;
        target = velocity * 0.2f;
    }

    // Moves just the target. The oscillator keeps running and level fades out over the following
    // render() calls, so the voice still costs the same after a note ends.
    void noteOff() { target = 0.0f; }

    void render (float* out, int num)
    {
        for (int i = 0; i < num; ++i)
        {
            // One-pole smoothing with a time constant of about 500 samples, roughly 11 ms at 44.1
            // kHz. The factor is per sample, so attack and release get shorter in time at a higher
            // sample rate.
            level += (target - level) * 0.002f;
            const float saw = (float) (2.0 * phase - 1.0);
            phase += increment;
            // Wraps the phase back into [0, 1), which holds the saw in [-1, 1) and stops the phase
            // from growing and losing precision over a long render.
            phase -= std::floor (phase);
            lowpass += (saw - lowpass) * 0.15f;
            out[i] = lowpass * level;
        }
    }
};

// Second-order filter in transposed direct form II. One set of coefficients serves both channels,
// while z1 and z2 hold separate state for channels 0 and 1.
struct Biquad
{
    float b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    float z1[2] {}, z2[2] {};

    // Standard bilinear low-pass, with the coefficients divided by a0 so that process() needs no
    // division. b0 + b1 + b2 equals 1 + a1 + a2, so the gain at 0 Hz is one. The filter state is
    // left as it is.
    void setLowPass (double sr, double freq, double q)
    {
        const double w = juce::MathConstants<double>::twoPi * freq / sr;
        const double alpha = std::sin (w) / (2.0 * q), c = std::cos (w), a0 = 1.0 + alpha;
        b0 = (float) ((1.0 - c) / 2.0 / a0);
        b1 = (float) ((1.0 - c) / a0);
        b2 = b0;
        a1 = (float) (-2.0 * c / a0);
        a2 = (float) ((1.0 - alpha) / a0);
    }

    void process (float* d, int num, int ch)
    {
        // The state lives in locals during the loop and is written back after it, so consecutive
        // blocks join without a click. ch indexes two-element arrays and must be 0 or 1.
        float s1 = z1[ch], s2 = z2[ch];

        for (int i = 0; i < num; ++i)
        {
            const float x = d[i];
            const float y = b0 * x + s1;
            s1 = b1 * x - a1 * y + s2;
            s2 = b2 * x - a2 * y;
            d[i] = y;
        }

        z1[ch] = s1;
        z2[ch] = s2;
    }
};

// Memoryless soft clipper, hence a static function: 1.0 becomes 0.5, 3.0 becomes 0.75, and a
// finite input stays within -1 to 1.
struct Drive
{
    static void process (float* d, int num)
    {
        for (int i = 0; i < num; ++i)
            d[i] = d[i] / (1.0f + std::abs (d[i]));
    }
};

//==============================================================================
class BenchSynth : public Plugin
{
public:
    static const char* xmlTypeName;
    explicit BenchSynth (const PluginCreationInfo& i) : Plugin (i) {}
    juce::String getName() const override { return "Bench Synth"; }
    juce::String getPluginType() override { return xmlTypeName; }
    bool isSynth() override { return true; }
    bool takesMidiInput() override { return true; }
    // The reset comes first because it also puts sr back to its default of 44100; the other way
    // round the rate passed in would be lost.
    void initialise (const PluginInitialisationInfo& info) override { voice = {}; voice.sr = info.sampleRate; }

    // Renders the stretch up to each MIDI event, applies the event, then renders the rest, so
    // notes start on their sample and not at the block edge. The voice overwrites channel 0, and
    // the result is then copied to channel 1.
    void applyToBuffer (const PluginRenderContext& rc) override
    {
        auto* out = rc.destBuffer->getWritePointer (0, rc.bufferStartSample);
        int pos = 0;

        for (auto& m : *rc.bufferForMidiMessages)
        {
            // Message times are seconds from the start of the block: 0.002 s at 44.1 kHz is sample
            // 88. The lower limit is pos, so a time before the previous event gives a zero-length
            // render instead of a negative one, and the upper limit keeps writes inside the block.
            const int at = juce::jlimit (pos, rc.bufferNumSamples, (int) std::lround (m.getTimeStamp() * voice.sr));
            voice.render (out + pos, at - pos);
            pos = at;

            if (m.isNoteOn())
                voice.noteOn (m.getNoteNumber(), m.getFloatVelocity());
            else if (m.isNoteOff())
                voice.noteOff();
        }

        voice.render (out + pos, rc.bufferNumSamples - pos);
        // The voice is mono, so the right channel is a copy. The destination needs at least two
        // channels.
        rc.destBuffer->copyFrom (1, rc.bufferStartSample, *rc.destBuffer, 0, rc.bufferStartSample, rc.bufferNumSamples);
    }

    SynthVoice voice;
};

class BenchFilter : public Plugin
{
public:
    static const char* xmlTypeName;
    explicit BenchFilter (const PluginCreationInfo& i) : Plugin (i) {}
    juce::String getName() const override { return "Bench Filter"; }
    juce::String getPluginType() override { return xmlTypeName; }
    // Starts from clean state, then sets a 2 kHz low-pass for the given rate. runPlainLoop() uses
    // the same frequency and Q, and the two must change together or the overhead figure compares
    // different DSP.
    void initialise (const PluginInitialisationInfo& info) override { filter = {}; filter.setLowPass (info.sampleRate, 2000.0, 0.7); }

    void applyToBuffer (const PluginRenderContext& rc) override
    {
        // A buffer flagged as cleared costs nothing here. The filter state is not advanced either;
        // it stays where it was until a block with content arrives.
        if (rc.destBuffer->hasBeenCleared())
            return;

        for (int ch = 0; ch < 2; ++ch)
            filter.process (rc.destBuffer->getWritePointer (ch, rc.bufferStartSample), rc.bufferNumSamples, ch);
    }

    Biquad filter;
};

class BenchDrive : public Plugin
{
public:
    static const char* xmlTypeName;
    explicit BenchDrive (const PluginCreationInfo& i) : Plugin (i) {}
    juce::String getName() const override { return "Bench Drive"; }
    juce::String getPluginType() override { return xmlTypeName; }

    void applyToBuffer (const PluginRenderContext& rc) override
    {
        if (rc.destBuffer->hasBeenCleared())
            return;

        for (int ch = 0; ch < 2; ++ch)
            Drive::process (rc.destBuffer->getWritePointer (ch, rc.bufferStartSample), rc.bufferNumSamples);
    }
};

const char* BenchSynth::xmlTypeName = "benchSynth";
const char* BenchFilter::xmlTypeName = "benchFilter";
const char* BenchDrive::xmlTypeName = "benchDrive";

//==============================================================================
std::atomic<int> benchThreads { 1 };

struct BenchBehaviour : public EngineBehaviour
{
    // Reads the atomic at each call, so a benchmark picks the count by storing benchThreads before
    // its playback context is allocated.
    int getNumberOfCPUsToUseForAudio() override { return benchThreads.load(); }
    bool autoInitialiseDeviceManager() override { return false; }
};

// start and end are sample positions from the beginning of the render, not from a block.
struct Note
{
    std::int64_t start, end;
    int pitch;
};

// One note per beat (120 bpm) on every track, a different line per track.
std::vector<Note> notesForTrack (int track)
{
    std::vector<Note> notes;

    // Two beats per second at 120 bpm, so 60 s gives 120 notes.
    for (int beat = 0; beat < (int) (renderSeconds * 2.0); ++beat)
    {
        // The same line as the MIDI clips in buildBenchEdit(), in seconds instead of beats: a
        // shift of 0.02 beat is 0.01 s and a length of 0.4 beat is 0.2 s. Track 5, beat 3 starts
        // at 1.51 s with pitch 36 + (25 + 21) % 36 = 46. Notes on a track do not overlap, which
        // runPlainLoop() depends on.
        const double start = beat * 0.5 + (track % 4) * 0.01;
        notes.push_back ({ timeToSample (start, sampleRate), timeToSample (start + 0.4 * 0.5, sampleRate),
                           36 + (track * 5 + beat * 7) % 36 });
    }

    return notes;
}

// The bench types must already be registered with the edit's engine, which sharedEngine() does.
Plugin::Ptr make (Edit& e, const char* type) { return e.getPluginCache().createNewPlugin (type, {}); }

std::unique_ptr<Edit> buildBenchEdit (Engine& engine)
{
    auto edit = std::make_unique<Edit> (engine);
    // Buses are ordinary audio tracks here: the first numTracks carry synths, and the last
    // numBuses carry the returns.
    edit->ensureNumberOfAudioTracks (numTracks + numBuses);
    auto tracks = getAudioTracks (*edit);

    for (int t = 0; t < numTracks; ++t)
    {
        auto* track = tracks[t];
        track->pluginList.insertPlugin (make (*edit, BenchSynth::xmlTypeName), 0);
        track->pluginList.insertPlugin (make (*edit, BenchFilter::xmlTypeName), 1);
        track->pluginList.insertPlugin (make (*edit, BenchDrive::xmlTypeName), 2);
        auto send = make (*edit, AuxSendPlugin::xmlTypeName);
        // Bus numbers run from 1 to numBuses and tracks take them in turn, so track 5 sends to bus
        // 2. The returns below use the same numbering; a mismatch would leave a send without its
        // return.
        dynamic_cast<AuxSendPlugin*> (send.get())->setBusNumber (1 + t % numBuses);
        dynamic_cast<AuxSendPlugin*> (send.get())->setGainDb (-6.0f);
        track->pluginList.insertPlugin (send, -1);
        track->getVolumePlugin()->setVolumeDb (-12.0f);
        // Spreads the tracks from -0.8 on the left to 0.775 for track 63. The plain loop repeats
        // this expression and the fader levels, so a change belongs in both places.
        track->getVolumePlugin()->setPan (-0.8f + 1.6f * (float) t / numTracks);

        // One second longer than the render, so the clip's end does not fall inside the measured
        // range.
        auto clip = track->insertMIDIClip ({ 0.0, renderSeconds + 1.0 });

        // Start and length are in beats, with velocity 100. notesForTrack() holds the same pattern
        // in seconds for the plain loop.
        for (int beat = 0; beat < (int) (renderSeconds * 2.0); ++beat)
            clip->getSequence().addNote (36 + (t * 5 + beat * 7) % 36, beat + (t % 4) * 0.02, 0.4, 100, 0, nullptr);
    }

    for (int b = 0; b < numBuses; ++b)
    {
        auto* bus = tracks[numTracks + b];
        auto ret = make (*edit, AuxReturnPlugin::xmlTypeName);
        dynamic_cast<AuxReturnPlugin*> (ret.get())->setBusNumber (1 + b);
        bus->pluginList.insertPlugin (ret, 0);
        bus->pluginList.insertPlugin (make (*edit, BenchFilter::xmlTypeName), 1);
        bus->getVolumePlugin()->setVolumeDb (-6.0f);
    }

    edit->getMasterPluginList().insertPlugin (make (*edit, BenchDrive::xmlTypeName), 0);
    return edit;
}

//==============================================================================
// The same DSP as the edit, called in a plain loop: no graph, no scheduling.
double runPlainLoop()
{
    struct TrackDsp
    {
        SynthVoice voice;
        Biquad filter;
        std::vector<Note> notes;
        // next is the note in progress or the next to start, and on tells which of its two ends
        // comes next. next advances at the note's end, so every note gives two events.
        size_t next = 0;
        bool on = false;
        float left = 0, right = 0;
    };

    std::vector<TrackDsp> tracks ((size_t) numTracks);
    std::vector<Biquad> busFilters ((size_t) numBuses);

    for (int t = 0; t < numTracks; ++t)
    {
        auto& d = tracks[(size_t) t];
        d.voice.sr = sampleRate;
        d.filter.setLowPass (sampleRate, 2000.0, 0.7);
        d.notes = notesForTrack (t);
        // Turns fader level and pan into one gain per channel before the clock starts; the loop
        // then just multiplies.
        getGainsFromVolumeFaderPositionAndPan (decibelsToVolumeFaderPosition (-12.0f), -0.8f + 1.6f * (float) t / numTracks,
                                               PanLaw3dBCenter, d.left, d.right);
    }

    for (auto& f : busFilters)
        f.setLowPass (sampleRate, 2000.0, 0.7);

    float busLeft = 0, busRight = 0;
    getGainsFromVolumeFaderPositionAndPan (decibelsToVolumeFaderPosition (-6.0f), 0.0f, PanLaw3dBCenter, busLeft, busRight);
    const float sendGain = volumeFaderPositionToGain (decibelsToVolumeFaderPosition (-6.0f));
    float masterLeft = 0, masterRight = 0;
    getGainsFromVolumeFaderPositionAndPan (decibelsToVolumeFaderPosition (0.0f), 0.0f, PanLaw3dBCenter, masterLeft, masterRight);

    // One track buffer is reused for all tracks: each is rendered, mixed into its bus and the
    // master, and then overwritten by the next.
    juce::AudioBuffer<float> track (2, blockSize), master (2, blockSize);
    std::vector<juce::AudioBuffer<float>> buses;

    for (int b = 0; b < numBuses; ++b)
        buses.emplace_back (2, blockSize);

    // Writes to a volatile count as observable, so the compiler cannot drop the audio work whose
    // results feed it.
    volatile float sink = 0.0f;
    const auto total = timeToSample (renderSeconds, sampleRate);
    // Note lists, coefficients and buffers are ready by now, so the time covers processing alone.
    const auto started = std::chrono::steady_clock::now();

    for (std::int64_t pos = 0; pos < total; pos += blockSize)
    {
        // The last block can be shorter: 60 s is 2646000 samples, which is 5167 blocks of 512 and
        // one of 496.
        const int n = (int) std::min<std::int64_t> (blockSize, total - pos);
        master.clear();

        for (auto& b : buses)
            b.clear();

        for (int t = 0; t < numTracks; ++t)
        {
            auto& d = tracks[(size_t) t];
            auto* out = track.getWritePointer (0);
            int at = 0;

            // Handles all note starts and ends that fall in this block, in time order. A start at
            // sample 22050 lies in the block from 22016, so 34 samples are rendered before
            // noteOn().
            while (d.next < d.notes.size())
            {
                const auto& note = d.notes[d.next];
                const auto event = d.on ? note.end : note.start;

                // The event belongs to a later block; next and on keep their values and the search
                // resumes there.
                if (event >= pos + n)
                    break;

                const int offset = (int) (event - pos);
                d.voice.render (out + at, offset - at);
                at = offset;

                if (d.on)
                {
                    d.voice.noteOff();
                    d.on = false;
                    ++d.next;
                }
                else
                {
                    // Velocity 100 of 127, as in the MIDI clips, scaled to the 0 to 1 range that
                    // noteOn() expects.
                    d.voice.noteOn (note.pitch, 100.0f / 127.0f);
                    d.on = true;
                }
            }

            d.voice.render (out + at, n - at);
            // The copy to the right channel comes before the filter, so filter and drive run twice
            // per track, as they do in the plug-in chain.
            track.copyFrom (1, 0, track, 0, 0, n);

            for (int ch = 0; ch < 2; ++ch)
            {
                d.filter.process (track.getWritePointer (ch), n, ch);
                Drive::process (track.getWritePointer (ch), n);
            }

            track.applyGain (0, 0, n, d.left);
            track.applyGain (1, 0, n, d.right);

            for (int ch = 0; ch < 2; ++ch)
                sink = sink + juce::FloatVectorOperations::findMaximum (track.getReadPointer (ch), n);

            for (int ch = 0; ch < 2; ++ch)
            {
                // The send is taken after the track's fader and pan gains, and the same signal
                // also goes straight to the master.
                buses[(size_t) (t % numBuses)].addFrom (ch, 0, track, ch, 0, n, sendGain);
                master.addFrom (ch, 0, track, ch, 0, n);
            }
        }

        // Runs after all tracks, since a bus is complete only when its last sender has been added.
        for (int b = 0; b < numBuses; ++b)
        {
            auto& bus = buses[(size_t) b];

            for (int ch = 0; ch < 2; ++ch)
                busFilters[(size_t) b].process (bus.getWritePointer (ch), n, ch);

            bus.applyGain (0, 0, n, busLeft);
            bus.applyGain (1, 0, n, busRight);

            for (int ch = 0; ch < 2; ++ch)
            {
                sink = sink + juce::FloatVectorOperations::findMaximum (bus.getReadPointer (ch), n);
                master.addFrom (ch, 0, bus, ch, 0, n);
            }
        }

        // The master chain: drive first, then the 0 dB fader. Drive is not linear, so swapping
        // them would change the result at other fader levels.
        for (int ch = 0; ch < 2; ++ch)
            Drive::process (master.getWritePointer (ch), n);

        master.applyGain (0, 0, n, masterLeft);
        master.applyGain (1, 0, n, masterRight);
        sink = sink + master.getSample (0, 0);
    }

    return std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count();
}

//==============================================================================
// 32 audio tracks of stretched clips and 32 MIDI tracks (the synth tracks of
// the edit above, without buses).
constexpr int numStretchedTracks = 32, numMidiTracks = 32;

juce::File stretchFixtureFolder()
{
    // Built on the first call and kept for the life of the process, so later edits reuse the
    // files. Whatever an earlier run left in the folder is deleted first.
    static const juce::File folder = []
    {
        auto f = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("mivodaw-bench-stretch");
        f.deleteRecursively();
        f.createDirectory();

        // Four 2-bar loops at 100 bpm (4.8 s): chords of decaying partials
        // with a click on each beat.
        for (int k = 0; k < 4; ++k)
        {
            const int n = (int) (4.8 * sampleRate);
            juce::AudioBuffer<float> b (2, n);

            for (int i = 0; i < n; ++i)
            {
                const double t = i / sampleRate;
                // One beat at 100 bpm lasts 0.6 s, so this restarts at each beat and the click
                // below fires eight times in 4.8 s.
                const double sinceBeat = std::fmod (t, 0.6);
                // The click fades with a time constant of 25 ms. 6000 is in radians per second,
                // about 955 Hz.
                float v = (float) (0.05 * std::exp (-sinceBeat * 40.0) * std::sin (6000.0 * t));

                // Four harmonics of 110, 130, 150 or 170 Hz, quieter as h rises but steady in
                // time. Their amplitudes add up to about 0.083, and with the click's 0.05 the sum
                // stays far from clipping.
                for (int h = 1; h <= 4; ++h)
                    v += (float) (0.04 / h * std::sin (juce::MathConstants<double>::twoPi * (110.0 + 20.0 * k) * h * t));

                b.setSample (0, i, v);
                b.setSample (1, i, v * 0.9f);
            }

            auto file = f.getChildFile ("loop" + juce::String (k) + ".wav");
            juce::WavAudioFormat wav;
            // The writer takes over the released stream. It is destroyed at the end of each pass,
            // which finishes the file before any clip opens it.
            std::unique_ptr<juce::AudioFormatWriter> w (wav.createWriterFor (file.createOutputStream().release(), sampleRate, 2, 24, {}, 0));
            w->writeFromAudioSampleBuffer (b, 0, n);
        }

        return f;
    }();

    return folder;
}

std::unique_ptr<Edit> buildStretchEdit (Engine& engine, TimeStretcher::Mode mode)
{
    auto edit = std::make_unique<Edit> (engine);
    edit->ensureNumberOfAudioTracks (numStretchedTracks + numMidiTracks);
    auto tracks = getAudioTracks (*edit);
    const auto folder = stretchFixtureFolder();

    for (int t = 0; t < numStretchedTracks; ++t)
    {
        auto* track = tracks[t];
        // Four files serve 32 tracks, and the starts are staggered by 0 to 70 ms so the clips do
        // not all loop at the same instant.
        auto clip = track->insertWaveClip ("loop", folder.getChildFile ("loop" + juce::String (t % 4) + ".wav"),
                                           { { 0.01 * (t % 8), renderSeconds + 1.0 }, 0.0 });
        // Eight beats in 4.8 s set the source tempo at 100 bpm. Following the edit's 120 bpm, one
        // pass takes 4.0 s, so the stretcher has to shorten the audio to 5/6 of its length.
        clip->getLoopInfo().setNumBeats (8.0);        // 4.8 s at 100 bpm
        clip->setLoopRangeBeats ({ 0.0, 8.0 });
        clip->setTimeStretchMode (mode);
        clip->setAutoTempo (true);                    // plays at the edit's 120 bpm
        track->getVolumePlugin()->setVolumeDb (-18.0f);
    }

    for (int t = 0; t < numMidiTracks; ++t)
    {
        auto* track = tracks[numStretchedTracks + t];
        track->pluginList.insertPlugin (make (*edit, BenchSynth::xmlTypeName), 0);
        track->pluginList.insertPlugin (make (*edit, BenchFilter::xmlTypeName), 1);
        track->pluginList.insertPlugin (make (*edit, BenchDrive::xmlTypeName), 2);
        track->getVolumePlugin()->setVolumeDb (-12.0f);
        auto clip = track->insertMIDIClip ({ 0.0, renderSeconds + 1.0 });

        for (int beat = 0; beat < (int) (renderSeconds * 2.0); ++beat)
            clip->getSequence().addNote (36 + (t * 5 + beat * 7) % 36, beat + (t % 4) * 0.02, 0.4, 100, 0, nullptr);
    }

    return edit;
}

//==============================================================================
struct Results
{
    std::map<int, double> engineSeconds; // by thread count, best run
    // Zero means the floor has not been run; main() then leaves out the lines that need it.
    double floorSeconds = 0.0;
    std::map<int, double> emptyCallbackSeconds;

    struct Stretch
    {
        // Both values come from the same run, so their ratio is a real share and not a mix of two
        // runs.
        double seconds = 0.0, stretcherSeconds = 0.0;
    };

    std::map<std::pair<int, int>, Stretch> stretch; // (mode, threads) -> best run
};

Results results;

Engine& sharedEngine()
{
    // One engine for all benchmarks, created on first use. The flag below keeps the bench types
    // from being registered again on later calls.
    static Engine engine ("mivodaw-bench", nullptr, std::make_unique<BenchBehaviour>());
    static bool registered = false;

    if (! registered)
    {
        engine.getPluginManager().createBuiltInType<BenchSynth>();
        engine.getPluginManager().createBuiltInType<BenchFilter>();
        engine.getPluginManager().createBuiltInType<BenchDrive>();
        registered = true;
    }

    return engine;
}

// Keeps the smallest value per key; the first value for a key is taken as it is. With 3.2, 2.9 and
// 3.0 the map ends at 2.9.
void keepBest (std::map<int, double>& m, int key, double value)
{
    auto it = m.find (key);

    if (it == m.end() || value < it->second)
        m[key] = value;
}

void BM_EngineOfflineRender (benchmark::State& state)
{
    const int threads = (int) state.range (0);
    auto& engine = sharedEngine();
    auto edit = buildBenchEdit (engine);

    for (auto _ : state)
    {
        Renderer::Parameters p (*edit);
        p.time = { 0.0, renderSeconds };
        p.blockSizeForAudio = blockSize;
        p.sampleRateForAudio = sampleRate;
        p.numThreads = threads;
        std::int64_t written = 0;

        const auto started = std::chrono::steady_clock::now();
        // The callback just counts samples and drops the audio, so no file writing enters the
        // time.
        auto result = Renderer::render (p, [&] (const juce::AudioBuffer<float>&, int, int num) { written += num; return true; });
        const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count();

        if (! result.wasOk())
            state.SkipWithError (result.getErrorMessage().toRawUTF8());

        // The benchmark is registered with manual time, so this value is what gets reported;
        // building the edit above is not part of it.
        state.SetIterationTime (seconds);
        keepBest (results.engineSeconds, threads, seconds);
        state.counters["xRealTime"] = renderSeconds / seconds;
    }

    edit.reset();
}

double renderOnce (Edit& edit, int threads)
{
    Renderer::Parameters p (edit);
    p.time = { 0.0, renderSeconds };
    p.blockSizeForAudio = blockSize;
    p.sampleRateForAudio = sampleRate;
    p.numThreads = threads;

    const auto started = std::chrono::steady_clock::now();
    Renderer::render (p, [] (const juce::AudioBuffer<float>&, int, int) { return true; });
    return std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count();
}

// The floor and the one-thread engine render, alternating, so that both see
// the same machine (other programs share it).
void BM_PlainLoopFloor (benchmark::State& state)
{
    auto edit = buildBenchEdit (sharedEngine());

    for (auto _ : state)
    {
        const double seconds = runPlainLoop();
        state.SetIterationTime (seconds);
        results.floorSeconds = results.floorSeconds > 0.0 ? std::min (results.floorSeconds, seconds) : seconds;
        state.counters["xRealTime"] = renderSeconds / seconds;

        // This render is outside the floor's reported time, but it competes for the one-thread
        // best in engineSeconds. Running this benchmark alone is therefore enough for the overhead
        // line.
        keepBest (results.engineSeconds, 1, renderOnce (*edit, 1));
    }
}

void BM_EmptyEdit400Callback (benchmark::State& state)
{
    const int threads = (int) state.range (0);
    // Must come before the playback context is allocated below, so that the engine sees this count
    // through BenchBehaviour.
    benchThreads.store (threads);
    auto& engine = sharedEngine();
    auto edit = std::make_unique<Edit> (engine);
    edit->ensureNumberOfAudioTracks (400);
    // Without a device attached, the renderManually() calls below drive the context, at the rate
    // and block size set here.
    edit->getTransport().setContextAttachedToDevice (false);
    edit->getTransport().ensureContextAllocated();
    auto* context = edit->getCurrentPlaybackContext();
    context->deviceSettingsChanged (48000.0, 256);
    edit->getTransport().play (false);

    juce::AudioBuffer<float> out (2, 256);

    // About 1.07 s of audio, left out of the timing.
    for (int i = 0; i < 200; ++i) // warm up
        context->renderManually (out, 0, 256);

    for (auto _ : state)
    {
        constexpr int blocks = 2000;
        const auto started = std::chrono::steady_clock::now();

        for (int i = 0; i < blocks; ++i)
            context->renderManually (out, 0, 256);

        // Mean over 2000 callbacks, so a single slow one is averaged away and does not show up as
        // a peak.
        const double perBlock = std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count() / blocks;
        state.SetIterationTime (perBlock);
        keepBest (results.emptyCallbackSeconds, threads, perBlock);
        // A block lasts 256 / 48000 s = 5.33 ms; a 100 us callback is about 0.019 of it.
        state.counters["fractionOfBlock"] = perBlock / (256.0 / 48000.0);
    }

    // The edit goes first, while the thread count it ran with is still in place; then the default
    // of one is restored for later benchmarks.
    edit.reset();
    benchThreads.store (1);
}

void BM_StretchedClipsRender (benchmark::State& state)
{
    const auto mode = (TimeStretcher::Mode) state.range (0);
    const int threads = (int) state.range (1);
    auto& engine = sharedEngine();
    auto edit = buildStretchEdit (engine, mode);

    for (auto _ : state)
    {
        Renderer::Parameters p (*edit);
        p.time = { 0.0, renderSeconds };
        p.blockSizeForAudio = blockSize;
        p.sampleRateForAudio = sampleRate;
        p.numThreads = threads;

        // The profile counter is shared by all stretchers, so it is cleared before each run and
        // switched on just around the render.
        TimeStretcher::resetProfile();
        TimeStretcher::setProfilingEnabled (true);
        const auto started = std::chrono::steady_clock::now();
        auto result = Renderer::render (p, [] (const juce::AudioBuffer<float>&, int, int) { return true; });
        const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count();
        TimeStretcher::setProfilingEnabled (false);

        if (! result.wasOk())
            state.SkipWithError (result.getErrorMessage().toRawUTF8());

        const double stretcher = (double) TimeStretcher::getProfiledNanoseconds() * 1.0e-9;
        state.SetIterationTime (seconds);
        state.counters["xRealTime"] = renderSeconds / seconds;
        // Stretcher time is compared with wall time times threads, since it can build up on
        // several threads at once: 2 s of stretching in a 1 s render on 8 threads is 0.25.
        state.counters["stretcherShare"] = stretcher / (seconds * threads);

        // Looking up a new key creates an entry of zeros, which is why zero seconds means no run
        // yet.
        auto& best = results.stretch[{ (int) mode, threads }];

        if (best.seconds == 0.0 || seconds < best.seconds)
            best = { seconds, stretcher };
    }

    edit.reset();
}

// One iteration per repetition makes each repetition call the function again with a newly built
// edit. The best over the five repetitions ends up in results.
BENCHMARK (BM_EngineOfflineRender)->Arg (1)->Arg (2)->Arg (4)->Arg (8)->UseManualTime()->Iterations (1)->Repetitions (5)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_PlainLoopFloor)->UseManualTime()->Iterations (1)->Repetitions (5)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_EmptyEdit400Callback)->Arg (1)->Arg (8)->UseManualTime()->Iterations (1)->Repetitions (3)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_StretchedClipsRender)
    ->Args ({ TimeStretcher::rubberband, 1 })->Args ({ TimeStretcher::rubberband, 8 })
    ->Args ({ TimeStretcher::soundtouchBetter, 1 })->Args ({ TimeStretcher::soundtouchBetter, 8 })
    ->UseManualTime()->Iterations (1)->Repetitions (2)->Unit (benchmark::kMillisecond);
} // namespace

int main (int argc, char** argv)
{
    // Read before any benchmark runs, since the edits and loops depend on it. Text that is not a
    // number reads as 0 and is raised to 1 s; if the option is repeated, the last one counts.
    for (int i = 1; i + 1 < argc; ++i)
        if (juce::String (argv[i]) == "--seconds")
            renderSeconds = juce::jmax (1.0, juce::String (argv[i + 1]).getDoubleValue());

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // count() is checked first because operator[] would insert a zero entry, which the loop below
    // would print as a run and divide by. A benchmark filter can leave either thread count out.
    auto engine1 = results.engineSeconds.count (1) ? results.engineSeconds[1] : 0.0;
    auto engine8 = results.engineSeconds.count (8) ? results.engineSeconds[8] : 0.0;

    std::printf ("\n== engine summary (best of the runs; %.0f s of audio, %d tracks, %d buses, %d-sample blocks, %d CPUs) ==\n",
                 renderSeconds, numTracks, numBuses, blockSize, juce::SystemStats::getNumCpus());

    for (auto [threads, seconds] : results.engineSeconds)
        std::printf ("offline render, %d thread(s): %.3f s = %.1f x real time\n", threads, seconds, renderSeconds / seconds);

    if (results.floorSeconds > 0.0)
        std::printf ("plain DSP loop (floor), 1 thread: %.3f s = %.1f x real time\n", results.floorSeconds, renderSeconds / results.floorSeconds);

    // 11 s against a floor of 10 s prints +10.0 %; a negative figure means the engine's best run
    // beat the loop's.
    if (engine1 > 0.0 && results.floorSeconds > 0.0)
        std::printf ("engine overhead over the floor (1 thread): %+.1f %% (goal <= 10 %%)\n", (engine1 / results.floorSeconds - 1.0) * 100.0);

    if (engine1 > 0.0 && engine8 > 0.0)
        std::printf ("speed-up 8 threads over 1: %.2f x (goal >= 5 x)\n", engine1 / engine8);

    for (auto [threads, seconds] : results.emptyCallbackSeconds)
        std::printf ("400-track empty edit, %d thread(s): %.1f us per callback = %.2f %% of a 48 kHz / 256 block (goal < 5 %%)\n",
                     threads, seconds * 1.0e6, seconds / (256.0 / 48000.0) * 100.0);

    // The key is (mode, threads), so the lines come out grouped by stretcher mode with rising
    // thread counts.
    for (auto [key, r] : results.stretch)
    {
        const auto [mode, threads] = key;
        std::printf ("%d stretched audio tracks (%s) + %d MIDI tracks, %d thread(s): %.3f s = %.1f x real time; stretcher %.1f %% of the %s\n",
                     numStretchedTracks, TimeStretcher::getNameOfMode ((TimeStretcher::Mode) mode).toRawUTF8(), numMidiTracks, threads,
                     r.seconds, renderSeconds / r.seconds, 100.0 * r.stretcherSeconds / (r.seconds * threads),
                     threads == 1 ? "render time" : "threads' time");
    }

    // Shows how busy the machine was at the end of the run. The file exists on Linux; where it is
    // missing the text after the colon is empty.
    std::printf ("load average: %s\n", juce::File ("/proc/loadavg").loadFileAsString().trim().toRawUTF8());
    return 0;
}
