// The signal view's routing window and the cable curve it shares with the
// patch field: the curve's points, corners and sag; which sends draw a cable
// and how heavy; the ports of hidden strips; the hover; the patch field's
// hang, its pulses kept off the jacks and its short cables left out.
#include "MixerTestSupport.h"
#include "mixer/CablePath.h"
#include "mixer/PatchField.h"

using namespace mivodaw;
using mivodaw::test::DeskFixture;
using P = juce::Point<float>;

namespace
{
bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        if (std::memcmp (da.getLinePointer (y), db.getLinePointer (y), (size_t) (a.getWidth() * da.pixelStride)) != 0)
            return false;
    return true;
}

bool blank (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return false;
    return true;
}
} // namespace

TEST (CablePath, ItLeavesAlongItsEndsRoundsCornersAndSagsOnALongLevelRun)
{
    const auto path = mixer::makeCablePath ({ { 0, 10 }, { 100, 10 } }, { 0, 0 }, { 0, 1 }, { 100, 0 }, { 0, 1 }, 6.0f, 0.0f);
    const float L = path.getLength();
    EXPECT_EQ (path.getPointAlongPath (0.0f), P (0, 0));
    EXPECT_NEAR (path.getPointAlongPath (L).getDistanceFrom ({ 100, 0 }), 0.0f, 1e-3f);
    // The 100 px level run sags min(0.06 * 100, 12) = 6 at its control point: 3 px at its middle.
    const auto mid = path.getPointAlongPath (L / 2.0f);
    EXPECT_NEAR (mid.x, 50.0f, 1.0f);
    EXPECT_NEAR (mid.y, 13.0f, 0.15f);
    // A run of 56 px or less stays level.
    const auto flat = mixer::makeCablePath ({ { 0, 10 }, { 40, 10 } }, { 0, 0 }, { 0, 1 }, { 40, 0 }, { 0, 1 }, 6.0f, 0.0f);
    EXPECT_NEAR (flat.getPointAlongPath (flat.getLength() / 2.0f).y, 10.0f, 1e-3f);
    // The corners are rounded: the path passes inside the corner point (0, 10).
    float nearest = 1e9f;
    for (float d = 0; d < L; d += 0.25f)
        nearest = std::min (nearest, path.getPointAlongPath (d).getDistanceFrom ({ 0, 10 }));
    EXPECT_GT (nearest, 0.3f);

    // A wobble moves waypoint i of n right by wobble * sin(i pi / (n + 1)).
    const float s = 10.0f * std::sin (juce::MathConstants<float>::pi / 3.0f);
    const auto wobbled = mixer::makeCablePath ({ { 0, 10 }, { 100, 10 } }, { 0, 0 }, { 0, 1 }, { 100, 0 }, { 0, 1 }, 6.0f, 10.0f);
    const auto moved = mixer::makeCablePath ({ { s, 10 }, { 100 + s, 10 } }, { 0, 0 }, { 0, 1 }, { 100, 0 }, { 0, 1 }, 6.0f, 0.0f);
    EXPECT_EQ (wobbled.toString(), moved.toString());

    // Row steps and levels.
    EXPECT_FLOAT_EQ (mixer::signalRowStep (0), 11.0f);
    EXPECT_NEAR (mixer::signalRowStep (2), 9.333f, 1e-3f);
    EXPECT_FLOAT_EQ (mixer::signalRowStep (3), 7.0f);
    EXPECT_FLOAT_EQ (mixer::signalRowStep (64), 7.0f);
    EXPECT_FLOAT_EQ (mixer::sendCableLevel (-60.0), 0.0f);
    EXPECT_FLOAT_EQ (mixer::sendCableLevel (6.0), 1.0f);
    EXPECT_FLOAT_EQ (mixer::sendCableLevel (200.0), 1.0f);
    EXPECT_FLOAT_EQ (mixer::sendCableLevel (-1e9), 0.0f);
}

