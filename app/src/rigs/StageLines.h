#pragma once
// The plain pieces of the simulated producer and of the timing scenes: the
// lines a producer run appends, the files it moves, the one-line state of
// the take workflow, the cards line, the frame statistics, the paint
// regions and grid, and the beat walks over a song's meter map. No window,
// no engine: the rigs fill these from the running window.
#include "song/Song.h"
#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>
#include <vector>

namespace mivodaw::rigs
{
//==============================================================================
// The producer run's files, under the songs folder, for the open song.
struct StageNames
{
    juce::String song;  // the open song's name
    juce::String track; // the first track's name, "kick" without tracks
    juce::String prop() const { return "_prop_" + song; }
};

// The names for the open song: its first track, "kick" when it has none.
StageNames stageNamesFor (const juce::String& songName, const Song& song);

// The event lines (each without its newline) and the receipt lines a stage
// appends, in order.
juce::StringArray stageEventLines (int stage, const StageNames&);
juce::StringArray stageReceiptLines (int stage, const StageNames&);

// Moves a file over another; without a source nothing happens and the target
// stays. False when the source was there and did not move.
bool moveReplacing (const juce::File& from, const juce::File& to);

// A stage's moves (and stage 5's deletes) in the songs folder.
void applyStageFiles (int stage, const juce::File& songsDir, const StageNames&);

// Opens the file at its end, writes the line and "\n" as UTF-8, flushes and
// closes; false (nothing written) when it cannot be opened.
bool appendLine (const juce::File& file, const juce::String& line);

//==============================================================================
// The take workflow as one line: what a user sees after a stage.
struct StageLane
{
    juce::String track; // empty: the lane has no track ("?")
    bool hasTrack = false, hasDiff = false;
    int added = 0, removed = 0, height = 0;
};

struct StageState
{
    int stage = 0, baseTracks = 0, lanes = 0, actionCards = 0, toolPills = 0, ghostLanes = 0;
    bool streaming = false, pending = false;
    double rulerBeats = 0.0;
    bool deck = false;
    int deckMode = 0, deckH = 0;
    bool audVis = false, acceptVis = false, acceptInDeck = false, cherryVis = false, rollVis = false;
    int rollTrack = -1, rollAdd = -1, rollDel = -1;
    bool earsHas = false, earsStale = false;
    double earsLufs = 0.0;
    int earsClip = 0;
    bool agentMode = false;
    int flowCards = 0, flowLive = 0, flowFrozen = 0, flowAdds = 0, flowDrops = 0;
    juce::StringArray flowNames;
    int railFx = 0, railFxLive = 0, railMaster = 0, railMasterLive = 0;
    bool railsVis = false;
    int hunkDrops = 0, bassNotes = -1, leadNotes = -1;
    bool rollRO = false, deckArmed = false;
    int reqId = 0;
    bool inFlight = false;
    juce::String reqType { "-" };
    bool reqReason = false;
    int reqHeldBack = 0;
    std::vector<StageLane> laneRows;
};

juce::String formatStageDump (const StageState&);

// What the dump reads of request.json's text: the "type" as text ("-" when
// missing or not an object), a non-null "reason", the "held_back" count.
struct RequestFacts
{
    juce::String type { "-" };
    bool reason = false;
    int heldBack = 0;
};
RequestFacts readRequestFacts (const juce::String& text);

// The chat-flow cards as the cards line prints them.
struct FlowCardFact
{
    juce::String key;
    bool textOnly = false;
    int added = 0, notes = 0;
};
juce::String cardsLine (int stage, const std::vector<FlowCardFact>&);

//==============================================================================
// Paint timing.
struct FrameStats
{
    double mean = 0.0, p50 = 0.0, p95 = 0.0;
};
// Sorted ascending: p50 at count/2, p95 at floor(count x 0.95) - 1 (0 at least).
FrameStats frameStats (std::vector<double> times);
// How often a part, region or grid cell is painted for N frames.
int partRepeats (int frames);
// "x,y,w,h;..." - items of any other field count are skipped.
std::vector<juce::Rectangle<int>> parseRegions (const juce::String&);
// The 4 x 3 cells over a rectangle, rows outermost.
std::vector<juce::Rectangle<int>> gridCells (juce::Rectangle<int>);

//==============================================================================
// Beat walks over a meter map (quarter-note beats: the song's; edit beats:
// one per denominator note).
double barToQuarterBeats (const std::vector<SongMeterPoint>&, double bar);
double editToQuarterBeat (const std::vector<SongMeterPoint>&, double editBeat);
double quarterToEditBeat (const std::vector<SongMeterPoint>&, double quarterBeat);
// The song's length in quarter-note beats over its meter map.
double songTotalQuarterBeats (const Song&);

//==============================================================================
// The blind round's variants event for the open song (without its newline):
// takes "A" and "B", named but never written.
juce::String blindVariantsLine (const juce::String& songName);

// What request.json's text says of the pick: " req_pick=<0|1> req_label=<0|1>",
// the pick when it holds "pick_variant", the label when it holds "label": "A"
// as the request writer spaces it.
juce::String blindRequestFlags (const juce::String& requestText);
} // namespace mivodaw::rigs
