/*
 * Builds string designs from the family list and measures the pitch of what they play. stringVoice
 * relies on createString and turns its null for an unknown name into an exception, so a mistyped
 * name fails at once. setControls applies its pairs in the order given.
 */
#include "StringProbe.h"

#include "faust/strings/StringDesigns.h"

#include <stdexcept>

namespace mivodaw::test
{
std::unique_ptr<dsp> createString (const std::string& designName)
{
    for (const auto& entry : mivodaw::faust::stringDesigns())
        if (designName == entry.name)
            return std::unique_ptr<dsp> (entry.create());
    return nullptr;
}

Voice stringVoice (const std::string& designName, int sampleRate)
{
    auto d = createString (designName);
    if (d == nullptr)
        throw std::runtime_error ("no string design named " + designName);
    return Voice (d.release(), sampleRate);
}

std::vector<std::string> stringFamilyNames()
{
    std::vector<std::string> names;
    for (const auto& e : mivodaw::faust::stringDesigns())
        names.emplace_back (e.name);
    return names;
}

void setControls (Voice& v, std::initializer_list<std::pair<const char*, float>> settings)
{
    for (const auto& [label, value] : settings)
        v.set (label, value);
}

double autocorrelationPitch (const std::vector<float>& x, size_t from, size_t window, double sampleRate, double lowHz,
                             double highHz)
{
    auto corr = [&] (int lag) {
        double r = 0.0;
        for (size_t i = from; i < from + window; ++i)
            r += (double) x[i] * x[i + (size_t) lag];
        return r;
    };
    // At 48000 Hz with bounds of 100 and 400 Hz the lags run from 120 to 481. x needs more than
    // from + window + longest samples, because the refinement below may read one lag past the
    // range.
    const int shortest = (int) (sampleRate / highHz), longest = (int) (sampleRate / lowHz) + 1;
    int bestLag = shortest;
    double best = -1.0e300;
    for (int lag = shortest; lag <= longest; ++lag)
    {
        const double r = corr (lag);
        // On a tie the shorter lag, so the higher pitch, wins.
        if (r > best)
        {
            best = r;
            bestLag = lag;
        }
    }
    const double a = corr (bestLag - 1), b = corr (bestLag), c = corr (bestLag + 1);
    const double denominator = a - 2.0 * b + c;
    // With a = 8, b = 10 and c = 9 the peak moves 1/6 of a sample towards c. Three values on a
    // straight line give a zero denominator and keep the whole lag.
    const double lag = denominator != 0.0 ? bestLag + 0.5 * (a - c) / denominator : (double) bestLag;
    return sampleRate / lag;
}
} // namespace mivodaw::test
