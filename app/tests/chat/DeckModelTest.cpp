// The proposal deck's plain rules: where its parts sit, which painted control
// a click hits, the mode a take asks for and what one refresh does, the fades
// of the timer, the PASS gesture, and the texts and check cells it paints.
#include "TestSupport.h"
#include "chat/DeckModel.h"
#include <gtest/gtest.h>

using namespace mivodaw::chat;

namespace
{
// Switches on the four buttons and leaves the badge, note box, items bar and measured loudness at
// their defaults, so a test turns on just the part it is about.
DeckLayoutIn allShown (juce::Rectangle<int> bounds)
{
    DeckLayoutIn in;
    in.bounds = bounds;
    in.passShown = in.keepShown = in.auditionShown = in.explainShown = true;
    return in;
}
} // namespace

TEST (DeckModel, SlotsAreCutRightToLeftAtTheirWantedWidths)
{
    // The slots share one running width: 784 less 72 leaves 712, where PASS starts, less 76 leaves
    // 636 for KEEP, and so on down to 458 for the info text. Each button sits 2 px inside its slot
    // on both sides, so the 72 px slot gives a 68 px button. The 66 px height splits into a 44 px
    // strip and the items bar below it, which is why the buttons are 44 - 16 = 28 high.
    auto in = allShown ({ 10, 20, 800, 66 });
    in.itemsBarShown = true;
    auto L = layoutDeck (in);
    // A = 784 from x + 8; PASS 72, KEEP 76, Audition 104, Explain 74.
    EXPECT_EQ (L.pass, juce::Rectangle<int> (10 + 8 + 712 + 2, 28, 68, 28));
    EXPECT_EQ (L.keep, juce::Rectangle<int> (10 + 8 + 636 + 2, 28, 72, 28));
    EXPECT_EQ (L.audition, juce::Rectangle<int> (10 + 8 + 532 + 2, 28, 100, 28));
    EXPECT_EQ (L.explain, juce::Rectangle<int> (10 + 8 + 458 + 2, 28, 70, 28));
    EXPECT_EQ (L.info, juce::Rectangle<int> (18, 26, 458, 32)); // a hidden badge takes no slot
    EXPECT_EQ (L.itemsBar, juce::Rectangle<int> (24, 65, 772, 20));
    EXPECT_TRUE (L.noteBox.isEmpty());
    EXPECT_TRUE (L.reasonChips.empty());

    // The note box widens PASS to 100.
    in.noteOpen = true;
    L = layoutDeck (in);
    EXPECT_EQ (L.pass.getWidth(), 96);
    EXPECT_EQ (L.info.getWidth(), 784 - 100 - 76 - 104 - 74);
}

// A badge width of zero or less falls back to a 150 px slot; a positive one is held between 90 and
// 240. Button and text heights come from the strip, so a deck lower than 44 px squeezes them.
TEST (DeckModel, BadgeSlotAndEdgeSizes)
{
    struct Case
    {
        int badgeWidth, wantSlot;
    } cases[] = { { 0, 150 }, { -3, 150 }, { 40, 90 }, { 200, 200 }, { 400, 240 } };
    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.badgeWidth);
        auto in = allShown ({ 0, 0, 1000, 44 });
        in.badgeShown = true;
        in.badgeWidth = k.badgeWidth;
        const auto L = layoutDeck (in);
        // The badge is cut last, after the four buttons, so its slot starts where the info text
        // ends. With a badge of 200: 984 - 326 - 200 = 458, so the info ends at 466 and the badge
        // is 196 wide from 468.
        const int A = 984 - 72 - 76 - 104 - 74 - k.wantSlot;
        EXPECT_EQ (L.badge, juce::Rectangle<int> (8 + A + 2, 10, k.wantSlot - 4, 24));
        EXPECT_EQ (L.info.getRight(), 8 + A);
    }

    // 30 px high: buttons 14 high, note box 6 high, the items bar's height clamped at 0.
    auto in = allShown ({ 0, 0, 900, 30 });
    // Both extras are switched on in a deck with no height for them, to show that heights shrink
    // to 0 and do not turn negative: 30 - 16 = 14 for the buttons, 30 - 24 = 6 for the note box.
    in.noteOpen = in.itemsBarShown = true;
    auto L = layoutDeck (in);
    EXPECT_EQ (L.strip, 30);
    EXPECT_EQ (L.pass.getHeight(), 14);
    EXPECT_EQ (L.pass.getY(), 8);
    EXPECT_EQ (L.noteBox.getHeight(), 6);
    EXPECT_EQ (L.itemsBar.getHeight(), 0);

    // Too narrow: PASS first, later slots get what is left, down to 0, never negative.
    in = allShown ({ 0, 0, 16 + 72 + 30, 44 });
    // The usable width is 118 - 16 = 102. PASS takes its full 72, KEEP gets the remaining 30 and
    // paints 26 of it, and the slots after it are empty. An empty slot must not become -4 wide
    // through the 2 px insets.
    L = layoutDeck (in);
    EXPECT_EQ (L.pass.getWidth(), 68);
    EXPECT_EQ (L.keep.getWidth(), 26);
    EXPECT_EQ (L.audition.getWidth(), 0);
    EXPECT_EQ (L.explain.getWidth(), 0);
    EXPECT_EQ (L.info.getWidth(), 0);
}

