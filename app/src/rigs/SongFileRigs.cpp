// The song file rigs: a standing brief set and cleared, the navigator's
// master-gain curve, one pattern span for a repeated clip, pattern notes
// folded back on a re-save, a fader ride undone in one step, one undo tape
// per song, the launcher seeded from the song and a fresh four-track song.
// Each runs at once, through the operations a gesture, key or menu reaches,
// prints one line and removes the scratch songs and journal copies it made.
#include "rigs/RigArithmetic.h"
#include "rigs/SnapshotHarness.h"
#include "agentlink/SectionBriefs.h"
#include "mainwindow/MainComponent.h"
#include "song/SongFile.h"
#include <cmath>
#include <cstdio>

namespace mivodaw
{
namespace
{
void songRigLine (const juce::String& line)
{
    std::printf ("%s\n", line.toRawUTF8());
    // Flushed at once, because stdout is block-buffered when piped and the line would otherwise
    // wait in the buffer until later output or a normal exit.
    std::fflush (stdout);
}

// Saves of the run go to `file` under `name`, so its journal copies carry the rig's name.
void redirectSaves (studio::SongSession& session, const juce::File& file, const juce::String& name)
{
    // File and name are set as a pair. The rigs that redirect pass the same name to
    // deleteRigJournal at their end, so the two strings in a rig must stay equal or its journal
    // copies are left behind.
    session.songFile = file;
    session.songName = name;
}

// The rigs compare this count before and after an operation, so what they check is how many steps
// exist and not what a step holds.
int undoSteps (const studio::SongSession& session) { return (int) session.history.undoTexts.size(); }

// Writes a scratch song's literal into the folder; the file (it may not have been written).
juce::File writeScratchSong (const juce::File& folder, const juce::String& name, const juce::String& literal)
{
    const auto file = folder.getChildFile (name);
    file.replaceWithText (literal);
    return file;
}

// Eight bars of four beats make 32 beats. The gain stays at 0 dB up to beat 16, then falls to -24
// dB on the last beat, so masterMapRig can expect the curve to end at beat 32 on its lowest value.
const char* const masterMapSong =
    R"({"bpm":120,"lengthBars":8,"automation":[{"target":"masterGainDb","points":[{"beat":0,"v":0},{"beat":16,"v":0},{"beat":32,"v":-24}]}],"tracks":[{"name":"kick","source":{"kind":"faust","id":"kick_punch_tight"},"notes":[{"start":0,"len":0.5,"pitch":36,"vel":0.9}]}]})";
// The four-beat pattern starts at beat 4 and plays three times, so it ends at 4 + 3 * 4 = 16.
// patternCanvasRig checks that number; change the start, the length or the repeats and its
// expected end changes too.
const char* const patternCanvasSong =
    R"({"bpm":120,"lengthBars":4,"patterns":[{"id":"hook","lengthBeats":4,"notes":[{"start":0,"len":0.5,"pitch":60,"vel":0.8}]}],"tracks":[{"name":"lead","source":{"kind":"faust","id":"lead_saw"},"clips":[{"pattern":"hook","startBeat":4,"repeats":3}],"notes":[]}]})";
// Four notes in the pattern, played twice, with no notes of the track's own. Every note found
// after a load therefore comes from the clip, which is why patternsRig expects exactly 4 * 2 = 8.
const char* const patternsSong =
    R"({"bpm":120,"lengthBars":4,"patterns":[{"id":"hat8","lengthBeats":4,"notes":[{"start":0,"len":0.2,"pitch":42,"vel":0.7},{"start":1,"len":0.2,"pitch":42,"vel":0.5},{"start":2,"len":0.2,"pitch":42,"vel":0.7},{"start":3,"len":0.2,"pitch":42,"vel":0.5}]}],"tracks":[{"name":"hat","source":{"kind":"faust","id":"hat_tight"},"clips":[{"pattern":"hat8","startBeat":0,"repeats":2}],"notes":[]}]})";
const char* const freshSongText = "{\n"
                                  "  \"bpm\": 120,\n"
                                  "  \"lengthBars\": 8,\n"
                                  "  \"key\": \"A minor\",\n"
                                  "  \"tracks\": [\n"
                                  "    {\"name\": \"kick\",  \"source\": {\"kind\": \"faust\", \"id\": \"kick_punch\"}, \"gainDb\": -6, \"notes\": []},\n"
                                  "    {\"name\": \"hats\",  \"source\": {\"kind\": \"faust\", \"id\": \"hat_tight\"},  \"gainDb\": -12, \"notes\": []},\n"
                                  "    {\"name\": \"bass\",  \"source\": {\"kind\": \"faust\", \"id\": \"bass_warm\"},  \"gainDb\": -9, \"notes\": []},\n"
                                  "    {\"name\": \"keys\",  \"source\": {\"kind\": \"faust\", \"id\": \"pad_warm\"},   \"gainDb\": -12, \"notes\": []}\n"
                                  "  ],\n"
                                  "  \"master\": [{\"id\": \"fx_truepeak\", \"params\": {\"ceiling\": -1.2}}],\n"
                                  "  \"masterGainDb\": 0\n"
                                  "}\n";

// The notes in the scratch literal carry no ids, so a "pat:" prefix seen after loading was put
// there by the expansion of a clip. A note without it counts as a bare note of the track.
bool isPatternNote (const SongNote& n) { return n.id.startsWith ("pat:"); }
} // namespace

// Sets a brief on the first section and clears it again. After each step it reads the song two
// ways, the brief's text and the list of briefed sections, because both have to agree. The open
// song is used as it stands, and one without sections ends the rig early.
void SnapshotHarness::briefRig (const SnapContext& context, const juce::String& value)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("briefRig", value, false);
    auto& session = w->session;
    if (session.song.sections.empty())
        return songRigLine ("[brief] no sections");
    redirectSaves (session, juce::File (value), "_rig_brief");
    const juce::String brief = "keep the hats sparse here";
    // A copy, not a reference, so the name stays valid whatever setSectionBrief does to the
    // sections.
    const auto name = session.song.sections.front().name;

