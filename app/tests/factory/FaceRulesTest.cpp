// The device faces' plain rules: vault groups and their layout, the Faust
// face's money knob, sections, size and layout, the meter's points and the
// window's size.
#include "factory/FaceRules.h"
#include <gtest/gtest.h>

using namespace factory::faceRules;

TEST (FaceRules, VaultParametersGroupByTheirFirstWordAndLoneKeysGoGlobal)
{
    struct Case
    {
        const char* name;
        const char* key;
        int prefix;
    };
    // A key is the first word in capitals, yet "EQ Low Gain" takes two words while "EQ Gain" takes
    // one, which leaves a word for the label. A single word has no group of its own. The prefix
    // length is counted after trimming: "  Amp   Attack " gives 3, not 5.
    const Case keys[] {
        { "Filter Cutoff", "FILTER", 6 }, { "LFO 1 Rate", "LFO", 3 }, { "EQ Low Gain", "EQ LOW", 6 },
        { "EQ Gain", "EQ", 2 },           { "Volume", "GLOBAL", 0 }, { "  Amp   Attack ", "AMP", 3 },
        { "", "GLOBAL", 0 },
    };
    for (const auto& c : keys)
    {
        SCOPED_TRACE (c.name);
        const auto k = vaultGroupKey (c.name);
        EXPECT_EQ (k.key, c.key);
        EXPECT_EQ (k.prefixLength, c.prefix);
    }

    // Amp has only one parameter, so it joins GLOBAL and keeps its full name as its label, while
    // the Filter pair loses the group's word. The groups hold indices into the list of names.
    const auto plan = vaultPlan ({ "Filter Cutoff", "Filter Reso", "Amp Attack", "Volume" });
    ASSERT_EQ (plan.groups.size(), 2u);
    EXPECT_EQ (plan.groups[0].title, "FILTER");
    EXPECT_EQ (plan.groups[0].parameters, (std::vector<int> { 0, 1 }));
    EXPECT_EQ (plan.groups[1].title, "GLOBAL");
    EXPECT_EQ (plan.groups[1].parameters, (std::vector<int> { 2, 3 }));
    EXPECT_EQ (plan.labels, juce::StringArray ({ "Cutoff", "Reso", "Amp Attack", "Volume" }));
}

TEST (FaceRules, VaultGroupsPastTheSecondCloseAbove40KnobsAndRowsHoldSix)
{
    for (int count : { 40, 41 })
    {
        SCOPED_TRACE (count);
        juce::StringArray names;
        for (int i = 0; i < count; ++i)
            names.add (juce::String ("ABCD"[i % 4]) + "grp Param " + juce::String (i));
        const auto plan = vaultPlan (names);
        ASSERT_EQ (plan.groups.size(), 4u);
        for (size_t g = 0; g < 4; ++g)
            EXPECT_EQ (plan.groups[g].open, count <= 40 || g < 2) << g;
        const auto layout = vaultLayout (plan, count);
        // The layout has a rectangle for each parameter, found by its index; a closed group's
        // knobs keep their places with empty rectangles.
        for (int p : plan.groups[3].parameters)
            EXPECT_EQ (layout.knobs[(size_t) p].isEmpty(), count > 40);
    }

    // Seven knobs take two rows: the next header is 26 + 200 + 8 below its own.
    juce::StringArray seven;
    for (int i = 0; i < 7; ++i)
        seven.add ("Osc Knob" + juce::String (i));
    // Two Env names are needed for a group of their own, as a lone one would be filed under
    // GLOBAL.
    seven.add ("Env Attack");
    seven.add ("Env Decay");
    const auto plan = vaultPlan (seven);
    const auto layout = vaultLayout (plan, seven.size());
    ASSERT_EQ (layout.headers.size(), 2u);
    EXPECT_EQ (layout.headers[0], juce::Rectangle<int> (12, 66, 444, 24));
    EXPECT_EQ (layout.headers[1].getY() - layout.headers[0].getY(), 26 + 200 + 8);
    // Six columns of 74 fill the header's width of 444, and a margin of 12 on both sides makes
    // 468. Knobs start 26 below their header, 66 + 26 = 92, and the seventh starts a new row 100
    // further down.
    EXPECT_EQ (layout.knobs[5], juce::Rectangle<int> (12 + 5 * 74, 92, 74, 100));
    EXPECT_EQ (layout.knobs[6], juce::Rectangle<int> (12, 192, 74, 100));
    EXPECT_EQ (layout.size.x, 468);

    // No parameters at all: a 468 x 138 face with no groups.
    const auto none = vaultLayout (vaultPlan ({}), 0);
    EXPECT_TRUE (none.headers.empty());
    EXPECT_EQ (none.size, juce::Point<int> (468, 138));
}

