// The hands self-test's plain parts as tables: the tally's lines and
// summary, the receipts count, the verdict text, the typed-value row, the
// account cache the model row parses, the model rider, the note-chance rule,
// the pass tests that catch a block left behind, an unclamped fade-in or a
// knife whose tail stays at offset 0, the roll's scroll range, and a user
// rebind outranking the dialect's.
#include "TestSupport.h"
#include "agentlink/AskFragments.h"
#include "agentlink/ModelChoice.h"
#include "agentlink/TypedValues.h"
#include "rigs/HandsTest.h"
#include "roll/RollModel.h"
#include "studio/KeyMap.h"
#include <gtest/gtest.h>

using namespace mivodaw;

TEST (HandsTally, LinesCountsSummaryAndVerdict)
{
    juce::StringArray lines;
    HandsTally t;
    t.write = [&] (const juce::String& l) { lines.add (l); };
    t.report (true, "first");
    t.report (false, "second");
    t.report (true, "third");
    EXPECT_EQ (lines, juce::StringArray ({ "[hands] PASS first", "[hands] FAIL second", "[hands] PASS third" }));
    EXPECT_EQ (t.summary(), "[hands] 2/3 passed");
    EXPECT_EQ (HandsTally().summary(), "[hands] 0/0 passed");
    EXPECT_EQ (handsVerdictText (71, 0), "{\"pass\": 71, \"fail\": 0}");
    EXPECT_EQ (handsVerdictText (3, 12), "{\"pass\": 3, \"fail\": 12}");
}

TEST (HandsReceipts, BlankTextIsNoLine)
{
    const struct
    {
        const char* text;
        int lines;
    } cases[] { { "", 0 }, { "   \n\n\t", 0 }, { "{}", 1 }, { "{}\n{}\n", 2 }, { "\n{}\r\n{}\r\n{}\n\n", 3 } };
    for (const auto& c : cases)
        EXPECT_EQ (receiptLineCount (c.text), c.lines) << c.text;
}

TEST (HandsNumbers, TheTypedValueRowAndItsParses)
{
    const struct
    {
        const char* text;
        double current, want;
    } cases[] { { "+2", 120, 122 }, { "*0.5", 120, 60 }, { "-6db", 0, -6 }, { "140bpm", 120, 140 }, { "/0", 90, 90 } };
    for (const auto& c : cases)
    {
        juce::String text (c.text);
        EXPECT_NEAR (parseUnitValue (text, c.current), c.want, 1e-9) << c.text;
    }
    EXPECT_TRUE (unitValueRowPasses());
}

TEST (HandsModels, TheCacheAdmitsOneVisibleGptAndOnlyTheTopModelRidesMaxEffort)
{
    const auto parsed = parseCodexModels (juce::JSON::parse (handsModelsCache));
    ASSERT_EQ (parsed.size(), 1u);
    EXPECT_EQ (parsed[0].id, "codex:gpt-5.6-sol");
    EXPECT_EQ (parsed[0].label, "GPT-5.6-Sol");

    EXPECT_TRUE (modelFragment (fableModel).contains ("\"model\": \"claude-fable-5\""));
    EXPECT_TRUE (modelFragment (fableModel).contains ("\"effort\": \"max\""));
    EXPECT_TRUE (modelFragment ("codex:gpt-5.6-sol").contains ("codex:gpt-5.6-sol"));
    EXPECT_FALSE (modelFragment ("codex:gpt-5.6-sol").contains ("\"effort\""));
    EXPECT_EQ (modelFragment ({}), "");

    bool fallbackHasIt = false;
    for (const auto& e : codexFallbackModels())
        fallbackHasIt = fallbackHasIt || e.id == "codex:gpt-5.6-sol";
    EXPECT_TRUE (fallbackHasIt);
}

TEST (HandsChance, FullAlwaysZeroNeverHalfAboutHalf)
{
    const auto rows = measureNoteChance();
    EXPECT_TRUE (rows.fullAlwaysPlays);
    EXPECT_TRUE (rows.zeroNeverPlays);
    EXPECT_GE (rows.halfKept, 61);
    EXPECT_LE (rows.halfKept, 139);
    EXPECT_EQ (measureNoteChance().halfKept, rows.halfKept); // the same every render
}

