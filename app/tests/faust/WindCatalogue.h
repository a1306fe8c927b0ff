#pragma once
// What the wind catalogue fixes for every design: class name, controls in
// declaration order (label, init, range, step), the Faust libraries it names
// with the library functions whose keys it declares, and its own extra
// metadata.
#include "SynthCatalogue.h"

#include <string>
#include <utility>
#include <vector>

namespace mivodaw::test
{
struct ExpectedWind
{
    const char* name;
    const char* className;
    std::vector<ExpectedControl> controls;
    std::vector<std::string> libraries;
    std::vector<std::pair<std::string, std::string>> extras;
    std::vector<std::string> functions; // "filters.lib/resonbp"
};

// The 17 wind designs in alphabetical order.
const std::vector<ExpectedWind>& windCatalogue();
const ExpectedWind* findExpectedWind (const std::string& name);
} // namespace mivodaw::test
