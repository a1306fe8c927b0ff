/*
 * Corrects the pitch of a voice in place. process cuts a call into pieces that fit the prepared
 * buffers, and processChunk takes each piece through detection, note choice, target ratio, glide
 * and shifting. The three free functions hold the musical decisions and touch no shared state. The
 * grid comes in whole through the handover, and figures for the debug line go back through
 * separate atomics.
 */
#include "RetuneCore.h"
#include "base/Threads.h"
#include "base/Env.h"
#include <cmath>
#include <cstdio>

namespace mivodaw::plugins
{
namespace
{
    constexpr double maxRatioUp = 1.4983070768766815;  // seven semitones
    // The reciprocal of maxRatioUp, so the limit is equally far in both directions.
    constexpr double maxRatioDown = 0.6674199270850172;
} // namespace

RetuneGrid buildRetuneGrid (const juce::String& gridText, int keyRoot, int keyMinor)
{
    RetuneGrid g;
    if (gridText.isNotEmpty())
    {
        juce::StringArray tokens;
        tokens.addTokens (gridText, ",", "");
        // A token's position is its half beat, so a 0 must stay in the list to keep later cells in
        // place. "145,0" allows pitch classes 0, 4 and 7 (1 + 16 + 128) in the first half beat and
        // sets no chord in the second.
        for (const auto& t : tokens)
            g.cells.push_back (static_cast<std::uint16_t> (t.trim().getLargeIntValue() & 0xffff));
    }
    if (keyRoot >= 0)
    {
        static const int major[] = { 0, 2, 4, 5, 7, 9, 11 };
        static const int minor[] = { 0, 2, 3, 5, 7, 8, 10 };
        // The modulo wraps degrees past the octave: root 9 in minor gives 9, 11, 0, 2, 4, 5 and 7,
        // a mask of 0xab5.
        for (int s : keyMinor != 0 ? minor : major)
            g.scaleMask |= static_cast<std::uint16_t> (1u << ((keyRoot + s) % 12));
    }
    return g;
}

int chooseRetuneNote (double v, std::uint16_t cellMask, std::uint16_t scaleMask) noexcept
{
    // Scale notes stay candidates beside the chord's notes; the cost below ranks them. With
    // neither mask set, all twelve pitch classes are open.
    std::uint16_t allowed = static_cast<std::uint16_t> (cellMask | scaleMask);
    if (allowed == 0)
        allowed = 0xfff;
    const int centre = static_cast<int> (std::round (v)); // halves away from zero
    int best = -1;
    double bestCost = 1.0e9;
    for (int i = centre - 11; i <= centre + 11; ++i)
    {
        // The range test comes first, so the shift never sees a negative remainder.
        if (i < 24 || i > 108 || (allowed & (1u << (i % 12))) == 0)
            continue;
        double cost = std::abs (i - v);
        // With chord notes 0, 4, 7 and a C major scale, 61.2 goes to 60 (cost 1.2) although 62 is
        // nearer (0.8 + 0.6 = 1.4), while 61.7 goes to 62 (0.9 against 1.7).
        if (cellMask != 0 && (cellMask & (1u << (i % 12))) == 0)
            cost += 0.6;
        if (cost < bestCost)
        {
            bestCost = cost;
            best = i;
        }
    }
    return best;
}

double retuneTargetRatio (int note, double f0, double amount) noexcept
{
    const double target = 440.0 * std::pow (2.0, (note - 69) / 12.0);
    // The exponent scales the distance in semitones: at amount 0.5 a voice one semitone flat is
    // raised by half a semitone, and at 0 the ratio is 1. f0 must be above zero, which
    // processChunk checks before calling.
    const double r = std::pow (target / f0, juce::jmin (amount, 1.0));
    return juce::jlimit (maxRatioDown, maxRatioUp, r);
}

RetuneCore::RetuneCore()
{
    inBuffer.setSize (2, 512);
    outBuffer.setSize (2, 512);
    grid.publish (std::make_unique<RetuneGrid>());
    grid.acquire();
}

void RetuneCore::prepare (double rate, int maxBlockSize, const juce::String& gridText, int keyRoot, int keyMinor)
{
    sampleRate = rate > 0.0 ? rate : 44100.0;
    shifter.configure (sampleRate, 2, juce::jmax (512, maxBlockSize));
    shifter.setTransposeFactor (1.0);
    shifter.setFormantFactor (1.0);
    // Read after configure, which sets the delay, and divided by the rate just stored.
    latencySeconds.store (shifter.getLatencySamples() / sampleRate, std::memory_order_release);
    detector.reset (sampleRate);
    ratio = 1.0;
    const int length = juce::jmax (512, maxBlockSize);
    inBuffer.setSize (2, length + (length & 1)); // even, so every piece keeps the 2:1 decimation in step
    outBuffer.setSize (2, inBuffer.getNumSamples());
    inBuffer.clear();
    outBuffer.clear();

    auto built = std::make_unique<RetuneGrid> (buildRetuneGrid (gridText, keyRoot, keyMinor));
    // Counted before the move, which leaves built empty.
    const int cells = static_cast<int> (built->cells.size());
    grid.publish (std::move (built));
    if (base::envIsSet ("MIVODAW_FX_DEBUG"))
        std::fprintf (stderr, "[retune] init fs=%.0f latency=%.1fms grid=%d cells key=%d/%d\n", sampleRate,
                      getLatencySeconds() * 1000.0, cells, keyRoot, keyMinor);
}

void RetuneCore::setGrid (const juce::String& gridText, int keyRoot, int keyMinor)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    grid.publish (std::make_unique<RetuneGrid> (buildRetuneGrid (gridText, keyRoot, keyMinor)));
}