TEST (FaceRules, FaustKnobsFileIntoSectionsByTheFirstMatchingWords)
{
    struct Case
    {
        const char* name;
        const char* section;
    };
    // An empty name has no word to match and lands in CHARACTER, so even that knob gets a section.
    // "Band Q" belongs to TONE although "Q" by itself does not.
    const Case cases[] {
        { "Threshold", "ENVELOPE" },    { "Decay Time", "ENVELOPE" }, { "Band Q", "TONE" },   { "Q", "CHARACTER" },
        { "Frequency", "TONE" },        { "Saturation", "SPACE / DRIVE" }, { "Ratio", "CHARACTER" }, { "Gain", "CHARACTER" },
        { "LFO Depth", "MOTION" },      { "", "CHARACTER" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (faustSectionFor (c.name), c.section) << c.name;
}

TEST (FaceRules, TheMoneyKnobIsTheEarliestBestAmongTheFirst24)
{
    // "bass": cutoff 100, freq 90, drive 80.
    auto plan = faustPlan ("bass", { "Drive", "Cutoff", "Cutoff Two", "Release" });
    EXPECT_EQ (plan.moneyKnob, 1) << "equal best scores: the earlier";
    // The money knob leaves its section, and "Cutoff Two" still holds TONE open. The 228 is the 78
    // used below plus 150 for the money knob's own space; a section of one row takes 38 + 100 =
    // 138.
    EXPECT_EQ (plan.size.y, 228 + 3 * 138) << "envelope, tone and drive: a row each";

    juce::StringArray late;
    for (int i = 0; i < 24; ++i)
        late.add ("Knob " + juce::String (i));
    late.add ("Cutoff");
    plan = faustPlan ("bass", late);
    EXPECT_EQ (plan.moneyKnob, -1) << "the best as 25th knob is filed like any other";
    // The 24 plain knobs share one section of five rows, 5 * 100 + 38, and Cutoff adds a TONE
    // section of 138. The start is 78 as there is no money knob.
    EXPECT_EQ (plan.size.y, 78 + 5 * 100 + 38 + 138);

    plan = faustPlan ("bass", { "Ratio" });
    EXPECT_EQ (plan.moneyKnob, -1) << "no positive score";
    EXPECT_EQ (faustPlan ("bass", {}).size, juce::Point<int> (394, 138));
}

TEST (FaceRules, SevenKnobsOfOneSectionLieInTwoRows)
{
    juce::StringArray names;
    for (int i = 0; i < 7; ++i)
        names.add ("Knob " + juce::String (i));
    const auto plan = faustPlan ("bass", names);
    // One section of two rows: 78 + 38 + 2 * 100 = 316.
    ASSERT_EQ (plan.size, juce::Point<int> (394, 316));
    const auto layout = faustLayout (plan, names.size(), plan.size.x, plan.size.y);
    // Five columns here, against the vault's six: 12 + 5 * 74 + 12 gives the width of 394.
    const int xs[] { 12, 86, 160, 234, 308, 12, 86 };
    for (int i = 0; i < 7; ++i)
    {
        EXPECT_EQ (layout.knobs[(size_t) i].getX(), xs[i]) << i;
        EXPECT_EQ (layout.knobs[(size_t) i].getY(), i < 5 ? 84 : 184) << i;
        EXPECT_EQ (layout.knobs[(size_t) i].getHeight(), 100);
    }
    // Shorter than built: rows shrink from the bottom, knobs keep their height.
    const auto short_ = faustLayout (plan, names.size(), 394, 150);
    // The second row moves up by 34, from 184 to 150, as the step between rows falls from 100 to
    // 66.
    EXPECT_EQ (short_.knobs[6].getY(), 84 + 66);
    EXPECT_EQ (short_.knobs[6].getHeight(), 100);
}

TEST (FaceRules, MeterPointsAndWindowSizes)
{
    EXPECT_FLOAT_EQ (meterPoint (-60.0f), 0.0f);
    // The scale is not a straight line from -60 to +3, which would put -27 at about 0.52.
    EXPECT_FLOAT_EQ (meterPoint (-27.0f), 0.5f);
    EXPECT_FLOAT_EQ (meterPoint (3.0f), 1.0f);
    struct Case
    {
        int w, h;
        juce::Point<int> size;
        bool scrolls;
    };
    // Height is the content plus 34, up to 794, so 800 and 900 give the same window. The least
    // width of 330 applies to small faces, and the extra 10 is added only with the scroll bar.
    const Case cases[] { { 394, 900, { 404, 794 }, true }, { 394, 800, { 404, 794 }, true }, { 394, 760, { 394, 794 }, false },
                         { 200, 138, { 330, 172 }, false }, { 300, 300, { 330, 334 }, false } };
    for (const auto& c : cases)
    {
        const auto s = chromeSizeFor (c.w, c.h);
        EXPECT_EQ (s.size, c.size) << c.w << " x " << c.h;
        EXPECT_EQ (s.scrolls, c.scrolls);
    }
}
