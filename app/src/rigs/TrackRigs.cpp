// The track rigs of the dispatcher: groups written and read back and shown as
// lane families, a group bar's trim step, a duck and an LFO added and both
// removed, the roll's drum stage (strike, re-strike, erase, the tower of a
// melodic lane) and a step's accent cycle. Each edits the open song through
// the commands the lanes, bars, menus and roll run, with saves sent to the
// switch's file and the journal copies deleted at the end.
#include "rigs/RigArithmetic.h"
#include "rigs/RigTexts.h"
#include "rigs/SnapshotHarness.h"
#include "bridge/BridgeRoutines.h"
#include "editing/DrumSteps.h"
#include "editing/RoutingEdits.h"
#include "mainwindow/MainComponent.h"
#include "editing/EditContext.h"
#include "song/SongFile.h"
#include <cmath>
#include <cstdio>

namespace mivodaw
{
namespace
{
void trackRigSaysLine (const juce::String& line)
{
    std::printf ("%s\n", line.toRawUTF8());
    std::fflush (stdout);
}

// Called by each rig after its early returns and before its first edit, so a skipped rig leaves
// the session's file and name alone. The rig name has to match the one given to deleteRigJournal
// at the end.
void redirectTrackRigSaves (MainComponent& w, const juce::String& target, const juce::String& rigName)
{
    w.session.songFile = juce::File (target);
    w.session.songName = rigName;
}

// Members are listed by track name, not by index, which is why the rigs read the names from the
// open song.
SongGroup rigGroup (const juce::String& name, const juce::StringArray& members, double gainDb)
{
    SongGroup g;
    g.name = name;
    g.tracks = members;
    g.gainDb = gainDb;
    return g;
}

// The -1 for a lane out of range cannot equal an expected count, so a missing lane fails the check
// instead of being read past the end.
int laneModulatorCount (const MainComponent& w, int lane)
{
    return juce::isPositiveAndBelow (lane, w.lanes.size()) ? w.lanes[lane]->modulatorCount : -1;
}

// The roll's kit view: its rows carry another track's drums.
bool rollShowsKit (const PianoRollEditor& roll)
{
    // A roll that lists only its own track is no kit view: for track 3, {3} gives false and {3, 4}
    // gives true.
    for (const auto t : roll.kitTracks)
        if (t != roll.trackIndex)
            return true;
    return false;
}
} // namespace

// Checks the groups twice: first as data, written to the target file and parsed into a second
// song, then on screen, as the families the lane stack builds from the open song.
void SnapshotHarness::groupsRig (const SnapContext& context, const juce::String& value)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("groupsRig", value, false);
    auto& song = w->session.song;
    if (song.tracks.size() < 4)
        return trackRigSaysLine ("[groups] need 4 tracks");
    redirectTrackRigSaves (*w, value, "_rig_groups");
    // The song's own groups go first, since the checks below count on exactly two groups with
    // "drums" at index 0.
    song.groups.clear();
    song.groups.push_back (rigGroup ("drums", { song.tracks[0].name, song.tracks[1].name }, 3.0));
    song.groups.push_back (rigGroup ("melodic", { song.tracks[2].name, song.tracks[3].name }, 0.0));

    const juce::File target (value);
    // Several lines, 15 decimal places and CR LF, the form the song writer uses, so the read-back
    // meets the same text as a saved song.
    target.replaceWithText (juce::JSON::toString (songToVar (song), false, 15), false, false, "\r\n");
    Song back;
    back.version = 1;
    back.bpm = 120.0;
    back.lengthBars = 4.0;
    const auto parsed = juce::JSON::parse (target.loadFileAsString());
    // Text that does not parse gives a void value; the test stops there and songFromVar is not
    // called on it.
    bool read = ! parsed.isVoid() && songFromVar (parsed, back);
    // Summed over all groups that name the track, so a track filed twice shows up: two groups of
    // 3.0 would give 6.0 and fail the check.
    double trackZeroTrim = 0.0;
    for (const auto& g : back.groups)
        if (g.tracks.contains (song.tracks[0].name))
            trackZeroTrim += g.gainDb;
    // The order matters: the group count is tested before groups[0] is read. The "melodic" group
    // has no gain, so a track in it must come back with a trim of 0.
    const bool rt = read && back.groups.size() == 2 && back.groups[0].tracks.size() == 2 && std::abs (back.groups[0].gainDb - 3.0) < 1e-9
                    && std::abs (trackZeroTrim - 3.0) < 1e-9 && std::abs (groupTrimDb (back, song.tracks[2].name)) < 1e-9;

