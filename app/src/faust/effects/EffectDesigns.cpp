#include "faust/effects/EffectDesigns.h"

#include <cstring>

#include "faust/effects/fx_brickwall.h"
#include "faust/effects/fx_comp.h"
#include "faust/effects/fx_crush.h"
#include "faust/effects/fx_flanger.h"
#include "faust/effects/fx_gate.h"
#include "faust/effects/fx_multiband.h"
#include "faust/effects/fx_pump.h"
#include "faust/effects/fx_reverb.h"
#include "faust/effects/fx_saturate.h"
#include "faust/effects/fx_softclip.h"
#include "faust/effects/fx_transient.h"
#include "faust/effects/fx_tremolo.h"
#include "faust/effects/fx_trim.h"
#include "faust/effects/fx_truepeak.h"
#include "faust/effects/master_limiter.h"

namespace mivodaw::faust
{
namespace
{
template <typename Design>
::dsp* make()
{
    return new Design();
}

// In the order of the design registry's table.
constexpr DesignEntry designs[] = {
    { "fx_brickwall", make<fg_fx_brickwall::FxBrickwall> },
    { "fx_comp", make<fg_fx_comp::FxComp> },
    { "fx_crush", make<fg_fx_crush::FxCrush> },
    { "fx_flanger", make<fg_fx_flanger::FxFlanger> },
    { "fx_gate", make<fg_fx_gate::FxGate> },
    { "fx_multiband", make<fg_fx_multiband::FxMultiband> },
    { "fx_pump", make<fg_fx_pump::FxPump> },
    { "fx_reverb", make<fg_fx_reverb::FxReverb> },
    { "fx_saturate", make<fg_fx_saturate::FxSaturate> },
    { "fx_softclip", make<fg_fx_softclip::FxSoftclip> },
    { "fx_transient", make<fg_fx_transient::FxTransient> },
    { "fx_tremolo", make<fg_fx_tremolo::FxTremolo> },
    { "fx_trim", make<fg_fx_trim::FxTrim> },
    { "fx_truepeak", make<fg_fx_truepeak::FxTruepeak> },
    { "master_limiter", make<fg_master_limiter::MasterLimiter> },
};
struct InstanceSize
{
    const char* name;
    std::size_t bytes;
};

constexpr InstanceSize sizes[] = {
    { "fx_brickwall", sizeof (fg_fx_brickwall::FxBrickwall) },
    { "fx_comp", sizeof (fg_fx_comp::FxComp) },
    { "fx_crush", sizeof (fg_fx_crush::FxCrush) },
    { "fx_flanger", sizeof (fg_fx_flanger::FxFlanger) },
    { "fx_gate", sizeof (fg_fx_gate::FxGate) },
    { "fx_multiband", sizeof (fg_fx_multiband::FxMultiband) },
    { "fx_pump", sizeof (fg_fx_pump::FxPump) },
    { "fx_reverb", sizeof (fg_fx_reverb::FxReverb) },
    { "fx_saturate", sizeof (fg_fx_saturate::FxSaturate) },
    { "fx_softclip", sizeof (fg_fx_softclip::FxSoftclip) },
    { "fx_transient", sizeof (fg_fx_transient::FxTransient) },
    { "fx_tremolo", sizeof (fg_fx_tremolo::FxTremolo) },
    { "fx_trim", sizeof (fg_fx_trim::FxTrim) },
    { "fx_truepeak", sizeof (fg_fx_truepeak::FxTruepeak) },
    { "master_limiter", sizeof (fg_master_limiter::MasterLimiter) },
};
} // namespace

std::span<const DesignEntry> effectDesigns() { return designs; }

std::size_t effectInstanceBytes (const char* name)
{
    for (const auto& s : sizes)
        if (std::strcmp (s.name, name) == 0)
            return s.bytes;
    return 0;
}
} // namespace mivodaw::faust
