#pragma once
// The song's exports that run as tool jobs over the agent link's connector
// runner: the stems (the renderer), the FL project and the suitcase pack.
// Each reads the song as the window shows it (SongSession::prepareExport;
// the pack finds the song by its name). Message thread.
#include "studio/Studio.h"

namespace mivodaw::studio
{
void exportStemsJob (Studio&);
void exportFlpJob (Studio&);
void exportSuitcaseJob (Studio&);
} // namespace mivodaw::studio
