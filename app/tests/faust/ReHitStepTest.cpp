// A note landing on a voice that still sounds (the host lowers the gate for 8
// samples and raises it again, with the new note's velocity) moves from the
// old level to the new one without a click: the amplitude envelopes and the
// velocity gain ramp over the same 3 ms. Before, a kick hit at velocity 0.25
// on a ringing hit at velocity 1 dropped the output from 0.36 to 0.08 in one
// sample, the tabla's layers and the mallets' partials fell to the start of
// their attacks, and a mono sub bass stepped by 0.6 at every new note.
#include "DesignProbe.h"
#include "faust/blocks/Envelopes.h"
#include "faust/drums/DrumDesigns.h"
#include "plugins/FaustDesignRegistry.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace mivodaw::test;
namespace blocks = mivodaw::faust::blocks;

namespace
{
constexpr int stepRate = 48000;
constexpr int stepWindow = stepRate / 200; // 5 ms
constexpr int hostGap = 8;                 // samples of lowered gate before a re-hit

// One hit at velocity v1 after lead samples of silence, rendered for length
// samples; with rehitAt > 0 a second one at v2 at that sample, landed as the
// host lands it (length then counts from the second hit).
std::vector<float> hits (const std::string& name, int lead, float v1, int length, int rehitAt = 0, float v2 = 0.0f)
{
    Voice v (mivodaw::createBuiltInDsp (name), stepRate);
    v.render (lead, 64);
    v.set ("gain", v1);
    v.set ("gate", 1.0f);
    if (rehitAt > 0)
    {
        v.render (rehitAt - hostGap, 64);
        v.set ("gate", 0.0f);
        v.render (hostGap, 64);
        v.set ("gain", v2);
        v.set ("gate", 1.0f);
    }
    v.render (length, 64);
    return { v.left.begin() + lead, v.left.end() };
}

float largestStepIn (const std::vector<float>& x, int from, int to)
{
    float step = from <= 0 && ! x.empty() ? std::fabs (x[0]) : 0.0f;
    for (int i = std::max (1, from); i < std::min (to, (int) x.size()); ++i)
        step = std::max (step, std::fabs (x[(size_t) i] - x[(size_t) i - 1]));
    return step;
}

// Every design whose notes land on sounding voices: the drums (one-shot, and
// choked, so each hit takes the last one's voice) with the one-shot sub
// drop, the plucked strings and struck keys whose notes ring on after they
// end, and the mono voices, whose every new note is a re-hit.
std::vector<std::string> retriggeredDesigns()
{
    std::vector<std::string> names;
    for (const auto& e : mivodaw::faust::drumDesigns())
        names.emplace_back (e.name);
    for (const char* n : { "subdrop", "banjo", "clean_chime_guitar", "fuzz_guitar", "guitar_grit", "harp", "harpsichord",
                           "highgain_guitar", "nylon_guitar", "oud", "pluck", "pluck2", "pm_string", "saz", "sitar", "tumbi",
                           "upright_bass", "clav_funk", "ep_bright", "fm4_keys", "fmbell", "gamelan_gong", "gamelan_saron",
                           "jazz_piano", "kalimba", "keys_dark", "marimba", "mbira", "rhodes", "steel_pan", "vibraphone",
                           "acid303", "acid303_slide", "sub_808_slide", "sub_clean", "lead_legato" })
        names.emplace_back (n);
    return names;
}
} // namespace

// The velocity ramp itself: a gain that arrives while the voice is silent
// takes effect at once (a first hit is exactly as before); one that arrives
// while it sounds crosses in a straight line over 3 ms; a voice counts as
// silent 64 samples after its output last passed 1e-5.
TEST (ReHitVelocity, TheGainCrossesOnlyWhileTheVoiceSounds)
{
    blocks::VelocityRamp g;
    const float step = blocks::retriggerRampStep ((float) stepRate);
    g.aim (0.8f);
    EXPECT_EQ (g.next (step), 0.8f) << "silent: at once";
    g.hear (0.5f);
    g.aim (0.2f);
    for (int k = 0; k < 144; ++k)
        EXPECT_NEAR (g.next (step), 0.8f - 0.6f * (float) k / 144.0f, 1.0e-5f) << k;
    EXPECT_EQ (g.next (step), 0.2f) << "the ramp is over";
    for (int k = 0; k < 64; ++k)
        g.hear (0.5e-5f);
    g.aim (0.9f);
    EXPECT_EQ (g.next (step), 0.9f) << "silent again: at once";
}

// Every retriggered design, two ringing moments (30 ms and 125 ms after the
// first hit) and three pairs of velocities (a soft hit on a loud one, a loud
// one on a soft one, the demo kick's 0.95 and 0.85): the largest step between
// samples from the gate's drop to 5 ms after the re-hit stays within what
// the design does on its own at the louder velocity, a fresh attack (its
// largest step over the first 5 ms, the oscillators at several phases) on
// top of its own ringing at that moment, with a quarter to spare.
TEST (ReHitVelocity, ARetriggeredNoteStepsNoMoreThanItsOwnAttack)
{
    struct Pair
    {
        float first, second;
    };
    for (const auto& name : retriggeredDesigns())
        for (int at : { stepRate * 3 / 100, stepRate / 8 })
            for (const auto [v1, v2] : { Pair { 1.0f, 0.25f }, Pair { 0.25f, 1.0f }, Pair { 0.95f, 0.85f } })
            {
                SCOPED_TRACE (name + " at " + std::to_string (at) + " velocities " + std::to_string (v1) + " then "
                              + std::to_string (v2));
                const float loud = std::max (v1, v2);
                float attack = 0.0f;
                for (int lead : { 0, 37, 101, 211 })
                    attack = std::max (attack, largestStepIn (hits (name, lead, loud, stepWindow), 0, stepWindow));
                const float ringing = largestStepIn (hits (name, 0, loud, at + stepWindow), at - hostGap - stepWindow, at + stepWindow);
                ASSERT_GT (attack + ringing, 1.0e-4f) << "the design sounds";
                const auto both = hits (name, 0, v1, stepWindow, at, v2);
                EXPECT_LE (largestStepIn (both, at - hostGap, at + stepWindow), 1.25f * (attack + ringing));
            }
}
