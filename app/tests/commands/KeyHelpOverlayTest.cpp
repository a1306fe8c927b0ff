// The key help's rows and measures as functions of the table and the window
// size, and its picture.
#include "TestSupport.h"
#include "commands/KeyHelpOverlay.h"
#include "theme/Palette.h"
#include <gtest/gtest.h>

using namespace mivodaw;
using namespace mivodaw::commands;

namespace
{
studio::CommandTable defaults()
{
    studio::CommandTable t;
    studio::addDefaultCommands (t);
    return t;
}

// The picture, written to MIVODAW_SHOT_DIR when it is set.
juce::Image picture (int w, int h, const studio::CommandTable& table, const char* name)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff20242c));
        paintKeyHelp (g, w, h, table, {}, 1.0f);
    }
    if (const auto dir = juce::SystemStats::getEnvironmentVariable ("MIVODAW_SHOT_DIR", {}); dir.isNotEmpty())
    {
        const auto file = juce::File (dir).getChildFile (name);
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }
    return image;
}
} // namespace

TEST (KeyHelp, SectionsInTableOrderThenTheGestures)
{
    ASSERT_EQ (keyHelpGestures().size(), 65u);
    const auto table = defaults();
    const auto rows = keyHelpRows (table);

    juce::StringArray headers;
    int keyRows = 0;
    for (const auto& r : rows)
    {
        if (r.keyText.isEmpty() && r.text == r.section)
            headers.add (r.section + ":" + juce::String (r.column));
        else
            ++keyRows;
    }
    EXPECT_EQ (headers.joinIntoString ("|"),
               "AGENT:0|TRANSPORT + VIEW:0|ARRANGE:1|MIXER:0|LIVE (session grid):1|PIANO ROLL:2|SCORE:2");

    // Every listed command once (keyless ones as header-style lines), then the gestures.
    int listed = 0;
    for (const auto& c : table.all())
        listed += c.hidden ? 0 : 1;
    EXPECT_EQ (listed, 43);
    EXPECT_EQ (keyRows, listed + 65);

    // Within AGENT: the commands in table order, then its gestures.
    juce::StringArray agent;
    for (const auto& r : rows)
        if (r.section == "AGENT" && r.text != "AGENT")
            agent.add (r.keyText.isEmpty() ? "(" + r.text.substring (0, 5) + ")" : r.keyText);
    EXPECT_EQ (agent.joinIntoString (" "), "ctrl+shift+V (takes) (duck:) (fable) (voice) cmd+enter cmd+K cmd+backspace cmd+U ] [ } { x "
                                           "enter / in prompt drag -> dock select @name hold the mic /chart /takes /duck");
}

TEST (KeyHelp, AUserBoundCommandGetsAKeycap)
{
    auto table = defaults();
    const auto rowFor = [&table] (const char* help)
    {
        for (const auto& r : keyHelpRows (table))
            if (r.text.startsWith (help))
                return r;
        return KeyHelpRow {};
    };
    EXPECT_EQ (rowFor ("score: THE CHART").keyText, "");
    ASSERT_TRUE (table.rebindKey ("view.chart", juce::KeyPress (juce::KeyPress::F12Key), 0, "F12"));
    EXPECT_EQ (rowFor ("score: THE CHART").keyText, "F12");
    EXPECT_EQ (rowFor ("KEEP the take").keyText, "cmd+K");
}

TEST (KeyHelp, ColumnsPanelAndRowsFollowTheWindow)
{
    const auto rows = keyHelpRows (defaults());
    const struct
    {
        int w, h;
        float column, panelWidth;
    } widths[] { { 800, 900, 252, 824 }, { 1400, 900, 356, 1136 }, { 1920, 1080, 356, 1136 }, { 1000, 900, 800.0f / 3, 800 + 68 } };
    for (const auto& c : widths)
    {
        const auto L = keyHelpLayout (c.w, c.h, rows);
        EXPECT_FLOAT_EQ (L.columnWidth, c.column) << c.w;
        EXPECT_FLOAT_EQ (L.panel.getWidth(), c.panelWidth) << c.w;
        EXPECT_FLOAT_EQ (L.panel.getCentreX(), c.w / 2.0f) << c.w;
    }

    // A short window shrinks the rows to 68 per cent and keeps the panel inside.
    const auto shortOne = keyHelpLayout (800, 400, rows);
    EXPECT_FLOAT_EQ (shortOne.scale, 0.68f);
    EXPECT_FLOAT_EQ (shortOne.rowHeight, 14.96f);
    EXPECT_FLOAT_EQ (shortOne.headerGap, 6.8f);
    EXPECT_FLOAT_EQ (shortOne.textScale, 0.84f);
    EXPECT_LE (shortOne.panel.getHeight(), 400.0f - 40.0f);

    // A tall window keeps full size.
    const auto tall = keyHelpLayout (1920, 2400, rows);
    EXPECT_FLOAT_EQ (tall.scale, 1.0f);
    EXPECT_FLOAT_EQ (tall.rowHeight, 22.0f);
    EXPECT_FLOAT_EQ (tall.panel.getHeight(), std::max (360.0f, tall.contentHeight + 92.0f));

    // In between, the rows scale with it: the tallest column fits H - 132.
    const auto mid = keyHelpLayout (1920, 1200, rows);
    ASSERT_GT (mid.scale, 0.68f);
    ASSERT_LT (mid.scale, 1.0f);
    EXPECT_NEAR (mid.contentHeight, 1200.0f - 132.0f, 0.01f);
    EXPECT_FLOAT_EQ (mid.textScale, 0.5f + mid.scale / 2.0f);
    EXPECT_NEAR (mid.panel.getHeight(), mid.contentHeight + 92.0f, 0.01f);

    // Nothing to list: no division by nothing.
    const auto empty = keyHelpLayout (800, 600, {});
    EXPECT_FLOAT_EQ (empty.panel.getHeight(), 360.0f);
}

