/*
 * Opens an audio file only after its claims have been compared with fixed limits and with the
 * bytes really present. openAudioReader first runs checkAudioHeader, which walks the chunks of WAV
 * and AIFF files without building a reader, and then applies the channel and rate checks again to
 * what the format reader reports. The helpers return a reason as text, where an empty string means
 * no objection, so each caller passes on the first text that is not empty.
 */
#include "AudioReaderGuard.h"
#include <cmath>
#include <cstdio>
#include <cstring>

namespace mivodaw::base
{
namespace
{
    constexpr int maxChunks = 4096; // a header walk ends here at the latest

    // A read that ends early counts as a failure, so the parsers never look at bytes that were not
    // filled in.
    bool readExactly (juce::InputStream& in, void* dest, int bytes) { return in.read (dest, bytes) == bytes; }

    juce::uint32 le32 (const juce::uint8* p) { return juce::ByteOrder::littleEndianInt (p); }
    juce::uint16 le16 (const juce::uint8* p) { return juce::ByteOrder::littleEndianShort (p); }
    juce::uint32 be32 (const juce::uint8* p) { return juce::ByteOrder::bigEndianInt (p); }
    juce::uint16 be16 (const juce::uint8* p) { return juce::ByteOrder::bigEndianShort (p); }

    juce::String channelsProblem (int channels)
    {
        if (channels < 1 || channels > AudioFileLimits::maxChannels)
            return "claims " + juce::String (channels) + " channels (1.." + juce::String (AudioFileLimits::maxChannels)
                   + " are read)";
        return {};
    }

    juce::String rateProblem (double rate)
    {
        // Written as a negated range test so that NaN, for which each comparison is false, is
        // refused too.
        if (! (rate >= AudioFileLimits::minRate && rate <= AudioFileLimits::maxRate))
            return "claims a sample rate of " + juce::String (rate, 0) + " Hz (8000..384000 are read)";
        return {};
    }

    juce::String lengthProblem (juce::uint64 claimedBytes, juce::int64 dataStart, juce::int64 fileSize)
    {
        // Clamped at 0 so that a start past the end cannot wrap to a huge unsigned number. With
        // 1000 bytes and data starting at 44 the room is 956: a claim of 956 passes, 957 is
        // refused.
        const auto room = static_cast<juce::uint64> (juce::jmax<juce::int64> (0, fileSize - dataStart));
        // The cap only affects the message: a 64-bit claim above the signed range would otherwise
        // be printed as a negative number.
        if (claimedBytes > room)
            return "claims " + juce::String (static_cast<juce::int64> (juce::jmin<juce::uint64> (claimedBytes, (juce::uint64) 1 << 62)))
                   + " bytes of audio, the file holds " + juce::String (static_cast<juce::int64> (room));
        return {};
    }

