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
::dsp* make()
{
    return new Design();
}

// In the order of the design registry's table.
constexpr DesignEntry designs[] = {
    { "clav_funk", make<fg_clav_funk::ClavFunk> },
    { "ep_bright", make<fg_ep_bright::EpBright> },
    { "fm4_keys", make<fg_fm4_keys::Fm4Keys> },
    { "fmbell", make<fg_fmbell::Fmbell> },
    { "gamelan_gong", make<fg_gamelan_gong::GamelanGong> },
    { "gamelan_saron", make<fg_gamelan_saron::GamelanSaron> },
    { "hammond_organ", make<fg_hammond_organ::HammondOrgan> },
    { "jazz_piano", make<fg_jazz_piano::JazzPiano> },
    { "kalimba", make<fg_kalimba::Kalimba> },
    { "keys_dark", make<fg_keys_dark::KeysDark> },
    { "marimba", make<fg_marimba::Marimba> },
    { "mbira", make<fg_mbira::Mbira> },
    { "organ_soul", make<fg_organ_soul::OrganSoul> },
    { "rhodes", make<fg_rhodes::Rhodes> },
    { "steel_pan", make<fg_steel_pan::SteelPan> },
    { "vibraphone", make<fg_vibraphone::Vibraphone> },
};
} // namespace

std::span<const DesignEntry> keysDesigns() { return designs; }
} // namespace mivodaw::faust
