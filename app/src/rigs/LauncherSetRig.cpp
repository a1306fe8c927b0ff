// The launcher set rig: two crate loops dropped on launcher cells through
// the grid's own drop callback survive a save and a fresh read of the saved
// file (the slots, their notes, the scene names).
#include "rigs/RigArithmetic.h"
#include "rigs/SnapshotHarness.h"
#include "mainwindow/MainComponent.h"
#include "song/SongFile.h"
#include <cstdio>

namespace mivodaw
{
namespace
{
int slotNotes (const Song& song, int track, int slot)
{
    if (! juce::isPositiveAndBelow (track, (int) song.tracks.size()))
        return -1;
    const auto& slots = song.tracks[(size_t) track].slots;
    return juce::isPositiveAndBelow (slot, (int) slots.size()) ? (int) slots[(size_t) slot].notes.size() : -1;
}

bool slotFilled (const Song& song, int track, int slot)
{
    if (! juce::isPositiveAndBelow (track, (int) song.tracks.size()))
        return false;
    const auto& slots = song.tracks[(size_t) track].slots;
    return juce::isPositiveAndBelow (slot, (int) slots.size()) && slots[(size_t) slot].filled;
}
} // namespace

void SnapshotHarness::launcherSetRig (const SnapContext& context, const juce::String& value)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("launcherSetRig", value, false);
    auto& session = w->session;
    if (session.song.tracks.empty())
    {
        std::printf ("[launcher] skip=no-tracks\n");
        std::fflush (stdout);
        return;
    }
    const juce::File target (value);
    session.songFile = target;
    session.songName = "_rig_launcher";

    auto& grid = w->liveGrid;
    if (grid.onDropToSlot)
        grid.onDropToSlot (0, 1, "CRATE", "house_101");
    // The second drop names track 1: a one-track song has none, and the drop is not made there.
    if (grid.onDropToSlot && session.song.tracks.size() > 1)
        grid.onDropToSlot (1, 2, "CRATE", "trap_103");
    w->saveSongAndJournal();

    Song back;
    bool parsed = false;
    const auto parsedVar = juce::JSON::parse (target.loadFileAsString());
    if (! parsedVar.isVoid())
        parsed = songFromVar (parsedVar, back);

    const auto& song = session.song;
    const int slots = (int) song.tracks.front().slots.size();
    const int notes = slotNotes (song, 0, 1);
    const int scenes = song.scenes.size();
    const int backScenes = back.scenes.size();
    const int backNotes = parsed ? slotNotes (back, 0, 1) : -1;
    const bool backPresent = parsed && back.tracks.size() >= 2 && slotFilled (back, 0, 1) && slotFilled (back, 1, 2);
    const bool roundtrip = backPresent && notes == backNotes && scenes == backScenes;
    std::printf ("[launcher] slots=%d notes=%d scenes=%d parsed=%d back_present=%d back_notes=%d back_scenes=%d roundtrip=%d\n",
                 slots, notes, scenes, (int) parsed, (int) backPresent, backNotes, backScenes, (int) roundtrip);
    std::fflush (stdout);
    deleteRigJournal (session.journalFolder(), "_rig_launcher");
}
} // namespace mivodaw
