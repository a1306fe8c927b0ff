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
template <typename Design>
::dsp* makeKeys()
{
    return new Design();
}

// In the order of the design registry's table.
constexpr DesignEntry keysTable[] = {
    { "clav_funk", makeKeys<fg_clav_funk::ClavFunk> },
    { "ep_bright", makeKeys<fg_ep_bright::EpBright> },
    { "fm4_keys", makeKeys<fg_fm4_keys::Fm4Keys> },
    { "fmbell", makeKeys<fg_fmbell::Fmbell> },
    { "gamelan_gong", makeKeys<fg_gamelan_gong::GamelanGong> },
    { "gamelan_saron", makeKeys<fg_gamelan_saron::GamelanSaron> },
    { "hammond_organ", makeKeys<fg_hammond_organ::HammondOrgan> },
    { "jazz_piano", makeKeys<fg_jazz_piano::JazzPiano> },
    { "kalimba", makeKeys<fg_kalimba::Kalimba> },
    { "keys_dark", makeKeys<fg_keys_dark::KeysDark> },
    { "marimba", makeKeys<fg_marimba::Marimba> },
    { "mbira", makeKeys<fg_mbira::Mbira> },
    { "organ_soul", makeKeys<fg_organ_soul::OrganSoul> },
    { "rhodes", makeKeys<fg_rhodes::Rhodes> },
    { "steel_pan", makeKeys<fg_steel_pan::SteelPan> },
    { "vibraphone", makeKeys<fg_vibraphone::Vibraphone> },
};
} // namespace

std::span<const DesignEntry> keysDesigns() { return keysTable; }
} // namespace mivodaw::faust
