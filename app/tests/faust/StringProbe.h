#pragma once
// Test helpers for the string family: designs by name from the family's own
// list, as bare instances or as initialised voices.
#include "DesignProbe.h"

#include <memory>
#include <string>
#include <vector>

namespace mivodaw::test
{
// A new, uninitialised string design (nullptr when the family has no such name).
std::unique_ptr<dsp> createString (const std::string& designName);

// The named string design, initialised at the rate.
Voice stringVoice (const std::string& designName, int sampleRate);

std::vector<std::string> stringFamilyNames();

// The concrete class of a voice's design.
template <typename Design>
Design& designOf (Voice& v)
{
    return dynamic_cast<Design&> (v.design());
}

// Sets several controls at once.
void setControls (Voice& v, std::initializer_list<std::pair<const char*, float>> settings);

// Fundamental frequency by autocorrelation over [from, from + window), the
// best lag between the two frequency bounds refined by a parabola.
double autocorrelationPitch (const std::vector<float>& x, size_t from, size_t window, double sampleRate, double lowHz,
                             double highHz);
} // namespace mivodaw::test
