// The inspector's plain model: the sections it lays out, its texts (routing,
// pan, display names, kinds, captions, value texts, sends present or not,
// the hover help) and the arithmetic of its drags.
#include "rack/InspectorModel.h"
#include <gtest/gtest.h>

using namespace mivodaw;
using namespace mivodaw::rack;

namespace
{
// An empty id is allowed: the display name then comes from the type, which the hover test below
// uses for its "eq".
SongFx inspectorFx (const juce::String& id, const juce::String& type = "faustfx")
{
    SongFx f;
    f.id = id;
    f.type = type;
    return f;
}
} // namespace

TEST (InspectorModel, SectionsTakeTheirHeightsOfWhatIsLeft)
{
    struct Case
    {
        int h;
        bool voice;
        int inserts, buses;
        // The expected heights; insertsTop is compared only where the INSERTS box has a height, so
        // the short panel's value is not used.
        int track, routing, inserts_, sends, insertsTop;
    };
    // The sums follow the layout from the top: an 8 px margin, 24 + 2 for the title, then boxes 6
    // px apart. An insert takes 68 px and a bus 34, each list with 26 more for its box, so two
    // inserts need 162 and three buses 128.
    const Case cases[] {
        { 1000, false, 0, 0, 108, 40, 45, 0, 8 + 24 + 2 + 108 + 6 + 40 + 6 },   // TRACK 108 without a voice, the empty INSERTS box
        { 1000, true, 2, 3, 168, 40, 2 * 68 + 26, 3 * 34 + 26, 8 + 24 + 2 + 168 + 6 + 40 + 6 },
        { 200, true, 2, 3, 168 - 6, 0, 0, 0, 200 - 8 },                        // a short panel clips the lower sections
    };
    for (const auto& c : cases)
    {
        const auto s = layoutSections (360, c.h, c.voice, c.inserts, c.buses);
        // What is left for TRACK is the height less both margins and the title: at 200 px that is
        // 200 - 16 - 24 - 2 = 158, which is the expected height there, and nothing remains for the
        // boxes below.
        EXPECT_EQ (s.track.getHeight(), std::min (c.track, c.h - 16 - 24 - 2)) << c.h;
        EXPECT_EQ (s.track.getY(), 8 + 24 + 2);
        EXPECT_EQ (s.track.getWidth(), 340);
        EXPECT_EQ (s.routing.getHeight(), c.routing) << c.h;
        EXPECT_EQ (s.inserts.getHeight(), c.inserts_) << c.h;
        EXPECT_EQ (s.sends.getHeight(), c.sends) << c.h;
        if (c.inserts_ > 0)
        {
            EXPECT_EQ (s.inserts.getY(), c.insertsTop);
        }
    }
    EXPECT_TRUE (layoutSections (360, 1000, false, 0, 0).sends.isEmpty()) << "no buses: no SENDS";
    EXPECT_TRUE (layoutSections (0, 0, true, 16, 64).track.isEmpty()) << "nothing fits a panel of no size";
}

