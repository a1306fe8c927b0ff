// The banked-take rigs: a loop-record take made live on the first lane (its
// live notes banked as the only take), and the beats 0..2 of a banked take
// comped into it (only the live notes in the range replaced, the take still
// banked). Each edits the open song, saving to the switch's file under its
// scratch name, through the lane's own take operations.
#include "mainwindow/MainComponent.h"
#include "rigs/RigArithmetic.h"
#include "rigs/SnapshotHarness.h"
#include "song/SongFile.h"
#include "takes/TakeBank.h"
#include <cstdio>

namespace mivodaw
{
namespace
{
// Start and length are in beats. Velocity and chance are fixed, so the rigs can tell their notes
// apart by pitch and start alone.
SongNote bankRigNote (double start, double length, int pitch)
{
    SongNote n;
    n.start = start;
    n.len = length;
    n.pitch = pitch;
    n.vel = 0.8;
    n.chance = 1.0;
    return n;
}

// The rig take, "take 1 (rec)", as the whole bank of the first lane.
void bankRigTake (MainComponent& w, const std::vector<SongNote>& notes)
{
    // Needs a song with at least one track, since front() on an empty list is undefined; both rigs
    // return early in that case.
    takes::setBankedTakes (w.session.song.tracks.front(), juce::Array<juce::var> { notesToVar ("take 1 (rec)", notes) });
}

void printRigLine (const juce::String& line)
{
    // Flushed at once, so the line is out even when the output is buffered and the program ends
    // soon after.
    std::printf ("%s\n", line.toRawUTF8());
    std::fflush (stdout);
}
} // namespace

// Banks two known notes as take 0, swaps that take with the live notes and checks both sides of
// the exchange: the lane must hold the two notes, the bank as many notes as the lane had before.
void SnapshotHarness::takesRig (const SnapContext& context, const juce::String& value)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("takesRig", value, false);
    auto& session = w->session;
    if (session.song.tracks.empty())
        return printRigLine ("[takes] no song");
    // Set before the first edit, so that a save made by the swap goes to the switch's file. The
    // journal clean-up at the end uses the same name.
    session.songFile = juce::File (value);
    session.songName = "_rig_takes";

    const int before = (int) session.song.tracks.front().notes.size();
    bankRigTake (*w, { bankRigNote (0.0, 1.0, 60), bankRigNote (1.0, 1.0, 64) });
    w->takeDesk.swapLaneTake (0, 0);
    const auto& lane = session.song.tracks.front();
    const int after = (int) lane.notes.size();
    const auto* bank = lane.extra.getProperty ("takes", {}).getArray();
    // -1 means the lane has no bank at all, which keeps it apart from an empty bank's 0.
    const int takesLeft = bank != nullptr ? bank->size() : -1;
    const int bankedLive = bank != nullptr && bank->size() == 1 ? (int) notesFromVar ((*bank)[0]).size() : -1;
    // The count is tested first because it guards the two index reads. A lane of 7 notes should
    // print before=7 after=2 banked_live_notes=7 takes_left=1 ok=1.
    const bool ok = after == 2 && lane.notes[0].pitch == 60 && lane.notes[1].pitch == 64 && bankedLive == before;
    printRigLine ("[takes] before=" + juce::String (before) + " after=" + juce::String (after) + " banked_live_notes="
                  + juce::String (bankedLive) + " takes_left=" + juce::String (takesLeft) + " ok=" + juce::String (ok ? 1 : 0));
    deleteRigJournal (session.journalFolder(), "_rig_takes");
}

void SnapshotHarness::compRig (const SnapContext& context, const juce::String& value)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("compRig", value, false);
    auto& session = w->session;
    if (session.song.tracks.empty())
        return printRigLine ("[comp] no song");
    session.songFile = juce::File (value);
    session.songName = "_rig_comp";

    // Looks the notes up anew on each call, so the same lambda serves before and after the comp
    // and holds no reference across the edit.
    const auto count = [&] (auto&& test)
    {
        const auto& notes = session.song.tracks.front().notes;
        return (int) std::count_if (notes.begin(), notes.end(), test);
    };
    // A note belongs to the side its start falls on: one that starts at 1.9 and rings past beat 2
    // is inside, one at exactly 2.0 is outside.
    const auto inside = [] (const SongNote& n) { return n.start < 2.0; };
    const auto outside = [] (const SongNote& n) { return n.start >= 2.0; };
    const int liveInside = count (inside), liveOutside = count (outside);
    // One note on each side of beat 2. Pitch 61 at 0.5 should land in the lane, pitch 62 at 4.0
    // should stay in the bank.
    bankRigTake (*w, { bankRigNote (0.5, 0.5, 61), bankRigNote (4.0, 0.5, 62) });
    w->takeDesk.compTakeBars (0, 0, 0.0, 2.0);
    const int insideNow = count (inside), outsideNow = count (outside);
    const int landed = count ([] (const SongNote& n) { return n.pitch == 61 && n.start < 2.0; });
    const bool keptOut = count ([] (const SongNote& n) { return n.pitch == 62; }) == 0;
    const auto* bank = session.song.tracks.front().extra.getProperty ("takes", {}).getArray();
    const bool stillBanked = bank != nullptr && bank->size() == 1;
    // With 5 live notes inside and 12 outside, a pass reads 5->1 and 12->12. The pitch 62 test
    // searches the whole lane, so it presumes a lane with no live 62 from beat 2 on.
    const bool ok = insideNow == 1 && landed == 1 && outsideNow == liveOutside && keptOut && stillBanked;
    const auto flag = [] (bool b) { return juce::String (b ? 1 : 0); };
    printRigLine ("[comp] live_inside=" + juce::String (liveInside) + "->" + juce::String (insideNow) + " live_outside="
                  + juce::String (liveOutside) + "->" + juce::String (outsideNow) + " take_note_landed=" + juce::String (landed)
                  + " take_note_outside_kept_out=" + flag (keptOut) + " take_still_banked=" + flag (stillBanked) + " ok=" + flag (ok));
    deleteRigJournal (session.journalFolder(), "_rig_comp");
}
} // namespace mivodaw
