// The flip panel's kept screen: drawn again only when what it shows changes,
// its lanes, fader bank and routing back from the song, and its pictures.
#include "TestSupport.h"
#include "factory/FactoryPort.h"
#include "song/SongFile.h"
#include <gtest/gtest.h>

namespace
{
// The song is 64 beats long at four beats a bar. Track i plays eight notes of 2 beats, 8 beats
// apart and starting at beat i, so the lanes differ from each other; for high track numbers the
// notes run past the song's end. Buses are named by index, "bus0" onwards, and the routing test's
// sends refer to those names.
mivodaw::Song portSongOf (int tracks, int buses = 0)
{
    mivodaw::Song s;
    s.bpm = 120.0;
    s.lengthBars = 16.0;
    s.sections = { { "Intro", 0.0 }, { "Drop", 8.0 } };
    for (int b = 0; b < buses; ++b)
    {
        mivodaw::SongBus bus;
        bus.id = "bus" + std::to_string (b);
        s.buses.push_back (bus);
    }
    for (int i = 0; i < tracks; ++i)
    {
        mivodaw::SongTrack t;
        t.name = "Track " + std::to_string (i);
        for (int k = 0; k < 8; ++k)
        {
            mivodaw::SongNote n;
            n.start = k * 8.0 + i;
            n.len = 2.0;
            t.notes.push_back (n);
        }
        s.tracks.push_back (t);
    }
    return s;
}

// Calls paint directly, so no window or message loop is needed, but the port must have its size
// first. The image starts out fully transparent, which lets a test tell from an alpha of 0 that
// nothing was drawn. Painting also fills the port's lists of strips, faders, chips and cables, so
// tests read those only after this call.
juce::Image portPaint (FactoryPort& p)
{
    juce::Image im (juce::Image::ARGB, p.getWidth(), p.getHeight(), true);
    juce::Graphics g (im);
    p.paint (g);
    return im;
}

// Saves a picture only when the environment variable names a folder; an ordinary run writes
// nothing.
void portShot (const juce::Image& im, const char* name)
{
    if (const auto dir = juce::SystemStats::getEnvironmentVariable ("MIVODAW_SHOT_DIR", {}); dir.isNotEmpty())
    {
        const auto file = juce::File (dir).getChildFile (name);
        // A juce::FileOutputStream opens an existing file at its end, so without the delete a
        // second run would append its picture after the old one.
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (im, out);
    }
}
} // namespace

TEST (PortScreen, DrawsTheKeptScreenOnlyWhenWhatItShowsChanges)
{
    auto song = portSongOf (4);
    FactoryPort p;
    p.setSize (1600, 198);
    p.song = &song;
    for (int i = 0; i < 60; ++i)
    {
        p.playheadBeat = i * 0.5; // what moves is drawn over the kept screen
        p.glowPhase = 0.05f * (float) i;
        portPaint (p);
    }
    EXPECT_EQ (p.screenRenders, 1) << "60 unchanged paints";
    p.screenDirty = true; // the feed saw a new signature, selection or solo set
    portPaint (p);
    EXPECT_EQ (p.screenRenders, 2);
    portPaint (p);
    EXPECT_EQ (p.screenRenders, 2);
    // The new size alone has to cause the redraw: screenDirty is not set here, because a kept
    // screen of the old size no longer fits.
    p.setSize (1500, 198);
    portPaint (p);
    EXPECT_EQ (p.screenRenders, 3) << "a new size";
    EXPECT_FALSE (p.renderedBack);
    // No feed runs in this test, so it sets both the progress and the dirty mark by hand. 0.6 is
    // past the half way, where the back becomes the shown face.
    p.flipProgress = 0.6f;
    p.screenDirty = true; // the feed's flip step crossed the half way
    portPaint (p);
    EXPECT_TRUE (p.renderedBack);
    EXPECT_TRUE (p.faderRects.empty()) << "the back has no faders";
    EXPECT_EQ (p.stripRects.size(), 4u) << "but its rows still take clicks";

    // Too small to draw: nothing, not even the kept screen.
    FactoryPort tiny;
    tiny.setSize (400, 15);
    tiny.song = &song;
    const auto im = portPaint (tiny);
    EXPECT_EQ (tiny.screenRenders, 0);
    // A transparent pixel in the middle of the 400 x 15 image shows that paint left it untouched.
    EXPECT_EQ (im.getPixelAt (200, 7).getAlpha(), 0);
}

