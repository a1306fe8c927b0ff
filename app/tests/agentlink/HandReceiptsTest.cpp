// Hand receipts: the exact line, appends that never overwrite the agent's,
// the cards built from the agent's receipts, and the touched-pot keys.
#include "TestSupport.h"
#include "ForkSupport.h"
#include "agentlink/HandReceipts.h"
#include "base/ActivitySink.h"
#include <fcntl.h>
#include "base/OutsideValues.h"
#include <gtest/gtest.h>
#include <unistd.h>

using namespace mivodaw;

// Checks the receipts that hand edits append to a file shared with the agent, and what is read
// back from such a file. The first tests cover the writing side: the text of one line, appends
// that race a forked child, and an append that fails. The later ones feed receipts to
// cardsFromReceipt and collectTouchedPots, which take the agent's entries for one song and leave
// out those marked as made by hand. The helpers receipt and describe reduce the card cases to a
// table of short texts.
TEST (HandReceipts, TheLineHasItsMembersInOrder)
{
    // The stamp goes in as milliseconds and comes out as seconds with twelve significant digits:
    // 1765000000123 ms is 1765000000.123 s, written 1.76500000012e9, so the last millisecond digit
    // is dropped.
    const juce::int64 ms = 1765000000123;
    EXPECT_EQ (handReceiptLine (ms, "demo", "hand.block_move", { "A", "B" }, "4 notes moved (dBeats 1.00, dLane 0)"),
               "{\"ts\": 1.76500000012e9, \"song\": \"demo\", \"tool\": \"hand.block_move\", "
               "\"fields\": [\"track:A:notes\", \"track:B:notes\"], \"track_wild\": [], "
               "\"summary\": \"4 notes moved (dBeats 1.00, dLane 0)\", \"origin\": \"hand\"}");

    const auto empty = handReceiptLine (ms, "demo", "hand.insert_time", {}, "x");
    EXPECT_TRUE (empty.contains ("\"fields\": [], \"track_wild\": []")) << empty;
    EXPECT_TRUE (empty.startsWith ("{\"ts\": 1.76500000012e9,")) << empty;
}

TEST (HandReceipts, AppendsAfterEveryLineTheAgentWroteMeanwhile)
{
    const auto file = test::makeTempFolder ("receipts").getChildFile ("receipts.jsonl");
    constexpr int perSide = 10000;

    // The agent's side: its own appends, as its runtime makes them.
    const pid_t child = ::fork();
    // The child leaves through _exit, so it does not run the exit handlers it inherited from the
    // test program. The alarm ends it after 60 seconds if it hangs, since the parent's waitpid has
    // no time limit.
    if (child == 0)
    {
        ::alarm (60);
        // O_APPEND puts each write at the end of the file as it is at that moment. Without it the
        // child would write at its own offset, over lines the parent had added.
        const int fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_APPEND | O_CREAT, 0644);
        for (int i = 0; i < perSide; ++i)
        {
            const auto line = "{\"origin\": \"agent\", \"n\": " + std::to_string (i) + "}\n";
            if (::write (fd, line.data(), line.size()) != (ssize_t) line.size())
                ::_exit (3);
        }
        ::_exit (0);
    }

    bool allWritten = true;
    // The append stands to the left of && so that it runs even after an earlier one failed; the
    // other way round, one failure would skip the rest of the appends.
    for (int i = 0; i < perSide; ++i)
        allWritten = appendReceiptLine (file, handReceiptLine (i, "demo", "hand.capture", { "T" }, juce::String (i))) && allWritten;
    int status = 0;
    ::waitpid (child, &status, 0);
    ASSERT_TRUE (test::exitedWith (status, 0));
    EXPECT_TRUE (allWritten);

    juce::StringArray lines;
    file.readLines (lines);
    lines.removeEmptyStrings();
    // Both sides have finished here, so 20,000 lines must be present. An append that overwrote
    // another would lower this count or leave text that fails to parse below.
    ASSERT_EQ (lines.size(), 2 * perSide);
    int hand = 0, agent = 0;
    for (const auto& l : lines)
    {
        const auto v = juce::JSON::parse (l);
        ASSERT_TRUE (v.isObject()) << l;
        (v["origin"].toString() == "hand" ? hand : agent)++;
    }
    EXPECT_EQ (hand, perSide);
    EXPECT_EQ (agent, perSide);
}

