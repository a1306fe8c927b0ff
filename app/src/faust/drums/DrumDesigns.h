#pragma once
// The drum and percussion family of built-in Faust designs: name -> factory
// rows in the order of the design registry's table.
#include "faust/DesignEntry.h"

#include <span>

namespace mivodaw::faust
{
// The 29 drum designs. Each factory returns a new, uninitialised instance:
// call init (or, once a class has been initialised, instanceInit) first.
std::span<const DesignEntry> drumDesigns();
} // namespace mivodaw::faust
