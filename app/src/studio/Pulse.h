#pragma once
// The window's 30 Hz pulse as one ordered table: each entry is a named duty
// with its cadence, run in table order on every tick whose count it matches.
// The tick count advances at a fixed place in the table (duties before it see
// the count n at the start of the tick, duties after it n + 1), and a duty
// may end the tick early. The timer itself holds no logic: it calls tick().
// The program's duties stand in one order, kept here by name: each owner adds
// its own duties when it is bound, in any order, and every duty the order
// names takes its place in it. Message thread; "now" is theme::nowMs().
#include "base/HotCall.h"
#include <juce_core/juce_core.h>
#include <vector>

namespace mivodaw::studio
{
class Pulse
{
public:
    // Runs when the tick count (before or after the advance, by where the
    // entry stands) modulo `every` equals `phase`.
    // With `times` above 1 it runs that many times in every `every` ticks,
    // spread as evenly as whole ticks allow (a rate the 30 Hz tick does not
    // divide: 12 Hz is twice in five ticks).
    struct Cadence
    {
        int every = 1;
        int phase = 0;
        int times = 1;
    };

    static Cadence everyTick() { return {}; }
    static Cadence every (int n, int phase = 0) { return { n, phase, 1 }; }
    static Cadence spread (int times, int n, int phase = 0) { return { n, phase, times }; }

    // A duty's call: hot, so every owner's duty sits in the program's hot
    // text (base/HotCall.h).
    using Duty = base::HotCall<void (juce::uint32 now)>;

    struct Entry
    {
        juce::String name;
        Cadence cadence;
        Duty duty; // empty for the advance itself
        bool advance = false;
        int rank = -1; // its place in order(); -1 for a name the order does not hold
        std::vector<Duty> laterParts; // the parts added after the first under the same name, in order

        bool runs() const noexcept { return duty || ! laterParts.empty(); }
        void run (juce::uint32 now) const
        {
            if (duty)
                duty (now);
            for (const auto& part : laterParts)
                if (part)
                    part (now);
        }
    };

    // The program's duties in the order they run, the advance ("advance")
    // among them. A duty the order names goes before every entry that the
    // order puts after it; a name it does not hold goes after every entry
    // added so far, so duties outside the order keep the order they were
    // added in.
    static const juce::StringArray& order();

    void add (juce::String name, Cadence, Duty duty);

    // One owner's part of a duty several owners share under one name: the
    // first part takes the duty's place, a later one runs right after the
    // parts added before it, as the same entry (the same cadence).
    void addPart (juce::String name, Cadence, Duty part);

    // The place where the tick count advances.
    void addAdvance();

    // One tick: every due entry in order.
    void tick();

    // Ends the current tick after the duty that calls it.
    void endTickEarly() noexcept { endEarly = true; }

    // The names that run on a tick whose count is n at its start.
    juce::StringArray dueAt (int n) const;

    // Whether an entry with this cadence runs on a tick whose count is `count`.
    static bool due (const Cadence&, int count) noexcept;

    int timerTicks = 0;
    const std::vector<Entry>& entries() const noexcept { return table; }

private:
    std::vector<Entry> table;
    void place (Entry);
    bool endEarly = false;
};
} // namespace mivodaw::studio