    // The groups were put straight into the song, past any edit command, so the lanes must be
    // rebuilt before their families are read.
    w->laneStack.rebuild();
    const int bars = (int) w->views.laneFamilies.size();
    bool drumsBar = false;
    for (const auto& f : w->views.laneFamilies)
        drumsBar = drumsBar || f.key == "drums";
    // More than one bar is enough, not exactly two, as the song may have tracks beyond the four
    // grouped here.
    const bool ok = rt && bars > 1 && drumsBar;
    std::printf ("[groups] rt=%d bars=%d drumsbar=%d ok=%d\n", (int) rt, bars, (int) drumsBar, (int) ok);
    std::fflush (stdout);
    song.groups.clear();
    w->laneStack.rebuild();
    deleteRigJournal (w->session.journalFolder(), "_rig_groups");
}

// Steps the trim of one group and looks for the new gain in two places, the song's group and the
// bar that shows it.
void SnapshotHarness::groupTrimRig (const SnapContext& context, const juce::String& value)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("groupTrimRig", value, false);
    auto& song = w->session.song;
    if (song.tracks.size() < 2)
        return trackRigSaysLine ("[gtrim] need tracks");
    redirectTrackRigSaves (*w, value, "_rig_gtrim");
    song.groups.clear();
    song.groups.push_back (rigGroup ("drums", { song.tracks[0].name, song.tracks[1].name }, 3.0));
    w->laneStack.rebuild();

    // Stays null when no header is called "drums". The step is then sent through the lane stack
    // instead, but chip and moved are both false and the rig fails.
    GroupBar* bar = nullptr;
    for (auto* b : w->views.familyHeaders)
        if (b->name == "drums")
            bar = b;
    const bool chip = bar != nullptr && bar->hasGain && std::abs (bar->gainDb - 3.0) < 1e-9;
    // One step of the bar's trim, as its drag hands it over.
    if (bar != nullptr && bar->onTrim)
        bar->onTrim (2.5);
    else
        w->laneStack.familyTrimAction ("drums", 2.5);
    // The step is relative: 3.0 + 2.5 = 5.5. The bar found before the step is read again here, so
    // the check relies on the step updating that bar in place.
    const bool moved = ! song.groups.empty() && std::abs (song.groups[0].gainDb - 5.5) < 1e-9 && bar != nullptr
                       && std::abs (bar->gainDb - 5.5) < 1e-9;
    const bool ok = moved && chip;
    std::printf ("[gtrim] chip=%d moved=%d ok=%d\n", (int) chip, (int) moved, (int) ok);
    std::fflush (stdout);
    song.groups.clear();
    w->laneStack.rebuild();
    deleteRigJournal (w->session.journalFolder(), "_rig_gtrim");
}

