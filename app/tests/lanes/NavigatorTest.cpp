// The song overview navigator: its model, commit rule, gestures and painting.
#include "../theme/BackdropTestSupport.h"
#include "../theme/ThemeTestSupport.h"
#include "lanes/Navigator.h"
#include "song/SongFile.h"
#include <gtest/gtest.h>
#include <functional>

using namespace mivodaw;

namespace
{
// Only start and pitch are given; length, velocity and id keep SongNote's defaults, so a test that
// depends on one of those must set it itself.
SongNote navNote (double start, int pitch)
{
    SongNote n;
    n.start = start;
    n.pitch = pitch;
    return n;
}

// Builds a model from the song alone: the length in beats is where the bar after the last one
// starts, and loop and sections keep the defaults of NavigatorInputs. The signature goes to sig
// only when the caller passes a place for it. The inputs hold a pointer to the song, not a copy.
Navigator::Model modelOf (const Song& s, std::uint64_t* sig = nullptr)
{
    NavigatorInputs in;
    in.song = &s;
    in.lengthBeats = s.barToBeat (s.lengthBars);
    std::uint64_t signature = 0;
    auto m = buildNavigatorModel (in, signature);
    if (sig != nullptr)
        *sig = signature;
    return m;
}

// Paints the whole component into a clear image of its own size, so setSize must come first. Each
// call is a full paint, which is what lets the tests count imageDraws from one call to the next.
juce::Image navigatorPaint (Navigator& n)
{
    juce::Image image (juce::Image::ARGB, n.getWidth(), n.getHeight(), true);
    juce::Graphics g (image);
    n.paintEntireComponent (g, true);
    return image;
}
} // namespace

TEST (Navigator, BarsRowsAndShortSongs)
{
    Song empty;
    // A song of no bars still gets one bar of four beats. barStarts holds one entry more than
    // there are bars, the last being the song's end, hence 0 and 4.
    empty.lengthBars = 0;
    auto m = modelOf (empty);
    EXPECT_EQ (m.lengthBeats, 4.0);
    EXPECT_EQ (m.barStarts, (std::vector<double> { 0.0, 4.0 }));

    Navigator fresh;
    EXPECT_EQ (fresh.lengthBeats, 16.0);
    EXPECT_FALSE (fresh.modelValid);

    Song s;
    s.lengthBars = 4;
    s.tracks.resize (2);
    // Density is measured against the busiest bar: bar 0 holds two notes and gives 1.0, bar 1
    // holds one (at 4.5) and gives 0.5. The note at beat 99 lies past the end at beat 16 and
    // counts in no bar.
    s.tracks[0].notes = { navNote (0, 60), navNote (1, 60), navNote (4.5, 60), navNote (99, 60) };
    s.tracks[1].muted = true;
    SongAudioClip clip;
    // The clip covers beats 5 to 8, and beat 8 is where bar 2 starts, so a closed end would
    // wrongly light that bar as well. With the open clip from beat 12 in bar 3, the row reads 0,
    // 1, 0, 1.
    clip.startBeat = 5.0;
    clip.lengthBeats = 3.0; // ends at 7.99: bar 1 only
    SongAudioClip open;
    open.startBeat = 12.0; // no length: runs to the end
    s.tracks[1].audioClips = { clip, open };
    m = modelOf (s);
    ASSERT_EQ (m.tracks.size(), 2u);
    EXPECT_EQ (m.tracks[0].density, (std::vector<float> { 1.0f, 0.5f, 0.0f, 0.0f }));
    EXPECT_EQ (m.tracks[1].audio, (std::vector<std::uint8_t> { 0, 1, 0, 1 }));
    EXPECT_TRUE (m.tracks[1].muted);
}

TEST (Navigator, EightIdenticalBarsGiveOneArc)
{
    Song s;
    s.lengthBars = 8;
    s.tracks.resize (1);
    for (int bar = 0; bar < 8; ++bar)
        s.tracks[0].notes.push_back (navNote (bar * 4.0 + 1.0, 64));
    const auto m = modelOf (s);
    ASSERT_EQ (m.arcs.size(), 1u);
    // An arc runs from the middle of a run to the middle of its repeat. Bars 0 and 1 cover beats 0
    // to 8 with their middle at 4; bars 2 and 3 repeat them from 8 to 16 with their middle at 12.
    EXPECT_EQ (m.arcs[0].from, 4.0);
    EXPECT_EQ (m.arcs[0].to, 12.0);
    EXPECT_EQ (m.arcs[0].run, 2);
}