TEST (PortScreen, TheFrontShowsTwelveLanesAndTenFaders)
{
    const struct
    {
        int tracks;
        // The two limits differ: 11 tracks still get 11 lanes but only 10 faders, and 13 tracks
        // are cut to 12 lanes. With no tracks both lists must be empty.
        size_t lanes, faders;
    } cases[] { { 0, 0, 0 }, { 1, 1, 1 }, { 11, 11, 10 }, { 13, 12, 10 }, { 200, 12, 10 } };
    for (const auto& c : cases)
    {
        auto song = portSongOf (c.tracks);
        FactoryPort p;
        p.setSize (1600, 198);
        p.song = &song;
        portPaint (p);
        EXPECT_EQ (p.stripRects.size(), c.lanes) << c.tracks;
        EXPECT_EQ (p.faderRects.size(), c.faders) << c.tracks;
        for (size_t i = 0; i < p.stripTracks.size(); ++i)
            EXPECT_EQ (p.stripTracks[i], (int) i);
        if (c.tracks > 0)
        {
            EXPECT_EQ (p.sectionChips.size(), 2u);
        }
    }

    // Lanes never run taller than 15 px, and a narrow panel has no side bank.
    auto song = portSongOf (2);
    FactoryPort p;
    // The height is the usual 198, so two lanes would have room to grow far beyond 15 px. The
    // width of 700 is what leaves out the side panel and with it the faders.
    p.setSize (700, 198);
    p.song = &song;
    portPaint (p);
    ASSERT_EQ (p.stripRects.size(), 2u);
    EXPECT_FLOAT_EQ (p.stripRects[0].getHeight(), 15.0f);
    EXPECT_TRUE (p.faderRects.empty());
}

TEST (PortScreen, FaderCapsFollowTheGainToTheEndsOfTravel)
{
    auto song = portSongOf (3);
    // Two gains lie outside the cap's travel and the third sits on its lower limit, so -40 and -24
    // must draw the cap in the same place.
    song.tracks[0].gainDb = -40.0;
    song.tracks[1].gainDb = 10.0;
    song.tracks[2].gainDb = -24.0;
    FactoryPort p;
    p.setSize (1600, 198);
    p.song = &song;
    const auto im = portPaint (p);
    ASSERT_EQ (p.faderRects.size(), 3u);
    // The cap's bright core sits 3 px inside the column's ends.
    const auto coreAt = [&] (int i, float fromTop) {
        const auto& col = p.faderRects[(size_t) i];
        // A negative fromTop counts up from the column's bottom edge, a positive one down from its
        // top. Comparing the brightness of the two ends finds the cap without fixing its colour.
        return im.getPixelAt ((int) col.getCentreX(), (int) (fromTop < 0 ? col.getBottom() + fromTop : col.getY() + fromTop)).getBrightness();
    };
    EXPECT_GT (coreAt (0, -3.5f), coreAt (0, 3.5f)) << "-40 dB rests at the bottom";
    EXPECT_GT (coreAt (1, 3.5f), coreAt (1, -3.5f)) << "+10 dB rests at the top";
    EXPECT_NEAR (coreAt (0, -3.5f), coreAt (2, -3.5f), 0.02f) << "below -24 dB is the bottom";
}

