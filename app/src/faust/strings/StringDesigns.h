#pragma once
// The plucked and bowed string family of built-in Faust designs: name ->
// factory rows in the order of the design registry's table.
#include "faust/DesignEntry.h"

#include <span>

namespace mivodaw::faust
{
// The 21 string designs. Each factory returns a new, uninitialised instance:
// call init (or, once a class has been initialised, instanceInit) first.
std::span<const DesignEntry> stringDesigns();
} // namespace mivodaw::faust