TEST (DeckModel, ReasonChipsAndTheLoudnessRoomBesideTheNoteBox)
{
    auto in = allShown ({ 0, 0, 1400, 44 });
    in.noteOpen = true;
    auto L = layoutDeck (in);
    ASSERT_EQ (L.reasonChips.size(), 4u);
    // PASS counts 100 here, its width while the note box is open, so A is 1030 and n starts at
    // 1026 once the 2 px inset on both sides is taken off.
    const int A = 1384 - 100 - 76 - 104 - 74;
    int n = A - 4;
    // The chips are placed from the right edge leftwards, hence the loop from 3 down to 0, yet
    // they keep the order of passReasons(). Each one takes its rounded text width plus 20 px and
    // then a 5 px gap; what is left in n at the end is the note box's width.
    for (int i = 3; i >= 0; --i)
    {
        const int c = juce::roundToInt (reasonTextWidth (passReasons()[i]) + 20.0f);
        EXPECT_EQ (L.reasonChips[(size_t) i], juce::Rectangle<int> (10 + n - c, 14, c, 16)) << i;
        n -= c + 5;
    }
    EXPECT_TRUE (L.noteHint.isEmpty()); // nothing measured: the box takes all
    EXPECT_EQ (L.noteBox, juce::Rectangle<int> (10, 12, n, 20));

    // Measured loudness: a 192 px room when at least 359 px are left, else none.
    in.earsShown = true;
    // The loudness room is cut from the right end of the note box: 192 px plus a 6 px gap, which
    // is the 198 the box loses.
    L = layoutDeck (in);
    ASSERT_GE (n, 359);
    EXPECT_EQ (L.noteHint, juce::Rectangle<int> (10 + n - 192, 12, 192, 20));
    EXPECT_EQ (L.noteBox.getWidth(), n - 198);

    int chips = 0;
    for (int i = 0; i < 4; ++i)
        chips += juce::roundToInt (reasonTextWidth (passReasons()[i]) + 20.0f) + 5;
    // Both sides of the limit: at 359 the box keeps 359 - 198 = 161 px beside the room, at 358 the
    // room is dropped and the box has all 358.
    for (const int left : { 359, 358 })
    {
        SCOPED_TRACE (left);
        // The deck's width is built backwards so that exactly `left` pixels remain: 16 for the
        // margins, 354 for the four button slots, 4 for the inset and the measured chips with
        // their gaps.
        in.bounds = { 0, 0, 16 + 354 + 4 + chips + left, 44 };
        L = layoutDeck (in);
        EXPECT_EQ (L.noteHint.isEmpty(), left < 359);
        EXPECT_EQ (L.noteBox.getWidth(), left < 359 ? left : left - 198);
    }
}

