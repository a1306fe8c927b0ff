#pragma once
// Songs entering from other worlds: the importers' rows, the song file a new
// import gets, the command line of each importer (the chosen-file step, which
// the file chooser and a dropped project file both end in), the stems
// importer's instrument choice, and the dispatch of connector ids. Every path
// is one argument of an argument vector. Message thread.
#include "agentlink/SongExports.h"
#include <juce_core/juce_core.h>
#include <vector>

namespace mivodaw
{
class ConnectorRunner;

// A song file that does not exist yet for a name: lower-cased, reduced to
// a-z, 0-9, "_" and "-" ("imported" when nothing is left), as songs/<name>.json
// under the root, else <name>_2 .. <name>_98. No file when all are taken:
// an import never writes over a song.
juce::File freshSongFileFor (const juce::File& projectRoot, const juce::String& name);
// That name, reduced as above.
juce::String songStemFor (const juce::String& name);

// One importer reached through a file chooser.
struct ImporterRow
{
    const char* id;
    const char* menuItem;
    const char* chooserTitle;
    const char* patterns;
    const char* tool;   // under tools/
};
const std::vector<ImporterRow>& importerRows();
const ImporterRow* importerRow (const juce::String& connectorId);

// The stems importer's instrument menu: 0 dismissed, 1 re-recorded, 2 the record's own.
enum class StemsChoice
{
    dismissed = 0,
    reRecorded = 1,
    recordsOwn = 2
};

struct ImportPlan
{
    juce::StringArray args;
    juce::String title;
    juce::String what;         // "Ableton Live import" (ToolOutcome.h)
    juce::File expectedSong;   // empty: the job produces no song (Rekordbox)
    bool joinIntoSong = false; // the stems importer asks to be joined into the open song
    juce::String refusal;      // why this import cannot start (no free song name); empty when it can
};

// The chosen-file step: interpreter, tools/<tool>; "import" for
// reaper_bridge.py and midi_bridge.py; the file; the new song's full path, or
// for stems_import.py its name (then "--instruments", "original" for the
// record's own kits). Rekordbox: interpreter, the tool, the file, no song.
ImportPlan importPlan (const juce::File& projectRoot, const juce::String& tool, const juce::File& chosen,
                       const juce::String& suffix = {}, StemsChoice = StemsChoice::reRecorded);

// Starts a planned import; the stems importer's join flag follows the start.
// A refused plan starts nothing and says why in one line.
bool startImport (ConnectorRunner&, const ImportPlan&);

// What a connector id asks for.
enum class ConnectorAction
{
    none,
    chooseAndImport, // a chooser row (importerRow)
    exportMaster,
    exportTool,      // exporterPlan with exportTool's tool, extension and subcommand
    exportMidi
};

struct ConnectorDispatch
{
    ConnectorAction action = ConnectorAction::none;
    const ImporterRow* row = nullptr;
    juce::String tool, extension, subcommand;
};

ConnectorDispatch dispatchConnector (const juce::String& connectorId);

// The tool a dropped project file is imported with ("" when none).
juce::String importerForDroppedFile (const juce::File&);
} // namespace mivodaw
