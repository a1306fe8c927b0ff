/*
 * Pairs the name of each keys design with the makeDesign instantiation for its class and hands the
 * pairs out as one read-only table. Adding a design takes its header above and a row in the table,
 * placed to match the registry's order. The names are written out here rather than taken from the
 * classes, so renaming a design means changing both places.
 */
#include "faust/keys/KeysDesigns.h"

#include "faust/keys/clav_funk.h"
#include "faust/keys/ep_bright.h"
#include "faust/keys/fm4_keys.h"
#include "faust/keys/fmbell.h"
#include "faust/keys/gamelan_gong.h"
#include "faust/keys/gamelan_saron.h"
#include "faust/keys/hammond_organ.h"
#include "faust/keys/jazz_piano.h"
#include "faust/keys/kalimba.h"
#include "faust/keys/keys_dark.h"
#include "faust/keys/marimba.h"
#include "faust/keys/mbira.h"
#include "faust/keys/organ_soul.h"
#include "faust/keys/rhodes.h"
#include "faust/keys/steel_pan.h"
#include "faust/keys/vibraphone.h"

namespace mivodaw::faust
{
namespace
{
// In the order of the design registry's table.
constexpr DesignEntry keysTable[] = {
    { "clav_funk", makeDesign<fg_clav_funk::ClavFunk> },
    { "ep_bright", makeDesign<fg_ep_bright::EpBright> },
    { "fm4_keys", makeDesign<fg_fm4_keys::Fm4Keys> },
    { "fmbell", makeDesign<fg_fmbell::Fmbell> },
    { "gamelan_gong", makeDesign<fg_gamelan_gong::GamelanGong> },
    { "gamelan_saron", makeDesign<fg_gamelan_saron::GamelanSaron> },
    { "hammond_organ", makeDesign<fg_hammond_organ::HammondOrgan> },
    { "jazz_piano", makeDesign<fg_jazz_piano::JazzPiano> },
    { "kalimba", makeDesign<fg_kalimba::Kalimba> },
    { "keys_dark", makeDesign<fg_keys_dark::KeysDark> },
    { "marimba", makeDesign<fg_marimba::Marimba> },
    { "mbira", makeDesign<fg_mbira::Mbira> },
    { "organ_soul", makeDesign<fg_organ_soul::OrganSoul> },
    { "rhodes", makeDesign<fg_rhodes::Rhodes> },
    { "steel_pan", makeDesign<fg_steel_pan::SteelPan> },
    { "vibraphone", makeDesign<fg_vibraphone::Vibraphone> },
};
} // namespace

// The span refers to a constant with static storage, so callers may keep it for the life of the
// program.
std::span<const DesignEntry> keysDesigns() { return keysTable; }
} // namespace mivodaw::faust