TEST (DeckModel, ClicksFollowTheirPrecedence)
{
    // Areas overlap in two places, so one point can belong to two controls: x 5 lies in the jewel
    // and the previous-hunk arrow, x 65 in the next-hunk arrow and the span chip. The answer then
    // depends on the order of the tests and on which hooks are set.
    DeckData d;
    d.matchJewelShown = true;
    d.matchJewelArea = { 0, 0, 50, 20 };
    d.prevHunkArea = { 0, 0, 20, 20 }; // overlapping on purpose: the jewel wins
    d.nextHunkArea = { 60, 0, 20, 20 };
    d.spanStartBeat = 4;
    d.spanEndBeat = 8;
    d.spanChipArea = { 60, 0, 40, 20 };
    d.reasonChipAreas = { { 200, 0, 30, 20 }, { 240, 0, 30, 20 }, { 280, 0, 0, 20 } };
    const DeckHooksSet all { true, true, true, true };

    // A control whose hook is not set is passed over, and the click goes on to the one beneath it.
    // The value carries the direction for a walk, -1 or 1, and the chip's index for a reason.
    // Reason chips answer while the note box is open; with it closed their old areas are ignored.
    struct Case
    {
        const char* name;
        juce::Point<int> p;
        DeckHooksSet hooks;
        bool noteOpen;
        DeckClick::Kind kind;
        int value;
    } cases[] = {
        { "jewel over walker", { 5, 5 }, all, false, DeckClick::levelMatch, 0 },
        { "no match hook: walker", { 5, 5 }, { false, true, true, true }, false, DeckClick::walkHunk, -1 },
        { "next over span", { 65, 5 }, all, false, DeckClick::walkHunk, 1 },
        { "no walk hook: span", { 65, 5 }, { true, false, true, true }, false, DeckClick::showSpan, 0 },
        { "reason with box open", { 245, 5 }, all, true, DeckClick::reason, 1 },
        { "reason with box closed", { 245, 5 }, all, false, DeckClick::none, 0 },
        { "zero-width chip", { 280, 5 }, all, true, DeckClick::none, 0 },
        { "nothing", { 500, 5 }, all, true, DeckClick::none, 0 },
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.name);
        d.noteOpen = k.noteOpen;
        const auto click = deckClickAt (d, k.p, k.hooks);
        EXPECT_EQ (click.kind, k.kind);
        EXPECT_EQ (click.value, k.value);
    }

    // A span without a start beat does not answer.
    d.spanStartBeat = -1;
    // x 90 lies in the span chip but past the arrow, which ends at 80, so no other control can
    // answer in its place.
    EXPECT_EQ (deckClickAt (d, { 90, 5 }, all).kind, DeckClick::none);
    // A jewel that is not shown does not answer either.
    d.matchJewelShown = false;
    // x 30 is inside the jewel and past the previous-hunk arrow, which ends at 20, so the click
    // cannot fall through to a walk.
    EXPECT_EQ (deckClickAt (d, { 30, 5 }, all).kind, DeckClick::none);
}

TEST (DeckModel, TheModeFollowsTheTake)
{
    // Several flags can be true at once and the rows fix who wins: auditioning beats a take on the
    // stand, listening beats streaming, and a take on the stand beats streaming. Swapping two
    // tests in wantedDeckMode would break one of these rows.
    struct Case
    {
        bool auditioning, listening, streaming, onStand;
        int mode;
    } cases[] = {
        { true, false, false, true, 3 },  { false, true, true, false, 3 }, { false, false, true, false, 1 },
        { false, false, true, true, 2 },  { false, false, false, true, 2 }, { false, false, false, false, 0 },
    };
    for (const auto& k : cases)
        EXPECT_EQ (wantedDeckMode (k.auditioning, k.listening, k.streaming, k.onStand), k.mode)
            << k.auditioning << k.listening << k.streaming << k.onStand;
}

