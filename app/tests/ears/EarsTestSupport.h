#pragma once
// WAV records written by the tests, stand-in MP3 decoders, and a reference
// deck whose hooks are recorded instead of reaching a window.
#include "TestSupport.h"
#include "ears/ReferencePlayer.h"
#include "studio/ReferenceDecode.h"
#include <gtest/gtest.h>
#include <cmath>
#include <functional>

namespace mivodaw::test
{
// A WAV of `seconds` at `rate` with `channels`, sample (channel, index) from `value`.
inline juce::File writeRecord (const juce::File& file, double rate, int channels, double seconds,
                               const std::function<float (int channel, int index)>& value, int bits = 24)
{
    file.deleteFile();
    const int n = (int) std::lround (rate * seconds);
    juce::AudioBuffer<float> buffer (channels, std::max (1, n));
    buffer.clear();
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < n; ++i)
            buffer.setSample (c, i, value (c, i));
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (new juce::FileOutputStream (file), rate, (unsigned int) channels, bits, {}, 0));
    if (writer != nullptr && n > 0)
        writer->writeFromAudioSampleBuffer (buffer, 0, n);
    return file;
}

inline std::function<float (int, int)> sine (double hz, double rate, float amplitude)
{
    return [=] (int, int i) { return amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * hz * i / rate); };
}

using DecodeCommand = std::function<juce::StringArray (const juce::File&, const juce::File&)>;

// A stand-in for ffmpeg in `root`: it notes its arguments (one JSON line per
// call in fake_ffmpeg.py.calls) and writes a second of a 440 Hz stereo sine
// at about -11 dBFS as the work file. The deck's real argument vector reaches
// it, from "-nostdin" on.
inline DecodeCommand fakeRecordDecoder (const juce::File& root)
{
    const auto fake = root.getChildFile ("fake_ffmpeg.py");
    fake.replaceWithText ("import json, math, struct, sys, wave\n"
                          "open(sys.argv[0] + '.calls', 'a').write(json.dumps(sys.argv[1:]) + '\\n')\n"
                          "w = wave.open(sys.argv[-1], 'wb')\n"
                          "w.setnchannels(2); w.setsampwidth(2); w.setframerate(44100)\n"
                          "w.writeframes(b''.join(struct.pack('<hh', int(9000 * math.sin(i * 0.0627)), int(9000 * math.sin(i * 0.0627)))"
                          " for i in range(44100)))\n"
                          "w.close()\n");
    return [fake] (const juce::File& source, const juce::File& work)
    {
        auto argv = studio::recordDecodeCommand (source, work);
        argv.removeRange (0, argv.indexOf ("-nostdin"));
        argv.insert (0, fake.getFullPathName());
        argv.insert (0, "python3");
        return argv;
    };
}

// A decoder that is not there: no copy is ever made.
inline DecodeCommand missingRecordDecoder (const juce::File& root)
{
    return [root] (const juce::File& source, const juce::File& work)
    { return juce::StringArray { root.getChildFile ("no-such-ffmpeg").getFullPathName(), "-i", source.getFullPathName(), work.getFullPathName() }; };
}

// What the deck asked of its owner, in order.
struct RecordedDeck
{
    ReferencePlayer deck;
    juce::StringArray calls, statuses, asks;
    bool playing = false, muted = false;
    float gainDb = 0.0f;
    double seekTo = -1.0, position = 0.0;
    juce::File render, played;
    int layouts = 0;

    explicit RecordedDeck (const juce::File& root, int width = 300, int height = 104) : deck (root)
    {
        deck.setSize (width, height);
        deck.onPlayFile = [this] (const juce::File& f, float dB)
        {
            calls.add ("play " + f.getFileName() + " " + juce::String (dB, 1));
            played = f;
            playing = true;
            gainDb = dB;
        };
        deck.onStop = [this]
        {
            calls.add ("stop");
            playing = false;
            muted = false;
        };
        deck.onGainDb = [this] (float dB)
        {
            calls.add ("gain " + juce::String (dB, 1));
            gainDb = dB;
        };
        deck.onMuteMix = [this] (bool m)
        {
            calls.add (m ? "mute" : "unmute");
            muted = m;
        };
        deck.getPlayPosition = [this] { return position; };
        deck.isPlaying = [this] { return playing; };
        deck.getRenderFile = [this] { return render; };
        deck.getPeaks = [] { return std::make_pair (0.5f, 0.25f); };
        deck.onStatus = [this] (const juce::String& t) { statuses.add (t); };
        deck.onAsk = [this] (const juce::String& t) { asks.add (t); };
        deck.onLayoutChanged = [this] { ++layouts; };
        deck.onSeek = [this] (double f) { seekTo = f; };
    }

    static void pump (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }
    // Runs the message loop until the condition holds (false after a minute).
    template <typename Condition>
    static bool pumpUntil (Condition c)
    {
        const auto end = juce::Time::getMillisecondCounter() + 60000u;
        while (! c())
        {
            if (juce::Time::getMillisecondCounter() > end)
                return false;
            pump (5);
        }
        return true;
    }
    // Loads the record and runs the loop until its measurement has landed.
    bool loadAndLand (const juce::File& record)
    {
        const int before = statuses.size();
        deck.loadReference (record);
        return pumpUntil ([&] {
            for (int i = before; i < statuses.size(); ++i)
                if (statuses[i].contains (" reads ") || statuses[i].contains ("could not be measured")
                    || statuses[i].contains ("nothing to play"))
                    return true;
            return false;
        });
    }
};
} // namespace mivodaw::test
