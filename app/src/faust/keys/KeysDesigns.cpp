#include "faust/keys/KeysDesigns.h"

#include "faust/keys/ep_bright.h"
#include "faust/keys/fmbell.h"
#include "faust/keys/organ_soul.h"
#include "faust/keys/rhodes.h"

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
    { "ep_bright", make<fg_ep_bright::EpBright> },
    { "fmbell", make<fg_fmbell::Fmbell> },
    { "organ_soul", make<fg_organ_soul::OrganSoul> },
    { "rhodes", make<fg_rhodes::Rhodes> },
};
} // namespace

std::span<const DesignEntry> keysDesigns() { return designs; }
} // namespace mivodaw::faust
