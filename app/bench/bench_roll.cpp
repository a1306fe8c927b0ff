// What the piano roll costs on the message thread, at 1600 x 900, on a track
// of 10,000 notes over 100 bars with eight tracks of 2,000 notes behind it
// and a proposal of 500 added and 200 removed notes; the fastest and the
// median of 5 runs, as shares of the 33.3 ms frame (goals in brackets):
//   default view     a full paint of the view the roll opens on (< 30 %)
//   whole song       a full paint zoomed out to the whole song (< 60 %)
//   playhead strip   one tick's repaint of the playhead's two strips (< 3 %)
//   kit              the step sequencer of a six-track kit of 10,000 hits, in the
//                    view it opens on (< 30 %); then zoomed out to all of them
//   bind             bindTrack with its refreshNotes (< 5 %)
//   marquee step     one marquee drag step over all notes (< 5 %)
//   move step        one move drag step of 1,000 selected notes (< 1 %)
//   before edit      a drag's onBeforeEdit (the undo step) with the track
//                    inside bench_song's large song (< 10 %)
// Each figure also shows this thread's processor time (the wall clock counts
// other programs' use of the core on a shared machine).
//   xvfb-run -a bench_roll
// For a profiler, the default view alone, many times over (or at a zoom in
// pixels per beat: 0.01 shows the whole song):
//   perf record -g bench_roll paint 200 [zoom]
#include "BenchFigures.h"
#include "LargeSong.h"
#include "ScratchProject.h"
#include "roll/PianoRollEditor.h"
#include "roll/RollPainter.h"
#include "studio/Studio.h"
#include "theme/MivoLookAndFeel.h"
#include "theme/PaintTiming.h"
#include <cstdio>

using namespace mivodaw;

namespace
{
constexpr int width = 1600, height = 900;

void report (const char* name, const bench::Both& t, const char* goal)
{
    const auto share = [] (double ms) { return 100.0 * ms / bench::frameMs; };
    std::printf ("%-16s median %8.3f ms %6.2f %%  fastest %6.2f %% | processor time median %6.2f %%, fastest %6.2f %%  (goal %s)\n", name,
                 t.wall.medianMs, share (t.wall.medianMs), share (t.wall.minMs), share (t.cpu.medianMs), share (t.cpu.minMs), goal);
}

// The bound track: 10,000 notes over 100 bars, melodic pitches; eight others
// of 2,000 notes each; the proposal's 500 added and 200 removed notes.
Song melodicSong()
{
    juce::Random random (57);
    Song song;
    song.lengthBars = 100;
    song.key = "F minor";
    song.sections = { { "Intro", 0 }, { "Verse", 16 }, { "Drop", 48 }, { "Outro", 84 } };
    for (int c = 0; c < 100; ++c)
        song.chords.push_back ({ 1.0 + c, 5, 0x121, "Fm" });
    const auto notes = [&random] (int count, int low, int span)
    {
        std::vector<SongNote> out;
        for (int i = 0; i < count; ++i)
            out.push_back ({ i * 400.0 / count, 0.1 + random.nextDouble(), low + random.nextInt (span), 0.3 + 0.7 * random.nextDouble(),
                             i % 9 == 0 ? 0.5 : 1.0, i % 5 == 0 ? "pat:p:0:1" : "" });
        return out;
    };
    for (int t = 0; t < 9; ++t)
    {
        SongTrack track;
        track.name = "Track " + juce::String (t + 1);
        track.sourceRef = "supersaw";
        track.notes = notes (t == 0 ? 10000 : 2000, 40 + 3 * t, 30);
        song.tracks.push_back (std::move (track));
    }
    return song;
}

TrackChanges proposalOf (int added, int removed)
{
    juce::Random random (99);
    TrackChanges p;
    for (int i = 0; i < added; ++i)
        p.added.push_back ({ i * 0.8, 0.5, 50 + random.nextInt (20), 0.8, 1.0, {} });
    for (int i = 0; i < removed; ++i)
        p.removed.push_back ({ i * 2.0, 0.5, 50 + random.nextInt (20), 0.8, 1.0, {} });
    return p;
}

// Six drum tracks, 10,000 hits in all, on sixteenths.
Song kitSong()
{
    Song song;
    song.lengthBars = 100;
    const char* refs[] = { "kick_909", "snare_tight", "hat_closed", "clap_909", "perc_conga", "ride" };
    for (int t = 0; t < 6; ++t)
    {
        SongTrack track;
        track.name = juce::String (refs[t]).upToFirstOccurrenceOf ("_", false, false);
        track.sourceRef = refs[t];
        for (int i = 0; i < 10000 / 6 + (t < 4 ? 1 : 0); ++i)
            track.notes.push_back ({ (i * 4 + t) % 1600 * 0.25, 0.22, 36 + t * 2 + i % 2, 0.4 + (i % 5) * 0.12, 1.0, {} });
        song.tracks.push_back (std::move (track));
    }
    return song;
}

struct Roll : PianoRollEditor
{
    juce::Image screen { juce::Image::ARGB, width, height, true };

    // A paint as the window's peer makes it: of the areas asked for (none: all).
    void paintIn (const juce::RectangleList<int>& areas = {})
    {
        juce::Graphics g (screen);
        if (! areas.isEmpty())
            g.reduceClipRegion (areas);
        paintEntireComponent (g, false);
    }
};
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    MivoLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    const auto root = bench::makeScratchProject ("mivodaw_bench_roll");