TEST (PortScreen, TheBackRoutesTrunksAndSendsToTheShownReturns)
{
    const auto backOf = [] (mivodaw::Song& song) {
        // The port is built on the heap because a JUCE component can't be copied or moved out of
        // the lambda. It keeps a pointer to the song, so each block declares its song before the
        // port and the port is destroyed first.
        auto p = std::make_unique<FactoryPort>();
        p->setSize (1600, 198);
        p->song = &song;
        p->flipProgress = 1.0f;
        portPaint (*p);
        return p;
    };

    // No buses: trunks only, a send to nowhere draws nothing.
    {
        auto song = portSongOf (3);
        song.tracks[0].sends.push_back ({ "bus0", 0.0 });
        auto p = backOf (song);
        // Three tracks give three trunks. The send to "bus0" finds no bus and adds no fourth
        // cable.
        ASSERT_EQ (p->cables.size(), 3u);
        for (const auto& c : p->cables)
            EXPECT_EQ (c.direction, juce::Point<float> (0.0f, -1.0f));
    }
    // Six buses: four slots; a send to the fifth draws no cable.
    {
        auto song = portSongOf (1, 6);
        song.tracks[0].sends.push_back ({ "bus4", 0.0 });
        song.tracks[0].sends.push_back ({ "bus3", 0.0 });
        auto p = backOf (song);
        // One trunk and one send: "bus4" is the fifth bus and has no slot, "bus3" is the fourth
        // and has the last. The trunk comes first in the list, so the send is at index 1 and
        // points left.
        ASSERT_EQ (p->cables.size(), 2u);
        EXPECT_EQ (p->cables[1].direction, juce::Point<float> (-1.0f, 0.0f));
    }
    // Four sends to one return land at -3, 0, +3, -3 px with growing sag, and
    // the send level sets the alpha; a muted trunk is dimmed.
    {
        auto song = portSongOf (4, 1);
        // The levels cover both ends of the alpha range and its middle. From -30 to 0 dB alpha
        // rises from 0.3 to 0.85, so -40 stays at 0.3, 3 stays at 0.85, and -15 gives 0.3 + 15 x
        // 0.55 / 30 = 0.575.
        const double levels[] { -40.0, 3.0, -15.0, 0.0 };
        for (int i = 0; i < 4; ++i)
            song.tracks[(size_t) i].sends.push_back ({ "bus0", levels[i] });
        song.tracks[2].muted = true;
        auto p = backOf (song);
        std::vector<FactoryPort::Cable> sends, trunks;
        for (const auto& c : p->cables)
            (c.direction.x < 0.0f ? sends : trunks).push_back (c);
        ASSERT_EQ (sends.size(), 4u);
        ASSERT_EQ (trunks.size(), 4u);
        // The second send has no offset, so its end marks the middle of the port. The fourth lands
        // on the same point as the first, and the extra sag of 3 x 0.16 = 0.48 is what keeps those
        // two cables apart.
        const float port = sends[1].end.y;
        EXPECT_FLOAT_EQ (sends[0].end.y, port - 3.0f);
        EXPECT_FLOAT_EQ (sends[2].end.y, port + 3.0f);
        EXPECT_FLOAT_EQ (sends[3].end.y, port - 3.0f);
        EXPECT_NEAR (sends[3].sag - sends[0].sag, 3 * 0.16f, 1e-5f);
        EXPECT_FLOAT_EQ (sends[0].alpha, 0.3f);
        EXPECT_FLOAT_EQ (sends[1].alpha, 0.85f);
        EXPECT_NEAR (sends[2].alpha, 0.3f + 15.0f * 0.55f / 30.0f, 1e-5f);
        // Muting dims the trunk from 0.5 to 0.26 but not the track's send, which kept its full
        // 0.575 above.
        EXPECT_FLOAT_EQ (trunks[2].alpha, 0.26f);
        EXPECT_FLOAT_EQ (trunks[0].alpha, 0.5f);
    }
}

TEST (PortScreen, ChainsReadAsTheirFirstThreeEffects)
{
    std::vector<mivodaw::SongFx> fx;
    EXPECT_EQ (factory::port::chainText (fx), "");
    for (const char* id : { "fx_A", "B", "fx_C", "D", "E" })
    {
        mivodaw::SongFx f;
        f.id = id;
        fx.push_back (f);
    }
    // The "fx_" prefix is dropped where there is one, and the count at the end is what is left
    // after three: 5 - 3 = 2.
    EXPECT_EQ (factory::port::chainText (fx), "A > B > C +2");
    fx.resize (1);
    fx[0].id = "fx_averyveryverylongname";
    // A long name loses its prefix, turns to upper case and is cut to nine characters.
    EXPECT_EQ (factory::port::chainText (fx), "AVERYVERY");
}

