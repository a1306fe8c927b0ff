#pragma once
// Test helpers for the wind family: instances by name from the family list,
// and voices wrapped for offline rendering.
#include "DesignProbe.h"

#include <memory>
#include <string>
#include <vector>

namespace mivodaw::test
{
// A new wind design by name (nullptr when the family has no such name).
std::unique_ptr<dsp> createWind (const std::string& name);

// The named wind design, initialised at the rate and bound by label.
std::unique_ptr<Voice> windVoice (const std::string& name, int sampleRate);

std::vector<std::string> windNames();

// Cents between two frequencies.
double centsBetween (double from, double to);
} // namespace mivodaw::test
