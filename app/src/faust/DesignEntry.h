#pragma once
// A built-in Faust design family lists its designs as name -> factory rows.
// The design registry (plugins/) walks every family's rows in order; each
// family has one explicit list function (no static registration, which a
// static library would silently drop).
#include <cstddef>
#include <span>

class dsp; // the Faust architecture interface, <faust/dsp/dsp.h>

namespace mivodaw::faust
{
struct DesignEntry
{
    const char* name;   // the short lower-case design name a song uses
    ::dsp* (*create)(); // a new, uninitialised instance; the caller owns it
};

// A family's row factory for one generated design class (complete where the
// family's table names it).
template <typename Design>
::dsp* makeDesign()
{
    return new Design();
}
} // namespace mivodaw::faust
