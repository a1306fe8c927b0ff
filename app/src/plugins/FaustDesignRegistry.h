#pragma once
// The registry of built-in Faust designs: a design name a song uses -> a new
// instance of the compiled-in class.
#include "faust/DesignEntry.h"
#include <span>
#include <string>
#include <vector>

namespace mivodaw
{
// A new, uninitialised instance of the built-in design whose name equals the
// argument byte for byte, or null. The caller owns it. Prints nothing.
::dsp* createBuiltInDsp (const std::string& name);

namespace faust
{
    using DesignFamily = std::span<const DesignEntry> (*)();

    // The families the registry walks, in order.
    std::span<const DesignFamily> builtInDesignFamilies();

    // The lookup over any list of families (the first equal name wins).
    ::dsp* createDesignFrom (std::span<const DesignFamily> families, const std::string& name);
    ::dsp* createDesignFrom (std::span<const std::span<const DesignEntry>> families, const std::string& name);

    // Every registered design name, in registry order.
    std::vector<std::string> builtInDesignNames();
} // namespace faust
} // namespace mivodaw
