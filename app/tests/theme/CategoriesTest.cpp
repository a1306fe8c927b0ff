/*
 * Checks how free-form names become sound categories, and how those categories drive colours,
 * parameter ranking and icons. Most tests are tables of names that contain words from several
 * categories, so they fix the order of the rules as well as the words. The later tests build on
 * the earlier ones: a name gives a category, a category scores parameter names, and the scores
 * order a device's parameters. A reordered rule therefore tends to show up in several tests.
 */
#include "ThemeTestSupport.h"
#include "theme/DeviceStyle.h"
#include "theme/SoundCategories.h"

// The first group with a matching word decides, and letter case does not matter, as "SUB BASS"
// shows. The empty name and "Something" match no group and share the fallback colour 0xff8fa1b3.
TEST (SoundCategories, ColourTableAndGroupOrder)
{
    struct Case
    {
        const char* name;
        juce::uint32 colour;
    };
    const Case cases[] = {
        { "Custom Pad", 0xffe8837b },  // "tom" inside custom: drums come before pads
        { "Harp", 0xff81c995 },        // mallets before "arp" of the leads
        { "Clave", 0xffe8837b },       // "clave" (drums) before "clav" (keys)
        { "Trim Bus", 0xff9aa7ff },    // effects
        { "", 0xff8fa1b3 },
        { "Glass Whistle", 0xff6cd9d3 },
        { "SUB BASS", 0xffc792ea },
        { "Dark Rhodes", 0xfff2d97f },
        { "Tenor Sax", 0xfff8b48a },
        { "Choir Ahh", 0xff7aa2f7 },
        { "fx_widen", 0xff9aa7ff },
        { "Cowbell", 0xff81c995 },     // "bell" (mallets) before drum words
        { "Something", 0xff8fa1b3 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (theme::soundCategoryColour (c.name).getARGB(), c.colour) << c.name;
}

// These rules differ from the colour groups. "peq" is a plain voice although it ends in "eq", and
// "Subtle Sampler" is a sampler although it starts with "Sub". The fx_ prefix gives "effect" only
// when no earlier rule takes the name: fx_limiter is dynamics and fx_trim is utility, but fx_comp
// stays an effect. "voice" is the answer when nothing matches.
TEST (DeviceStyle, CategoryRulesInOrder)
{
    struct Case
    {
        const char* name;
        const char* category;
    };
    const Case cases[] = {
        { "Parametric Equalizer", "eq" }, { "EQ", "eq" },           { "eq 3-band", "eq" },      { "peq", "voice" },
        { "fx_comp", "effect" },          { "Bus Compressor", "dynamics" }, { "fx_limiter", "dynamics" },
        { "fx_trim", "utility" },         { "panflute", "utility" }, { "fx_reverb", "effect" }, { "808 Kick", "drum" },
        { "Sub Bass", "bass" },           { "Warm Pad", "pad" },     { "Rhodes", "keys" },      { "Lead Saw", "voice" },
        { "", "voice" },                  { "Subtle Sampler", "sampler" }, { "custom", "drum" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (mivodaw::deviceStyleFor (c.name).category, juce::String (c.category)) << c.name;
}

TEST (DeviceStyle, ColoursComeFromTheSoundCategory)
{
    const auto s = mivodaw::deviceStyleFor ("Sub Bass");
    const auto base = theme::soundCategoryColour ("Sub Bass");
    EXPECT_EQ (s.colour, base.brighter (0.1f));
    // The hue turns before the darkening, and both start from the plain category colour, not from
    // the brightened one.
    EXPECT_EQ (s.darkColour, base.withRotatedHue (0.09f).darker (0.15f));
    EXPECT_TRUE (s.tint.isTransparent());
    // isTransparent looks at alpha alone; this also requires the colour channels to be zero.
    EXPECT_EQ (s.tint.getARGB(), 0u);
}

// A parameter scores by the words in its name, so "Filter Cutoff" reaches 100 for a bass. A score
// of 0 means that the category's list has no such word, or that there is no list, as for the
// sampler. Category words are matched by exact case, unlike device names.
TEST (DeviceStyle, MainParameterScores)
{
    struct Case
    {
        const char* category;
        const char* parameter;
        int score;
    };
    const Case cases[] = {
        { "bass", "Filter Cutoff", 100 }, { "bass", "Decay", 70 },   { "drum", "Snap", 70 },  { "eq", "Low Freq", 90 },
        { "eq", "Q", 80 },                { "sampler", "Cutoff", 0 }, { "voice", "Brightness", 70 },
        { "effect", "Dry/Wet", 90 },      { "dynamics", "Threshold", 100 }, { "utility", "Pan", 80 },
        { "lead", "Tone", 90 },           { "Bass", "Cutoff", 100 },  // unknown category word: the default list
        { "pad", "Volume", 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (mivodaw::mainParamScore (c.category, c.parameter), c.score) << c.category << " / " << c.parameter;
}

// The track's name counts only while the device itself is a plain voice. More specific words beat
// "lead": "Lead Strings" gives strings and "Choir Lead" gives vocal. When neither name says
// anything, as with "Thing", the style stays "voice".
TEST (DeviceStyle, TrackStyleRefinesPlainVoices)
{
    EXPECT_EQ (mivodaw::trackStyleFor ("Lead Strings", "fg_supersaw"), "strings");
    EXPECT_EQ (mivodaw::trackStyleFor ("Choir Lead", "fg_formant"), "vocal");
    EXPECT_EQ (mivodaw::trackStyleFor ("Hook", "lead_synth"), "lead");
    EXPECT_EQ (mivodaw::trackStyleFor ("Nylon", "fg_pluck"), "guitar");
    EXPECT_EQ (mivodaw::trackStyleFor ("Thing", "fg_chip"), "voice");
    // A device that is not a plain voice keeps its category whatever the track is called.
    EXPECT_EQ (mivodaw::trackStyleFor ("Lead Strings", "808 kick"), "drum");
    EXPECT_EQ (mivodaw::trackStyleFor ("Vocal Pad", "warm pad"), "pad");
}

// One ranking for every panel: best score first, equal scores (and a
// device whose names all score 0) in the device's own order; an effect
// entry ranks by its id's category, a plain voice read as "effect".
TEST (DeviceStyle, OneStableRankingOfADevicesParameters)
{
    struct Case
    {
        const char* category;
        juce::StringArray names;
        // Holds indices into `names`, best first, not a rank for each name. In the fifth case
        // "Cutoff 2" and "Cutoff 1" tie and keep their order (4, 5), Brightness follows (2), and
        // the names scoring 0 come last as they stood (0, 1, 3).
        std::vector<int> order;
    };
    const Case cases[] {
        { "bass", { "Gain", "Filter Cutoff", "Drive", "Decay" }, { 1, 2, 3, 0 } },
        { "effect", { "Size", "Mix", "Wet", "Damp" }, { 1, 2, 0, 3 } },
        { "eq", { "Low Gain", "High Gain", "Low Freq", "Q" }, { 0, 1, 2, 3 } },     // equal gains keep their order
        { "sampler", { "Cutoff", "Tone", "Start" }, { 0, 1, 2 } },                  // no list: the device's order
        { "voice", { "A", "B", "Brightness", "C", "Cutoff 2", "Cutoff 1" }, { 4, 5, 2, 0, 1, 3 } },
        { "voice", {}, {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ (mivodaw::rankParameters (c.category, c.names), c.order) << c.category << " " << c.names.joinIntoString (",");

    EXPECT_EQ (mivodaw::effectRankCategory ("fx_reverb", "faust"), "effect");
    EXPECT_EQ (mivodaw::effectRankCategory ("fx_limiter", ""), "dynamics");
    // An empty id falls back to the second argument. With both empty the category would be a plain
    // voice, which is read as "effect".
    EXPECT_EQ (mivodaw::effectRankCategory ("", "Bus Compressor"), "dynamics");
    EXPECT_EQ (mivodaw::effectRankCategory ("", ""), "effect");
    EXPECT_EQ (mivodaw::effectRankCategory ("lead saw", ""), "effect") << "a plain voice ranks as an effect";
    EXPECT_EQ (mivodaw::effectRankCategory ("808 kick", ""), "drum");
}

TEST (SoundCategories, IconsCompareCategoryWordsExactly)
{
    // Each call paints on a fresh canvas, so the images differ only through the category word.
    auto paint = [] (const char* category)
    {
        mivodaw::test::Canvas c (24, 24);
        theme::drawCategoryIcon (c.g, category, juce::Colours::white, { 2, 2, 20, 20 });
        return c.image;
    };
    const auto drum = paint ("drum"), capital = paint ("Drum"), unknown = paint ("whatever");
    EXPECT_FALSE (mivodaw::test::samePixels (drum, capital));
    // "Drum" gets the same icon as a made-up word, so a capital letter is enough to land on the
    // fallback.
    EXPECT_TRUE (mivodaw::test::samePixels (capital, unknown));
    // Painting one category twice must give equal pixels, or the inequality checks here would
    // prove nothing.
    EXPECT_TRUE (mivodaw::test::samePixels (paint ("pad"), paint ("pad")));
    EXPECT_FALSE (mivodaw::test::samePixels (paint ("pad"), paint ("strings")));
    EXPECT_GT (mivodaw::test::countOpaque (paint ("keys"), { 0, 0, 24, 24 }, 100), 60);

    // A 6 unit icon still strokes visibly (thickness at least 1.1).
    mivodaw::test::Canvas small (10, 10);
    theme::drawCategoryIcon (small.g, "bass", juce::Colours::white, { 2, 2, 6, 6 });
    EXPECT_GT (mivodaw::test::countOpaque (small.image, { 0, 0, 10, 10 }, 100), 3);
}
