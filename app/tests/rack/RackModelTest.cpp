// The rack's plain model: targets and labels, the chain edits with the
// context entry following its effect, the drop slot, the add menu, header
// chips, strip and knob geometry, empty slots, song keys and values, the
// category colours, what a module shows, and the master check's texts.
#include "agentlink/MasterJobs.h"
#include "rack/RackModel.h"
#include "theme/Palette.h"
#include <gtest/gtest.h>

using namespace mivodaw;
using namespace mivodaw::rack;

namespace
{
// Builds an effect entry with only an id and a type; the other fields keep their defaults, so a
// whole-entry comparison such as the add menu's also checks that nothing else was set. The default
// type suits ids with a "vst3:" prefix too: the prefix marks a plug-in, not the type.
SongFx fx (const juce::String& id, const juce::String& type = "faustfx")
{
    SongFx f;
    f.id = id;
    f.type = type;
    return f;
}

// The chain lengths differ on purpose of lookup: master 1, Bass 2, bus echo 3, while Drums, Keys
// and bus space have none. A lookup that lands on the wrong filled chain therefore shows as a
// wrong count. Tests that use these indices depend on this order.
Song rackSong()
{
    Song s;
    for (auto* name : { "Drums", "Bass", "Keys" })
    {
        SongTrack t;
        t.name = name;
        s.tracks.push_back (t);
    }
    s.tracks[1].fx = { fx ("fx_reverb"), fx ("eq", "eq") };
    s.master = { fx ("master_limiter") };
    for (auto* id : { "space", "echo" })
    {
        SongBus b;
        b.id = id;
        s.buses.push_back (b);
    }
    s.buses[1].fx = { fx ("fx_delay"), fx ("fx_chorus"), fx ("comp", "comp") };
    return s;
}

// Reduces a chain to its ids in order, so a whole reordering is compared at once and a failure
// prints both lists.
juce::StringArray ids (const std::vector<SongFx>& chain)
{
    juce::StringArray out;
    for (const auto& f : chain)
        out.add (f.id);
    return out;
}
} // namespace

