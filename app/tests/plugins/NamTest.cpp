// The amp-model slot: the stand-in core, and the block path with a core behind it.
#include "PluginTestSupport.h"
#include "plugins/nam/NamSlotCore.h"
#include <gtest/gtest.h>

using namespace mivodaw;
using namespace mivodaw::plugins;

namespace
{
// A fake core: the model doubles its input.
int fakeModelTag = 0;
// Any non-null pointer will do as the model: these fakes never look behind it, and the path is
// ignored, so no model file is needed.
NamModel* fakeCreate (const char*, char*, std::size_t) { return reinterpret_cast<NamModel*> (&fakeModelTag); }
void fakeProcess (NamModel*, const float* in, float* out, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = 2.0f * in[i];
}
// Differs on purpose from the 44100 Hz the slot is prepared with below, which brings out the
// mismatch message.
double fakeRate (NamModel*) { return 48000.0; }
void fakeDestroy (NamModel*) {}
} // namespace

TEST (NamSlot, WithoutTheCoreEveryPreparationReportsAndAudioPassesBitExact)
{
    NamSlotCore slot;
    // The second pass shows that a repeated preparation reports again, not just the first one.
    for (int i = 0; i < 2; ++i)
    {
        test::StderrCapture err;
        slot.initialise ("/models/amp.nam", 48000.0, 256);
        const auto text = juce::String (err.text());
        EXPECT_TRUE (text.startsWith ("[nam] LOAD FAILED /models/amp.nam: ")) << text;
        EXPECT_TRUE (text.contains ("[/models/amp.nam]"));
        // The first newline is also the last character, so the report is exactly one line.
        EXPECT_EQ (text.indexOfChar ('\n'), text.length() - 1);
    }
    juce::AudioBuffer<float> b (2, 300);
    juce::Random r (5);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 300; ++i)
            b.setSample (c, i, r.nextFloat());
    const auto before = b;
    // The gains are not zero on purpose: without a model even they must leave the samples alone.
    // The block is also longer than the 256 samples prepared.
    slot.process (b, 0, 300, 6.0f, -3.0f);
    for (int c = 0; c < 2; ++c)
        EXPECT_EQ (0, std::memcmp (b.getReadPointer (c), before.getReadPointer (c), 300 * sizeof (float)));

    // An empty path means no model was asked for, so nothing may be printed.
    test::StderrCapture quiet;
    NamSlotCore empty;
    empty.initialise ({}, 48000.0, 256);
    EXPECT_EQ (quiet.text(), "");
}

TEST (NamSlot, WithACoreTheBlockIsSummedToMonoWithGains)
{
    NamCoreInterface core;
    core.create = fakeCreate;
    core.process = fakeProcess;
    core.expectedRate = fakeRate;
    core.destroy = fakeDestroy;
    NamSlotCore slot (core);
    {
        mivodaw::test::ScopedEnv dbg ("MIVODAW_FX_DEBUG", "1");
        test::StderrCapture err;
        slot.initialise ("/models/amp.nam", 44100.0, 64);
        EXPECT_NE (err.text().find ("RATE MISMATCH"), std::string::npos);
    }
    // The rate mismatch is only reported; the model stays loaded.
    ASSERT_TRUE (slot.hasModel());

    juce::AudioBuffer<float> b (3, 500); // longer than prepared: in pieces
    for (int i = 0; i < 500; ++i)
    {
        b.setSample (0, i, 0.2f);
        b.setSample (1, i, 0.4f);
        b.setSample (2, i, 0.9f);
    }
    // -6.0206 dB is a factor of 0.5. The first two channels average to (0.2 + 0.4) / 2 = 0.3, the
    // model doubles that to 0.6, and the output gain brings it back to 0.3 on both.
    slot.process (b, 0, 500, 0.0f, -6.0206f);
    EXPECT_NEAR (b.getSample (0, 499), 0.3f * 2.0f * 0.5f, 1e-4f);
    EXPECT_NEAR (b.getSample (1, 0), 0.3f, 1e-4f);
    // Channels past the second are neither mixed in nor written.
    EXPECT_FLOAT_EQ (b.getSample (2, 10), 0.9f);

    juce::AudioBuffer<float> mono (1, 10);
    juce::FloatVectorOperations::fill (mono.getWritePointer (0), 0.25f, 10);
    slot.process (mono, 0, 10, -100.0f, 0.0f); // input -100 dB silences the input
    // Exact zero is expected: a plain -100 dB factor of 0.00001 would still leave 0.000005 after
    // the model.
    EXPECT_EQ (mono.getSample (0, 5), 0.0f);
    // process works in place and left zeros behind, so the input is filled again.
    juce::FloatVectorOperations::fill (mono.getWritePointer (0), 0.25f, 10);
    slot.process (mono, 0, 10, 0.0f, 0.0f);
    // A single channel is not halved by the mono mix: 0.25 doubled is 0.5.
    EXPECT_FLOAT_EQ (mono.getSample (0, 5), 0.5f);
}
