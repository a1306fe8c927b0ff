/*
 * Holds two constant tables for the effect family, one mapping design names to factory functions
 * and one mapping the same names to object sizes. effectDesigns exposes the first as a view, and
 * effectInstanceBytes searches the second by name. The tables are separate lists with no
 * compile-time link between them, so adding, renaming or removing an effect means editing both.
 * Nothing is constructed here: the factories are stored as functions and run only when a caller
 * invokes them.
 */
#include "faust/effects/EffectDesigns.h"

#include "faust/effects/fx_bass_grit.h"
#include "faust/effects/fx_bell.h"
#include "faust/effects/fx_brickwall.h"
#include "faust/effects/fx_chorus.h"
#include "faust/effects/fx_comp.h"
#include "faust/effects/fx_crush.h"
#include "faust/effects/fx_deess.h"
#include "faust/effects/fx_delay.h"
#include "faust/effects/fx_djfilter.h"
#include "faust/effects/fx_dubdelay.h"
#include "faust/effects/fx_filter.h"
#include "faust/effects/fx_flanger.h"
#include "faust/effects/fx_gate.h"
#include "faust/effects/fx_hipass.h"
#include "faust/effects/fx_match_eq.h"
#include "faust/effects/fx_ms_eq.h"
#include "faust/effects/fx_multiband.h"
#include "faust/effects/fx_polarity.h"
#include "faust/effects/fx_pump.h"
#include "faust/effects/fx_reverb.h"
#include "faust/effects/fx_saturate.h"
#include "faust/effects/fx_softclip.h"
#include "faust/effects/fx_transient.h"
#include "faust/effects/fx_tremolo.h"
#include "faust/effects/fx_trim.h"
#include "faust/effects/fx_truepeak.h"
#include "faust/effects/fx_widen.h"
#include "faust/effects/master_limiter.h"

#include <cstring>

