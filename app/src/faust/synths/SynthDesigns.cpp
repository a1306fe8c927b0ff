#include "faust/synths/SynthDesigns.h"

#include "faust/synths/additive_harm.h"
#include "faust/synths/phase_distortion.h"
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
    { "additive_harm", make<fg_additive_harm::AdditiveHarm> },
    { "phase_distortion", make<fg_phase_distortion::PhaseDistortion> },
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
