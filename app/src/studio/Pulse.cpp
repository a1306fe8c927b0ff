#include "studio/Pulse.h"
#include "base/Threads.h"
#include "theme/UiClock.h"

namespace mivodaw::studio
{
void Pulse::add (juce::String name, Cadence cadence, std::function<void (juce::uint32)> duty)
{
    table.push_back ({ std::move (name), cadence, std::move (duty), false });
}

void Pulse::addAdvance()
{
    table.push_back ({ "advance", everyTick(), {}, true });
}

bool Pulse::due (const Cadence& c, int count) noexcept
{
    if (c.every <= 1)
        return true;
    if (c.times <= 1)
        return count % c.every == c.phase;
    const auto slot = (((long long) count - c.phase) * c.times) % c.every;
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

        if (due (e.cadence, timerTicks) && e.duty)
            e.duty (now);

        if (endEarly)
            break;
    }
}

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
