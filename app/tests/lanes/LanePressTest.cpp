// The press cascade and the menus as item lists.
#include "lanes/LaneMenus.h"
#include "lanes/LanePress.h"
#include <gtest/gtest.h>

using namespace mivodaw;
using namespace mivodaw::lanes;
using A = PressOutcome;

namespace
{
// The curve rises from value 0 at beat 2 to value 1 at beat 6. The grab, delete and add presses
// below are worked out from these two points, so moving one shifts their expected pixels.
SongTrack automatedTrack()
{
    SongTrack t;
    t.name = "lead";
    SongAuto lane;
    lane.target = "gainDb";
    lane.points = { { 2.0, 0.0, 0.0 }, { 6.0, 1.0, 0.0 } };
    t.automation.push_back (lane);
    return t;
}

// Builds a press with the listed handler flags on, so an outcome of none comes from the press
// itself and not from a missing handler. Beat 0 sits at x 214 and a beat is 10 px wide, so x 254
// is beat 4 and the 16 beats end at x 374.
PressInput input (int x, int y, const SongTrack* t)
{
    PressInput in;
    in.x = x;
    in.y = y;
    in.view.width = 1000;
    in.view.height = 48;
    in.view.pixelsPerBeat = 10;
    in.view.lengthBeats = 16;
    // Only the pointer is kept, so the track must outlive the input, and later changes to the
    // track are seen through it.
    in.track = t;
    in.haveReorder = in.haveMarquee = in.haveAutomationEdit = in.haveNoteToggled = in.haveBlockDrag = true;
    in.haveClipEdit = in.haveAccentEdit = in.haveAccentCycle = true;
    // Both hits are worked out once from the x and y passed in. A test that later changes in.x or
    // in.y keeps the old hits, so a press that should land on something else needs a new input.
    in.clip = clipAt (in.view, t, x, y);
    in.autoHit = automationHit (in.view, t, x, y);
    return in;
}
} // namespace

