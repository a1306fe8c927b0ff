#pragma once
// Whether the producer is running an ask, and since when: set by the agent
// link's hooks as the run shows or ends, read by every desk that looks busy
// while it runs (the prompt's Send, the gear, the console, the deck's clock).
// Message thread.

namespace mivodaw::studio
{
struct AgentRun
{
    bool busy = false;
    int startMs = 0; // the clock's reading when the run began (kept after it ends)

    // A run began or ended at `nowMs`; a second "began" keeps the first start.
    void shown (bool running, int nowMs) noexcept
    {
        if (running && ! busy)
            startMs = nowMs;
        busy = running;
    }
};
} // namespace mivodaw::studio
