#pragma once
// SIGTERM and SIGINT (session logout, kill, Ctrl+C in a terminal) end the
// program through the same quit request as the window's close button, so
// shutdown runs and nothing is cut off half-written. A second signal while
// the quit is under way ends the process at once.
namespace mivodaw
{
void installQuitOnSignal();
void removeQuitOnSignal();
} // namespace mivodaw
