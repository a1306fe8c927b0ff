// One strip painted into a picture: where the fader cap, the meter, the hold
// line and the clip lamp land, the captions of knobs and chips, and the face
// bake (its key, its re-bakes and the cache's bound). Pictures go to
// MIVODAW_SHOT_DIR when it is set.
#include "MixerTestSupport.h"
#include "mixer/StripFaces.h"
#include "theme/Fonts.h"
#include "theme/Palette.h"

using namespace mivodaw;
using namespace mivodaw::mixer;
using mivodaw::test::Canvas;
using mivodaw::test::DeskFixture;

namespace
{
// Pure green has full green and no red or blue, so a strip painted in this colour leaves a light
// bar on its fader cap that strongGreen can pick out.
constexpr juce::uint32 probeGreen = 0xff00ff00;

// Tests build a Strip by hand, set the fields under test, paint it with draw and then read pixels
// at the places stripLayout gives. The strip points into the fixture's song, so an edit to the
// song's first track shows at the next draw of the same strip.
struct StripFixture : DeskFixture
{
    StripFixture() { show (test::deskSong (2, 1), 600, 700); }

    MixerPanel::Strip trackStrip (int w = 100, int h = 500)
    {
        // Both the track and its insert list are held by address. The list may grow or be replaced
        // by assignment, because the pointer is to the list itself and not to its elements.
        const auto& t = studio.songSession.song.tracks[0];
        MixerPanel::Strip s;
        s.bounds = { 20, 20, w, h };
        s.name = t.name;
        s.colour = juce::Colour (probeGreen);
        s.hasPan = true;
        s.track = &t;
        s.fx = &t.fx;
        s.stripIndex = 0;
        return s;
    }

    MixerPanel::Strip masterStrip (int h = 500)
    {
        // Starts from a track strip and swaps what differs: no track behind it, the song's master
        // inserts instead of a track's, and flags of -1.
        auto s = trackStrip (100, h);
        s.name = "MASTER";
        s.isMaster = true;
        s.flags = -1;
        s.track = nullptr;
        s.fx = &studio.songSession.song.master;
        s.stripIndex = 3;
        return s;
    }

    juce::Image draw (const MixerPanel::Strip& s, float scale = 1.0f)
    {
        // The meters are fitted before painting, with room for strip indices 0 to 3; the master
        // strip uses 3.
        desk->meters.fit (4);
        // The picture reaches 20 px past the strip on the right and below, like the margin its
        // position leaves at the left and top. At scale 1 a layout coordinate is also a pixel
        // coordinate, which the tests rely on when they read pixels.
        Canvas c (s.bounds.getRight() + 20, s.bounds.getBottom() + 20, scale, juce::Colours::black);
        desk->drawStrip (c.g, s);
        return c.image;
    }
};

bool strongGreen (juce::Colour c)
{
    // White and grey fail because red and blue must stay low, while a somewhat shaded probe green
    // still passes.
    return c.getGreen() > 180 && c.getRed() < 120 && c.getBlue() < 120;
}

// The topmost row of the fader slot where the cap's light bar shows.
int capRow (const juce::Image& image, const StripRows& rows)
{
    const auto& z = rows.faderZone;
    // The slot is what remains after the 12 px meter column and a 3 px gap. In a zone 60 px wide
    // that leaves 45, and the scan covers offsets 4 to 40, clear of the slot's edges and of the
    // meter's own green.
    const int slot = z.getWidth() - 12 - 3;
    // The scan runs 12 rows past both ends, since a cap at the bottom of its travel shows its
    // light bar at or below the zone's last row.
    for (int y = z.getY() - 12; y < z.getBottom() + 12; ++y)
        for (int x = z.getX() + 4; x < z.getX() + slot - 4; ++x)
            if (strongGreen (image.getPixelAt (x, y)))
                return y;
    // No row found gives -1, which the caller must rule out before it compares positions.
    return -1;
}

juce::Image areaOf (const juce::Image& image, juce::Rectangle<int> r)
{
    // A clipped image shares its pixels with the picture it came from; the copy gives the area its
    // own.
    return image.getClippedImage (r).createCopy();
}
} // namespace

