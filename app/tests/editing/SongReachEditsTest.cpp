// No edit takes the song past 100,000 bars: a pasted text from any program
// (starts and lengths of 1e9, 1e12, 1e999) is refused with one status
// line before anything changes, material that ends at the limit lands, and
// an edit that would grow the song past it is taken back whole.
#include "EditingTestSupport.h"
#include "editing/BlockClipboardEdits.h"
#include "editing/TimeEdits.h"

using namespace mivodaw;

namespace
{
struct ReachFixture : test::EditingFixture
{
    void openBand()
    {
        auto s = test::namedTracks ({ "Keys", "Loops" });
        s.tracks[1].sourceKind = "audio";
        s.tracks[0].notes.push_back (test::note (0));
        open (s);
    }
    juce::String songText() const { return songToText (session.song); }
};

juce::String clipText (const juce::String& s, const juce::String& len)
{
    return R"({"mivodaw_notes":[],"mivodaw_clips":[{"file":"songs/media/a.wav","s":)" + s + R"(,"len":)" + len
           + R"(,"off":0,"g":0,"bpm":0}]})";
}
juce::String noteText (const juce::String& s, const juce::String& l)
{
    return R"({"mivodaw_notes":[{"s":)" + s + R"(,"l":)" + l + R"(,"p":60,"v":0.8}]})";
}
} // namespace

TEST_F (ReachFixture, PastedTextPastTheLimitIsRefusedBeforeAnythingChanges)
{
    struct Case
    {
        const char* what;
        juce::String clipboard;
        const char* status; // "" : it lands
    };
    const Case cases[] {
        { "a clip ending at the limit", clipText ("399998", "2"), "" },
        { "a clip at beat 1e9", clipText ("1e9", "2"), "paste refused: a pasted clip start 1000000000 beats is past the limit of 100000 bars" },
        { "a clip at beat 1e12", clipText ("1e12", "2"), "paste refused: a pasted clip start 1e+12 beats is past the limit of 100000 bars" },
        { "a clip 1e12 long", clipText ("0", "1e12"), "paste refused: a pasted clip length 1e+12 beats is past the limit of 100000 bars" },
        { "a clip ending just past", clipText ("399999", "2"), "paste refused: a pasted clip end 400001 beats is past the limit of 100000 bars" },
        { "a clip as long as a number gets", clipText ("0", "1e999"),
          "paste refused: a pasted clip length 1.797693135e+308 beats is past the limit of 100000 bars" },
        // What is no number reads as 0 (the Part's clamps then hold).
        { "a clip of no number", clipText ("\"nan\"", "\"inf\""), "" },
        // A note's start is kept inside the song; its length is not.
        { "a note at 1e12 lands at the song's end", noteText ("1e12", "1"), "" },
        { "a note 1e9 long", noteText ("0", "1e9"), "paste refused: a pasted note length 1000000000 beats is past the limit of 100000 bars" },
        { "a note of no number", noteText ("\"nan\"", "\"inf\""), "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        openBand();
        internalCopy = {};
        const auto before = songText();
        const auto fileBefore = session.songFile.loadFileAsString();
        const auto steps = undoDepth();
        const auto receiptsBefore = receipts().size();
        studio::clipboard().copy (c.clipboard);
        pasteBlock (ctx);
        if (*c.status == 0)
        {
            EXPECT_TRUE (lastStatus().startsWith ("THE BLOCK: pasted ")) << lastStatus();
            EXPECT_LE (song().lengthBars, maxSongBars);
            EXPECT_EQ (undoDepth(), steps + 1);
            continue;
        }
        EXPECT_EQ (lastStatus(), c.status);
        EXPECT_EQ (statuses.size(), 1);
        EXPECT_EQ (songText(), before);
        EXPECT_EQ (undoDepth(), steps);
        EXPECT_EQ (session.songFile.loadFileAsString(), fileBefore);
        EXPECT_EQ (session.saveCountdown, -1);
        EXPECT_EQ (rebuilds, 0);
        EXPECT_EQ (receipts().size(), receiptsBefore);
    }
}

// The same limit holds for every edit, whichever way it changes the song: a
// new song handed in whole, and an edit made in place (here a time insert
// that would make the song a billion beats long) is taken back whole, its
// undo step with it, before anything is saved or shown.
TEST_F (ReachFixture, AnEditPastTheLimitIsTakenBackWhole)
{
    openBand();
    const auto before = songText();
    const auto steps = undoDepth();

    auto longer = song();
    longer.lengthBars = 2.0e5;
    EXPECT_FALSE (session.commit (longer, "length"));
    EXPECT_EQ (lastStatus(), "length refused: lengthBars 200000 is past the limit of 100000 bars");
    EXPECT_EQ (songText(), before);
    EXPECT_EQ (undoDepth(), steps);

    editing::insertTime (ctx, 0, 1.0e9, -1, {});
    EXPECT_EQ (lastStatus(), "time refused: lengthBars 250000016 is past the limit of 100000 bars");
    EXPECT_EQ (songText(), before);
    EXPECT_EQ (undoDepth(), steps);
    EXPECT_EQ (rebuilds, 0);
    EXPECT_EQ (session.saveCountdown, -1);

    // Up to the limit it goes through.
    editing::insertTime (ctx, 0, 4.0 * (maxSongBars - 16), -1, {});
    EXPECT_EQ (song().lengthBars, maxSongBars);
    EXPECT_EQ (undoDepth(), steps + 1);
}
