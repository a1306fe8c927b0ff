/*
 * Declares one accessor for each string design, returning a read-only view of its metadata rows,
 * so that a class can forward its metadataEntries here, as Banjo does, and keep the long table out
 * of its own source.
 */
#pragma once
// Metadata tables of the string designs (see StringMetadata.cpp).
#include "faust/blocks/DesignFrame.h"

#include <span>

namespace mivodaw::faust::strings
{
// The order here differs from that of stringDesigns and has no effect, since each design calls its
// accessor by name.
std::span<const MetaEntry> nylon_guitarMetadata();
std::span<const MetaEntry> clean_chime_guitarMetadata();
std::span<const MetaEntry> guitar_gritMetadata();
std::span<const MetaEntry> fuzz_guitarMetadata();
std::span<const MetaEntry> highgain_guitarMetadata();
std::span<const MetaEntry> banjoMetadata();
std::span<const MetaEntry> oudMetadata();
std::span<const MetaEntry> sazMetadata();
std::span<const MetaEntry> sitarMetadata();
std::span<const MetaEntry> tumbiMetadata();
std::span<const MetaEntry> tanpura_droneMetadata();
std::span<const MetaEntry> pluckMetadata();
std::span<const MetaEntry> pluck2Metadata();
std::span<const MetaEntry> pm_stringMetadata();
std::span<const MetaEntry> harpMetadata();
std::span<const MetaEntry> harpsichordMetadata();
std::span<const MetaEntry> upright_bassMetadata();
std::span<const MetaEntry> erhuMetadata();
std::span<const MetaEntry> fiddleMetadata();
std::span<const MetaEntry> strings_discoMetadata();
std::span<const MetaEntry> strings_staccMetadata();
} // namespace mivodaw::faust::strings
