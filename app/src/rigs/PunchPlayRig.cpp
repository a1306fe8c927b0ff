// The punch-play rig: synthetic tones rendered through two private jam
// players pulled by hand. A punch at the middle of a phrase must take over
// with a smooth join, a punch asked for a point already played must be
// dropped, and a phrase's tail must ring on under the next phrase.
#include "rigs/PunchPlayMeasure.h"
#include "rigs/SnapshotHarness.h"
#include "base/ProjectPaths.h"
#include "live/JamPlayer.h"
#include "mainwindow/MainComponent.h"
#include <cstdio>

namespace mivodaw
{
namespace
{
// A 44.1 kHz stereo 16-bit WAV whose two channels hold `level (frame)`; false when it could not be written.
bool writePunchTone (const juce::File& file, int frames, const std::function<float (int)>& level)
{
    juce::AudioBuffer<float> buffer (2, frames);
    for (int i = 0; i < frames; ++i)
        buffer.setSample (0, i, level (i)), buffer.setSample (1, i, level (i));
    file.deleteFile();
    std::unique_ptr<juce::OutputStream> out (file.createOutputStream().release());
    if (out == nullptr)
        return false;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (out.get(), 44100.0, 2, 16, {}, 0));
    if (writer == nullptr)
        return false;
    out.release(); // the writer owns the stream now
    return writer->writeFromAudioSampleBuffer (buffer, 0, frames);
}

// A jam player not attached to any device: the rig calls its render itself.
std::unique_ptr<JamPlayer> handPulledPlayer (::MainComponent& w)
{
    auto player = std::make_unique<JamPlayer> (w.engineLink.getDeviceManager());
    player->offline = true;
    player->gain.store (1.0f);
    return player;
}

// 174 blocks of 512 frames in two channels; channel 0 of each appended.
std::vector<float> pullBlocks (JamPlayer& player)
{
    constexpr int blocks = 174, frames = 512;
    std::vector<float> samples;
    samples.reserve ((size_t) blocks * frames);
    juce::AudioBuffer<float> block (2, frames);
    for (int b = 0; b < blocks; ++b)
    {
        block.clear();
        player.getNextAudioBlock (juce::AudioSourceChannelInfo (&block, 0, frames));
        samples.insert (samples.end(), block.getReadPointer (0), block.getReadPointer (0) + frames);
    }
    return samples;
}
} // namespace

void SnapshotHarness::punchPlayScenarioAction (const SnapContext& context)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("punchPlayScenarioAction", {}, true);
    const auto folder = base::exchangeFolderOf (w->paths.root).getChildFile ("punchplay");
    folder.createDirectory();
    const auto phrase = folder.getChildFile ("phrase.wav"), punch = folder.getChildFile ("punch.wav");
    writePunchTone (phrase, 88200, [] (int) { return 0.5f; });
    writePunchTone (punch, 44100, [] (int) { return -0.5f; });

    auto first = handPulledPlayer (*w);
    first->loadFile (phrase, 0.0);
    const bool armed = first->loadPhrase (0, punch, 0.5, 0.0);
    const auto a = pullBlocks (*first);
    const bool lateDrop = ! first->loadPhrase (0, punch, 0.0, 0.0);
    const auto p = measurePunch (a);

    const auto tailPhrase = folder.getChildFile ("tail_phrase.wav"), nextPhrase = folder.getChildFile ("next_phrase.wav");
    writePunchTone (tailPhrase, 66150, [] (int i) { return i < 44100 ? 0.5f : 0.25f; });
    writePunchTone (nextPhrase, 44100, [] (int) { return 0.5f; });
    auto second = handPulledPlayer (*w);
    second->loadFile (tailPhrase, 1.0);
    second->loadFile (nextPhrase, 1.0);
    second->gain.store (0.5f);
    const auto t = measureTail (pullBlocks (*second));

    std::printf ("[punchplay] armed=%d pre=%.3f post=%.3f maxStep=%.5f crossAt=%d lateDrop=%d tailHead=%.3f tailMix=%.3f "
                 "tailAfter=%.3f\n",
                 (int) armed, p.pre, p.post, p.maxStep, p.crossAt, (int) lateDrop, t.head, t.mix, t.after);
    std::fflush (stdout);
    first.reset();
    second.reset();
    juce::Timer::callAfterDelay (200, [] { requestQuit(); });
}
} // namespace mivodaw
