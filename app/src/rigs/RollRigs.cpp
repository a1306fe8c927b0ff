// The piano roll's rigs: a pattern note's "all copies" selection and its
// detach through a save and a fresh read, the navigator's repeat arcs over
// pattern clips and over a figure written as plain notes, a named pocket on
// the roll's grid, and the roll's humanize through the roll kernel. Each
// drives the roll's own operations and leaves the roll the way a user does.
#include "rigs/RigArithmetic.h"
#include "rigs/SnapshotHarness.h"
#include "mainwindow/MainComponent.h"
#include "song/SongFile.h"
#include <cmath>
#include <cstdio>

namespace mivodaw
{
namespace
{
// Two notes in a pattern played three times give six notes on the roll; the counts patternHandsRig
// checks rest on that.
const char* const patternHandsSong =
    "{\"bpm\":120,\"lengthBars\":4,\"patterns\":[{\"id\":\"hook\",\"lengthBeats\":4,\"notes\":[{\"start\":0,\"len\":0.4,\"pitch\":60,\"vel\":0.8},"
    "{\"start\":2,\"len\":0.4,\"pitch\":64,\"vel\":0.8}]}],\"tracks\":[{\"name\":\"lead\",\"source\":{\"kind\":\"faust\",\"id\":\"lead_saw\"},"
    "\"clips\":[{\"pattern\":\"hook\",\"startBeat\":0,\"repeats\":3}],\"notes\":[]}]}";

// Two clips of two passes each put the 4-beat pattern at beats 0, 4, 16 and 20. Arcs join the
// middles of neighbouring passes, so arcsRig expects three, the first from 2 and the last to 22.
const char* const arcsSong =
    "{\"bpm\":120,\"lengthBars\":8,\"patterns\":[{\"id\":\"hook\",\"lengthBeats\":4,\"notes\":[{\"start\":0,\"len\":0.5,\"pitch\":60,\"vel\":0.8}]}],"
    "\"tracks\":[{\"name\":\"lead\",\"source\":{\"kind\":\"faust\",\"id\":\"lead_saw\"},\"clips\":[{\"pattern\":\"hook\",\"startBeat\":0,\"repeats\":2},"
    "{\"pattern\":\"hook\",\"startBeat\":16,\"repeats\":2}],\"notes\":[]}]}";

// A two-note figure at beats 0, 8 and 24 and two unrelated notes, as plain notes.
juce::String plainFigureSong()
{
    // The figure's notes lie 4.5 beats apart and the unrelated ones 5.5, at other pitches, so
    // those form no further repeat. The list is not in start order.
    const std::pair<double, int> notes[] = { { 0, 60 }, { 4.5, 64 }, { 8, 60 }, { 12.5, 64 }, { 24, 60 }, { 28.5, 64 }, { 16, 55 }, { 21.5, 57 } };
    juce::StringArray written;
    for (const auto& [start, pitch] : notes)
        written.add ("{\"start\":" + juce::String (start) + ",\"len\":0.5,\"pitch\":" + juce::String (pitch) + ",\"vel\":0.8}");
    return "{\"bpm\":120,\"lengthBars\":8,\"tracks\":[{\"name\":\"keys\",\"source\":{\"kind\":\"faust\",\"id\":\"lead_saw\"},\"notes\":["
           + written.joinIntoString (",") + "]}]}";
}

// Writes a scratch song, opens it (both phases) and sends its saves to `saved` under `name`.
void openScratchSong (MainComponent& w, const juce::File& file, const juce::String& text, const juce::File& saved, const juce::String& name)
{
    // The session's file and name are set last, after both open phases, so later saves go to saved
    // and not to the file just opened.
    file.replaceWithText (text);
    w.loadSong (file);
    if (w.session.songOpenPhasePending)
        w.afterSongOpened();
    w.session.songFile = saved;
    w.session.songName = name;
}

// Takes a full wildcard, so one call can cover the journals of several rig names.
void deleteScratchJournal (const juce::File& folder, const juce::String& pattern)
{
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, pattern, juce::File::findFiles))
        entry.getFile().deleteFile();
}

bool nearBeat (double a, double b) { return std::abs (a - b) < 1e-6; }