TEST (LanePress, Cascade)
{
    auto t = automatedTrack();
    SongAudioClip c;
    // Beats 8 to 12 cover x 294 to 334. Presses at x 307 and 320 therefore land on the clip, while
    // 500 and 600 fall past it and past the song's end.
    c.startBeat = 8;
    c.lengthBeats = 4;
    t.audioClips.push_back (c);

    // Right click in the resize zone: the lane menu, after the lane click.
    auto in = input (100, 45, &t);
    in.right = true;
    auto o = pressOutcome (in);
    EXPECT_EQ (o.action, A::laneMenu);
    EXPECT_TRUE (o.laneClicked);
    EXPECT_EQ (pressOutcome (input (100, 45, &t)).action, A::resize);
    EXPECT_EQ (pressOutcome (input (5, 20, &t)).action, A::reorder);
    EXPECT_EQ (pressOutcome (input (5, 20, nullptr)).action, A::none);

    // Shift: a clip toggles, empty body starts a marquee.
    in = input (320, 20, &t);
    in.shift = true;
    EXPECT_EQ (pressOutcome (in).action, A::toggleClip);
    EXPECT_EQ (pressOutcome (in).clip, 0);
    in = input (500, 20, &t);
    in.shift = true;
    EXPECT_EQ (pressOutcome (in).action, A::marquee);

    // Alt: grab within 8 px, add elsewhere (to the first lane), delete with the right button.
    in = input (214 + 20 + 3, 40 - 2, &t); // point (2, 0): x 234, y 40
    // The press is 3 px right of the point and 2 px above it, about 3.6 px away.
    in.alt = true;
    o = pressOutcome (in);
    EXPECT_EQ (o.action, A::grabPoint);
    EXPECT_EQ (o.point.point, 0);
    // The hit is unchanged, so the button alone turns the grab into a delete, and the point wins
    // over the lane menu.
    in.right = true;
    EXPECT_EQ (pressOutcome (in).action, A::deletePoint);
    in = input (214 + 40, 2, &t);
    // x 254 is 20 px from either point, too far to grab, so the press adds one at beat (254 - 214)
    // / 10 = 4.
    in.alt = true;
    o = pressOutcome (in);
    EXPECT_EQ (o.action, A::addPoint);
    EXPECT_DOUBLE_EQ (o.beat, 4.0);
    EXPECT_DOUBLE_EQ (o.value, 1.0); // above the curve area: high
    in.y = 47;
    EXPECT_DOUBLE_EQ (pressOutcome (in).value, 0.0); // below: low
    in = input (150 - 140, 20, &t); // before beat 0 ... in the header
    in = input (211, 24, &t);
    // x 211 is 3 px left of beat 0. The raw beat would be -0.3, and it is held at 0.
    in.alt = true;
    EXPECT_DOUBLE_EQ (pressOutcome (in).beat, 0.0);
    SongTrack bare;
    in = input (300, 20, &bare);
    // This track has no automation lane, so there is nothing to add a point to.
    in.alt = true;
    EXPECT_EQ (pressOutcome (in).action, A::none);

    // Drum steps.
    in = input (214 + 26, 20, &bare);
    // x 240 is beat 2.6, and both step actions report 2.5: the beat is snapped to the step grid.
    in.showsDrumSteps = true;
    o = pressOutcome (in);
    EXPECT_EQ (o.action, A::accentEdit);
    EXPECT_DOUBLE_EQ (o.beat, 2.5);
    in.ctrl = true;
    o = pressOutcome (in);
    EXPECT_EQ (o.action, A::accentCycle);
    EXPECT_DOUBLE_EQ (o.beat, 2.5);

    // Clips: K splits at the pointer, right opens the clip menu, a plain press drags.
    in = input (214 + 93, 20, &t);
    // x 307 is beat 9.3 and comes back as it is, unlike the snapped drum steps.
    in.kHeld = true;
    o = pressOutcome (in);
    EXPECT_EQ (o.action, A::splitClip);
    EXPECT_DOUBLE_EQ (o.beat, 9.3);
    // The same input is reused from here on, so each modifier has to be cleared before the next
    // case.
    in.kHeld = false;
    in.right = true;
    EXPECT_EQ (pressOutcome (in).action, A::clipMenu);
    in.right = false;
    o = pressOutcome (in);
    EXPECT_EQ (o.action, A::dragClip);
    EXPECT_EQ (o.zone, 1);
    EXPECT_TRUE (o.selectClip);
    // An already selected clip still drags, but the press no longer asks for it to be selected.
    in.clipIsSelected = true;
    EXPECT_FALSE (pressOutcome (in).selectClip);

    // A body press on nothing clears a clip selection.
    in = input (600, 20, &t);
    in.hasClipSelection = true;
    EXPECT_EQ (pressOutcome (in).action, A::clearClips);
    in.hasClipSelection = false;
    EXPECT_EQ (pressOutcome (in).action, A::none);

    // Ctrl on a note toggles it; the selected block starts a block drag.
    in = input (600, 20, &t);
    in.noteUnder = 3;
    in.ctrl = true;
    EXPECT_EQ (pressOutcome (in).action, A::toggleNote);
    // noteUnder is still 3, so the block drag is chosen even with a note under the pointer.
    in.ctrl = false;
    in.onSelectedBlock = true;
    EXPECT_EQ (pressOutcome (in).action, A::blockDrag);
}

TEST (LanePress, HeaderChips)
{
    SongTrack t;
    auto in = input (60, 10, &t);
    in.fxChip = { 50, 0, 20, 14 };
    in.moreChip = { 100, 0, 20, 14 };
    EXPECT_EQ (pressOutcome (in).action, A::openRack);
    // x 110 lies inside moreChip, which spans 100 to 120. The chip answers only once
    // hiddenChipCount is above zero.
    in.x = 110;
    EXPECT_EQ (pressOutcome (in).action, A::none); // no hidden chips
    in.hiddenChipCount = 2;
    EXPECT_EQ (pressOutcome (in).action, A::moreMenu);

    MoreChipInput more;
    more.takes = 1;
    more.modulators = 3;
    more.sends = 2;
    more.haveTakesChip = more.haveModsChip = true;
    auto items = moreChipItems (more);
    ASSERT_EQ (items.size(), 3u);
    EXPECT_EQ (items[0].caption, "1 take...");
    EXPECT_EQ (items[1].caption, "~3 motion...");
    EXPECT_EQ (items[2].caption, "sends: 2");
    EXPECT_FALSE (items[2].enabled);
    more.takes = 2;
    // Modulators already shown on their own chip drop out of the list, leaving takes and sends.
    more.modsChipShown = true;
    items = moreChipItems (more);
    ASSERT_EQ (items.size(), 2u);
    EXPECT_EQ (items[0].caption, "2 takes...");
}