TEST (PortScreen, PicturesOfBothFaces)
{
    mivodaw::Song song;
    ASSERT_TRUE (mivodaw::loadSong (mivodaw::test::sourceRoot().getChildFile ("songs/demo_track.json"), song));
    FactoryPort p;
    p.setSize (1600, 198);
    p.song = &song;
    p.selectedTrack = 1;
    p.playheadBeat = 9.0;
    p.playing = true;
    p.levelDb = -8.0f;
    p.peakHoldDb = -4.0f;
    // The history swings between -50 and -10 dB, so the picture has a level curve to show instead
    // of a flat line.
    for (int i = 0; i < 96; ++i)
        p.levelHistory[(size_t) i] = -30.0f + 20.0f * std::sin (0.2f * (float) i);
    p.hovered = true;
    const auto front = portPaint (p);
    EXPECT_FALSE (p.stripRects.empty());
    portShot (front, "flip_front.png");
    p.flipProgress = 1.0f;
    // The screen kept from the front picture has to be marked by hand, since no feed does it here.
    p.screenDirty = true;
    const auto back = portPaint (p);
    EXPECT_FALSE (p.cables.empty());
    portShot (back, "flip_back.png");
}

TEST (PortScreen, WithoutTheKeptScreenEveryPaintDrawsItAll)
{
    auto song = portSongOf (3);
    FactoryPort p;
    p.setSize (1200, 180);
    p.song = &song;
    p.renderEveryPaint = true;
    for (int i = 0; i < 3; ++i)
        portPaint (p);
    // The same size and no dirty mark would otherwise give a single render, as in the first test;
    // renderEveryPaint makes it three.
    EXPECT_EQ (p.screenRenders, 3);
}

TEST (PortScreen, ThePointerReachesTheCallbacks)
{
    auto song = portSongOf (3);
    FactoryPort p;
    p.setSize (1600, 198);
    p.song = &song;
    // Clicks are matched against rectangles that paint records, so without this first paint there
    // would be no lanes or faders to hit.
    portPaint (p);
    std::vector<juce::String> heard;
    p.onToggleMute = [&] (int t) { heard.push_back ("mute " + juce::String (t)); };
    p.onToggleSolo = [&] (int t) { heard.push_back ("solo " + juce::String (t)); };
    p.onSelectTrack = [&] (int t, bool add) { heard.push_back ("select " + juce::String (t) + (add ? " add" : "")); };
    p.onPlayPause = [&] { heard.push_back ("play"); };
    p.onGestureStart = [&] { heard.push_back ("undo point"); };
    p.onStripGain = [&] (int t, double dB) { heard.push_back ("gain " + juce::String (t) + " " + juce::String (dB, 1)); };
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto event = [&] (juce::Point<float> at, juce::ModifierKeys mods, int clicks = 1) {
        return juce::MouseEvent (source, at, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &p, &p, juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(),
                                 clicks, false);
    };
    const auto click = [&] (juce::Point<float> at, juce::ModifierKeys mods) {
        p.mouseDown (event (at, mods));
        p.mouseUp (event (at, mods)); // a release names the button it lets go
    };
    ASSERT_EQ (p.stripRects.size(), 3u);
    const auto lane = p.stripRects[1].getCentre();
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier), right (juce::ModifierKeys::rightButtonModifier),
        middle (juce::ModifierKeys::middleButtonModifier), ctrl (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    click (lane, right);
    click (lane, middle);
    click (lane, left);
    click (lane, ctrl);
    const auto layout = p.layout();
    click (layout.playButton.getCentre(), left);
    EXPECT_FALSE (p.flipTarget);
    click (layout.flipTab.getCentre(), left);
    // The flip tab has no entry in heard: the port turns its own flipTarget, and the click on play
    // before it must leave that alone.
    EXPECT_TRUE (p.flipTarget);
    ASSERT_EQ (p.faderRects.size(), 3u);
    const auto fader = p.faderRects[2].getCentre();
    p.mouseDown (event (fader, left));
    p.mouseDrag (event (fader.translated (0.0f, -10.0f), left));
    p.mouseUp (event (fader.translated (0.0f, -10.0f), {}));
    // The order counts. The undo point comes once, on the press, before the first gain, so undoing
    // returns to the level before the drag. Ten pixels up give 2.2 dB, the same as in the model's
    // own test. Each click leaves exactly one entry, so press and release never both report.
    const std::vector<juce::String> expected { "mute 1", "solo 1", "select 1", "select 1 add", "play", "undo point", "gain 2 2.2" };
    EXPECT_EQ (heard, expected);
}