// The fields are loaded one at a time, so a snapshot taken while a block is being processed can
// mix figures of two blocks.
RetuneCore::Snapshot RetuneCore::getSnapshot() const noexcept
{
    Snapshot s;
    s.blocks = snapBlocks.load();
    s.f0 = snapF0.load();
    s.confidence = snapConfidence.load();
    s.beat = snapBeat.load();
    s.mask = snapMask.load();
    s.target = snapTarget.load();
    s.ratio = snapRatio.load();
    s.rmsIn = snapRmsIn.load();
    s.rmsOut = snapRmsOut.load();
    return s;
}

juce::String RetuneCore::formatDebugLine (const Snapshot& s)
{
    char line[256];
    std::snprintf (line, sizeof (line), "[retune] blk=%d f0=%.1f conf=%.2f beat=%.2f mask=%x target=%d ratio=%.4f in=%.3f out=%.3f",
                   s.blocks, static_cast<double> (s.f0), static_cast<double> (s.confidence), s.beat, s.mask, s.target,
                   s.ratio, static_cast<double> (s.rmsIn), static_cast<double> (s.rmsOut));
    return line;
}

void RetuneCore::process (juce::AudioBuffer<float>& dest, int startSample, int n, double beatAtStart, float amount,
                          float retuneMs) noexcept
{
    if (n <= 0 || dest.getNumChannels() < 1)
        return;
    // A block longer than prepared is corrected piece by piece, each piece
    // with the block's beat.
    const int piece = inBuffer.getNumSamples();
    for (int done = 0; done < n;)
    {
        const int len = juce::jmin (piece, n - done);
        processChunk (dest, startSample + done, len, beatAtStart, amount, retuneMs);
        done += len;
    }
}

void RetuneCore::processChunk (juce::AudioBuffer<float>& dest, int start, int n, double beatAtStart, float amount,
                               float retuneMs) noexcept
{
    // Acquired once per piece, so the cell and the scale used below belong to the same grid.
    const auto* g = grid.acquire();

    // The detector must hear the input before the shifted audio overwrites dest further down.
    detector.feed (dest, start, n);
    float confidence = 0.0f;
    const float f0 = detector.detect (confidence);

    // These values stand when no confident pitch is found: the ratio then glides back to 1 with a
    // 30 ms time constant instead of holding the last correction.
    double target = 1.0, tau = 30.0, beat = -1.0;
    int targetNote = -1;
    std::uint16_t cellMask = 0;
    if (f0 > 0.0f && confidence > 0.55f)
    {
        const double v = 69.0 + 12.0 * std::log2 (f0 / 440.0);
        beat = beatAtStart;
        // Beat 3.75 falls in cell 7. Before beat 0 or past the last cell the mask stays 0 and the
        // scale alone decides.
        const double cell = std::floor (2.0 * beat);
        if (g != nullptr && ! g->cells.empty() && cell >= 0.0 && cell < static_cast<double> (g->cells.size()))
            cellMask = g->cells[static_cast<size_t> (cell)];
        targetNote = chooseRetuneNote (v, cellMask, g != nullptr ? g->scaleMask : 0);
        if (targetNote >= 0)
            target = retuneTargetRatio (targetNote, f0, amount);
        // The 1 ms floor keeps the division below away from zero when retuneMs is 0.
        tau = juce::jmax (static_cast<double> (retuneMs), 1.0);
    }

    // Using the piece length makes the glide independent of block size: 512 samples at 48 kHz with
    // 8 ms give k = 0.26, so 74% of the remaining distance is covered, the same as two pieces of
    // 256.
    const double k = std::exp (-1000.0 * n / (sampleRate * tau));
    ratio += (target - ratio) * (1.0 - k);
    shifter.setTransposeFactor (ratio);

    const int channels = dest.getNumChannels();
    // A cleared block still runs through the shifter as silence, so delayed audio inside it comes
    // out and the latency stays fixed.
    const bool clear = dest.hasBeenCleared();
    for (int c = 0; c < 2; ++c)
    {
        // A mono source feeds both shifter channels; with more than two channels, only the first
        // two are used.
        const int src = c == 0 ? 0 : juce::jmin (channels, 2) - 1;
        if (clear)
            inBuffer.clear (c, 0, n);
        else
            inBuffer.copyFrom (c, 0, dest, src, start, n);
    }
    const float* ins[2] = { inBuffer.getReadPointer (0), inBuffer.getReadPointer (1) };
    float* outs[2] = { outBuffer.getWritePointer (0), outBuffer.getWritePointer (1) };
    shifter.process (ins, outs, n);
    dest.copyFrom (0, start, outBuffer, 0, 0, n);
    if (channels > 1)
        dest.copyFrom (1, start, outBuffer, 1, 0, n);

    int mask = 0;
    // Reports the chord mask alone when there is one, although the choice above also admitted
    // scale notes.
    if (beat >= 0.0)
        mask = cellMask != 0 ? cellMask : (g != nullptr && g->scaleMask != 0 ? g->scaleMask : 0xfff);
    // Counts pieces, so one long call can raise it by more than one.
    snapBlocks.fetch_add (1, std::memory_order_relaxed);
    snapF0.store (f0, std::memory_order_relaxed);
    snapConfidence.store (confidence, std::memory_order_relaxed);
    snapBeat.store (beat, std::memory_order_relaxed);
    snapMask.store (mask, std::memory_order_relaxed);
    snapTarget.store (targetNote, std::memory_order_relaxed);
    snapRatio.store (ratio, std::memory_order_relaxed);
    snapRmsIn.store (inBuffer.getRMSLevel (0, 0, n), std::memory_order_relaxed);
    snapRmsOut.store (outBuffer.getRMSLevel (0, 0, n), std::memory_order_relaxed);
}
} // namespace mivodaw::plugins
