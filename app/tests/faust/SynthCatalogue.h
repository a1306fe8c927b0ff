#pragma once
// What the synth catalogue fixes for every design: class name, controls in
// declaration order (label, init, range, step), the Faust libraries whose
// name and version entries it declares, and its own extra metadata.
#include <string>
#include <utility>
#include <vector>

namespace mivodaw::test
{
struct ExpectedControl
{
    const char* label;
    bool isButton;
    float init, min, max, step;
};

struct ExpectedDesign
{
    const char* name;
    const char* className;
    std::vector<ExpectedControl> controls;
    std::vector<std::string> libraries;
    std::vector<std::pair<std::string, std::string>> extras;
};

// The 27 designs in registry order.
const std::vector<ExpectedDesign>& synthCatalogue();
const ExpectedDesign* findExpected (const std::string& name);

// Library versions every design declares for a library it uses.
std::string expectedLibraryVersion (const std::string& library);
} // namespace mivodaw::test
