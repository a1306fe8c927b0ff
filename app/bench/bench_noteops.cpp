// What the piano roll's note operations and key edits cost on the message
// thread: a track of 10,000 notes with 5,000 selected (for the strums and
// arpeggios, 2,500 four-note chords), each operation alone from the same
// start; the fastest and the median of 5 runs, as shares of the 33.3 ms
// frame (goals in brackets):
//   every operation of the menu, the selection commands and the key edits (< 10 %)
//   copy and paste of 10,000 notes as clipboard text                       (< 100 %)
//   held-back proposal notes over 10,000 added notes                       (< 5 %)
//   one operation with its undo step on bench_song's large song            (report)
// The humanize figure is the roll's own part: the producer's kernel is a
// stand-in here that answers at once. Each figure also shows this thread's
// processor time (the wall clock counts other programs on a shared machine).
//   xvfb-run -a bench_noteops
#include "BenchFigures.h"
#include "LargeSong.h"
#include "ScratchProject.h"
#include "roll/PianoRollEditor.h"
#include "roll/RollRows.h"
#include "song/NotesClipboard.h"
#include "studio/Clipboard.h"
#include "studio/Studio.h"
#include "theme/MivoLookAndFeel.h"
#include <cstdio>

using namespace mivodaw;

namespace
{
void report (const char* name, const bench::Both& t, const char* goal)
{
    const auto share = [] (double ms) { return 100.0 * ms / bench::frameMs; };
    std::printf ("%-22s median %8.3f ms %6.2f %%  fastest %6.2f %% | processor time median %6.2f %%, fastest %6.2f %%  (goal %s)\n", name,
                 t.wall.medianMs, share (t.wall.medianMs), share (t.wall.minMs), share (t.cpu.medianMs), share (t.cpu.minMs), goal);
}

// 10,000 notes over 400 beats: single notes, or (chords) 2,500 four-note chords.
Song noteSong (bool chords)
{
    juce::Random random (58);
    Song song;
    song.lengthBars = 110;
    song.key = "C minor";
    SongTrack track;
    track.name = "Keys";
    track.sourceRef = "supersaw";
    for (int i = 0; i < 10000; ++i)
    {
        const double start = chords ? (i / 4) * 0.16 : i * 0.04;
        const int pitch = chords ? 48 + (i % 4) * 4 + (i / 4) % 5 : 40 + random.nextInt (40);
        track.notes.push_back ({ start, chords ? 0.15 : 0.03 + 0.2 * random.nextDouble(), pitch, 0.3 + 0.6 * random.nextDouble(), 1.0, {} });
    }
    song.tracks.push_back (std::move (track));
    return song;
}

struct NoteBench
{
    Song start, song;
    PianoRollEditor roll;

    const std::size_t group; // every other note, or every other chord, is selected

    explicit NoteBench (bool chords) : start (noteSong (chords)), song (start), group (chords ? 4u : 1u)
    {
        roll.setSize (1600, 900);
        roll.bindTrack (&song, 0, false);
        roll.onBeforeEdit = [] { return true; };
        roll.onReceipt = [] (const juce::String&, int, const juce::String&) {};
        roll.humanizeKernel = [] (int, const std::vector<std::size_t>& set, const juce::String&) { return (int) set.size(); };
        roll.grid = 0.25;
    }

    // The song as it started and every other note (every other chord) selected; not timed.
    void reset()
    {
        song.tracks[0].notes = start.tracks[0].notes;
        roll.refreshNotes();
        roll.selection.clear();
        for (std::size_t i = 0; i < song.tracks[0].notes.size(); ++i)
            if ((i / group) % 2 == 0)
                roll.selection.insert (roll.selection.end(), i);
        roll.playheadBeat = 200.0;
    }

