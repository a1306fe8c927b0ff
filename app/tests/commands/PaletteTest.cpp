// The command palette's rules: ranking the key commands and the menu corpus
// for a "/" query, the highlighted letters, the placement over the prompt
// box, what running a hit says, and the drop-down's rows under the mouse.
#include "TestSupport.h"
#include "commands/Palette.h"
#include "commands/PaletteDrop.h"
#include <gtest/gtest.h>

using namespace mivodaw;
using studio::Command;

namespace
{
Command record (const char* id, const char* help, bool available = true, bool hidden = false)
{
    Command c;
    c.id = id;
    c.help = help;
    c.hidden = hidden;
    if (! available)
        c.enabled = [] { return false; };
    c.action = [] {};
    return c;
}

juce::String idsOf (const std::vector<Command>& hits)
{
    juce::StringArray ids;
    for (const auto& h : hits)
        ids.add (h.id);
    return ids.joinIntoString (",");
}
} // namespace

TEST (Palette, RankingScoresPrefixesAboveContainsAndAvailableAboveNot)
{
    // "/" alone: every available entry scores 3 and keeps its order, the unavailable ones after.
    std::vector<Command> keys;
    for (int i = 0; i < 6; ++i)
        keys.push_back (record (("k" + juce::String (i)).toRawUTF8(), "key thing", i != 1));
    keys.push_back (record ("hidden", "key thing", true, true));
    keys.push_back (record ("nohelp", ""));
    std::vector<Command> corpus;
    for (int i = 0; i < 5; ++i)
        corpus.push_back (record (("m" + juce::String (i)).toRawUTF8(), "menu thing"));
    EXPECT_EQ (idsOf (commands::rankPaletteHits ("/", keys, corpus, 8)), "k0,k2,k3,k4,k5,m0,m1,m2");
    EXPECT_EQ (idsOf (commands::rankPaletteHits ("/", keys, corpus, 20)), "k0,k2,k3,k4,k5,m0,m1,m2,m3,m4,k1");

    struct Case
    {
        const char* query;
        std::vector<Command> keys, corpus;
        const char* ids;
    };
    const Case cases[] {
        // A prefix match (3 + 2) above a contained one (1 + 2).
        { "/loop", { record ("a", "the loop region"), record ("b", "loop playback") }, {}, "b,a" },
        // An unavailable prefix match (3) ties an available contained one (1 + 2): corpus order.
        { "/loop", { record ("a", "loop playback", false), record ("b", "the loop region") }, {}, "a,b" },
        { "/loop", { record ("b", "the loop region") }, { record ("a", "loop playback", false) }, "b,a" },
        // Both words must occur (in the help or the id).
        { "/grid flip", { record ("grid.flip", "flip the snap"), record ("grid.snap", "snap grid") },
          { record ("menu.edit.flip", "Flip GRID <-> SLIP") }, "grid.flip,menu.edit.flip" },
        // Upper case, leading slashes and padding do not matter.
        { "//  LOOP  ", { record ("b", "Loop Playback") }, {}, "b" },
        { "/zzz", { record ("b", "loop playback") }, { record ("c", "undo") }, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (idsOf (commands::rankPaletteHits (c.query, c.keys, c.corpus, 8)), c.ids) << c.query;

    EXPECT_EQ (commands::paletteVerbCount (keys), 7); // the listed ones with an id (help or not)
}

TEST (Palette, RowsHighlightTheFirstOccurrenceOfEachWord)
{
    const auto tokens = commands::paletteTokens ("/ Loop  re");
    ASSERT_EQ (tokens, juce::StringArray ({ "loop", "re" }));
    const auto ranges = commands::paletteMatchedRanges ("Loop the LOOP region", tokens);
    ASSERT_EQ (ranges.size(), 2u);
    EXPECT_EQ (ranges[0], juce::Range<int> (0, 4));
    EXPECT_EQ (ranges[1], juce::Range<int> (14, 16));
    EXPECT_TRUE (commands::paletteMatchedRanges ("undo", tokens).empty());
    EXPECT_TRUE (commands::paletteTokens ("/").isEmpty());
}

TEST (Palette, ThePaletteSitsOverThePromptBoxInsideTheWindow)
{
    struct Case
    {
        juce::Rectangle<int> box;
        int windowWidth, rows;
        juce::Rectangle<int> expected;
    };
    const Case cases[] {
        // Narrower than 330: 330 wide, right-aligned with the box.
        { { 500, 600, 200, 40 }, 1000, 1, { 370, 600 - 69 - 4, 330, 69 } },
        // Near the left edge: 4 px in.
        { { 10, 600, 200, 40 }, 1000, 2, { 4, 600 - 95 - 4, 330, 95 } },
        // A wide box flush with the right edge: 4 px from it.
        { { 600, 600, 400, 40 }, 1000, 8, { 596, 600 - 251 - 4, 400, 251 } },
    };
    for (const auto& c : cases)
    {
        const auto r = commands::palettePlacement (c.box, c.windowWidth, c.rows);
        EXPECT_EQ (r, c.expected) << r.toString();
        EXPECT_GE (r.getX(), 4);
        EXPECT_LE (r.getRight(), c.windowWidth - 4);
    }
}

TEST (Palette, RunningAHitSaysWhatItDoesOrWhyItCannot)
{
    const auto off = commands::paletteRunFor (record ("x", "Tune Lab (Context-Tune)", false));
    EXPECT_FALSE (off.runs);
    EXPECT_EQ (off.status, "Tune Lab (Context-Tune) - not available right now (needs its context open)");
    EXPECT_TRUE (off.logLine.isEmpty());
    const auto on = commands::paletteRunFor (record ("y", "Loop Playback"));
    EXPECT_TRUE (on.runs);
    EXPECT_EQ (on.status, "Loop Playback");
    EXPECT_EQ (on.logLine, "[palette] Loop Playback");
    EXPECT_EQ (commands::noPaletteMatch ("/zzz"), "no command matches '/zzz' - try /fable, /loop, /grid, /arrange");
}

TEST (Palette, AClickOnTheHeaderBandRunsTheFirstRow)
{
    juce::ScopedJuceInitialiser_GUI gui;
    PaletteDrop drop;
    drop.rows = { { "Loop Playback", "L", "EDIT MENU", true, { { 0, 4 } } }, { "Undo", "ctrl+Z", "", false, {} } };
    drop.setBounds (0, 0, 400, PaletteDrop::heightFor (2));
    struct Case
    {
        int y, row;
    };
    for (const auto& c : { Case { -2, -1 }, Case { -1, 0 }, Case { 10, 0 }, Case { 49, 0 }, Case { 50, 1 }, Case { 76, -1 } })
        EXPECT_EQ (drop.rowAt (c.y), c.row) << c.y;

    juce::Array<int> clicked;
    drop.onRowClick = [&clicked] (int row) { clicked.add (row); };
    const auto press = [&drop] (int y)
    {
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), { 20.0f, (float) y }, {}, 1.0f, 0.0f, 0.0f, 0.0f,
                                  0.0f, &drop, &drop, juce::Time(), { 20.0f, (float) y }, juce::Time(), 1, false);
        drop.mouseDown (e);
    };
    press (10);
    press (60);
    press (90);
    EXPECT_EQ (clicked, juce::Array<int> ({ 0, 1 }));
    EXPECT_EQ (drop.selectedRow, 0) << "a click runs its row without moving the selection";
}

TEST (PaletteRules, ThePaletteFadesInOverAHundredMillisecondsThenStaysOpaque)
{
    struct Case
    {
        juce::uint32 shownAt, now;
        float alpha;
    };
    for (const auto& c : { Case { 1000, 1000, 0.0f }, Case { 1000, 1025, 0.25f }, Case { 1000, 1050, 0.5f },
                           Case { 1000, 1099, 0.99f }, Case { 1000, 1100, 1.0f }, Case { 1000, 90000, 1.0f },
                           Case { 1000, 999, 1.0f },                       // a clock read before the start
                           Case { 0xffffffc0u, 0x00000004u, 0.68f } })    // across the counter's wrap
        EXPECT_NEAR (commands::paletteOpacity (c.shownAt, c.now), c.alpha, 1e-4f) << c.shownAt << " " << c.now;
}
