// The rack's small rules: pins and send levels, the cable list, the spring,
// module kinds and titles, and the face curves.
#include "factory/ModuleFaces.h"
#include "factory/RackUnits.h"
#include "theme/Palette.h"
#include <gtest/gtest.h>
#include <cmath>

using namespace factory;
using mivodaw::Song;

namespace
{
mivodaw::SongBus rulesBus (const juce::String& id)
{
    mivodaw::SongBus b;
    b.id = id;
    return b;
}

// Tracks are named t0, t1 and so on and buses have the ids bus0, bus1 and so on; the tests use
// these in sends, targets and cable labels.
Song bandWithBuses (int tracks, int buses)
{
    Song s;
    for (int i = 0; i < tracks; ++i)
    {
        mivodaw::SongTrack t;
        t.name = "t" + juce::String (i);
        s.tracks.push_back (t);
    }
    for (int i = 0; i < buses; ++i)
        s.buses.push_back (rulesBus ("bus" + juce::String (i)));
    return s;
}

// Lays units out by hand in the rack's order: tracks, then buses, then the master, which the cable
// tests find with back(). The tops start at 112 and step by 126 through both loops, so two tracks
// and a bus give 112, 238, 364 and 490 for the master. The units reflect the song as it is now and
// must be made again after it changes.
std::vector<Unit> unitsFor (const Song& s, int width = 1572)
{
    std::vector<Unit> units;
    int y = 112;
    for (int t = 0; t < (int) s.tracks.size(); ++t, y += 126)
        units.emplace_back (0, t, s.tracks[(size_t) t].name, "", juce::Colours::red, y, width);
    for (int b = 0; b < (int) s.buses.size(); ++b, y += 126)
        units.emplace_back (1, b, "RETURN " + s.buses[(size_t) b].id.toUpperCase(), "return", theme::orange, y, width);
    units.emplace_back (2, 0, "MASTER", "master", juce::Colours::white, y, width);
    return units;
}
} // namespace

TEST (PatchBay, OnlyDrawnPinsAnswerAndLevelsComeFromTheLastSend)
{
    auto s = bandWithBuses (30, 5);
    s.tracks[1].sends = { { "bus0", -6.0 }, { "bus0", -20.0 } };
    s.tracks[2].sends = { { "bus1", -120.0 } };
    const juce::Rectangle<int> bay (14, 112, 600, 42 + 24 * 4);
    EXPECT_EQ (pinCentre (bay, 0, 0), juce::Point<int> (14 + 159, 112 + 42));
    EXPECT_EQ (pinAt (s, bay, { 14 + 159, 112 + 42 })->track, 0);
    EXPECT_EQ (pinAt (s, bay, { 14 + 159 + 30, 112 + 42 + 24 })->row, 1);
    EXPECT_FALSE (pinAt (s, bay, { 14 + 100, 112 + 42 })) << "left of the grid";
    // Row centres lie 24 apart from 154 down, so a fifth would be centred at 250 and begin at 238;
    // the point tested is at 240, where that row would be.
    EXPECT_FALSE (pinAt (s, bay, { 14 + 159, 112 + 30 + 24 * 4 + 2 })) << "below the fourth row: the fifth bus has no row";
    // The last drawn column's centre lies at most 12 px inside the right edge.
    int lastDrawn = 0;
    // Column 0 is taken as drawn; the loop stops at the first column that is not, leaving the last
    // one before it.
    while (pinDrawn (bay, lastDrawn + 1))
        ++lastDrawn;
    EXPECT_LE (pinCentre (bay, lastDrawn, 0).x, bay.getRight() - 12);
    EXPECT_TRUE (pinAt (s, bay, pinCentre (bay, lastDrawn, 0)));
    EXPECT_FALSE (pinAt (s, bay, pinCentre (bay, lastDrawn + 1, 0))) << "blank plate past the drawn grid is no pin";

    EXPECT_DOUBLE_EQ (sendLevelDb (s, 1, 0), -20.0) << "the later send decides";
    // A track without a send to the bus gives -100, and so does a track index past the end.
    EXPECT_DOUBLE_EQ (sendLevelDb (s, 0, 0), -100.0);
    EXPECT_FALSE (sendLive (sendLevelDb (s, 2, 1))) << "a -120 dB send is an empty pin";
    EXPECT_DOUBLE_EQ (sendLevelDb (s, 99, 0), -100.0);
    // An empty bay has no pins, wherever the point lies.
    EXPECT_FALSE (pinAt (s, {}, { 200, 200 }));
}

