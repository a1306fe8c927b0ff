#pragma once
// The snapshot harness's view staging, as plain rules where they can be:
// the gallery's entries, the mock take the "agent" view stages in place of a
// producer's proposal, the master check the "rackmaster" view shows, and the
// roll's bottom scroll. MainComponent's staging itself is in SnapStaging.cpp.
#include "song/Song.h"
#include <juce_core/juce_core.h>
#include <vector>

class FactoryPanel;

namespace mivodaw
{
struct GalleryEntry
{
    const char* filterKey;
    const char* view;
    const char* file;
};

// The 17 entries of the default gallery, in order.
const std::vector<GalleryEntry>& galleryEntries();

// The captures a gallery run writes for a filter (empty: all), in order:
// the entries whose key equals the filter exactly, the roll tower's two
// after "roll" when `tower`. The score PDF follows "score" (see galleryPdfDue).
juce::StringArray galleryFiles (const juce::String& filter, bool tower);
bool galleryPdfDue (const juce::String& filter);

// The mock take: a copy of the song where the first two tracks with notes
// get a copy of each of their first six notes a quarter beat later (held
// within the take's end), and the first of them an "fx[0].cutoff" lane.
Song mockTake (const Song& song);

// The master check the "rackmaster" view shows: a failed check (true peak).
juce::var mockMasterCheck();

// The roll's scroll offset for "rollbot": the lowest rows in view under the
// roll's 64 px top band; 0 in the drum or compact layout (and for "rolltop").
int rollBottomOffset (int rows, double rowHeight, int rollHeight, bool drumOrCompact);

// A scene walking a producer's take keeps it across its captures (the
// gallery's staging otherwise clears a pending take for every view but "agent").
void setStagingKeepsTake (bool keep);

// The still-frame flag: set by the view cycles' captures (and nothing in a
// run clears it); while it is set the "circuit" view arms no cable spring.
void setSnapStillFrame (bool on);

// What the "[factory]" line reports of the factory page: its units, its
// pots, whether it shows its rear (the circuit) and the modules of all units.
struct FactoryLine
{
    int units = 0, pots = 0, modules = 0;
    bool circuit = false;
};
FactoryLine factoryLine (const FactoryPanel&);
} // namespace mivodaw
