// What the score page costs on a generated 200-bar song of 8 tracks (four
// melodic tracks with chords and triplets, a bass, three drums merged onto
// the kit staff), min and median of 5 runs, as shares of the 33.3 ms frame:
//   engrave      the song engraved and measured for the layout (a re-engraving after an edit)
//   layout       the systems laid out at 1440 px at the fitted staff space
//   fit          the fit to a 1440 x 900 page (up to 18 layouts and the final one)
//   paint warm   the 1440 x 900 page painted again, nothing changed
//   paint far pitches  the same with three lead notes a file may hold far off
//                any staff (pitches 1e8, 2^31 - 1 and -1e9)
//   drag step    one drag event on a note with its write into the song, the
//                re-engraving, the fit and the paint (goal under the frame);
//                "drag step no fit" the same without the fit
// and the PDF export in seconds per page, with the pages and the file's size.
// Each figure by the wall clock and by this thread's processor time (the
// machine is shared: the second leaves out the time others had the core).
//   xvfb-run -a bench_score
// One part alone, many times over (for a profiler): bench_score paint 200
// (engrave, layout, fit, paint, far, drag, pdf; "parts" times the warm paint's painters one by one).
#include "BenchFigures.h"
#include "score/Engraving.h"
#include "score/ScorePage.h"
#include "studio/Studio.h"
#include "theme/MivoLookAndFeel.h"
#include "base/Env.h"
#include <cstdio>
#include <limits>

using namespace mivodaw;

namespace
{
SongNote note (double start, double len, int pitch, double vel = 0.8)
{
    SongNote n;
    n.start = start;
    n.len = len;
    n.pitch = pitch;
    n.vel = vel;
    return n;
}

Song makeScoreSong()
{
    Song s;
    s.lengthBars = 200.0;
    s.key = "D minor";
    s.bpm = 96.0;
    juce::Random r (1234);
    s.tracks.reserve (8); // the references below stay valid
    const auto track = [&s] (const char* name) -> SongTrack&
    {
        s.tracks.emplace_back();
        s.tracks.back().name = name;
        return s.tracks.back();
    };
    const int roots[] { 62, 65, 60, 67 };
    auto& piano = track ("Piano");
    auto& strings = track ("Strings");
    auto& lead = track ("Lead");
    auto& keys = track ("Keys");
    auto& bass = track ("Bass");
    auto& kick = track ("Kick");
    auto& snare = track ("Snare");
    auto& hats = track ("Hats");
    for (int bar = 0; bar < 200; ++bar)
    {
        const double b = 4.0 * bar;
        const int root = roots[bar % 4];
        for (int beat = 0; beat < 4; ++beat)
        {
            // Piano: triads on the beats, a triplet beat every fourth bar.
            if (bar % 4 == 3 && beat == 2)
                for (int t = 0; t < 3; ++t)
                    for (int i : { 0, 3, 7 })
                        piano.notes.push_back (note (b + beat + t / 3.0, 1.0 / 3.0, root + i + t, 0.5 + 0.1 * t));
            else
                for (int i : { 0, 3, 7 })
                    piano.notes.push_back (note (b + beat, 0.9, root + i, 0.6));
            // Keys: a sixteenth arpeggio.
            for (int k = 0; k < 4; ++k)
                keys.notes.push_back (note (b + beat + 0.25 * k, 0.2, root + 12 + (k * 4) % 12, 0.4 + 0.1 * k));
            // Bass: eighths.
            bass.notes.push_back (note (b + beat, 0.45, root - 24, 0.8));
            bass.notes.push_back (note (b + beat + 0.5, 0.45, root - 17, 0.7));
            // Drums: kick on the beats, snare on 2 and 4, hats on the eighths.
            kick.notes.push_back (note (b + beat, 0.25, 36, beat == 0 ? 0.95 : 0.8));
            if (beat % 2 == 1)
                snare.notes.push_back (note (b + beat, 0.25, 38, 0.9));
            hats.notes.push_back (note (b + beat, 0.1, 42, 0.6));
            hats.notes.push_back (note (b + beat + 0.5, 0.1, 42, 0.4));
        }
        // Strings: two held four-note chords.
        for (int h = 0; h < 2; ++h)
            for (int i : { 0, 7, 12, 15 })
                strings.notes.push_back (note (b + 2.0 * h, 2.0, root - 12 + i, 0.3 + 0.02 * (bar % 20)));
        // Lead: eighths with a triplet beat in odd bars.
        for (int e = 0; e < 8; ++e)
        {
            if (bar % 2 == 1 && e >= 4 && e < 6)
            {
                if (e == 4)
                    for (int t = 0; t < 3; ++t)
                        lead.notes.push_back (note (b + 2.0 + t / 3.0, 1.0 / 3.0, root + 12 + r.nextInt (7), 0.7));
                continue;
            }
            lead.notes.push_back (note (b + 0.5 * e, 0.4, root + 12 + r.nextInt (9), 0.5 + 0.05 * (e % 5)));
        }
    }
    return s;
}
} // namespace

