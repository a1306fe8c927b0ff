#pragma once
// What the keys catalogue fixes for every keys, organ and mallet design:
// class name, controls in declaration order, the Faust libraries whose name
// and version entries it declares. Shares the row type of the synth
// catalogue.
#include "SynthCatalogue.h"

#include <initializer_list>
#include <memory>
#include <utility>
#include <string>
#include <vector>

class dsp;

namespace mivodaw::test
{
// The 16 designs in registry order.
const std::vector<ExpectedDesign>& keysCatalogue();
const ExpectedDesign* findExpectedKeys (const std::string& name);

// The version every keys design declares for a library it uses.
std::string keysLibraryVersion (const std::string& library);

// A new, uninitialised keys design by name (nullptr for an unknown name).
std::unique_ptr<dsp> createKeys (const std::string& name);

class Voice;

// A keys design initialised at the rate, with controls set by label.
Voice keysVoice (const std::string& name, int rate, std::initializer_list<std::pair<const char*, float>> settings = {});

// A voice whose gate follows a schedule, read against one that has held the
// gate at 1 since the start: for a design whose signal path does not depend
// on the gate (the caller's settings make it so), probe / held * sustain is
// the probe's amplitude envelope once the held voice sits at its sustain
// level. changes lists (sample, gate value) in time order; the gate is 0
// before the first. Returns the probe's output and that envelope over
// [from, from + length); the envelope is NaN where the held voice is too
// quiet to divide by.
struct ProbedEnvelope
{
    std::vector<float> output;
    std::vector<double> envelope;
};

ProbedEnvelope envelopeAgainstHeld (const std::string& name, std::initializer_list<std::pair<const char*, float>> settings,
                                    std::vector<std::pair<int, float>> changes, int from, int length, double sustain);

} // namespace mivodaw::test