TEST_F (StripFixture, TheFaderCapSitsOnItsScaleAndStopsAtTheEnds)
{
    struct Case
    {
        const char* what;
        bool master;
        double gain;
        double at; // 1 the top of the slot, 0 its bottom
    };
    // A track's fader spans -24 to +6 dB, so 0 dB sits at 24 / 30 = 0.8 of the slot. The master's
    // spans -12 to +6 dB, which puts 0 dB at 12 / 18. Gains outside the span stop at the nearer
    // end.
    const Case cases[] {
        { "+6 dB at the top", false, 6.0, 1.0 },      { "beyond the top", false, 30.0, 1.0 },
        { "-24 dB at the bottom", false, -24.0, 0.0 }, { "beyond the bottom", false, -90.0, 0.0 },
        { "0 dB", false, 0.0, 0.8 },                   { "not a number reads as 0 dB", false, std::nan (""), 0.8 },
        { "the master's top", true, 6.0, 1.0 },        { "the master stops at -12", true, -12.0, 0.0 },
        { "the master beyond", true, -24.0, 0.0 },     { "the master's 0 dB", true, 0.0, 12.0 / 18.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto s = c.master ? masterStrip() : trackStrip();
        s.gainDb = c.gain;
        const auto image = draw (s);
        const auto rows = stripLayout (s.bounds, s.isMaster);
        // Pixel rows grow downwards, so the height is taken off the bottom edge: with a bottom of
        // 400, a height of 300 and a place of 0.8, the cap belongs at 400 - 240 = 160.
        const float capY = (float) rows.faderZone.getBottom() - (float) c.at * (float) rows.faderZone.getHeight();
        const int row = capRow (image, rows);
        ASSERT_GE (row, 0);
        // The first green row may lie 0 to 4 px below the computed place, as the light bar has a
        // position of its own inside the cap.
        EXPECT_NEAR ((float) row, capY + 2.0f, 2.0f);
        if (c.gain == 6.0)
            test::keepShot (image, c.master ? "strip_master_fader_top" : "strip_fader_top");
    }
    // The same scale without painting: -9 dB is 15 of a track's 30 dB, and -3 dB is 9 of the
    // master's 18, so both are halfway.
    EXPECT_FLOAT_EQ (faderFraction (-24.0, false), 0.0f);
    EXPECT_FLOAT_EQ (faderFraction (-9.0, false), 0.5f);
    EXPECT_FLOAT_EQ (faderFraction (-3.0, true), 0.5f);
}

TEST_F (StripFixture, TheMeterFillsFromMinus48To0AndItsLampAndHoldLineLightAtTheirLevels)
{
    const auto rows = stripLayout (trackStrip().bounds, false);
    const auto& z = rows.faderZone;
    const juce::Rectangle<int> column (z.getRight() - 12, z.getY(), 12, z.getHeight());
    // The top 9 px of the column belong to the clip lamp, so the bar is checked in the rest.
    const auto body = column.withTrimmedTop (9);
    // Level and hold are set apart from each other; -100 in one keeps its part dark while the
    // other is tested.
    auto picture = [this] (float level, float hold) {
        auto s = trackStrip();
        s.levelDb = level;
        s.holdDb = hold;
        return draw (s);
    };

    const auto silent = picture (-100.0f, -100.0f);
    // The bottom of the scale must match the -100 dB picture pixel for pixel, so not even one lit
    // row is allowed at -48.
    EXPECT_TRUE (test::samePixels (areaOf (picture (-48.0f, -100.0f), body), areaOf (silent, body))) << "-48 dBFS is empty";
    const auto full = picture (0.0f, -100.0f);
    const auto topPixel = full.getPixelAt (body.getCentreX(), body.getY() + 2);
    EXPECT_GT (topPixel.getRed(), 150) << "0 dBFS lights the top, in the hot colour";
    EXPECT_LT (silent.getPixelAt (body.getCentreX(), body.getY() + 2).getRed(), 60);
    // A level between the ends leaves the top of the bar dark and its foot lit in green, which
    // shows that the bar grows from the bottom.
    const auto half = picture (-24.0f, -100.0f);
    EXPECT_LT (half.getPixelAt (body.getCentreX(), body.getY() + 2).getRed(), 60);
    EXPECT_GT (half.getPixelAt (body.getCentreX(), body.getBottom() - 3).getGreen(), 120);

    // The hold line shows above -47 dB, just outside the meter's left edge.
    auto holdPixels = [&] (const juce::Image& image, float hold) {
        // Turns a level into a row: a fraction of 0.875 in a body 240 px high lies 0.125 * 240 =
        // 30 px below its top.
        const int y = body.getY() + (int) ((1.0f - meterFraction (hold)) * (float) body.getHeight());
        int n = 0;
        // Looks at seven rows around the computed one, because the row was cut to a whole number.
        // The pixel column just left of the meter is read so that the bar's own light is not
        // counted.
        for (int yy = y - 3; yy <= y + 3; ++yy)
            n += image.getPixelAt (column.getX() - 1, yy).getBrightness() > 0.8f ? 1 : 0;
        return n;
    };
    EXPECT_GT (holdPixels (picture (-100.0f, -46.9f), -46.9f), 0);
    // The search stays at the row for -46.9 although the hold is -47, so both checks look at the
    // same pixels and differ by the threshold alone.
    EXPECT_EQ (holdPixels (picture (-100.0f, -47.0f), -46.9f), 0);
    EXPECT_GT (holdPixels (picture (-100.0f, -6.0f), -6.0f), 0);

    // The clip lamp lights once the held peak passes -0.05 dB.
    const juce::Point<int> lamp (column.getCentreX(), column.getY() + 3);
    // The limit itself does not light the lamp: -0.04 does and -0.05 does not. The level stays at
    // -100, so it is the held peak that counts.
    EXPECT_GT (picture (-100.0f, -0.04f).getPixelAt (lamp.x, lamp.y).getRed(), 200);
    EXPECT_LT (picture (-100.0f, -0.05f).getPixelAt (lamp.x, lamp.y).getRed(), 90);
    test::keepShot (picture (-2.0f, -0.01f), "strip_hot");

    EXPECT_FLOAT_EQ (meterFraction (-48.0f), 0.0f);
    EXPECT_FLOAT_EQ (meterFraction (0.0f), 1.0f);
    EXPECT_FLOAT_EQ (meterFraction (6.0f), 1.0f);
    // A level that is not a number empties the meter, whereas a gain that is not a number puts the
    // fader at 0 dB.
    EXPECT_FLOAT_EQ (meterFraction (std::nanf ("")), 0.0f);
}

TEST (StripFaces, KnobCaptionsTellTwinsApartByTheirLastWord)
{
    struct Case
    {
        juce::StringArray names, captions;
    };
    // A caption is the first four characters in upper case. Where two of those would be equal, the
    // row turns to last words, with a space or an underscore as the break: both filters begin with
    // FILT, so they become CUTO and RESO. "Amp Cutoff" follows its row and becomes CUTO too.
    // "amp_decay" and "amp-decay" already differ in their fourth character and stay as they are.
    // Characters are counted, not bytes, so two emoji, a space and K make four.
    const Case cases[] {
        { { "Filter Cutoff", "Filter Resonance", "Drive" }, { "CUTO", "RESO", "DRIV" } },
        { { "Cutoff", "Decay", "" }, { "CUTO", "DECA", "" } },
        { { "Cutoff", "Cutoff", "Amp Cutoff" }, { "CUTO", "CUTO", "CUTO" } },
        { { "", "", "" }, { "", "", "" } },
        { { "env_attack", "env_decay", "Tone" }, { "ATTA", "DECA", "TONE" } },
        { { "amp_decay", "amp-decay", "x" }, { "AMP_", "AMP-", "X" } },
        { { "a", "", "" }, { "A", "", "" } },
        { { juce::String::fromUTF8 ("\xf0\x9f\x8e\xb9\xf0\x9f\x8e\xb9 keys"), "x", "" },
          { juce::String::fromUTF8 ("\xf0\x9f\x8e\xb9\xf0\x9f\x8e\xb9 K"), "X", "" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.names.joinIntoString ("/"));
        EXPECT_EQ (knobCaptions (c.names), c.captions);
    }
}

TEST (StripFaces, ChipCaptionsSendLevelsAndPlateColours)
{
    struct Chip
    {
        juce::String id, type, caption;
    };
    // Three letters are taken from the id after an "fx_" or "vst3:" prefix, or from the type when
    // the id is empty. "master_" is not such a prefix, hence MAS, and an id with nothing behind
    // its prefix gives no caption here.
    const Chip chips[] {
        { "fx_reverb", "faustfx", "REV" }, { "vst3:Compressor", "faustfx", "COM" }, { "", "eq", "EQ" },
        { "master_limiter", "limiter", "MAS" }, { "fx_", "", "" }, { "", "", "" },
    };
    for (const auto& c : chips)
        EXPECT_EQ (chipCaption (test::insert (c.id, c.type)), c.caption) << c.id;

    auto t = test::deskTrack ("T");
    t.sends = { { "verb", -6.0, false }, { "echo", -60.0, false }, { "verb", -12.0, true }, { "ghost", 0.0, false } };
    EXPECT_DOUBLE_EQ (sendLevelDb (t, "verb"), -12.0) << "the last send to a bus wins";
    // A bus the track does not send to reads as -100 dB, the level that the send texts show as
    // off.
    EXPECT_DOUBLE_EQ (sendLevelDb (t, "none"), -100.0);
    struct Knob
    {
        double dB;
        float value;
    };
    // The knob covers -60 to 0 dB, so -30 is its middle. Levels outside that range stop at its
    // ends, and one that is not a number reads as 0.
    const Knob knobs[] { { -100.0, 0.0f }, { -99.5, 0.0f }, { -60.0, 0.0f }, { -30.0, 0.5f }, { 0.0, 1.0f }, { 6.0, 1.0f },
                         { std::nan (""), 0.0f } };
    for (const auto& k : knobs)
        EXPECT_FLOAT_EQ (sendKnobValue (k.dB), k.value) << k.dB;

    // These two categories have plates of their own and ignore the red passed in. "voice" derives
    // its plate from the given colour, with 0.7 of the saturation and 0.55 of the brightness.
    EXPECT_EQ (plateColour ("bass", juce::Colours::red).getARGB(), 0xff1c4a3au);
    EXPECT_EQ (plateColour ("utility", juce::Colours::red).getARGB(), 0xff394048u);
    EXPECT_EQ (plateColour ("voice", juce::Colour (0xff8080ffu)),
               juce::Colour (0xff8080ffu).withMultipliedSaturation (0.7f).withMultipliedBrightness (0.55f));
    EXPECT_EQ (stripCategory (nullptr, true), "utility");
    EXPECT_EQ (stripCategory (nullptr, false), "effect");
    // With no insert list the caller's fallback colour comes back unchanged.
    EXPECT_EQ (knobRowBColour (nullptr, theme::textFaint), theme::textFaint);
    // The lists are named variables because the function takes their address. An insert that is
    // neither the filter nor the reverb gives yellow.
    const std::vector<SongFx> filter { test::insert ("djfilter") }, verb { test::insert ("fx_reverb") }, odd { test::insert ("fx_crush") };
    EXPECT_EQ (knobRowBColour (&filter, theme::textFaint), theme::accent);
    EXPECT_EQ (knobRowBColour (&verb, theme::textFaint), theme::violet);
    EXPECT_EQ (knobRowBColour (&odd, theme::textFaint), theme::yellow);
}

// A send knob says which bus it feeds and how much under it, shortened to
// the room it has; a pan says where it stands.
TEST (StripFaces, SendAndPanTextsSayWhatTheyAre)
{
    const auto font = theme::labelFont (6.5f);
    // Widths are measured with the font the caption is given, so the expected cuts hold whatever
    // typeface the machine supplies.
    const auto wide = font.getStringWidthFloat ("SPACE -10");
    EXPECT_EQ (sendCaption ("space", -10.2, wide + 1.0f, font), "SPACE -10");
    EXPECT_EQ (sendCaption ("space", -100.0, 200.0f, font), "SPACE OFF");
    // Room for three letters and the level, but with only half a pixel to spare, so a fourth
    // letter does not fit.
    const auto cut = sendCaption ("space", -10.2, font.getStringWidthFloat ("SPA -10") + 0.5f, font);
    EXPECT_EQ (cut, "SPA -10") << "the bus cut to fit, never below three letters";
    // Once three letters no longer fit, the bus name goes and the level stays; with a single pixel
    // of room the caption is empty.
    EXPECT_EQ (sendCaption ("space", -10.2, font.getStringWidthFloat ("-10") + 0.5f, font), "-10");
    EXPECT_EQ (sendCaption ("space", -10.2, 1.0f, font), "");
    EXPECT_EQ (sendLevelText (-6.75), "-6.8 dB");
    EXPECT_EQ (sendLevelText (-100.0), "off");
    struct Pan
    {
        double pan;
        const char* text;
    };
    // Pan is shown in whole percent: 0.251 gives 25, and 3.0 is held to 100. 0.004 rounds to
    // nothing and therefore reads C, as does a value that is not a number.
    for (const auto& p : { Pan { 0.0, "C" }, Pan { -0.4, "L 40" }, Pan { 0.251, "R 25" }, Pan { 3.0, "R 100" }, Pan { std::nan (""), "C" },
                           Pan { 0.004, "C" } })
        EXPECT_EQ (panText (p.pan), p.text) << p.pan;
}

// Hovering a track strip's send cell or pan row names it on the status line,
// once as the pointer comes to it; the caption under the send knob follows
// the send's level.
TEST_F (StripFixture, TheSendKnobAndThePanSayWhatTheyAreOnHoverAndUnderTheKnob)
{
    auto& song = studio.songSession.song;
    song.tracks[0].sends = { { "bus0", -10.0, false } };
    desk->resized();
    juce::StringArray hints;
    // Each hint is appended, so a repeated one would show up as an extra entry in the list.
    desk->onHint = [&] (const juce::String& h) { hints.add (h); };
    const auto rows = MixerPanel::stripLayout (desk->stripBounds (0), false);
    // An empty caption cell would make its centre meaningless as a place to hover, so the test
    // stops here if the layout has none.
    ASSERT_FALSE (rows.sendCaption.isEmpty());
    const auto mouse = [this] (juce::Point<int> p)
    {
        const auto t = juce::Time::getCurrentTime();
        // The event is built by hand and passed straight to mouseMove, with no clicks and no drag,
        // so the test does not depend on where the real pointer is.
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p.toFloat(), {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, desk.get(),
                                 desk.get(), t, p.toFloat(), t, 0, false);
    };
    desk->mouseMove (mouse (rows.sendRow.getCentre()));
    desk->mouseMove (mouse (rows.sendCaption.getCentre())); // the same send: no second hint
    desk->mouseMove (mouse (rows.panRow.getCentre()));
    // The fader zone adds no hint of its own: four moves leave two entries.
    desk->mouseMove (mouse (rows.faderZone.getCentre()));
    EXPECT_EQ (hints, juce::StringArray ({ "T0  -  send to bus0: -10.0 dB   (press or drag up and down = the send level)",
                                           "T0  -  pan C   (drag along = pan, dbl-click = centre)" }));

    // The caption under the knob is drawn with the level it has now.
    auto s = trackStrip();
    const auto caption = stripLayout (s.bounds, false).sendCaption;
    const auto at10 = areaOf (draw (s), caption);
    // The strip s is not rebuilt between these pictures; it reads the changed send through its
    // track pointer.
    song.tracks[0].sends[0].gainDb = -30.0;
    const auto at30 = areaOf (draw (s), caption);
    song.tracks[0].sends.clear();
    const auto none = areaOf (draw (s), caption);
    // Two counts over the same cell: pixels bright enough to be lettering, and pixels that differ
    // between -10 and -30 dB. The first keeps the second from passing on a stray change in an
    // otherwise blank cell.
    int lit = 0, moved = 0;
    for (int y = 0; y < at10.getHeight(); ++y)
        for (int x = 0; x < at10.getWidth(); ++x)
        {
            lit += at10.getPixelAt (x, y).getBrightness() > 0.45f ? 1 : 0;
            moved += at10.getPixelAt (x, y) != at30.getPixelAt (x, y) ? 1 : 0;
        }
    EXPECT_GT (lit, 10) << "a caption is drawn";
    EXPECT_GT (moved, 0) << "it follows the level";
    test::keepShot (none, "strip_send_caption_none");
    test::keepShot (at10, "strip_send_caption");
}

TEST_F (StripFixture, ChipsShowThreeInsertsAndCountTheRestAndABypassBakesANewFace)
{
    auto& t = studio.songSession.song.tracks[0];
    const auto rows = stripLayout (trackStrip().bounds, false);
    const auto area = rows.chipRow.reduced (3, 2);
    // The rightmost 12 px of the chip row, where the count of further inserts is drawn.
    const auto last12 = area.withTrimmedLeft (area.getWidth() - 12);
    auto brightIn = [] (const juce::Image& image, juce::Rectangle<int> r) {
        int n = 0;
        for (int y = r.getY(); y < r.getBottom(); ++y)
            for (int x = r.getX(); x < r.getRight(); ++x)
                n += image.getPixelAt (x, y).getBrightness() > 0.55f ? 1 : 0;
        return n;
    };

    t.fx = { test::insert ("fx_reverb"), test::insert ("vst3:Compressor"), test::insert ("", "eq") };
    const auto three = draw (trackStrip());
    t.fx.push_back (test::insert ("fx_delay"));
    const auto four = draw (trackStrip());
    t.fx.push_back (test::insert ("fx_crush"));
    const auto five = draw (trackStrip());
    // Past three inserts the chips keep their places and the last 12 px count the rest.
    const auto chips = area.withTrimmedRight (12);
    // Going from four to five inserts must leave the three chips alone and change the count. Going
    // from three to four narrows the chips, because the count then takes its 12 px.
    EXPECT_TRUE (test::samePixels (areaOf (four, chips), areaOf (five, chips)));
    EXPECT_FALSE (test::samePixels (areaOf (four, last12), areaOf (five, last12))) << "+1, then +2";
    EXPECT_FALSE (test::samePixels (areaOf (three, chips), areaOf (four, chips))) << "three chips use the whole row";
    EXPECT_GT (brightIn (five, last12), 0);
    test::keepShot (five, "strip_five_inserts");

    // A bypass changes the face key, darkens the chip's lamp and bakes a new face.
    const int bakes = desk->faceBakes;
    auto s = trackStrip();
    s.levelDb = -20.0f;
    s.gainDb = -3.0;
    draw (s);
    EXPECT_EQ (desk->faceBakes, bakes) << "levels and gains are never baked";
    // A point 4 px into the first chip at mid-height, where its lamp sits.
    const juce::Point<int> lamp (area.getX() + 4, area.getCentreY());
    EXPECT_GT (five.getPixelAt (lamp.x, lamp.y).getGreen(), 120);
    t.fx[0].bypass = true;
    const auto bypassed = draw (trackStrip());
    // Exactly one more bake: the bypass makes a new key, and nothing else in the strip asks for
    // another.
    EXPECT_EQ (desk->faceBakes, bakes + 1);
    EXPECT_LT (bypassed.getPixelAt (lamp.x, lamp.y).getGreen(), 120);

    FaceKeyParts k;
    // The other key parts keep their defaults, so any difference between the two keys comes from
    // the insert list. An insert is written with + when it is on and - when it is bypassed.
    k.fx = &t.fx;
    const auto off = faceKey (k);
    t.fx[0].bypass = false;
    const auto on = faceKey (k);
    EXPECT_NE (off, on);
    EXPECT_TRUE (on.contains ("fx_reverb+,")) << on;
    EXPECT_TRUE (off.contains ("fx_reverb-,")) << off;
}

TEST_F (StripFixture, TheFaceCacheEmptiesPastNinetySixFaces)
{
    size_t largest = 0;
    bool emptied = false;
    // Each of the 130 widths needs a face of its own, which is enough to pass the limit of 96 at
    // least once.
    for (int w = 76; w < 76 + 130; ++w)
    {
        const size_t before = desk->faceCache.size();
        draw (trackStrip (w, 300));
        largest = std::max (largest, desk->faceCache.size());
        // A draw can add a face, so a smaller count afterwards means that the cache was emptied on
        // the way.
        emptied = emptied || desk->faceCache.size() < before;
    }
    // One face past 96 is allowed, as the count may go over the limit before the cache is emptied.
    EXPECT_LE (largest, 97u);
    EXPECT_TRUE (emptied);
    // No width repeats, so no face is found in the cache and every draw bakes.
    EXPECT_EQ (desk->faceBakes, 130);
}

TEST_F (StripFixture, TheMasterHasNoKeysKnobsOrSendsAndShowsItsVu)
{
    auto& s = studio.songSession.song;
    s.tracks[0].sends = { { "bus0", 0.0, false } };
    auto master = masterStrip (600);
    auto track = trackStrip (100, 600);
    track.flags = 3;
    const auto masterPicture = draw (master);
    const auto trackPicture = draw (track);
    test::keepShot (masterPicture, "strip_master_vu");
    test::keepShot (trackPicture, "strip_track_tall");

    // Laid out as a track on purpose: this gives the place where a track has its keys. Both strips
    // have the same bounds, so one layout serves for both pictures.
    const auto rows = stripLayout (master.bounds, false);
    auto keyOrange = [] (const juce::Image& image, juce::Rectangle<int> r) {
        int n = 0;
        for (int y = r.getY(); y < r.getBottom(); ++y)
            for (int x = r.getX(); x < r.getRight(); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                // Accepts red and green within 30 of the key's orange, and a low blue, so that
                // shaded and smoothed edge pixels still count.
                n += std::abs (c.getRed() - 0xf0) < 30 && std::abs (c.getGreen() - 0xa3) < 30 && c.getBlue() < 130 ? 1 : 0;
            }
        return n;
    };
    EXPECT_GT (keyOrange (trackPicture, rows.toggleRow), 0) << "a muted track's M key is lit";
    EXPECT_EQ (keyOrange (masterPicture, rows.toggleRow), 0);

    // The VU's needle eases toward the level (22 % a paint), resting at -30.
    EXPECT_FLOAT_EQ (desk->meters.masterNeedle, needleStep (-30.0f, -100.0f));
    // Each paint leaves 78 % of the distance to the level. After 60 paints the 30 dB from rest
    // have shrunk to about 0.00001 dB, well inside the tolerance.
    master.levelDb = 0.0f;
    for (int i = 0; i < 60; ++i)
        draw (master);
    EXPECT_NEAR (desk->meters.masterNeedle, 0.0f, 0.01f);
    // The target is held to +5, so a level of 40 moves a needle at 0 by 0.22 * 5 = 1.1.
    EXPECT_FLOAT_EQ (needleStep (0.0f, 40.0f), 0.22f * 5.0f);
}
