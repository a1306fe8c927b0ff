/*
 * Finds wind designs by name in the family list and wraps them as voices. An unknown name is
 * nullptr from createWind but an exception from windVoice, whose callers can therefore use the
 * voice unchecked.
 */
#include "WindProbe.h"

#include "faust/winds/WindDesigns.h"

#include <cmath>
#include <stdexcept>

namespace mivodaw::test
{
std::unique_ptr<dsp> createWind (const std::string& name)
{
    for (const auto& e : mivodaw::faust::windDesigns())
        if (name == e.name)
            return std::unique_ptr<dsp> (e.create());
    return nullptr;
}

std::unique_ptr<Voice> windVoice (const std::string& name, int sampleRate)
{
    auto d = createWind (name);
    if (d == nullptr)
        throw std::runtime_error ("no wind design named " + name);
    return std::make_unique<Voice> (d.release(), sampleRate);
}

std::vector<std::string> windNames()
{
    std::vector<std::string> names;
    for (const auto& e : mivodaw::faust::windDesigns())
        names.emplace_back (e.name);
    return names;
}

// From 440 to 880 Hz is 1200 and the reverse is -1200; both frequencies must be above zero.
double centsBetween (double from, double to) { return 1200.0 * std::log2 (to / from); }
} // namespace mivodaw::test