TEST (DeckModel, ARefreshShowsFadesAndClears)
{
    // One DeckData runs through the whole test, so each refresh starts from the state the one
    // before it left, and the steps cannot be reordered. The arguments are the wanted mode, the
    // time in ms and whether changes are animated.
    DeckData d;
    // Up from hidden: fade-in from alpha 0, the window lays out.
    auto r = refreshDeck (d, 1, 1000, true);
    EXPECT_EQ (d.mode, 1);
    EXPECT_EQ (d.shownAt, 1000u);
    EXPECT_EQ (d.alpha, 0.0f);
    EXPECT_TRUE (r.setAlpha && r.relayoutWindow);

    // Same mode: only the deck lays out; a new mode cross-fades and closes the note box unless 2.
    r = refreshDeck (d, 1, 1100, true);
    // The deck already has its place in the window, so changes between visible modes rearrange its
    // inside without moving anything around it.
    EXPECT_FALSE (r.relayoutWindow);
    EXPECT_TRUE (r.layoutDeck);
    d.noteOpen = true;
    r = refreshDeck (d, 2, 1200, true);
    EXPECT_FALSE (r.closeNote);
    EXPECT_EQ (d.previousMode, 1);
    EXPECT_EQ (d.modeChangedAt, 1200u);
    r = refreshDeck (d, 3, 1300, true);
    EXPECT_TRUE (r.closeNote);
    EXPECT_FALSE (r.relayoutWindow);

    // To 0, animated: the fade starts, the mode stays, the take's data goes at once.
    d.noteOpen = true;
    // Every group of take data gets a value that differs from its cleared one, so a field
    // forgotten by the clearing shows up below.
    d.notesAdded = 3;
    d.trackChips.push_back ({ "Bass +3", juce::Colours::red });
    d.earsShown = d.courtsShown = true;
    d.proBad = 2;
    d.hunkCount = 4;
    d.spanStartBeat = 0;
    d.spanChipArea = { 1, 1, 5, 5 };
    d.composeStep = 1;
    d.composeSteps = 3;
    d.composeTry = 1;
    d.planLabels = { "arc/late_hook" };
    r = refreshDeck (d, 0, 1400, true);
    EXPECT_TRUE (d.fadingOut);
    // The mode has to stay at 3 while the deck fades, since mode 0 means hidden; the window keeps
    // the deck's room for the same time.
    EXPECT_EQ (d.mode, 3);
    EXPECT_TRUE (r.closeNote);
    EXPECT_FALSE (r.relayoutWindow);
    EXPECT_TRUE (d.trackChips.empty());
    EXPECT_EQ (d.notesAdded, 0);
    EXPECT_FALSE (d.earsShown || d.courtsShown);
    // -1 stands for "not known" in proBad, loudHunks and spanStartBeat, because 0 is a real value
    // there: a proBad of 0 paints a good PRO cell. Clearing them to 0 would show results for a
    // take that is gone.
    EXPECT_EQ (d.proBad, -1);
    EXPECT_EQ (d.hunkCount, 0);
    EXPECT_EQ (d.loudHunks, -1);
    EXPECT_EQ (d.spanStartBeat, -1.0);
    EXPECT_TRUE (d.spanChipArea.isEmpty());
    EXPECT_EQ (d.composeSteps, 0);
    EXPECT_EQ (d.composeStep, 0);
    EXPECT_TRUE (d.planLabels.isEmpty());
    EXPECT_EQ (d.flash, 1.0f); // counts were shown
    EXPECT_EQ (d.flashAt, 1400u);

    // A take during the fade-out cancels it and keeps the deck.
    r = refreshDeck (d, 3, 1450, true);
    // The wanted mode equals the one kept through the fade, so the deck counts as still shown and
    // the window has nothing to lay out.
    EXPECT_FALSE (d.fadingOut);
    EXPECT_EQ (d.mode, 3);
    EXPECT_FALSE (r.relayoutWindow);

    // Not animated: the fade ends at once, the window is told once.
    d.noteOpen = false;
    r = refreshDeck (d, 0, 1500, false);
    // Without animation no later tick is needed to finish: the mode reaches 0 within this call,
    // and alpha goes back to 1 ready for the next showing. The repeated call finds mode 0 already
    // set and reports no change.
    EXPECT_EQ (d.mode, 0);
    EXPECT_FALSE (d.fadingOut);
    EXPECT_TRUE (r.layoutChanged && r.relayoutWindow);
    EXPECT_EQ (d.alpha, 1.0f);
    r = refreshDeck (d, 0, 1600, false);
    EXPECT_FALSE (r.layoutChanged || r.relayoutWindow);
}

