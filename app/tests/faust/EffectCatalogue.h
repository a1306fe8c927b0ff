#pragma once
// What the effect catalogue fixes for every design: class name, controls in
// declaration order (label, init, range, step; "flip" is a check button), the
// Faust libraries whose name and version entries it declares, and its
// latency keys.
#include <string>
#include <utility>
#include <vector>

namespace mivodaw::test
{
struct ExpectedEffectControl
{
    const char* label;
    bool isCheck;
    float init, min, max, step;
};

struct ExpectedEffect
{
    const char* name;
    const char* className;
    std::vector<ExpectedEffectControl> controls;
    std::vector<std::string> libraries;
    std::vector<std::pair<std::string, std::string>> latencyKeys;
};

// The 28 designs in registry order.
const std::vector<ExpectedEffect>& effectCatalogue();
const ExpectedEffect* findExpectedEffect (const std::string& name);

// The title and version every effect declares for a library it draws on.
std::pair<std::string, std::string> expectedEffectLibrary (const std::string& library);
} // namespace mivodaw::test
