/*
 * Ties each drum's text name to a factory instantiated for its class, in one constexpr table that
 * drumDesigns exposes as a span. A new drum needs its header included and a row whose string and
 * class agree. Because the rows follow the order of the registry's table, a new row goes in at the
 * matching place and not simply at the end. No design is built while the table is set up or handed
 * out: an instance comes into being when a caller runs a row's factory.
 */
#include "faust/drums/DrumDesigns.h"

#include "faust/drums/blast_kick.h"
#include "faust/drums/brush_snare.h"
#include "faust/drums/chip_noise.h"
#include "faust/drums/clap_909.h"
#include "faust/drums/clave.h"
#include "faust/drums/conga.h"
#include "faust/drums/cowbell.h"
#include "faust/drums/crash_noise.h"
#include "faust/drums/darbuka.h"
#include "faust/drums/dhol.h"
#include "faust/drums/drum_morph.h"
#include "faust/drums/guira.h"
#include "faust/drums/hardkick.h"
#include "faust/drums/hat.h"
#include "faust/drums/hat_metal.h"
#include "faust/drums/hat_tight.h"
#include "faust/drums/kick_808.h"
#include "faust/drums/kick_click.h"
#include "faust/drums/kick_gabber.h"
#include "faust/drums/kick_psy.h"
#include "faust/drums/kick_punch.h"
#include "faust/drums/kick_punch_tight.h"
#include "faust/drums/log_drum.h"
#include "faust/drums/rev_crash.h"
#include "faust/drums/ride_cymbal.h"
#include "faust/drums/shaker.h"
#include "faust/drums/snare.h"
#include "faust/drums/tabla.h"
#include "faust/drums/timpani.h"

namespace mivodaw::faust
{
namespace
{
// In the order of the design registry's table.
constexpr DesignEntry designs[] = {
    { "blast_kick", makeDesign<fg_blast_kick::BlastKick> },
    { "brush_snare", makeDesign<fg_brush_snare::BrushSnare> },
    { "chip_noise", makeDesign<fg_chip_noise::ChipNoise> },
    { "clap_909", makeDesign<fg_clap_909::Clap909> },
    { "clave", makeDesign<fg_clave::Clave> },
    { "conga", makeDesign<fg_conga::Conga> },
    { "cowbell", makeDesign<fg_cowbell::Cowbell> },
    { "crash_noise", makeDesign<fg_crash_noise::CrashNoise> },
    { "darbuka", makeDesign<fg_darbuka::Darbuka> },
    { "dhol", makeDesign<fg_dhol::Dhol> },
    { "drum_morph", makeDesign<fg_drum_morph::DrumMorph> },
    { "guira", makeDesign<fg_guira::Guira> },
    { "hardkick", makeDesign<fg_hardkick::Hardkick> },
    { "hat", makeDesign<fg_hat::Hat> },
    { "hat_metal", makeDesign<fg_hat_metal::HatMetal> },
    { "hat_tight", makeDesign<fg_hat_tight::HatTight> },
    { "kick_808", makeDesign<fg_kick_808::Kick808> },
    { "kick_click", makeDesign<fg_kick_click::KickClick> },
    { "kick_gabber", makeDesign<fg_kick_gabber::KickGabber> },
    { "kick_psy", makeDesign<fg_kick_psy::KickPsy> },
    { "kick_punch", makeDesign<fg_kick_punch::KickPunch> },
    { "kick_punch_tight", makeDesign<fg_kick_punch_tight::KickPunchTight> },
    { "log_drum", makeDesign<fg_log_drum::LogDrum> },
    { "rev_crash", makeDesign<fg_rev_crash::RevCrash> },
    { "ride_cymbal", makeDesign<fg_ride_cymbal::RideCymbal> },
    { "shaker", makeDesign<fg_shaker::Shaker> },
    { "snare", makeDesign<fg_snare::Snare> },
    { "tabla", makeDesign<fg_tabla::Tabla> },
    { "timpani", makeDesign<fg_timpani::Timpani> },
};
} // namespace

// The array converts to a span over all its rows, so the size follows the table without a separate
// count. The table has static storage, which keeps the span valid for the whole run; callers get a
// view and no copy.
std::span<const DesignEntry> drumDesigns() { return designs; }
} // namespace mivodaw::faust
