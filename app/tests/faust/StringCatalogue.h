#pragma once
// What the string family fixes for every design: class name, controls in
// declaration order (label, init, range, step) and the Faust library blocks
// it names in its metadata, library by library.
#include <string>
#include <utility>
#include <vector>

namespace mivodaw::test
{
struct StringControl
{
    const char* label;
    bool isButton;
    float init, min, max, step;
};

struct StringDesignRow
{
    const char* name;
    const char* className;
    std::vector<StringControl> controls;
    std::vector<std::pair<std::string, std::vector<std::string>>> libraries; // library -> blocks it names
};

// The 21 designs in registry order.
const std::vector<StringDesignRow>& stringCatalogue();
const StringDesignRow* findStringRow (const std::string& name);

// Every metadata pair a design declares, in ascending key order: each
// library's title and version (and its own credits where it has them), the
// credits of every named block, compile options, file name and name.
std::vector<std::pair<std::string, std::string>> expectedStringMetadata (const StringDesignRow& row);
} // namespace mivodaw::test
