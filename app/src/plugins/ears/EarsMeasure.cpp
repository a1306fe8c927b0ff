/*
 * Measures interleaved stereo audio, turns the result into one line of JSON and appends it to a
 * log of bounded length. Samples go through measureEars, which also drives the band filters with
 * the mono mix, and the levels then go to formatEarsLine and EarsLineLog. EarsBands must be
 * prepared for the sample rate before its band levels mean anything, and it keeps filter state
 * between calls so that blocks join without a break. The log counts its entries on the first
 * append and tracks the number itself after that.
 */
#include "EarsMeasure.h"
#include "base/AppRoot.h"
#include "base/OwnerOnly.h"
#include "base/Env.h"
#include "base/ProjectPaths.h"
#include <cmath>
#include <cstdio>

namespace mivodaw::plugins
{
namespace
{
    // The small offset keeps the logarithm finite: 1.0 gives 0 dB and complete silence gives -240
    // dB.
    double dB (double x) { return 20.0 * std::log10 (x + 1.0e-12); }

    struct BandSpec
    {
        enum Kind { lowPass, bandPass, highPass } kind;
        // Angular frequency in radians per second, so dividing by the sample rate gives radians
        // per sample: 1570.796 / 48000 is about 0.0327.
        double twoPiF0;
        // Divides the sine in prepare. A larger value gives a smaller alpha and so a narrower
        // band-pass.
        double divisor;
    };
    constexpr BandSpec bandSpecs[4] = {
        { BandSpec::lowPass, 1570.7963267948965, 1.414 },
        { BandSpec::bandPass, 2808.583832309275, 1.62 },
        { BandSpec::bandPass, 11240.61851454428, 1.12 },
        { BandSpec::highPass, 25132.741228718343, 1.414 },
    };
} // namespace

void EarsBands::prepare (double sampleRate)
{
    rate = sampleRate;
    for (size_t b = 0; b < 4; ++b)
    {
        const auto& s = bandSpecs[b];
        const double w0 = s.twoPiF0 / sampleRate;
        const double cw = std::cos (w0);
        const double alpha = std::sin (w0) / s.divisor;
        double b0, b1, b2;
        switch (s.kind)
        {
            case BandSpec::lowPass: b0 = (1.0 - cw) / 2.0; b1 = 1.0 - cw; b2 = (1.0 - cw) / 2.0; break;
            // With b0 = alpha the gain at the centre of the band is 1, so a tone there is measured
            // at its own level.
            case BandSpec::bandPass: b0 = alpha; b1 = 0.0; b2 = -alpha; break;
            default: b0 = (1.0 + cw) / 2.0; b1 = -(1.0 + cw); b2 = (1.0 + cw) / 2.0; break;
        }
        const double a0 = 1.0 + alpha;
        // Dividing by a0 here makes the leading feedback term 1, which spares process a division
        // per sample. a1 and a2 keep their signs and are subtracted there.
        coeffs[b] = { b0 / a0, b1 / a0, b2 / a0, (-2.0 * cw) / a0, (1.0 - alpha) / a0 };
        state[b] = { 0.0, 0.0 };
    }
}

double EarsBands::process (int band, double x) noexcept
{
    const auto& c = coeffs[static_cast<size_t> (band)];
    auto& z = state[static_cast<size_t> (band)];
    const double y = c.b0 * x + z[0];
    // Takes the old z[1], so it has to run before the next line overwrites that value.
    z[0] = c.b1 * x - c.a1 * y + z[1];
    z[1] = c.b2 * x - c.a2 * y;
    return y;
}

EarsLevels measureEars (const float* data, int frames, EarsBands& bands) noexcept
{
    double sumL = 0, sumR = 0, peakL = 0, peakR = 0, truePeak = 0, prevL = 0, prevR = 0;
    std::array<double, 4> bandSums {};
    for (int i = 0; i < frames; ++i)
    {
        const double l = data[2 * i], r = data[2 * i + 1];
        sumL += l * l;
        sumR += r * r;
        peakL = std::max (peakL, std::abs (l));
        peakR = std::max (peakR, std::abs (r));
        truePeak = std::max ({ truePeak, std::abs (l), std::abs (r), std::abs ((l + prevL) / 2.0), std::abs ((r + prevR) / 2.0) });
        prevL = l;
        prevR = r;
        // The bands hear the mono mix, so opposite channels cancel: 0.5 and -0.5 give 0 here,
        // though both still count in the RMS and peak levels.
        const double m = (l + r) / 2.0;
        for (int b = 0; b < 4; ++b)
        {
            const double y = bands.process (b, m);
            bandSums[static_cast<size_t> (b)] += y * y;
        }
    }
    EarsLevels v;
    // At least 1, so a call with no frames divides by 1 and yields the floor level instead of NaN.
    const double n = std::max (1, frames);
    v.rmsDb = { dB (std::sqrt (sumL / n)), dB (std::sqrt (sumR / n)) };
    v.peakDb = { dB (peakL), dB (peakR) };
    v.truePeakDb = dB (truePeak);
    for (size_t b = 0; b < 4; ++b)
        v.bandsDb[b] = dB (std::sqrt (bandSums[b] / n));
    // Louder peak minus the mean of the two RMS levels, both in dB. A sine of amplitude 0.5 on
    // both sides has a peak of -6.0 and an RMS of -9.0, so its crest is 3.0.
    v.crestDb = dB (std::max (peakL, peakR)) - (v.rmsDb[0] + v.rmsDb[1]) / 2.0;
    return v;
}

juce::String formatEarsLine (double wallSeconds, double beat, double seconds, bool playing, const EarsLevels& v, int xruns,
                             double cpu)
{
    char line[512];
    std::snprintf (line, sizeof (line),
                   "{\"t\":%.2f,\"beat\":%.2f,\"sec\":%.2f,\"playing\":%s,\"rms_db\":[%.1f,%.1f],\"peak_db\":[%.1f,%.1f],"
                   "\"dbtp_q\":%.1f,\"bands_db\":[%.1f,%.1f,%.1f,%.1f],\"crest_db\":%.1f,\"xruns\":%d,\"cpu\":%.2f}\n",
                   wallSeconds, beat, seconds, playing ? "true" : "false", v.rmsDb[0], v.rmsDb[1], v.peakDb[0], v.peakDb[1],
                   v.truePeakDb, v.bandsDb[0], v.bandsDb[1], v.bandsDb[2], v.bandsDb[3], v.crestDb, std::max (0, xruns),
                   static_cast<double> (static_cast<float> (cpu)));
    return line;
}

juce::StringArray EarsLineLog::splitEntries (const juce::String& text)
{
    juce::StringArray entries;
    if (text.isEmpty())
        return entries;

    // One pass over the UTF-8 bytes: indexing a juce::String by character
    // walks from its start each time, which made a long log quadratic to
    // split. Line breaks are single bytes in UTF-8, so no character is cut.
    const char* const begin = text.toRawUTF8();
    const char* const end = begin + text.getNumBytesAsUTF8();
    const char* start = begin;

    for (const char* p = begin; p < end; ++p)
    {
        if (*p == '\n' || *p == '\r')
        {
            entries.add (juce::String::fromUTF8 (start, (int) (p - start)));
            // CR LF counts as one break, so "a\r\nb\n" gives "a", "b" and a final empty entry. The
            // bounds test keeps p[1] inside the text when CR is the last byte.
            if (*p == '\r' && p + 1 < end && p[1] == '\n')
                ++p;
            start = p + 1;
        }
    }

    entries.add (juce::String::fromUTF8 (start, (int) (end - start))); // the last entry (empty after a final line break)
    return entries;
}

void EarsLineLog::append (const juce::String& line)
{
    // A negative count means the file has not been looked at yet. Reading it once here spares
    // later calls from loading the whole log just to count it.
    const bool first = lineCount < 0;
    if (first)
        lineCount = file.existsAsFile() ? splitEntries (file.loadFileAsString()).size() : 0;

    // Trimming down to 1500 and not to 2000 leaves room for hundreds of appends before the file
    // has to be rewritten again.
    if (lineCount > 2000)
    {
        auto entries = splitEntries (file.loadFileAsString());
        if (entries.size() > 1500)
            entries.removeRange (0, entries.size() - 1500);
        const auto text = (entries.joinIntoString ("\n") + "\n").replace ("\n", "\r\n");
        file.replaceWithText (text, false, false, nullptr); // temporary file, then rename
        lineCount = entries.size();
        // The rewrite puts a new file in place of the old one, so the access rights have to be set
        // again.
        base::makeOwnerOnlyFile (file);
    }

    if (juce::FileOutputStream out (file); out.openedOk())
    {
        // Writing starts at the end of the file, so the existing lines stay as they are.
        out.setPosition (file.getSize());
        out.writeText (line, false, false, nullptr);
    }
    if (first)
        base::makeOwnerOnlyFile (file); // in the exchange folder: the user's alone
    ++lineCount;
}

juce::File resolveEarsFolder (const juce::File& projectRoot)
{
    auto folder = base::exchangeFolderOf (projectRoot != juce::File() ? projectRoot : appRoot());
    base::makeOwnerOnlyFolder (folder); // the exchange folder: the user's alone, whoever makes it first
    return folder;
}
} // namespace mivodaw::plugins