namespace
{
juce::String onlyPart;
int runs = bench::runs;
bool measures (const char* part) { return onlyPart.isEmpty() || onlyPart == part; }

template <typename Fn>
void measure (const char* name, Fn&& fn)
{
    const auto t = bench::timedBoth (std::forward<Fn> (fn), {}, runs);
    const auto share = [] (double ms) { return 100.0 * ms / bench::frameMs; };
    std::printf ("%-24s min %7.3f ms (%6.2f %%)  median %7.3f ms (%6.2f %%)   processor min %7.3f ms (%6.2f %%) median %7.3f ms (%6.2f %%)\n",
                 name, t.wall.minMs, share (t.wall.minMs), t.wall.medianMs, share (t.wall.medianMs), t.cpu.minMs, share (t.cpu.minMs),
                 t.cpu.medianMs, share (t.cpu.medianMs));
}
} // namespace

int main (int argc, char** argv)
{
    if (argc > 1)
    {
        onlyPart = argv[1];
        runs = argc > 2 ? juce::jmax (1, juce::String (argv[2]).getIntValue()) : 100;
    }
    juce::ScopedJuceInitialiser_GUI gui;
    MivoLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    base::envSet ("MIVODAW_NULL_AUDIO", "1");
    const auto root = juce::File::createTempFile ("bench_score");
    root.getChildFile ("songs").createDirectory();
    root.getChildFile ("agent").createDirectory();
    root.getChildFile ("agent/sidecar.py").create();
    {
        studio::Studio studio { base::ProjectPaths { root } };
        auto song = makeScoreSong(); // the page may write on it
        size_t notes = 0;
        for (const auto& t : song.tracks)
            notes += t.notes.size();
        std::printf ("song: %d bars, %d tracks, %d notes\n", (int) song.lengthBars, (int) song.tracks.size(), (int) notes);

        EngraveOptions options;
        if (measures ("engrave"))
            measure ("engrave", [&]
            {
                const auto e = engraveSong (song, options);
                const auto m = measureScore (e.staves, e.barCount, e.lyricItems);
                juce::ignoreUnused (m);
            });

        ScorePage page (studio);
        page.setSize (1440, 900);
        page.song = &song;
        page.fitToDesk = true;
        juce::Image screen (juce::Image::ARGB, 1440, 900, true);
        const auto paint = [&]
        {
            juce::Graphics g (screen);
            page.paintEntireComponent (g, false);
        };
        paint(); // engraved, fitted, painted once
        std::printf ("page: %d staves, %d systems at staff space %.1f, total height %.0f\n", (int) page.staves.size(),
                     (int) page.systems.size(), (double) page.staffSpace, page.totalHeight);

        LayoutInput in { page.staves, page.barCount, page.scoreKey.fifths, true, page.lyricStaff, ! page.lyricItems.empty(),
                         page.staffSpace, 1440, 900, false, false };
        if (measures ("layout"))
            measure ("layout", [&] { juce::ignoreUnused (layoutSystems (in, page.metrics)); });
        if (measures ("fit"))
            measure ("fit 1440 x 900", [&] { page.fitToView (true); });
        if (measures ("parts"))
        {
            juce::Graphics g (screen);
            measure ("desk", [&] { page.paintDesk (g); });
            measure ("chips", [&] { page.paintChipStrip (g); });
            measure ("sheet", [&] { page.paintSheet (g); });
            measure ("title", [&] { page.paintTitleBlock (g, 64); });
            measure ("system0", [&] { page.paintSystem (g, 0); });
            measure ("status", [&] { page.paintStatusLine (g); });
            measure ("update", [&] { page.updateLayout(); });
        }
        if (measures ("paint"))
            measure ("paint warm 1440 x 900", [&] { paint(); });
        if (measures ("far"))
        {
            auto far = song;
            for (int pitch : { 100000000, std::numeric_limits<int>::max(), -1000000000 })
                far.tracks[2].notes.push_back (note (1.0, 1.0, pitch));
            page.song = &far;
            page.layoutDirty = true;
            paint();
            measure ("paint far pitches", [&] { paint(); });
            page.song = &song;
            page.layoutDirty = true;
            paint();
        }
        if (measures ("drag"))
        {
            // A note of the lead in the first system dragged up two spaces and
            // back, turn about: each event writes the song (its commit), and the
            // paint after it engraves, fits (or not) and paints.
            int edits = 0;
            page.onBeforeEdit = [] {};
            page.onNotesEdited = [&edits] { ++edits; };
            const auto dragStep = [&] (const char* name)
            {
                paint();
                const NoteHeadHit* hit = nullptr;
                for (const auto& h : page.noteHeadHits)
                    if (h.track == 2 && h.note == 0)
                        hit = &h;
                if (hit == nullptr)
                {
                    std::printf ("%s: no head to drag\n", name);
                    return;
                }
                const juce::Point<float> at { hit->box.getX() + 0.4f * hit->box.getWidth(), hit->box.getCentreY() - (float) page.scrollY };
                const auto event = [&] (juce::Point<float> p)
                {
                    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &page,
                                             &page, juce::Time(), at, juce::Time(), 1, false);
                };
                page.mouseDown (event (at));
                bool up = false;
                const float space = page.staffSpace;
                measure (name, [&]
                {
                    up = ! up;
                    page.mouseDrag (event (at.translated (0.0f, up ? -2.0f * space : 0.0f)));
                    paint();
                });
                page.mouseUp (event (at));
            };
            dragStep ("drag step");
            page.fitToDesk = false;
            dragStep ("drag step no fit");
            page.fitToDesk = true;
            std::printf ("drag: %d song edits\n", edits);
        }
        if (! measures ("pdf"))
            return 0;

        const auto pdf = root.getChildFile ("songs/bench_score.pdf");
        const double t0 = juce::Time::getMillisecondCounterHiRes();
        const bool ok = page.exportPdf (pdf);
        const double seconds = (juce::Time::getMillisecondCounterHiRes() - t0) / 1000.0;
        juce::MemoryBlock bytes;
        pdf.loadFileAsData (bytes);
        const std::string text (static_cast<const char*> (bytes.getData()), bytes.getSize());
        const auto count = text.find ("/Count ");
        const int pages = count == std::string::npos ? 0 : std::atoi (text.c_str() + count + 7);
        std::printf ("export pdf: %s, %d pages, %.2f MB, %.2f s, %.3f s per page\n", ok ? "written" : "FAILED", pages,
                     (double) bytes.getSize() / 1.0e6, seconds, pages > 0 ? seconds / pages : 0.0);
    }
    root.deleteRecursively();
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    return 0;
}