namespace
{
juce::StringArray captions (const MenuItems& items)
{
    juce::StringArray out;
    for (const auto& i : items)
        if (! i.isSeparator())
            out.add (i.caption);
    return out;
}

// Returns the first row whose caption starts with the prefix, or null. The pointer points into the
// list, so the list must outlive it.
const MenuItem* find (const MenuItems& items, const juce::String& prefix)
{
    for (const auto& i : items)
        if (i.caption.startsWith (prefix))
            return &i;
    return nullptr;
}
} // namespace

TEST (LaneMenus, LaneMenuItems)
{
    SongTrack t;
    t.sourceRef = "pluck";
    t.notes.resize (1);
    LaneMenuInput in;
    in.track = &t;
    in.selectionHasItems = in.haveSoundMenu = in.haveRename = in.haveDuplicateTrack = in.haveMute = true;
    in.haveSolo = in.haveMoveTrack = in.haveSelectAllNotes = in.haveDuplicateLoopBars = true;
    in.haveClearLoopNotes = in.haveColour = in.haveHistory = true;
    in.muteOn = true;
    const auto items = laneMenuItems (in);
    // The comparison covers order as well as wording. Separators were dropped by captions().
    const juce::StringArray expected { "Open piano roll", "Selection", "Change sound (pluck)", "FX Rack (chain)",
                                       "Face: pluck", "Rename (or double-click the name)", "Duplicate track", "Mute",
                                       "Solo", "Move up", "Move down", "Select all notes on this track",
                                       "Duplicate loop-region bars (append after)", "Clear notes in loop region",
                                       "Channel colour", "History of this lane (time machine)", "Delete track" };
    EXPECT_EQ (captions (items), expected); // 18 rows: no effects here, so row 6 is absent
    EXPECT_TRUE (find (items, "Mute")->ticked);
    EXPECT_FALSE (find (items, "Solo")->ticked);

    // Two effects: three "Face: " items, the instrument first.
    t.fx.resize (2);
    t.fx[0].id = "verb";
    t.fx[1].id = "";
    t.fx[1].type = "eq";
    // The input still points at t, so the new effects show up without building it again. Four rows
    // come before the faces, hence indices 4 to 6.
    const auto withFx = captions (laneMenuItems (in));
    EXPECT_EQ (withFx[4], "Face: pluck");
    EXPECT_EQ (withFx[5], "Face: verb");
    EXPECT_EQ (withFx[6], "Face: eq");

    // A bus row: inert items present, disabled ones, absent ones.
    SongTrack bus;
    bus.sourceKind = "bus";
    LaneMenuInput busIn;
    busIn.track = &bus;
    // The other flags stay unset. Some of their rows are then greyed out, such as Rename, while
    // Channel colour and Change sound vanish.
    busIn.haveMute = busIn.haveSolo = true;
    const auto busItems = laneMenuItems (busIn);
    EXPECT_NE (find (busItems, "Open piano roll"), nullptr);
    EXPECT_NE (find (busItems, "FX Rack (chain)"), nullptr);
    EXPECT_EQ (find (busItems, "Face: ")->caption, "Face: bus");
    for (auto* name : { "Rename", "Duplicate track", "Move up", "Move down", "Select all notes", "Duplicate loop",
                        "Clear notes", "History" })
        EXPECT_FALSE (find (busItems, name)->enabled) << name;
    EXPECT_EQ (find (busItems, "Channel colour"), nullptr);
    EXPECT_EQ (find (busItems, "Change sound ("), nullptr);
    EXPECT_TRUE (find (busItems, "Delete track")->enabled);

    // No notes: select-all is disabled.
    t.notes.clear();
    // haveSelectAllNotes is still true, so the empty note list is what disables the row. The
    // temporary list lives until the end of the statement, which keeps the found pointer valid.
    EXPECT_FALSE (find (laneMenuItems (in), "Select all notes")->enabled);
}

