#pragma once
// A design whose whole signal state lives in its own members' values (no
// pointer into itself, no outside store) can take another instance's state
// by plain assignment: the taker then renders exactly the samples the giver
// would, from where the giver stood.
class dsp; // the Faust architecture interface, <faust/dsp/dsp.h>

namespace mivodaw::faust
{
class StateCopy
{
public:
    // Takes every member of `giver` (rate, constants, controls, signal state)
    // when it is of this very class and its controls hold the same values
    // bit for bit; returns false and changes nothing otherwise.
    virtual bool takeStateOf (const ::dsp& giver) = 0;

protected:
    ~StateCopy() = default;
};
} // namespace mivodaw::faust