// Every row stays inside the card from the first window size up: where the
// sections' own columns would run past the card at the smallest scale (the
// first column holds AGENT, TRANSPORT + VIEW and MIXER), the sections flow
// through the three columns, each row once and in order; a tall window keeps
// them in their own columns.
TEST (KeyHelp, TheColumnsStayInsideTheCard)
{
    const auto rows = keyHelpRows (defaults());
    int commands = 0;
    for (const auto& r : rows)
        commands += r.keyText.isNotEmpty() ? 1 : 0;
    for (auto [w, h, flows] : { std::tuple { 1220, 720, true }, std::tuple { 1024, 768, true }, std::tuple { 1280, 800, true },
                                std::tuple { 1366, 768, true }, std::tuple { 1600, 900, true }, std::tuple { 1920, 1080, false },
                                std::tuple { 1920, 1400, false }, std::tuple { 2560, 1600, false } })
    {
        SCOPED_TRACE (juce::String (w) + "x" + juce::String (h));
        const auto L = keyHelpLayout (w, h, rows);
        EXPECT_EQ (L.flowed, flows);
        const auto places = keyHelpRowPlaces (L);
        ASSERT_EQ (places.size(), L.rows.size());
        const auto P = L.panel;
        for (size_t i = 0; i < places.size(); ++i)
        {
            EXPECT_GE (places[i].y, P.getY() + 48.0f - 0.01f) << L.rows[i].text;
            EXPECT_LE (places[i].y + L.rowHeight, P.getBottom() - 30.0f + 0.01f) << L.rows[i].text;
            EXPECT_GE (places[i].x, P.getX());
            EXPECT_LE (places[i].x + L.columnWidth, P.getRight()) << L.rows[i].text;
        }
        // Each command once, in the table's order.
        const auto byColumn = [] (const std::vector<KeyHelpRow>& list)
        {
            juce::StringArray out;
            for (int c = 0; c < 3; ++c)
                for (const auto& r : list)
                    if (r.column == c && r.keyText.isNotEmpty())
                        out.add (r.keyText + " " + r.text);
            return out;
        };
        const auto placed = byColumn (L.rows), listed = byColumn (rows);
        EXPECT_EQ (placed.size(), commands);
        EXPECT_EQ (placed, listed);
        if (! flows)
        {
            for (size_t i = 0; i < rows.size(); ++i)
                EXPECT_EQ (L.rows[i].column, rows[i].column);
        }
    }
}

TEST (KeyHelp, FadesInOverOneHundredFiftyMilliseconds)
{
    EXPECT_FLOAT_EQ (keyHelpOpacity (0, 5000), 1.0f);
    EXPECT_FLOAT_EQ (keyHelpOpacity (1000, 1000), 0.0f);
    EXPECT_FLOAT_EQ (keyHelpOpacity (1000, 1075), 0.5f);
    EXPECT_FLOAT_EQ (keyHelpOpacity (1000, 1400), 1.0f);
}

TEST (KeyHelp, ThePictureDimsTheWindowAndDrawsThePanel)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const auto table = defaults();
    for (auto [w, h, name] : { std::tuple { 800, 600, "keyhelp_800x600.png" }, std::tuple { 1920, 1080, "keyhelp_1920x1080.png" } })
    {
        const auto image = picture (w, h, table, name);
        const auto L = keyHelpLayout (w, h, keyHelpRows (table));
        // Outside the panel: the window dimmed; inside: the raised card, lighter than the dim.
        const auto outside = image.getPixelAt (4, h / 2);
        EXPECT_LT (outside.getBrightness(), juce::Colour (0xff20242c).getBrightness()) << name;
        const auto inside = image.getPixelAt ((int) L.panel.getCentreX(), (int) L.panel.getY() + 6);
        EXPECT_GT (inside.getBrightness(), outside.getBrightness()) << name;
        // The top strip's gradient starts in the accent colour.
        const auto strip = image.getPixelAt ((int) L.panel.getX() + 12, (int) L.panel.getY() + 1);
        EXPECT_GT (strip.getBlue(), strip.getRed()) << name;
    }
}

// The layers painted before the help may leave a translucent colour behind;
// the help still covers the window completely.
TEST (KeyHelp, ATranslucentColourLeftBeforeItDoesNotThinTheOverlay)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const auto table = defaults();
    const auto clean = picture (640, 480, table, "keyhelp_clean.png");
    juce::Image image (juce::Image::ARGB, 640, 480, true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff20242c));
        g.setColour (juce::Colours::black.withAlpha (0.45f));
        paintKeyHelp (g, 640, 480, table, {}, 1.0f);
    }
    for (auto [x, y] : { std::pair { 4, 240 }, std::pair { 320, 60 }, std::pair { 320, 240 } })
        EXPECT_EQ (image.getPixelAt (x, y), clean.getPixelAt (x, y)) << x << "," << y;
}
