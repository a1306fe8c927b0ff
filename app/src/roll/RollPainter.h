#pragma once
// The roll's painting, from the model alone: one pass in a fixed layer order.
// Piano and compact layouts: rows and key strip, the track-colour wash,
// stripes, grid lines, the highlighted region, time labels and chord names;
// then the velocity lane, the other tracks' notes, the bound track's notes,
// the proposal, the playhead with its sheen and the marquee; last the chips,
// the hint pill, the overview strip and the readout bubble. The drum layouts
// paint a step sequencer instead. Painting writes what the mouse tests next:
// the chips' rectangles (a chip not drawn has an empty one), the bar-number
// level and the first fit of the rows. Message thread.
#include "roll/RollModel.h"

namespace mivodaw::roll
{
// The whole roll over a background of theme::base4.
void paintRoll (juce::Graphics&, RollModel&);

// Drawn over the roll's children in every layout: the pocket's ticks.
void paintPocket (juce::Graphics&, const RollModel&);

// The colour of a section by its name (five colours, "Verse 1" and "verse" alike).
juce::Colour sectionColour (const juce::String& name);

// The bar-number level for a scale (0 every 16th bar, 1 every 4th, 2 every
// bar), from the level kept between paints (-1: none yet): it moves up only
// past 1.1 times the next threshold and down only below 0.9 times its own.
int barLabelLevelFor (double pixelsPerBeat, int kept);

// The texts of the hint pill and the selection chips, as paint shows them.
juce::String hintText (std::size_t selected);
juce::StringArray selectionChipTexts (const RollModel&);

// The lane name of a drum pitch ("KICK", "HAT OPEN"), else the note's name.
juce::String drumLaneName (int pitch);
// The step sequencer's title.
juce::String kitTitle (const RollModel&);
} // namespace mivodaw::roll
