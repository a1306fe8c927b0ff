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
::dsp* makeString()
{
    return new Design();
}

// In the order of the design registry's table.
constexpr DesignEntry stringTable[] = {
    { "banjo", makeString<fg_banjo::Banjo> },
    { "clean_chime_guitar", makeString<fg_clean_chime_guitar::CleanChimeGuitar> },
    { "erhu", makeString<fg_erhu::Erhu> },
    { "fiddle", makeString<fg_fiddle::Fiddle> },
    { "fuzz_guitar", makeString<fg_fuzz_guitar::FuzzGuitar> },
    { "guitar_grit", makeString<fg_guitar_grit::GuitarGrit> },
    { "harp", makeString<fg_harp::Harp> },
    { "harpsichord", makeString<fg_harpsichord::Harpsichord> },
    { "highgain_guitar", makeString<fg_highgain_guitar::HighgainGuitar> },
    { "nylon_guitar", makeString<fg_nylon_guitar::NylonGuitar> },
    { "oud", makeString<fg_oud::Oud> },
    { "pluck", makeString<fg_pluck::Pluck> },
    { "pluck2", makeString<fg_pluck2::Pluck2> },
    { "pm_string", makeString<fg_pm_string::PmString> },
    { "saz", makeString<fg_saz::Saz> },
    { "sitar", makeString<fg_sitar::Sitar> },
    { "strings_disco", makeString<fg_strings_disco::StringsDisco> },
    { "strings_stacc", makeString<fg_strings_stacc::StringsStacc> },
    { "tanpura_drone", makeString<fg_tanpura_drone::TanpuraDrone> },
    { "tumbi", makeString<fg_tumbi::Tumbi> },
    { "upright_bass", makeString<fg_upright_bass::UprightBass> },
};
} // namespace

std::span<const DesignEntry> stringDesigns() { return stringTable; }
} // namespace mivodaw::faust
