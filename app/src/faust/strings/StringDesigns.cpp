/*
 * Maps the name of each string design to a function that makes it, in one compile-time table. Each
 * row instantiates makeDesign for a concrete class, which is why the header of every design is
 * included here and why the rest of the program can create a string design knowing only its name.
 * A new design needs its include and a row in the right place, since the order has to match the
 * registry's table.
 */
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
// In the order of the design registry's table.
constexpr DesignEntry stringTable[] = {
    { "banjo", makeDesign<fg_banjo::Banjo> },
    { "clean_chime_guitar", makeDesign<fg_clean_chime_guitar::CleanChimeGuitar> },
    { "erhu", makeDesign<fg_erhu::Erhu> },
    { "fiddle", makeDesign<fg_fiddle::Fiddle> },
    { "fuzz_guitar", makeDesign<fg_fuzz_guitar::FuzzGuitar> },
    { "guitar_grit", makeDesign<fg_guitar_grit::GuitarGrit> },
    { "harp", makeDesign<fg_harp::Harp> },
    { "harpsichord", makeDesign<fg_harpsichord::Harpsichord> },
    { "highgain_guitar", makeDesign<fg_highgain_guitar::HighgainGuitar> },
    { "nylon_guitar", makeDesign<fg_nylon_guitar::NylonGuitar> },
    { "oud", makeDesign<fg_oud::Oud> },
    { "pluck", makeDesign<fg_pluck::Pluck> },
    { "pluck2", makeDesign<fg_pluck2::Pluck2> },
    { "pm_string", makeDesign<fg_pm_string::PmString> },
    { "saz", makeDesign<fg_saz::Saz> },
    { "sitar", makeDesign<fg_sitar::Sitar> },
    { "strings_disco", makeDesign<fg_strings_disco::StringsDisco> },
    { "strings_stacc", makeDesign<fg_strings_stacc::StringsStacc> },
    { "tanpura_drone", makeDesign<fg_tanpura_drone::TanpuraDrone> },
    { "tumbi", makeDesign<fg_tumbi::Tumbi> },
    { "upright_bass", makeDesign<fg_upright_bass::UprightBass> },
};
} // namespace

// The table is private to this source file and this view is the way to reach it. It lasts for the
// whole program, so the span may be kept, and no design is built until a row's factory is called.
std::span<const DesignEntry> stringDesigns() { return stringTable; }
} // namespace mivodaw::faust
