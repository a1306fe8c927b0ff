#pragma once
// Independent jobs run side by side: on the calling thread and on helper
// threads made for the call (as many as there are jobs and cores this process
// may run on to spare, seven at most), each helper handling denormals as the
// calling thread does.
// Returns when every job has run. Not for the audio thread: it makes threads.
#include <functional>
#include <vector>

namespace mivodaw::audio
{
void runSideBySide (const std::vector<std::function<void()>>& jobs);
} // namespace mivodaw::audio
