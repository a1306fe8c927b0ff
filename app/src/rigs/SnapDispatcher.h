#pragma once
// The scenario dispatcher's table: one row per switch, in the order the
// dispatcher tests them. Inline and called rigs run to their end and the
// dispatcher goes on; the first asynchronous rig ends it (the rows after it,
// the gallery and the quit are skipped, the rig quits the run itself); the
// gallery filter is read in its row; the last row quits.
#include "rigs/SnapshotHarness.h"
#include <vector>

namespace mivodaw
{
enum class RowRun
{
    inlineRig, // runs to its end; the dispatcher goes on
    call,      // the same, through an operation of the window
    async,     // schedules its steps, ends the dispatcher and quits at its end
    read,      // the gallery filter is read here
    gallery,   // the default gallery with the filter read before
    quit       // asks the application to quit
};

struct DispatchRow
{
    const char* number;   // its place in the table ("41a": tested inside row 41's rig)
    const char* variable; // the switch (null for the gallery and the end)
    RowRun run;
    bool pathValue;       // the value is a path, resolved against the working folder
    const char* operation;
    SnapshotHarness::Rig rig; // null for the read and the end
};

// Every row, in order (rows tested inside another rig are not in it; see nestedRows).
const std::vector<DispatchRow>& dispatchRows();

// Rows tested only inside another row's rig: 41a (inside MARQUEE) and 57a (inside SONGPICK).
const std::vector<DispatchRow>& nestedRows();

// The value a row's rig receives: the switch's text, a path row's text
// resolved against the working folder, "1"/"0" for the projects row's "open".
juce::String rowValue (const DispatchRow&);

// Runs the table once (the harness's runSnapScenarios).
void runDispatchTable (SnapshotHarness&, const SnapContext&);
} // namespace mivodaw
