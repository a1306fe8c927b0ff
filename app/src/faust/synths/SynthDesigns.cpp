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
#include "faust/synths/phase_distortion.h"
#include "faust/synths/reese.h"
#include "faust/synths/riser.h"
#include "faust/synths/sine_siren.h"
#include "faust/synths/sub_808_slide.h"
#include "faust/synths/sub_clean.h"
#include "faust/synths/subdrop.h"
#include "faust/synths/test_sine.h"

namespace mivodaw::faust
{
namespace
{
template <typename Design>
::dsp* make()
{
    return new Design();
}

constexpr DesignEntry designs[] = {
    { "acid303", make<fg_acid303::Acid303> },
    { "acid303_slide", make<fg_acid303_slide::Acid303Slide> },
    { "acid_devilfish", make<fg_acid_devilfish::AcidDevilfish> },
    { "additive_harm", make<fg_additive_harm::AdditiveHarm> },
    { "bass_warm", make<fg_bass_warm::BassWarm> },
    { "chip_bass", make<fg_chip_bass::ChipBass> },
    { "chiptune_pulse", make<fg_chiptune_pulse::ChiptunePulse> },
    { "fm2op", make<fg_fm2op::Fm2op> },
    { "formant_vox", make<fg_formant_vox::FormantVox> },
    { "lead_legato", make<fg_lead_legato::LeadLegato> },
    { "phase_distortion", make<fg_phase_distortion::PhaseDistortion> },
    { "reese", make<fg_reese::Reese> },
    { "riser", make<fg_riser::Riser> },
    { "sine_siren", make<fg_sine_siren::SineSiren> },
    { "sub_808_slide", make<fg_sub_808_slide::Sub808Slide> },
    { "sub_clean", make<fg_sub_clean::SubClean> },
    { "subdrop", make<fg_subdrop::Subdrop> },
    { "test_sine", make<fg_test_sine::TestSine> },
};
} // namespace

std::span<const DesignEntry> synthDesigns() { return designs; }
} // namespace mivodaw::faust
