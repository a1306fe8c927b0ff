/*
 * Runs plug-ins inside a real engine without a sound card and measures what comes out. The fixture
 * builds one engine with the plug-in types registered, then holds one edit that track() creates on
 * demand. Sources and notes are added to that edit before render() plays it offline or pump()
 * drives its playback context block by block. The allocation counter works through process-wide
 * hooks that the engine calls around its real-time scopes. The free functions analyse the
 * resulting buffers, wait on the message loop and write test audio.
 */
#include "EnginePluginSupport.h"
#include <juce_audio_formats/juce_audio_formats.h>
#include <cmath>
#include <vector>

namespace mivodaw::test
{
// insertPlugin() has to be given this string as its type to get an ImpulseSource.
const char* ImpulseSource::xmlTypeName = "testImpulse";

PluginEngineFixture::PluginEngineFixture()
{
    // The engine takes ownership of the behaviour, so the raw pointer kept here is valid only
    // while the engine lives. Tests use it to change settings such as the thread count.
    auto b = std::make_unique<PluginEngineBehaviour>();
    behaviour = b.get();
    engine = std::make_unique<audio::Engine> ("mivodaw-test", nullptr, std::move (b));
    registerPluginTypes (engine->getPluginManager());
    engine->getPluginManager().createBuiltInType<ImpulseSource>();
}

PluginEngineFixture::~PluginEngineFixture()
{
    // The edit refers to the engine, so it has to go first.
    edit.reset();
    engine.reset();
}

audio::Edit& PluginEngineFixture::makeEdit()
{
    // Replaces an earlier edit, which invalidates tracks and plug-ins obtained from it.
    edit = std::make_unique<audio::Edit> (*engine);
    edit->getTransport().setContextAttachedToDevice (false);
    return *edit;
}

audio::AudioTrack& PluginEngineFixture::track (int index)
{
    if (edit == nullptr)
        makeEdit();
    // The index counts from zero, so index 2 grows the edit to three tracks.
    edit->ensureNumberOfAudioTracks (index + 1);
    return *audio::getAudioTracks (*edit)[index];
}

audio::Plugin::Ptr PluginEngineFixture::insertPlugin (audio::PluginList& list, const juce::String& type,
                                                      std::initializer_list<std::pair<const char*, juce::var>> properties,
                                                      int index)
{
    // The properties are in the state before the plug-in is created, so they are there when it
    // initialises, which is when ImpulseSource reads "at".
    juce::ValueTree s ("PLUGIN");
    s.setProperty ("type", type, nullptr);
    for (const auto& [name, value] : properties)
        s.setProperty (name, value, nullptr);
    auto p = engine->getPluginManager().createPlugin (*edit, s, true);
    if (p == nullptr)
        return {};
    if (index < 0)
    {
        // In front of the fader and meter of a track; at the end of the master chain.
        int fader = list.size();
        // Successive default inserts keep their call order: with a list of fader and meter the
        // first goes to 0, the next to 1, just behind it.
        for (int i = 0; i < list.size(); ++i)
            if (dynamic_cast<audio::VolumeAndPanPlugin*> (list[i]) != nullptr)
            {
                fader = i;
                break;
            }
        index = fader;
    }
    list.insertPlugin (p, index);
    return p;
}

void PluginEngineFixture::addTone (audio::AudioTrack& t, float hz, float level)
{
    // Index 0 puts the generator ahead of effects already on the track, so they process its tone.
    auto p = insert<audio::ToneGeneratorPlugin> (t, "toneGenerator", {}, 0);
    p->frequencyParam->setParameter (hz, juce::dontSendNotification);
    p->levelParam->setParameter (level, juce::dontSendNotification);
}

void PluginEngineFixture::addNotes (audio::AudioTrack& t, std::initializer_list<Note> notes, double clipSeconds)
{
    // The clip's length is in seconds but the notes are in beats: at 120 bpm a 2 s clip spans 4
    // beats.
    auto clip = t.insertMIDIClip ({ 0.0, clipSeconds });
    for (const auto& n : notes)
        clip->getSequence().addNote (n.pitch, n.startBeat, n.lengthBeats, n.velocity, 0, nullptr);
}

juce::AudioBuffer<float> PluginEngineFixture::render (double seconds, double sampleRate, int blockSize)
{
    audio::Renderer::Parameters p (*edit);
    p.time = { 0.0, seconds };
    p.sampleRateForAudio = sampleRate;
    p.blockSizeForAudio = blockSize;
    juce::AudioBuffer<float> out;
    const auto result = audio::Renderer::renderToBuffer (p, out);
    // A failed render marks the test as failed but does not stop it, so the caller still receives
    // the buffer.
    EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
    return out;
}

juce::AudioBuffer<float> PluginEngineFixture::pump (int numBlocks, int blockSize)
{
    // Some tests pump from a stand-in audio thread once the context exists:
    // allocating it is the message thread's job.
    auto* context = edit->getCurrentPlaybackContext();
    if (context == nullptr)
    {
        edit->getTransport().ensureContextAllocated();
        context = edit->getCurrentPlaybackContext();
    }
    juce::AudioBuffer<float> block (2, blockSize), out (2, numBlocks * blockSize);
    for (int i = 0; i < numBlocks; ++i)
    {
        // The same block is reused, so its samples are copied out before the next turn. With
        // 512-sample blocks, block 3 lands at sample 1536.
        context->renderManually (block, 0, blockSize);
        for (int c = 0; c < 2; ++c)
            out.copyFrom (c, i * blockSize, block, c, 0, blockSize);
    }
    return out;
}

//==============================================================================
namespace
{
// Atomic because scopes can be entered on several threads at once. Relaxed increments suffice, as
// nothing but the total is read from it.
std::atomic<int> scopesEntered { 0 };
void enterScope()
{
    setCountAllocationsOnThisThread (true);
    scopesEntered.fetch_add (1, std::memory_order_relaxed);
}
void exitScope() { setCountAllocationsOnThisThread (false); }
} // namespace

ScopedRealtimeAllocationCount::ScopedRealtimeAllocationCount()
{
    // The counters are cleared before the hooks go in, so scopes entered from then on count from
    // zero. The counters and hooks are shared, so two instances must not overlap.
    resetCountedAllocations();
    scopesEntered.store (0);
    audio::setRealtimeScopeHooks (enterScope, exitScope);
}

ScopedRealtimeAllocationCount::~ScopedRealtimeAllocationCount() { audio::setRealtimeScopeHooks (nullptr, nullptr); }

std::int64_t ScopedRealtimeAllocationCount::allocations() const { return countedAllocations(); }
// Lets a test prove that scopes were entered at all, since zero allocations would otherwise mean
// nothing.
int ScopedRealtimeAllocationCount::scopes() const { return scopesEntered.load(); }

//==============================================================================
double fundamentalHz (const float* x, int n, double sampleRate, double minHz, double maxHz)
{
    // Lags are periods in samples. At 44100 Hz with the default 40 to 2000 Hz they run from 22 to
    // 1103, given at least 2206 samples.
    const int minLag = juce::jmax (2, static_cast<int> (sampleRate / maxHz));
    const int maxLag = juce::jmin (n / 2, static_cast<int> (sampleRate / minHz) + 1);
    if (maxLag <= minLag + 1)
        return 0.0;
    const int window = n - maxLag;
    std::vector<double> r (static_cast<size_t> (maxLag + 2), 0.0);
    double best = 0.0;
    // One lag beyond each end is computed too, because the peak search below reads both
    // neighbours. These extra lags do not count towards the best value.
    for (int lag = minLag - 1; lag <= maxLag + 1 && lag < n; ++lag)
    {
        double num = 0.0, e0 = 0.0, e1 = 0.0;
        for (int i = 0; i < window && i + lag < n; ++i)
        {
            num += static_cast<double> (x[i]) * x[i + lag];
            e0 += static_cast<double> (x[i]) * x[i];
            e1 += static_cast<double> (x[i + lag]) * x[i + lag];
        }
        // Dividing by both energies makes the value independent of level. Silence gives 0 and so
        // ends as "no pitch".
        const double v = e0 > 0.0 && e1 > 0.0 ? num / std::sqrt (e0 * e1) : 0.0;
        if (lag >= 0 && lag < static_cast<int> (r.size()))
            r[static_cast<size_t> (lag)] = v;
        if (lag >= minLag && lag <= maxLag)
            best = std::max (best, v);
    }
    if (best < 0.5)
        return 0.0;
    for (int lag = minLag; lag <= maxLag; ++lag)
    {
        const double a = r[static_cast<size_t> (lag - 1)], b = r[static_cast<size_t> (lag)], c = r[static_cast<size_t> (lag + 1)];
        // A period of 100 samples also matches at 200 and 300, so the first local peak close to
        // the best is taken rather than the highest, which could lie octaves too low.
        if (b >= 0.9 * best && b >= a && b >= c)
        {
            const double denom = a - 2.0 * b + c;
            // The vertex of the parabola through the three points. With 0.96, 1.0 and 0.98 around
            // lag 100 the shift is 0.5 * -0.02 / -0.06 = 0.167, giving 440.27 Hz at 44100 Hz
            // instead of 441. Three points in a line have no vertex, so the lag stays whole.
            const double shift = std::abs (denom) > 1e-12 ? 0.5 * (a - c) / denom : 0.0;
            return sampleRate / (lag + shift);
        }
    }
    return 0.0;
}

int firstAbove (const juce::AudioBuffer<float>& b, int channel, float threshold, int from)
{
    // The returned index counts from the start of the buffer, not from the given offset, and a
    // sample equal to the threshold does not count.
    for (int i = juce::jmax (0, from); i < b.getNumSamples(); ++i)
        if (std::abs (b.getSample (channel, i)) > threshold)
            return i;
    return -1;
}

bool waitFor (const std::function<bool()>& condition)
{
    for (int i = 0; i < 10000; ++i)
    {
        if (condition())
            return true;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }
    // A last check, as the final run of the message loop may have made the condition true.
    return condition();
}

void writeSineWav (const juce::File& file, double hz, double seconds, double sampleRate, float level)
{
    const int n = static_cast<int> (seconds * sampleRate);
    juce::AudioBuffer<float> b (1, n);
    for (int i = 0; i < n; ++i)
        b.setSample (0, i, level * static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * hz * i / sampleRate)));
    // A FileOutputStream appends to an existing file, so an old one has to be removed first.
    file.deleteFile();
    juce::WavAudioFormat wav;
    // Once created, the writer owns the stream, and its destruction on return completes the file.
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), sampleRate, 1, 16, {}, 0));
    ASSERT_NE (writer, nullptr);
    writer->writeFromAudioSampleBuffer (b, 0, n);
}

juce::File testClapBundle() { return juce::File (MIVODAW_TEST_CLAP_GAIN); }
} // namespace mivodaw::test