// The roll left as its Back button leaves it: a drag ended, the song saved,
// playback stopped, the engine rebuilt, the roll closed, the lanes rebuilt.
void leaveRollAsBackDoes (MainComponent& w)
{
    if (w.pianoRoll.dragMode != 0)
        w.pianoRoll.dragMode = 0;
    w.backToSong();
    w.laneStack.rebuild();
}

// A rig that edits the open song on the roll saves to a scratch file, never to the user's song.
void sendRollRigSavesAway (MainComponent& w, const juce::String& name)
{
    // Callers run this before they open the roll or edit a note, and hand the same name to
    // deleteRigJournal at the end.
    w.session.songFile = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (name + ".json");
    w.session.songName = name;
}
} // namespace

void SnapshotHarness::patternHandsRig (const SnapContext& context, const juce::String& value)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("patternHandsRig", value, false);
    const juce::File folder (value);
    const auto saved = folder.getChildFile ("_rig_ph_s.json");
    openScratchSong (*w, folder.getChildFile ("_rig_ph.json"), patternHandsSong, saved, "_rig_ph");
    w->openPianoRoll (0, true);
    auto& roll = w->pianoRoll;

    // From one selected note matchPattern has to add five, which makes six selected.
    roll.selection = { 0 };
    const int grew = roll.matchPattern();
    const int sel = (int) roll.selection.size();
    // Back to a selection of one, so that exactly one note is detached and five keep their
    // pattern.
    roll.selection = { 1 };
    const int detached = roll.detachSelection();
    // Saved here and read back from disk, so the counts below judge what the file holds and not
    // what the roll has in memory.
    w->saveSongAndJournal();

    // total stays -1 when the saved file cannot be parsed or has no track, so a failed save cannot
    // look like an empty song.
    int total = -1, bare = 0, pat = 0;
    const auto parsed = juce::JSON::parse (saved.loadFileAsString());
    Song back;
    if (! parsed.isVoid() && songFromVar (parsed, back) && ! back.tracks.empty())
    {
        total = (int) back.tracks[0].notes.size();
        // Notes whose id begins with "pat:" still belong to a pattern; the detached one is counted
        // in bare, so 5 + 1 = 6 is expected.
        for (const auto& n : back.tracks[0].notes)
            (n.id.startsWith ("pat:") ? pat : bare)++;
    }
    const bool ok = grew == 5 && sel == 6 && detached == 1 && bare == 1 && pat == 5 && total == 6;
    std::printf ("[pathands] grew=%d sel=%d detached=%d bare=%d pat=%d total=%d ok=%d\n", grew, sel, detached, bare, pat, total, (int) ok);
    std::fflush (stdout);
    w->closePianoRoll();
    folder.getChildFile ("_rig_ph.json").deleteFile();
    deleteScratchJournal (w->session.journalFolder(), "_rig_ph-*.json");
}

void SnapshotHarness::arcsRig (const SnapContext& context, const juce::String& value)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("arcsRig", value, false);
    const juce::File folder (value);
    // A reference to the navigator's live list: a refresh changes what it shows, so the first
    // song's results are taken before the second is opened.
    const auto& arcs = w->views.navigator.arcs;
    openScratchSong (*w, folder.getChildFile ("_rig_arcs.json"), arcsSong, folder.getChildFile ("_rig_arcs_s.json"), "_rig_arcs");
    w->laneStack.refreshNavigator();
    const int clipArcs = (int) arcs.size();
    // The count is tested first because arcs[2] is out of range with fewer than three.
    const bool spansOk = clipArcs == 3 && nearBeat (arcs[0].from, 2.0) && nearBeat (arcs[2].to, 22.0);

    openScratchSong (*w, folder.getChildFile ("_rig_arcs2.json"), plainFigureSong(), folder.getChildFile ("_rig_arcs2_s.json"), "_rig_arcs2");
    w->laneStack.refreshNavigator();
    const int plain = (int) arcs.size();
    // The figure starts at beats 0, 8 and 24 and its arcs are anchored 4 beats in, so two arcs run
    // 4 to 12 and 12 to 28.
    const bool chainOk = plain == 2 && nearBeat (arcs[0].from, 4.0) && nearBeat (arcs[0].to, 12.0) && nearBeat (arcs[1].from, 12.0)
                         && nearBeat (arcs[1].to, 28.0);
    const bool ok = clipArcs == 3 && spansOk && chainOk;
    std::printf ("[arcs] arcs=%d spans_ok=%d plain=%d chain_ok=%d ok=%d\n", clipArcs, (int) spansOk, plain, (int) chainOk, (int) ok);
    std::fflush (stdout);
    folder.getChildFile ("_rig_arcs.json").deleteFile();
    folder.getChildFile ("_rig_arcs2.json").deleteFile();
    // Matches the journals of both _rig_arcs and _rig_arcs2.
    deleteScratchJournal (w->session.journalFolder(), "_rig_arcs*-*.json");
}

