#pragma once
// The wind, brass and reed family of built-in Faust designs: name -> factory
// rows in alphabetical order.
#include "faust/DesignEntry.h"

#include <span>

namespace mivodaw::faust
{
// The 17 wind designs. Each factory returns a new, uninitialised instance:
// call init (or, once a class has been initialised, instanceInit) first.
std::span<const DesignEntry> windDesigns();
} // namespace mivodaw::faust
