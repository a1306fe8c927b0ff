/*
 * Starts the song's exports as jobs on the agent's connectors. Each function has the session
 * prepare the song first, then builds the job from the result or from the song's name.
 */
#include "studio/ExportJobs.h"
#include "agentlink/PluginJobs.h"
#include "agentlink/SongExports.h"

namespace mivodaw::studio
{
void exportStemsJob (Studio& studio)
{
    auto& session = studio.songSession;
    const auto source = session.prepareExport();
    startStemsExport (studio.agent.tools.connectors, studio.paths.root, session.songName, source.songFile, source.scratch);
}

void exportFlpJob (Studio& studio)
{
    auto& session = studio.songSession;
    const auto source = session.prepareExport();
    startExportJob (studio.agent.tools.connectors,
                    exporterPlan (studio.paths.root, session.songName, source.songFile, "flp_export.py", ".flp", {}), source.scratch);
}

void exportSuitcaseJob (Studio& studio)
{
    auto& session = studio.songSession;
    // The returned source is unused because the plan takes only the root and the name, but the
    // call must still come before the job starts.
    session.prepareExport (true); // the pack finds the song by its name
    startExportJob (studio.agent.tools.connectors, suitcasePlan (studio.paths.root, session.songName));
}
} // namespace mivodaw::studio