void SnapshotHarness::pocketSelfTest (juce::Component& main)
{
    auto* w = dynamic_cast<MainComponent*> (&main);
    if (w == nullptr)
        return notBuilt ("pocketSelfTest", {}, false);
    sendRollRigSavesAway (*w, "_rig_pocket");
    if (w->session.songOpenPhasePending)
        w->afterSongOpened();
    w->openPianoRoll (0, true);
    const auto& roll = w->pianoRoll;
    // selectPocket runs first, so the rest of the chain reads the state it set, and the size tests
    // come before the index. Offset 1 must be 0.012 within 1e-9.
    const bool on = w->browserDesk.selectPocket ("slouch") && roll.pocketName == "slouch" && roll.pocketOffsets.size() > 15
                    && roll.pocketAccents.size() > 15 && std::abs (roll.pocketOffsets[1] - 0.012) < 1e-9;
    const bool missingRefused = ! w->browserDesk.selectPocket ("__no_such_pocket__");
    // An empty name switches the pocket off; the name and the offsets must both be gone
    // afterwards.
    const bool off = w->browserDesk.selectPocket ({}) && roll.pocketName.isEmpty() && roll.pocketOffsets.empty();
    leaveRollAsBackDoes (*w);
    const bool ok = on && missingRefused && off;
    std::printf ("[pocket] on=%d missing_refused=%d off=%d ok=%d\n", (int) on, (int) missingRefused, (int) off, (int) ok);
    std::fflush (stdout);
    deleteRigJournal (w->session.journalFolder(), "_rig_pocket");
}

void SnapshotHarness::mirrorSelfTest (juce::Component& main)
{
    auto* w = dynamic_cast<MainComponent*> (&main);
    if (w == nullptr)
        return notBuilt ("mirrorSelfTest", {}, false);
    auto& song = w->session.song;
    // Tested before the saves are redirected, so returning here leaves the session's file and name
    // alone.
    if (song.tracks.empty() || song.tracks[0].notes.empty())
    {
        std::puts ("[mirror] no notes");
        std::fflush (stdout);
        return;
    }
    sendRollRigSavesAway (*w, "_rig_mirror");
    if (w->session.songOpenPhasePending)
        w->afterSongOpened();
    w->openPianoRoll (0, true);
    // A copy, while now below refers to the live notes; a reference here would compare the notes
    // with themselves.
    const auto kept = song.tracks[0].notes;
    w->pianoRoll.humanizeNotes();

    const auto& now = song.tracks[0].notes;
    int moved = 0;
    juce::String text;
    for (size_t i = 0; i < now.size(); ++i)
    {
        // Changes of 1e-12 or less do not count, and a note past the old count is printed but not
        // counted as moved.
        if (i < kept.size() && (std::abs (now[i].start - kept[i].start) > 1e-12 || std::abs (now[i].vel - kept[i].vel) > 1e-12))
            ++moved;
        text << (i > 0 ? "," : "") << (int) i << ":" << juce::String (now[i].start, 12) << ":" << juce::String (now[i].vel, 12);
    }
    std::printf ("[mirror] seed=%s track=%s n=%d moved=%d notes=%s ok=%d\n", w->pianoRoll.humanizeSeed.toRawUTF8(),
                 song.tracks[0].name.toRawUTF8(), (int) now.size(), moved, text.toRawUTF8(), (int) (moved > 0));
    std::fflush (stdout);
    leaveRollAsBackDoes (*w);
    deleteRigJournal (w->session.journalFolder(), "_rig_mirror");
}
} // namespace mivodaw
