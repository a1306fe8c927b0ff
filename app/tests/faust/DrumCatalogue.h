#pragma once
// What the drum catalogue fixes for every design (class name, controls in
// declaration order, libraries, own metadata), in the shape of the synth
// catalogue.
#include "DesignProbe.h"
#include "SynthCatalogue.h"

#include <memory>

namespace mivodaw::test
{
// The 29 drum designs in registry order.
const std::vector<ExpectedDesign>& drumCatalogue();
const ExpectedDesign* findExpectedDrum (const std::string& name);

// The names of the family as the design registry lists them.
std::vector<std::string> drumNames();

// A new drum design by name, through the design registry (null when unknown).
std::unique_ptr<dsp> createDrum (const std::string& name);

// A drum design by name, initialised at the rate, with its zones by label.
Voice drumVoice (const std::string& name, int sampleRate);

// The name and version values every drum declares for a Faust library it
// uses (empty for a library no drum uses).
std::pair<std::string, std::string> expectedDrumLibrary (const std::string& library);
} // namespace mivodaw::test