    w->setSectionBrief (name, brief);
    const bool set = sectionBrief (session.song, name) == brief && briefedSections (session.song).contains (name);
    // An empty string is the clearing value: afterwards the text must be empty and the name gone
    // from the briefed list, not listed with an empty brief.
    w->setSectionBrief (name, {});
    const bool cleared = sectionBrief (session.song, name).isEmpty() && ! briefedSections (session.song).contains (name);

    songRigLine ("[brief] set=" + juce::String ((int) set) + " cleared=" + juce::String ((int) cleared)
                 + " ok=" + juce::String ((int) (set && cleared)));
    deleteRigJournal (session.journalFolder(), "_rig_brief");
}

// Loads a song with a known master-gain automation and checks the points the navigator derived
// from it. Three points go in and five must come out, so the expected count is that of the drawn
// curve and not of the file.
void SnapshotHarness::masterMapRig (const SnapContext& context, const juce::String& value)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("masterMapRig", value, false);
    auto& session = w->session;
    const juce::File folder (value);
    const auto scratch = writeScratchSong (folder, "_rig_mmap.json", masterMapSong);
    w->loadSong (scratch);
    redirectSaves (session, folder.getChildFile ("_rig_mmap_s.json"), "_rig_mmap");

    // The points are read straight from the navigator, so it is refreshed first; otherwise the
    // check could meet the curve of whatever was shown before.
    w->laneStack.refreshNavigator();
    const auto& points = w->views.navigator.gainPoints;
    const int pts = (int) points.size();
    // The values are normalised heights: 0 dB at the start must give 1 and -24 dB at the end must
    // give 0, at beat 32. The count is tested first, so front() and back() are never called on an
    // empty list.
    const bool held = pts == 5 && std::abs ((float) points.front().second - 1.0f) < 0.0001f
                      && std::abs ((float) points.back().second) < 0.0001f && std::abs (points.back().first - 32.0) < 0.000001;
    songRigLine ("[mmap] pts=" + juce::String (pts) + " held=" + juce::String ((int) held) + " ok=" + juce::String ((int) held));
    scratch.deleteFile();
    deleteRigJournal (session.journalFolder(), "_rig_mmap");
}

