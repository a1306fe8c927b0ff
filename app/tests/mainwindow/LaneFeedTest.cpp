// The lanes' part of the pulse: the audio clip under the playhead, its
// waveform's 180 ms fade, the recent clip changes, and the body repaints
// that run while something moves and stop once nothing does.
#include "MainWindowTestSupport.h"
#include "Support/FakeClocks.h"
#include "lanes/LaneFeed.h"

using namespace mivodaw::lanes;
using mivodaw::test::WindowFixture;

namespace
{
mivodaw::SongAudioClip feedClip (double start, double length, const char* file = "a.wav")
{
    mivodaw::SongAudioClip c;
    c.startBeat = start;
    c.lengthBeats = length;
    c.file = file;
    return c;
}

} // namespace

TEST (LaneFeed, ClipUnderABeat)
{
    // 0..4, 8..16 (no length: to the song's end at 16), 2..6 over the first.
    const std::vector<mivodaw::SongAudioClip> clips { feedClip (0, 4), feedClip (8, 0), feedClip (2, 4) };
    const struct
    {
        double beat;
        int clip;
    } cases[] { { -1.0, -1 }, { 0.0, 0 }, { 1.99, 0 }, { 2.0, 2 }, { 5.99, 2 }, { 6.0, -1 },
                { 8.0, 1 },   { 15.9, 1 }, { 16.0, -1 }, { 100.0, -1 } };
    for (const auto& c : cases)
        EXPECT_EQ (audioClipAt (clips, c.beat, 16.0), c.clip) << c.beat;
    EXPECT_EQ (audioClipAt ({}, 1.0, 16.0), -1);
    EXPECT_EQ (audioClipAt ({ feedClip (20, 0) }, 21.0, 16.0), -1) << "a clip without a length past the song's end";
}

TEST (LaneFeed, ChangedClips)
{
    const std::vector<mivodaw::SongAudioClip> before { feedClip (0, 4), feedClip (8, 4), feedClip (12, 4) };
    auto moved = before;
    moved[1].startBeat = 9;
    auto gained = before;
    gained.push_back (feedClip (20, 2));
    auto gainDown = before;
    gainDown[2].gainDb = -3.0f;
    const struct
    {
        const std::vector<mivodaw::SongAudioClip>& after;
        std::set<int> changed;
    } cases[] { { before, {} }, { moved, { 1 } }, { gained, { 3 } }, { gainDown, { 2 } }, { {}, { 0, 1, 2 } } };
    for (const auto& c : cases)
        EXPECT_EQ (changedClipIndices (before, c.after), c.changed);
}

// The fade's value: the first state is only recorded; a change runs 180 ms
// from where the previous fade had got to.
TEST (LaneFeed, WaveFadesInAndOutOver180ms)
{
    TrackLane::WaveFade f;
    EXPECT_EQ (f.valueAt (1000), 0.0f);
    f.follow (true, 1000); // first seen present: drawn at once
    EXPECT_EQ (f.valueAt (1000), 1.0f);
    EXPECT_FALSE (f.running (1000));

    f = {};
    f.follow (false, 1000);
    f.follow (true, 2000); // arrives
    const struct
    {
        juce::uint32 at;
        float value;
        bool running;
    } in[] { { 2000, 0.0f, true }, { 2090, 0.5f, true }, { 2179, 0.9999f, true }, { 2180, 1.0f, false }, { 5000, 1.0f, false } };
    for (const auto& c : in)
    {
        EXPECT_NEAR (f.valueAt (c.at), c.value, 1e-3f) << c.at;
        EXPECT_EQ (f.running (c.at), c.running) << c.at;
    }
    f.follow (true, 2050); // no change: the fade runs on
    EXPECT_NEAR (f.valueAt (2090), 0.5f, 1e-3f);

    // Going halfway in: the fade out starts from 0.5, not from 1.
    f.follow (false, 2090);
    EXPECT_NEAR (f.valueAt (2090), 0.5f, 1e-3f);
    EXPECT_NEAR (f.valueAt (2180), 0.25f, 1e-3f);
    EXPECT_NEAR (f.valueAt (2270), 0.0f, 1e-3f);

    // Across the counter's wrap.
    f = {};
    f.follow (false, 0xffffff00u);
    f.follow (true, 0xffffffa6u);
    EXPECT_NEAR (f.valueAt (0x00000000u), 0.5f, 1e-3f);
}