    auto song = melodicSong();
    const auto proposal = proposalOf (500, 200);
    if (argc > 1 && juce::String (argv[1]) == "paint")
    {
        Roll roll;
        roll.setSize (width, height);
        roll.proposal = [&proposal] { return &proposal; };
        roll.bindTrack (&song, 0, false);
        roll.heldBack = { 3, 7, 11 };
        roll.selection = { 10, 11, 12 };
        roll.zoom = argc > 3 ? juce::String (argv[3]).getDoubleValue() : 0.0;
        roll.paintIn();
        theme::paintStats().clear();
        // With a fourth argument "strips": only the playhead's two strips.
        juce::RectangleList<int> areas;
        if (argc > 4)
        {
            roll.chase = roll.follow = false;
            roll.setPlayheadBeat (10.0);
            for (const double at : { 10.0 - 1.0 / 15.0, 10.0 })
                areas.add ({ (int) roll.beatToX (at) - 76, 0, 82, height });
        }
        for (int i = 0, n = argc > 2 ? std::max (1, atoi (argv[2])) : 100; i < n; ++i)
            roll.paintIn (areas);
        for (const auto& [label, stat] : theme::paintStats())
            std::printf ("    %-20s %8.3f ms per call (%d calls)\n", label.c_str(), stat.totalMs / std::max (1, stat.count), stat.count);
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        return 0;
    }
    {
        Roll roll;
        roll.setSize (width, height);
        roll.proposal = [&proposal] { return &proposal; };
        roll.bindTrack (&song, 0, false);
        roll.heldBack = { 3, 7, 11 };
        roll.selection = { 10, 11, 12 };
        roll.paintIn(); // the first paint fits the rows and bakes the keys and chips

        report ("default view", bench::timedBoth ([&] { roll.paintIn(); }), "< 30 %");
        roll.zoom = 0.01; // the fit: the whole song across
        roll.paintIn();
        report ("whole song", bench::timedBoth ([&] { roll.paintIn(); }), "< 60 %");
        roll.zoom = 0;
        roll.paintIn();

        // One tick of playback: the strips of the old and the new position.
        roll.chase = roll.follow = false;
        double beat = 10.0;
        report ("playhead strip", bench::timedBoth ([&] {
                    beat += 1.0 / 15.0;
                    roll.setPlayheadBeat (beat);
                    juce::RectangleList<int> strips;
                    for (const double at : { beat - 1.0 / 15.0, beat })
                        strips.add ({ (int) roll.beatToX (at) - 76, 0, 82, height });
                    roll.paintIn (strips);
                }),
                "< 3 %");

        report ("bind", bench::timedBoth ([&] { roll.bindTrack (&song, 0, false); }), "< 5 %");

        // A marquee step over all notes: the whole song in view, the rectangle across it.
        roll.zoom = 0.01;
        roll.updateScrollRange();
        roll.scrollY = 0;
        roll.rowZoom = 6;
        roll.press ({ { 60, 2 }, true, false, false, true });
        int step = 0;
        report ("marquee step", bench::timedBoth ([&] { roll.drag ({ { width - 20 - (step++ % 7), height - 70 }, true, false, false, true }); }),
                "< 5 %");
        roll.release();
        std::printf ("                 (the marquee selected %d notes)\n", (int) roll.selection.size());

        // A move step of 1,000 selected notes.
        roll.bindTrack (&song, 0, false);
        roll.resized();
        roll.zoom = 20;
        roll.scrollY = roll.rowOfPitch[70] * 14.0;
        for (std::size_t i = 0; i < 1000; ++i)
            roll.selection.insert (i);
        const auto& first = song.tracks[0].notes[0];
        const auto grab = roll.noteBounds (first).getCentre().toInt();
        roll.press ({ grab });
        report ("move step", bench::timedBoth ([&] { roll.drag ({ grab + juce::Point<int> (20 * (1 + step++ % 5), 14 * (step % 3)) }); }), "< 1 %");
        roll.release();
    }

    // The kit: the bound track first, the five other drum tracks below it.
    {
        auto kit = kitSong();
        Roll roll;
        roll.setSize (width, height);
        roll.drumMode = true;
        roll.bindTrack (&kit, 0, false);
        roll.paintIn();
        std::printf ("                 (the kit shows %d lanes)\n", (int) roll.rows.size());
        report ("kit", bench::timedBoth ([&] { roll.paintIn(); }), "< 30 %");
        roll.zoom = 0.01; // the whole song: every hit in view
        roll.paintIn();
        report ("kit, whole song", bench::timedBoth ([&] { roll.paintIn(); }), "-");
    }

    // The undo step a drag takes first, with the track in the large song.
    {
        studio::Studio studio { base::ProjectPaths { root } };
        auto& session = studio.songSession;
        session.song = bench::makeLargeSong (false);
        session.pushUndo(); // the step before: every track shared from here on
        Roll roll;
        roll.setSize (width, height);
        roll.onBeforeEdit = [&session]
        {
            session.pushUndo();
            return true;
        };
        roll.bindTrack (&session.song, 17, false);
        auto& notes = session.song.tracks[17].notes;
        int n = 0;
        report ("before edit", bench::timedBoth ([&] { roll.onBeforeEdit(); }, [&] { notes[(size_t) (n++ % 100)].start += 0.25; }), "< 10 %");
    }

    // With MIVODAW_PERF_PAINT set: the paint stages, per call.
    for (const auto& [label, stat] : theme::paintStats())
        std::printf ("    %-20s %8.3f ms per call (%d calls)\n", label.c_str(), stat.totalMs / std::max (1, stat.count), stat.count);
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    root.deleteRecursively();
    return 0;
}