// Checks that the lane view draws a repeated clip as one block over all its repeats, and not as
// one block for each.
void SnapshotHarness::patternCanvasRig (const SnapContext& context, const juce::String& value)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("patternCanvasRig", value, false);
    auto& session = w->session;
    const juce::File folder (value);
    const auto scratch = writeScratchSong (folder, "_rig_patc.json", patternCanvasSong);
    w->loadSong (scratch);
    redirectSaves (session, folder.getChildFile ("_rig_patc_scratch.json"), "_rig_patc");

    // Start values that no passing run can produce. With no lane, no track or no block they stay
    // as they are, so the printed line shows how far the rig got and ok is 0.
    int spans = -1;
    double end = -1.0;
    juce::String name;
    if (! w->lanes.isEmpty() && w->lanes[0]->track != nullptr)
    {
        const auto& blocks = w->lanes[0]->patternBlocks;
        spans = (int) blocks.size();
        if (! blocks.empty())
        {
            end = blocks.front().endBeat;
            name = blocks.front().patternId;
        }
    }
    const bool ok = spans == 1 && std::abs (end - 16.0) < 0.000000001 && name == "hook";
    songRigLine (juce::String::formatted ("[patcanvas] spans=%d end=%.1f name=%s ok=%d", spans, end, name.toRawUTF8(), (int) ok));
    scratch.deleteFile();
    deleteRigJournal (session.journalFolder(), "_rig_patc");
}

// Needs no window: it works on two Song objects of its own and goes through the file between them.
// The first load must expand the clip, and the second shows what the save made of one note that
// was moved.
void SnapshotHarness::patternsRig (const SnapContext&, const juce::String& value)
{
    const auto file = writeScratchSong (juce::File (value), "_rig_pat.json", patternsSong);
    Song first;
    int expand = -1;
    bool tagged = false;
    if (loadSong (file, first) && ! first.tracks.empty())
    {
        auto& notes = first.tracks.front().notes;
        expand = (int) notes.size();
        tagged = expand == 8 && std::all_of (notes.begin(), notes.end(), isPatternNote);
        if (notes.size() > 3)
            notes[3].start += 0.5;
        saveSong (first, file);
    }
    // A fresh Song, so nothing checked below can be left over from the first load.
    Song second;
    int total = -1, resavedPat = 0, resavedBare = 0;
    if (loadSong (file, second) && ! second.tracks.empty())
    {
        const auto& notes = second.tracks.front().notes;
        total = (int) notes.size();
        resavedPat = (int) std::count_if (notes.begin(), notes.end(), isPatternNote);
        resavedBare = total - resavedPat;
    }
    // Seven notes still come from the pattern and the moved one comes back bare. The total of 8
    // matters as well: 9 would mean the moved note was saved and its original was expanded again
    // beside it.
    const bool ok = tagged && resavedBare == 1 && resavedPat == 7 && total == 8;
    songRigLine (juce::String::formatted ("[patterns] expand=%d tagged=%d resaved_bare=%d resaved_pat=%d total=%d ok=%d", expand,
                                          (int) tagged, resavedBare, resavedPat, total, (int) ok));
    file.deleteFile();
}

// Plays one fader ride on the first track, 7 dB down, and takes it back with a single undo. It
// runs on the open song, and the last step is also what returns the gain to where it was.
void SnapshotHarness::deskRideRig (const SnapContext& context, const juce::String& value)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("deskRideRig", value, false);
    auto& session = w->session;
    if (session.song.tracks.empty())
        return songRigLine ("[deskride] no tracks");
    redirectSaves (session, juce::File (value), "_rig_deskride");
    // The history may already hold steps, so the checks compare with this count and not with zero.
    const int before = undoSteps (session);
    const double g0 = session.song.tracks[0].gainDb;

    // The desk's gesture start, then its gain action: the ride's one step.
    w->actions.pushUndoAction();
    w->actions.setStripGainWithGroupsAction (0, g0 - 7.0);
    const bool moved = std::abs (session.song.tracks[0].gainDb - (g0 - 7.0)) < 0.000000001 && undoSteps (session) == before + 1;
    w->actions.undoButtonAction();
    const bool oneStep = undoSteps (session) == before;
    const bool reverts = std::abs (session.song.tracks[0].gainDb - g0) < 0.000000001;

    songRigLine ("[deskride] moved=" + juce::String ((int) moved) + " one_step=" + juce::String ((int) oneStep)
                 + " reverts=" + juce::String ((int) reverts) + " ok=" + juce::String ((int) (reverts && moved)));
    deleteRigJournal (session.journalFolder(), "_rig_deskride");
}

