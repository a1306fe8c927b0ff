#pragma once
// The reference deck's rules without its component: the trim that puts the
// record onto the mix's loudness, the gain of each side, the deck's texts
// (the measured line, the info screen's line, the band comparison's three
// texts), the LOW / MID / HIGH comparison itself, which dropped files it
// takes, its layout as a function of its size and its three facts, and the
// painter's small measures (waveform bars, meter levels). Message thread.
#include "ears/ReferenceMeasure.h"
#include <juce_graphics/juce_graphics.h>

namespace mivodaw::ears
{
// The mix's loudness, or -14 LUFS without one, minus the record's, clamped to
// -24..+12 dB; 0 while the record is not measured.
float referenceTrimDb (float refLufs, float mixLufs);
// The trim while MATCH is on, else 0 dB.
float matchedGainDb (float refLufs, float mixLufs, bool matchOn);
// The record's gain on a side: the matched gain in B, -100 dB (silent) in A.
inline float sideGainDb (bool sideB, float matched) { return sideB ? matched : -100.0f; }

// One decimal, no exponent ("-9.3", "12.0").
juce::String oneDecimal (float x);
// "+" before a value of 0 or more ("+2.0", "-0.0", "-4.5").
juce::String signedOneDecimal (float x);

// "reference: a.wav reads -8.0 LUFS - trim -4.5 dB toward MIX", or
// "reference: a.wav could not be measured (unmatched)".
juce::String measuredStatus (const juce::String& fileName, float refLufs, float mixLufs, bool matchOn);
// "MIX -12.5   REF -8.0   TRIM -4.5 dB  -> MIX".
juce::String deckReadingText (float refLufs, float mixLufs, bool renderSentExists, bool matchOn);

struct DeckBands
{
    const BandLevels& ref;
    bool refValid;
    const BandLevels& mix;
    bool mixValid;
    float refLufs, mixLufs;
};
// The level-aligned record-minus-mix averages over LOW (below 200 Hz), MID
// (below 3 kHz) and HIGH; false (outputs untouched) unless both band sets are
// valid, the record is measured and the mix's loudness is not above 900.
bool bandDelta (const DeckBands&, float& low, float& mid, float& high);
juce::String comparisonStatusText (float low, float mid, float high);
juce::String comparisonInfoText (float low, float mid, float high);
// The TO AGENT ask for a record named `recordName` (its extension already removed).
juce::String matchAskText (const juce::String& recordName, float low, float mid, float high);

// A path the deck's drops and chooser take: ".wav", ".mp3", ".flac", ".aiff",
// ".aif" or ".ogg" in any case.
bool acceptedRecordPath (const juce::String& path);

// 44 without a record, 104 with one, 152 with both band sets valid.
int deckHeightWanted (bool loaded, bool refBandsValid, bool mixBandsValid);
// Whether the deck shows its comparison rows: both band sets measured and the
// deck given its tall height (a short column hands it its loaded height).
bool deckCompares (bool refBandsValid, bool mixBandsValid, int deckHeight);

// Where the controls and the three areas go at a size. Without a record only
// the top row is placed (`lowerRow` false): the rest keep where they were.
struct DeckLayout
{
    juce::Rectangle<int> load, eject, a, b, play, match, toAgent, wave, meter, band;
    bool lowerRow = false;     // A, B, PLAY, MATCH shown and everything placed
    bool toAgentShown = false; // both band sets valid
};
DeckLayout layoutDeck (int width, int height, bool loaded, bool bothBandsValid);
// The info screen's rectangle: (12, 22), width - 24 wide, 38 or 26 high.
juce::Rectangle<float> deckInfoScreen (int width, bool bothBandsValid);

// Half of a waveform bar for a peak v in a strip half `half` high: at least
// 2 % of it, at most all of it.
float waveformBarHalf (float v, float half);
// A meter's fill 0..1 over the top 48 dB; 0 for no peak.
float deckMeterLevel (float peak);
} // namespace mivodaw::ears