TEST_F (DeskFixture, TheRoutingWindowDrawsACablePerLiveSend)
{
    auto base = test::deskSong (12, 3);
    const auto window = [&] (const Song& s, int hover = -1) {
        show (s, 1600, 900);
        desk->signalOpen = true;
        desk->hoverKnobStrip = hover;
        return paint (1.0f, mixer::DeskLayout { 1600, 900, 12, 3, desk->stripWidth, 0, true }.signalWindow().expanded (0, 4));
    };
    const auto none = window (base);
    const auto withSend = [&] (double dB, const juce::String& bus = "bus1") {
        auto s = base;
        s.tracks[2].sends.push_back ({ bus, dB, false });
        return s;
    };
    EXPECT_FALSE (samePixels (none, window (withSend (-30.0))));
    EXPECT_TRUE (samePixels (none, window (withSend (-60.0)))) << "at -60 dB a send draws nothing";
    EXPECT_TRUE (samePixels (none, window (withSend (-1e9))));
    EXPECT_TRUE (samePixels (none, window (withSend (-6.0, "nowhere")))) << "a send to no bus draws nothing";
    EXPECT_TRUE (samePixels (window (withSend (6.0)), window (withSend (200.0)))) << "full weight from +6 dB";
    EXPECT_FALSE (samePixels (window (withSend (6.0)), window (withSend (-20.0))));
    // Hovering a knob of the strip brightens its cables; a strip without sends shows no change.
    EXPECT_FALSE (samePixels (window (withSend (-30.0)), window (withSend (-30.0), 2)));
    EXPECT_TRUE (samePixels (window (withSend (-30.0), 5), window (withSend (-30.0))));
    test::keepShot (window (withSend (-12.0)), "signal_window");

    // A track strip hidden behind the bus area draws neither port nor cable.
    auto many = test::deskSong (40, 2);
    show (many, 1600, 900);
    desk->signalOpen = true;
    const auto d = mixer::DeskLayout { 1600, 900, 40, 2, desk->stripWidth, 0, true };
    const auto plain = paint (1.0f, d.signalWindow());
    many.tracks[39].sends.push_back ({ "bus0", 0.0, false });
    studio.songSession.song = many;
    EXPECT_TRUE (samePixels (plain, paint (1.0f, d.signalWindow())));
    studio.songSession.song.tracks[0].sends.push_back ({ "bus0", 0.0, false });
    EXPECT_FALSE (samePixels (plain, paint (1.0f, d.signalWindow())));
}

TEST_F (DeskFixture, TheRoutingWindowsPictureIsMadeAgainOnlyWhenItChanges)
{
    auto s = test::deskSong (6, 2);
    s.tracks[1].sends.push_back ({ "bus0", -12.0, false });
    show (s, 1400, 800);
    desk->signalOpen = true;
    const auto made = [&] {
        const int before = desk->signalBakes;
        paint();
        return desk->signalBakes - before;
    };
    EXPECT_EQ (made(), 1);
    EXPECT_EQ (made(), 0);
    studio.songSession.song.tracks[1].sends[0].gainDb = -11.9;
    EXPECT_EQ (made(), 1) << "a send level";
    studio.songSession.song.tracks[3].color = "#102030";
    EXPECT_EQ (made(), 1) << "a track colour";
    desk->hoverKnobStrip = 1;
    EXPECT_EQ (made(), 1) << "the hover";
    studio.songSession.song.buses[1].id = "verb";
    EXPECT_EQ (made(), 1) << "a bus name";
    EXPECT_EQ (made(), 0);
}

TEST_F (DeskFixture, BelowFourHundredAndTwentyPixelsNoSignalViewIsDrawn)
{
    auto s = test::deskSong (4, 2);
    s.tracks[0].sends.push_back ({ "bus0", -3.0, false });
    show (s, 1200, 419);
    desk->signalOpen = false;
    const auto closed = paint();
    desk->signalOpen = true;
    EXPECT_TRUE (samePixels (closed, paint()));

    // Tall: the button shows closed, and the window opens under the strips.
    show (s, 1200, 700);
    desk->signalOpen = false;
    const auto tallClosed = paint();
    desk->signalOpen = true;
    const auto open = paint();
    EXPECT_FALSE (samePixels (tallClosed, open));
    test::keepShot (open, "signal_open");
}

