/*
 * Works out the gain that brings a reference record to the mix's loudness, a level-aligned
 * comparison of the two band by band, and the deck's texts and geometry. Everything is computed
 * from the arguments and nothing is remembered between calls. Both texts that show a trim take it
 * from matchedGainDb, so they read zero when matching is off. The heights in deckHeightWanted,
 * layoutDeck and deckInfoScreen are plain numbers that depend on each other, so a change to one
 * row has to be carried through all three.
 */
#include "ears/ReferenceRules.h"
#include <cmath>

namespace mivodaw::ears
{
float referenceTrimDb (float refLufs, float mixLufs)
{
    if (! lufsMeasured (refLufs))
        return 0.0f;
    // With the record at -8.0 and the mix at -12.5 the trim is -4.5 dB. A record at -40 with no
    // measured mix would need +26 dB and is held at +12.
    const float target = lufsMeasured (mixLufs) ? mixLufs : -14.0f;
    return juce::jlimit (-24.0f, 12.0f, target - refLufs);
}

float matchedGainDb (float refLufs, float mixLufs, bool matchOn) { return matchOn ? referenceTrimDb (refLufs, mixLufs) : 0.0f; }

juce::String oneDecimal (float x) { return juce::String (x, 1); }

// The sign comes from the value before rounding, so -0.04 reads "-0.0" while 0.04 reads "+0.0".
juce::String signedOneDecimal (float x) { return (x >= 0.0f ? "+" : "") + oneDecimal (x); }

juce::String measuredStatus (const juce::String& fileName, float refLufs, float mixLufs, bool matchOn)
{
    if (! lufsMeasured (refLufs))
        return "reference: " + fileName + " could not be measured (unmatched)";
    return "reference: " + fileName + " reads " + oneDecimal (refLufs) + " LUFS - trim "
           + signedOneDecimal (matchedGainDb (refLufs, mixLufs, matchOn)) + " dB toward "
           + (lufsMeasured (mixLufs) ? "MIX" : "-14 LUFS");
}

juce::String deckReadingText (float refLufs, float mixLufs, bool renderSentExists, bool matchOn)
{
    // An unmeasured mix has two readings: a render that was sent is still being measured, while
    // without one there is nothing to wait for.
    const juce::String mixPart = lufsMeasured (mixLufs) ? oneDecimal (mixLufs)
                                 : renderSentExists     ? juce::String ("measuring")
                                                        : juce::String ("--.- (no render)");
    const juce::String refPart = lufsMeasured (refLufs) ? oneDecimal (refLufs) : juce::String ("measuring");
    const juce::String trimPart = lufsMeasured (refLufs) ? signedOneDecimal (matchedGainDb (refLufs, mixLufs, matchOn)) + " dB"
                                                         : juce::String ("--");
    const juce::String matchPart = matchOn ? "  -> " + juce::String (lufsMeasured (mixLufs) ? "MIX" : "-14 LUFS")
                                           : juce::String ("  (unmatched)");
    return "MIX " + mixPart + "   REF " + refPart + "   TRIM " + trimPart + matchPart;
}

bool bandDelta (const DeckBands& d, float& low, float& mid, float& high)
{
    if (! d.refValid || ! d.mixValid || ! lufsMeasured (d.refLufs) || d.mixLufs > 900.0f)
        return false;
    // Moves every record band by the loudness difference, so the deltas show balance and not
    // level. With the record at -8 and the mix at -12.5 the offset is -4.5; a band at -20 against
    // -26 then gives +1.5. The offset is not clamped as the trim is.
    const float offset = d.mixLufs - d.refLufs;
    double sums[3] = { 0, 0, 0 };
    int counts[3] = { 0, 0, 0 };
    for (int j = 0; j < referenceBandCount; ++j)
    {
        const float delta = (offset + d.ref[(size_t) j]) - d.mix[(size_t) j];
        const float hz = bandCentreHz (j);
        // The upper limits are exclusive: a centre of exactly 200 Hz counts as MID and one of 3000
        // Hz as HIGH.
        const int range = hz < 200.0f ? 0 : hz < 3000.0f ? 1 : 2;
        sums[range] += delta;
        ++counts[range];
    }
    // Each band weighs the same within its range, and a range that received no band reads 0
    // instead of dividing by zero.
    const auto mean = [&] (int r) { return counts[r] > 0 ? (float) (sums[r] / counts[r]) : 0.0f; };
    low = mean (0);
    mid = mean (1);
    high = mean (2);
    return true;
}

juce::String comparisonStatusText (float low, float mid, float high)
{
    return "reference vs mix (level-aligned): LOW " + signedOneDecimal (low) + "  MID " + signedOneDecimal (mid) + "  HIGH "
           + signedOneDecimal (high) + " dB - positive = the record carries more there";
}

juce::String comparisonInfoText (float low, float mid, float high)
{
    return "REF vs MIX   LOW " + signedOneDecimal (low) + "   MID " + signedOneDecimal (mid) + "   HIGH " + signedOneDecimal (high) + " dB";
}

juce::String matchAskText (const juce::String& recordName, float low, float mid, float high)
{
    return "Match the reference record '" + recordName + "'. Level-aligned, it carries LOW " + signedOneDecimal (low) + " dB, MID "
           + signedOneDecimal (mid) + " dB, HIGH " + signedOneDecimal (high)
           + " dB relative to the mix (positive = the record has more there). EQ the master, or the lanes that own those bands, "
             "toward it; keep the loudness and the arrangement.";
}

bool acceptedRecordPath (const juce::String& path)
{
    static const juce::StringArray extensions { ".wav", ".mp3", ".flac", ".aiff", ".aif", ".ogg" };
    // Only the text after the last dot is judged; the file need not exist, and its contents are
    // not looked at.
    return extensions.contains (juce::File::createFileWithoutCheckingPath (path).getFileExtension().toLowerCase());
}

int deckHeightWanted (bool loaded, bool refBandsValid, bool mixBandsValid)
{
    return ! loaded ? 44 : refBandsValid && mixBandsValid ? 152 : 104;
}

bool deckCompares (bool refBandsValid, bool mixBandsValid, int deckHeight)
{
    // Four pixels of slack: at 148 the rows still show, at 147 they do not.
    return refBandsValid && mixBandsValid && deckHeight >= 152 - 4;
}

DeckLayout layoutDeck (int width, int height, bool loaded, bool bothBandsValid)
{
    DeckLayout L;
    // Each strip is cut from what the previous one left, so the order of the calls is the layout.
    // At height 152 the margins leave 144; the rows of 18, 22, 42 and 36 and a gap of 4 leave 22
    // for the waveform. At 104 the rows of 18, 22 and 30 and the same gap leave 22 too.
    auto area = juce::Rectangle<int> (0, 0, std::max (0, width), std::max (0, height)).reduced (8, 4);
    auto top = area.removeFromTop (18);
    L.eject = top.removeFromRight (50).reduced (1, 0);
    L.load = top.removeFromRight (50).reduced (1, 0);
    if (! loaded)
        return L;
    L.lowerRow = true;
    auto bottom = area.removeFromBottom (22).reduced (0, 1);
    L.a = bottom.removeFromLeft (34).reduced (1, 0);
    L.b = bottom.removeFromLeft (34).reduced (1, 0);
    bottom.removeFromLeft (6);
    L.play = bottom.removeFromLeft (52).reduced (1, 0);
    L.match = bottom.removeFromRight (58).reduced (1, 0);
    L.toAgent = bottom.removeFromRight (70).reduced (1, 0);
    L.toAgentShown = bothBandsValid;
    area.removeFromTop (bothBandsValid ? 42 : 30);
    L.band = bothBandsValid ? area.removeFromBottom (36).withTrimmedTop (4) : juce::Rectangle<int>();
    area = area.withTrimmedBottom (4);
    L.meter = area.removeFromRight (22);
    area.removeFromRight (4);
    L.wave = area;
    return L;
}

juce::Rectangle<float> deckInfoScreen (int width, bool bothBandsValid)
{
    // Starts right below the top row (margin 4 plus 18) and is 4 less than the 42 or 30 that
    // layoutDeck sets aside for it.
    return { 12.0f, 22.0f, (float) std::max (0, width - 24), bothBandsValid ? 38.0f : 26.0f };
}

float waveformBarHalf (float v, float half) { return v < 0.02f ? half * 0.02f : v > 1.0f ? half : half * v; }

float deckMeterLevel (float peak)
{
    // Written as a negated test so that a NaN peak also ends here, as do zero and negative ones,
    // before the logarithm.
    if (! (peak > 0.0f))
        return 0.0f;
    const float dB = 20.0f * std::log10 (peak);
    if (dB <= -48.0f)
        return 0.0f;
    // A peak of 0.5 is about -6 dB and fills roughly 0.87; peaks above full scale stop at 1.
    return std::min (1.0f, (dB + 48.0f) / 48.0f);
}
} // namespace mivodaw::ears
