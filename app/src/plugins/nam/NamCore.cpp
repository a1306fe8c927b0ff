/*
 * Answers the amp-model calls without a model: creation refuses every path, and processing copies
 * input to output.
 */
#include "NamCore.h"
#include <cstdio>
#include <cstring>

namespace mivodaw::plugins
{
NamModel* namcore_create (const char* modelPath, char* error, std::size_t errorSize)
{
    // snprintf cuts the text to errorSize, terminator included, so a long path cannot overrun the
    // caller's buffer.
    if (error != nullptr && errorSize > 0)
        std::snprintf (error, errorSize,
                       "the amp-model core is not present in this build [%s]; fetch the core's source into "
                       "app/third_party/ and rebuild",
                       modelPath != nullptr ? modelPath : "");
    return nullptr;
}

void namcore_prepare (NamModel*, int, double) {}

void namcore_process (NamModel*, const float* input, float* output, int numSamples)
{
    // Equal pointers, as NamSlotCore passes, need no copy; memmove also copes with partly
    // overlapping buffers.
    if (input != output && input != nullptr && output != nullptr && numSamples > 0)
        std::memmove (output, input, sizeof (float) * static_cast<std::size_t> (numSamples));
}

double namcore_expected_rate (NamModel*) { return -1.0; }

void namcore_destroy (NamModel*) {}
} // namespace mivodaw::plugins
