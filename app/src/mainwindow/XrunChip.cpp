#include "mainwindow/XrunChip.h"
#include <charconv>
#include <cmath>
#include <string_view>
#include <cstdio>

namespace mainwindow
{
void XrunChip::start (const juce::File& file)
{
    earsFile = file;
    earsOffset = file.existsAsFile() ? file.getSize() : 0;
    earsXruns = -1;
}

namespace
{
// Up to the last `capacity` bytes of the file into dest; the bytes read.
int readTail (const juce::File& file, juce::int64 size, char* dest, int capacity)
{
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return 0;
    const juce::int64 from = std::max<juce::int64> (0, size - capacity);
    if (! in.setPosition (from))
        return 0;
    return std::max (0, in.read (dest, (int) (size - from)));
}

// The numbers under "xruns" and "cpu" of one line holding a JSON object, as
// the ears tap writes them: the object's own keys only; strings are skipped
// whole with their escapes, nested arrays and objects with what they hold.
// False when the line is no such object or has no number under "xruns".
// Reads the bytes in place: no allocation.
bool readEarsNumbers (const char* p, const char* end, double& xruns, double& cpu)
{
    const auto skipSpace = [&] { while (p < end && (*p == ' ' || *p == '\t' || *p == '\r')) ++p; };
    const auto skipString = [&] // at the opening quote; false when it never closes
    {
        for (++p; p < end; ++p)
        {
            if (*p == '\\')
                ++p;
            else if (*p == '"')
            {
                ++p;
                return true;
            }
        }
        return false;
    };

    bool haveXruns = false;
    skipSpace();
    if (p >= end || *p != '{')
        return false;
    ++p;
    for (;;)
    {
        skipSpace();
        if (p < end && *p == '}')
            return haveXruns;
        if (p >= end || *p != '"')
            return false;
        const char* key = p + 1;
        if (! skipString())
            return false;
        const std::string_view name (key, (size_t) (p - 1 - key));
        skipSpace();
        if (p >= end || *p != ':')
            return false;
        ++p;
        skipSpace();
        if (p >= end)
            return false;
        if (*p == '"')
        {
            if (! skipString())
                return false;
        }
        else if (*p == '[' || *p == '{')
        {
            int depth = 0;
            while (p < end)
            {
                if (*p == '"')
                {
                    if (! skipString())
                        return false;
                    continue;
                }
                if (*p == '[' || *p == '{')
                    ++depth;
                else if ((*p == ']' || *p == '}') && --depth == 0)
                {
                    ++p;
                    break;
                }
                ++p;
            }
            if (depth != 0)
                return false;
        }
        else
        {
            double v = 0.0;
            const auto [after, error] = std::from_chars (p, end, v);
            if (error == std::errc())
            {
                if (name == "xruns")
                {
                    xruns = v;
                    haveXruns = true;
                }
                else if (name == "cpu")
                    cpu = v;
                p = after;
            }
            else
                while (p < end && *p != ',' && *p != '}') // a word (true, false, null)
                    ++p;
        }
        skipSpace();
        if (p < end && *p == ',')
            ++p;
        else if (p >= end || *p != '}')
            return false;
    }
}
} // namespace

XrunChip::Repaint XrunChip::poll (juce::uint32 now, bool cpuMeterShown)
{
    Repaint r;
    if (earsChipOn && now >= earsXrunUntilMs && earsCpu <= 0.85)
    {
        earsChipOn = false;
        earsXrunBurst = 0;
        if (earsE2E)
            std::printf ("EARSCHIP clear\n");
        r.chip = true;
    }
    if (! earsFile.existsAsFile())
        return r;

    const auto size = earsFile.getSize();
    if (size < earsOffset)
    {
        earsOffset = 0;
        earsXruns = -1;
    }
    if (size == earsOffset)
        return r;
    earsOffset = size;

    // The newest line first; the buffer's first line may be cut, and is
    // then no object.
    const int got = readTail (earsFile, size, tailBytes.data(), (int) tailBytes.size());
    const char* const begin = tailBytes.data();
    for (const char* lineEnd = begin + got; lineEnd > begin;)
    {
        const char* lineStart = lineEnd;
        while (lineStart > begin && lineStart[-1] != '\n')
            --lineStart;
        double xrunsRead = 0.0, cpuRead = 0.0;
        const bool ok = readEarsNumbers (lineStart, lineEnd, xrunsRead, cpuRead);
        lineEnd = lineStart > begin ? lineStart - 1 : begin;
        if (! ok)
            continue;

        const int xruns = std::isfinite (xrunsRead) ? (int) juce::jlimit (0.0, 2.0e9, xrunsRead) : 0;
        const double before = earsCpu;
        earsCpu = cpuRead;
        if (! std::isfinite (earsCpu))
            earsCpu = 0.0;
        r.cpu = cpuMeterShown && std::abs (earsCpu - before) > 0.02;
        if (earsXruns >= 0 && earsXruns < xruns)
        {
            earsChipOn = true;
            earsXrunBurst += xruns - earsXruns;
            earsXrunUntilMs = now + 8000;
            if (earsE2E)
                std::printf ("EARSCHIP fresh=%d cpu=%.2f\n", earsXrunBurst, earsCpu);
            r.chip = true;
        }
        earsXruns = xruns;
        if (earsCpu > 0.85 && ! earsChipOn)
        {
            earsChipOn = true;
            r.chip = true;
        }
        break;
    }
    return r;
}
} // namespace mainwindow