TEST (HandReceipts, AFailedAppendIsReportedOnceAndTheEditStands)
{
    // The recorded texts and the warned-once state outlive a single test, so both are reset before
    // reports are counted.
    activitySink().clearRecorded();
    resetHandReceiptWarning();
    // The folder "gone" is never created, so the append fails. Two levels up is the temp folder
    // that does exist, which the last step uses to show that a good path still works after the
    // failure.
    const auto missing = test::makeTempFolder ("receipts").getChildFile ("gone/receipts.jsonl");
    EXPECT_FALSE (writeHandReceipt (missing, "demo", "hand.block_move", {}, "x"));
    EXPECT_FALSE (writeHandReceipt (missing, "demo", "hand.block_move", {}, "y"));
    int reports = 0;
    for (const auto& l : activitySink().recordedTexts())
        reports += l.startsWith ("[ui] could not append to ") ? 1 : 0;
    EXPECT_EQ (reports, 1);

    const auto ok = missing.getParentDirectory().getParentDirectory().getChildFile ("receipts.jsonl");
    EXPECT_TRUE (writeHandReceipt (ok, "demo", "hand.block_move", { "A" }, "z"));
    EXPECT_TRUE (ok.loadFileAsString().endsWith ("\"origin\": \"hand\"}\n"));
}

//==============================================================================
namespace
{
// Builds a receipt as parsed JSON; the defaults make one of the agent's for the song "demo". The
// returned var holds the object by reference count, so nobody has to delete it.
juce::var receipt (const juce::String& tool, const juce::StringArray& fields, bool wild = false,
                   const juce::String& origin = "agent", const juce::String& song = "demo")
{
    auto* o = new juce::DynamicObject();
    o->setProperty ("song", song);
    o->setProperty ("tool", tool);
    juce::Array<juce::var> f;
    for (const auto& s : fields)
        f.add (s);
    o->setProperty ("fields", f);
    juce::Array<juce::var> w;
    if (wild)
        w.add ("*");
    o->setProperty ("track_wild", w);
    o->setProperty ("summary", "did it");
    o->setProperty ("origin", origin);
    return juce::var (o);
}

// "KIND name" for each card, first rail then "|" then the second.
juce::String describe (const ReceiptCards& c)
{
    // Indexed by the numeric value of the card's kind, so the order must follow the enumerators; a
    // new kind in the middle would shift the names.
    static const char* names[] = { "FX", "SOUND", "MIX", "SENDS", "MOTION", "MASTER", "BUSES", "EARS", "BAND" };
    juce::StringArray out;
    for (const auto& card : c.trackCards)
        out.add (juce::String (names[(int) card.kind]) + " " + card.name);
    out.add ("|");
    for (const auto& card : c.songCards)
        out.add (juce::String (names[(int) card.kind]) + " " + card.name);
    return out.joinIntoString (" ");
}
} // namespace