TEST (HandsPassTests, TheRowsCatchWhatTheyAreFor)
{
    // THE BLOCK: an empty block fails even though nothing moved wrongly.
    EXPECT_TRUE (blockMovedUnderHand ({ 0.0, 4.0 }, { 4.0, 8.0 }, 4.0));
    EXPECT_FALSE (blockMovedUnderHand ({}, {}, 4.0));
    EXPECT_FALSE (blockMovedUnderHand ({ 0.0, 4.0 }, { 4.0 }, 4.0));
    EXPECT_FALSE (blockMovedUnderHand ({ 0.0, 4.0 }, { 4.0, 7.5 }, 4.0));

    // The fade-in: set to 1, then clamped to the clip when 999 is asked.
    EXPECT_TRUE (fadeInRowPasses (0.0, 4.0, 4.0));
    EXPECT_FALSE (fadeInRowPasses (0.0, 999.0, 4.0));
    EXPECT_FALSE (fadeInRowPasses (0.5, 4.0, 4.0));

    // The knife: a tail that keeps offset 0 fails, so does a third file.
    auto clipAt = [] (double start, double offset, const char* file)
    {
        SongAudioClip c;
        c.startBeat = start;
        c.lengthBeats = 2.0;
        c.offsetSec = offset;
        c.file = file;
        return c;
    };
    EXPECT_TRUE (knifeRowPasses ({ clipAt (8, 0, "a.wav"), clipAt (10, 1.0, "a.wav") }, 1, "a.wav"));
    EXPECT_FALSE (knifeRowPasses ({ clipAt (8, 0, "a.wav"), clipAt (10, 0.0, "a.wav") }, 1, "a.wav"));
    EXPECT_FALSE (knifeRowPasses ({ clipAt (8, 0, "a.wav"), clipAt (10, 1.0, "b.wav") }, 1, "a.wav"));
    EXPECT_FALSE (knifeRowPasses ({ clipAt (8, 0, "a.wav"), clipAt (10, 1.0, "a.wav") }, 2, "a.wav"));
}

TEST (HandsRollRange, NoScrollInTheDrumOrCompactLayouts)
{
    roll::RollModel r;
    r.rows.assign (128, 60);
    r.rowZoom = 14;
    r.viewHeight = 600;
    const double piano = rollVerticalRange (r);
    EXPECT_NEAR (piano, 128 * 14.0 - (600 - std::min (600, r.bandHeight())), 1e-9);
    r.rowZoom = 100; // clamped to 40 px
    EXPECT_NEAR (rollVerticalRange (r), 128 * 40.0 - (600 - std::min (600, r.bandHeight())), 1e-9);
    r.rows.assign (2, 60);
    EXPECT_EQ (rollVerticalRange (r), 0.0);
    r.rows.assign (128, 60);
    r.drumMode = true;
    EXPECT_EQ (rollVerticalRange (r), 0.0);
    r.drumMode = false;
    r.compact = true;
    EXPECT_EQ (rollVerticalRange (r), 0.0);
}

TEST (HandsDialects, TheUsersRebindOutranksTheDialect)
{
    const auto folder = test::makeTempFolder ("hands_dialect");
    const auto user = folder.getChildFile ("keymap.json");
    user.replaceWithText ("{\"grid.flip\": \"X\"}");
    studio::CommandTable table;
    studio::addDefaultCommands (table);
    const auto dialects = test::sourceRoot().getChildFile ("app/keymaps");
    auto binding = [&] (const char* id)
    {
        int character = 0;
        for (const auto& c : table.all())
            if (c.id == id)
                character = c.character;
        return character;
    };
    studio::setKeymapDialect (table, user, dialects, "cubase", {});
    EXPECT_EQ (binding ("view.zoomIn"), 'h');
    EXPECT_EQ (binding ("grid.flip"), 'x');
    studio::setKeymapDialect (table, user, dialects, "fresh", {});
    EXPECT_EQ (binding ("view.zoomIn"), '+');
    EXPECT_EQ (binding ("grid.flip"), 'x');

    user.deleteFile(); // without the user's rebind the dialect's J holds
    studio::setKeymapDialect (table, user, dialects, "cubase", {});
    EXPECT_EQ (binding ("grid.flip"), 'j');
}
