// The whole desk painted into a picture: the meter state it carries from
// paint to paint, the layouts at 419 and 420 px, its two image caches, the
// hidden-strip count, and songs that push every limit. Pictures go to
// MIVODAW_SHOT_DIR when it is set.
#include "MixerTestSupport.h"
#include "theme/Palette.h"

using namespace mivodaw;
using mivodaw::test::DeskFixture;

namespace
{
int brightPixels (const juce::Image& image, juce::Rectangle<int> r, float above = 0.45f)
{
    int n = 0;
    r = r.getIntersection (image.getBounds());
    for (int y = r.getY(); y < r.getBottom(); ++y)
        for (int x = r.getX(); x < r.getRight(); ++x)
            n += image.getPixelAt (x, y).getBrightness() > above ? 1 : 0;
    return n;
}
} // namespace

TEST_F (DeskFixture, PeakHoldsFor24PaintsThenFallsAndTheHotFlagStays)
{
    show (test::deskSong (2, 1), 1200, 600);
    levels[0] = -6.0f;
    levels[1] = -1.0f;
    paint();
    EXPECT_FLOAT_EQ (desk->meters.peakHold[0], -6.0f);
    levels[0] = levels[1] = -100.0f;
    for (int i = 0; i < 24; ++i)
        paint();
    EXPECT_FLOAT_EQ (desk->meters.peakHold[0], -6.0f) << "held for 24 paints";
    paint();
    EXPECT_NEAR (desk->meters.peakHold[0], -7.1f, 1e-4f);
    paint();
    EXPECT_NEAR (desk->meters.peakHold[0], -8.2f, 1e-4f);
    // A louder level raises the hold at once and starts the count again.
    levels[0] = -3.0f;
    paint();
    EXPECT_FLOAT_EQ (desk->meters.peakHold[0], -3.0f);
    EXPECT_EQ (desk->meters.holdAge[0], 0);

    EXPECT_FALSE (desk->meters.hot (0)) << "-6 and -3 are not hot";
    EXPECT_TRUE (desk->meters.hot (1)) << "-1.0 went above -1.5 and stays lit";
    desk->meters.clearHot (1);
    EXPECT_FALSE (desk->meters.hot (1));

    // The arrays follow the strip count: a new track refills them.
    studio.songSession.song.tracks.push_back (test::deskTrack ("T2"));
    levels.push_back (-100.0f);
    paint();
    EXPECT_EQ (desk->meters.peakHold.size(), 5u);
    EXPECT_FLOAT_EQ (desk->meters.peakHold[0], -3.0f) << "refilled, then the paint's own step";
}

TEST_F (DeskFixture, At419NoBridgeAndStripsAt8At420TheBridgeAndStripsAt38)
{
    show (test::deskSong (3, 1), 1400, 419);
    paint();
    EXPECT_TRUE (desk->meters.bridgeNeedles.empty());
    EXPECT_EQ (desk->stripBounds (0).getY(), 8);
    EXPECT_EQ (desk->stripHeight(), 419 - 16);

    desk->setSize (1400, 420);
    levels[0] = 0.0f;
    paint();
    ASSERT_EQ (desk->meters.bridgeNeedles.size(), 3u + 1u + 1u);
    EXPECT_EQ (desk->stripBounds (0).getY(), 38);
    EXPECT_NEAR (desk->meters.bridgeNeedles[0], -30.0f + 30.0f * 0.22f, 1e-4f) << "the needle moves 22 % toward 0 dB";
    EXPECT_FLOAT_EQ (desk->meters.bridgeNeedles[1], -30.0f + 4.0f * 0.22f) << "silence rests at -26";
}