void SnapshotHarness::modsRig (const SnapContext& context, const juce::String& value)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("modsRig", value, false);
    auto& song = w->session.song;
    int kick = -1, bass = -1;
    for (int i = 0; i < (int) song.tracks.size(); ++i)
    {
        // The first track whose name contains the word wins, in any case: "Sub Bass" counts as a
        // bass. A song lacking either one is skipped, not failed.
        const auto lower = song.tracks[(size_t) i].name.toLowerCase();
        if (kick < 0 && lower.contains ("kick"))
            kick = i;
        if (bass < 0 && lower.contains ("bass"))
            bass = i;
    }
    if (kick < 0 || bass < 0)
        return trackRigSaysLine ("[mods] skip=no kick/bass");
    redirectTrackRigSaves (*w, value, "_rig_mods");
    // Copies, as the edits below change the song while the checks still need the names to build
    // the expected targets.
    const auto kickName = song.tracks[(size_t) kick].name, bassName = song.tracks[(size_t) bass].name;
    const int before = (int) song.modulators.size();

    auto edit = mivodaw::editing::editContextNow (w->studio, w->actions);
    editing::addTrackDucking (edit, bass, kickName);
    const int after = (int) song.modulators.size();
    const int chip = laneModulatorCount (*w, bass);
    bool shape = false;
    if (! song.modulators.empty())
    {
        const auto& m = song.modulators.back();
        // A duck is a follower that listens to the kick and acts on the bass track's gain; the
        // depth must be negative, or the kick would raise the bass.
        shape = m.kind == "follower" && m.source == kickName && m.target == "tracks." + bassName + ".gainDb" && m.depth < 0.0;
    }
    editing::addLfo (edit, bass, "pan", "1/4", 0.5);
    bool lfoShape = false;
    if (! song.modulators.empty())
    {
        const auto& m = song.modulators.back();
        lfoShape = m.kind == "lfo" && m.sync == "1/4" && m.target == "tracks." + bassName + ".pan";
    }
    const int chipWithTwo = laneModulatorCount (*w, bass);
    // The lane menu's remove, twice, on the newest modulator each time.
    for (int i = 0; i < 2 && ! song.modulators.empty(); ++i)
    {
        // Worked out anew on each pass because the list shrinks. The modulator is copied first, so
        // the call does not get a reference to the element it removes.
        const auto last = song.modulators.size() - 1;
        const auto captured = song.modulators[last];
        editing::removeModulator (edit, last, captured);
    }
    const int afterRemove = (int) song.modulators.size();
    // The chip must read 1 after the duck, so the bass lane has to start without modulators. With
    // 2 in the song, a pass prints before=2 after=3 after_remove=2. The LFO's shape and the chip
    // with two are printed but do not count towards ok.
    const bool ok = after == before + 1 && chip == 1 && shape && afterRemove == before;
    std::printf ("[mods] lfo_shape=%d chip_with_two=%d\n", (int) lfoShape, chipWithTwo);
    std::printf ("[mods] before=%d after=%d chip=%d shape=%d after_remove=%d ok=%d\n", before, after, chip, (int) shape, afterRemove, (int) ok);
    std::fflush (stdout);
    deleteRigJournal (w->session.journalFolder(), "_rig_mods");
}