TEST (DeckModel, ThePassGesture)
{
    using T = PassTrigger;
    using K = PassStep::Kind;
    // PASS takes two presses for a take on the stand: the first opens the note box, the second
    // passes with the note. Enter and a reason chip pass by the passText step instead. With no
    // take on the stand the button still passes, with an empty reason, while the key does nothing.
    struct Case
    {
        bool onStand, noteOpen;
        T trigger;
        K kind;
    } cases[] = {
        { true, false, T::button, K::openNote },   { true, false, T::key, K::openNote },
        { true, false, T::enter, K::nothing },     { true, false, T::escape, K::nothing },
        { true, true, T::button, K::passTrimmed }, { true, true, T::key, K::passTrimmed },
        { true, true, T::enter, K::passText },     { true, true, T::escape, K::closeNote },
        { true, true, T::chip, K::passText },      { false, false, T::button, K::passEmpty },
        { false, false, T::key, K::nothing },      { false, false, T::escape, K::nothing },
    };
    for (const auto& k : cases)
        EXPECT_EQ (passGesture (k.onStand, k.noteOpen, k.trigger).kind, k.kind)
            << k.onStand << k.noteOpen << (int) k.trigger;
}

TEST (DeckModel, Texts)
{
    // The second number is how many items are left out, so 3 with 1 gives 2/3; with none left out
    // the plain word is enough.
    EXPECT_EQ (keepButtonText (3, 0), "KEEP");
    EXPECT_EQ (keepButtonText (3, 1), "KEEP 2/3");
    EXPECT_EQ (keepButtonText (3, 3), "KEEP 0/3");
    EXPECT_EQ (spanLabelFor (5, 5), "b5");
    EXPECT_EQ (spanLabelFor (5, 8), "b5-8");
    // The try is named from the second one on, and the step is capped at the plan's length.
    EXPECT_EQ (composeStepText (1, 3, 1), "step 1/3");
    EXPECT_EQ (composeStepText (2, 3, 2), "step 2/3 try 2");
    EXPECT_EQ (composeStepText (7, 3, 0), "step 3/3"); // a step past the plan reads as its last
    EXPECT_EQ (composeStepText (1, 0, 1), "");         // no plan, no counter
    // Kinds with a count of 0 are left out, together with their separator.
    EXPECT_EQ (noteCountsText (3, 0, 1), "+3 / ~1");
    EXPECT_EQ (noteCountsText (0, 0, 0), "");
    EXPECT_EQ (matchJewelText (true, 1.5), "MATCHED +1.5 dB");
    EXPECT_EQ (matchJewelText (false, -4.5), "RAW -4.5 dB");
    EXPECT_EQ (matchJewelText (true, 0.0), "MATCHED +0.0 dB");
    EXPECT_EQ (runClockText (65), "1:05");
    EXPECT_EQ (gateBadgeText ("passable"), "PASSABL");
    EXPECT_TRUE (gatePassed ("PASS"));
    EXPECT_FALSE (gatePassed ("hold"));

    // The loud count is worth its wider 128 px when it is known and differs from the total: 3 of 5
    // is told, 4 of 4 is not. Index 0 means no hunk is chosen yet and prints a dash; with no hunks
    // the walker has no width at all.
    struct Walker
    {
        int index, count, loud, width;
        const char* text;
    } walkers[] = {
        { 2, 5, 3, 128, "2/5 - 3 loud" }, { 0, 4, -1, 104, "-/4 hunk" }, { 4, 4, 4, 104, "4/4 hunk" },
        { 0, 0, -1, 0, "-/0 hunk" },
    };
    for (const auto& k : walkers)
    {
        EXPECT_EQ (hunkWalkerWidth (k.loud, k.count), k.width) << k.text;
        EXPECT_EQ (hunkWalkerText (k.index, k.count, k.loud), k.text);
    }

    // Clipping gives the strongest accent whatever the peak, even at -6.0. Without it the peak
    // decides: -0.9 is marked, -0.95 is not.
    struct Loud
    {
        int clipped;
        double peak;
        int accent;
    } louds[] = { { 0, -0.9, 1 }, { 0, -1.0, 0 }, { 1, -6.0, 2 }, { 0, -0.95, 0 } };
    for (const auto& k : louds)
        EXPECT_EQ (loudnessAccent (k.clipped, k.peak), k.accent) << k.peak;
    EXPECT_EQ (loudnessLevel (-30.0), 0.0f);
    EXPECT_EQ (loudnessLevel (-8.0), 1.0f);
    EXPECT_EQ (loudnessLevel (-2.0), 1.0f);
    // The meter is linear over the 22 dB from -30 to -8, so -19 is 11 / 22 = 0.5; louder values
    // stay at 1.
    EXPECT_NEAR (loudnessLevel (-19.0), 0.5f, 1e-6f);
}

