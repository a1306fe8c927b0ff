#pragma once
// What the proposal deck shows of the take on the stand, as plain values:
// the hunk walker's readout, the producer's gap record and court round, and
// the take's change summary (a chip per changed track, the totals, the bar
// span). The take desk (takes/) makes them and the deck (chat/) shows them;
// neither panel folder includes the other, so they meet here, through the
// stand's `ProposalFeed`. The hear strip (ears/) hears a take's render and
// shows its sketch the same way, through the stand's `HearFeed`. Message
// thread.
#include <juce_graphics/juce_graphics.h>
#include <functional>
#include <utility>
#include <vector>

namespace mivodaw::studio
{
// The deck's walker: the looped hunk's position (1-based, 0 none), the count
// and the audible count (-1 unless every hunk is measured).
struct HunkReadout
{
    int position = 0, count = 0, audible = -1;
};

// The newest gap record of the take: how many of its factors are in band,
// its blockers, one line per factor.
struct GapRecord
{
    int inBand = 0, judged = 0;
    juce::StringArray blockers;
    juce::StringArray factors; // "name|value|band|st"
};

// The newest court round of the take: the round, the problems before and
// after, what remains.
struct CourtRound
{
    int round = 0, before = 0, after = 0;
    juce::StringArray remaining;
};

struct ChangeChip
{
    juce::String label; // "Bass +3/-1 ~2"
    juce::Colour colour;
};

struct TakeSummary
{
    static constexpr size_t maxChips = 8;
    std::vector<ChangeChip> chips;
    juce::StringArray sections; // the take's section names in order
    // Moved notes are inside the added and removed lists; the totals count
    // them once, as moved. Property changes include the song-level lines.
    int added = 0, removed = 0, moved = 0, props = 0;
    double spanStart = -1.0, spanEnd = -1.0; // -1: nothing placed in time
    juce::String spanLabel;                  // "b3", "b3-4"; empty: no span
};

// Whether a summary differs from what the deck shows: any total, or the
// number of chips (their labels are not compared).
inline bool summaryDiffers (const TakeSummary& s, int added, int removed, int moved, int props, size_t chipCount)
{
    return s.added != added || s.removed != removed || s.moved != moved || s.props != props || s.chips.size() != chipCount;
}

// The deck's side and the desk's side of the readouts. The deck's binder
// fills the `show*` slots once; the take desk fills `refreshSummary` (which
// makes the summary from the stand and shows it). An empty slot does nothing.
struct ProposalFeed
{
    std::function<void (const HunkReadout&)> showWalker;
    std::function<void (const GapRecord&)> showBand;
    std::function<void (const CourtRound&)> showRounds;
    std::function<void (const TakeSummary&)> showSummary;
    std::function<void()> refreshSummary;
    // The PASS note box is the deck's: it fills `openNote` and `noteText`
    // (the review arms PASS and reads the reason through them); the desk
    // fills `noteClosed` (a box closed without a verdict disarms PASS).
    std::function<void()> openNote;
    std::function<juce::String()> noteText;
    std::function<void()> noteClosed;
    // The deck's label of the take's span ("b3-4"), as its chip names it
    // (the deck fills it; empty: no label).
    std::function<juce::String()> spanLabel;

    void walker (const HunkReadout& r) const { call (showWalker, r); }
    void band (const GapRecord& g) const { call (showBand, g); }
    void rounds (const CourtRound& c) const { call (showRounds, c); }
    void summary (const TakeSummary& s) const { call (showSummary, s); }
    void summaryAgain() const
    {
        if (refreshSummary)
            refreshSummary();
    }

private:
    template <typename Slot, typename Value>
    static void call (const Slot& slot, const Value& value)
    {
        if (slot)
            slot (value);
    }
};
//==============================================================================
// A take drawn from its notes for the hear strip, until its render is there:
// band levels and onsets per column (takes/TakeSketch draws it).
struct TakeSketch
{
    static constexpr int bands = 14;
    std::vector<std::vector<int>> levels; // bands rows (row 0 the lowest) of 0..9 per column
    std::vector<int> onsets;              // 0..9 per column
    double seconds = 0.0, bpm = 120.0;
    juce::String title;
    int columns() const noexcept { return (int) onsets.size(); }
};

// The hear strip's side of the take review: the strip's binder fills both
// slots once; the take desk hands it a take's render to hear and a take's
// sketch to show. An empty slot does nothing.
struct HearFeed
{
    std::function<void (const juce::File& wav, double bpm, const juce::String& label)> hearTake;
    std::function<void (TakeSketch)> showSketch;

    void hear (const juce::File& wav, double bpm, const juce::String& label) const
    {
        if (hearTake)
            hearTake (wav, bpm, label);
    }
    void sketch (TakeSketch k) const
    {
        if (showSketch)
            showSketch (std::move (k));
    }
};
} // namespace mivodaw::studio
