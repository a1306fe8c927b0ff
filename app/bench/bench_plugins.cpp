// Faust instrument cost at 48 kHz with 512-sample blocks, one instrument with
// 16 voices held:
//  - through the engine: the built-in "supersaw" in a FaustInstrumentPlugin on
//    an edit's track, each block rendered by the edit's playback context, and
//    the same design written as Faust source compiled at run time by the
//    libfaust interpreter (its band-limited saws are the Faust library's, not
//    the built-in's wavetables, so the pair is close but not identical);
//  - the instrument core alone with one design compiled both ways from the
//    same source (generated C++ against the interpreter), for the exact
//    built-in / interpreted ratio.
// Reports the cost of one voice as a share of the block's real-time budget
// and the interpreted / built-in ratios.
// The SFZ instrument core with a generated program of 64 regions (16 key
// zones, each a 4-sample round robin, with a two-pole low-pass moved by its
// filter envelope, amplitude envelopes and looped stereo samples) and 128
// voices sounding: the share of a 512-sample block at 48 kHz on one core, in
// live quality (cubic) and in the offline render's quality (windowed sinc).
#include "audioengine/AudioEngine.h"
#include "plugins/FaustDsp.h"
#include "plugins/FaustInstrumentCore.h"
#include "plugins/FaustInstrumentPlugin.h"
#include "plugins/FaustJit.h"
#include "plugins/PluginTypes.h"
#include "plugins/sfz/SfzApi.h"
#include "plugins/sfz/SfzInstrumentCore.h"
#include <juce_audio_formats/juce_audio_formats.h>
#include <benchmark/benchmark.h>
#include <faust/dsp/dsp.h>
#include <faust/gui/UI.h>
#include <faust/gui/meta.h>
#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#if defined(__GNUC__)
 #pragma GCC diagnostic push
 #pragma GCC diagnostic ignored "-Wunused-parameter"
 #pragma GCC diagnostic ignored "-Wshadow"
#endif
#include "BenchVoice.h"
#if defined(__GNUC__)
 #pragma GCC diagnostic pop
#endif

namespace
{
// main writes this text to instruments/bench_voice.dsp in the scratch root, and the interpreted
// core run asks for it by the name "bench_voice". The generated run uses the BenchVoice class
// instead, so an edit here must also reach BenchVoice.h, or the ratio would compare two different
// designs.
const char* kBenchVoiceSource = R"(declare name "bench_voice";
import("stdfaust.lib");

freq = hslider("freq", 220, 20, 20000, 0.01);
gain = hslider("gain", 0.5, 0, 1, 0.01);
gate = button("gate");
cutoff = hslider("cutoff", 2000, 50, 16000, 1);
res = hslider("res", 0.4, 0, 0.95, 0.01);

env = en.adsr(0.005, 0.2, 0.7, 0.3, gate);
osc = (os.sawtooth(freq) + os.sawtooth(freq * 1.007)) * 0.5;
voice = osc : fi.resonlp(cutoff * (0.3 + 0.7 * env), 1 + res * 8, 1) * env * gain;
process = voice <: _, _;
)";

// The built-in supersaw as Faust source: seven band-limited saws evenly
// detuned around the note, a linear ADSR (decay 0.2 s, sustain 0.8), a
// third-order low-pass at "cutoff" with gain 0.869, the same on both outputs.
const char* kSupersawSource = R"(declare name "supersaw_src";
import("stdfaust.lib");

attack = hslider("attack", 0.02, 0.001, 1, 0.001);
cutoff = hslider("cutoff", 7000, 500, 12000, 1);
detune = hslider("detune", 0.02, 0, 0.1, 0.001);
freq = hslider("freq", 220, 20, 4000, 0.001);
gain = hslider("gain", 0.5, 0, 1, 0.01);
gate = button("gate");
release = hslider("release", 0.3, 0.02, 2, 0.001);