TEST_F (DeskFixture, TheHullAndTroughAreKeptUntilTheirKeysChange)
{
    show (test::deskSong (4, 2), 1400, 1300);
    const auto first = paint (1.0f);
    test::keepShot (first, "desk_tall_trough");
    ASSERT_TRUE (desk->hullImage.isValid());
    ASSERT_TRUE (desk->troughImage.isValid());
    const auto hull = desk->hullKey, trough = desk->troughKey;
    const auto hullPixels = desk->hullImage.getPixelData(), troughPixels = desk->troughImage.getPixelData();

    paint (1.0f);
    EXPECT_EQ (desk->hullImage.getPixelData(), hullPixels) << "kept";
    EXPECT_EQ (desk->troughImage.getPixelData(), troughPixels);

    // Only the display scale changes: both are rendered again, at twice the pixels.
    paint (2.0f);
    EXPECT_NE (desk->hullKey, hull);
    EXPECT_NE (desk->troughKey, trough);
    EXPECT_EQ (desk->hullImage.getWidth(), 2 * (1400 + 40));
    EXPECT_EQ (desk->troughImage.getWidth(), 2 * 1400);

    // A new colour of a track changes the trough, not the hull.
    paint (1.0f);
    const auto hullAgain = desk->hullKey;
    studio.songSession.song.tracks[1].color = "#ff0000";
    paint (1.0f);
    EXPECT_EQ (desk->hullKey, hullAgain);
    EXPECT_NE (desk->troughKey, trough) << "with the new colour in it";
}

TEST_F (DeskFixture, ATroughShorterThan47PxIsNotDrawn)
{
    // The strips stop at 1040 px: the trough's top is then at 1092.
    for (const auto& [height, drawn] : { std::pair { 1138, false }, std::pair { 1139, true } })
    {
        SCOPED_TRACE (height);
        desk = std::make_unique<MixerPanel> (studio, false);
        desk->laneCount = [this] { return (int) levels.size(); };
        show (test::deskSong (3, 1), 1400, height);
        paint();
        EXPECT_EQ (desk->troughImage.isValid(), drawn);
        EXPECT_EQ (desk->layout().troughTop(), 1092);
    }
}

TEST_F (DeskFixture, HiddenStripsAreCountedBesideTheFirstBusOrTheMaster)
{
    for (const int buses : { 0, 2 })
    {
        SCOPED_TRACE (buses);
        show (test::deskSong (40, buses), 1000, 600);
        desk->meters.masterNeedle = -30.0f;
        const auto counted = paint();
        const auto d = desk->layout();
        int visible = 0;
        for (int i = 0; i < 40; ++i)
            visible += d.trackVisible (i) ? 1 : 0;
        ASSERT_LT (visible, 40);

        // The same desk with lanes for the visible tracks only: nothing hidden,
        // so the pictures differ only in the count's box.
        desk->laneCount = [visible, buses] { return visible + buses; };
        desk->meters.masterNeedle = -30.0f;
        const auto uncounted = paint();
        desk->laneCount = [this] { return (int) levels.size(); };
        const int x0 = buses > 0 ? d.busBounds (0).getX() : d.masterBounds().getX();
        const juce::Rectangle<int> box (x0 - 40, 8, 30, d.stripHeight());
        int differing = 0, outside = 0;
        for (int y = 0; y < counted.getHeight(); ++y)
            for (int x = 0; x < counted.getWidth(); ++x)
                if (counted.getPixelAt (x, y) != uncounted.getPixelAt (x, y))
                {
                    ++differing;
                    outside += box.contains (x, y) ? 0 : 1;
                }
        EXPECT_GT (differing, 0) << "the +N text";
        EXPECT_EQ (outside, 0);
        EXPECT_EQ (desk->busLane (0), buses > 0 ? 40 : -1);
        test::keepShot (counted, "desk_overflow_" + juce::String (buses) + "_buses");
    }
}

