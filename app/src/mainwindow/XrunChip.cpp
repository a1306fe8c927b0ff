#include "mainwindow/XrunChip.h"
#include "base/Json.h"
#include <cmath>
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
juce::String readTail (const juce::File& file, juce::int64 size)
{
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return {};
    const juce::int64 from = std::max<juce::int64> (0, size - 500);
    in.setPosition (from);
    juce::MemoryBlock block;
    in.readIntoMemoryBlock (block, (ssize_t) (size - from));
    return block.toString();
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

    const auto lines = juce::StringArray::fromLines (readTail (earsFile, size));
    for (int i = lines.size(); --i >= 0;)
    {
        const auto v = mivodaw::base::parseJson (lines[i].trim());
        auto* obj = v.getDynamicObject();
        if (obj == nullptr || ! obj->hasProperty ("xruns"))
            continue;

        const int xruns = (int) obj->getProperty ("xruns");
        const double before = earsCpu;
        earsCpu = (double) obj->getProperty ("cpu");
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