TEST (PatchField, ShortCablesAreLeftOutAndPulsesKeepOffTheJacks)
{
    PatchField field;
    field.setBounds (0, 0, 400, 300);
    const auto render = [&] {
        test::Canvas c (400, 300, 1.0f, juce::Colours::transparentBlack);
        field.paint (c.g);
        return c.image;
    };
    PatchCable c;
    c.from = { 100, 100 };
    c.to = { 107, 100 };
    c.fromDir = { 0, 1 };
    c.toDir = { 0, 1 };
    c.colour = juce::Colours::orange;
    c.key = "short";
    field.setCables ({ c });
    EXPECT_TRUE (blank (render())) << "ends closer than 8 px: no cable, no jacks";
    c.to = { 108, 100 };
    field.setCables ({ c });
    EXPECT_FALSE (blank (render()));

    // A routed cable 60 px along its path shows no pulse at any phase.
    c.from = { 100, 100 };
    c.to = { 160, 100 };
    c.fromDir = { 1, 0 };
    c.toDir = { -1, 0 };
    c.waypoints = { { 130, 100 } }; // straight: 60 px along the path
    for (float phase : { 0.0f, 7.0f, 33.0f, 90.0f })
    {
        field.phase = phase;
        c.flow = 0.0f;
        field.setCables ({ c });
        field.cables[0].wobble = 0.0f;
        const auto still = render();
        c.flow = 3.0f;
        field.setCables ({ c });
        field.cables[0].wobble = 0.0f;
        EXPECT_TRUE (samePixels (still, render())) << phase;
    }
    // A long one shows them somewhere along the way.
    c.to = { 380, 100 };
    c.waypoints.clear();
    bool pulsed = false;
    for (float phase = 0.0f; phase < 40.0f && ! pulsed; phase += 1.3f)
    {
        field.phase = phase;
        c.flow = 0.0f;
        field.setCables ({ c });
        const auto still = render();
        c.flow = 3.0f;
        field.setCables ({ c });
        pulsed = ! samePixels (still, render());
    }
    EXPECT_TRUE (pulsed);

    // An empty list empties the field and asks for its whole repaint at
    // once; a list with cables leaves the repaint to the owner.
    struct Wholes : juce::CachedComponentImage
    {
        int& count;
        explicit Wholes (int& c) : count (c) {}
        void paint (juce::Graphics&) override {}
        bool invalidateAll() override { return ++count, false; }
        bool invalidate (const juce::Rectangle<int>&) override { return false; }
        void releaseResources() override {}
    };
    int wholes = 0;
    field.setVisible (true);
    field.setCachedComponentImage (new Wholes (wholes)); // the field owns it
    const int attached = wholes;
    field.setCables ({ c });
    EXPECT_EQ (wholes, attached);
    field.setCables ({});
    EXPECT_EQ (wholes, attached + 1);
    field.setCables ({});
    EXPECT_EQ (wholes, attached + 1) << "already empty";
    field.setCachedComponentImage (nullptr);
    EXPECT_TRUE (field.cables.empty());
    EXPECT_TRUE (blank (render()));
}

TEST (PatchField, AFreeCableHangsFromItsLegEnds)
{
    PatchCable c;
    c.from = { 0, 100 };
    c.to = { 200, 100 };
    c.fromDir = c.toDir = { 0, 1 };
    c.seed = 1.0f;
    c.wobble = 0.0f;
    for (const float slack : { 1.0f, 0.5f, 0.01f })
    {
        c.slack = slack;
        const float t = 2.0f;
        const auto low = PatchField::hangPoint (c, t);
        const float hang = std::min (8.0f + 0.12f * 200.0f, 46.0f);
        EXPECT_NEAR (low.y, 124.0f + std::max (hang * slack + 0.4f * std::sin (0.8f * t + 1.0f), 2.0f), 1e-4f) << slack;
        EXPECT_NEAR (low.x, 0.58f * 200.0f + std::sin (0.7f * t + 1.0f), 1e-4f);
    }
    // The start's leg end lower: 42 % of the way.
    c.from = { 0, 140 };
    c.slack = 1.0f;
    EXPECT_NEAR (PatchField::hangPoint (c, 0.0f).x, 0.42f * 200.0f + std::sin (1.0f), 1e-4f);
}

