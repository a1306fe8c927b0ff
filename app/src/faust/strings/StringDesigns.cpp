#include "faust/strings/StringDesigns.h"

#include "faust/strings/banjo.h"
#include "faust/strings/clean_chime_guitar.h"
#include "faust/strings/erhu.h"
#include "faust/strings/fiddle.h"
#include "faust/strings/fuzz_guitar.h"
#include "faust/strings/guitar_grit.h"
#include "faust/strings/harp.h"
#include "faust/strings/harpsichord.h"
#include "faust/strings/highgain_guitar.h"
#include "faust/strings/nylon_guitar.h"
#include "faust/strings/oud.h"
#include "faust/strings/pluck.h"
#include "faust/strings/pluck2.h"
#include "faust/strings/pm_string.h"
#include "faust/strings/saz.h"
#include "faust/strings/sitar.h"
#include "faust/strings/strings_disco.h"
#include "faust/strings/strings_stacc.h"
#include "faust/strings/tanpura_drone.h"
#include "faust/strings/tumbi.h"
#include "faust/strings/upright_bass.h"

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
    { "banjo", make<fg_banjo::Banjo> },
    { "clean_chime_guitar", make<fg_clean_chime_guitar::CleanChimeGuitar> },
    { "erhu", make<fg_erhu::Erhu> },
    { "fiddle", make<fg_fiddle::Fiddle> },
    { "fuzz_guitar", make<fg_fuzz_guitar::FuzzGuitar> },
    { "guitar_grit", make<fg_guitar_grit::GuitarGrit> },
    { "harp", make<fg_harp::Harp> },
    { "harpsichord", make<fg_harpsichord::Harpsichord> },
    { "highgain_guitar", make<fg_highgain_guitar::HighgainGuitar> },
    { "nylon_guitar", make<fg_nylon_guitar::NylonGuitar> },
    { "oud", make<fg_oud::Oud> },
    { "pluck", make<fg_pluck::Pluck> },
    { "pluck2", make<fg_pluck2::Pluck2> },
    { "pm_string", make<fg_pm_string::PmString> },
    { "saz", make<fg_saz::Saz> },
    { "sitar", make<fg_sitar::Sitar> },
    { "strings_disco", make<fg_strings_disco::StringsDisco> },
    { "strings_stacc", make<fg_strings_stacc::StringsStacc> },
    { "tanpura_drone", make<fg_tanpura_drone::TanpuraDrone> },
    { "tumbi", make<fg_tumbi::Tumbi> },
    { "upright_bass", make<fg_upright_bass::UprightBass> },
};
} // namespace

std::span<const DesignEntry> stringDesigns() { return designs; }
} // namespace mivodaw::faust
