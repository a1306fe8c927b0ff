// Hand edits on bench_song's large song (64 tracks x 4,000 notes), file
// writes excluded (the session has no song file), as shares of the 33.3 ms
// frame of the 30 Hz timer, median (and least) of 5:
//
//   move    a one-note block move with its undo snapshot and commit (goal < 100 %)
//   check   what the block move meets before its change stays, on this
//           song of 256,000 notes: the take guard and the song's limits
//           (its counts and launcher loops whole, the reach of the track the
//           notes went into) (goal < 1 %); beside it the same limits read
//           over the whole song, and the reach alone over the whole song,
//           which was the check of every edit before
//   fader   one step of a fader drag through setTrackGain, the take guard
//           in it, per step; beside it the guard alone (goal < 1 %)
//   undo    its undo with the note reselected and the engine's delta (goal < 200 %)
//   insert  inserting 4 bars (goal < 300 %)
//   receipt one hand receipt appended
//   memory  held by sixty undo steps of the song (goal < 1 GiB)
//
// and on the song's reach (100,000 bars), each a share of the frame (goal < 30 %):
//
//   paste at limit    a clip pasted so that it ends on the limit (the song
//                     grows to it), with its undo step and the reach check
//   paste refused     a clipboard text a trillion beats out, refused
//   navigator limit   the navigator's model rebuilt after a one-note edit of a
//                     song at the limit: 8 instrument tracks of one note a bar
//                     (a four-bar phrase, so the repeat arcs are searched) and
//                     2 audio tracks of clips, 100,000 bars in all
//   navigator cold    (reported) the same model built with nothing kept from
//                     a build before (the song just opened)
//   navigator draw    (reported) that model drawn into the navigator's picture
//
//   bench_editing [--no-engine]
#include "LargeSongSession.h"
#include "BenchFigures.h"
#include "ScratchProject.h"
#include "agentlink/HandReceipts.h"
#include "base/Env.h"
#include "editing/BlockClipboardEdits.h"
#include "editing/BlockEdits.h"
#include "editing/TimeEdits.h"
#include "lanes/Navigator.h"
#include "studio/Clipboard.h"
#include "studio/StripLevels.h"
#include "studio/Studio.h"
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>

using namespace mivodaw;

