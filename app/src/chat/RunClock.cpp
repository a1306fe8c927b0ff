/*
 * Registers a periodic duty that turns a run's start time into whole elapsed seconds on the deck.
 */
#include "chat/RunClock.h"

namespace mivodaw::chat
{
void addRunClockDuty (studio::Pulse& p, ProposalDeck& deck, const studio::AgentRun& run)
{
    // The duty keeps references to the deck and the run, so both must outlive it.
    p.add ("agent run clock", studio::Pulse::every (30), [&deck, &run] (juce::uint32 now)
    {
        runClockStep (deck, run.busy ? std::optional<juce::uint32> ((juce::uint32) run.startMs) : std::nullopt, now);
    });
}

void runClockStep (ProposalDeck& deck, std::optional<juce::uint32> runStart, juce::uint32 now)
{
    if (! runStart)
        return;

    // Unsigned subtraction survives a wrap of the millisecond counter.
    const int seconds = (int) ((now - *runStart) / 1000);
    if (! deck.runSecondsValid || deck.runSeconds != seconds)
    {
        deck.runSeconds = seconds;
        deck.runSecondsValid = true;
        deck.repaint();
    }
}
} // namespace mivodaw::chat
