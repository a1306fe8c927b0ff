/*
 * Holds the expected facts about the synth designs as fixed tables and answers lookups in them,
 * without creating a design or rendering sound. One table has a row per design with its controls,
 * the Faust libraries it uses and its metadata; findExpected searches that table by name. A second
 * table gives one version per library name, so a design's library list can be followed from its
 * row into expectedLibraryVersion. Both tables are built on first use and are constant from then
 * on, so the functions can be called in any order and their answers do not change during a run.
 */
#include "SynthCatalogue.h"

#include <map>

namespace mivodaw::test
{
// Returns a reference to the one shared table, so a call after the first costs no copying and sees
// the same rows at the same addresses. findExpected depends on this: it hands out pointers into
// the vector, which would dangle if the rows were returned by value. Being a function and not a
// global object, the table is also ready for callers that run while other files' static objects
// are still being set up, such as code that registers tests from a list of designs.
const std::vector<ExpectedDesign>& synthCatalogue()
{
    // A row gives the design name, its class name, controls, libraries and metadata. The class
    // name is the design name without underscores and with each word capitalised: sub_808_slide
    // gives Sub808Slide. A control's four numbers are initial value, minimum, maximum and step, so
    // acid303's "cutoff" starts at 300 within 80 to 2000 and moves by 1. "gate" has the flag true
    // and four zeros, as a button has no range. Rows, controls, libraries and metadata keys are in
    // byte order, with digits before the underscore and that before small letters: chip_bass
    // precedes chiptune_pulse. test_sine has no controls, which its empty list states.
    static const std::vector<ExpectedDesign> rows = {
    { "acid303", "Acid303",
      { { "accent", false, 0.6f, 0.0f, 1.0f, 0.01f }, { "cutoff", false, 300.0f, 80.0f, 2000.0f, 1.0f }, { "decay", false, 0.18f, 0.05f, 0.6f, 0.001f }, { "envmod", false, 3500.0f, 0.0f, 8000.0f, 1.0f }, { "freq", false, 55.0f, 20.0f, 2000.0f, 0.001f }, { "gain", false, 0.7f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 }, { "res", false, 8.0f, 1.0f, 16.0f, 0.1f }, { "slide", false, 0.0f, 0.0f, 0.25f, 0.001f } },
      { "basics", "envelopes", "filters", "interpolators", "maths", "oscillators", "platform", "routes", "signals" },
      { { "mono", "1" } } },
    { "acid303_slide", "Acid303Slide",
      { { "accent", false, 0.6f, 0.0f, 1.0f, 0.01f }, { "cutoff", false, 300.0f, 80.0f, 2000.0f, 1.0f }, { "decay", false, 0.18f, 0.05f, 0.6f, 0.001f }, { "envmod", false, 3500.0f, 0.0f, 8000.0f, 1.0f }, { "freq", false, 55.0f, 20.0f, 2000.0f, 0.001f }, { "gain", false, 0.7f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 }, { "res", false, 8.0f, 1.0f, 16.0f, 0.1f }, { "slide", false, 60.0f, 5.0f, 300.0f, 1.0f } },
      { "basics", "envelopes", "filters", "interpolators", "maths", "oscillators", "platform", "routes", "signals" },
      {  } },
    { "acid_devilfish", "AcidDevilfish",
      { { "cutoff", false, 1250.0f, 120.0f, 9000.0f, 1.0f }, { "detune", false, 0.5f, 0.0f, 1.0f, 0.01f }, { "drive", false, 1.7f, 0.4f, 6.0f, 0.01f }, { "envmod", false, 0.62f, 0.0f, 1.0f, 0.01f }, { "fdecay", false, 0.17f, 0.03f, 1.2f, 0.005f }, { "freq", false, 110.0f, 20.0f, 4000.0f, 0.01f }, { "gain", false, 0.6f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 }, { "reso", false, 0.78f, 0.0f, 1.0f, 0.01f }, { "sub", false, 0.38f, 0.0f, 1.0f, 0.01f } },
      { "basics", "envelopes", "filters", "interpolators", "maths", "misceffects", "noises", "oscillators", "platform", "signals", "vaeffects" },
      { { "description", "Devil-Fish-grade acid voice: drifting detuned saw pair + sub square into a diode-ladder with velocity-accented squelch and tanh drive" } } },
    { "additive_harm", "AdditiveHarm",
      { { "attack", false, 0.01f, 0.001f, 1.0f, 0.001f }, { "bright", false, 0.5f, 0.0f, 1.0f, 0.01f }, { "freq", false, 220.0f, 20.0f, 3000.0f, 0.001f }, { "gain", false, 0.75f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 }, { "odd", false, 0.5f, 0.0f, 1.0f, 0.01f }, { "release", false, 0.4f, 0.02f, 3.0f, 0.001f } },
      { "basics", "envelopes", "maths", "oscillators", "platform" },
      {  } },
    { "bass_warm", "BassWarm",
      { { "cutoff", false, 500.0f, 20.0f, 12000.0f, 1.0f }, { "drift", false, 1.0f, 0.0f, 2.0f, 0.01f }, { "drive", false, 0.2f, 0.0f, 1.0f, 0.01f }, { "freq", false, 55.0f, 20.0f, 2000.0f, 0.001f }, { "gain", false, 0.8f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 }, { "res", false, 3.0f, 0.5f, 20.0f, 0.1f }, { "subosc", false, 0.25f, 0.0f, 1.0f, 0.01f } },
      { "basics", "envelopes", "filters", "interpolators", "maths", "noises", "oscillators", "platform", "routes", "signals" },
      {  } },
    { "chip_bass", "ChipBass",
      { { "decay", false, 0.7f, 0.1f, 3.0f, 0.01f }, { "drive", false, 1.15f, 0.5f, 3.0f, 0.01f }, { "freq", false, 110.0f, 20.0f, 1000.0f, 0.001f }, { "gain", false, 0.85f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 }, { "steps", false, 16.0f, 4.0f, 64.0f, 1.0f }, { "tone", false, 3800.0f, 400.0f, 9000.0f, 1.0f } },
      { "basics", "envelopes", "filters", "interpolators", "maths", "oscillators", "platform" },
      { { "alias", "by_design" } } },
    { "chiptune_pulse", "ChiptunePulse",
      { { "drop", false, 0.0f, 0.0f, 1.0f, 0.01f }, { "droptime", false, 0.04f, 0.005f, 0.3f, 0.001f }, { "duty", false, 0.5f, 0.125f, 0.875f, 0.001f }, { "freq", false, 220.0f, 20.0f, 4000.0f, 0.001f }, { "gain", false, 0.7f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 }, { "pwm", false, 0.12f, 0.0f, 0.5f, 0.001f }, { "pwmrate", false, 1.8f, 0.0f, 8.0f, 0.01f }, { "tone", false, 11000.0f, 800.0f, 16000.0f, 1.0f }, { "vibrate", false, 5.0f, 0.0f, 9.0f, 0.01f }, { "vibrato", false, 0.004f, 0.0f, 0.03f, 0.0001f } },
      { "basics", "envelopes", "filters", "interpolators", "maths", "oscillators", "platform" },
      {  } },
    { "fm2op", "Fm2op",
      { { "amp_decay", false, 0.9f, 0.05f, 4.0f, 0.001f }, { "amp_sustain", false, 0.35f, 0.0f, 1.0f, 0.01f }, { "freq", false, 220.0f, 20.0f, 4000.0f, 0.001f }, { "gain", false, 0.6f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 }, { "index", false, 3.0f, 0.0f, 12.0f, 0.01f }, { "index_decay", false, 0.25f, 0.01f, 2.0f, 0.001f }, { "ratio", false, 1.0f, 0.25f, 16.0f, 0.01f } },
      { "basics", "envelopes", "maths", "oscillators", "platform" },
      {  } },
    { "formant_vox", "FormantVox",
      { { "attack", false, 0.03f, 0.001f, 1.0f, 0.001f }, { "breath", false, 0.12f, 0.0f, 1.0f, 0.01f }, { "freq", false, 180.0f, 40.0f, 1500.0f, 0.001f }, { "gain", false, 0.8f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 }, { "release", false, 0.25f, 0.02f, 2.0f, 0.001f }, { "vibrate", false, 5.2f, 0.0f, 8.0f, 0.01f }, { "vibrato", false, 0.006f, 0.0f, 0.03f, 0.0001f }, { "vowel", false, 0.0f, 0.0f, 1.0f, 0.001f } },
      { "basics", "envelopes", "filters", "interpolators", "maths", "noises", "oscillators", "platform" },
      {  } },
    { "lead_legato", "LeadLegato",
      { { "attack", false, 0.012f, 0.001f, 0.5f, 0.001f }, { "cutoff", false, 3800.0f, 300.0f, 12000.0f, 1.0f }, { "freq", false, 220.0f, 20.0f, 3000.0f, 0.001f }, { "gain", false, 0.6f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 }, { "glide", false, 60.0f, 5.0f, 400.0f, 1.0f }, { "legato", false, 0.0f, 0.0f, 1.0f, 1.0f }, { "release", false, 0.22f, 0.02f, 2.0f, 0.001f }, { "vibrato", false, 0.2f, 0.0f, 1.0f, 0.01f } },
      { "basics", "envelopes", "filters", "interpolators", "maths", "oscillators", "platform", "signals" },
      { { "legato", "1" }, { "mono", "1" } } },
    { "pad_evolve", "PadEvolve",
      { { "attack", false, 1.2f, 0.05f, 4.0f, 0.01f }, { "evolve_depth", false, 0.5f, 0.0f, 1.0f, 0.01f }, { "freq", false, 220.0f, 20.0f, 2000.0f, 0.001f }, { "gain", false, 0.5f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 }, { "release", false, 1.6f, 0.1f, 6.0f, 0.01f } },
      { "basics", "envelopes", "filters", "interpolators", "maths", "oscillators", "platform" },
      {  } },
    { "pad_motion", "PadMotion",
      { { "depth", false, 1800.0f, 0.0f, 4000.0f, 10.0f }, { "detune", false, 0.007f, 0.0f, 0.03f, 0.0005f }, { "drift", false, 0.07f, 0.0f, 0.5f, 0.005f }, { "freq", false, 110.0f, 30.0f, 1500.0f, 0.01f }, { "gain", false, 0.5f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 }, { "motion", false, 0.11f, 0.02f, 1.0f, 0.005f }, { "width", false, 0.5f, 0.0f, 1.0f, 0.01f } },
      { "basics", "envelopes", "filters", "interpolators", "maths", "oscillators", "platform" },
      {  } },
    { "pad_warm", "PadWarm",
      { { "attack", false, 0.35f, 0.01f, 4.0f, 0.01f }, { "freq", false, 220.0f, 20.0f, 2000.0f, 0.001f }, { "gain", false, 0.5f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 }, { "release", false, 1.2f, 0.05f, 6.0f, 0.01f }, { "spread", false, 9.0f, 0.0f, 25.0f, 0.1f }, { "warmth", false, 0.6f, 0.0f, 1.0f, 0.01f } },
      { "basics", "envelopes", "filters", "interpolators", "maths", "oscillators", "platform", "routes", "signals" },
      {  } },
    { "phase_distortion", "PhaseDistortion",
      { { "attack", false, 0.005f, 0.001f, 0.5f, 0.001f }, { "brighttime", false, 0.14f, 0.005f, 0.6f, 0.001f }, { "dcw", false, 0.32f, 0.05f, 0.5f, 0.001f }, { "freq", false, 220.0f, 20.0f, 4000.0f, 0.001f }, { "gain", false, 0.7f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 }, { "release", false, 0.25f, 0.02f, 2.0f, 0.001f } },
      { "envelopes", "maths", "oscillators", "platform" },
      {  } },
    { "reese", "Reese",
      { { "cutoff", false, 1200.0f, 50.0f, 12000.0f, 1.0f }, { "detune", false, 0.015f, 0.0f, 0.06f, 0.001f }, { "freq", false, 55.0f, 20.0f, 2000.0f, 0.001f }, { "gain", false, 0.7f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 }, { "release", false, 0.3f, 0.02f, 1.5f, 0.001f }, { "res", false, 4.0f, 1.0f, 12.0f, 0.1f } },
      { "basics", "envelopes", "filters", "interpolators", "maths", "oscillators", "platform" },
      {  } },
    { "riser", "Riser",
      { { "freq", false, 300.0f, 50.0f, 2000.0f, 0.1f }, { "gain", false, 0.6f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 }, { "q", false, 1.2f, 0.5f, 6.0f, 0.01f }, { "range", false, 20.0f, 2.0f, 40.0f, 0.1f }, { "sweep", false, 8.0f, 0.5f, 20.0f, 0.1f } },
      { "envelopes", "filters", "maths", "noises", "platform" },
      {  } },
    { "sine_siren", "SineSiren",
      { { "bite", false, 0.12f, 0.0f, 0.6f, 0.001f }, { "drop", false, 0.35f, 0.0f, 1.0f, 0.01f }, { "droptime", false, 0.05f, 0.005f, 0.3f, 0.001f }, { "freq", false, 220.0f, 20.0f, 4000.0f, 0.001f }, { "gain", false, 0.7f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 }, { "glide", false, 0.045f, 0.0f, 0.3f, 0.001f }, { "vibrate", false, 5.5f, 0.0f, 9.0f, 0.01f }, { "vibrato", false, 0.0f, 0.0f, 0.03f, 0.0001f } },
      { "basics", "envelopes", "maths", "oscillators", "platform", "signals" },
      {  } },
    { "sub_808_slide", "Sub808Slide",
      { { "boom", false, 0.0f, 0.0f, 8.0f, 0.1f }, { "decay", false, 1.1f, 0.2f, 3.0f, 0.01f }, { "drive", false, 1.5f, 0.5f, 5.0f, 0.01f }, { "freq", false, 55.0f, 20.0f, 400.0f, 0.001f }, { "gain", false, 0.9f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 }, { "legato", false, 0.0f, 0.0f, 1.0f, 1.0f }, { "slide", false, 80.0f, 5.0f, 400.0f, 1.0f } },
      { "basics", "envelopes", "maths", "oscillators", "platform", "signals" },
      { { "legato", "1" }, { "mono", "1" } } },
    { "sub_clean", "SubClean",
      { { "decay", false, 0.15f, 0.02f, 0.6f, 0.001f }, { "drift", false, 1.0f, 0.0f, 2.0f, 0.01f }, { "freq", false, 55.0f, 20.0f, 300.0f, 0.01f }, { "gain", false, 0.85f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 }, { "harmonic", false, 0.15f, 0.0f, 0.6f, 0.01f }, { "harmonics", false, 0.5f, 0.0f, 1.0f, 0.01f }, { "release", false, 0.12f, 0.02f, 0.5f, 0.001f } },
      { "basics", "envelopes", "filters", "maths", "noises", "oscillators", "platform" },
      { { "mono", "1" } } },
    { "subdrop", "Subdrop",
      { { "depth", false, 1.3f, 0.5f, 4.0f, 0.01f }, { "fall", false, 0.8f, 0.1f, 3.0f, 0.01f }, { "freq", false, 55.0f, 20.0f, 200.0f, 0.001f }, { "gain", false, 0.9f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 }, { "ratio", false, 0.45f, 0.2f, 1.0f, 0.01f } },
      { "basics", "envelopes", "maths", "oscillators", "platform" },
      { { "oneshot", "1" } } },
    { "supersaw", "Supersaw",
      { { "attack", false, 0.02f, 0.001f, 1.0f, 0.001f }, { "cutoff", false, 7000.0f, 500.0f, 12000.0f, 1.0f }, { "detune", false, 0.02f, 0.0f, 0.1f, 0.001f }, { "freq", false, 220.0f, 20.0f, 4000.0f, 0.001f }, { "gain", false, 0.5f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 }, { "release", false, 0.3f, 0.02f, 2.0f, 0.001f } },
      { "basics", "envelopes", "filters", "interpolators", "maths", "oscillators", "platform" },
      {  } },
    { "supersaw_fat", "SupersawFat",
      { { "cutoff", false, 9000.0f, 200.0f, 16000.0f, 1.0f }, { "freq", false, 220.0f, 30.0f, 2500.0f, 0.01f }, { "gain", false, 0.7f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 }, { "spread", false, 0.6f, 0.0f, 1.0f, 0.01f }, { "sub", false, 0.35f, 0.0f, 1.0f, 0.01f } },
      { "basics", "envelopes", "filters", "interpolators", "maths", "oscillators", "platform", "signals" },
      {  } },
    { "supersaw_jp", "SupersawJp",
      { { "attack", false, 0.004f, 0.001f, 1.0f, 0.001f }, { "detune", false, 0.4f, 0.0f, 1.0f, 0.001f }, { "freq", false, 220.0f, 20.0f, 4000.0f, 0.001f }, { "gain", false, 0.5f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 }, { "mix", false, 0.8f, 0.0f, 1.0f, 0.001f }, { "release", false, 0.15f, 0.02f, 2.0f, 0.001f } },
      { "basics", "envelopes", "filters", "interpolators", "maths", "oscillators", "platform" },
      {  } },
    { "test_sine", "TestSine",
      {  },
      { "basics", "maths", "oscillators", "platform" },
      {  } },
    { "vox_pad", "VoxPad",
      { { "attack", false, 0.25f, 0.02f, 2.0f, 0.001f }, { "freq", false, 220.0f, 20.0f, 4000.0f, 0.001f }, { "gain", false, 0.6f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 }, { "release", false, 0.6f, 0.05f, 3.0f, 0.001f }, { "shimmer", false, 0.04f, 0.0f, 0.15f, 0.001f }, { "tone", false, 3000.0f, 800.0f, 8000.0f, 1.0f } },
      { "basics", "envelopes", "filters", "interpolators", "maths", "oscillators", "platform" },
      {  } },
    { "wobble", "Wobble",
      { { "base", false, 200.0f, 50.0f, 2000.0f, 1.0f }, { "depth", false, 4000.0f, 200.0f, 8000.0f, 1.0f }, { "freq", false, 55.0f, 20.0f, 2000.0f, 0.001f }, { "gain", false, 0.7f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 }, { "rate", false, 4.0f, 0.1f, 16.0f, 0.01f }, { "res", false, 6.0f, 1.0f, 12.0f, 0.1f } },
      { "basics", "envelopes", "filters", "interpolators", "maths", "oscillators", "platform" },
      {  } },
    { "wt_morph", "WtMorph",
      { { "attack", false, 0.005f, 0.001f, 1.0f, 0.001f }, { "cutoff", false, 9000.0f, 500.0f, 12000.0f, 1.0f }, { "freq", false, 220.0f, 20.0f, 4000.0f, 0.001f }, { "gain", false, 0.5f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 }, { "motion", false, 0.0f, 0.0f, 4.0f, 0.01f }, { "release", false, 0.35f, 0.02f, 2.0f, 0.001f }, { "wave", false, 0.5f, 0.0f, 2.0f, 0.001f } },
      { "basics", "envelopes", "filters", "maths", "oscillators", "platform" },
      {  } },
    };
    // The static vector outlives the call, so the reference stays good until the program shuts
    // down. The vector is const, so no caller can add a row and move the others in memory.
    return rows;
}

// Looks a design up by its full, case-sensitive name. "supersaw" finds only its own row and not
// supersaw_fat or supersaw_jp, and the class name "Supersaw" finds nothing. The result points into
// the shared table: the caller must not delete it, may keep it for the rest of the run, and gets
// the same address again for the same name. An unknown name gives nullptr, so the result has to be
// checked before it is used.
const ExpectedDesign* findExpected (const std::string& name)
{
    // A plain walk from the first row, which does not rely on the rows being sorted; "wobble" is
    // reached after 25 other rows. The loop variable must stay a reference, because the address
    // returned below has to be that of the table's row and not of a copy that ends with the loop.
    // If two rows had the same name, the earlier one would be returned and the later one would
    // never be found.
    for (const auto& d : synthCatalogue())
        if (name == d.name)
            return &d;
    // Reached when the whole table has been compared without a match, which includes an empty
    // name, since no row has one. Null keeps "not in the catalogue" distinct from a row with empty
    // lists, such as test_sine.
    return nullptr;
}

// Gives the version expected for a library, by the same short name that the catalogue rows use,
// for example "filters" gives "1.3.0". A name that is not in the table gives an empty string and
// no exception, so a caller that compares versions sees a mismatch with any real version text. The
// result is a copy, which the caller may keep or change without touching the table.
std::string expectedLibraryVersion (const std::string& library)
{
    // One version stands for a library in all designs, so a changed library version is edited here
    // once and not in each row that names it. The twelve keys cover every library named in the
    // catalogue above; a row that brings in a further library needs an entry here too, or its
    // lookup comes back empty. Versions are kept as text and compare as text, so "1.12.0" sorts
    // before "1.3.0" although its middle number is larger: they suit a test for equality, not for
    // newer or older.
    static const std::map<std::string, std::string> versions = {
        { "basics", "1.12.0" },       { "envelopes", "1.3.0" },   { "filters", "1.3.0" },
        { "interpolators", "1.3.0" }, { "maths", "2.7.0" },       { "misceffects", "2.4.0" },
        { "noises", "1.4.0" },        { "oscillators", "1.5.0" }, { "platform", "1.3.0" },
        { "routes", "1.2.0" },        { "signals", "1.5.0" },     { "vaeffects", "1.2.1" },
    };
    // find leaves the map as it is when the key is absent, whereas the index operator would insert
    // an entry and does not compile on a const map.
    auto it = versions.find (library);
    // The end check has to come before it->second is read, because the end iterator refers to no
    // entry. "maths" passes it and gives "2.7.0"; "Maths" differs in case, reaches the end and
    // gives the empty string.
    return it == versions.end() ? std::string() : it->second;
}
} // namespace mivodaw::test