TEST (LaneFeed, BodyRepaintsWhileSomethingMoves)
{
    using Why = LaneBodyRepaint;
    const struct
    {
        juce::uint32 now;
        double animateUntil;
        bool fading, haveChanges;
        juce::uint32 changesAt;
        bool holdsClip;
        Why why;
    } cases[] {
        { 1000, 0.0, false, false, 0, false, Why::none },
        { 1000, 1001.0, false, false, 0, false, Why::animating },
        { 1000, 1000.0, false, false, 0, false, Why::none },
        { 1000, 0.0, true, false, 0, false, Why::animating },
        { 1000, 0.0, false, true, 600, true, Why::recentChange },   // 400 ms old
        { 1000, 0.0, false, true, 531, true, Why::recentChange },   // 469 ms old
        { 1000, 0.0, false, true, 530, true, Why::none },           // 470 ms old
        { 1000, 0.0, false, true, 900, false, Why::none },          // not the clip under the playhead
        { 1000, 2000.0, false, true, 900, true, Why::animating },
    };
    for (const auto& c : cases)
        EXPECT_EQ (laneBodyRepaint (c.now, c.animateUntil, c.fading, c.haveChanges, c.changesAt, c.holdsClip), c.why)
            << c.now << " " << c.animateUntil << " " << c.changesAt;
}

// The window feeds its lanes on every tick: the clip under the playhead, its
// waveform (a wave that arrives fades in, the body repainting only while it
// fades), and a recent change to the clip under the playhead.
TEST_F (WindowFixture, LanesFeedRepaintsWhileTheWaveFadesThenStops)
{
    mivodaw::test::FakeClock clock (5000000);
    auto w = openWindow();
    w->setBounds (0, 0, 1600, 900);
    w->resized();
    ASSERT_GT (w->lanes.size(), 0);
    auto& lane = *w->lanes[0];
    ASSERT_TRUE (lane.isVisible());
    w->tickPulse();
    EXPECT_TRUE (lane.playheadFed);
    EXPECT_TRUE (lane.clipAtBeat && lane.waveformData && lane.recentChanges) << "the window gives every lane its providers";

    auto peaks = std::make_shared<mivodaw::lanes::Peaks>(); // still decoding
    TrackLane::RecentClips recent;
    lane.clipAtBeat = [] (double) { return 2; };
    lane.waveformData = [peaks] { return peaks; };
    lane.recentChanges = [&recent] { return recent; };
    lane.paintCache.animateUntil = 0.0; // nothing of the canvas moves
    mivodaw::test::RepaintRecorder* recorder = new mivodaw::test::RepaintRecorder();
    lane.setCachedComponentImage (recorder);
    const int left = std::min (lane.getWidth(), 210) + 4;
    const juce::Rectangle<int> body (left, 4, lane.getWidth() - 4 - left, lane.getHeight() - 8);

    lane.pictureStale = false;
    w->tickPulse();
    EXPECT_EQ (lane.currentClip, 2);
    EXPECT_EQ (lane.currentWave, peaks);
    EXPECT_TRUE (lane.pictureStale) << "a new clip under the playhead marks the lane dirty";
    EXPECT_EQ (lane.waveFade.target, 0);
    EXPECT_EQ (recorder->count (body), 0) << "the first state is only recorded";

    // The peaks arrive: the body repaints every tick for 180 ms, then stops.
    peaks->bins.assign (1024, 0.5f);
    peaks->state = 1;
    lane.pictureStale = false;
    int during = 0;
    for (int tick = 0; tick < 6; ++tick) // 0 .. 165 ms
    {
        w->tickPulse();
        during += recorder->count (body) > 0 ? 1 : 0;
        recorder->areas.clear();
        clock.advance (33);
    }
    EXPECT_EQ (during, 6);
    EXPECT_TRUE (lane.pictureStale) << "each step of the fade redraws the cached canvas";
    clock.advance (20); // 218 ms after the arrival
    for (int tick = 0; tick < 4; ++tick)
    {
        w->tickPulse();
        clock.advance (33);
    }
    EXPECT_EQ (recorder->count (body), 0) << "no repaint once the fade has ended";
    EXPECT_NEAR (lane.waveFade.valueAt (clock.now), 1.0f, 1e-6f);

    // A change to the clip under the playhead: repaints, each marking the
    // lane dirty, for 469 ms; a change to another clip none.
    recent = { { 2 }, clock.now };
    lane.pictureStale = false;
    w->tickPulse();
    EXPECT_EQ (recorder->count (body), 1);
    EXPECT_TRUE (lane.pictureStale);
    clock.advance (470);
    recorder->areas.clear();
    w->tickPulse();
    EXPECT_EQ (recorder->count (body), 0);
    recent = { { 0, 1 }, clock.now };
    w->tickPulse();
    EXPECT_EQ (recorder->count (body), 0);

    // The waveform goes: the lane lets go of it and fades it out.
    lane.waveformData = [] { return std::shared_ptr<const mivodaw::lanes::Peaks>(); };
    w->tickPulse();
    EXPECT_EQ (lane.currentWave, nullptr);
    EXPECT_EQ (lane.waveFade.target, 0);
    EXPECT_EQ (recorder->count (body), 1);
    lane.setCachedComponentImage (nullptr);
}