env = en.adsr(attack, 0.2, 0.8, release, gate);
saws = par(m, 7, os.sawtooth(freq * (1 + (3 - m) * detune))) :> _ / 7;
process = saws * env * gain : fi.lowpass(3, cutoff) * 0.869 <: _, _;
)";

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int voices = 16;
// The time one block may take before it falls behind real time: 512 / 48000 s = 10.67 ms, or about
// 10,666,667 ns. sampleRate being a double keeps the division from truncating to zero.
constexpr double budgetNs = blockSize / sampleRate * 1.0e9;

// ns per block: core generated / core interpreted / engine built-in /
// engine interpreted / engine with the instrument idle.
enum Slot { coreBuiltIn, coreInterpreted, engineBuiltIn, engineInterpreted, engineIdle, numSlots };
// Zero means that the case has no result, because it was filtered out on the command line or was
// skipped with an error; main tests for this before it prints or divides. The benchmark library
// may call a function several times with growing iteration counts, and each call overwrites the
// slot, so the last one stands.
double nsPerBlock[numSlots] {};

// ns is the cost of a whole block, not of one voice. With 1,066,667 ns and 16 sounding voices the
// block share is 10 % and the voice share 0.625 %. The idle case passes 0 voices and gets no voice
// share, which also avoids a division by zero.
void report (benchmark::State& state, Slot slot, double ns, int sounding)
{
    nsPerBlock[slot] = ns;
    state.counters["block_share_pct"] = 100.0 * ns / budgetNs;
    if (sounding > 0)
        state.counters["voice_share_pct"] = 100.0 * (ns / sounding) / budgetNs;
}

//==============================================================================
// The instrument core alone.
void runCoreHeld (benchmark::State& state, bool builtIn)
{
    mivodaw::plugins::FaustInstrumentCore core;
    // The replacement source ignores the requested name and hands out a new BenchVoice per call,
    // owned by the returned build. Without it the core looks up "bench_voice" by its own means,
    // which is the interpreted case.
    if (builtIn)
        core.setDesignSource ([] (const std::string&)
        {
            mivodaw::FaustDspBuild b;
            b.dsp.reset (new BenchVoice());
            b.builtIn = true;
            return b;
        });
    mivodaw::plugins::FaustInstrumentSettings s;
    s.dspName = "bench_voice";
    s.voiceCount = voices;
    core.setSettings (s);
    core.initialise (sampleRate, blockSize);
    // The per-voice figures divide by 16, so a pool of another size would make them wrong.
    // Returning before the timed loop leaves this slot of nsPerBlock untouched.
    if (core.getNumSlots() != voices)
    {
        state.SkipWithError ("the voice pool was not built");
        return;
    }

    juce::AudioBuffer<float> buffer (2, blockSize);
    // The notes are queued between beginBlock and processBlock, at time 0.0 of the block. They are
    // 16 different pitches, 40, 42 and so on up to 70, and no note-off follows, so they stay held.
    // This first block, which takes in the note-ons, runs before the clock starts.
    core.beginBlock();
    for (int v = 0; v < voices; ++v)
        core.addMidi (juce::MidiMessage::noteOn (1, 40 + 2 * v, static_cast<juce::uint8> (100)), 0.0);
    buffer.clear();
    core.processBlock (buffer, 0, blockSize, true, false);

    // A clock of its own, because the summary printed by main needs the time per block and the
    // library's state does not hand its measurement to the function. It spans the whole loop, so
    // clearing the buffer and beginBlock count towards the figure.
    const auto start = std::chrono::steady_clock::now();
    std::int64_t blocks = 0;
    for (auto _ : state)
    {
        buffer.clear();
        core.beginBlock();
        core.processBlock (buffer, 0, blockSize, true, false);
        // Using a sample of the result keeps the compiler from dropping the rendering as work
        // without effect.
        benchmark::DoNotOptimize (buffer.getReadPointer (0)[blockSize - 1]);
        ++blocks;
    }
    const double ns = std::chrono::duration<double, std::nano> (std::chrono::steady_clock::now() - start).count() / static_cast<double> (blocks);
    report (state, builtIn ? coreBuiltIn : coreInterpreted, ns, voices);
}

void BM_Core_BenchVoice16_Generated (benchmark::State& state) { runCoreHeld (state, true); }
void BM_Core_BenchVoice16_Interpreted (benchmark::State& state) { runCoreHeld (state, false); }

