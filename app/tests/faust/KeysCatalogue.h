#pragma once
// What the keys catalogue fixes for every keys, organ and mallet design:
// class name, controls in declaration order, the Faust libraries whose name
// and version entries it declares. Shares the row type of the synth
// catalogue.
#include "SynthCatalogue.h"

#include <memory>
#include <string>
#include <vector>

class dsp;

namespace mivodaw::test
{
// The 16 designs in registry order.
const std::vector<ExpectedDesign>& keysCatalogue();
const ExpectedDesign* findExpectedKeys (const std::string& name);

// The version every keys design declares for a library it uses.
std::string keysLibraryVersion (const std::string& library);

// A new, uninitialised keys design by name (nullptr for an unknown name).
std::unique_ptr<dsp> createKeys (const std::string& name);
} // namespace mivodaw::test
