/*
 * Holds the catalogue as one fixed list and derives the instrument list from it by name alone, so
 * the spelling of a name decides whether it is offered as an instrument.
 */
#include "studio/InstrumentNames.h"

namespace mivodaw::studio
{
const juce::StringArray& builtinInstrumentNames()
{
    // Built on the first call and kept for the rest of the run, so callers may hold on to the
    // returned reference. C++ runs this first build once even when several threads arrive
    // together.
    static const juce::StringArray names {
        "accordion", "acid303", "acid303_slide", "acid_devilfish", "additive_harm", "bagpipes", "bandoneon", "banjo", "bass_warm",
        "blast_kick", "brass_stab", "brush_snare", "chip_bass", "chip_noise", "chiptune_pulse", "cine_brass", "clap_909", "clarinet",
        "clave", "clav_funk", "clean_chime_guitar", "conga", "cowbell", "crash_noise", "darbuka", "dhol", "drum_morph", "duduk",
        "ep_bright", "erhu", "fiddle", "flute_lead", "fm2op", "fm4_keys", "fmbell", "formant_vox", "fuzz_guitar", "fx_bass_grit",
        "fx_bell", "fx_brickwall", "fx_chorus", "fx_comp", "fx_crush", "fx_deess", "fx_delay", "fx_djfilter", "fx_dubdelay", "fx_filter",
        "fx_flanger", "fx_gate", "fx_hipass", "fx_match_eq", "fx_ms_eq", "fx_multiband", "fx_polarity", "fx_pump", "fx_reverb",
        "fx_saturate", "fx_softclip", "fx_transient", "fx_tremolo", "fx_trim", "fx_truepeak", "fx_widen", "gamelan_gong", "gamelan_saron",
        "guira", "guitar_grit", "hammond_organ", "hardkick", "harmonica", "harp", "harpsichord", "hat", "hat_metal", "hat_tight",
        "highgain_guitar", "jazz_piano", "kalimba", "keys_dark", "kick_808", "kick_click", "kick_gabber", "kick_psy", "kick_punch",
        "kick_punch_tight", "lead_legato", "log_drum", "marimba", "master_limiter", "mbira", "ney", "nylon_guitar", "organ_soul", "oud",
        "pad_evolve", "pad_motion", "pad_warm", "pan_flute", "phase_distortion", "pluck2", "pluck", "pm_string", "reese", "rev_crash",
        "rhodes", "ride_cymbal", "riser", "sax_reed", "sax_section", "saz", "shaker", "shakuhachi", "sine_siren", "sitar", "snare",
        "steel_pan", "strings_disco", "strings_stacc", "sub_808_slide", "sub_clean", "subdrop", "supersaw", "supersaw_fat", "supersaw_jp",
        "tabla", "tanpura_drone", "test_sine", "timpani", "trumpet_lead", "tuba", "tumbi", "upright_bass", "vibraphone", "vox_pad",
        "wobble", "wt_morph", "zurna",
    };
    return names;
}

// Filters the catalogue into a new array on each call and keeps its order, so the result belongs
// to the caller.
juce::StringArray offeredInstrumentNames()
{
    juce::StringArray names;
    // The prefix test is case-sensitive and needs the underscore: fx_reverb drops out, fuzz_guitar
    // stays. An effect added without that prefix would be offered as an instrument unless it is
    // named here, as master_limiter and test_sine are.
    for (const auto& n : builtinInstrumentNames())
        if (! n.startsWith ("fx_") && n != "master_limiter" && n != "test_sine")
            names.add (n);
    return names;
}
} // namespace mivodaw::studio