TEST (DeckModel, CheckCellsAndTheSectionWidth)
{
    DeckData d;
    EXPECT_EQ (checksSectionWidth (d), 0);
    EXPECT_TRUE (checkCells (d).empty());

    // The widths fit 10 px of padding plus 30 for each court, quality or pro cell, 44 for the
    // gate, 34 for rounds and 36 for the band: gate with pro is 10 + 44 + 30 = 84. The gate takes
    // width but makes no cell. State 2 is good, 1 a caution and 0 bad; a key that is off reads -1
    // here. The band of 0/0 must give a caution and not divide by zero.
    struct Case
    {
        const char* name;
        std::function<void (DeckData&)> set;
        int width;
        const char* cells; // label:state:value, joined by spaces
    } cases[] = {
        { "courts all good", [] (DeckData& x) { x.courtsShown = true; }, 130, "KEY:2:100% PKT:2: FLOW:2: ASK:2:" },
        { "key off, crashed", [] (DeckData& x) { x.courtsShown = true; x.keyOk = false; x.crashed = 1; x.inKeyPct = 0.5; },
          130, "KEY:-1:50% PKT:2: FLOW:2: ASK:2:" },
        { "key ok but low", [] (DeckData& x) { x.courtsShown = true; x.inKeyPct = 0.85; x.flowOk = false; x.holes = 1; },
          130, "KEY:1:85% PKT:2: FLOW:0:1 hole ASK:2:" },
        { "flow caution", [] (DeckData& x) { x.courtsShown = true; x.flowOk = false; x.pocketOk = false; x.contractsOk = false; },
          130, "KEY:2:100% PKT:0: FLOW:1: ASK:0:" },
        { "quality and pro", [] (DeckData& x) { x.qualityShown = true; x.worldClass = false; x.hardTraps = 2; x.proBad = 3; },
          70, "FLR:0:2 traps PRO:0:3" },
        { "gate alone", [] (DeckData& x) { x.gateVerdict = "pass"; }, 54, "" },
        { "gate with pro", [] (DeckData& x) { x.gateVerdict = "pass"; x.proBad = 0; }, 84, "PRO:2:" },
        { "pro alone", [] (DeckData& x) { x.proBad = 0; }, 40, "PRO:2:" },
        { "rounds", [] (DeckData& x) { x.roundCount = 2; x.roundFirst = 4; x.roundLast = 1; }, 44, "RND:1:4>1" },
        { "rounds clean", [] (DeckData& x) { x.roundCount = 1; x.roundFirst = 2; x.roundLast = 0; }, 44, "RND:2:2>0" },
        { "band", [] (DeckData& x) { x.bandIn = 3; x.bandJudged = 5; }, 46, "BAND:1:3/5" },
        { "band full", [] (DeckData& x) { x.bandIn = 5; x.bandJudged = 5; }, 46, "BAND:2:5/5" },
        { "band low", [] (DeckData& x) { x.bandIn = 2; x.bandJudged = 5; }, 46, "BAND:0:2/5" },
        { "band of none", [] (DeckData& x) { x.bandIn = 0; x.bandJudged = 0; }, 46, "BAND:1:0/0" },
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.name);
        // A fresh DeckData for each row, so a cell can come from that row's own settings or the
        // defaults, not from the row before.
        DeckData x;
        k.set (x);
        EXPECT_EQ (checksSectionWidth (x), k.width);
        juce::StringArray got;
        // The cells are joined in painting order, so a cell that is missing, extra or moved fails
        // the comparison too.
        for (const auto& c : checkCells (x))
            got.add (c.label + ":" + juce::String (c.state) + ":" + c.value);
        EXPECT_EQ (got.joinIntoString (" "), k.cells);
    }
}
