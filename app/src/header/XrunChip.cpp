#include "header/XrunChip.h"
#include <charconv>
#include <cmath>
#include <string_view>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace header
{
XrunChip::~XrunChip() { letGo(); }

void XrunChip::letGo() noexcept
{
    if (held >= 0)
        ::close (held);
    held = -1;
    heldDevice = heldInode = 0;
}

void XrunChip::start (const juce::File& file)
{
    letGo();
    earsFile = file;
    earsOffset = file.existsAsFile() ? file.getSize() : 0;
    earsXruns = -1;
}

int XrunChip::readTail (juce::int64 size, std::uint64_t device, std::uint64_t inode)
{
    if (held < 0 || heldDevice != device || heldInode != inode)
    {
        letGo();
        // Never held up by whatever else may stand under the name. Read
        // without moving its access time where the file is ours: the tap
        // appends to it all the time, so every read would otherwise write
        // the file's inode back to the disk.
        const auto path = earsFile.getFullPathName();
        held = ::open (path.toRawUTF8(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOATIME);
        if (held < 0 && errno == EPERM)
            held = ::open (path.toRawUTF8(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (held < 0)
            return 0;
        struct stat st {};
        if (::fstat (held, &st) != 0)
        {
            letGo();
            return 0;
        }
        heldDevice = (std::uint64_t) st.st_dev;
        heldInode = (std::uint64_t) st.st_ino;
    }
    const auto capacity = (juce::int64) tailBytes.size();
    const juce::int64 from = std::max<juce::int64> (0, size - capacity);
    const auto got = ::pread (held, tailBytes.data(), (size_t) (size - from), (off_t) from);
    return got > 0 ? (int) got : 0;
}

namespace
{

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
    // One status call says whether it is there, how long, and which file.
    struct stat st {};
    if (::stat (earsFile.getFullPathName().toRawUTF8(), &st) != 0 || S_ISDIR (st.st_mode))
    {
        letGo(); // a removed file is not kept alive
        return r;
    }

    const auto size = (juce::int64) st.st_size;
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
    const int got = readTail (size, (std::uint64_t) st.st_dev, (std::uint64_t) st.st_ino);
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
} // namespace header