    // Walks the chunks from byte 12, just after the RIFF size and the WAVE tag, and gives its
    // verdict at the first data chunk. The format chunk has to come before that; unknown chunks
    // are stepped over by their size.
    juce::String checkWave (juce::InputStream& in, juce::int64 fileSize, bool rf64)
    {
        juce::uint64 ds64Data = 0;
        bool haveFormat = false;
        int channels = 0;
        juce::uint32 blockAlign = 0;
        juce::int64 pos = 12;
        for (int n = 0; n < maxChunks; ++n)
        {
            juce::uint8 head[8];
            if (! in.setPosition (pos) || ! readExactly (in, head, 8))
                return haveFormat ? "has no data chunk" : "header cut short (no format chunk)";
            const juce::uint32 size = le32 (head + 4);
            const juce::int64 body = pos + 8;
            if (std::memcmp (head, "fmt ", 4) == 0)
            {
                juce::uint8 f[16];
                // A longer format chunk is fine: only its first 16 bytes are read, and the next
                // position comes from the chunk size, not from where the stream stands.
                if (size < 16 || ! readExactly (in, f, 16))
                    return "header cut short (format chunk)";
                channels = le16 (f + 2);
                const double rate = static_cast<double> (le32 (f + 4));
                blockAlign = le16 (f + 12);
                const int bits = le16 (f + 14);
                if (auto p = channelsProblem (channels); p.isNotEmpty())
                    return p;
                if (auto p = rateProblem (rate); p.isNotEmpty())
                    return p;
                // A missing frame size is worked out from whole bytes per sample: 2 channels of 24
                // bits give 2 * 3 = 6, and 12 bits round up to 2 bytes. It is still 0 only when
                // the bit count is 0 as well.
                if (blockAlign == 0)
                    blockAlign = static_cast<juce::uint32> (channels * ((bits + 7) / 8));
                if (blockAlign == 0)
                    return "claims frames of 0 bytes";
                haveFormat = true;
            }
            else if (std::memcmp (head, "ds64", 4) == 0)
            {
                juce::uint8 d[16];
                if (size < 16 || ! readExactly (in, d, 16))
                    return "header cut short (ds64 chunk)";
                // The data size is the second 64-bit field of the chunk, stored low word first.
                ds64Data = static_cast<juce::uint64> (le32 (d + 8)) | (static_cast<juce::uint64> (le32 (d + 12)) << 32);
            }
            else if (std::memcmp (head, "data", 4) == 0)
            {
                if (! haveFormat)
                    return "has no format chunk before its data";
                // In the 64-bit variants a size of 0xffffffff means that the real one is in ds64.
                // In a plain RIFF file the same value is taken literally and has to fit the file.
                const juce::uint64 claimed = rf64 && size == 0xffffffffu ? ds64Data : size;
                return lengthProblem (claimed, body, fileSize);
            }
            // Chunks are padded to an even length: one at 12 with size 5 has its body at 20 and is
            // followed by the next at 26. The sum is 64-bit, so a size near 4 GB does not wrap.
            pos = body + static_cast<juce::int64> (size) + (size & 1u);
            if (pos > fileSize)
                return haveFormat ? "has no data chunk (a chunk runs past the end)" : "header cut short";
        }
        return "has too many chunks before its data";
    }

    // AIFF stores its sample rate as an 80-bit big-endian float: a sign bit, 15 exponent bits and
    // a 64-bit mantissa with an explicit integer bit.
    double extended80 (const juce::uint8* p)
    {
        const int exponent = ((p[0] & 0x7f) << 8) | p[1];
        juce::uint64 mantissa = 0;
        for (int i = 0; i < 8; ++i)
            mantissa = (mantissa << 8) | p[2 + i];
        if (exponent == 0 && mantissa == 0)
            return 0.0;
        // This exponent marks infinities and NaNs; both come back as infinity, which rateProblem
        // refuses.
        if (exponent == 0x7fff)
            return std::numeric_limits<double>::infinity();
        // 16383 is the exponent bias, and 63 more is taken off because the mantissa is read as a
        // whole number. For 44100 the exponent is 16398 and the mantissa 44100 * 2^48, so the
        // scale is 2^-48.
        const double v = std::ldexp (static_cast<double> (mantissa), exponent - 16383 - 63);
        return (p[0] & 0x80) != 0 ? -v : v;
    }

    // The same walk as checkWave with big-endian sizes. A file without sound data is accepted as
    // empty in the cases below, as long as its COMM chunk was read.
    juce::String checkAiff (juce::InputStream& in, juce::int64 fileSize, bool compressed)
    {
        bool haveCommon = false;
        juce::uint64 frameBytes = 0, frames = 0;
        juce::int64 pos = 12;
        for (int n = 0; n < maxChunks; ++n)
        {
            juce::uint8 head[8];
            if (! in.setPosition (pos) || ! readExactly (in, head, 8))
                return haveCommon ? juce::String() : "header cut short (no COMM chunk)"; // no sound data: empty
            const juce::uint32 size = be32 (head + 4);
            const juce::int64 body = pos + 8;
            if (std::memcmp (head, "COMM", 4) == 0)
            {
                juce::uint8 c[18];
                if (size < 18 || ! readExactly (in, c, 18))
                    return "header cut short (COMM chunk)";
                // The field is signed, so 0xffff becomes -1 and channelsProblem refuses it.
                const int channels = static_cast<juce::int16> (be16 (c));
                frames = be32 (c + 2);
                const int bits = static_cast<juce::int16> (be16 (c + 6));
                if (auto p = channelsProblem (channels); p.isNotEmpty())
                    return p;
                if (auto p = rateProblem (extended80 (c + 8)); p.isNotEmpty())
                    return p;
                // At least one byte per sample is assumed even for a bit count of 0 or less. The
                // frame is at most 64 * 4096 bytes, so multiplying it by a 32-bit frame count
                // stays well inside 64 bits.
                frameBytes = static_cast<juce::uint64> (channels) * static_cast<juce::uint64> ((juce::jmax (1, bits) + 7) / 8);
                haveCommon = true;
            }
            else if (std::memcmp (head, "SSND", 4) == 0)
            {
                if (! haveCommon)
                    return "has no COMM chunk before its sound data";
                if (auto p = lengthProblem (size, body, fileSize); p.isNotEmpty())
                    return p;
                // For 16-bit stereo, 1000 frames need 4000 bytes, so a chunk of 3999 is refused.
                // AIFC skips this comparison because its frames may be compressed.
                if (! compressed && frames * frameBytes > static_cast<juce::uint64> (size))
                    return "claims " + juce::String (static_cast<juce::int64> (frames)) + " frames, its sound data holds "
                           + juce::String (static_cast<juce::int64> (frameBytes > 0 ? size / frameBytes : 0));
                return {};
            }
            pos = body + static_cast<juce::int64> (size) + (size & 1u);
            // A chunk that overruns the file matters only if COMM promised frames; with 0 frames
            // the file counts as empty.
            if (pos > fileSize)
                return haveCommon ? (frames > 0 ? "claims sound data that is not there" : juce::String())
                                  : "header cut short";
        }
        return "has too many chunks before its sound data";
    }