// A song as long as a song gets: one bar looped 100,000 times still gives
// the one arc of its first two bars (each later start repeats the bar before
// it), and a four-bar phrase looped the one arc of its first turn, four bars
// long; the search stays a pass over the bars. Drawn, every pixel
// column of the row shows the notes, and the picture stays inside the strip.
TEST (Navigator, ASongAtTheLimitGivesItsArcsAndFillsItsRow)
{
    Song s;
    s.lengthBars = maxSongBars;
    s.tracks.resize (2);
    for (int bar = 0; bar < (int) maxSongBars; ++bar)
    {
        // The first track plays the same pitch in every bar. The second cycles through 60, 61, 62,
        // 63, so its bars match again only four bars later and its run is 4.
        s.tracks[0].notes.push_back (navNote (bar * 4.0 + 1.0, 64));
        s.tracks[1].notes.push_back (navNote (bar * 4.0, 60 + bar % 4));
    }
    const auto m = modelOf (s);
    ASSERT_EQ (m.barStarts.size(), (size_t) maxSongBars + 1);
    std::vector<std::pair<int, int>> runs; // (colour, run)
    for (const auto& a : m.arcs)
        runs.push_back ({ a.colour, a.run });
    EXPECT_EQ (runs, (std::vector<std::pair<int, int>> { { 0, 2 }, { 1, 4 } }));

    Navigator n;
    n.setSize (900, 30);
    std::uint64_t sig = 0;
    n.commit (modelOf (s, &sig), sig);
    const auto picture = navigatorPaint (n);
    // A navigator of the same size with no model gives the bare strip, so a pixel that differs
    // from it was drawn by the song.
    const auto background = [&] { Navigator e; e.setSize (900, 30); return navigatorPaint (e); }();
    int lit = 0;
    const int y = 18; // inside the second row
    // Columns 3 to 896 make 894; the outermost pixels are left out. More than a hundred bars share
    // each column here, so a row that dropped bars narrower than a pixel would leave gaps and
    // lower the count.
    for (int x = 3; x < 897; ++x)
        lit += picture.getPixelAt (x, y) != background.getPixelAt (x, y) ? 1 : 0;
    EXPECT_EQ (lit, 894);
}

// Neither the pattern nor the track holds a note, so the arcs come from the placed clips alone,
// with each repeat of a clip counting as a place of its own.
TEST (Navigator, APatternPlacedTwiceGivesThreeArcs)
{
    Song s;
    s.lengthBars = 8;
    SongPattern p;
    p.id = "riff";
    p.lengthBeats = 4.0;
    s.patterns = { p };
    s.tracks.resize (1);
    SongClip a { "riff", 0.0, 2, {} }, b { "riff", 16.0, 2, {} };
    s.tracks[0].clips = { a, b };
    const auto m = modelOf (s);
    ASSERT_EQ (m.arcs.size(), 3u);
    // With a pattern of 4 beats, the first clip's two turns start at 0 and 4 and the second's at
    // 16 and 20. Their middles are 2, 6, 18 and 22, and each arc joins one middle to the next,
    // across the gap between the clips too.
    const std::pair<double, double> expected[] = { { 2, 6 }, { 6, 18 }, { 18, 22 } };
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ (m.arcs[i].from, expected[i].first);
        EXPECT_EQ (m.arcs[i].to, expected[i].second);
        EXPECT_EQ (m.arcs[i].colour, 0);
    }
}

TEST (Navigator, GainCurveIsNormalisedAndRunsEndToEnd)
{
    Song s;
    s.lengthBars = 4;
    SongAuto lane;
    lane.target = "masterGainDb";
    lane.points = { { 4.0, -12.0, 0.0 }, { 8.0, 0.0, 0.0 } };
    s.automation = { lane };
    const auto m = modelOf (s);
    // The lowest gain, -12 dB, becomes 0 and the highest, 0 dB, becomes 1. The first value is
    // carried back to beat 0 and the last on to the song's end at beat 16, so two points become
    // four.
    const std::vector<std::pair<double, double>> expected { { 0.0, 0.0 }, { 4.0, 0.0 }, { 8.0, 1.0 }, { 16.0, 1.0 } };
    EXPECT_EQ (m.gainPoints, expected);
}