namespace
{
// Nine cables like the agent-first view's: routed ones from a rail round a
// corner to the port, free ones hanging between their jacks, thin and thick.
std::vector<PatchCable> fieldScene()
{
    std::vector<PatchCable> cables;
    for (int k = 0; k < 9; ++k)
    {
        PatchCable c;
        c.from = { 120.0f + 12.0f * k, 40.0f + 30.0f * k };
        c.to = { 360.0f + 24.0f * k, 380.0f };
        c.fromDir = k < 5 ? P (-1, 0) : P (0, 1);
        c.toDir = { 0, -1 };
        if (k < 5)
            c.waypoints = { { 90.0f - 6.0f * k, c.from.y }, { 90.0f - 6.0f * k, 330.0f }, { c.to.x, 330.0f } };
        c.colour = juce::Colour (0xff7aa2f7).withRotatedHue (0.1f * (float) k);
        c.thin = k % 3 == 0;
        c.toBody = true;
        c.key = "scene:" + juce::String (k);
        cables.push_back (c);
    }
    return cables;
}

// The largest difference of any channel between two pictures, and the mean.
std::pair<int, double> pictureDifference (const juce::Image& a, const juce::Image& b)
{
    int worst = 0;
    double sum = 0.0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            const int d = std::max ({ std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                      std::abs (p.getBlue() - q.getBlue()), std::abs (p.getAlpha() - q.getAlpha()) });
            worst = std::max (worst, d);
            sum += d;
        }
    return { worst, sum / std::max (1, a.getWidth() * a.getHeight()) };
}
} // namespace

TEST (PatchField, ACableAtRestIsCopiedFromItsPictureThatLooksLikeItsStrokes)
{
    PatchField field;
    field.setBounds (0, 0, 600, 440);
    field.setCables (fieldScene());
    for (auto& c : field.cables)
        c.wobble = 0.0f;
    field.phase = 3.0f;
    const auto render = [&] {
        test::Canvas canvas (600, 440, 1.0f, juce::Colour (0xff1a1d28));
        field.paint (canvas.g);
        return canvas.image;
    };
    const auto copied = render();
    EXPECT_EQ (field.bakes, 9);
    EXPECT_EQ (field.pictureCount(), 9);
    test::keepShot (copied, "patch_field_scene");
    field.keepPictures = false;
    const auto stroked = render();
    // Only the edges' rounding differs (the picture is blended once more);
    // a part of a body cut off its picture would differ by far more.
    const auto [worst, mean] = pictureDifference (copied, stroked);
    EXPECT_LE (worst, 8);
    EXPECT_LT (mean, 0.2);
    field.keepPictures = true;

    // The same paint again draws nothing anew; a tick later a cable at rest
    // mostly keeps its picture; a swinging one is drawn every tick.
    const int before = field.bakes;
    render();
    EXPECT_EQ (field.bakes, before);
    for (int tick = 0; tick < 30; ++tick)
    {
        field.phase += 0.033f;
        render();
    }
    EXPECT_LT (field.bakes - before, 9 * 30 / 4) << "at rest the pictures are kept most ticks";
    field.cables[0].wobble = 8.0f;
    const int swinging = field.bakes;
    for (int tick = 0; tick < 5; ++tick)
    {
        field.phase += 0.033f;
        field.cables[0].wobble *= 0.94f;
        render();
    }
    EXPECT_GE (field.bakes - swinging, 5);

    // A picture lives as long as its cable; too many cables keep none.
    auto fewer = fieldScene();
    fewer.resize (4);
    field.setCables (fewer);
    EXPECT_EQ (field.pictureCount(), 4);
    field.setCables ({});
    EXPECT_EQ (field.pictureCount(), 0);
    std::vector<PatchCable> many;
    for (int k = 0; k < PatchField::maxPictures + 1; ++k)
    {
        auto c = fieldScene()[(size_t) (k % 9)];
        c.key = "many:" + juce::String (k);
        many.push_back (c);
    }
    field.setCables (many);
    render();
    EXPECT_EQ (field.pictureCount(), 0);
}