TEST (InspectorModel, TextsOfTheTrackAndItsInserts)
{
    // The sign picks the side and the size is shown in hundredths; NaN reads as the centre, so no
    // broken number reaches the panel.
    EXPECT_EQ (panText (0.0), "C");
    EXPECT_EQ (panText (-0.35), "35 L");
    EXPECT_EQ (panText (1.0), "100 R");
    EXPECT_EQ (panText (std::nan ("")), "C");

    SongTrack t;
    EXPECT_EQ (routingText (t), "OUT  >  MASTER");
    // The swing_ prefix is dropped from a groove's name, while a name without it, such as shuffle
    // below, is shown whole.
    t.grooveName = "swing_16th";
    EXPECT_EQ (routingText (t), "OUT  >  MASTER      ~16th");
    t.grooveName = "shuffle";
    t.locked = true;
    EXPECT_EQ (routingText (t), "OUT  >  MASTER      ~shuffle      LOCKED");

    // The fx_ and vst3: prefixes are cut off, an empty id gives way to the type, and an id with
    // neither prefix stays as it is.
    EXPECT_EQ (fxDisplayName (inspectorFx ("fx_reverb")), "reverb");
    EXPECT_EQ (fxDisplayName (inspectorFx ("vst3:Valhalla")), "Valhalla");
    EXPECT_EQ (fxDisplayName (inspectorFx ("", "comp")), "comp");
    EXPECT_EQ (fxDisplayName (inspectorFx ("my_chorus")), "my_chorus");

    struct Case
    {
        const char* name;
        InsertKind kind;
        const char* caption;
    };
    // Kind and caption are matched separately: tape_delay is captioned DELAY and bell_eq EQUALIZER
    // although both stay plain, so a caption does not tell the kind. The capital in Delay shows
    // that case is ignored.
    const Case cases[] {
        { "ms_eq", InsertKind::eq, "EQUALIZER" },     { "hipass", InsertKind::eq, "FILTER" },      { "comp", InsertKind::dynamics, "COMPRESSOR" },
        { "brickwall", InsertKind::wall, "LIMITER" }, { "saturate", InsertKind::drive, "SATURATOR" }, { "transient", InsertKind::hit, "SHAPER" },
        { "widen", InsertKind::width, "IMAGER" },     { "Delay", InsertKind::echo, "DELAY" },      { "reverb", InsertKind::tail, "REVERB" },
        { "pump", InsertKind::duck, "SIDECHAIN" },    { "chorus", InsertKind::plain, "MODULATION" }, { "bitcrush", InsertKind::plain, "BITCRUSHER" },
        { "gate", InsertKind::plain, "GATE" },        { "deesser", InsertKind::plain, "DE-ESSER" }, { "tape_delay", InsertKind::plain, "DELAY" },
        { "softclip", InsertKind::plain, "SATURATOR" }, { "bell_eq", InsertKind::plain, "EQUALIZER" }, { "", InsertKind::plain, "EFFECT" },
        { "thing", InsertKind::plain, "EFFECT" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (insertKindOf (c.name), c.kind) << c.name;
        EXPECT_EQ (insertCaption (c.name, insertKindOf (c.name), false), c.caption) << c.name;
    }
    // The last argument marks a VST3 insert and outweighs both the name and the kind.
    EXPECT_EQ (insertCaption ("comp", InsertKind::dynamics, true), "VST3 EFFECT");
    EXPECT_EQ (insertPlateTint (InsertKind::eq), juce::Colour (0xff243554));
    EXPECT_EQ (insertPlateTint (InsertKind::plain), juce::Colour (0xff2c313d));

    // The span of the range, not the size of the value, sets the decimals: none for 19980, one for
    // 10, two for 1.
    EXPECT_EQ (valueText (1234.4f, { 20.0f, 20000.0f }), "1234");
    EXPECT_EQ (valueText (3.14f, { 0.0f, 10.0f }), "3.1");
    EXPECT_EQ (valueText (0.5f, { 0.0f, 1.0f }), "0.50");
    EXPECT_EQ (valueText (0.5f, { 1.0f, 1.0f }), "0.50") << "a range without span";
    EXPECT_EQ (valueText (std::nanf (""), { 0.0f, 1.0f }), "--");

    SongTrack sends;
    // The bus verb is listed twice to fix which entry counts. The result is optional, so a missing
    // send stays distinct from one turned down to a real level.
    sends.sends = { { "verb", -6.0, false }, { "verb", -3.5, false }, { "delay", -99.0, false }, { "gone", -1e9, false } };
    EXPECT_EQ (sendLevel (sends, "verb"), -3.5) << "the last entry naming the bus";
    EXPECT_FALSE (sendLevel (sends, "delay").has_value()) << "-99 dB is absent";
    EXPECT_FALSE (sendLevel (sends, "gone").has_value());
    EXPECT_FALSE (sendLevel (sends, "none").has_value());
    // Knob positions are clamped to 0..1: -40 dB lies below the -36 dB bottom of the volume range,
    // and 1e30 far above its 6 dB top.
    EXPECT_EQ (volKnob (-40.0), 0.0f);
    EXPECT_EQ (volKnob (6.0), 1.0f);
    EXPECT_EQ (volKnob (1e30), 1.0f);
    EXPECT_EQ (sendKnob (std::nan ("")), 0.0f);
}

TEST (InspectorModel, DragsAndTheirFineModes)
{
    // One pixel is 42 / 160 = 0.2625 dB, upwards positive; the longer drag after it stops at the
    // top.
    EXPECT_DOUBLE_EQ (volDrag (-36.0, 160.0, false), 6.0) << "160 px cover the 42 dB";
    EXPECT_DOUBLE_EQ (volDrag (-36.0, 400.0, false), 6.0);
    // The fine mode moves a quarter as far: 40 px give 10.5 dB coarse and 2.625 fine. Taking the
    // difference from a drag of no length measures the travel alone.
    EXPECT_DOUBLE_EQ (volDrag (0.0, 40.0, true) - volDrag (0.0, 0.0, true), 2.625);
    EXPECT_DOUBLE_EQ (panDrag (-1.0, 160.0, false), 1.0);
    // Pan spans 2 over the same 160 px, so 20 px down turn it by 0.25 to the left.
    EXPECT_DOUBLE_EQ (panDrag (0.0, -20.0, false), -0.25);
    // A send spans -60..6 dB, or 0.4125 dB per pixel: 20 px add 8.25 to the starting -18.
    EXPECT_DOUBLE_EQ (sendDrag (-100.0, 20.0, false), -11.25) << "no send yet: from -18 dB";
    EXPECT_DOUBLE_EQ (sendDrag (-12.0, -400.0, false), -60.0);
    EXPECT_DOUBLE_EQ (sendDrag (0.0, 400.0, false), 6.0);
    // This one takes the pointer's y at the press and now instead of a distance, and y grows
    // downwards: from 200 to 40 is 160 px up, the whole normalised range.
    EXPECT_FLOAT_EQ (paramDrag (0.0f, 200, 40, false), 1.0f);
    EXPECT_FLOAT_EQ (paramDrag (0.0f, 200, 40, true), 0.2f) << "fine: a fifth, from the press";
    EXPECT_FLOAT_EQ (paramDrag (0.5f, 100, 300, false), 0.0f);
}

TEST (InspectorModel, HoverHelpByRegion)
{
    Song s;
    SongTrack bass;
    bass.name = "Bass";
    // -3.25 lies exactly between two tenths and is expected as -3.2 below, so a change in how ties
    // are rounded shows up here.
    bass.gainDb = -3.25;
    bass.fx = { inspectorFx ("fx_comp"), inspectorFx ("", "eq") };
    s.tracks.push_back (bass);
    SongBus verb;
    verb.id = "verb";
    s.buses.push_back (verb);
    struct Case
    {
        int kind, index;
        const char* name;
        const char* value;
        const char* text;
    };
    // A knob's index packs its insert and its place as 8 * insert + place: 8 + 2 is knob 2 of
    // insert 1, the eq. Insert 7 does not exist, so its name is left blank, while a click region
    // or send past the end gives no text at all.
    const Case cases[] {
        { hitVol, 0, "", "", "Bass  -  VOLUME -3.2 dB   (drag, shift = fine, dbl-click = 0 dB)" },
        { hitPan, 0, "", "", "Bass  -  PAN   (drag, dbl-click = centre)" },
        { hitBypass, 1, "", "", "eq  -  lamp = bypass" },
        { hitInsert, 0, "", "", "comp  -  click = open its rack" },
        { hitInsert, 5, "", "", "" },
        { hitSend, 0, "", "", "SEND to verb   (drag vertical = level, below -60 removes)" },
        { hitSend, 1, "", "", "" },
        { hitInsertParam, 8 + 2, "Ratio", "4.0", "eq  -  Ratio = 4.0   (drag to turn, shift = fine, dbl-click = default)" },
        { hitInsertParam, 8 * 7, "Ratio", "4.0", "  -  Ratio = 4.0   (drag to turn, shift = fine, dbl-click = default)" },
        { hitVoiceParam, 1, "Cutoff", "0.50", "Bass  -  Cutoff = 0.50   (drag to turn, shift = fine, dbl-click = default)" },
        { hitVoiceParam, 1, "", "", "" },
        { hitMute, 0, "", "", "" },
        { hitSolo, 0, "", "", "" },
        { hitClose, 0, "", "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (hoverHelp (s, 0, c.kind, c.index, c.name, c.value), c.text) << c.kind << "/" << c.index;
    EXPECT_EQ (hoverHelp (s, 3, hitVol, 0, {}, {}), "") << "no such track";
    // An insert, send, insert knob or voice knob is numbered from 100, 200, 300 or 400 plus its
    // index, so 17, knob 1 of insert 2, becomes 317.
    EXPECT_EQ (hoverIdentity (hitClose, 0), -2);
    EXPECT_EQ (hoverIdentity (hitInsert, 3), 103);
    EXPECT_EQ (hoverIdentity (hitSend, 1), 201);
    EXPECT_EQ (hoverIdentity (hitInsertParam, 17), 317);
    EXPECT_EQ (hoverIdentity (hitVoiceParam, 2), 402);
}
