/*
 * Ties each wind design's name to a factory for its class, so code that wants a design by name
 * needs only this one list and not the individual design headers.
 */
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
// Each row holds a factory, not an instance, so no synth is built until a factory is called. Rows
// stay in alphabetical order, as the header states; a new design needs its include above, a row at
// its sorted place and a new count in the header's comment.
constexpr DesignEntry windTable[] = {
    { "accordion", makeDesign<fg_accordion::Accordion> },
    { "bagpipes", makeDesign<fg_bagpipes::Bagpipes> },
    { "bandoneon", makeDesign<fg_bandoneon::Bandoneon> },
    { "brass_stab", makeDesign<fg_brass_stab::BrassStab> },
    { "cine_brass", makeDesign<fg_cine_brass::CineBrass> },
    { "clarinet", makeDesign<fg_clarinet::Clarinet> },
    { "duduk", makeDesign<fg_duduk::Duduk> },
    { "flute_lead", makeDesign<fg_flute_lead::FluteLead> },
    { "harmonica", makeDesign<fg_harmonica::Harmonica> },
    { "ney", makeDesign<fg_ney::Ney> },
    { "pan_flute", makeDesign<fg_pan_flute::PanFlute> },
    { "sax_reed", makeDesign<fg_sax_reed::SaxReed> },
    { "sax_section", makeDesign<fg_sax_section::SaxSection> },
    { "shakuhachi", makeDesign<fg_shakuhachi::Shakuhachi> },
    { "trumpet_lead", makeDesign<fg_trumpet_lead::TrumpetLead> },
    { "tuba", makeDesign<fg_tuba::Tuba> },
    { "zurna", makeDesign<fg_zurna::Zurna> },
};
} // namespace

// The view refers to static storage and stays valid for the whole run.
std::span<const DesignEntry> windDesigns() { return windTable; }
} // namespace mivodaw::faust