    void time (const char* name, const std::function<void()>& op, const char* goal = "< 10 %")
    {
        report (name, bench::timedBoth (op, [this] { reset(); }), goal);
    }
};
} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    MivoLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    const auto root = bench::makeScratchProject ("mivodaw_bench_noteops");
    studio::clipboard().useStringForTesting(); // the desktop's clipboard is not the benchmark's

    {
        NoteBench b (false);
        b.reset();
        std::printf ("(%d notes, %d selected)\n", (int) b.song.tracks[0].notes.size(), (int) b.roll.selection.size());
        auto& r = b.roll;
        b.time ("quantize 50 %", [&] { r.quantizeNotes (0.5); });
        b.time ("humanize", [&] { r.humanizeNotes(); });
        b.time ("mirror", [&] { r.mirrorNotes(); });
        b.time ("retrograde", [&] { r.retrogradeNotes(); });
        b.time ("stretch x2", [&] { r.stretchNotes (2.0); });
        b.time ("velocity ramp", [&] { r.velocityRamp (true); });
        b.time ("repeat right", [&] { r.repeatRight(); });
        b.time ("select same pitch", [&] { r.selectSamePitch (60); });
        b.time ("select stacked", [&] { r.selectStacked(); });
        b.time ("all copies (pattern)", [&] { r.matchPattern(); });
        b.time ("legato", [&] { r.legato(); });
        b.time ("invert selection", [&] { r.invertSelection(); });
        b.time ("detach copies", [&] { r.detachSelection(); });
        b.time ("select all (ctrl+A)", [&] { r.selectAllNotes(); });
        b.time ("copy (ctrl+C)", [&] { r.copyNotes(); });
        b.time ("paste (ctrl+V)", [&] { r.pasteNotes(); }, "< 10 %");
        b.time ("duplicate (ctrl+D)", [&] { r.duplicateNotes(); });
        b.time ("nudge (arrow)", [&] { r.nudgeNotes (true, false); });
        b.time ("transpose (up)", [&] { r.transposeNotes (1); });
        b.time ("delete", [&] { r.deleteSelectedNotes(); });
        b.time ("zoom to fit (Z)", [&] { r.zoomToFit (false); });
    }
    {
        NoteBench b (true);
        b.reset();
        std::printf ("(%d notes in four-note chords, %d selected)\n", (int) b.song.tracks[0].notes.size(), (int) b.roll.selection.size());
        auto& r = b.roll;
        b.time ("strum up 30 ms", [&] { r.strumNotes (true, 30.0); });
        b.time ("arpeggio up", [&] { r.arpeggiateNotes (0); });
        b.time ("arpeggio up-down", [&] { r.arpeggiateNotes (2); });
    }

    // The clipboard text of 10,000 notes, written and read back.
    {
        const auto notes = noteSong (false).tracks[0].notes;
        juce::String text;
        report ("copy text 10,000", bench::timedBoth ([&] { text = blockClipboardText (notes, {}); }), "< 100 %");
        std::vector<SongNote> back;
        report ("paste text 10,000", bench::timedBoth ([&] { back = parseNotesClipboard (text); }), "< 100 %");
        std::printf ("                       (%d characters, %d notes back)\n", text.length(), (int) back.size());
    }

    // Held-back proposal notes: 10,000 added notes, half of them held.
    {
        TrackChanges record;
        std::map<juce::String, std::set<juce::String>> held;
        const auto notes = noteSong (false).tracks[0].notes;
        for (std::size_t i = 0; i < notes.size(); ++i)
        {
            record.added.push_back (notes[i]);
            if (i % 2 == 0)
                held["Keys"].insert (noteKey (notes[i]));
        }
        std::set<size_t> marks;
        report ("held-back notes", bench::timedBoth ([&] { marks = roll::heldAddedNotes (&record, "Keys", held); }), "< 5 %");
        std::printf ("                       (%d marked)\n", (int) marks.size());
    }

    // One operation with its undo step, the track inside the large song.
    {
        studio::Studio studio { base::ProjectPaths { root } };
        auto& session = studio.songSession;
        session.song = bench::makeLargeSong (false);
        session.pushUndo();
        PianoRollEditor r;
        r.setSize (1600, 900);
        r.onBeforeEdit = [&session]
        {
            session.pushUndo();
            return true;
        };
        r.bindTrack (&session.song, 17, false);
        const auto count = session.song.tracks[17].notes.size();
        report ("transpose, large song", bench::timedBoth ([&] { r.transposeNotes (1); },
                                                           [&] {
                                                               r.selection.clear();
                                                               for (std::size_t i = 0; i < count; i += 2)
                                                                   r.selection.insert (r.selection.end(), i);
                                                           }),
                "report");
        std::printf ("                       (%d notes on the track, %d tracks)\n", (int) count, (int) session.song.tracks.size());
    }

    studio::clipboard().restoreSystem();
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    root.deleteRecursively();
    return 0;
}
