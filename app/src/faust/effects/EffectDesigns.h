#pragma once
// The effect family of built-in Faust designs (two inputs, two outputs):
// name -> factory rows in the order of the design registry's table.
#include "faust/DesignEntry.h"

#include <cstddef>
#include <span>

namespace mivodaw::faust
{
// The 28 effect designs. Each factory returns a new, uninitialised instance
// on the heap (some hold megabytes of delay line): call init first.
std::span<const DesignEntry> effectDesigns();

// The size in bytes of one instance of the named design (0 when unknown).
std::size_t effectInstanceBytes (const char* name);
} // namespace mivodaw::faust