// Opens song A, adds an undo step, opens B and returns to A. The counts must read like 1, 0, 1: B
// starts with no steps and A finds its own again.
void SnapshotHarness::tapeRig (const SnapContext& context, const juce::String& value)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("tapeRig", value, false);
    auto& session = w->session;
    const juce::File folder (value);
    // Both files get the same text, the open song's own, so a difference in the step counts can
    // only come from which file is open and not from the content.
    const auto text = juce::JSON::toString (songToVar (session.song), false, 15);
    const auto a = writeScratchSong (folder, "_rig_tape_a.json", text);
    const auto b = writeScratchSong (folder, "_rig_tape_b.json", text);

    w->loadSong (a);
    session.pushUndo();
    const int onA = undoSteps (session);
    w->loadSong (b);
    const int onB = undoSteps (session);
    w->loadSong (a);
    const int backOnA = undoSteps (session);

    const bool ok = onA == backOnA && onA > 0 && onB == 0;
    songRigLine (juce::String::formatted ("[tape] a=%d b=%d a_back=%d ok=%d", onA, onB, backOnA, (int) ok));
    for (const char* name : { "_rig_tape_a", "_rig_tape_b" })
        deleteRigJournal (session.journalFolder(), name);
}

// Seeds the launcher from the open song, then checks the grid's shape and the notes in its slots.
// The song must have tracks that yield both audio and note slots, or ok stays 0.
void SnapshotHarness::sceneSeedRig (const SnapContext& context, const juce::String& value)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("sceneSeedRig", value, false);
    auto& session = w->session;
    redirectSaves (session, juce::File (value), "_rig_seed");
    w->actions.seedLauncher();

    const auto& song = session.song;
    const int scenes = song.scenes.size();
    int cols = -1, audio = 0, midi = 0;
    bool even = true;
    // The largest distance by which a note starts after its slot's end. A note at 3.5 in a
    // four-beat slot gives -0.5, while one still carrying song beat 36 would give 32 and fail.
    // With no notes it stays at -1 and passes, so midi > 0 is tested separately.
    double lateness = -1.0;
    if (! song.tracks.empty())
    {
        cols = (int) song.tracks.front().slots.size();
        for (const auto& track : song.tracks)
        {
            // The first track sets the expected slot count, and one track that differs clears the
            // flag for good.
            even = even && (int) track.slots.size() == cols;
            for (const auto& slot : track.slots)
            {
                if (! slot.filled)
                    continue;
                // The conditional picks the counter itself, and the increment then lands on it. A
                // filled slot without an audio file counts as midi even if it holds no notes.
                ++(slot.audioFile.isNotEmpty() ? audio : midi);
                for (const auto& n : slot.notes)
                    lateness = std::max (lateness, n.start - slot.lengthBeats);
            }
        }
    }
    const bool rebasedOk = lateness <= 0.000001;
    // There must be as many scenes as slots in a track, and more than one. The section count may
    // be one lower than the scene count, which allows for a single scene that no section stands
    // behind.
    const bool ok = ! song.tracks.empty() && scenes > 1 && scenes == cols && midi > 0 && even && audio > 0 && rebasedOk
                    && (int) song.sections.size() >= scenes - 1;
    songRigLine (juce::String::formatted ("[sceneseed] scenes=%d cols=%d even=%d midi=%d audio=%d rebased_ok=%d ok=%d", scenes, cols,
                                          (int) even, midi, audio, (int) rebasedOk, (int) ok));
    deleteRigJournal (session.journalFolder(), "_rig_seed");
}

// Writes the fresh song's text over the given file and opens it the way a new song is opened.
// There is no ok field, so the reader judges the line itself: this text should give tracks=4
// wall=fx_truepeak.
void SnapshotHarness::newSongRig (const SnapContext& context, const juce::String& value)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("newSongRig", value, false);
    const juce::File file (value);
    file.replaceWithText (freshSongText);
    // The follow-up runs only after a successful load, but the line below is printed in either
    // case, from the song the session then holds.
    if (w->loadSong (file))
        w->afterSongOpened();
    const auto& song = w->session.song;
    const auto wall = song.master.empty() ? juce::String ("none") : song.master.front().id;
    songRigLine ("[newsong] tracks=" + juce::String ((int) song.tracks.size()) + " wall=" + wall);
}
} // namespace mivodaw