TEST (RackModel, TheTargetNamesItsChainAndLabel)
{
    auto s = rackSong();
    struct Case
    {
        Kind kind;
        int index;
        int entries; // -1: no chain
        const char* label;
    };
    // Each kind is tried with a filled chain, and tracks and buses also with an empty one and an
    // index past the end. Track -1 covers the lower bound. A bad index still gets a label, "?" or
    // "bus:?", while its chain is null.
    const Case cases[] {
        { Kind::master, 0, 1, "MASTER" }, { Kind::track, 1, 2, "Bass" }, { Kind::track, 0, 0, "Drums" },
        { Kind::track, 5, -1, "?" },      { Kind::track, -1, -1, "?" },  { Kind::bus, 1, 3, "bus:echo" },
        { Kind::bus, 0, 0, "bus:space" }, { Kind::bus, 4, -1, "bus:?" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        const auto* chain = chainOf (&s, { c.kind, c.index });
        // Null becomes -1 so that a missing chain stays distinct from an existing chain with 0
        // entries, such as Drums.
        EXPECT_EQ (chain == nullptr ? -1 : (int) chain->size(), c.entries);
        EXPECT_EQ (targetLabel (&s, { c.kind, c.index }), c.label);
    }
    // Without a song even the master has no chain, and its label is empty rather than the "?" of a
    // bad index.
    EXPECT_EQ (chainOf ((Song*) nullptr, { Kind::master, 0 }), nullptr);
    EXPECT_EQ (targetLabel (nullptr, { Kind::master, 0 }), "");
    EXPECT_EQ (openStatusText ("bus:echo"), "rack: bus:echo - knobs edit live AND persist; ctrl+click a module = agent context");
    EXPECT_EQ (chainLine ("Bass", 3), "[ui] Bass chain -> 3 fx");
    // The tint comes from the target alone, with no song passed in, so track 11 has a colour
    // although the sample song ends at index 2.
    EXPECT_EQ (tintOf ({ Kind::track, 11 }), juce::Colour (0xff81c995));
    EXPECT_EQ (tintOf ({ Kind::bus, 0 }), theme::violet);
    EXPECT_EQ (tintOf ({ Kind::master, 0 }), theme::accent.interpolatedWith (theme::text, 0.55f));
}

TEST (RackModel, MovesRemovalsAndDropsLandWhereTheMarkerShowed)
{
    struct Case
    {
        const char* what;
        // Returns whether the chain changed. The second argument is the index of the context
        // entry, read and rewritten in place, with -1 for none.
        std::function<bool (std::vector<SongFx>&, int&)> edit;
        int contextBefore;
        // Empty can stand for "unchanged" only because no case here empties the chain; a case
        // removing the last effect would need another marker.
        juce::StringArray after; // empty: nothing changes
        int contextAfter;
    };
    // Joins the two steps of a drag: dropTarget turns a gap between modules into a final index,
    // then moveFxTo applies it. Gaps are counted with the dragged effect still in place, so A from
    // 0 to slot 3 ends at index 2, and to slot 2 at index 1.
    const auto drop = [] (int from, int slot)
    {
        // The copy capture is needed: from and slot are gone once drop returns, but the edit runs
        // later in the loop.
        return [=] (std::vector<SongFx>& c, int& ctx) {
            const auto to = dropTarget (from, slot);
            // The test of the optional comes first, so a drop that goes nowhere neither reads an
            // index nor touches the chain or the context.
            return to && moveFxTo (c, from, *to, ctx);
        };
    };
    // The context number must keep naming the same effect. Dragging A from 0 to the end shifts B
    // and C down, so a context on C goes from 2 to 1; dragging C to the front pushes a context on
    // A from 0 to 1. Removing the context entry gives -1, and removing one before it lowers it by
    // one.
    const Case cases[] {
        { "A to slot 3", drop (0, 3), -1, { "B", "C", "A" }, -1 },
        { "A to slot 2", drop (0, 2), -1, { "B", "A", "C" }, -1 },
        { "C to slot 0", drop (2, 0), -1, { "C", "A", "B" }, -1 },
        { "A onto itself (slot 1)", drop (0, 1), -1, {}, -1 },
        { "A onto itself (slot 0)", drop (0, 0), -1, {}, -1 },
        { "the context follows its drag", drop (0, 3), 0, { "B", "C", "A" }, 2 },
        { "the context follows past a drag", drop (0, 3), 2, { "B", "C", "A" }, 1 },
        { "the context follows a drag before it", drop (2, 0), 0, { "C", "A", "B" }, 1 },
        { "first left", [] (auto& c, int& ctx) { return moveFx (c, 0, -1, ctx); }, -1, {}, -1 },
        { "last right", [] (auto& c, int& ctx) { return moveFx (c, 2, 1, ctx); }, -1, {}, -1 },
        { "swap keeps the context on its effect", [] (auto& c, int& ctx) { return moveFx (c, 0, 1, ctx); }, 0, { "B", "A", "C" }, 1 },
        { "swap moves the neighbour's context", [] (auto& c, int& ctx) { return moveFx (c, 0, 1, ctx); }, 1, { "B", "A", "C" }, 0 },
        { "remove the context", [] (auto& c, int& ctx) { return removeFx (c, 1, ctx); }, 1, { "A", "C" }, -1 },
        { "remove before the context", [] (auto& c, int& ctx) { return removeFx (c, 0, ctx); }, 2, { "B", "C" }, 1 },
        { "remove past the end", [] (auto& c, int& ctx) { return removeFx (c, 3, ctx); }, 0, {}, 0 },
        { "move past the end", [] (auto& c, int& ctx) { return moveFxTo (c, 0, 3, ctx); }, -1, {}, -1 },
        { "negative from", [] (auto& c, int& ctx) { return moveFxTo (c, -1, 1, ctx); }, -1, {}, -1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A fresh chain for each case, so an edit cannot leak into the next one.
        std::vector<SongFx> chain { fx ("A"), fx ("B"), fx ("C") };
        int ctx = c.contextBefore;
        const bool changed = c.edit (chain, ctx);
        EXPECT_EQ (changed, ! c.after.isEmpty());
        EXPECT_EQ (ids (chain), c.after.isEmpty() ? juce::StringArray ({ "A", "B", "C" }) : c.after);
        // Checked for refused edits as well: removing index 3 of three must leave the context at
        // 0.
        EXPECT_EQ (ctx, c.contextAfter);
    }
    // Module 1 of three modules 100 px wide, 8 apart: centres 52, 160, 268.
    const std::vector<int> centres { 52, 160, 268 };
    // With centres in ascending order, the slot is the number of centres strictly left of the
    // pointer: 10 passes none and gives 0, 300 passes all three and gives 3.
    EXPECT_EQ (dropSlotFor (centres, 10), 0);
    EXPECT_EQ (dropSlotFor (centres, 52), 0) << "strictly left";
    EXPECT_EQ (dropSlotFor (centres, 300), 3);
    // Taking module 1 out closes its gap, so slot 3 becomes index 2. Slots 1 and 2 are the two
    // sides of module 1 itself and give no target.
    EXPECT_EQ (dropTarget (1, 3), 2);
    EXPECT_FALSE (dropTarget (1, 1));
    EXPECT_FALSE (dropTarget (1, 2));
}

TEST (RackModel, TheAddMenuListsEverySectionWithTheEntryItAppends)
{
    const auto items = addMenuItems ({ "fx_wobble", "fx_zap" }, { "Foo" });
    juce::StringArray texts;
    // Headers get a "#" so one flat list checks the sections, their order and their items
    // together.
    for (const auto& i : items)
        texts.add ((i.header ? "#" : "") + i.text);
    EXPECT_EQ (texts, juce::StringArray ({ "#FAUST FX", "fx_wobble", "fx_zap", "#BUILT-IN", "eq (4-band)", "comp", "#VST3 INSERTS", "Foo" }));
    // Indices count the headers too, so item 1 is the first effect and item 4 is the eq after the
    // BUILT-IN header at 3.
    EXPECT_EQ (items[1].entry, fx ("fx_wobble"));
    EXPECT_EQ (items[4].entry, fx ("eq", "eq"));
    EXPECT_EQ (items[5].entry, fx ("comp", "comp"));
    EXPECT_EQ (items[7].entry, fx ("vst3:Foo", "faustfx"));
    // The four are the FAUST FX header, the BUILT-IN header, eq and comp: the Faust header stays
    // even with no designs to list.
    EXPECT_EQ (addMenuItems ({}, {}).size(), 4u) << "no VST3 section without plug-ins";
}

TEST (RackModel, ChipsAreDrawnOnlyWhereTheyFit)
{
    auto s = rackSong();
    const auto width = [] (const juce::String& t) { return 6.0f * (float) t.length(); };
    // Writes a chip as word:text with "*" when active. A bus reads "bus:bus:space" because its
    // label already begins with "bus:".
    const auto words = [] (const std::vector<Chip>& chips)
    {
        juce::StringArray out;
        for (const auto& c : chips)
            out.add (c.word + ":" + c.text + (c.active ? "*" : ""));
        return out;
    };
    // A bus shown: the header keeps the last track's chip.
    const auto wide = layoutChips (&s, { Kind::bus, 1 }, 2, { 48.0f, 3.0f, 1000.0f, 20.0f }, width);
    EXPECT_EQ (words (wide), juce::StringArray ({ "track:Keys", "bus:bus:space", "bus:bus:echo*", "master:MASTER", "add:+ FX" }));
    // "Keys" is 4 x 6 = 24 px, plus 20 makes 44.
    EXPECT_EQ (wide[0].area, juce::Rectangle<float> (48.0f, 4.0f, 44.0f, 18.0f)) << "text + 20 px wide";
    EXPECT_EQ (wide[1].area.getX(), 48.0f + 44.0f + 5.0f);
    // A narrow header: "Keys" (44 px) fits in 52, then nothing does.
    const auto narrow = layoutChips (&s, { Kind::track, 2 }, 0, { 48.0f, 3.0f, 52.0f, 20.0f }, width);
    // Keys ends at 48 + 44 = 92 and the 5 px gap leads to 97, but the header ends at 100, so no
    // later chip has room, "+ FX" included.
    EXPECT_EQ (words (narrow), juce::StringArray ({ "track:Keys*" }));
    // No song: only "+ FX"; a track outside the song: no track chip.
    EXPECT_EQ (words (layoutChips (nullptr, { Kind::track, 0 }, 0, { 0.0f, 3.0f, 500.0f, 20.0f }, width)), juce::StringArray ({ "add:+ FX" }));
    EXPECT_EQ (words (layoutChips (&s, { Kind::track, 9 }, 9, { 0.0f, 3.0f, 500.0f, 20.0f }, width))[0], "bus:bus:space");

    // The two zones overlap from 5 to 10 on both axes, so (6, 6) lies in both and list order
    // decides. (10, 10) has left the first but is inside the second, which in turn ends before 15.
    std::vector<HitZone> zones { { { 0, 0, 10, 10 }, "a", 0 }, { { 5, 5, 10, 10 }, "b", 0 } };
    EXPECT_EQ (zoneAt (zones, { 6, 6 })->word, "a") << "the first zone wins";
    EXPECT_EQ (zoneAt (zones, { 10, 10 })->word, "b") << "right and bottom edges are outside";
    EXPECT_EQ (zoneAt (zones, { 15, 15 }), nullptr);
    EXPECT_EQ (closeArea (1000), juce::Rectangle<float> (973.0f, 4.0f, 18.0f, 18.0f));
}

TEST (RackModel, StripModulesSlotsAndKnobsFollowTheirSizes)
{
    // These widths fit 26 px plus 48 a knob column: 122 for two, 170 for three, 218 for eight
    // knobs in four columns. One knob would come to 74 but gets 116, and a module without knobs
    // gets 132.
    EXPECT_EQ (moduleWidth (0), 132);
    EXPECT_EQ (moduleWidth (1), 116);
    EXPECT_EQ (moduleWidth (2), 122);
    EXPECT_EQ (moduleWidth (3), 170);
    EXPECT_EQ (moduleWidth (8), 218);

    // The last argument holds the knob count of each module. Modules start at x 2 with 8 px
    // between them: 2 + 132 + 8 = 142, then 142 + 170 + 8 = 320 for the add slot.
    const auto L = layoutStrip (1000, 180, false, { 0, 3 });
    EXPECT_EQ (L.viewport, juce::Rectangle<int> (8, 30, 984, 146));
    EXPECT_EQ (L.modules[0], juce::Rectangle<int> (2, 2, 132, 136));
    EXPECT_EQ (L.modules[1], juce::Rectangle<int> (142, 2, 170, 136));
    EXPECT_EQ (L.addSlotX, 320);
    EXPECT_EQ (L.stripHeight, 138);
    // The 274 is the master section's 268 px plus a 6 px gap: the viewport ends at 718 and the
    // section starts at 724.
    EXPECT_EQ (layoutStrip (1000, 180, true, {}).viewport.getWidth(), 984 - 274) << "the master section takes the right end";
    EXPECT_EQ (masterSectionArea (1000, 180), juce::Rectangle<int> (724, 30, 268, 144));

    // The empty chain's slots by viewport height: 148 shows three, 100 two, 52 one.
    struct SlotCase { int height; size_t slots; };
    // The limits follow 4 + 48 px a slot, and each is tried at its exact height and one pixel
    // below.
    for (const auto& c : { SlotCase { 148, 3 }, SlotCase { 147, 2 }, SlotCase { 100, 2 }, SlotCase { 99, 1 }, SlotCase { 52, 1 }, SlotCase { 51, 0 } })
        EXPECT_EQ (emptySlots ({ 8, 30, 600, c.height }).size(), c.slots) << c.height;
    EXPECT_TRUE (emptySlots ({ 8, 30, 144, 300 }).empty()) << "too narrow";
    EXPECT_EQ (slotNumber (9), "09");
    EXPECT_EQ (slotNumber (10), "10");

    // Knobs: the picture needs a module taller than 103 px.
    EXPECT_EQ (knobBounds (2, 0, 103).getY(), 19);
    // One pixel more makes room for the picture, which pushes the knobs down by 28 px.
    EXPECT_EQ (knobBounds (2, 0, 104).getY(), 47);
    // Five knobs: three on the first row, two on the second.
    EXPECT_EQ (knobBounds (5, 2, 200), juce::Rectangle<int> (109, 47, 44, 62));
    // Index 3 wraps to the second row: x returns to 13 and y is 47 + 62 = 109. On the first row,
    // index 2 stands at 13 + 2 x 48 = 109.
    EXPECT_EQ (knobBounds (5, 3, 200), juce::Rectangle<int> (13, 109, 44, 62));
    EXPECT_EQ (knobValueText (440.4, 20.0, 20000.0), "440");
    EXPECT_EQ (knobValueText (0.254, 0.0, 1.0), "0.25");
}

TEST (RackModel, SongKeysValuesAndCategoriesOfTheEffects)
{
    const auto eq = fx ("eq", "eq"), comp = fx ("comp", "comp"), faust = fx ("fx_reverb");
    EXPECT_EQ (fxParamSongKey (eq, "Mid gain 1"), "midGain");
    EXPECT_EQ (fxParamSongKey (eq, "High-pass freq"), "hiFreq");
    EXPECT_EQ (fxParamSongKey (eq, "mid gain 1"), "") << "exact and case-sensitive";
    juce::StringArray compKeys;
    // The list holds two parameters that must get no knob, knee and sidechain, so the filter is
    // tested along with the key names. "output gain" is the one whose key differs, outputDb.
    for (auto* id : { "threshold", "ratio", "attack", "release", "output gain", "knee", "sidechain" })
        if (paramGetsKnob (comp, id))
            compKeys.add (fxParamSongKey (comp, id));
    EXPECT_EQ (compKeys, juce::StringArray ({ "threshold", "ratio", "attack", "release", "outputDb" })) << "five knobs";
    EXPECT_EQ (fxParamSongKey (faust, "size"), "size");
    EXPECT_TRUE (paramGetsKnob (faust, "anything"));
    // The compressor's song keeps dB and N:1, as the engine bridge reads them.
    EXPECT_NEAR (fxParamSongValue (comp, "threshold", 0.5f), -6.0206f, 1e-3);
    // The live value is the inverse of the ratio: 1 / 0.25 = 4.
    EXPECT_FLOAT_EQ (fxParamSongValue (comp, "ratio", 0.25f), 4.0f);
    // Zero gain has no finite decibel value, so the song gets -100 instead.
    EXPECT_FLOAT_EQ (fxParamSongValue (comp, "threshold", 0.0f), -100.0f);
    EXPECT_FLOAT_EQ (fxParamSongValue (eq, "Mid gain 1", 3.0f), 3.0f);

    struct Case { const char* name; juce::Colour colour; };
    // The name "eq filter" matches two categories and takes the filter's colour, so the order of
    // the matching matters. A name with no category of its own, like chorus, gets the faint text
    // colour.
    const Case cases[] {
        { "lowpass filter", theme::accent }, { "eq", juce::Colour (0xfff2d97f) }, { "reverb", theme::violet },
        { "dub delay", theme::violet }, { "comp", theme::green }, { "truepeak", theme::green },
        { "saturate", juce::Colour (0xfff8b48a) }, { "retune", theme::yellow }, { "chorus", theme::textFaint },
        { "eq filter", theme::accent },
    };
    for (const auto& c : cases)
        EXPECT_EQ (fxCategoryColour (c.name), c.colour) << c.name;
}

TEST (RackModel, AModuleShowsItsEntrysNameAndKnobText)
{
    EXPECT_EQ (moduleFace (fx ("vst3:Foo")).displayName, "Foo");
    EXPECT_TRUE (moduleFace (fx ("vst3:Foo")).isVst3);
    EXPECT_EQ (moduleFace (fx ("fx_reverb")).displayName, "reverb");
    EXPECT_EQ (moduleFace (fx ("fx_retune")).displayName, "retune");
    // With an empty id the type supplies the name.
    EXPECT_EQ (moduleFace (fx ("", "comp")).displayName, "comp");
    // Only "vst3:" is taken off here; an "fx_" that belongs to the plug-in's own name must stay,
    // or the quarantine lookup would use another name.
    EXPECT_EQ (moduleFace (fx ("vst3:fx_odd")).quarantineName, "fx_odd");
    auto vst = fx ("vst3:Foo");
    EXPECT_EQ (noKnobText (vst, true), "vst3 insert - double-click for its own editor");
    vst.preset = "/home/u/presets/warm.fxp";
    // Only the preset's file name is shown, not its folder.
    EXPECT_EQ (noKnobText (vst, true), "vst3 insert - double-click for its own editor\npreset: warm.fxp");
    EXPECT_EQ (noKnobText (fx ("fx_reverb"), false), "no live params (rebuild pending?)");

    // A heard take plays another chain: only a same id and type binds.
    auto song = rackSong(), take = rackSong();
    // The first entry now differs by id and the second by type alone, so each half of the match is
    // tested separately.
    take.tracks[1].fx[0] = fx ("fx_delay");
    take.tracks[1].fx[1].type = "faustfx";
    EXPECT_FALSE (heardEntryMatches (song, take, { Kind::track, 1 }, 0));
    EXPECT_FALSE (heardEntryMatches (song, take, { Kind::track, 1 }, 1));
    EXPECT_TRUE (heardEntryMatches (song, take, { Kind::bus, 1 }, 2));
    // Echo has three effects, so index 3 is past the end in both songs and matches nothing.
    EXPECT_FALSE (heardEntryMatches (song, take, { Kind::bus, 1 }, 3));
}

TEST (RackModel, TheMasterCheckTextsAndTheFixAsk)
{
    const auto report = juce::JSON::parse (R"({"pass": false, "score": 0.62, "target": "techno", "metrics": {"lufs": -9.8},
        "fix_first": "lowEnd", "checks": [
          {"name": "loudness", "ok": true, "got": -9.8, "want": "-10..-7"},
          {"name": "lowEnd", "ok": false, "got": {"sub": -3.1, "low": -4}, "want": "-12..-6", "hint": "cut the sub"},
          {"name": "truePeak", "ok": false, "got": 1, "want": "<= -1.0"}]})");
    EXPECT_EQ (masterCheckStatus (report), "master check: FIX lowEnd  |  -9.8 LUFS  |  techno");
    EXPECT_EQ (masterCheckLine (report), "[ui] master check FIX score 0.62 (techno)");
    EXPECT_EQ (gotText (-9.8, false), "-9.80");
    // A measurement that is an object is shortened to "(bands)" here, while the ask text below
    // writes it out as JSON.
    EXPECT_EQ (gotText (juce::JSON::parse ("{\"a\": 1}"), false), "(bands)");
    EXPECT_EQ (gotText (1, false), "1");
    const auto ask = fixAskText (report);
    // Failed checks are joined in report order with their got and want values; loudness passed, so
    // it is left out.
    EXPECT_TRUE (ask.startsWith ("MASTER CHECK failed on lowEnd (got {\"sub\": -3.1, \"low\": -4}, want -12..-6), truePeak (got 1, want <= -1.0). "))
        << ask;
    EXPECT_TRUE (ask.endsWith ("Genre lane: techno."));
    // A report without a target falls back to the generic lane, and an empty list of checks is
    // accepted.
    EXPECT_TRUE (fixAskText (juce::JSON::parse ("{\"checks\": []}")).endsWith ("Genre lane: generic."));

    EXPECT_EQ (masterCheckStartStatus (""), "master check: rendering + measuring...");
    EXPECT_EQ (masterCheckStartStatus ("techno"), "master check: rendering + measuring vs techno...");
    EXPECT_EQ (autoMasterStartStatus (""), "auto-master: converging (renders + measures, up to 8 passes)...");
    const auto am = juce::JSON::parse (R"({"pass": true, "iterations": 3, "before": {"lufs": -14.2}, "after": {"lufs": -9.1}, "target": "techno"})");
    EXPECT_EQ (autoMasterStatus (am), "auto-master: PASS in 3 passes  |  -14.2 -> -9.1 LUFS  |  techno");
}