TEST_F (DeskFixture, WithoutASongOrLanesOnlyTheRoomIsDrawn)
{
    show (test::deskSong (3, 1), 1000, 600);
    desk->song = nullptr;
    paint();
    EXPECT_TRUE (desk->meters.peakHold.empty());
    EXPECT_FALSE (desk->hullImage.isValid());
    EXPECT_EQ (desk->drawnTracks(), 0);

    desk->song = &studio.songSession.song;
    desk->laneCount = {};
    paint();
    EXPECT_TRUE (desk->meters.peakHold.empty());

    // Fewer lanes than tracks: only those tracks get strips; a bus without a lane is silent.
    desk->laneCount = [] { return 2; };
    levels.assign (4, 0.0f);
    paint();
    EXPECT_EQ (desk->drawnTracks(), 2);
    EXPECT_EQ (desk->meters.peakHold.size(), 2u + 1u + 1u);
    EXPECT_EQ (desk->busLane (0), 1) << "the last rows are the buses'";
    desk->laneCount = [] { return 0; };
    EXPECT_EQ (desk->busLane (0), -1);
}

// Songs at the limits: no crash, every strip's state sized, texts cut to their
// strips, nothing of the song changed.
TEST_F (DeskFixture, SongsThatPushEveryLimitPaint)
{
    auto s = test::deskSong (400, 64);
    s.tracks[0].name = juce::String::repeatedString ("long name ", 100);
    s.tracks[1].name = juce::String::fromUTF8 ("\xf0\x9f\x8e\xb9\xf0\x9f\xa5\x81 drums \xe2\x9c\xa8");
    const char* colours[] { "red", "#12", "#gggggg", "#ff00ff00ff", "", "#FFAA00" };
    for (int i = 0; i < 6; ++i)
        s.tracks[(size_t) i + 2].color = colours[i];
    s.tracks[3].sends = { { "nowhere", 0.0, false }, { "bus3", std::nan (""), false }, { "bus4", 1.0e9, true } };
    s.tracks[4].gainDb = std::nan ("");
    s.tracks[5].pan = 1.0e9;
    s.tracks[6].fx.assign (40, test::insert ("fx_reverb"));
    s.masterGainDb = -1.0e300;
    show (s, 1920, 1080);
    levels[0] = std::nanf ("");
    levels[1] = 1.0e30f;
    desk->masterLevel = [] { return std::nanf (""); };
    const auto before = songToText (studio.songSession.song);

    const auto picture = paint();
    test::keepShot (picture, "desk_limits");
    EXPECT_EQ (desk->meters.peakHold.size(), 400u + 64u + 1u);
    EXPECT_EQ (desk->stripWidth, 76);
    EXPECT_EQ (songToText (studio.songSession.song), before);
    for (int tick = 0; tick < 40; ++tick)
        desk->timerCallback();

    // A long name stays inside its strip.
    auto few = test::deskSong (3, 0);
    few.tracks[0].name = juce::String::repeatedString ("W", 1000);
    show (few, 800, 500);
    const auto named = paint();
    const auto first = desk->stripBounds (0), second = desk->stripBounds (1);
    EXPECT_EQ (brightPixels (named, { first.getRight() + 1, first.getY() + 6, second.getX() - first.getRight() - 2, 16 }, 0.8f), 0);
}

TEST_F (DeskFixture, ThePicturesOfTheDesk)
{
    auto s = test::deskSong (0, 0);
    const char* names[] { "Kick", "Snare", "Hats", "Bass", "Pad", "Lead" };
    const char* sources[] { "kick_808", "snare", "hat", "acid303", "pad_warm", "supersaw" };
    for (int i = 0; i < 6; ++i)
        s.tracks.push_back (test::deskTrack (names[i], sources[i]));
    s.tracks[5].fx = { test::insert ("fx_delay") };
    s.tracks[1].sends = { { "space", -14.0, false } };
    s.tracks[4].sends = { { "space", -6.0, false } };
    SongBus space;
    space.id = "space";
    space.gainDb = -2.0;
    space.fx = { test::insert ("fx_reverb") };
    s.buses = { space };
    s.master = { test::insert ("fx_comp"), test::insert ("master_limiter", "limiter") };
    show (s, 1440, 760);
    levels = { -12.0f, -18.0f, -30.0f, -8.0f, -14.0f, -2.0f, -10.0f };
    desk->masterLevel = [] { return -4.0f; };
    desk->producerContext = true;
    for (int i = 0; i < 3; ++i)
        paint();
    test::keepShot (paint(), "desk_1440");
    desk->setSize (1920, 900);
    test::keepShot (paint (2.0f), "desk_1920_scale2");
    desk->setSize (1100, 200);
    test::keepShot (paint(), "desk_dock");
    SUCCEED();
}