//==============================================================================
// Through the engine: one track, one FaustInstrumentPlugin, 16 notes held.
struct BenchBehaviour : public mivodaw::audio::EngineBehaviour
{
    // One processor for audio, so that the engine's figures can be read as shares of a single core
    // like those of the bare core.
    int getNumberOfCPUsToUseForAudio() override { return 1; }
    // No audio device is opened; the blocks come from the renderManually calls in runEngineHeld.
    bool autoInitialiseDeviceManager() override { return false; }
};

std::unique_ptr<mivodaw::audio::Engine> engineInstance; // destroyed before JUCE shuts down

// Built on first use, so a run filtered to the core or SFZ cases never creates an engine. The
// plugin types are registered here once, before any caller can ask the plugin manager for a
// "faustInstrument". The edits of all engine cases share this instance.
mivodaw::audio::Engine& sharedEngine()
{
    if (engineInstance == nullptr)
    {
        engineInstance = std::make_unique<mivodaw::audio::Engine> ("mivodaw-bench", nullptr, std::make_unique<BenchBehaviour>());
        mivodaw::registerPluginTypes (engineInstance->getPluginManager());
    }
    return *engineInstance;
}

void runEngineHeld (benchmark::State& state, const char* design, Slot slot, bool withNotes)
{
    using namespace mivodaw::audio;
    // Every call builds a fresh edit, so no notes or voices carry over from an earlier case or an
    // earlier call of the same one.
    auto edit = std::make_unique<Edit> (sharedEngine());
    edit->ensureNumberOfAudioTracks (1);
    auto* track = getAudioTracks (*edit)[0];
    // The plugin is described by its saved state: the type selects the registered plugin, "dsp"
    // names the design and "voices" sizes its pool to the number of notes held below.
    juce::ValueTree s ("PLUGIN");
    s.setProperty ("type", "faustInstrument", nullptr);
    s.setProperty ("dsp", design, nullptr);
    s.setProperty ("voices", voices, nullptr);
    auto plugin = sharedEngine().getPluginManager().createPlugin (*edit, s, true);
    auto* instrument = dynamic_cast<mivodaw::FaustInstrumentPlugin*> (plugin.get());
    track->pluginList.insertPlugin (plugin, 0);
    if (withNotes)
    {
        // The loop runs through the timeline much faster than real time, so the clip and its notes
        // have to outlast every iteration. The clip's 3600 s are 337,500 blocks of 512 samples.
        // The note lengths are in beats, not seconds.
        auto clip = track->insertMIDIClip ({ 0.0, 3600.0 });
        for (int v = 0; v < voices; ++v)
            clip->getSequence().addNote (40 + 2 * v, 0.0, 7000.0, 100, 0, nullptr);
    }

    // The context is detached from the device before it is allocated, then told the sample rate
    // and block size by hand, since no device is there to supply them. This has to be done before
    // playback starts and the first block is rendered.
    edit->getTransport().setContextAttachedToDevice (false);
    edit->getTransport().ensureContextAllocated();
    auto* context = edit->getCurrentPlaybackContext();
    context->deviceSettingsChanged (sampleRate, blockSize);
    edit->getTransport().play (false);
    juce::AudioBuffer<float> out (2, blockSize);
    // 50 blocks are 25,600 samples or 0.53 s, which also covers the 0.02 s attack and 0.2 s decay
    // of the supersaw source, so the timed blocks fall in its sustain.
    for (int i = 0; i < 50; ++i) // past the attacks
        context->renderManually (out, 0, blockSize);

    // Counts the slots that hold a note; a negative note marks a free one. The idle case is
    // expected to find none and passes that 0 on to report.
    int sounding = 0;
    const auto& core = instrument->getCore();
    for (int v = 0; v < core.getNumSlots(); ++v)
        sounding += core.getSlotState (v).note >= 0 ? 1 : 0;
    // With fewer voices sounding, the block would look cheaper than it is and be divided among the
    // wrong number of voices, so the case gives no figure at all.
    if (withNotes && sounding != voices)
    {
        state.SkipWithError ("not every voice sounds");
        return;
    }

    const auto start = std::chrono::steady_clock::now();
    std::int64_t blocks = 0;
    for (auto _ : state)
    {
        context->renderManually (out, 0, blockSize);
        benchmark::DoNotOptimize (out.getReadPointer (0)[blockSize - 1]);
        ++blocks;
    }
    const double ns = std::chrono::duration<double, std::nano> (std::chrono::steady_clock::now() - start).count() / static_cast<double> (blocks);
    report (state, slot, ns, sounding);
    // Playback is stopped after the result is stored and before the edit is destroyed, both
    // outside the measured time.
    edit->getTransport().stop (false, false);
    edit.reset();
}

