/*
 * Owns one model and runs audio through it in mono. initialise loads and prepares the model and
 * sizes the mono buffer; process then works in pieces no longer than that buffer, so it needs no
 * allocation of its own. With no model loaded, process returns early and leaves the buffer as it
 * is.
 */
#include "NamSlotCore.h"
#include "base/Env.h"
#include <cmath>
#include <cstdio>

namespace mivodaw::plugins
{
// The model is null when nothing was loaded, so a core's destroy must accept null.
NamSlotCore::~NamSlotCore() { core.destroy (model); }

void NamSlotCore::initialise (const juce::String& file, double sampleRate, int blockSize)
{
    if (file.isNotEmpty() && (model == nullptr || file != loadedPath))
    {
        char error[256] {};
        NamModel* loaded = core.create (file.toRawUTF8(), error, sizeof (error));
        // The old model goes even when the new load failed, so a bad file leaves the slot passing
        // audio through, not playing the previous amp. The null model also makes the next
        // initialise try the same path again.
        core.destroy (model);
        model = loaded;
        loadedPath = file;
        if (model == nullptr)
            std::fprintf (stderr, "[nam] LOAD FAILED %s: %s\n", file.toRawUTF8(), error);
    }
    // The same length goes to prepare and to the mono buffer, so process never hands the model
    // more frames than it was prepared for.
    const int frames = juce::jmax (64, blockSize);
    if (model != nullptr)
    {
        core.prepare (model, frames, sampleRate);
        if (base::envIsSet ("MIVODAW_FX_DEBUG"))
        {
            const double capture = core.expectedRate (model);
            std::fprintf (stderr, "[nam] %s up (capture rate %.0f, engine %.0f%s)\n",
                          juce::File (file).getFileName().toRawUTF8(), capture, sampleRate,
                          capture > 0.0 && std::abs (capture - sampleRate) > 1.0
                              ? " \xe2\x80\x94 RATE MISMATCH, tone shifts; resampler wrap = follow-up"
                              : "");
        }
    }
    mono.assign (static_cast<size_t> (frames), 0.0f);
}

void NamSlotCore::process (juce::AudioBuffer<float>& dest, int start, int n, float inputDb, float outputDb) noexcept
{
    const int channels = dest.getNumChannels();
    if (model == nullptr || n <= 0 || channels < 1 || mono.empty())
        return;
    // Decibels become a linear factor, 6 dB giving about 2.0; -100 dB or less counts as silence.
    const float gIn = inputDb > -100.0f ? std::pow (10.0f, inputDb / 20.0f) : 0.0f;
    const float gOut = outputDb > -100.0f ? std::pow (10.0f, outputDb / 20.0f) : 0.0f;
    const int used = juce::jmin (channels, 2);
    const int piece = static_cast<int> (mono.size());
    // With a 512-frame buffer, a block of 1200 runs as 512, 512 and 176.
    for (int done = 0; done < n;)
    {
        const int len = juce::jmin (piece, n - done);
        const float* a = dest.getReadPointer (0, start + done);
        // For a mono buffer this is channel 0 again, so the pointer is valid though its samples go
        // unused.
        const float* b = dest.getReadPointer (used - 1, start + done);
        for (int i = 0; i < len; ++i)
            mono[static_cast<size_t> (i)] = (used > 1 ? a[i] + b[i] : a[i]) * gIn / static_cast<float> (used);
        // Input and output are the same buffer, so a core must be able to work in place.
        core.process (model, mono.data(), mono.data(), len);
        for (int c = 0; c < used; ++c)
        {
            float* d = dest.getWritePointer (c, start + done);
            for (int i = 0; i < len; ++i)
                d[i] = mono[static_cast<size_t> (i)] * gOut;
        }
        done += len;
    }
}
} // namespace mivodaw::plugins