namespace
{
using namespace mivodaw::bench;

size_t heapInUse()
{
    const auto info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// A song at the reach limit: 100,000 bars of 4/4, eight instrument tracks
// playing a four-bar phrase of one note a bar, two audio tracks of clips.
Song songAtTheLimit()
{
    Song s;
    s.lengthBars = maxSongBars;
    for (int t = 0; t < 10; ++t)
    {
        SongTrack track;
        track.id = track.name = "Track " + juce::String (t + 1);
        track.sourceRef = "test_sine";
        if (t >= 8)
        {
            track.sourceKind = "audio";
            for (double beat = 0; beat < 4.0 * maxSongBars; beat += 4096.0)
            {
                SongAudioClip c;
                c.file = "songs/media/a.wav";
                c.startBeat = beat + 64.0 * t;
                c.lengthBeats = 1024.0;
                track.audioClips.push_back (c);
            }
        }
        else
            for (int bar = 0; bar < (int) maxSongBars; ++bar)
                track.notes.push_back ({ 4.0 * bar + (bar % 4), 1.0, 48 + t + 2 * (bar % 4), 0.8, 1.0, {} });
        s.tracks.push_back (std::move (track));
    }
    return s;
}

// A step a thousandth of the steps of a run: microseconds each.
void reportPerStep (const char* name, Figures f, int steps)
{
    const double minUs = 1000.0 * f.minMs / steps, medianUs = 1000.0 * f.medianMs / steps;
    std::printf ("%-24s min %8.3f us (%8.5f %%)  median %8.3f us (%8.5f %%) of the frame\n", name, minUs, 0.1 * minUs / frameMs,
                 medianUs, 0.1 * medianUs / frameMs);
}

void faderFigures (studio::Studio& studio)
{
    constexpr int steps = 1000;
    auto& session = studio.songSession;
    const double start = session.song.tracks[3].gainDb;
    bool allowed = true;
    reportPerStep ("fader step", timedRuns ([&] (int) {
                       for (int i = 0; i < steps; ++i)
                           allowed = studio::setTrackGain (session, studio.engine, 3, start - 0.01 * (i % 100)) && allowed;
                   }), steps);
    reportPerStep ("fader step (guard alone)", timedRuns ([&] (int) {
                       for (int i = 0; i < steps; ++i)
                           allowed = session.editGuard() && allowed;
                   }), steps);
    if (! allowed)
        std::printf ("  (the fader was refused)\n");
    studio::setTrackGain (session, studio.engine, 3, start);
}

void reachFigures (studio::SongSession& session, editing::EditContext& ctx)
{
    // The clip is pasted at beat 0 and ends on the limit.
    studio::clipboard().useStringForTesting();
    ctx.transportBeat = 0.0;
    const auto atLimit = juce::String (R"({"mivodaw_notes":[],"mivodaw_clips":[{"file":"songs/media/a.wav","s":)")
                         + juce::String (4.0 * maxSongBars - 8.0) + R"(,"len":8,"off":0,"g":0,"bpm":0}]})";
    report ("paste at limit", timedAfter ([&] {
                if (session.history.canUndo() && session.song.lengthBars >= maxSongBars)
                    session.undo();
                ctx.clipboard = {};
                studio::clipboard().copy (atLimit);
            },
            [&] { editing::pasteBlock (ctx); }));
    if (session.song.lengthBars != maxSongBars)
        std::printf ("  (the paste did not land: %s)\n", session.song.lengthBars > maxSongBars ? "past the limit" : "refused");

    const auto farOut = juce::String (R"({"mivodaw_notes":[],"mivodaw_clips":[{"file":"songs/media/a.wav","s":1e12,"len":8,"off":0,"g":0,"bpm":0}]})");
    report ("paste refused", timedAfter ([&] {
                ctx.clipboard = {};
                studio::clipboard().copy (farOut);
            },
            [&] { editing::pasteBlock (ctx); }));
    studio::clipboard().restoreSystem();

    auto song = songAtTheLimit();
    Navigator nav;
    nav.setSize (900, 48);
    NavigatorInputs in;
    in.song = &song;
    in.lengthBeats = song.barToBeat (song.lengthBars);
    int edit = 0;
    nav.refresh (in);
    report ("navigator limit", timedAfter ([&] { song.tracks[0].notes[0].pitch = 40 + (edit++ % 20); }, [&] { nav.refresh (in); }));
    std::unique_ptr<Navigator> fresh;
    report ("navigator cold", timedAfter ([&] { fresh = std::make_unique<Navigator>(); }, [&] { fresh->refresh (in); }));
    juce::Image picture (juce::Image::ARGB, 900, 48, true);
    report ("navigator draw", timedRuns ([&] (int) {
                nav.imageStale = true;
                juce::Graphics g (picture);
                nav.paintEntireComponent (g, false);
            }));
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const bool withEngine = ! (argc > 1 && juce::String (argv[1]) == "--no-engine");
    ::setenv ("MIVODAW_NULL_AUDIO", "1", 1);

    const auto root = bench::makeScratchProject ("mivodaw_bench_editing");

    {
        studio::Studio studio { base::ProjectPaths { root } };
        auto& session = studio.songSession;
        bench::openLargeSong (studio, root);
        if (withEngine)
        {
            studio.engine.createEngine (studio.paths, true);
            session.afterSongOpened();
        }
        studio::Selection selection;
        session.selection = &selection;
        editing::EditContext ctx { session, selection };

        report ("move", timedRuns ([&] (int i) {
                    selection.noteSelection = { { 5, { (size_t) (100 + i) } } };
                    editing::moveBlock (ctx, 0, false, 1.0);
                }));
        juce::String why;
        const std::vector<int> movedInto { 5 };
        report ("check", timedRuns ([&] (int) {
                    why = session.editGuard() ? songLimitBreach (session.song, &movedInto) : juce::String ("refused");
                }));
        report ("check (whole song)", timedRuns ([&] (int) { why = songLimitBreach (session.song); }));
        report ("check (reach, before)", timedRuns ([&] (int) { why = songPositionBreach (session.song); }));
        if (why.isNotEmpty())
            std::printf ("  (the song breaks a limit: %s)\n", why.toRawUTF8());
        faderFigures (studio);
        report ("undo", timedRuns ([&] (int) { session.undo(); }));
        report ("insert", timedRuns ([&] (int) { editing::insertTime (ctx, 64, 16, -1, {}); }));

        const auto receipts = root.getChildFile ("receipts.jsonl");
        report ("receipt", timedRuns ([&] (int i) {
                    appendReceiptLine (receipts, handReceiptLine (juce::Time::currentTimeMillis(), "bench", "hand.block_move",
                                                                  { "Track 1" }, "1 note moved (dBeats 1.00, dLane " + juce::String (i) + ")"));
                }));

        session.history = {};
        const auto before = heapInUse();
        for (int i = 0; i < 60; ++i)
        {
            selection.noteSelection = { { i % 64, { 7 } } };
            editing::moveBlock (ctx, 0, false, 0.25);
        }
        const auto held = heapInUse() - before;
        std::printf ("memory   %.0f MiB for %d undo steps\n", (double) held / (1 << 20), (int) session.history.undoTexts.size());

        selection.noteSelection.clear();
        selection.clipSelection.clear();
        reachFigures (session, ctx);
    }
    root.deleteRecursively();
    return 0;
}