void BM_Engine_Supersaw16_BuiltIn (benchmark::State& state) { runEngineHeld (state, "supersaw", engineBuiltIn, true); }
void BM_Engine_Supersaw16_Interpreted (benchmark::State& state) { runEngineHeld (state, "supersaw_src", engineInterpreted, true); }
// The same edit and instrument without a clip: what the engine and a silent instrument cost per
// block. main subtracts this from the two supersaw cases to isolate the voices.
void BM_Engine_Supersaw_Idle (benchmark::State& state) { runEngineHeld (state, "supersaw", engineIdle, false); }

//==============================================================================
// The SFZ instrument: 64 regions, 128 voices held.
juce::File sfzProgram()
{
    // The program is generated on the first call and its path is kept, so both quality cases play
    // the same files and main can find the folder again to delete it.
    static juce::File program;
    if (program.existsAsFile())
        return program;
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("mivodaw-bench-sfz-" + juce::String (juce::Time::currentTimeMillis()));
    folder.createDirectory();
    juce::WavAudioFormat wav;
    // loop_continuous matters most here: the samples last one second, and without the loop the
    // held voices would run out while being timed.
    juce::String text = "<global> ampeg_attack=0.002 ampeg_decay=0.3 ampeg_sustain=70 ampeg_release=0.4 fil_type=lpf_2p cutoff=1500 "
                        "resonance=3 fil_keytrack=50 fil_veltrack=1200 fileg_attack=0.01 fileg_decay=2 fileg_sustain=20 fileg_depth=2400 "
                        "loop_mode=loop_continuous\n";
    for (int zone = 0; zone < 16; ++zone)
    {
        // Each zone covers 8 keys with its centre on the fifth: zone 5 spans 40 to 47 around 44.
        // The 16 zones cover all 128 MIDI notes without overlap. With seq_length=4 the four
        // regions of a zone take turns, so one note-on starts one voice, not four.
        text << "<group> lokey=" << zone * 8 << " hikey=" << zone * 8 + 7 << " pitch_keycenter=" << zone * 8 + 4 << " seq_length=4\n";
        for (int rr = 0; rr < 4; ++rr)
        {
            const auto name = "z" + juce::String (zone) + "r" + juce::String (rr) + ".wav";
            // The equal-tempered pitch of the zone's centre key, with A4 (69) at 440 Hz: zone 8
            // has centre 68 and gives about 415.3 Hz. Each further round-robin sample is 0.1 %
            // sharper, so the four files differ.
            const double hz = 440.0 * std::pow (2.0, (zone * 8 + 4 - 69) / 12.0) * (1.0 + 0.001 * rr);
            const int frames = 48000;
            juce::AudioBuffer<float> b (2, frames);
            for (int i = 0; i < frames; ++i)
            {
                // A sine plus its third harmonic at 0.3 of the level; the sum cannot pass 0.3 *
                // 1.3 = 0.39, so it does not clip. The right channel is a little quieter, which
                // makes the two channels differ.
                const float x = 0.3f * static_cast<float> (std::sin (2.0 * M_PI * hz * i / 48000.0) + 0.3 * std::sin (6.0 * M_PI * hz * i / 48000.0));
                b.setSample (0, i, x);
                b.setSample (1, i, 0.9f * x);
            }
            // The writer owns the stream and completes the file when it is destroyed at the end of
            // this pass, so each sample is finished before the program that names it is loaded.
            std::unique_ptr<juce::AudioFormatWriter> w (wav.createWriterFor (new juce::FileOutputStream (folder.getChildFile (name)), 48000.0, 2, 24, {}, 0));
            w->writeFromAudioSampleBuffer (b, 0, frames);
            // seq_position counts from 1 while rr counts from 0. The loop runs from frame 1000 to
            // 47000.
            text << "<region> seq_position=" << rr + 1 << " sample=" << name << " loop_start=1000 loop_end=" << frames - 1000 << "\n";
        }
    }
    program = folder.getChildFile ("bench.sfz");
    program.replaceWithText (text);
    return program;
}