// The window's own providers read the lane's track: the clip under a beat,
// and the clips an edit changed, stamped when first seen, also by the lane
// the edit's rebuild puts in the old one's place.
TEST_F (WindowFixture, LaneProvidersReadTheLanesTrack)
{
    mivodaw::test::FakeClock clock (7000000);
    auto w = openWindow();
    w->setBounds (0, 0, 1600, 900);
    w->resized();
    auto song = w->session.song;
    ASSERT_FALSE (song.tracks.empty());
    const auto name = song.tracks[0].name;
    const auto laneOf = [&w, &name]() -> TrackLane*
    {
        for (auto* l : w->lanes)
            if (l->track != nullptr && l->track->name == name)
                return l;
        return nullptr;
    };
    song.tracks[0].audioClips = { feedClip (0, 4, "missing.wav"), feedClip (4, 4, "missing.wav") };
    w->session.commit (song, "clips");
    w->tickPulse();
    auto* lane = laneOf();
    ASSERT_NE (lane, nullptr);
    ASSERT_TRUE (lane->clipAtBeat);
    EXPECT_EQ (lane->clipAtBeat (1.0), 0);
    EXPECT_EQ (lane->clipAtBeat (5.0), 1);
    EXPECT_EQ (lane->clipAtBeat (-1.0), -1);
    auto wave = lane->waveformData();
    ASSERT_NE (wave, nullptr);
    EXPECT_EQ (wave->state, -1) << "a missing file: no waveform to fade in";
    EXPECT_FALSE (lane->waveFade.running (clock.now));

    clock.advance (100);
    song.tracks[0].audioClips[1].startBeat = 6;
    w->session.commit (song, "move");
    w->tickPulse();
    lane = laneOf();
    ASSERT_NE (lane, nullptr);
    const auto recent = lane->recentChanges();
    EXPECT_EQ (recent.clips, (std::set<int> { 1 }));
    EXPECT_EQ (recent.atMs, clock.now);
    clock.advance (100);
    EXPECT_EQ (lane->recentChanges().atMs, clock.now - 100) << "the same change, not a new one";
}

// The waveform provider keeps what it found for the clip's file while the
// name stays the same: a name changed in place (no rebuild of the lane) must
// still give the other file's waveform, and the first one's again when it
// changes back.
TEST_F (WindowFixture, TheWaveProviderFollowsTheClipsFileChangedInPlace)
{
    auto w = openWindow();
    w->setBounds (0, 0, 1600, 900);
    w->resized();
    const auto writeWav = [&w] (const char* name, double seconds)
    {
        const auto wav = w->paths.root.getChildFile (name);
        juce::AudioBuffer<float> b (1, (int) (8000 * seconds));
        for (int i = 0; i < b.getNumSamples(); ++i)
            b.setSample (0, i, 0.5f * std::sin (0.05f * (float) i));
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (new juce::FileOutputStream (wav), 8000.0, 1, 16, {}, 0));
        ASSERT_NE (writer, nullptr);
        writer->writeFromAudioSampleBuffer (b, 0, b.getNumSamples());
    };
    writeWav ("one.wav", 0.5);
    writeWav ("two.wav", 1.0);

    auto song = w->session.song;
    ASSERT_FALSE (song.tracks.empty());
    song.tracks[0].audioClips = { feedClip (0, 16, "one.wav") };
    w->session.commit (song, "clip");
    w->tickPulse();
    TrackLane* lane = nullptr;
    for (auto* l : w->lanes)
        if (l->track != nullptr && l->track->name == song.tracks[0].name)
            lane = l;
    ASSERT_NE (lane, nullptr);
    ASSERT_TRUE (lane->waveformData);

    const auto readyLength = [&]
    {
        double length = -1.0;
        EXPECT_TRUE (WindowFixture::pumpUntil ([&]
        {
            const auto wave = lane->waveformData();
            length = wave != nullptr && wave->state == 1 ? wave->lengthSeconds : -1.0;
            return length > 0.0;
        }, 10000));
        return length;
    };
    EXPECT_NEAR (readyLength(), 0.5, 0.01);
    const auto first = lane->waveformData();
    EXPECT_EQ (lane->waveformData(), first) << "a ready waveform is kept";

    auto& clip = const_cast<mivodaw::SongAudioClip&> (lane->track->audioClips[0]);
    for (const auto& [name, seconds] : { std::pair { "two.wav", 1.0 }, std::pair { "one.wav", 0.5 } })
    {
        SCOPED_TRACE (name);
        clip.file = name;
        EXPECT_NEAR (readyLength(), seconds, 0.01);
    }
}