    void printRefusal (const juce::File& file, const juce::String& reason)
    {
        std::fprintf (stderr, "[audio] REFUSED %s: %s\n", file.getFullPathName().toRawUTF8(), reason.toRawUTF8());
        std::fflush (stderr);
    }
} // namespace

juce::String checkAudioHeader (juce::InputStream& in)
{
    const auto fileSize = in.getTotalLength();
    juce::uint8 head[12] {};
    // A stream too short to identify gets no objection here; whether it can be read is left to the
    // format readers.
    if (! in.setPosition (0) || fileSize < 12 || ! readExactly (in, head, 12))
        return {};
    const bool riff = std::memcmp (head, "RIFF", 4) == 0;
    const bool rf64 = std::memcmp (head, "RF64", 4) == 0 || std::memcmp (head, "BW64", 4) == 0;
    if ((riff || rf64) && std::memcmp (head + 8, "WAVE", 4) == 0)
        return checkWave (in, fileSize, rf64);
    if (std::memcmp (head, "FORM", 4) == 0 && (std::memcmp (head + 8, "AIFF", 4) == 0 || std::memcmp (head + 8, "AIFC", 4) == 0))
        return checkAiff (in, fileSize, std::memcmp (head + 8, "AIFC", 4) == 0);
    return {};
}

std::unique_ptr<juce::AudioFormatReader> openAudioReader (const juce::File& file, juce::AudioFormatManager& formats,
                                                          juce::String* whyRefused)
{
    auto refuse = [&] (const juce::String& reason) -> std::unique_ptr<juce::AudioFormatReader>
    {
        printRefusal (file, reason);
        if (whyRefused != nullptr)
            *whyRefused = reason;
        return {};
    };
    if (whyRefused != nullptr)
        whyRefused->clear();

    if (! file.existsAsFile())
        return refuse ("no such file");
    const auto fileSize = file.getSize();
    if (fileSize <= 0)
        return refuse ("the file is empty");
    {
        // The block closes this stream before createReaderFor opens the file again.
        juce::FileInputStream in (file);
        if (! in.openedOk())
            return refuse ("cannot open the file");
        if (auto reason = checkAudioHeader (in); reason.isNotEmpty())
            return refuse (reason);
    }

    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    if (reader == nullptr)
        return refuse ("no audio format reads it");
    // The header check says nothing about other formats, so for those these are the first channel
    // and rate checks.
    if (auto p = channelsProblem (static_cast<int> (reader->numChannels)); p.isNotEmpty())
        return refuse (p);
    if (auto p = rateProblem (reader->sampleRate); p.isNotEmpty())
        return refuse (p);
    if (reader->lengthInSamples < 0)
        return refuse ("claims a negative length");
    // Dividing avoids the overflow that multiplying the file size could cause. It rounds down:
    // 1000 bytes allow up to 8200191 frames, and 8200192 are refused.
    if (reader->lengthInSamples / AudioFileLimits::maxCompressedFramesPerByte > fileSize)
        return refuse ("claims " + juce::String (reader->lengthInSamples) + " frames in " + juce::String (fileSize) + " bytes");
    return reader;
}
} // namespace mivodaw::base