// Percent of one block's budget: index 0 for live quality, 1 for offline. Zero means no result, as
// in nsPerBlock.
double sfzShares[2] {};

void runSfzHeld (benchmark::State& state, bool offlineQuality)
{
    mivodaw::plugins::SfzInstrumentCore core;
    mivodaw::plugins::SfzSettings s;
    s.sfzPath = sfzProgram().getFullPathName();
    s.voices = 128;
    core.setSettings (s);
    core.initialise (sampleRate, blockSize);
    // The null test comes first because the region count is asked of the synth itself. 16 zones
    // with 4 samples each must give 64 regions; fewer would mean that part of the program is
    // missing.
    if (core.getSynth() == nullptr || core.hasLoadFailed() || mivodaw::sfz::sfz_get_num_regions (core.getSynth()) != 64)
    {
        state.SkipWithError ("the program did not load");
        return;
    }
    juce::AudioBuffer<float> buffer (2, blockSize);
    core.beginBlock();
    // One note on every key, to fill all 128 voices. Velocities run from 40 to 119 and start again
    // at note 80, so they are never 0, which MIDI treats as a note-off. Through fil_veltrack they
    // also spread the filter cutoffs.
    for (int note = 0; note < 128; ++note)
        core.addMidi (juce::MidiMessage::noteOn (1, note, static_cast<juce::uint8> (40 + note % 80)), 0.0);
    buffer.clear();
    core.processBlock (buffer, 0, blockSize, true, offlineQuality);
    // With the block above this makes 21 blocks or 0.22 s. The filter envelope's 2 s decay is
    // still under way then, so the timing starts with moving cutoffs.
    for (int i = 0; i < 20; ++i) // past the attacks
    {
        buffer.clear();
        core.beginBlock();
        core.processBlock (buffer, 0, blockSize, true, offlineQuality);
    }
    const int sounding = mivodaw::sfz::sfz_get_num_active_voices (core.getSynth());
    if (sounding != 128)
    {
        state.SkipWithError ("not every voice sounds");
        return;
    }

    const auto start = std::chrono::steady_clock::now();
    std::int64_t blocks = 0;
    for (auto _ : state)
    {
        buffer.clear();
        core.beginBlock();
        core.processBlock (buffer, 0, blockSize, true, offlineQuality);
        benchmark::DoNotOptimize (buffer.getReadPointer (0)[blockSize - 1]);
        ++blocks;
    }
    const double ns = std::chrono::duration<double, std::nano> (std::chrono::steady_clock::now() - start).count() / static_cast<double> (blocks);
    state.counters["block_share_pct"] = 100.0 * ns / budgetNs;
    state.counters["voices"] = sounding;
    sfzShares[offlineQuality ? 1 : 0] = 100.0 * ns / budgetNs;
}

void BM_Sfz64Regions_128Voices_Live (benchmark::State& state) { runSfzHeld (state, false); }
void BM_Sfz64Regions_128Voices_Offline (benchmark::State& state) { runSfzHeld (state, true); }
} // namespace

