/*
 * Writes generated samples and SFZ text into a temporary folder, loads the program into a synth
 * and renders it in blocks. SfzFolder puts programs beside the samples folder, so their text can
 * name samples by relative path. A program has to be on disk before a Player is built from it,
 * because the constructor loads it. levelOfNote runs the whole chain for one note.
 */
#pragma once
// Generated SFZ programs and samples for the player's tests: a folder of
// samples, programs written from text, a player rendering blocks.
#include "PluginTestSupport.h"
#include "plugins/sfz/SfzApi.h"
#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <cmath>
#include <functional>

namespace mivodaw::test::sfzt
{
// Files, sines and synth share this rate, so one file frame lasts as long as one rendered frame.
constexpr double rate = 44100.0;

inline void writeWav (const juce::File& file, int channels, int frames, std::function<float (int channel, int frame)> f,
               int loopStart = -1, int loopEnd = -1)
{
    // juce::FileOutputStream appends to an existing file, so an old sample has to go first.
    file.deleteFile();
    juce::StringPairArray meta;
    // A negative loopStart means no loop chunk; otherwise both ends are frame numbers.
    if (loopStart >= 0)
    {
        meta.set ("NumSampleLoops", "1");
        meta.set ("Loop0Start", juce::String (loopStart));
        meta.set ("Loop0End", juce::String (loopEnd));
    }
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (new juce::FileOutputStream (file), rate, static_cast<unsigned> (channels), 32, meta, 0));
    // ASSERT_NE leaves only this void function, so the caller carries on after a failure.
    ASSERT_NE (writer, nullptr);
    juce::AudioBuffer<float> b (channels, frames);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            b.setSample (c, i, f (c, i));
    writer->writeFromAudioSampleBuffer (b, 0, frames);
}

inline std::function<float (int, int)> sine (double hz, float amp = 0.5f)
{
    return [hz, amp] (int, int i) { return amp * static_cast<float> (std::sin (2.0 * M_PI * hz * i / rate)); };
}

// A folder with samples and a program written from text.
struct SfzFolder
{
    SfzFolder()
    {
        folder = test::makeTempFolder ("sfz");
        folder.getChildFile ("samples").createDirectory();
        writeWav (folder.getChildFile ("samples/a440.wav"), 1, 44100, sine (440.0));
        writeWav (folder.getChildFile ("samples/short a440.wav"), 1, 4410, sine (440.0)); // 0.1 s, a space in the name
        // One period at 441 Hz is 44100 / 441 = 100 frames, the span from 1000 to 1099 inclusive,
        // so the loop joins without a phase jump.
        writeWav (folder.getChildFile ("samples/looped.wav"), 1, 4410, sine (441.0), 1000, 1099); // ten whole periods
        // The value tells the read position: 0.25 is frame 2500.
        writeWav (folder.getChildFile ("samples/ramp.wav"), 1, 5000, [] (int, int i) { return static_cast<float> (i) / 10000.0f; });
        writeWav (folder.getChildFile ("samples/k1000.wav"), 1, 44100, sine (1000.0));
        writeWav (folder.getChildFile ("samples/stereo.wav"), 2, 44100, [] (int c, int i) { return c == 0 ? 0.5f * std::sin (2.0f * 3.14159265f * 440.0f * i / 44100.0f) : 0.0f; });
    }

    juce::File write (const juce::String& text, const juce::String& name = "program.sfz")
    {
        auto f = folder.getChildFile (name);
        f.replaceWithText (text);
        return f;
    }

    juce::File folder;
};

struct Player
{
    // A failed load is only noted in loaded; the test has to check it.
    explicit Player (const juce::File& program, int quality = 2)
    {
        synth = sfz::sfz_create_synth();
        sfz::sfz_set_sample_rate (synth, static_cast<float> (rate));
        sfz::sfz_set_num_voices (synth, 64);
        sfz::sfz_set_sample_quality (synth, sfz::SFZ_PROCESS_LIVE, quality);
        loaded = sfz::sfz_load_file (synth, program.getFullPathName().toRawUTF8());
    }
    ~Player() { sfz::sfz_free (synth); }

    // The synth keeps its state between calls, so a second render continues the sound. 4410 frames
    // at 512 are eight full blocks and one of 314.
    juce::AudioBuffer<float> render (int frames, int channels = 2, int chunk = 512)
    {
        juce::AudioBuffer<float> out (channels, frames);
        std::vector<float*> ptrs (static_cast<size_t> (channels));
        for (int at = 0; at < frames; at += chunk)
        {
            const int n = std::min (chunk, frames - at);
            for (int c = 0; c < channels; ++c)
                ptrs[static_cast<size_t> (c)] = out.getWritePointer (c, at);
            sfz::sfz_render_block (synth, ptrs.data(), channels, n);
        }
        return out;
    }

    sfz::Synth* synth;
    bool loaded = false;
};

// Each call overwrites program.sfz and starts a fresh synth; the result is the left channel's peak
// over 0.1 s.
inline float levelOfNote (SfzFolder& f, const juce::String& program, int note, float velocity)
{
    Player p (f.write (program));
    sfz::sfz_send_hd_note_on (p.synth, 0, note, velocity);
    auto out = p.render (4410);
    return out.getMagnitude (0, 0, 4410);
}
} // namespace mivodaw::test::sfzt