TEST (Navigator, UnchangedSignatureCommitsNothingAndRedrawsNoImage)
{
    Song s;
    s.lengthBars = 4;
    s.tracks.resize (1);
    s.tracks[0].notes = { navNote (0, 60) };
    Navigator n;
    n.setSize (400, 30);
    std::uint64_t sig = 0, again = 0;
    auto first = modelOf (s, &sig);
    EXPECT_TRUE (n.commit (std::move (first), sig));
    // The first paint after a commit draws the song's image; the count of 1 here is the base for
    // the check after the second paint.
    navigatorPaint (n);
    EXPECT_EQ (n.imageDraws, 1);
    auto second = modelOf (s, &again);
    EXPECT_EQ (again, sig);
    // The same song gives the same signature, so commit turns the second model down and the image
    // already drawn stays in use.
    EXPECT_FALSE (n.commit (std::move (second), again));
    n.playheadBeat = 3.0;
    n.setView (2.0, 4.0);
    navigatorPaint (n);
    EXPECT_EQ (n.imageDraws, 1); // overlays only

    std::uint64_t other = 0;
    // From here each edit is undone before the next one, so a signature that differs from sig does
    // so for that one reason.
    s.tracks[0].muted = true;
    modelOf (s, &other);
    EXPECT_NE (other, sig);
    s.tracks[0].muted = false;
    s.tracks[0].name = "renamed";
    modelOf (s, &other);
    EXPECT_NE (other, sig);
    s.tracks[0].name = {};
    // The note stays in its bar, so only the pitch can make the signature differ.
    s.tracks[0].notes[0].pitch = 61;
    modelOf (s, &other);
    EXPECT_NE (other, sig);
}