// These lines register the cases before main starts; a filter on the command line can leave some
// of them out. Times print in microseconds, to be read against a block budget of about 10,667.
BENCHMARK (BM_Core_BenchVoice16_Generated)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_Core_BenchVoice16_Interpreted)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_Engine_Supersaw_Idle)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_Engine_Supersaw16_BuiltIn)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_Engine_Supersaw16_Interpreted)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_Sfz64Regions_128Voices_Live)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_Sfz64Regions_128Voices_Offline)->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    // The interpreted designs compile from a scratch project root.
    const auto root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("mivodaw-bench-" + juce::String (juce::Time::currentTimeMillis()));
    root.getChildFile ("instruments").createDirectory();
    // The file names must match the design names the cases ask for, "bench_voice" and
    // "supersaw_src".
    root.getChildFile ("instruments/bench_voice.dsp").replaceWithText (kBenchVoiceSource);
    root.getChildFile ("instruments/supersaw_src.dsp").replaceWithText (kSupersawSource);
    ::setenv ("MIVODAW_ROOT", root.getFullPathName().toRawUTF8(), 1);
    ::setenv ("MIVODAW_NOISE_DECOR", "0", 1);

    {
        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        benchmark::Initialize (&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        engineInstance.reset();
    }

    // Turns ns per block into the percent of the budget used by one voice, assuming all 16 sound;
    // the cases that feed it have checked that.
    auto share = [] (double ns) { return 100.0 * ns / voices / budgetNs; };
    std::printf ("\n== Faust instrument, %d voices held, %d-sample blocks at %.0f Hz ==\n", voices, blockSize, sampleRate);
    if (nsPerBlock[engineBuiltIn] > 0.0)
    {
        // Stays 0 when the idle case was filtered out; the figure without the idle edit then
        // equals the plain one.
        const double idle = nsPerBlock[engineIdle];
        std::printf ("engine, built-in supersaw:       block %.2f%% of real time, per voice %.3f%% (%.3f%% without the idle edit's %.2f%%)\n",
                     100.0 * nsPerBlock[engineBuiltIn] / budgetNs, share (nsPerBlock[engineBuiltIn]),
                     share (nsPerBlock[engineBuiltIn] - idle), 100.0 * idle / budgetNs);
    }
    if (nsPerBlock[engineInterpreted] > 0.0)
        std::printf ("engine, supersaw source (interp): block %.2f%% of real time, per voice %.3f%%\n",
                     100.0 * nsPerBlock[engineInterpreted] / budgetNs, share (nsPerBlock[engineInterpreted]));
    // The second ratio takes the idle cost from both sides, since a shared overhead pulls the
    // plain ratio towards 1. With 10 for built-in, 28 for interpreted and 1 for idle, the plain
    // ratio is 2.8 and the voices alone give 27 / 9 = 3.0.
    if (nsPerBlock[engineBuiltIn] > 0.0 && nsPerBlock[engineInterpreted] > 0.0)
        std::printf ("engine, interpreted / built-in = %.1fx (voices only: %.1fx)\n",
                     nsPerBlock[engineInterpreted] / nsPerBlock[engineBuiltIn],
                     (nsPerBlock[engineInterpreted] - nsPerBlock[engineIdle]) / (nsPerBlock[engineBuiltIn] - nsPerBlock[engineIdle]));
    if (nsPerBlock[coreBuiltIn] > 0.0 && nsPerBlock[coreInterpreted] > 0.0)
        std::printf ("core, one source both ways: generated %.3f%%, interpreted %.3f%% per voice; interpreted / generated = %.1fx\n",
                     share (nsPerBlock[coreBuiltIn]), share (nsPerBlock[coreInterpreted]),
                     nsPerBlock[coreInterpreted] / nsPerBlock[coreBuiltIn]);
    if (sfzShares[0] > 0.0)
        std::printf ("\n== SFZ instrument, 64 regions, 128 voices, %d-sample blocks at %.0f Hz ==\n"
                     "live quality (cubic): block %.2f%% of one core; offline quality (sinc): %.2f%%\n",
                     blockSize, sampleRate, sfzShares[0], sfzShares[1]);
    root.deleteRecursively();
    // Asked for only after an SFZ case has produced a figure; otherwise sfzProgram would write all
    // 64 samples just to have them deleted.
    if (sfzShares[0] > 0.0 || sfzShares[1] > 0.0)
        sfzProgram().getParentDirectory().deleteRecursively();
    return 0;
}
