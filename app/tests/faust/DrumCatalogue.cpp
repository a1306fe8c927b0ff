/*
 * Keeps the expected controls, libraries and metadata of the drum designs as literal rows, and
 * builds playable drums by name. Names come from two independent sources: the rows here, and
 * drumDesigns(), which drumNames reads. Neither is derived from the other, so comparing them shows
 * a design that was added or renamed on one side alone. Rows hold short library keys, which
 * expectedDrumLibrary turns into a full title and version. Sound takes a separate path: createDrum
 * asks the registry for a design and drumVoice pairs it with a sample rate, without consulting the
 * rows.
 */
#include "DrumCatalogue.h"

#include "faust/drums/DrumDesigns.h"
#include "plugins/FaustDesignRegistry.h"

#include <map>
#include <stdexcept>

namespace mivodaw::test
{
// Hands out a reference to one shared vector, not a copy. The vector is const and lives until the
// program's static objects are destroyed, so a row's address stays valid between calls;
// findExpectedDrum relies on this when it returns a pointer.
const std::vector<ExpectedDesign>& drumCatalogue()
{
    // Built on the first call and reused afterwards. A control reads as label, flag, start value,
    // lowest value, highest value and step: kick_808's decay starts at 0.9, runs from 0.2 to 3.0
    // and moves by 0.01. The flag is true for gate alone, whose four numbers are 0 because it has
    // no range. Controls and library keys stand in alphabetical order within a row; keep to that
    // when editing, as a comparison by position would depend on it. The last list holds key and
    // value pairs, and is empty for kick_click, drum_morph and chip_noise, which carry no oneshot
    // entry.
    static const std::vector<ExpectedDesign> rows = {
        { "kick_808", "Kick808",
          { { "decay", false, 0.9f, 0.2f, 3.0f, 0.01f }, { "drive", false, 1.4f, 0.5f, 5.0f, 0.01f }, { "freq", false, 55.0f, 20.0f, 400.0f, 0.001f }, { "gain", false, 0.9f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 }, { "glide", false, 3.0f, 0.0f, 8.0f, 0.1f } },
          { "basics", "envelopes", "maths", "oscillators", "platform" },
          { { "oneshot", "1" } } },
        { "kick_click", "KickClick",
          { { "gain", false, 0.8f, 0.0f, 1.0f, 0.001f }, { "gate", true, 0, 0, 0, 0 }, { "snap", false, 0.5f, 0.0f, 1.0f, 0.01f }, { "tone", false, 3000.0f, 1500.0f, 6000.0f, 1.0f } },
          { "basics", "envelopes", "filters", "maths", "noises", "oscillators", "platform" },
          {  } },
        { "kick_punch", "KickPunch",
          { { "decay", false, 0.3f, 0.05f, 1.2f, 0.01f }, { "drift", false, 1.0f, 0.0f, 2.0f, 0.01f }, { "drive", false, 1.0f, 0.2f, 4.0f, 0.01f }, { "drop", false, 4.5f, 0.0f, 8.0f, 0.1f }, { "freq", false, 52.0f, 25.0f, 200.0f, 0.1f }, { "gain", false, 0.9f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 }, { "punch", false, 0.6f, 0.0f, 1.5f, 0.01f }, { "tail", false, 0.5f, 0.0f, 1.0f, 0.01f } },
          { "basics", "envelopes", "filters", "maths", "noises", "oscillators", "platform" },
          { { "oneshot", "1" } } },
        { "kick_punch_tight", "KickPunchTight",
          { { "decay", false, 0.3f, 0.05f, 1.2f, 0.01f }, { "drift", false, 1.0f, 0.0f, 2.0f, 0.01f }, { "drive", false, 1.0f, 0.2f, 4.0f, 0.01f }, { "drop", false, 2.8f, 0.0f, 8.0f, 0.1f }, { "freq", false, 52.0f, 25.0f, 200.0f, 0.1f }, { "gain", false, 0.9f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 }, { "punch", false, 0.6f, 0.0f, 1.5f, 0.01f }, { "tail", false, 0.7f, 0.0f, 1.0f, 0.01f } },
          { "basics", "envelopes", "filters", "maths", "noises", "oscillators", "platform" },
          { { "oneshot", "1" } } },
        { "hardkick", "Hardkick",
          { { "click", false, 0.5f, 0.0f, 1.0f, 0.01f }, { "decay", false, 0.35f, 0.05f, 1.0f, 0.001f }, { "drive", false, 3.0f, 1.0f, 8.0f, 0.1f }, { "drop", false, 6.0f, 1.0f, 12.0f, 0.1f }, { "freq", false, 50.0f, 20.0f, 300.0f, 0.001f }, { "gain", false, 0.95f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 } },
          { "basics", "envelopes", "maths", "noises", "oscillators", "platform" },
          { { "oneshot", "1" } } },
        { "kick_gabber", "KickGabber",
          { { "crunch", false, 0.65f, 0.0f, 1.0f, 0.01f }, { "decay", false, 0.34f, 0.05f, 1.2f, 0.01f }, { "drive", false, 7.0f, 1.0f, 14.0f, 0.01f }, { "drop", false, 3.6f, 0.0f, 8.0f, 0.1f }, { "freq", false, 55.0f, 25.0f, 200.0f, 0.1f }, { "gain", false, 0.9f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 }, { "punch", false, 0.8f, 0.0f, 1.5f, 0.01f }, { "screech", false, 0.5f, 0.0f, 1.0f, 0.01f } },
          { "aanl", "basics", "envelopes", "filters", "maths", "noises", "oscillators", "platform" },
          { { "oneshot", "1" } } },
        { "kick_psy", "KickPsy",
          { { "decay", false, 0.26f, 0.08f, 0.8f, 0.01f }, { "freq", false, 50.0f, 25.0f, 120.0f, 0.1f }, { "gain", false, 0.9f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 }, { "punch", false, 12.0f, 2.0f, 24.0f, 0.1f } },
          { "basics", "envelopes", "filters", "maths", "noises", "oscillators", "platform" },
          { { "oneshot", "1" } } },
        { "blast_kick", "BlastKick",
          { { "click", false, 1.0f, 0.0f, 1.5f, 0.01f }, { "decay", false, 0.09f, 0.04f, 0.3f, 0.001f }, { "drive", false, 3.0f, 1.0f, 8.0f, 0.1f }, { "freq", false, 50.0f, 20.0f, 300.0f, 0.001f }, { "gain", false, 0.95f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 } },
          { "basics", "envelopes", "filters", "maths", "noises", "oscillators", "platform" },
          { { "oneshot", "1" } } },
        { "drum_morph", "DrumMorph",
          { { "click", false, 0.2f, 0.0f, 1.0f, 0.01f }, { "decay", false, 0.4f, 0.03f, 3.0f, 0.01f }, { "drive", false, 1.5f, 1.0f, 8.0f, 0.01f }, { "freq", false, 200.0f, 20.0f, 4000.0f, 0.01f }, { "gain", false, 0.7f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 }, { "ndec", false, 0.12f, 0.01f, 2.0f, 0.01f }, { "nhp", false, 800.0f, 80.0f, 8000.0f, 1.0f }, { "nlp", false, 9000.0f, 400.0f, 16000.0f, 1.0f }, { "pdec", false, 0.04f, 0.005f, 0.3f, 0.001f }, { "punch", false, 2.0f, 0.0f, 6.0f, 0.01f }, { "tone", false, 0.5f, 0.0f, 1.0f, 0.01f }, { "tune", false, 0.0f, -24.0f, 24.0f, 0.1f } },
          { "basics", "envelopes", "filters", "maths", "noises", "oscillators", "platform" },
          {  } },
        { "snare", "Snare",
          { { "body", false, 0.5f, 0.0f, 1.5f, 0.01f }, { "decay", false, 1.0f, 0.3f, 3.0f, 0.01f }, { "drift", false, 1.0f, 0.0f, 2.0f, 0.01f }, { "gain", false, 0.8f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 }, { "rattle", false, 0.25f, 0.0f, 1.0f, 0.01f }, { "snap", false, 0.8f, 0.0f, 1.5f, 0.01f }, { "tone", false, 1.0f, 0.5f, 2.0f, 0.01f } },
          { "basics", "envelopes", "filters", "interpolators", "maths", "noises", "oscillators", "platform" },
          { { "oneshot", "1" } } },
        { "brush_snare", "BrushSnare",
          { { "body", false, 0.3f, 0.0f, 1.5f, 0.01f }, { "decay", false, 1.0f, 0.3f, 3.0f, 0.01f }, { "freq", false, 200.0f, 20.0f, 2000.0f, 0.001f }, { "gain", false, 0.8f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 }, { "swish", false, 0.9f, 0.0f, 1.5f, 0.01f } },
          { "basics", "envelopes", "filters", "interpolators", "maths", "noises", "oscillators", "platform" },
          { { "oneshot", "1" } } },
        { "clap_909", "Clap909",
          { { "decay", false, 0.24f, 0.08f, 0.8f, 0.01f }, { "gain", false, 0.8f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 }, { "spread", false, 1.0f, 0.3f, 2.5f, 0.01f }, { "tone", false, 1400.0f, 600.0f, 4000.0f, 10.0f } },
          { "envelopes", "filters", "maths", "noises", "platform" },
          { { "oneshot", "1" } } },
        { "crash_noise", "CrashNoise",
          { { "decay", false, 1.8f, 0.3f, 5.0f, 0.01f }, { "freq", false, 300.0f, 50.0f, 2000.0f, 0.1f }, { "gain", false, 0.6f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 }, { "shimmer", false, 1.0f, 0.0f, 1.0f, 0.01f }, { "tone", false, 0.8f, 0.0f, 1.0f, 0.01f } },
          { "basics", "envelopes", "filters", "maths", "noises", "platform", "signals" },
          { { "oneshot", "1" } } },
        { "rev_crash", "RevCrash",
          { { "bright", false, 3500.0f, 500.0f, 12000.0f, 1.0f }, { "gain", false, 0.8f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 }, { "swell", false, 1.5f, 0.1f, 6.0f, 0.01f } },
          { "envelopes", "filters", "maths", "noises", "platform" },
          { { "oneshot", "1" } } },
        { "timpani", "Timpani",
          { { "bend", false, 0.06f, 0.0f, 0.2f, 0.001f }, { "decay", false, 1.1f, 0.3f, 3.0f, 0.01f }, { "freq", false, 82.0f, 20.0f, 2000.0f, 0.001f }, { "gain", false, 0.7f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 }, { "mallet", false, 0.5f, 0.0f, 1.2f, 0.01f } },
          { "basics", "envelopes", "filters", "maths", "noises", "oscillators", "platform" },
          { { "oneshot", "1" } } },
        { "log_drum", "LogDrum",
          { { "decay", false, 0.32f, 0.08f, 1.0f, 0.001f }, { "freq", false, 98.0f, 20.0f, 2000.0f, 0.001f }, { "gain", false, 0.7f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 }, { "knock", false, 0.65f, 0.0f, 1.2f, 0.01f } },
          { "basics", "envelopes", "filters", "maths", "oscillators", "platform" },
          { { "oneshot", "1" } } },
        { "hat", "Hat",
          { { "decay", false, 0.05f, 0.01f, 0.6f, 0.001f }, { "drift", false, 1.0f, 0.0f, 2.0f, 0.01f }, { "gain", false, 0.5f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 }, { "metal", false, 0.35f, 0.0f, 1.0f, 0.01f }, { "sizzle", false, 2.0f, 0.5f, 8.0f, 0.01f }, { "stick", false, 0.3f, 0.0f, 1.0f, 0.01f }, { "tone", false, 10000.0f, 4000.0f, 16000.0f, 10.0f } },
          { "basics", "envelopes", "filters", "interpolators", "maths", "noises", "oscillators", "platform" },
          { { "oneshot", "1" } } },
        { "hat_metal", "HatMetal",
          { { "air", false, 0.1f, 0.0f, 1.0f, 0.01f }, { "decay", false, 0.045f, 0.01f, 0.4f, 0.001f }, { "drift", false, 1.0f, 0.0f, 2.0f, 0.01f }, { "gain", false, 0.6f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 }, { "sizzle", false, 7500.0f, 5000.0f, 10000.0f, 1.0f }, { "stick", false, 0.25f, 0.0f, 1.0f, 0.01f }, { "tone", false, 10500.0f, 6000.0f, 14000.0f, 1.0f } },
          { "basics", "envelopes", "filters", "interpolators", "maths", "noises", "oscillators", "platform" },
          { { "oneshot", "1" } } },
        { "hat_tight", "HatTight",
          { { "decay", false, 0.025f, 0.008f, 0.25f, 0.001f }, { "gain", false, 0.5f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 }, { "metal", false, 0.5f, 0.0f, 1.0f, 0.01f }, { "sizzle", false, 3.0f, 0.5f, 8.0f, 0.01f }, { "tone", false, 9500.0f, 4000.0f, 16000.0f, 10.0f } },
          { "basics", "envelopes", "filters", "maths", "noises", "oscillators", "platform" },
          { { "oneshot", "1" } } },
        { "ride_cymbal", "RideCymbal",
          { { "decay", false, 2.2f, 0.5f, 4.0f, 0.01f }, { "freq", false, 440.0f, 20.0f, 2000.0f, 0.001f }, { "gain", false, 0.6f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 }, { "ping", false, 0.6f, 0.0f, 1.5f, 0.01f }, { "wash", false, 0.7f, 0.0f, 1.5f, 0.01f } },
          { "basics", "envelopes", "filters", "interpolators", "maths", "noises", "oscillators", "platform" },
          { { "oneshot", "1" } } },
        { "conga", "Conga",
          { { "decay", false, 0.22f, 0.05f, 1.0f, 0.001f }, { "freq", false, 190.0f, 60.0f, 600.0f, 0.1f }, { "gain", false, 0.7f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 }, { "tone", false, 0.35f, 0.0f, 1.0f, 0.01f } },
          { "basics", "envelopes", "filters", "maths", "noises", "platform" },
          { { "oneshot", "1" } } },
        { "darbuka", "Darbuka",
          { { "freq", false, 110.0f, 50.0f, 1200.0f, 0.1f }, { "gain", false, 0.7f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 }, { "ring", false, 0.35f, 0.0f, 1.0f, 0.01f }, { "snap", false, 0.6f, 0.0f, 1.0f, 0.01f } },
          { "basics", "envelopes", "filters", "maths", "noises", "platform" },
          { { "oneshot", "1" } } },
        { "dhol", "Dhol",
          { { "bend", false, 0.35f, 0.0f, 0.8f, 0.01f }, { "decay", false, 0.45f, 0.1f, 1.5f, 0.01f }, { "freq", false, 70.0f, 30.0f, 400.0f, 0.001f }, { "gain", false, 0.65f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 }, { "slap", false, 0.5f, 0.0f, 1.2f, 0.01f } },
          { "basics", "envelopes", "filters", "maths", "noises", "oscillators", "platform" },
          { { "oneshot", "1" } } },
        { "tabla", "Tabla",
          { { "bend", false, 0.6f, 0.0f, 1.0f, 0.01f }, { "freq", false, 110.0f, 50.0f, 1200.0f, 0.1f }, { "gain", false, 0.7f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 }, { "ring", false, 0.5f, 0.0f, 1.0f, 0.01f } },
          { "basics", "envelopes", "filters", "maths", "noises", "oscillators", "platform" },
          { { "oneshot", "1" } } },
        { "shaker", "Shaker",
          { { "decay", false, 0.055f, 0.01f, 0.3f, 0.001f }, { "gain", false, 0.5f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 }, { "tone", false, 6500.0f, 2000.0f, 12000.0f, 10.0f } },
          { "envelopes", "filters", "maths", "noises", "platform" },
          { { "oneshot", "1" } } },
        { "guira", "Guira",
          { { "edge", false, 0.6f, 0.0f, 1.0f, 0.01f }, { "freq", false, 220.0f, 50.0f, 1200.0f, 0.1f }, { "gain", false, 0.7f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 }, { "ridges", false, 0.5f, 0.0f, 1.0f, 0.01f } },
          { "envelopes", "filters", "maths", "noises", "oscillators", "platform" },
          { { "oneshot", "1" } } },
        { "clave", "Clave",
          { { "decay", false, 0.09f, 0.02f, 0.4f, 0.001f }, { "freq", false, 2500.0f, 800.0f, 4000.0f, 1.0f }, { "gain", false, 0.7f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 }, { "tone", false, 60.0f, 20.0f, 200.0f, 1.0f } },
          { "basics", "envelopes", "filters", "maths", "platform" },
          { { "oneshot", "1" } } },
        { "cowbell", "Cowbell",
          { { "decay", false, 0.11f, 0.03f, 0.5f, 0.001f }, { "gain", false, 0.65f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 }, { "tone", false, 1200.0f, 500.0f, 3000.0f, 1.0f } },
          { "envelopes", "filters", "maths", "oscillators", "platform" },
          { { "oneshot", "1" } } },
        { "chip_noise", "ChipNoise",
          { { "decay", false, 0.12f, 0.01f, 1.5f, 0.001f }, { "freq", false, 220.0f, 20.0f, 8000.0f, 0.001f }, { "gain", false, 0.8f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 }, { "metal", false, 0.3f, 0.0f, 1.0f, 0.01f }, { "tone", false, 9000.0f, 800.0f, 16000.0f, 1.0f } },
          { "envelopes", "filters", "maths", "noises", "platform" },
          {  } },
    };
    // Returning the static by reference means that later calls cost no more than a check that it
    // has been built.
    return rows;
}

// Scans the rows in order and returns the address of the first match, so a second row with the
// same name would never be reached. The caller must test for null before using the result and must
// not delete it, because the row belongs to the catalogue.
const ExpectedDesign* findExpectedDrum (const std::string& name)
{
    // The loop variable has to be a reference: with a copy, the address returned below would point
    // to an object that is gone once the loop ends. The comparison is exact and sensitive to case,
    // so "kick" does not find kick_808.
    for (const auto& row : drumCatalogue())
        if (name == row.name)
            return &row;
    // A missing name is an ordinary answer here, not an error, unlike in drumVoice, which throws.
    // The caller can therefore report which design has no row.
    return nullptr;
}

// Lists the names that the program's own drum table holds, in that table's order, and leaves
// drumCatalogue out of it. A loop over these names therefore also reaches a design that has no row
// yet, for which findExpectedDrum gives null.
std::vector<std::string> drumNames()
{
    std::vector<std::string> names;
    // Each name is copied into a std::string of its own, so the list returned does not depend on
    // the storage of the design table.
    for (const auto& e : mivodaw::faust::drumDesigns())
        names.emplace_back (e.name);
    return names;
}

// Takes ownership of the raw pointer at once, so the object is freed even if the caller leaves
// early. The result can be null, which drumVoice checks for; a direct caller has to do the same.
// The name goes to the registry as it is, with no check that it belongs to a drum.
std::unique_ptr<dsp> createDrum (const std::string& name) { return std::unique_ptr<dsp> (mivodaw::createBuiltInDsp (name)); }

// Builds a voice ready for a test in one call. It throws on a name that yields no design, so a
// misspelt name stops the test with a readable message instead of failing later on a null pointer.
Voice drumVoice (const std::string& name, int sampleRate)
{
    auto d = createDrum (name);
    // This has to come before the release below: past that point a null pointer would go straight
    // into the Voice.
    if (d == nullptr)
        throw std::runtime_error ("no drum design named " + name);
    // release() gives up ownership without deleting, so the unique_ptr no longer frees the design
    // and the Voice is left holding the sole pointer to it. Passing d.get() instead would leave
    // the Voice with a dangling pointer, as d is destroyed on return.
    return Voice (d.release(), sampleRate);
}

// Translates a short key from a catalogue row into the title and version expected for that
// library, in that order: "filters" gives "Faust Filters Library" and "1.3.0". The pair is
// returned by value, so the caller may keep or change it freely.
std::pair<std::string, std::string> expectedDrumLibrary (const std::string& library)
{
    // Every library key used in the rows above has an entry here. A row that names a new library
    // needs one too, or its lookup falls through to the empty pair. Versions are kept once per
    // library and not per design, so a version change is a single edit that applies to every row
    // using that key.
    static const std::map<std::string, std::pair<std::string, std::string>> libraries = {
        { "aanl", { "Faust Antialiased Nonlinearities", "1.3.0" } },
        { "basics", { "Faust Basic Element Library", "1.12.0" } },
        { "envelopes", { "Faust Envelope Library", "1.3.0" } },
        { "filters", { "Faust Filters Library", "1.3.0" } },
        { "interpolators", { "Faust Interpolator Library", "1.3.0" } },
        { "maths", { "Faust Math Library", "2.7.0" } },
        { "noises", { "Faust Noise Generator Library", "1.4.0" } },
        { "oscillators", { "Faust Oscillator Library", "1.5.0" } },
        { "platform", { "Generic Platform Library", "1.3.0" } },
        { "signals", { "Faust Signal Routing Library", "1.5.0" } },
    };
    // Uses find and not operator[], which would not compile on a const map and on a mutable one
    // would insert an empty entry for each unknown key.
    auto it = libraries.find (library);
    // An unknown key gives two empty strings and no exception. No entry in the map has an empty
    // title, so an empty first string reliably marks a key that is not listed.
    return it == libraries.end() ? std::pair<std::string, std::string> {} : it->second;
}
} // namespace mivodaw::test