void SnapshotHarness::drumStageRig (const SnapContext& context, const juce::String& value)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("drumStageRig", value, false);
    auto& song = w->session.song;
    int drum = -1, melodic = -1;
    for (int i = 0; i < (int) song.tracks.size(); ++i)
    {
        const auto& t = song.tracks[(size_t) i];
        if (t.notes.empty())
            continue;
        // The reference picks which of the two indexes to fill, and the test below it keeps the
        // first lane of each kind. Lanes without notes were passed over above.
        auto& slot = rigIsDrumTrackName (t.name) ? drum : melodic;
        if (slot < 0)
            slot = i;
    }
    if (drum < 0)
        return trackRigSaysLine ("[drumstage] no drum lane");
    redirectTrackRigSaves (*w, value, "_rig_drumstage");
    auto& roll = w->pianoRoll;
    // Goes through the song by index on each call, so it stays right when an edit moves the
    // track's notes in memory.
    auto noteCount = [&song, drum] { return (int) song.tracks[(size_t) drum].notes.size(); };

    w->openPianoRoll (drum, true);
    const bool machine = roll.drumMode;
    const int c0 = noteCount();
    const int r1 = roll.addNoteAtCell (0, 1.25);
    const bool strike = r1 >= 0 && noteCount() == c0 + 1;
    // The same cell again must give the same result and add nothing. From 16 notes the count goes
    // 17 after the strike, 17 after the second, and 16 after the erase.
    const int r2 = roll.addNoteAtCell (0, 1.25);
    const bool nodup = r2 == r1 && noteCount() == c0 + 1;
    bool erase = false;
    // The erase is tried only when the roll can be edited and has a song, rows and a valid track;
    // otherwise erase stays false and the rig fails.
    if (! roll.readOnly && roll.song != nullptr && ! roll.rows.empty()
        && juce::isPositiveAndBelow (roll.trackIndex, (int) song.tracks.size()))
        erase = roll.removeNoteAtCell (0, 1.25) >= 0 && noteCount() == c0;
    // Starts true so that a song with no melodic lane can still pass.
    bool towerOnMelodic = true;
    if (melodic >= 0)
    {
        w->openPianoRoll (melodic, true);
        towerOnMelodic = ! roll.drumMode;
    }
    w->closePianoRoll();
    w->openPianoRoll (drum, true);
    const bool whole = machine && strike && nodup && erase && towerOnMelodic;
    bool velLane = true, ok = whole;
    // On the drum stage the rig also needs rows of this track alone, so a kit view fails it. The
    // other branch runs only when the reopened roll is not in drum mode.
    if (roll.drumMode)
    {
        velLane = ! rollShowsKit (roll);
        ok = whole && velLane;
    }
    else if (rollShowsKit (roll) && roll.getHeight() <= 149)
    {
        velLane = false;
        ok = false;
    }
    const auto& drumNotes = song.tracks[(size_t) drum].notes;
    const auto gm = rigGmDrumName (drumNotes.empty() ? -1 : drumNotes.front().pitch);
    std::printf ("[drumstage] machine=%d strike=%d nodup=%d erase=%d tower_on_melodic=%d vel_lane=%d gm=%s ok=%d\n", (int) machine,
                 (int) strike, (int) nodup, (int) erase, (int) towerOnMelodic, (int) velLane, gm.toRawUTF8(), (int) ok);
    std::fflush (stdout);
    deleteRigJournal (w->session.journalFolder(), "_rig_drumstage");
}

void SnapshotHarness::accentRig (const SnapContext& context, const juce::String& value)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("accentRig", value, false);
    auto& song = w->session.song;
    if (song.tracks.empty())
        return trackRigSaysLine ("[accent] no song");
    redirectTrackRigSaves (*w, value, "_rig_accent");
    auto& notes = song.tracks[0].notes;
    // Empties the quarter-beat step at beat 3, so the cycle starts from no note. Both bounds sit a
    // millionth early: a note at 2.9999995 through rounding still belongs to the step, while one
    // at 3.25 stays.
    notes.erase (std::remove_if (notes.begin(), notes.end(), [] (const SongNote& n) { return n.start >= 2.999999 && n.start < 3.249999; }),
                 notes.end());
    auto edit = mivodaw::editing::editContextNow (w->studio, w->actions);
    // Four calls for three levels: 0.9 for the new note, then 0.6 and 0.35, and the fourth shows
    // the cycle coming round to 0.9.
    double v[4];
    for (auto& a : v)
        a = editing::cycleStepAccent (edit, 0, 3.0);
    const bool ok = std::abs (v[0] - 0.9) < 1e-6 && std::abs (v[1] - 0.6) < 1e-6 && std::abs (v[2] - 0.35) < 1e-6 && std::abs (v[3] - 0.9) < 1e-6;
    std::printf ("[accent] v=%.2f %.2f %.2f %.2f ok=%d\n", v[0], v[1], v[2], v[3], (int) ok);
    std::fflush (stdout);
    deleteRigJournal (w->session.journalFolder(), "_rig_accent");
}
} // namespace mivodaw
