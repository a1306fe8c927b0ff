/*
 * Runs the window's periodic duties from one table, kept in a fixed order whatever the order of
 * registration. Each tick walks the table once and runs the entries whose cadence matches the tick
 * count. The advance is itself an entry, and the count goes up where it stands, so the entries on
 * either side of it see different counts within one tick.
 */
#include "studio/Pulse.h"
#include "base/Threads.h"
#include "theme/UiClock.h"
#include <algorithm>

namespace mivodaw::studio
{
// A name's index here is its rank, matched by exact text, so a name changed in one place alone
// loses its slot.
const juce::StringArray& Pulse::order()
{
    // Before the advance the duties see the tick count n at the start of the
    // tick, after it n + 1.
    static const juce::StringArray names {
        "window exposure", "device-row reveal", "perf start", "deferred engine update", "parse preview", "machine readouts",
        "device-row view key or MIDI-in light", "agent run clock", "jog wheel", "spectrum", "ghost glass",
        "history panel", "tune panel", "live take swap", "advance",
        "agent events, receipts, jam, xrun chip, candidates", "agent event backlog", "stall guard", "jam strip", "MIDI hot-plug",
        "jam start", "deck, badge, breathing", "master pot follow", "gear button", "chat cards", "heartbeat and dead output",
        "flip panel, rails, wires, stage", "pins", "sidecar liveness", "autosave", "window title and save chip",
        "export job", "cross-window sync", "connector job", "chord vote", "master check", "auto-master", "KEEP watchdog",
        "master needle", "page switch", "socket row", "factory panels", "resting tips", "effects rack", "pads",
        "engine side"
    };
    return names;
}

// Inserts before the first entry of higher rank, so equal ranks keep the order they were added in.
// An unlisted name ranks -1 and goes to the end, though a listed name added later can still land
// behind it.
void Pulse::place (Entry e)
{
    e.rank = order().indexOf (e.name);
    auto at = table.end();
    if (e.rank >= 0)
        at = std::find_if (table.begin(), table.end(), [&e] (const Entry& held) { return held.rank > e.rank; });
    table.insert (at, std::move (e));
}

void Pulse::add (juce::String name, Cadence cadence, Duty duty)
{
    place ({ std::move (name), cadence, std::move (duty), false, -1, {} });
}

void Pulse::addPart (juce::String name, Cadence cadence, Duty part)
{
    const auto held = std::find_if (table.begin(), table.end(), [&name] (const Entry& e) { return ! e.advance && e.name == name; });
    if (held == table.end())
    {
        add (std::move (name), cadence, std::move (part));
        return;
    }
    // The held entry's cadence governs all its parts, so a part cannot bring a different one.
    jassert (held->cadence.every == cadence.every && held->cadence.phase == cadence.phase && held->cadence.times == cadence.times);
    // The same entry runs it after the parts added before it.
    held->laterParts.push_back (std::move (part));
}

void Pulse::addAdvance()
{
    place ({ "advance", everyTick(), {}, true, -1, {} });
}

// With times at 1 or less, a duty runs when the remainder equals the phase, so the phase must lie
// in 0..every-1. A higher times spreads that many runs over the period: every 5, times 2, phase 0
// gives slots 0, 2, 4, 1, 3 for counts 0 to 4, so it runs at 0 and 3.
bool Pulse::due (const Cadence& c, int count) noexcept
{
    if (c.every <= 1)
        return true;
    if (c.times <= 1)
        return count % c.every == c.phase;
    const auto slot = (((long long) count - c.phase) * c.times) % c.every;
    // The remainder is negative while the count is below the phase, so it is wrapped back into
    // range.
    return (slot < 0 ? slot + c.every : slot) < c.times;
}

void Pulse::tick()
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    endEarly = false;
    const auto now = theme::nowMs();

    for (const auto& e : table)
    {
        if (e.advance)
        {
            ++timerTicks;
            continue;
        }

        if (due (e.cadence, timerTicks) && e.runs())
            e.run (now);

        // Stops the rest of the table for this tick; when that happens ahead of the advance, the
        // count does not move either.
        if (endEarly)
            break;
    }
}

// Foretells a tick that starts at count n by walking the table with a local count. It goes by
// cadence alone and does not consult runs() or endEarly.
juce::StringArray Pulse::dueAt (int n) const
{
    juce::StringArray names;
    int count = n;
    for (const auto& e : table)
    {
        if (e.advance)
            ++count;
        else if (due (e.cadence, count))
            names.add (e.name);
    }
    return names;
}
} // namespace mivodaw::studio
