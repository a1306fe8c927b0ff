/*
 * Lists the synth designs as pairs of a name and the makeDesign instantiation for the matching
 * class. Each class comes from its own header and its own fg_ namespace, and the table refers to
 * it by type, so the header has to be included here. The table is a compile-time constant with
 * internal linkage, and synthDesigns() is the one way to reach it from other code. Adding a design
 * therefore takes an include and a table row, with the row placed where the registry's order wants
 * it.
 */
#include "faust/synths/SynthDesigns.h"

#include "faust/synths/acid303.h"
#include "faust/synths/acid303_slide.h"
#include "faust/synths/acid_devilfish.h"
#include "faust/synths/additive_harm.h"
#include "faust/synths/bass_warm.h"
#include "faust/synths/chip_bass.h"
#include "faust/synths/chiptune_pulse.h"
#include "faust/synths/fm2op.h"
#include "faust/synths/formant_vox.h"
#include "faust/synths/lead_legato.h"
#include "faust/synths/pad_evolve.h"
#include "faust/synths/pad_motion.h"
#include "faust/synths/pad_warm.h"
#include "faust/synths/phase_distortion.h"
#include "faust/synths/reese.h"
#include "faust/synths/riser.h"
#include "faust/synths/sine_siren.h"
#include "faust/synths/sub_808_slide.h"
#include "faust/synths/sub_clean.h"
#include "faust/synths/subdrop.h"
#include "faust/synths/supersaw.h"
#include "faust/synths/supersaw_fat.h"
#include "faust/synths/supersaw_jp.h"
#include "faust/synths/test_sine.h"
#include "faust/synths/vox_pad.h"
#include "faust/synths/wobble.h"
#include "faust/synths/wt_morph.h"

namespace mivodaw::faust
{
namespace
{
// In the order of the design registry's table.
constexpr DesignEntry synthTable[] = {
    { "acid303", makeDesign<fg_acid303::Acid303> },
    { "acid303_slide", makeDesign<fg_acid303_slide::Acid303Slide> },
    { "acid_devilfish", makeDesign<fg_acid_devilfish::AcidDevilfish> },
    { "additive_harm", makeDesign<fg_additive_harm::AdditiveHarm> },
    { "bass_warm", makeDesign<fg_bass_warm::BassWarm> },
    { "chip_bass", makeDesign<fg_chip_bass::ChipBass> },
    { "chiptune_pulse", makeDesign<fg_chiptune_pulse::ChiptunePulse> },
    { "fm2op", makeDesign<fg_fm2op::Fm2op> },
    { "formant_vox", makeDesign<fg_formant_vox::FormantVox> },
    { "lead_legato", makeDesign<fg_lead_legato::LeadLegato> },
    { "pad_evolve", makeDesign<fg_pad_evolve::PadEvolve> },
    { "pad_motion", makeDesign<fg_pad_motion::PadMotion> },
    { "pad_warm", makeDesign<fg_pad_warm::PadWarm> },
    { "phase_distortion", makeDesign<fg_phase_distortion::PhaseDistortion> },
    { "reese", makeDesign<fg_reese::Reese> },
    { "riser", makeDesign<fg_riser::Riser> },
    { "sine_siren", makeDesign<fg_sine_siren::SineSiren> },
    { "sub_808_slide", makeDesign<fg_sub_808_slide::Sub808Slide> },
    { "sub_clean", makeDesign<fg_sub_clean::SubClean> },
    { "subdrop", makeDesign<fg_subdrop::Subdrop> },
    { "supersaw", makeDesign<fg_supersaw::Supersaw> },
    { "supersaw_fat", makeDesign<fg_supersaw_fat::SupersawFat> },
    { "supersaw_jp", makeDesign<fg_supersaw_jp::SupersawJp> },
    { "test_sine", makeDesign<fg_test_sine::TestSine> },
    { "vox_pad", makeDesign<fg_vox_pad::VoxPad> },
    { "wobble", makeDesign<fg_wobble::Wobble> },
    { "wt_morph", makeDesign<fg_wt_morph::WtMorph> },
};
} // namespace

// The span points at the table itself, which has static storage, so callers may keep it for the
// life of the program and nothing is copied. Its length comes from the array, currently 27
// entries, and follows when a row is added or removed. Building the table creates no voice; it
// only names the functions.
std::span<const DesignEntry> synthDesigns() { return synthTable; }
} // namespace mivodaw::faust
