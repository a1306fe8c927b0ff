// The live jam's costs, min and median of 5 runs by the wall clock and by
// processor time:
//   BM_PlayerBlockTailPunchClip one 512-sample block of the band player at
//                               48 kHz (mean of 1,000 blocks): phrases that
//                               ring on under the next, a punch with its
//                               crossfade, the gain of 1.5 into the soft
//                               knee; as a share of the block's 10.7 ms
//                               (goal under 1 %)
//   BM_PollJam1MiB              one poll of the running jam over 1 MiB of
//                               new event lines (decisions and vibe
//                               changes), as a share of the 33.3 ms frame
//                               (goal under 25 %)
//   BM_DecodePhrase8s           an 8 s stereo phrase decoded and queued on
//                               the message thread, in frames (reported)
//   bench_jam
#include "BenchFigures.h"
#include "base/ProjectPaths.h"
#include "live/JamSession.h"
#include "studio/Studio.h"
#include <cstdio>

namespace
{
using mivodaw::bench::frameMs;
constexpr double rate = 48000.0;
constexpr int block = 512;
constexpr double blockMs = 1000.0 * block / rate;

void report (const char* name, const mivodaw::bench::Both& b, double ofMs, const char* of)
{
    std::printf ("%-28s wall: min %10.5f ms (%7.3f %%)  median %10.5f ms (%7.3f %%) of %s\n", name, b.wall.minMs,
                 100.0 * b.wall.minMs / ofMs, b.wall.medianMs, 100.0 * b.wall.medianMs / ofMs, of);
    std::printf ("%-28s cpu:  min %10.5f ms (%7.3f %%)  median %10.5f ms (%7.3f %%) of %s\n", "", b.cpu.minMs,
                 100.0 * b.cpu.minMs / ofMs, b.cpu.medianMs, 100.0 * b.cpu.medianMs / ofMs, of);
}

juce::File writeWav (const juce::File& f, int channels, double seconds, float level)
{
    const int n = (int) (seconds * rate);
    juce::AudioBuffer<float> b (channels, n);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < n; ++i)
            b.setSample (c, i, level * std::sin ((float) i * 0.05f + (float) c));
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> w (wav.createWriterFor (new juce::FileOutputStream (f), rate, (unsigned) channels, 16, {}, 0));
    w->writeFromAudioSampleBuffer (b, 0, n);
    return f;
}
} // namespace

int main()
{
    using namespace mivodaw;
    juce::ScopedJuceInitialiser_GUI gui;
    const auto root = juce::File::createTempFile ("bench_jam");
    for (const char* folder : { "songs", "agent", "tools" })
        root.getChildFile (folder).createDirectory();
    root.getChildFile ("agent/sidecar.py").create();
    {
        FILE* load = std::fopen ("/proc/loadavg", "r");
        char text[64] = {};
        if (load != nullptr && std::fgets (text, sizeof text, load) != nullptr)
            std::printf ("load average: %s", text);
        if (load != nullptr)
            std::fclose (load);
    }

    // The player: 2 s files played as 1.5 s phrases (half a second of tail
    // under the next), a punch half way into the second, gain 1.5.
    {
        const auto phrase = writeWav (root.getChildFile ("phrase.wav"), 2, 2.0, 0.8f);
        const auto answer = writeWav (root.getChildFile ("answer.wav"), 2, 1.0, 0.9f);
        JamPlayer player (nullptr);
        player.offline = true;
        player.gain = 1.5f;
        juce::AudioBuffer<float> out (2, block);
        const juce::AudioSourceChannelInfo info (&out, 0, block);
        const int blocks = 1000;
        auto both = bench::timedBoth ([&] {
            for (int i = 0; i < blocks; ++i)
                player.getNextAudioBlock (info);
        }, [&] {
            player.stop();
            for (int i = 0; i < 12; ++i)
                player.loadFile (phrase, 1.5);
            player.loadPhrase (1, answer, 0.5, 0.75);
        });
        for (auto* f : { &both.wall, &both.cpu })
        {
            f->minMs /= blocks;
            f->medianMs /= blocks;
        }
        report ("BM_PlayerBlockTailPunchClip", both, blockMs, "the block");
        player.stop();
    }

    // The poll: the band tool sleeps; its event file gets 1 MiB of lines.
    {
        root.getChildFile ("tools/jam_live.py").replaceWithText ("import time\ntime.sleep(600)\n");
        studio::Studio studio { base::ProjectPaths { root } };
        JamStrip strip;
        live::JamNotes notes;
        live::JamSession jam (studio, root, strip, notes);
        jam.offlinePlayer = true;
        juce::String status;
        jam.status = [&] (const juce::String& s) { status = s; };
        jam.vibeBoxText = [] { return juce::String ("build"); };
        std::string bytes;
        for (int i = 0; bytes.size() < (1u << 20); ++i)
            bytes += i % 2 == 0 ? ("{\"ev\":\"decide\",\"phrase\":" + std::to_string (i % 4000)
                                   + ",\"human\":{\"notes\":3},\"move\":\"answer\",\"target\":0.6,\"heard\":3}\n")
                                : std::string ("{\"ev\":\"vibe_change\",\"vibe\":\"peak\"}\n");
        auto both = bench::timedBoth ([&] { jam.poll(); }, [&] {
            jam.start();
            jam.liveFile.replaceWithData (bytes.data(), bytes.size());
        });
        report ("BM_PollJam1MiB", both, frameMs, "the frame");
        studio.agentLink().jamJob.kill();
    }

    // Decoding: an 8 s stereo phrase.
    {
        const auto phrase = writeWav (root.getChildFile ("eight.wav"), 2, 8.0, 0.5f);
        JamPlayer player (nullptr);
        player.offline = true;
        auto both = bench::timedBoth ([&] { player.loadFile (phrase, 0.0); }, [&] { player.stop(); });
        report ("BM_DecodePhrase8s", both, frameMs, "the frame");
    }
    root.deleteRecursively();
    return 0;
}
