/*
 * Holds the expected values the keys tests compare against, and builds the voices they play. The
 * table of rows is built once and then looked up by name, while the designs themselves come from
 * the registry in KeysDesigns.h, so a test can set one against the other. Voices are made in a
 * fixed order: create the design, initialise it at a rate, then apply the settings. The envelope
 * helper builds on that by rendering two equal voices with different gates and dividing one by the
 * other.
 */
#include "KeysCatalogue.h"

#include "DesignProbe.h"

#include "faust/keys/KeysDesigns.h"

#include <faust/dsp/dsp.h>

#include <cmath>
#include <limits>
#include <map>

namespace mivodaw::test
{
namespace
{
// The numbers of a button are placeholders; the frame test compares them for sliders alone and
// expects a button's zone to start at 0.
const ExpectedControl gate { "gate", true, 0, 0, 0, 0 };

// Takes init before min and max, the order Faust uses when it adds a slider. Swapping them still
// compiles, as all are floats.
ExpectedControl slider (const char* label, float init, float min, float max, float step)
{
    return { label, false, init, min, max, step };
}

// Library lists shared by several rows. The rows copy them when keysCatalogue() first runs, so
// that first call has to come after this file's namespace-scope objects are constructed, not from
// a static initialiser elsewhere.
const std::vector<std::string> mathsOnly { "basics", "envelopes", "maths", "oscillators", "platform" };
const std::vector<std::string> struck { "basics", "envelopes", "filters", "maths", "noises", "oscillators", "platform" };
} // namespace

// Row order matters: it is compared element by element with the registry's order. Within a row the
// controls stand in the order the design declares them, which is also compared.
const std::vector<ExpectedDesign>& keysCatalogue()
{
    // Built on the first call and kept until the program ends, so references to it and the
    // pointers findExpectedKeys returns stay valid.
    static const std::vector<ExpectedDesign> rows = {
        { "clav_funk", "ClavFunk",
          { slider ("decay", 0.35f, 0.1f, 1.0f, 0.01f), slider ("duty", 0.28f, 0.1f, 0.45f, 0.01f),
            slider ("freq", 220.0f, 20.0f, 4000.0f, 0.001f), slider ("gain", 0.6f, 0.0f, 1.0f, 0.01f), gate,
            slider ("snap", 0.5f, 0.0f, 1.5f, 0.01f), slider ("tone", 6500.0f, 2000.0f, 12000.0f, 10.0f) },
          { "basics", "envelopes", "filters", "interpolators", "maths", "noises", "oscillators", "platform" },
          {} },
        { "ep_bright", "EpBright",
          { slider ("bell", 7.0f, 2.0f, 12.0f, 0.1f), slider ("body", 0.55f, 0.0f, 1.0f, 0.01f),
            slider ("decay", 1.4f, 0.2f, 4.0f, 0.01f), slider ("freq", 220.0f, 20.0f, 4000.0f, 0.001f),
            slider ("gain", 0.5f, 0.0f, 1.0f, 0.01f), gate, slider ("tine", 0.7f, 0.0f, 1.5f, 0.01f) },
          mathsOnly,
          {} },
        { "fm4_keys", "Fm4Keys",
          { slider ("algo", 0.35f, 0.0f, 1.0f, 0.001f), slider ("attack", 0.003f, 0.001f, 1.0f, 0.001f),
            slider ("freq", 220.0f, 20.0f, 4000.0f, 0.001f), slider ("gain", 0.5f, 0.0f, 1.0f, 0.01f), gate,
            slider ("index", 1.4f, 0.0f, 4.0f, 0.01f), slider ("index_decay", 0.35f, 0.02f, 2.0f, 0.001f),
            slider ("ratio2", 2.0f, 0.25f, 8.0f, 0.001f), slider ("ratio3", 3.0f, 0.25f, 8.0f, 0.001f),
            slider ("ratio4", 7.0f, 0.25f, 12.0f, 0.001f), slider ("release", 0.5f, 0.02f, 3.0f, 0.001f) },
          { "basics", "envelopes", "maths", "oscillators", "platform", "signals" },
          {} },
        { "fmbell", "Fmbell",
          { slider ("bright", 1.2f, 0.1f, 3.0f, 0.01f), slider ("decay", 2.5f, 0.3f, 6.0f, 0.01f),
            slider ("freq", 440.0f, 20.0f, 6000.0f, 0.001f), slider ("gain", 0.5f, 0.0f, 1.0f, 0.01f), gate,
            slider ("ratio", 3.5f, 0.5f, 8.0f, 0.01f) },
          mathsOnly,
          {} },
        { "gamelan_gong", "GamelanGong",
          { slider ("boom", 0.4f, 0.0f, 1.0f, 0.01f), slider ("freq", 65.4f, 25.0f, 400.0f, 0.001f),
            slider ("gain", 0.55f, 0.0f, 1.0f, 0.01f), gate, slider ("glide", 0.045f, 0.0f, 0.15f, 0.001f),
            slider ("ombak", 0.9f, 0.0f, 4.0f, 0.05f), slider ("tail", 6.0f, 1.0f, 12.0f, 0.1f) },
          struck,
          {} },
        { "gamelan_saron", "GamelanSaron",
          { slider ("freq", 293.66f, 40.0f, 2000.0f, 0.001f), slider ("gain", 0.45f, 0.0f, 1.0f, 0.01f), gate,
            slider ("ombak", 6.0f, 0.0f, 12.0f, 0.1f), slider ("ring", 1.6f, 0.3f, 4.0f, 0.01f),
            slider ("shimmer", 0.5f, 0.0f, 1.0f, 0.01f), slider ("strike", 0.3f, 0.0f, 1.0f, 0.01f) },
          struck,
          {} },
        { "hammond_organ", "HammondOrgan",
          { slider ("bright", 1.0f, 0.0f, 2.0f, 0.01f), slider ("click", 0.4f, 0.0f, 1.0f, 0.01f),
            slider ("freq", 220.0f, 20.0f, 4000.0f, 0.001f), slider ("gain", 0.5f, 0.0f, 1.0f, 0.01f), gate,
            slider ("leslie", 0.5f, 0.0f, 1.0f, 0.01f), slider ("sub16", 1.0f, 0.0f, 2.0f, 0.01f) },
          { "basics", "delays", "envelopes", "filters", "maths", "noises", "oscillators", "platform" },
          {} },
        { "jazz_piano", "JazzPiano",
          { slider ("brightness", 0.5f, 0.0f, 1.0f, 0.01f), slider ("decay", 2.0f, 0.4f, 4.0f, 0.01f),
            slider ("felt", 0.4f, 0.0f, 1.0f, 0.01f), slider ("freq", 220.0f, 20.0f, 4000.0f, 0.001f),
            slider ("gain", 0.8f, 0.0f, 1.0f, 0.01f), gate },
          { "basics", "delays", "envelopes", "filters", "maths", "noises", "oscillators", "platform" },
          {} },
        { "kalimba", "Kalimba",
          { slider ("click", 0.3f, 0.0f, 1.0f, 0.01f), slider ("decay", 0.4f, 0.1f, 1.5f, 0.01f),
            slider ("freq", 440.0f, 20.0f, 4000.0f, 0.001f), slider ("gain", 0.65f, 0.0f, 1.0f, 0.01f), gate,
            slider ("sparkle", 0.35f, 0.0f, 1.0f, 0.01f) },
          struck,
          {} },
        { "keys_dark", "KeysDark",
          { slider ("cutoff", 700.0f, 200.0f, 3000.0f, 1.0f), slider ("detune", 0.004f, 0.0f, 0.02f, 0.0005f),
            slider ("freq", 220.0f, 30.0f, 2500.0f, 0.01f), slider ("gain", 0.65f, 0.0f, 1.0f, 0.01f), gate,
            slider ("sub", 0.5f, 0.0f, 1.0f, 0.01f), slider ("sweep", 2600.0f, 0.0f, 6000.0f, 10.0f),
            slider ("vibrato", 0.004f, 0.0f, 0.02f, 0.0005f) },
          { "basics", "envelopes", "filters", "interpolators", "maths", "oscillators", "platform" },
          {} },
        { "marimba", "Marimba",
          { slider ("decay", 0.5f, 0.1f, 2.0f, 0.01f), slider ("freq", 220.0f, 20.0f, 4000.0f, 0.001f),
            slider ("gain", 0.65f, 0.0f, 1.0f, 0.01f), gate, slider ("mallet", 0.25f, 0.0f, 1.0f, 0.01f),
            slider ("shine", 0.45f, 0.0f, 1.0f, 0.01f) },
          struck,
          {} },
        { "mbira", "Mbira",
          { slider ("buzz", 0.55f, 0.0f, 1.0f, 0.01f), slider ("decay", 0.5f, 0.1f, 1.6f, 0.01f),
            slider ("freq", 440.0f, 60.0f, 3000.0f, 0.001f), slider ("gain", 0.7f, 0.0f, 1.0f, 0.01f), gate },
          struck,
          {} },
        { "organ_soul", "OrganSoul",
          { slider ("body", 1.0f, 0.0f, 2.0f, 0.01f), slider ("freq", 220.0f, 20.0f, 4000.0f, 0.001f),
            slider ("gain", 0.6f, 0.0f, 1.0f, 0.01f), gate, slider ("perc", 0.35f, 0.0f, 1.0f, 0.01f),
            slider ("rotary", 0.13f, 0.0f, 0.5f, 0.01f), slider ("sparkle", 1.0f, 0.0f, 2.0f, 0.01f),
            slider ("speed", 5.7f, 0.5f, 8.0f, 0.1f), slider ("sub", 1.0f, 0.0f, 2.0f, 0.01f) },
          mathsOnly,
          {} },
        { "rhodes", "Rhodes",
          { slider ("bark", 0.4f, 0.05f, 1.0f, 0.01f), slider ("bell", 1.2f, 0.0f, 3.0f, 0.01f),
            slider ("decay", 1.2f, 0.4f, 3.0f, 0.01f), slider ("freq", 220.0f, 20.0f, 4000.0f, 0.001f),
            slider ("gain", 0.6f, 0.0f, 1.0f, 0.01f), gate, slider ("sustain", 0.3f, 0.0f, 0.8f, 0.01f) },
          mathsOnly,
          {} },
        { "steel_pan", "SteelPan",
          { slider ("decay", 0.6f, 0.15f, 2.0f, 0.01f), slider ("freq", 440.0f, 20.0f, 4000.0f, 0.001f),
            slider ("gain", 0.65f, 0.0f, 1.0f, 0.01f), gate, slider ("ping", 0.2f, 0.0f, 0.6f, 0.01f),
            slider ("tone", 7500.0f, 2000.0f, 11000.0f, 1.0f) },
          struck,
          {} },
        { "vibraphone", "Vibraphone",
          { slider ("decay", 1.4f, 0.3f, 3.5f, 0.01f), slider ("freq", 440.0f, 20.0f, 4000.0f, 0.001f),
            slider ("gain", 0.6f, 0.0f, 1.0f, 0.01f), gate, slider ("motor", 0.22f, 0.0f, 0.5f, 0.001f),
            slider ("shine", 0.4f, 0.0f, 1.0f, 0.01f) },
          struck,
          {} },
    };
    return rows;
}

// Matches the whole name, case included, by a linear scan. The result points into the static
// table, so the caller must not delete it.
const ExpectedDesign* findExpectedKeys (const std::string& name)
{
    for (const auto& d : keysCatalogue())
        if (name == d.name)
            return &d;
    // An unknown name gives nullptr, which callers have to check before reading the row.
    return nullptr;
}

// One version per library serves all designs, so moving a single design to a newer library makes
// its metadata test fail until the whole family and this table agree.
std::string keysLibraryVersion (const std::string& library)
{
    static const std::map<std::string, std::string> versions = {
        { "basics", "1.12.0" },   { "delays", "1.1.0" },  { "envelopes", "1.3.0" },   { "filters", "1.3.0" },
        { "interpolators", "1.3.0" }, { "maths", "2.7.0" }, { "noises", "1.4.0" }, { "oscillators", "1.5.0" },
        { "platform", "1.3.0" }, { "signals", "1.5.0" },
    };
    auto it = versions.find (library);
    // A library absent from the table gives an empty string. The metadata test also demands that
    // declared values are not empty, so a row naming a library without a version here fails
    // instead of passing unnoticed.
    return it == versions.end() ? std::string() : it->second;
}

// Searches the registry, not the catalogue, so it can create a design that has no row yet.
std::unique_ptr<dsp> createKeys (const std::string& name)
{
    for (const auto& e : mivodaw::faust::keysDesigns())
        if (name == e.name)
            return std::unique_ptr<dsp> (e.create());
    return nullptr;
}

// Because settings go in before anything is rendered, { "gate", 1.0f } among them starts the note
// at sample 0.
Voice keysVoice (const std::string& name, int rate, std::initializer_list<std::pair<const char*, float>> settings)
{
    // release() ends the unique_ptr's ownership, so nothing here deletes the design afterwards. An
    // unknown name would pass nullptr on to Voice, so the name has to be a registered one.
    Voice v (createKeys (name).release(), rate);
    // Applied in list order: if a label appears twice, the later value is the one left standing.
    for (const auto& [label, value] : settings)
        v.set (label, value);
    return v;
}

// Positions in changes count from the start of the render, not from the previous change. They must
// not decrease or lie beyond from + length, or a render length below would be negative.
ProbedEnvelope envelopeAgainstHeld (const std::string& name, std::initializer_list<std::pair<const char*, float>> settings,
                                    std::vector<std::pair<int, float>> changes, int from, int length, double sustain)
{
    // Both voices get the same settings, so the signal under the envelope is the same in each and
    // cancels in the division.
    Voice probe = keysVoice (name, 48000, settings), held = keysVoice (name, 48000, settings);
    held.set ("gate", 1.0f);
    int done = 0;
    for (const auto& [at, gate] : changes)
    {
        // Renders up to the change and no further, so the new gate value applies exactly from
        // sample "at", whatever the block size. With changes { 0, 1 } and { 4800, 0 }, from 4000
        // and length 2000, the steps are 0, 4800 and then 1200 samples.
        probe.render (at - done, 64);
        probe.set ("gate", gate);
        done = at;
    }
    probe.render (from + length - done, 64);
    // Both voices now hold from + length samples, so one index means the same moment in each.
    held.render (from + length, 64);

    ProbedEnvelope result;
    result.output.assign (probe.left.begin() + from, probe.left.end());
    // Starts as NaN throughout and is filled where a division is possible. NaN fails every
    // ordinary comparison, so readers have to test for it with isnan.
    result.envelope.assign ((size_t) length, std::numeric_limits<double>::quiet_NaN());
    // The peak is taken inside the window alone, so a louder attack before it does not raise the
    // threshold.
    const float loudest = peakAbs (held.left, (size_t) from, held.left.size());
    for (int j = 0; j < length; ++j)
    {
        const float reference = held.left[(size_t) (from + j)];
        // Near a zero crossing the quotient would mostly be rounding noise, so samples within 5
        // percent of the peak are skipped. The strict comparison also covers a silent held voice:
        // 0 > 0 is false and the entry stays NaN. With sustain 0.7, probe 0.1 and held 0.2 the
        // envelope reads 0.35.
        if (std::fabs (reference) > 0.05f * loudest)
            result.envelope[(size_t) j] = sustain * (double) probe.left[(size_t) (from + j)] / (double) reference;
    }
    return result;
}
} // namespace mivodaw::test
