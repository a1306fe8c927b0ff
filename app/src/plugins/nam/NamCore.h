#pragma once
// The amp-model core interface. The core that reads a captured amplifier
// model and runs it is not part of this build: the functions below are its
// stand-in, whose load always fails with a message naming the wanted file, so
// the slot passes audio through.
#include <cstddef>

namespace mivodaw::plugins
{
struct NamModel;

NamModel* namcore_create (const char* modelPath, char* error, std::size_t errorSize);
void namcore_prepare (NamModel* model, int maxBlockSize, double sampleRate);
void namcore_process (NamModel* model, const float* input, float* output, int numSamples);
double namcore_expected_rate (NamModel* model);
void namcore_destroy (NamModel* model);

// The five calls as one record, so a slot can run another core (tests).
struct NamCoreInterface
{
    NamModel* (*create) (const char*, char*, std::size_t) = namcore_create;
    void (*prepare) (NamModel*, int, double) = namcore_prepare;
    void (*process) (NamModel*, const float*, float*, int) = namcore_process;
    double (*expectedRate) (NamModel*) = namcore_expected_rate;
    void (*destroy) (NamModel*) = namcore_destroy;
};
} // namespace mivodaw::plugins