TEST (Cables, OutputsSendsAndFollowersAreListedLongestFirst)
{
    auto s = bandWithBuses (10, 0);
    s.tracks[3].muted = true;
    auto units = unitsFor (s);
    auto cables = rackCables (s, units);
    ASSERT_EQ (cables.size(), 10u);
    std::vector<float> inputs;
    // Measured from the master's left edge, the end gives the input jack. Cables are ordered by
    // length, not by track, so the offsets are sorted before they are compared.
    for (const auto& c : cables)
        inputs.push_back (c.end.x - (float) units.back().bounds.getX());
    std::sort (inputs.begin(), inputs.end());
    // Inputs start at 52 and step by 22. Ten tracks share nine inputs, so the tenth joins the
    // first at 52 and the next offsets are 74 and 96.
    EXPECT_FLOAT_EQ (inputs[0], 52.0f);
    EXPECT_FLOAT_EQ (inputs[1], 52.0f) << "the tenth wraps to the first input";
    EXPECT_FLOAT_EQ (inputs[2], 74.0f);
    EXPECT_FLOAT_EQ (inputs[3], 96.0f);
    for (size_t i = 1; i < cables.size(); ++i)
        EXPECT_GE (cables[i - 1].start.getDistanceFrom (cables[i - 1].end), cables[i].start.getDistanceFrom (cables[i].end));
    for (const auto& c : cables)
        if (c.label.startsWith ("T3"))
        {
            EXPECT_FLOAT_EQ (c.alpha, 0.28f) << "a muted track's output";
        }

    // Sends: their opacity by level, the bus letter in the label, none to a fifth bus.
    s = bandWithBuses (1, 5);
    // Opacity runs from 0.35 at -30 dB or below to 0.9 at 0 dB or above; -15 dB is half way, 0.35
    // + 0.275 = 0.625. A send to an id that no bus has gets no cable.
    s.tracks[0].sends = { { "bus0", -40.0 }, { "bus1", -15.0 }, { "bus2", 3.0 }, { "bus4", 0.0 }, { "nowhere", 0.0 } };
    units = unitsFor (s);
    cables = rackCables (s, units);
    std::map<juce::String, float> alphaByLabel;
    for (const auto& c : cables)
        alphaByLabel[c.label] = c.alpha;
    EXPECT_FLOAT_EQ (alphaByLabel.at ("T0 SA"), 0.35f);
    EXPECT_FLOAT_EQ (alphaByLabel.at ("T0 SB"), 0.625f);
    EXPECT_FLOAT_EQ (alphaByLabel.at ("T0 SC"), 0.9f);
    EXPECT_EQ (alphaByLabel.count ("T0 SE"), 0u) << "the fifth bus gets no cable";
    // Nine in all: five bus outputs, one track output and three sends. The fifth bus still has its
    // output cable, though no send cable leads to it.
    EXPECT_EQ (cables.size(), 1u + 4u /* bus outputs */ + 1u /* track output */ + 3u);
    EXPECT_FLOAT_EQ (sendCableAlpha (-30.0), 0.35f);

    // Followers: by name ignoring case, to a track or a return; none to itself or elsewhere.
    s = bandWithBuses (2, 1);
    s.tracks[0].name = "Kick";
    s.tracks[1].name = "Bass";
    units = unitsFor (s);
    mivodaw::SongModulator f;
    f.kind = "follower";
    f.source = "kick";
    f.target = "tracks.Bass.gainDb";
    // The list holds copies, so f can be given a new target and added again.
    s.modulators = { f };
    f.target = "buses.bus0.mix";
    s.modulators.push_back (f);
    f.target = "tracks.Kick.gainDb";
    s.modulators.push_back (f);
    f.target = "master.gainDb";
    s.modulators.push_back (f);
    int cv = 0;
    for (const auto& c : rackCables (s, units))
        if (c.label == "CV KICK")
        {
            ++cv;
            // Unit 1 is the track Bass, whose jack is at 52, and unit 2 the return, whose jack is
            // at 80.
            EXPECT_TRUE (c.end.x == (float) units[1].bounds.getX() + 52.0f || c.end.x == (float) units[2].bounds.getX() + 80.0f);
        }
    EXPECT_EQ (cv, 2);
}

