#include "faust/winds/WindDesigns.h"

#include "faust/winds/accordion.h"
#include "faust/winds/bagpipes.h"
#include "faust/winds/bandoneon.h"
#include "faust/winds/brass_stab.h"
#include "faust/winds/cine_brass.h"
#include "faust/winds/clarinet.h"
#include "faust/winds/duduk.h"
#include "faust/winds/flute_lead.h"
#include "faust/winds/harmonica.h"
#include "faust/winds/ney.h"
#include "faust/winds/pan_flute.h"
#include "faust/winds/sax_reed.h"
#include "faust/winds/sax_section.h"
#include "faust/winds/shakuhachi.h"
#include "faust/winds/trumpet_lead.h"
#include "faust/winds/tuba.h"
#include "faust/winds/zurna.h"

namespace mivodaw::faust
{
namespace
{
template <typename Design>
::dsp* make()
{
    return new Design();
}

constexpr DesignEntry designs[] = {
    { "accordion", make<fg_accordion::Accordion> },
    { "bagpipes", make<fg_bagpipes::Bagpipes> },
    { "bandoneon", make<fg_bandoneon::Bandoneon> },
    { "brass_stab", make<fg_brass_stab::BrassStab> },
    { "cine_brass", make<fg_cine_brass::CineBrass> },
    { "clarinet", make<fg_clarinet::Clarinet> },
    { "duduk", make<fg_duduk::Duduk> },
    { "flute_lead", make<fg_flute_lead::FluteLead> },
    { "harmonica", make<fg_harmonica::Harmonica> },
    { "ney", make<fg_ney::Ney> },
    { "pan_flute", make<fg_pan_flute::PanFlute> },
    { "sax_reed", make<fg_sax_reed::SaxReed> },
    { "sax_section", make<fg_sax_section::SaxSection> },
    { "shakuhachi", make<fg_shakuhachi::Shakuhachi> },
    { "trumpet_lead", make<fg_trumpet_lead::TrumpetLead> },
    { "tuba", make<fg_tuba::Tuba> },
    { "zurna", make<fg_zurna::Zurna> },
};
} // namespace

std::span<const DesignEntry> windDesigns() { return designs; }
} // namespace mivodaw::faust
