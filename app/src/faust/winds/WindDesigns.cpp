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
::dsp* makeWind()
{
    return new Design();
}

constexpr DesignEntry windTable[] = {
    { "accordion", makeWind<fg_accordion::Accordion> },
    { "bagpipes", makeWind<fg_bagpipes::Bagpipes> },
    { "bandoneon", makeWind<fg_bandoneon::Bandoneon> },
    { "brass_stab", makeWind<fg_brass_stab::BrassStab> },
    { "cine_brass", makeWind<fg_cine_brass::CineBrass> },
    { "clarinet", makeWind<fg_clarinet::Clarinet> },
    { "duduk", makeWind<fg_duduk::Duduk> },
    { "flute_lead", makeWind<fg_flute_lead::FluteLead> },
    { "harmonica", makeWind<fg_harmonica::Harmonica> },
    { "ney", makeWind<fg_ney::Ney> },
    { "pan_flute", makeWind<fg_pan_flute::PanFlute> },
    { "sax_reed", makeWind<fg_sax_reed::SaxReed> },
    { "sax_section", makeWind<fg_sax_section::SaxSection> },
    { "shakuhachi", makeWind<fg_shakuhachi::Shakuhachi> },
    { "trumpet_lead", makeWind<fg_trumpet_lead::TrumpetLead> },
    { "tuba", makeWind<fg_tuba::Tuba> },
    { "zurna", makeWind<fg_zurna::Zurna> },
};
} // namespace

std::span<const DesignEntry> windDesigns() { return windTable; }
} // namespace mivodaw::faust