TEST (Cables, TensionAndSpring)
{
    // The sway starts at the old slack divided by the new, kept within 0.5 and 1.8, so the cable
    // begins where it hung. From tension 1 to 0 that is 1 / 1.6 = 0.625, and 1.6 * 0.625 * 0.18
    // gives the 0.18 it had before.
    EXPECT_FLOAT_EQ (tensionSwayStart (2, 0), 0.5f);
    EXPECT_FLOAT_EQ (tensionSwayStart (0, 2), 1.8f);
    EXPECT_FLOAT_EQ (tensionSwayStart (1, 0), 0.625f);
    EXPECT_FLOAT_EQ (tensionSwayStart (1, 1), 1.0f);
    EXPECT_FLOAT_EQ (cableSlack (1, 1.0f), 0.18f);
    EXPECT_FLOAT_EQ (cableSlack (0, 0.5f), 1.6f * 0.5f * 0.18f);

    float k = 0.55f, v = 0.0f;
    int steps = 0;
    bool overshot = false;
    // Each call moves position and speed one step in place and returns true once at rest. The cap
    // of 1000 ends the loop if the spring never settles.
    while (! swayStep (k, v) && steps < 1000)
    {
        // Noted on the way, since the end position of 1 does not show whether the spring went past
        // it.
        overshot = overshot || k > 1.0f;
        ++steps;
    }
    EXPECT_LT (steps, 200) << "settles within a few seconds at 30 Hz";
    EXPECT_TRUE (overshot) << "a damped spring swings past its rest";
    EXPECT_FLOAT_EQ (k, 1.0f);
    EXPECT_FLOAT_EQ (v, 0.0f);
}

TEST (Modules, KindsColoursAndTitles)
{
    // Kind and colour are decided separately: both names here are of the eq kind, yet their
    // colours differ.
    EXPECT_EQ (moduleKindFor ("djfilter"), ModuleKind::eq);
    EXPECT_EQ (moduleColourFor ("djfilter"), theme::accent) << "contains filter";
    EXPECT_EQ (moduleKindFor ("hipass"), ModuleKind::eq);
    EXPECT_EQ (moduleColourFor ("hipass"), theme::yellow);
    EXPECT_EQ (moduleNominalWidth (ModuleKind::plain, false), 170);
    EXPECT_EQ (moduleNominalWidth (ModuleKind::echo, true), 284);
    EXPECT_TRUE (isSaturationWord ("Tube_Warmth"));
    EXPECT_FALSE (isSaturationWord ("delay"));

    Unit track (0, 0, "Lead", "vst3:Synth", juce::Colours::red, 0, 1000);
    // Left at its defaults, the module counts as the unit's source rather than an effect.
    Module source;
    EXPECT_EQ (moduleTitle (track, source), "VST3 INSTRUMENT") << "wins over the other source titles";
    Unit bus (1, 0, "RETURN X", "return", juce::Colours::red, 0, 1000);
    EXPECT_EQ (moduleTitle (bus, source), "RETURN");
    track.sourceLabel = "saw";
    track.category = "bass";
    EXPECT_EQ (moduleTitle (track, source), "BASS SYNTH");
    // An unknown category falls back to a general title.
    track.category = "?";
    EXPECT_EQ (moduleTitle (track, source), "SYNTH VOICE");
    struct Row
    {
        const char* label;
        const char* title;
    } rows[] { { "ms_eq", "EQUALIZER" }, { "lowpass", "FILTER" }, { "comp", "COMPRESSOR" }, { "delay", "DELAY" },
               { "chorus", "MODULATION" }, { "deesser", "DE-ESSER" }, { "grit_box", "SATURATOR" }, { "softclipper", "SATURATOR" },
               { "vst3:Foo", "VST3 EFFECT" }, { "whatever", "EFFECT" } };
    for (const auto& r : rows)
    {
        Module m;
        // Any index from 0 up makes it an effect, so the title comes from the label and kind and
        // not from the track's source.
        m.fxIndex = 0;
        m.label = r.label;
        m.kind = moduleKindFor (r.label);
        EXPECT_EQ (moduleTitle (track, m), r.title) << r.label;
    }
    // The category is matched with its case: "bass" has a plate colour of its own, while "Bass"
    // gets the track's colour, duller and darker.
    EXPECT_EQ (plateColourFor ("bass", juce::Colours::red), juce::Colour (0xff1c4a3au));
    EXPECT_EQ (plateColourFor ("Bass", juce::Colours::red), juce::Colours::red.withMultipliedSaturation (0.7f).withMultipliedBrightness (0.55f));
}

