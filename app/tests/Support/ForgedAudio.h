#pragma once
// Forged audio files for the tests of the guarded opener and of songs that
// name them: WAV, RF64 and AIFF headers that lie about their channels, rate
// or length, files cut short, empty and text files.
#include <juce_core/juce_core.h>
#include <cmath>
#include <vector>

namespace mivodaw::test::forged
{
inline void put16 (juce::MemoryBlock& b, int v)
{
    const juce::uint16 x = juce::ByteOrder::swapIfBigEndian (static_cast<juce::uint16> (v));
    b.append (&x, 2);
}
inline void put32 (juce::MemoryBlock& b, juce::uint32 v)
{
    v = juce::ByteOrder::swapIfBigEndian (v);
    b.append (&v, 4);
}
inline void put64 (juce::MemoryBlock& b, juce::uint64 v)
{
    put32 (b, static_cast<juce::uint32> (v));
    put32 (b, static_cast<juce::uint32> (v >> 32));
}
inline void tag (juce::MemoryBlock& b, const char* t) { b.append (t, 4); }
inline void putBE16 (juce::MemoryBlock& b, int v)
{
    const juce::uint8 x[2] = { static_cast<juce::uint8> (v >> 8), static_cast<juce::uint8> (v) };
    b.append (x, 2);
}
inline void putBE32 (juce::MemoryBlock& b, juce::uint32 v)
{
    const juce::uint8 x[4] = { static_cast<juce::uint8> (v >> 24), static_cast<juce::uint8> (v >> 16), static_cast<juce::uint8> (v >> 8),
                               static_cast<juce::uint8> (v) };
    b.append (x, 4);
}

// A 16-bit PCM WAV: the header claims `claimedFrames`, the file holds `actualFrames`.
inline juce::MemoryBlock wav (int channels, juce::uint32 rate, juce::uint32 claimedFrames, juce::uint32 actualFrames)
{
    juce::MemoryBlock b;
    const juce::uint32 blockAlign = static_cast<juce::uint32> (channels * 2);
    tag (b, "RIFF");
    put32 (b, 36 + claimedFrames * blockAlign);
    tag (b, "WAVE");
    tag (b, "fmt ");
    put32 (b, 16);
    put16 (b, 1);
    put16 (b, channels);
    put32 (b, rate);
    put32 (b, rate * blockAlign);
    put16 (b, static_cast<int> (blockAlign));
    put16 (b, 16);
    tag (b, "data");
    put32 (b, claimedFrames * blockAlign);
    // The samples go in as one block: appending two bytes at a time copies
    // the whole file each time, which a sanitised build makes crawl.
    std::vector<juce::uint16> samples (static_cast<size_t> (actualFrames) * static_cast<size_t> (channels));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = juce::ByteOrder::swapIfBigEndian (static_cast<juce::uint16> (static_cast<int> (8000.0 * std::sin (0.05 * (double) i))));
    b.append (samples.data(), samples.size() * sizeof (juce::uint16));
    return b;
}

// An RF64 file whose ds64 chunk claims `frames` frames of stereo 16-bit,
// padded with silence to `fileBytes`.
inline juce::MemoryBlock rf64 (juce::uint64 frames, size_t fileBytes)
{
    juce::MemoryBlock b;
    tag (b, "RF64");
    put32 (b, 0xffffffffu);
    tag (b, "WAVE");
    tag (b, "ds64");
    put32 (b, 28);
    put64 (b, frames * 4 + 72);
    put64 (b, frames * 4);
    put64 (b, frames);
    put32 (b, 0);
    tag (b, "fmt ");
    put32 (b, 16);
    put16 (b, 1);
    put16 (b, 2);
    put32 (b, 48000);
    put32 (b, 48000 * 4);
    put16 (b, 4);
    put16 (b, 16);
    tag (b, "data");
    put32 (b, 0xffffffffu);
    while (b.getSize() < fileBytes)
        put16 (b, 0);
    return b;
}

// An AIFF with the given channels and 80-bit rate bytes.
inline juce::MemoryBlock aiff (int channels, const juce::uint8 (&rate)[10], juce::uint32 frames)
{
    juce::MemoryBlock b;
    tag (b, "FORM");
    putBE32 (b, 4 + 26 + 16 + frames * static_cast<juce::uint32> (channels) * 2);
    tag (b, "AIFF");
    tag (b, "COMM");
    putBE32 (b, 18);
    putBE16 (b, channels);
    putBE32 (b, frames);
    putBE16 (b, 16);
    b.append (rate, 10);
    tag (b, "SSND");
    putBE32 (b, 8 + frames * static_cast<juce::uint32> (channels) * 2);
    putBE32 (b, 0);
    putBE32 (b, 0);
    const juce::uint8 sample[2] = { 0, 100 }; // 100, big-endian
    juce::MemoryBlock samples (static_cast<size_t> (frames) * static_cast<size_t> (channels) * 2);
    for (size_t i = 0; i < samples.getSize(); i += 2)
        samples.copyFrom (sample, (int) i, 2);
    b.append (samples.getData(), samples.getSize());
    return b;
}

constexpr juce::uint8 rate44k[10] = { 0x40, 0x0e, 0xac, 0x44, 0, 0, 0, 0, 0, 0 };
constexpr juce::uint8 rate10M[10] = { 0x40, 0x16, 0x98, 0x96, 0x80, 0, 0, 0, 0, 0 };

inline juce::MemoryBlock head (const juce::MemoryBlock& b, size_t n) { return juce::MemoryBlock (b.getData(), juce::jmin (n, b.getSize())); }

struct Forged
{
    const char* name;
    juce::MemoryBlock bytes;
    bool mayOpen; // a reader is fine as long as it stays within the bytes
};

// Built once: the table's names are asked for one case at a time.
inline const std::vector<Forged>& forgedFiles()
{
    static const std::vector<Forged> files = []
    {
        const auto good = wav (2, 48000, 4800, 4800);
        return std::vector<Forged> {
            { "2000 channels", wav (2000, 48000, 100, 100), false },
            { "rate 0", wav (2, 0, 1000, 1000), false },
            { "rate 10 MHz", wav (2, 10000000, 1000, 1000), false },
            { "rate 7999 Hz", wav (1, 7999, 1000, 1000), false },
            { "rf64 length 2^40", rf64 ((juce::uint64) 1 << 40, 4096), false },
            { "data cut inside the header", head (good, 30), false },
            { "header without its data chunk", head (good, 36), false },
            { "data cut short", head (good, 44 + 1000 * 4), false },
            { "0-byte file", {}, false },
            { "text file named wav", juce::MemoryBlock ("this is not audio, just words\n", 30), false },
            { "aiff 2000 channels", aiff (2000, rate44k, 10), false },
            { "aiff rate 10 MHz", aiff (2, rate10M, 10), false },
            { "aiff frames past its data", head (aiff (2, rate44k, 4000), 2000), false },
            { "a plain wav", good, true },
            { "a plain aiff", aiff (2, rate44k, 400), true },
            { "rf64 that holds what it claims", rf64 (1000, 4096), true },
        };
    }();
    return files;
}

// Writes the bytes (an empty block makes an empty file).
inline bool writeForged (const juce::File& file, const juce::MemoryBlock& bytes)
{
    return bytes.getSize() > 0 ? file.replaceWithData (bytes.getData(), bytes.getSize()) : file.create().wasOk();
}
} // namespace mivodaw::test::forged