TEST (HandReceipts, CardsFollowTheFieldsOfTheAgentsReceipts)
{
    struct Case
    {
        juce::var r;
        juce::String cards;
    };
    // Two fields of one part give one card, and BUSES comes before MASTER whatever the field
    // order. "automation" gives MOTION alone but yields to "master", the tool name decides whether
    // notes mean SOUND or MIX, and a wildcard or an empty track name gives no card.
    const std::vector<Case> cases {
        { receipt ("set_mix", { "track:Bass:gainDb", "track:Bass:pan" }), "MIX Bass |" },
        { receipt ("x", { "buses", "master" }), "| BUSES buses MASTER master" },
        { receipt ("x", { "master", "bus:verb" }), "| BUSES buses MASTER master" },
        { receipt ("x", { "automation" }), "| MOTION master" },
        { receipt ("x", { "automation", "master" }), "| MASTER master" },
        { receipt ("x", { "meta:master.gain" }), "| MASTER master" },
        { receipt ("use_preset", { "track:Keys:notes" }), "SOUND Keys |" },
        { receipt ("write_notes", { "track:Keys:notes" }), "MIX Keys |" },
        { receipt ("write_notes", { "track:Keys:notes" }, true), "|" },
        { receipt ("x", { "track:Keys:fx", "track:Keys:source", "track:Keys:sends", "track:Keys:automation", "track:Keys:slots", "track::fx" }),
          "FX Keys SOUND Keys SENDS Keys MOTION Keys |" },
        { receipt ("x", { "track:Keys:notes" }, false, "hand"), "|" },
        { receipt ("x", { "track:Keys:notes" }, false, "agent", "other song"), "|" },
        { juce::var ("not an object"), "|" },
        { juce::var(), "|" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (describe (cardsFromReceipt (c.r, "demo")), c.cards) << juce::JSON::toString (c.r, true);

    // "track:B" names no part yet still counts as touched, while A appears once although two
    // fields name it.
    const auto ticks = cardsFromReceipt (receipt ("x", { "track:A:fx", "track:B", "track:A:pan" }), "demo");
    EXPECT_EQ (ticks.touchedTracks, juce::StringArray ({ "A", "B" }));
    EXPECT_EQ (ticks.trackCards[0].title, "x");
    EXPECT_EQ (ticks.trackCards[0].subtitle, "did it");

    // A receipt naming 50,000 tracks counts its first fields only; its texts
    // are cut and cannot break a line.
    juce::StringArray many;
    for (int i = 0; i < 50000; ++i)
        many.add ("track:T" + juce::String (i) + ":fx");
    auto flood = receipt (juce::String::repeatedString ("t", 5000) + "\nforged", many);
    flood.getDynamicObject()->setProperty ("summary", juce::String::repeatedString ("s", 50000));
    const auto cut = cardsFromReceipt (flood, "demo");
    EXPECT_EQ ((int) cut.trackCards.size(), maxReceiptFields);
    EXPECT_EQ (cut.touchedTracks.size(), maxReceiptFields);
    EXPECT_FALSE (cut.tool.containsChar ('\n'));
    EXPECT_LE (cut.tool.length(), base::outsideNameChars + 20);
    EXPECT_LE (cut.trackCards[0].subtitle.length(), base::outsideLineChars + 20);
}

TEST (HandReceipts, TouchedPotsComeFromTheAgentsReceiptsOfThisSong)
{
    const auto file = test::makeTempFolder ("receipts").getChildFile ("receipts.jsonl");
    EXPECT_TRUE (collectTouchedPots (file, "demo").keys.empty()); // no file yet

    juce::String text;
    // The first two lines give one key apiece; the second has no origin and still counts, its key
    // taken from the summary. "track:x" gives none. The hand line and the other song's line are
    // passed over without being counted as skipped, so skippedLines is 2, for the two broken lines
    // at the end.
    text << "{\"song\": \"demo\", \"tool\": \"set_fx\", \"fields\": [\"track:Bass:fx:0:cutoff\", \"track:x\"], \"origin\": \"agent\"}\n"
         << "{\"song\": \"demo\", \"tool\": \"set_track_param\", \"summary\": \"Bass.cutoff = 0.4\", \"fields\": []}\n"
         << "{\"song\": \"demo\", \"tool\": \"set_fx\", \"fields\": [\"track:Lead:fx:1:mix\"], \"origin\": \"hand\"}\n"
         << "{\"song\": \"other\", \"tool\": \"set_fx\", \"fields\": [\"track:Pad:fx:0:mix\"]}\n"
         << "{\"song\": \"demo\", broken [[[\n"
         << "[\"song\": \"demo\"]\n";
    file.replaceWithText (text);
    const auto pots = collectTouchedPots (file, "demo");
    EXPECT_EQ (pots.keys, (std::set<juce::String> { "Bass:fx:0|cutoff", "Bass|cutoff" }));
    EXPECT_EQ (pots.skippedLines, 2);
    EXPECT_TRUE (collectTouchedPots (file, "").keys.empty());
}