TEST (LaneMenus, ColourSwatches)
{
    const auto items = colourSwatchItems();
    ASSERT_EQ (items.size(), 12u);
    for (int k = 0; k < 10; ++k)
    {
        // The ids run in step with the row index, which lets colourForSwatchId turn a chosen id
        // back into its colour.
        EXPECT_EQ (items[(size_t) k].id, 9000 + k);
        EXPECT_EQ (items[(size_t) k].caption, "          ");
        ASSERT_TRUE (items[(size_t) k].colour);
    }
    EXPECT_EQ (colourForSwatchId (9000), "#7aa2f7");
    EXPECT_EQ (colourForSwatchId (9009), "#9aa7ff");
    EXPECT_EQ (items[11].caption, "Auto (position ring)");
    EXPECT_EQ (colourForSwatchId (items[11].id), "");
}

TEST (LaneMenus, ClipMenu)
{
    SongAudioClip c;
    c.startBeat = 4;
    c.lengthBeats = 2;
    // Slightly off -3 on purpose: the caption rounds to one decimal, and the -3 dB preset must
    // still be ticked. At -4 no preset is near enough.
    c.gainDb = -3.004;
    auto items = clipMenuItems (c, 16, 5);
    EXPECT_EQ (items[0].caption, "Clip gain (-3.0 dB)");
    juce::StringArray gains;
    for (const auto& g : items[0].submenu)
    {
        gains.add (g.caption);
        EXPECT_EQ (g.ticked, g.caption == "-3 dB") << g.caption;
    }
    EXPECT_EQ (gains.joinIntoString (","), "-12 dB,-6 dB,-3 dB,0 dB,3 dB,6 dB");
    c.gainDb = -4;
    const auto quieter = clipMenuItems (c, 16, 5); // kept: the loop reads a member of it
    for (const auto& g : quieter[0].submenu)
        EXPECT_FALSE (g.ticked);
    EXPECT_TRUE (items[3].submenu[0].ticked); // no curve: linear
    EXPECT_EQ (items[1].submenu[1].caption, "1/8");
    // Offset 1 from the base is the second fade row, "1/8", which is half a beat.
    EXPECT_DOUBLE_EQ (clipMenuEdit (clipMenuId::fadeInBase + 1, c, 16, 5)->second, 0.5);

    struct Case { double playhead; bool enabled; };
    // The clip spans beats 4 to 6. A playhead 0.05 beats from either edge is too close to split,
    // while 0.11 is enough.
    for (auto cs : { Case { 5.0, true }, Case { 4.05, false }, Case { 5.95, false }, Case { 8.0, false },
                     Case { -1.0, false }, Case { 4.11, true } })
        EXPECT_EQ (clipMenuItems (c, 16, cs.playhead)[5].enabled, cs.enabled) << cs.playhead;
    EXPECT_EQ (clipMenuItems (c, 16, 5)[5].caption, "Split at playhead");

    // Duplicate of a clip without a length lands at the song end, or half a beat on.
    c.lengthBeats = 0;
    // The copy goes to the later of the song end and the start plus 0.5. From 4 that is max(16,
    // 4.5) = 16, and from 15.8 it is max(16, 16.3) = 16.3.
    EXPECT_DOUBLE_EQ (clipMenuEdit (clipMenuId::duplicate, c, 16, -1)->second, 16.0);
    c.startBeat = 15.8;
    EXPECT_DOUBLE_EQ (clipMenuEdit (clipMenuId::duplicate, c, 16, -1)->second, 16.3);
    EXPECT_EQ (clipMenuEdit (clipMenuId::remove, c, 16, -1)->first, 8);
    EXPECT_EQ (clipMenuEdit (clipMenuId::curveBase + 3, c, 16, -1)->first, 9);
    // An id outside the menu gives an empty result, so callers must check it before reading the
    // pair.
    EXPECT_FALSE (clipMenuEdit (12345, c, 16, -1));

    // The thin conversion keeps the ids and the ticks.
    const auto menu = toPopupMenu (items);
    // Only the top level is counted. The gain submenu alone holds six more rows.
    EXPECT_EQ (menu.getNumItems(), 7); // separators are not counted
}