// A refresh with unchanged inputs builds nothing; a change to anything the
// model reads is seen, so the navigator never keeps a stale picture.
TEST (Navigator, RefreshRebuildsOnlyWhenWhatTheModelReadsChanged)
{
    // The base song holds at least one of everything the cases below edit. A case that indexes a
    // note, clip, pattern, section or gain point relies on it being here.
    Song base;
    base.lengthBars = 8;
    base.tracks.resize (2);
    for (int bar = 0; bar < 8; ++bar)
        base.tracks[0].notes.push_back (navNote (bar * 4.0, 60));
    base.tracks[1].sourceKind = "audio";
    base.tracks[1].audioClips.push_back ({});
    base.tracks[1].audioClips[0].file = "a.wav";
    base.tracks[1].audioClips[0].lengthBeats = 4.0;
    base.sections = { { "Intro", 0.0 }, { "Verse", 4.0 } };
    base.patterns.push_back ({ "p1", 4.0, {} });
    base.tracks[0].clips.push_back ({ "p1", 0.0, 2, {} });
    base.automation.push_back ({ "masterGainDb", { { 0.0, -6.0 }, { 16.0, 0.0 } } });

    // Gathers the inputs for a song. A negative loopStart stands for no loop, and a loop is four
    // beats long. Sections are passed on separately from the song, so they have to be filled in
    // here for the section cases to show.
    auto inputsOf = [] (const Song& s, double loopStart = -1.0)
    {
        NavigatorInputs in;
        in.song = &s;
        in.lengthBeats = s.barToBeat (s.lengthBars);
        in.loopStart = loopStart;
        in.loopEnd = loopStart < 0.0 ? -1.0 : loopStart + 4.0;
        for (const auto& section : s.sections)
            in.sectionBars.push_back ({ section.name, section.startBar });
        return in;
    };
    const auto baseSignature = navigatorInputSignature (inputsOf (base));
    // The copy has equal content at other addresses, so the signature has to come from the values
    // and not from where they are stored.
    const Song copy = base;
    EXPECT_EQ (navigatorInputSignature (inputsOf (copy)), baseSignature);

    // One edit to a fresh copy of the base song, with the name that SCOPED_TRACE prints when its
    // checks fail.
    struct Case
    {
        const char* what;
        std::function<void (Song&)> change;
    };
    const std::vector<Case> cases {
        { "note start", [] (Song& s) { s.tracks[0].notes[3].start += 0.5; } },
        { "note length", [] (Song& s) { s.tracks[0].notes[3].len = 1.0; } },
        { "note velocity", [] (Song& s) { s.tracks[0].notes[3].vel = 0.3; } },
        { "note pitch", [] (Song& s) { s.tracks[0].notes[3].pitch = 61; } },
        { "pattern note", [] (Song& s) { s.tracks[0].notes[3].id = "pat:p1:0:0"; } },
        { "note added", [] (Song& s) { s.tracks[0].notes.push_back (navNote (1.0, 64)); } },
        { "muted", [] (Song& s) { s.tracks[0].muted = true; } },
        { "colour", [] (Song& s) { s.tracks[0].color = "#ff0000"; } },
        { "track name", [] (Song& s) { s.tracks[0].name = "Lead"; } },
        { "source kind", [] (Song& s) { s.tracks[0].sourceKind = "audio"; } },
        { "track order", [] (Song& s) { std::swap (s.tracks[0], s.tracks[1]); } },
        { "clip start", [] (Song& s) { s.tracks[1].audioClips[0].startBeat = 8.0; } },
        { "clip length", [] (Song& s) { s.tracks[1].audioClips[0].lengthBeats = 12.0; } },
        { "clip file", [] (Song& s) { s.tracks[1].audioClips[0].file = "b.wav"; } },
        { "pattern clip start", [] (Song& s) { s.tracks[0].clips[0].startBeat = 8.0; } },
        { "pattern clip repeats", [] (Song& s) { s.tracks[0].clips[0].repeats = 3; } },
        { "pattern length", [] (Song& s) { s.patterns[0].lengthBeats = 8.0; } },
        { "pattern id", [] (Song& s) { s.patterns[0].id = "p2"; } },
        { "gain point", [] (Song& s) { s.automation[0].points[1].v = -3.0; } },
        { "gain point beat", [] (Song& s) { s.automation[0].points[1].beat = 20.0; } },
        { "lane target", [] (Song& s) { s.automation[0].target = "bus.fx.gainDb"; } },
        { "section name", [] (Song& s) { s.sections[1].name = "Chorus"; } },
        { "section bar", [] (Song& s) { s.sections[1].startBar = 5.0; } },
        { "song length", [] (Song& s) { s.lengthBars = 12; } },
        { "meter", [] (Song& s) { s.meterMap.push_back ({ 2.0, 3, 4 }); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Song changed = base;
        c.change (changed);
        EXPECT_NE (navigatorInputSignature (inputsOf (changed)), baseSignature);

        Navigator n;
        n.setSize (400, 30);
        // The base song goes in first so that the later refresh starts from a navigator that
        // already has a model, and could keep parts of it by mistake.
        EXPECT_TRUE (n.refresh (inputsOf (base)));
        EXPECT_FALSE (n.refresh (inputsOf (copy))); // unchanged: no model built
        n.refresh (inputsOf (changed));
        std::uint64_t fresh = 0;
        // A model built from nothing for the changed song is the measure for the refreshed
        // navigator, whose signature and parts must equal it.
        const auto model = buildNavigatorModel (inputsOf (changed), fresh);
        EXPECT_EQ (n.signature, fresh); // the committed model is the changed song's
        // A second refresh with the same inputs has to report no change, so the refresh before it
        // must have remembered the changed inputs.
        EXPECT_FALSE (n.refresh (inputsOf (changed)));
        // The parts kept from the build before are the changed song's too.
        ASSERT_EQ (n.tracks.size(), model.tracks.size());
        // An equal signature alone would not show a row left over from the base song, so each row
        // and arc is compared by content.
        for (size_t i = 0; i < model.tracks.size(); ++i)
        {
            EXPECT_EQ (n.tracks[i].colour, model.tracks[i].colour) << i;
            EXPECT_EQ (n.tracks[i].muted, model.tracks[i].muted) << i;
            EXPECT_EQ (n.tracks[i].density, model.tracks[i].density) << i;
            EXPECT_EQ (n.tracks[i].audio, model.tracks[i].audio) << i;
        }
        ASSERT_EQ (n.arcs.size(), model.arcs.size());
        for (size_t i = 0; i < model.arcs.size(); ++i)
            EXPECT_TRUE (n.arcs[i].from == model.arcs[i].from && n.arcs[i].to == model.arcs[i].to
                         && n.arcs[i].colour == model.arcs[i].colour && n.arcs[i].run == model.arcs[i].run)
                << i;
    }
    // The song is the same; only the loop from beat 8 to 12 is new, and the signature must see it.
    EXPECT_NE (navigatorInputSignature (inputsOf (base, 8.0)), baseSignature); // the loop

    // A model committed from outside is not taken for the refreshed one.
    Navigator n;
    n.setSize (400, 30);
    EXPECT_TRUE (n.refresh (inputsOf (base)));
    Song other = base;
    other.tracks[0].muted = true;
    std::uint64_t sig = 0;
    // The navigator now shows the muted song, though the last inputs it was refreshed with were
    // the base song's. The refresh below must therefore return true: comparing with those
    // remembered inputs alone would keep the muted picture.
    EXPECT_TRUE (n.commit (modelOf (other, &sig), sig));
    EXPECT_TRUE (n.refresh (inputsOf (base)));
}

TEST (Navigator, MutedRowsDrawAtAThirdOfTheStrength)
{
    Song s;
    s.lengthBars = 1;
    s.tracks.resize (1);
    s.tracks[0].color = "#ffffff";
    s.tracks[0].notes = { navNote (0, 60) };
    // Uses a new navigator for each reading, so nothing drawn for the other mute state can carry
    // over. One bar with one note fills the strip's middle, where the pixel is read.
    auto brightness = [&] (bool muted)
    {
        s.tracks[0].muted = muted;
        Navigator n;
        n.setSize (100, 20);
        std::uint64_t sig = 0;
        auto m = modelOf (s, &sig);
        n.commit (std::move (m), sig);
        return navigatorPaint (n).getPixelAt (50, 10).getBrightness();
    };
    const float bg = [&] { Navigator n; n.setSize (100, 20); return navigatorPaint (n).getPixelAt (50, 10).getBrightness(); }();
    // The bare strip's brightness is taken off first, because muting weakens what the row adds and
    // not the strip under it. The tolerance lets the ratio lie between 0.30 and 0.40.
    const float on = brightness (false) - bg, off = brightness (true) - bg;
    EXPECT_NEAR (off / on, 0.35, 0.05);
}

TEST (Navigator, ClickDragAndSelectRules)
{
    Navigator n;
    // With 2 px kept free at each side, 400 px carry 100 beats, so a beat is 4 px wide and beat b
    // lies at 2 + 4b. The view set below puts the box over beats 20 to 30.
    n.setSize (404, 30); // x = 2 + beat * 400 / L
    n.lengthBeats = 100.0;
    n.setView (20.0, 10.0);
    std::vector<double> scrolls;
    std::vector<std::pair<double, double>> ranges;
    n.onScroll = [&] (double b) { scrolls.push_back (b); };

    // Inside the box: drag keeps the grabbed beat under the pointer.
    n.pressAt (2.0f + 25 * 4.0f, false);
    EXPECT_TRUE (n.dragging);
    n.dragTo (2.0f + 45 * 4.0f);
    ASSERT_EQ (scrolls.size(), 1u);
    // The press at beat 25 took the box 5 beats after its start, so with the pointer at 45 the
    // view starts at 40.
    EXPECT_NEAR (scrolls.back(), 40.0, 1e-5); // the division is single precision
    n.releaseAt (2.0f + 45 * 4.0f);
    EXPECT_FALSE (n.dragging);

    // Outside without a range callback: centre on the click and drag.
    scrolls.clear();
    n.pressAt (2.0f + 80 * 4.0f, false);
    // The scroll comes with the press, before any drag or release. A view of 10 beats centred on
    // beat 80 starts at 75.
    ASSERT_EQ (scrolls.size(), 1u);
    EXPECT_NEAR (scrolls[0], 75.0, 1e-5);
    n.releaseAt (2.0f + 80 * 4.0f);

    // With it: a long drag shows the range, a short one centres.
    n.onShowRange = [&] (double a, double span) { ranges.push_back ({ a, span }); };
    scrolls.clear();
    n.pressAt (2.0f + 70 * 4.0f, false);
    // Once a range callback is set, a press outside the box starts a selection, and nothing
    // scrolls until the release tells a click from a range.
    EXPECT_TRUE (n.selecting);
    n.dragTo (2.0f + 60 * 4.0f);
    n.releaseAt (2.0f + 60 * 4.0f);
    ASSERT_EQ (ranges.size(), 1u);
    // The drag went backwards, from 70 to 60, yet the range is handed over with its lower end
    // first and a positive span.
    EXPECT_NEAR (ranges[0].first, 60.0, 1e-5);
    EXPECT_NEAR (ranges[0].second, 10.0, 1e-5);
    n.pressAt (2.0f + 70 * 4.0f, false);
    n.releaseAt (2.0f + 70.25f * 4.0f); // under 0.5 beat: a click
    EXPECT_EQ (ranges.size(), 1u);
    ASSERT_EQ (scrolls.size(), 1u);
    // The click centres on where the pointer was let go: 70.25 less half the view of 10 gives
    // 65.25.
    EXPECT_NEAR (scrolls[0], 65.25, 1e-5);

    // Right presses do nothing.
    n.pressAt (2.0f + 90 * 4.0f, true);
    EXPECT_FALSE (n.selecting || n.dragging);
}

TEST (Navigator, WheelZoomsWithCtrlAboutThePointer)
{
    Navigator n;
    n.setSize (404, 30);
    n.lengthBeats = 100.0;
    double anchor = -1.0;
    float wheel = 0.0f;
    n.onZoom = [&] (double a, float) { anchor = a; };
    n.onWheel = [&] (float d) { wheel = d; };
    // With the ctrl flag the wheel calls onZoom with the beat under the pointer: x is 82, and (82
    // - 2) / 4 gives 20. Without it, the turn goes to onWheel unchanged.
    n.wheelAt (2.0f + 20 * 4.0f, 0.5f, true);
    EXPECT_NEAR (anchor, 20.0, 1e-5);
    n.wheelAt (2.0f + 20 * 4.0f, -0.5f, false);
    EXPECT_EQ (wheel, -0.5f);
    int seeks = 0;
    n.onSeek = [&] (double) { ++seeks; };
    n.onSeek = {};
    n.wheelAt (0.0f, 1.0f, true); // still fine
    EXPECT_EQ (seeks, 0);
}

TEST (Navigator, NoBoxWhenTheWholeSongShows)
{
    Navigator n;
    n.setSize (200, 20);
    n.lengthBeats = 16.0;
    const auto plain = navigatorPaint (n);
    // The view covers all 16 beats, so the paint must equal the one made before any view was set;
    // half the song is enough to bring the box back.
    n.setView (0.0, 16.0);
    EXPECT_TRUE (test::samePixels (plain, navigatorPaint (n)));
    n.setView (0.0, 8.0);
    EXPECT_FALSE (test::samePixels (plain, navigatorPaint (n)));
}

// A navigator that stands on its window's stored backdrop alone is opaque and keeps
// that backdrop, the song's picture and the view's box as one picture: a full paint,
// and the strips a playing tick repaints painted alone, show what a see-through
// navigator over the window's own paint shows, after each change of what the
// picture holds (and the playhead alone makes no new picture).
TEST (Navigator, AnOpaqueNavigatorShowsWhatTheWindowUnderASeeThroughOneShows)
{
    Song song;
    for (int t = 0; t < 3; ++t)
    {
        SongTrack track;
        track.name = "t" + juce::String (t);
        for (int i = 0; i < 12; ++i)
            track.notes.push_back (navNote (i * 2.0 + t, 60 + t));
        song.tracks.push_back (track);
    }
    song.lengthBars = 8;
    // One window with one navigator on it. Two of these, alike but for the opaque flag, get the
    // same steps and must look the same.
    struct Scene
    {
        test::BackdropTestHost host;
        Navigator n;
        Scene (const Song& s, bool opaque)
        {
            host.setSize (640, 60);
            host.addAndMakeVisible (n);
            // At the window's origin: the box's rounded outline then lands on the same
            // device positions in the window's paint and in the kept picture.
            n.setBounds (0, 0, 600, 48);
            // Each navigator gets a single model, so a fixed signature will do.
            n.commit (modelOf (s), 1);
            n.setView (4.0, 8.0);
            n.setOpaque (opaque);
        }
    };
    // A change applied to both scenes, and whether it must make the opaque navigator bake its kept
    // picture again. Steps build on one another: the view scrolled in one is still scrolled in the
    // next.
    struct Step
    {
        const char* what;
        std::function<void (Navigator&, test::BackdropTestHost&)> apply;
        bool newPicture;
    };
    const Step steps[] {
        { "the playhead moves", [] (Navigator& n, test::BackdropTestHost&) { n.playheadBeat = 9.5; }, false },
        { "the playhead moves on", [] (Navigator& n, test::BackdropTestHost&) { n.playheadBeat = 9.7; }, false },
        { "the view scrolls", [] (Navigator& n, test::BackdropTestHost&) { n.setView (6.0, 8.0); }, true },
        { "a loop", [] (Navigator& n, test::BackdropTestHost&) { n.loopStart = 8.0; n.loopEnd = 16.0; }, true },
        { "the box is dragged", [] (Navigator& n, test::BackdropTestHost&) { n.dragging = true; }, true },
        { "the drag ends, the pointer hovers", [] (Navigator& n, test::BackdropTestHost&) { n.dragging = false; n.hoverBeat = 20.0; }, true },
        { "the backdrop changes", [] (Navigator&, test::BackdropTestHost& h) { h.stamp = 3; }, true },
        { "the navigator moves away and back", [] (Navigator& n, test::BackdropTestHost& h) {
              n.setTopLeftPosition (0, 8);
              // Painting at the other place makes the kept picture follow the move. Without it the
              // navigator would be back where it was before the next paint, and the move would go
              // unseen.
              test::paintWithChildren (h);
              n.setTopLeftPosition (0, 0);
          }, true },
        { "the song's picture is drawn again", [] (Navigator& n, test::BackdropTestHost&) { n.imageStale = true; }, true },
    };
    Scene kept (song, true), fresh (song, false);
    ASSERT_TRUE (kept.n.isOpaque());
    ASSERT_FALSE (fresh.n.isOpaque());
    // This image lives through the loop as the window's last frame, so the strips are painted over
    // what was really there before the step.
    auto image = test::paintWithChildren (kept.host);
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        const double before = kept.n.playheadBeat;
        const int bakes = kept.n.keptBakes;
        step.apply (kept.n, kept.host);
        step.apply (fresh.n, fresh.host);
        const auto expected = test::paintWithChildren (fresh.host);
        // What a playing tick repaints: 3 px around the old and the new playhead.
        if (kept.n.playheadBeat != before && before >= 0.0)
        {
            juce::RectangleList<int> strips;
            // Each strip is 5 px wide and moved from the navigator's own coordinates to the
            // window's. At 596 px for 32 beats, beat 9.5 falls in column 178 and gets columns 176
            // to 180; beat 9.7 falls in 182 and gets 180 to 184.
            for (const double b : { before, kept.n.playheadBeat })
                strips.add (juce::Rectangle<int> ((int) kept.n.xOf (b) - 2, 0, 5, kept.n.getHeight()) + kept.n.getPosition());
            for (const auto& r : strips)
                image.clear (r);
            // The renderer is clipped to the strips, so pixels outside them keep the last frame.
            juce::LowLevelGraphicsSoftwareRenderer context (image, {}, strips);
            juce::Graphics g (context);
            kept.host.paintEntireComponent (g, true);
            // The whole window is compared, not just the strips, so a change that reaches beyond
            // them shows up here too.
            EXPECT_LE (test::largestPixelDifference (image, expected, kept.host.getLocalBounds()), 2);
        }
        image = test::paintWithChildren (kept.host);
        EXPECT_LE (test::largestPixelDifference (image, expected, kept.host.getLocalBounds()), 2);
        // The count is read after both the strip paint and the full paint, so neither may bake a
        // new picture when only the playhead moved.
        EXPECT_EQ (kept.n.keptBakes > bakes, step.newPicture);
    }
    // At display scale 2 the opaque navigator paints the backdrop under its parts itself.
    EXPECT_LE (test::largestPixelDifference (test::paintWithChildren (kept.host, 2.0f), test::paintWithChildren (fresh.host, 2.0f),
                                             { 0, 0, 1280, 120 }), 2);
}