// The desk keeps its still parts (the room, the hull, the faces, the pan
// markers, the send knobs, the fader caps) in one picture: made again when one
// of them changes, never for a level alone.
TEST_F (DeskFixture, TheStillPictureFollowsEveryEditAndNoLevel)
{
    auto s = test::deskSong (3, 1);
    s.tracks[0].sends = { { "bus0", -12.0, false } };
    show (s, 1200, 700);
    paint();
    const int made = desk->stillBakes;
    ASSERT_GT (made, 0);

    levels = { -3.0f, -10.0f, -20.0f, -6.0f };
    desk->masterLevel = [] { return -2.0f; };
    paint();
    EXPECT_EQ (desk->stillBakes, made) << "levels only move the live layer";

    auto& song = studio.songSession.song;
    struct Edit
    {
        const char* what;
        std::function<void()> change;
    };
    const Edit edits[] {
        { "a fader", [&] { song.tracks[1].gainDb = -12.0; } },
        { "a pan", [&] { song.tracks[1].pan = 0.8; } },
        { "a send", [&] { song.tracks[0].sends[0].gainDb = 0.0; } },
        { "a mute", [&] { studio.engine.mutedTracks.insert (1); } },
        { "a bus's fader", [&] { song.buses[0].gainDb = -20.0; } },
        { "the master's fader", [&] { song.masterGainDb = -9.0; } },
        { "a colour", [&] { song.tracks[2].color = "#ff0000"; } },
        { "a scroll", [&] { song.tracks.resize (30, test::deskTrack ("more")); levels.resize (31, -100.0f); desk->scrollX = 50; } },
    };
    for (const auto& e : edits)
    {
        SCOPED_TRACE (e.what);
        const int bakes = desk->stillBakes;
        e.change();
        paint();
        EXPECT_EQ (desk->stillBakes, bakes + 1);
    }
    // And what the picture shows moves with it: the fader cap.
    const auto strip = desk->stripBounds (2);
    const auto atZero = paint();
    song.tracks[2].gainDb = -20.0;
    const auto moved = paint();
    EXPECT_FALSE (test::samePixels (atZero.getClippedImage (strip).createCopy(), moved.getClippedImage (strip).createCopy()));
}

// Nothing that moves with the audio is kept in the still picture: a desk
// whose picture is made while its tracks, buses and master play (their lamps
// lit) keeps the same picture as one that never heard them.
TEST_F (DeskFixture, TheStillPictureHoldsNothingThatMovesWithTheAudio)
{
    auto picture = [this] (bool playing) {
        desk = std::make_unique<MixerPanel> (studio, false);
        desk->laneCount = [this] { return (int) levels.size(); };
        desk->laneLevelDb = [this] (int row) { return levels[(size_t) row]; };
        desk->masterLevel = [playing] { return playing ? -0.5f : -100.0f; };
        show (test::deskSong (3, 1), 1200, 700);
        if (playing)
            levels = { -0.5f, -10.0f, -30.0f, -3.0f };
        for (int i = 0; i < 4; ++i)
        {
            paint();
            clock.advance (500); // the lamps fade up
        }
        studio.songSession.song.tracks[0].gainDb = -3.0; // the picture is made again now
        paint();
        EXPECT_EQ (desk->stillBakes, 2);
        return desk->stillImage.createCopy();
    };
    const auto silent = picture (false);
    EXPECT_TRUE (test::samePixels (silent, picture (true)));
}