namespace mivodaw::faust
{
namespace
{
// In the order of the design registry's table.
constexpr DesignEntry effectTable[] = {
    { "fx_bass_grit", makeDesign<fg_fx_bass_grit::FxBassGrit> },
    { "fx_bell", makeDesign<fg_fx_bell::FxBell> },
    { "fx_brickwall", makeDesign<fg_fx_brickwall::FxBrickwall> },
    { "fx_chorus", makeDesign<fg_fx_chorus::FxChorus> },
    { "fx_comp", makeDesign<fg_fx_comp::FxComp> },
    { "fx_crush", makeDesign<fg_fx_crush::FxCrush> },
    { "fx_deess", makeDesign<fg_fx_deess::FxDeess> },
    { "fx_delay", makeDesign<fg_fx_delay::FxDelay> },
    { "fx_djfilter", makeDesign<fg_fx_djfilter::FxDjfilter> },
    { "fx_dubdelay", makeDesign<fg_fx_dubdelay::FxDubdelay> },
    { "fx_filter", makeDesign<fg_fx_filter::FxFilter> },
    { "fx_flanger", makeDesign<fg_fx_flanger::FxFlanger> },
    { "fx_gate", makeDesign<fg_fx_gate::FxGate> },
    { "fx_hipass", makeDesign<fg_fx_hipass::FxHipass> },
    { "fx_match_eq", makeDesign<fg_fx_match_eq::FxMatchEq> },
    { "fx_ms_eq", makeDesign<fg_fx_ms_eq::FxMsEq> },
    { "fx_multiband", makeDesign<fg_fx_multiband::FxMultiband> },
    { "fx_polarity", makeDesign<fg_fx_polarity::FxPolarity> },
    { "fx_pump", makeDesign<fg_fx_pump::FxPump> },
    { "fx_reverb", makeDesign<fg_fx_reverb::FxReverb> },
    { "fx_saturate", makeDesign<fg_fx_saturate::FxSaturate> },
    { "fx_softclip", makeDesign<fg_fx_softclip::FxSoftclip> },
    { "fx_transient", makeDesign<fg_fx_transient::FxTransient> },
    { "fx_tremolo", makeDesign<fg_fx_tremolo::FxTremolo> },
    { "fx_trim", makeDesign<fg_fx_trim::FxTrim> },
    { "fx_truepeak", makeDesign<fg_fx_truepeak::FxTruepeak> },
    { "fx_widen", makeDesign<fg_fx_widen::FxWiden> },
    { "master_limiter", makeDesign<fg_master_limiter::MasterLimiter> },
};

// One row of the size table, kept apart from DesignEntry so that the registry rows carry only a
// name and a factory.
struct InstanceSize
{
    // Points at a string literal, so it stays valid for the whole run and is never freed.
    const char* name;
    // The sizeof of the class: arrays held inside the object count, but memory that a member might
    // allocate separately would not.
    std::size_t bytes;
};

// Rows are found by name, so their order does not affect the result; keeping the order of
// effectTable makes the two lists easy to compare. A row must pair a name with its own class,
// since a mismatch would compile and report the wrong size.
constexpr InstanceSize sizes[] = {
    { "fx_bass_grit", sizeof (fg_fx_bass_grit::FxBassGrit) },
    { "fx_bell", sizeof (fg_fx_bell::FxBell) },
    { "fx_brickwall", sizeof (fg_fx_brickwall::FxBrickwall) },
    { "fx_chorus", sizeof (fg_fx_chorus::FxChorus) },
    { "fx_comp", sizeof (fg_fx_comp::FxComp) },
    { "fx_crush", sizeof (fg_fx_crush::FxCrush) },
    { "fx_deess", sizeof (fg_fx_deess::FxDeess) },
    { "fx_delay", sizeof (fg_fx_delay::FxDelay) },
    { "fx_djfilter", sizeof (fg_fx_djfilter::FxDjfilter) },
    { "fx_dubdelay", sizeof (fg_fx_dubdelay::FxDubdelay) },
    { "fx_filter", sizeof (fg_fx_filter::FxFilter) },
    { "fx_flanger", sizeof (fg_fx_flanger::FxFlanger) },
    { "fx_gate", sizeof (fg_fx_gate::FxGate) },
    { "fx_hipass", sizeof (fg_fx_hipass::FxHipass) },
    { "fx_match_eq", sizeof (fg_fx_match_eq::FxMatchEq) },
    { "fx_ms_eq", sizeof (fg_fx_ms_eq::FxMsEq) },
    { "fx_multiband", sizeof (fg_fx_multiband::FxMultiband) },
    { "fx_polarity", sizeof (fg_fx_polarity::FxPolarity) },
    { "fx_pump", sizeof (fg_fx_pump::FxPump) },
    { "fx_reverb", sizeof (fg_fx_reverb::FxReverb) },
    { "fx_saturate", sizeof (fg_fx_saturate::FxSaturate) },
    { "fx_softclip", sizeof (fg_fx_softclip::FxSoftclip) },
    { "fx_transient", sizeof (fg_fx_transient::FxTransient) },
    { "fx_tremolo", sizeof (fg_fx_tremolo::FxTremolo) },
    { "fx_trim", sizeof (fg_fx_trim::FxTrim) },
    { "fx_truepeak", sizeof (fg_fx_truepeak::FxTruepeak) },
    { "fx_widen", sizeof (fg_fx_widen::FxWiden) },
    { "master_limiter", sizeof (fg_master_limiter::MasterLimiter) },
};
} // namespace

// The view refers to a table with static storage, so callers may keep it and need not copy the
// rows.
std::span<const DesignEntry> effectDesigns() { return effectTable; }

// Works from the table alone, without creating an instance. The name must be a valid
// null-terminated string, because strcmp does not accept null.
std::size_t effectInstanceBytes (const char* name)
{
    // Linear search over 28 rows, comparing characters rather than pointers, so a name built at
    // run time matches too. The match is exact and case-sensitive: "fx_bell" is found, "FX_BELL"
    // and "bell" are not.
    for (const auto& s : sizes)
        if (std::strcmp (s.name, name) == 0)
            return s.bytes;
    // 0 cannot be mistaken for a real result, since sizeof a class is at least 1. A design present
    // in effectTable but absent from sizes also ends up here.
    return 0;
}
} // namespace mivodaw::faust
