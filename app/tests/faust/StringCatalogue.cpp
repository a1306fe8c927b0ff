/*
 * Keeps the expected values of the string designs as one table and derives from a row the metadata
 * list that design has to declare. The frame tests look a row up by name, compare its controls
 * with what the design's interface reports, and pass the row on for its metadata. The derivation
 * walks the row's libraries, adds the pairs of the library and then of its named blocks, appends
 * three pairs for the design itself and sorts everything by key. An unknown library or block
 * throws instead of giving a shorter list, so a row and the credit rules have to be extended
 * together.
 */
#include "StringCatalogue.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace mivodaw::test
{
// The table is a function-local static: it is built on the first call, so code that runs during
// static initialisation in another translation unit can use it too. Nothing changes it afterwards,
// which lets callers keep references and pointers to rows until the program ends.
const std::vector<StringDesignRow>& stringCatalogue()
{
    // Each control reads label, button flag, init, min, max, step, all by position, so swapping
    // two numbers still compiles. Controls stand in byte order of their labels, as the interface
    // test demands: in the fiddle, "vibrate" comes before "vibrato" because 'e' sorts before 'o'.
    // For the gate only the label and the flag count, since the range of a button is not compared.
    // A library with an empty block list still matters: { "maths", { } } adds five pairs to the
    // expected metadata, and leaving the entry out would drop them.
    static const std::vector<StringDesignRow> rows = {
        { "banjo", "Banjo",
          { { "freq", false, 294.0f, 60.0f, 2000.0f, 0.1f }, { "gain", false, 0.8f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 }, { "pick", false, 0.75f, 0.0f, 1.0f, 0.01f }, { "pot", false, 0.45f, 0.0f, 1.0f, 0.01f }, { "sustain", false, 0.3f, 0.0f, 1.0f, 0.01f } },
          { { "delays", { "fdelay4", "fdelayltv" } }, { "envelopes", { "ar" } }, { "filters", { "fir", "iir", "lowpass", "lowpass0_highpass1", "resonbp", "tf1", "tf1s", "tf2", "tf2s" } }, { "maths", {  } }, { "noises", {  } }, { "platform", {  } } } },
        { "clean_chime_guitar", "CleanChimeGuitar",
          { { "chorus", false, 0.5f, 0.0f, 1.0f, 0.01f }, { "damp", false, 8000.0f, 1000.0f, 12000.0f, 1.0f }, { "freq", false, 440.0f, 40.0f, 3000.0f, 0.01f }, { "gain", false, 0.7f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 }, { "sustain", false, 0.996f, 0.9f, 0.999f, 0.0001f } },
          { { "basics", { "tabulateNd" } }, { "delays", { "fdelay4", "fdelayltv" } }, { "envelopes", { "ar" } }, { "filters", { "highpass", "lowpass", "lowpass0_highpass1", "tf1", "tf1s" } }, { "maths", {  } }, { "noises", {  } }, { "oscillators", {  } }, { "platform", {  } } } },
        { "erhu", "Erhu",
          { { "attack", false, 0.06f, 0.005f, 0.5f, 0.001f }, { "bow", false, 0.35f, 0.0f, 1.0f, 0.01f }, { "bright", false, 3500.0f, 1000.0f, 7000.0f, 1.0f }, { "formant", false, 1400.0f, 600.0f, 3000.0f, 1.0f }, { "freq", false, 293.0f, 80.0f, 2000.0f, 0.001f }, { "gain", false, 0.8f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 }, { "release", false, 0.2f, 0.02f, 1.5f, 0.001f }, { "vibrate", false, 5.5f, 0.0f, 8.0f, 0.01f }, { "vibrato", false, 0.012f, 0.0f, 0.04f, 0.0001f } },
          { { "basics", { "tabulateNd" } }, { "envelopes", { "adsr", "asr" } }, { "filters", { "bandpass", "bandpass0_bandstop1", "fir", "iir", "lowpass", "lowpass0_highpass1", "resonbp", "tf2", "tf2s", "tf2sb" } }, { "interpolators", { "interpolate_cubic" } }, { "maths", {  } }, { "noises", {  } }, { "oscillators", { "lf_sawpos" } }, { "platform", {  } } } },
        { "fiddle", "Fiddle",
          { { "bow", false, 0.05f, 0.005f, 0.3f, 0.001f }, { "bright", false, 0.55f, 0.0f, 1.0f, 0.01f }, { "freq", false, 440.0f, 100.0f, 2500.0f, 0.001f }, { "gain", false, 0.5f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 }, { "vibrate", false, 5.5f, 3.0f, 8.0f, 0.1f }, { "vibrato", false, 0.007f, 0.0f, 0.02f, 0.0005f } },
          { { "basics", { "tabulateNd" } }, { "envelopes", { "adsr", "asr" } }, { "filters", { "fir", "iir", "lowpass", "lowpass0_highpass1", "resonbp", "tf2", "tf2s" } }, { "interpolators", { "interpolate_cubic" } }, { "maths", {  } }, { "noises", {  } }, { "oscillators", { "lf_sawpos" } }, { "platform", {  } } } },
        { "fuzz_guitar", "FuzzGuitar",
          { { "drive", false, 0.85f, 0.0f, 1.0f, 0.01f }, { "freq", false, 82.0f, 20.0f, 2000.0f, 0.001f }, { "gain", false, 0.62f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 }, { "scoop", false, 0.55f, 0.0f, 1.0f, 0.01f }, { "sub", false, 0.35f, 0.0f, 1.0f, 0.01f }, { "sustain", false, 0.9975f, 0.99f, 0.9995f, 0.0001f } },
          { { "basics", { "tabulateNd" } }, { "delays", { "fdelay4", "fdelayltv" } }, { "envelopes", { "ar" } }, { "filters", { "fir", "highpass", "iir", "lowpass", "lowpass0_highpass1", "resonbp", "tf1", "tf1s", "tf2", "tf2s" } }, { "maths", {  } }, { "noises", {  } }, { "oscillators", {  } }, { "platform", {  } } } },
        { "guitar_grit", "GuitarGrit",
          { { "damp", false, 7000.0f, 1500.0f, 10000.0f, 1.0f }, { "drive", false, 0.75f, 0.0f, 1.0f, 0.01f }, { "freq", false, 110.0f, 20.0f, 2000.0f, 0.001f }, { "gain", false, 0.65f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 }, { "sustain", false, 0.996f, 0.98f, 0.999f, 0.0001f } },
          { { "delays", { "fdelay4", "fdelayltv" } }, { "envelopes", { "ar" } }, { "filters", { "fir", "highpass", "iir", "lowpass", "lowpass0_highpass1", "resonbp", "tf1", "tf1s", "tf2", "tf2s" } }, { "maths", {  } }, { "noises", {  } }, { "platform", {  } } } },
        { "harp", "Harp",
          { { "decay", false, 0.9f, 0.2f, 2.5f, 0.01f }, { "freq", false, 440.0f, 20.0f, 4000.0f, 0.001f }, { "gain", false, 0.65f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 }, { "pluck", false, 0.55f, 0.0f, 1.0f, 0.01f }, { "tone", false, 6500.0f, 1500.0f, 10000.0f, 1.0f } },
          { { "basics", { "tabulateNd" } }, { "envelopes", { "adsr", "ar" } }, { "filters", { "fir", "iir", "lowpass", "lowpass0_highpass1", "resonbp", "tf2", "tf2s" } }, { "maths", {  } }, { "noises", {  } }, { "oscillators", {  } }, { "platform", {  } } } },
        { "harpsichord", "Harpsichord",
          { { "decay", false, 2.6f, 0.5f, 6.0f, 0.01f }, { "freq", false, 440.0f, 20.0f, 20000.0f, 0.01f }, { "gain", false, 0.5f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 }, { "pluck", false, 0.5f, 0.0f, 1.5f, 0.01f } },
          { { "envelopes", { "adsr", "ar" } }, { "filters", { "fir", "highpass", "iir", "lowpass", "lowpass0_highpass1", "tf1", "tf1s", "tf2", "tf2s" } }, { "maths", {  } }, { "noises", {  } }, { "oscillators", { "lf_sawpos", "saw2ptr", "sawN" } }, { "platform", {  } } } },
        { "highgain_guitar", "HighgainGuitar",
          { { "drive", false, 0.85f, 0.0f, 1.0f, 0.01f }, { "freq", false, 82.0f, 20.0f, 2000.0f, 0.001f }, { "gain", false, 0.6f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 }, { "mids", false, 0.0f, -1.0f, 1.0f, 0.01f }, { "mute", false, 0.0f, 0.0f, 1.0f, 0.01f }, { "sustain", false, 0.995f, 0.98f, 0.9985f, 0.0001f } },
          { { "basics", { "tabulateNd" } }, { "delays", { "fdelay4", "fdelayltv" } }, { "envelopes", { "ar" } }, { "filters", { "fir", "highpass", "iir", "lowpass", "lowpass0_highpass1", "peak_eq", "resonbp", "tf1", "tf1s", "tf2", "tf2s" } }, { "maths", {  } }, { "noises", {  } }, { "platform", {  } } } },
        { "nylon_guitar", "NylonGuitar",
          { { "body", false, 0.4f, 0.0f, 1.0f, 0.01f }, { "freq", false, 196.0f, 70.0f, 1200.0f, 0.1f }, { "gain", false, 0.8f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 }, { "warmth", false, 0.55f, 0.0f, 1.0f, 0.01f } },
          { { "delays", { "fdelay4", "fdelayltv" } }, { "envelopes", { "ar" } }, { "filters", { "fir", "iir", "lowpass", "lowpass0_highpass1", "resonbp", "tf1", "tf1s", "tf2", "tf2s" } }, { "maths", {  } }, { "noises", {  } }, { "platform", {  } } } },
        { "oud", "Oud",
          { { "freq", false, 220.0f, 60.0f, 1200.0f, 0.001f }, { "gain", false, 0.6f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 }, { "pick", false, 0.4f, 0.0f, 1.0f, 0.01f }, { "ring", false, 0.994f, 0.98f, 0.999f, 0.0001f }, { "warmth", false, 2400.0f, 800.0f, 6000.0f, 1.0f } },
          { { "delays", { "fdelay4", "fdelayltv" } }, { "envelopes", { "ar" } }, { "filters", { "dcblockerat", "fir", "iir", "lowpass", "lowpass0_highpass1", "pole", "resonbp", "resonlp", "tf1", "tf1s", "tf2", "tf2s", "zero" } }, { "maths", {  } }, { "noises", {  } }, { "platform", {  } } } },
        { "pluck", "Pluck",
          { { "color", false, 4.0f, 1.0f, 12.0f, 0.1f }, { "decay", false, 0.5f, 0.05f, 2.0f, 0.01f }, { "drift", false, 1.0f, 0.0f, 2.0f, 0.01f }, { "freq", false, 440.0f, 20.0f, 4000.0f, 0.001f }, { "gain", false, 0.7f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 }, { "pick", false, 0.15f, 0.0f, 1.0f, 0.01f }, { "spread", false, 0.06f, 0.0f, 1.0f, 0.01f }, { "sweep", false, 0.8f, 0.0f, 3.0f, 0.01f } },
          { { "basics", { "sAndH", "tabulateNd" } }, { "envelopes", { "ar" } }, { "filters", { "fir", "highpass", "iir", "lowpass", "lowpass0_highpass1", "tf1", "tf1s", "tf2", "tf2s" } }, { "interpolators", { "interpolate_cubic" } }, { "maths", {  } }, { "noises", {  } }, { "oscillators", { "lf_sawpos" } }, { "platform", {  } } } },
        { "pluck2", "Pluck2",
          { { "bite", false, 0.35f, 0.0f, 1.0f, 0.01f }, { "damp", false, 6000.0f, 1000.0f, 10000.0f, 1.0f }, { "drift", false, 1.0f, 0.0f, 2.0f, 0.01f }, { "freq", false, 440.0f, 40.0f, 3000.0f, 0.01f }, { "gain", false, 0.7f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 }, { "pos", false, 0.0f, 0.0f, 0.45f, 0.005f }, { "sustain", false, 0.985f, 0.9f, 0.999f, 0.0001f }, { "tone", false, 5200.0f, 800.0f, 10000.0f, 1.0f } },
          { { "basics", { "sAndH", "tabulateNd" } }, { "delays", { "fdelay4", "fdelayltv" } }, { "envelopes", { "ar" } }, { "filters", { "dcblockerat", "fir", "iir", "lowpass", "lowpass0_highpass1", "pole", "tf1", "tf1s", "tf2", "tf2s", "zero" } }, { "maths", {  } }, { "noises", {  } }, { "platform", {  } } } },
        { "pm_string", "PmString",
          { { "body", false, 0.35f, 0.0f, 1.0f, 0.01f }, { "damp", false, 0.45f, 0.0f, 1.0f, 0.01f }, { "freq", false, 220.0f, 27.0f, 4000.0f, 0.1f }, { "gain", false, 0.8f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 }, { "pluck", false, 0.24f, 0.05f, 0.5f, 0.01f }, { "sustain", false, 0.6f, 0.0f, 1.0f, 0.01f } },
          { { "delays", { "fdelay4", "fdelayltv" } }, { "envelopes", { "ar" } }, { "filters", { "fir", "iir", "lowpass", "lowpass0_highpass1", "resonbp", "tf1", "tf1s", "tf2", "tf2s" } }, { "maths", {  } }, { "noises", {  } }, { "platform", {  } } } },
        { "saz", "Saz",
          { { "bowl", false, 0.3f, 0.0f, 1.0f, 0.01f }, { "freq", false, 220.0f, 70.0f, 2000.0f, 0.1f }, { "gain", false, 0.8f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 }, { "shimmer", false, 0.5f, 0.0f, 1.0f, 0.01f } },
          { { "delays", { "fdelay4", "fdelayltv" } }, { "envelopes", { "ar" } }, { "filters", { "fir", "iir", "lowpass", "lowpass0_highpass1", "resonbp", "tf1", "tf1s", "tf2", "tf2s" } }, { "maths", {  } }, { "noises", {  } }, { "platform", {  } } } },
        { "sitar", "Sitar",
          { { "freq", false, 261.0f, 80.0f, 1500.0f, 0.1f }, { "gain", false, 0.8f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 }, { "jawari", false, 0.5f, 0.0f, 1.0f, 0.01f }, { "sympathy", false, 0.5f, 0.0f, 1.0f, 0.01f } },
          { { "delays", { "fdelay4", "fdelayltv" } }, { "envelopes", { "ar" } }, { "filters", { "fir", "iir", "lowpass", "lowpass0_highpass1", "resonbp", "tf1", "tf1s", "tf2", "tf2s" } }, { "maths", {  } }, { "noises", {  } }, { "platform", {  } } } },
        { "strings_disco", "StringsDisco",
          { { "attack", false, 0.09f, 0.01f, 1.0f, 0.001f }, { "freq", false, 220.0f, 20.0f, 4000.0f, 0.001f }, { "gain", false, 0.55f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 }, { "lush", false, 0.0035f, 0.0f, 0.01f, 0.0001f }, { "release", false, 0.5f, 0.05f, 2.5f, 0.001f } },
          { { "basics", { "tabulateNd" } }, { "delays", { "fdelay4", "fdelayltv" } }, { "envelopes", { "adsr" } }, { "filters", { "fir", "iir", "lowpass", "lowpass0_highpass1", "tf2", "tf2s" } }, { "interpolators", { "interpolate_cubic" } }, { "maths", {  } }, { "oscillators", { "lf_sawpos" } }, { "platform", {  } } } },
        { "strings_stacc", "StringsStacc",
          { { "bite", false, 0.18f, 0.0f, 0.5f, 0.01f }, { "decay", false, 0.16f, 0.05f, 0.6f, 0.001f }, { "freq", false, 220.0f, 20.0f, 4000.0f, 0.001f }, { "gain", false, 0.6f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 } },
          { { "basics", { "tabulateNd" } }, { "envelopes", { "adsr", "ar" } }, { "filters", { "fir", "highpass", "iir", "lowpass", "lowpass0_highpass1", "resonbp", "tf1", "tf1s", "tf2", "tf2s" } }, { "interpolators", { "interpolate_cubic" } }, { "maths", {  } }, { "noises", {  } }, { "oscillators", { "lf_sawpos" } }, { "platform", {  } } } },
        { "tanpura_drone", "TanpuraDrone",
          { { "buzz", false, 0.5f, 0.0f, 1.0f, 0.01f }, { "freq", false, 110.0f, 20.0f, 4000.0f, 0.001f }, { "gain", false, 0.5f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 }, { "sustain", false, 0.999f, 0.99f, 0.9999f, 0.0001f } },
          { { "basics", { "tabulateNd" } }, { "delays", { "fdelay4", "fdelayltv" } }, { "envelopes", { "ar" } }, { "filters", { "fir", "highpass", "iir", "lowpass", "lowpass0_highpass1", "resonbp", "tf1", "tf1s", "tf2", "tf2s" } }, { "maths", {  } }, { "noises", {  } }, { "oscillators", {  } }, { "platform", {  } } } },
        { "tumbi", "Tumbi",
          { { "bite", false, 0.7f, 0.0f, 1.0f, 0.01f }, { "choke", false, 0.6f, 0.0f, 1.0f, 0.01f }, { "freq", false, 392.0f, 120.0f, 2500.0f, 0.1f }, { "gain", false, 0.8f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 } },
          { { "delays", { "fdelay4", "fdelayltv" } }, { "envelopes", { "ar" } }, { "filters", { "fir", "iir", "lowpass", "lowpass0_highpass1", "resonbp", "tf1", "tf1s", "tf2", "tf2s" } }, { "maths", {  } }, { "noises", {  } }, { "platform", {  } } } },
        { "upright_bass", "UprightBass",
          { { "body", false, 0.6f, 0.0f, 1.0f, 0.01f }, { "click", false, 0.5f, 0.0f, 1.0f, 0.01f }, { "decay", false, 1.0f, 0.2f, 3.0f, 0.01f }, { "freq", false, 55.0f, 20.0f, 2000.0f, 0.001f }, { "gain", false, 0.85f, 0.0f, 1.0f, 0.01f }, { "gate", true, 0, 0, 0, 0 } },
          { { "basics", { "tabulateNd" } }, { "delays", { "fdelay4", "fdelayltv" } }, { "envelopes", { "adsr", "ar" } }, { "filters", { "fir", "highpass", "iir", "lowpass", "lowpass0_highpass1", "resonbp", "tf1", "tf1s", "tf2", "tf2s" } }, { "maths", {  } }, { "noises", {  } }, { "oscillators", {  } }, { "platform", {  } } } },
    };
    // Returned by reference, so the nested vectors are not copied on each lookup.
    return rows;
}

// Finds a row by linear scan, which is enough for a table this small. The match is exact,
// including case: "saz" finds its row, "Saz" gives nullptr. Callers have to check for null before
// they use the result.
const StringDesignRow* findStringRow (const std::string& name)
{
    // The comparison is std::string against a C string, so it compares the characters and not the
    // addresses. Looping by reference is essential here: the address of a copied row would dangle
    // after the return.
    for (const auto& r : stringCatalogue())
        if (name == r.name)
            return &r;
    // An unknown name is reported as null and not as an exception; the test fixture turns it into
    // an exception with the name in its text.
    return nullptr;
}

namespace
{
// Credit texts that several blocks share. They are compared character for character with what the
// designs declare, so even a changed blank breaks the metadata test. Unlike the table above, these
// strings are initialised at program start, so the metadata should be asked for from running tests
// and not from static initialisers elsewhere.
const std::string jos = "Julius O. Smith III";
const std::string josCopyright = "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>";
// The wording for filter blocks. The oscillator blocks use the shorter "STK-4.3", so the two texts
// can't be merged.
const std::string josLicense = "MIT-style STK-4.3 license";

// What the library releases the designs are written against declare, for the
// library itself and for each block.
std::vector<std::pair<std::string, std::string>> libraryPairs (const std::string& lib)
{
    // Title and version by library name, without the ".lib" ending that is added when the keys are
    // built. When the designs are regenerated against a library with another version number, the
    // number here has to follow, once for all designs that use it.
    static const std::map<std::string, std::pair<std::string, std::string>> titles = {
        { "basics", { "Faust Basic Element Library", "1.12.0" } },
        { "delays", { "Faust Delay Library", "1.1.0" } },
        { "envelopes", { "Faust Envelope Library", "1.3.0" } },
        { "filters", { "Faust Filters Library", "1.3.0" } },
        { "interpolators", { "Faust Interpolator Library", "1.3.0" } },
        { "maths", { "Faust Math Library", "2.7.0" } },
        { "noises", { "Faust Noise Generator Library", "1.4.0" } },
        { "oscillators", { "Faust Oscillator Library", "1.5.0" } },
        { "platform", { "Generic Platform Library", "1.3.0" } },
    };
    // at() throws std::out_of_range for a library missing from the table, so a misspelt library in
    // a row fails loudly. The bindings refer to the static map's own strings, which outlive the
    // call.
    const auto& [title, version] = titles.at (lib);
    // Every library gives at least these two pairs, for example "delays.lib/name" and
    // "delays.lib/version".
    std::vector<std::pair<std::string, std::string>> pairs { { lib + ".lib/name", title }, { lib + ".lib/version", version } };
    // Only these two libraries carry credits of their own, which brings them to five pairs each.
    // The first element of the list has to spell out its type: the loop deduces the element type
    // from it, and the bare braces after it offer nothing to deduce from.
    if (lib == "envelopes" || lib == "maths")
        for (const auto& [key, value] : { std::pair<std::string, std::string> { "author", "GRAME" }, { "copyright", "GRAME" },
                                          { "license", "LGPL with exception" } })
            pairs.emplace_back (lib + ".lib/" + key, value);
    // The order of the pairs does not matter here, because the caller sorts the complete list.
    return pairs;
}

// Chooses the credits of one block by library and, where needed, by block name. The branches are
// tried from top to bottom, so the special cases of a library have to stand above its general
// case. The result has one to three pairs: "delays" with "fdelay4" gives one, "filters" with "tf2"
// gives three.
std::vector<std::pair<std::string, std::string>> blockPairs (const std::string& lib, const std::string& block)
{
    const std::string prefix = lib + ".lib/" + block;
    // This credit sits under the bare block key, with no ending after the name.
    if (lib == "basics" && block == "tabulateNd")
        return { { prefix, "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" } };
    // The basics library has no general branch. A third block from it would reach the throw at the
    // end until it gets a rule of its own.
    if (lib == "basics" && block == "sAndH")
        return { { prefix + ":author", "Romain Michon" } };
    // All delay blocks share one rule, so a further delay block in a row needs no change here.
    if (lib == "delays")
        return { { prefix + ":author", jos } };
    // Only "adsr" has a different author text; "ar" and "asr" take the other one.
    if (lib == "envelopes")
        return { { prefix + ":author", block == "adsr" ? "Yann Orlarey and Andrey Bundin" : "Yann Orlarey, Stéphane Letz" } };
    // Has to come before the general filter rule, which would add a ":license" pair that is not
    // expected for this block.
    if (lib == "filters" && block == "highpass")
        return { { prefix + ":author", jos }, { prefix + ":copyright", josCopyright } };
    if (lib == "filters" && block == "lowpass0_highpass1")
        return { { prefix, josLicense }, { prefix + ":author", jos } };
    // General rule for the remaining filter blocks, with three pairs each. Placed any higher, it
    // would swallow the two special cases above.
    if (lib == "filters")
        return { { prefix + ":author", jos }, { prefix + ":copyright", josCopyright }, { prefix + ":license", josLicense } };
    // The key ends in ":licence" with a 'c'. Keys are compared exactly, so the spelling is part of
    // the expected value and must not be unified with the ":license" used for other blocks.
    if (lib == "interpolators")
        return { { prefix + ":author", "Stéphane Letz" }, { prefix + ":licence", "MIT" } };
    // Differs from the other oscillator blocks both in author and in the spelling of the licence
    // key, so it has to be tested first.
    if (lib == "oscillators" && block == "lf_sawpos")
        return { { prefix + ":author", "Bart Brouns, revised by Stéphane Letz" }, { prefix + ":licence", "STK-4.3" } };
    // Covers the remaining oscillator blocks, in the present table "saw2ptr" and "sawN".
    if (lib == "oscillators")
        return { { prefix + ":author", jos }, { prefix + ":license", "STK-4.3" } };
    // Reached when a row names a block that no rule covers, which includes any block listed under
    // maths, noises or platform; their lists are empty in every row. Throwing names the gap
    // directly, where an empty result would only show up as a puzzling difference between two long
    // lists.
    throw std::logic_error ("no credits known for " + prefix);
}
} // namespace

// Builds the whole list afresh on each call and leaves the row untouched. Traced for the banjo:
// delays give 4 pairs, envelopes 6, filters 28, maths 5, noises 2 and platform 2, which makes 47,
// and the three pairs of the design itself bring it to 50.
std::vector<std::pair<std::string, std::string>> expectedStringMetadata (const StringDesignRow& row)
{
    // Filled in whatever order is convenient; only the sort further down gives the list its final
    // order.
    std::vector<std::pair<std::string, std::string>> pairs;
    // Each entry is a library with the blocks named from it. The library must appear once per row,
    // or its name and version keys would be in the list twice.
    for (const auto& [lib, blocks] : row.libraries)
    {
        // The helper returns a temporary that lives as long as the loop, and the non-const
        // reference lets the strings be moved out of it instead of copied.
        for (auto& p : libraryPairs (lib))
            pairs.push_back (std::move (p));
        // An empty block list simply skips this loop, leaving the library's own pairs.
        for (const auto& block : blocks)
            for (auto& p : blockPairs (lib, block))
                pairs.push_back (std::move (p));
    }
    // The same option text for every design except for the class name after "-cn", for example
    // "-cn Banjo". It begins as a std::string because a literal and a char pointer can't be joined
    // with +. Generating the designs with other options means changing this text as well.
    pairs.emplace_back ("compile_options", std::string ("-lang cpp -ct 1 -cn ") + row.className
                                               + " -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0");
    // Built from the design name and not from the class name: "pm_string.dsp", not "PmString.dsp".
    pairs.emplace_back ("filename", std::string (row.name) + ".dsp");
    // The plain key "name" belongs to the design and does not clash with library keys such as
    // "maths.lib/name".
    pairs.emplace_back ("name", row.name);
    // The sort is needed even though rows list libraries and blocks in order. "lowpass" stands
    // before "lowpass0_highpass1" in a row, yet "filters.lib/lowpass0_highpass1" sorts before
    // "filters.lib/lowpass:author", because '0' is less than ':'. The design's own keys also fall
    // between the libraries: "filename" lands before "filters.lib/..." and "name" after
    // "maths.lib/...". Only keys are compared, so they have to be distinct; std::sort promises no
    // order among equal ones.
    std::sort (pairs.begin(), pairs.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });
    return pairs;
}
} // namespace mivodaw::test