TEST (ModuleFaces, CurvesOfTheDefaultSettings)
{
    // Answers every parameter with the fallback it is asked with, so the curves are those of the
    // default settings.
    const moduleFaces::ParamRead defaults = [] (const juce::String&, float fallback) { return fallback; };
    // The DJ filter at knob 0: a low-pass at 18 kHz with a high-pass at 20 Hz, Q 1.1.
    EXPECT_NEAR (moduleFaces::eqResponseDb ("djfilter", defaults, 20.0f), 0.83f, 0.02f);
    EXPECT_NEAR (moduleFaces::eqResponseDb ("djfilter", defaults, 20000.0f), -0.32f, 0.02f);
    // 632 Hz is the middle of 20 to 20000 on a logarithmic scale, far from both corners, so the
    // curve is flat there.
    EXPECT_NEAR (moduleFaces::eqResponseDb ("djfilter", defaults, 632.0f), 0.0f, 0.02f);
    EXPECT_NEAR (moduleFaces::eqResponseDb ("ms_eq", defaults, 1000.0f), 0.0f, 1e-3f);

    EXPECT_EQ (moduleFaces::echoTaps (250.0f, 0.0f).size(), 1u);
    const auto six = moduleFaces::echoTaps (250.0f, 0.5f);
    ASSERT_EQ (six.size(), 6u);
    // Tap n comes at n times the delay with the feedback to the power n, counted from 0: the sixth
    // is at 5 * 250 = 1250 with 0.5^5 = 0.03125.
    EXPECT_FLOAT_EQ (six.back().first, 1250.0f);
    EXPECT_FLOAT_EQ (six.back().second, 0.03125f);
    // The last tap is at 4 * 400, where the level is still about 0.66, so here it is not fading
    // that ends the list.
    EXPECT_FLOAT_EQ (moduleFaces::echoTaps (400.0f, 0.9f).back().first, 1600.0f);

    const auto eg = moduleFaces::envelopeShape ([] (const juce::String&) -> std::optional<float> { return std::nullopt; });
    // The four lengths are shares of the whole width and add up to 1 but for rounding.
    EXPECT_NEAR (eg.attack, 0.075f, 0.001f);
    EXPECT_NEAR (eg.decay, 0.373f, 0.001f);
    EXPECT_NEAR (eg.plateau, 0.300f, 0.001f);
    EXPECT_NEAR (eg.release, 0.253f, 0.001f);
    EXPECT_FLOAT_EQ (eg.sustain, 0.0f);

    EXPECT_FLOAT_EQ (moduleFaces::kneeOut (-10.0f, -24.0f, 0.5f, 0.0f), -10.0f) << "a ratio below 1 is taken as 1";
    // The input is 12 dB over the threshold; a ratio of 4 leaves 3 of them, so -24 + 3 = -21.
    EXPECT_FLOAT_EQ (moduleFaces::kneeOut (-12.0f, -24.0f, 4.0f, 0.0f), -21.0f);
    // A value outside the known kinds gets this caption as the fallback.
    EXPECT_EQ (moduleFaces::faceCaption ((ModuleKind) 42), "EG");
}

TEST (ClipFields, CurveWordsRoundTrip)
{
    for (const auto& [value, word] : std::vector<std::pair<float, juce::String>> { { 0.2f, "" }, { 1.0f, "convex" }, { 2.0f, "concave" }, { 2.6f, "s" } })
    {
        EXPECT_EQ (fadeCurveName (value), word);
        // The word keeps just the nearest whole number: 2.6 is named "s", which reads back as
        // about 3.
        EXPECT_NEAR (fadeCurveValue (word), std::round (value), 0.5f);
    }
    Song s = bandWithBuses (1, 0);
    s.tracks[0].audioClips.resize (1);
    EXPECT_FALSE (applyClipParam (s, 0, 0, "gainDb", std::numeric_limits<float>::quiet_NaN())) << "not a number: nothing written";
    EXPECT_DOUBLE_EQ (s.tracks[0].audioClips[0].gainDb, 0.0);
}
