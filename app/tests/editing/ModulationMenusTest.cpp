// The modulation menus of a track and a bus: what they list, in which
// order, and that each item runs its modulator edit.
#include "EditingTestSupport.h"
#include "editing/ModulationMenus.h"
#include "editing/RoutingEdits.h"

using namespace mivodaw;
using namespace mivodaw::editing;

namespace
{
// One bus with the id verb is added to the named tracks. Effects and modulators are left for the
// test to fill in.
Song menuSong (std::initializer_list<const char*> names)
{
    auto s = test::namedTracks (names);
    SongBus verb;
    verb.id = "verb";
    s.buses.push_back (verb);
    return s;
}

// Turns the LFO items into plain strings, so one comparison checks wording, order and count
// together.
juce::StringArray texts (const std::vector<ModsMenuModel::Lfo>& lfos)
{
    juce::StringArray out;
    for (const auto& l : lfos)
        out.add (l.text);
    return out;
}

// Adds nothing, but gives the tests that need a session a suite of their own: GoogleTest does not
// allow TEST and TEST_F to share a suite name.
struct ModsMenuFixture : test::EditingFixture
{
};
} // namespace

TEST (ModsMenu, DuckSourcesPutKicksThenDrumsFirst)
{
    const auto s = menuSong ({ "Bass", "Kick 1", "Drums", "Kick 2", "Kick Drum", "Pad" });
    // Pad is track 5. Within each rank the song's order holds: the three kicks by position, then
    // Drums, then Bass, which matches neither word.
    const auto track = trackModsMenu (s, 5);
    ASSERT_TRUE (track.valid);
    EXPECT_EQ (track.header, "PAD - MODULATION");
    EXPECT_EQ (track.duckTitle, "DUCK this track from...");
    // A name holding both words ranks as a kick; the track itself is left out.
    EXPECT_EQ (track.duckSources, juce::StringArray ({ "Kick 1", "Kick 2", "Kick Drum", "Drums", "Bass" }));

    // A bus is not one of the tracks, so no source has to be left out and all six are offered.
    const auto bus = busModsMenu (s, 0);
    ASSERT_TRUE (bus.valid);
    EXPECT_EQ (bus.header, "BUS VERB - MODULATION");
    EXPECT_EQ (bus.duckTitle, "DUCK this bus from...");
    EXPECT_EQ (bus.duckSources.size(), 6); // every track
    EXPECT_TRUE (bus.lfos.empty());

    // The indices just outside 0 to 5. A bad index gives a model with valid false, which a caller
    // must check before using the rest.
    for (int bad : { -1, 6 })
        EXPECT_FALSE (trackModsMenu (s, bad).valid) << bad;
    EXPECT_FALSE (busModsMenu (s, 1).valid);

    // One track: nothing to duck under, and the submenu is disabled.
    const auto lone = menuSong ({ "Solo" });
    EXPECT_TRUE (trackModsMenu (lone, 0).duckSources.isEmpty());
    // The same single track can still duck the bus, since the exclusion concerns just the track
    // whose menu it is.
    EXPECT_EQ (busModsMenu (lone, 0).duckSources, juce::StringArray ({ "Solo" }));
}

TEST (ModsMenu, LfoItemsOfferPanAndTheStoredEffectParameters)
{
    auto s = menuSong ({ "Bass" });
    EXPECT_EQ (texts (trackModsMenu (s, 0).lfos), juce::StringArray ({ "pan  (1/4)", "pan  (1 bar)" }));

    SongFx filter, odd;
    filter.id = "fx_filter";
    // Cutoff with a capital and q are not offered: names are matched exactly, against a fixed set.
    // Mix is written first but listed after cutoff, as the items follow the map's sorted keys.
    filter.params = { { "mix", 0.5f }, { "cutoff", 800.0f }, { "Cutoff", 1.0f }, { "q", 0.7f } };
    odd.id = "fx_odd";
    odd.params = { { "gain", 1.0f } };
    // The effect without an offered parameter goes first, so that the filter's slot in the chain
    // differs from its place among the effects that yield items.
    s.tracks[0].fx = { odd, filter };
    const auto m = trackModsMenu (s, 0);
    EXPECT_EQ (texts (m.lfos), juce::StringArray ({ "pan  (1/4)", "pan  (1 bar)", "fx_filter  cutoff  (1/4)", "fx_filter  cutoff  (1 bar)",
                                                    "fx_filter  mix  (1/4)", "fx_filter  mix  (1 bar)" }));
    // Item 3 comes after the two pan items and cutoff at 1/4. Its parameter says fx[1] because the
    // skipped effect still counts as slot 0, and the label "1 bar" is stored as the sync "1/1".
    const auto& bar = m.lfos[3];
    EXPECT_EQ (bar.parameter, "fx[1].cutoff");
    EXPECT_EQ (bar.sync, "1/1");
    // Effect parameters get a smaller depth, 0.35, than the 0.5 of pan.
    EXPECT_EQ (bar.depth, 0.35);
    EXPECT_EQ (m.lfos[0].depth, 0.5);
}

TEST (ModsMenu, ListsTheModulatorsOfItsOwnPrefixWithTheirLabels)
{
    // One name begins with the other, so a match on "tracks.Bass" without the closing dot would
    // list the modulators of both tracks.
    auto s = menuSong ({ "Bass", "Bass 2" });
    // Kind and depth are left at their defaults, which the menu shows below as an LFO of depth
    // 0.50.
    SongModulator slow;
    slow.target = "tracks.Bass.pan";
    slow.rateHz = 0.25;
    SongModulator duck;
    duck.kind = "follower";
    duck.target = "tracks.Bass.gainDb";
    duck.source = "Kick";
    duck.depth = -0.6;
    SongModulator other = slow;
    other.target = "tracks.Bass 2.pan";
    SongModulator onBus = duck;
    onBus.target = "buses.verb.gainDb";
    // Copies the 0.25 Hz rate as well. Once sync is set the label shows 1/4 and the rate no longer
    // appears.
    SongModulator synced = slow;
    synced.sync = "1/4";
    synced.target = "tracks.Bass.fx[0].cutoff";
    // The other track's and the bus's modulators are mixed in, so positions in the song and in the
    // menu drift apart.
    s.modulators = { slow, other, duck, onBus, synced };

    const auto m = trackModsMenu (s, 0);
    ASSERT_EQ (m.removes.size(), 3u);
    EXPECT_EQ (m.removes[0].text, "LFO 0.25 Hz -> pan  (depth 0.50)   - remove");
    EXPECT_EQ (m.removes[1].text, "DUCK from Kick -> gainDb  (depth -0.60)   - remove");
    // The duck is the menu's second line but the song's third modulator. An item must carry the
    // song's index, since that is what the removal works on.
    EXPECT_EQ (m.removes[1].index, 2u);
    EXPECT_EQ (m.removes[2].text, "LFO 1/4 -> fx[0].cutoff  (depth 0.50)   - remove");
    ASSERT_EQ (busModsMenu (s, 0).removes.size(), 1u);
    EXPECT_EQ (busModsMenu (s, 0).removes[0].index, 3u);
}

TEST_F (ModsMenuFixture, ItemsRunTheModulatorEdits)
{
    open (menuSong ({ "Bass", "Kick" }));
    ModsMenuActions run;
    // Passes the index together with the record as it was when the menu was built, so the removal
    // can tell whether that place still holds the same modulator.
    run.remove = [this] (size_t i, const SongModulator& captured) { removeModulator (ctx, i, captured); };
    run.duck = [this] (const juce::String& source) { addTrackDucking (ctx, 0, source); };
    run.lfo = [this] (const juce::String& p, const juce::String& sync, double depth) { addLfo (ctx, 0, p, sync, depth); };

    // The items are found by their text in the built menu and run.
    const auto runItem = [&run] (const ModsMenuModel& model, const juce::String& text)
    {
        // A std::function rather than auto, because the lambda calls itself for submenus and needs
        // a name it can capture.
        std::function<bool (const juce::PopupMenu&)> find = [&] (const juce::PopupMenu& menu)
        {
            // By default this iterator stays on one level, so submenus are entered by hand below.
            for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            {
                auto& item = it.getItem();
                if (item.subMenu != nullptr && find (*item.subMenu))
                    return true;
                // Text alone is not enough: an entry without an action is passed over, since
                // calling an empty std::function would throw.
                if (item.text == text && item.action)
                {
                    item.action();
                    return true;
                }
            }
            return false;
        };
        return find (buildModsMenu (model, run));
    };
    EXPECT_TRUE (runItem (trackModsMenu (song(), 0), "Kick"));
    EXPECT_EQ (lastStatus(), "Bass now DUCKS under Kick (follower, depth -0.60)");
    EXPECT_TRUE (runItem (trackModsMenu (song(), 0), "pan  (1 bar)"));
    EXPECT_EQ (lastStatus(), "LFO 1/1 on Bass.pan (depth 0.50)");
    ASSERT_EQ (song().modulators.size(), 2u);
    // The follower goes and the LFO stays. The undo depth of 3 checked below is two additions and
    // this removal.
    EXPECT_TRUE (runItem (trackModsMenu (song(), 0), "DUCK from Kick -> gainDb  (depth -0.60)   - remove"));
    ASSERT_EQ (song().modulators.size(), 1u);
    EXPECT_EQ (song().modulators[0].kind, "lfo");
    EXPECT_EQ (undoDepth(), 3u);
    EXPECT_EQ (onDisk().modulators.size(), 1u);

    // Two ducks: a menu built before the first remove removes, from its
    // second item, only the modulator it listed, and a stale item whose
    // modulator is gone removes nothing.
    EXPECT_TRUE (runItem (trackModsMenu (song(), 0), "Kick"));
    addBusDucking (ctx, 0, "Kick");
    ASSERT_EQ (song().modulators.size(), 3u); // lfo, track duck, bus duck
    // Kept across the removals on purpose. It lists the LFO at index 0 and the track's duck at 1;
    // the bus's duck at 2 belongs to the bus menu.
    const auto before = trackModsMenu (song(), 0);
    // Removing index 0 shifts the rest down: the track's duck is now at 0 and the bus's at 1.
    EXPECT_TRUE (runItem (before, "LFO 1/1 -> pan  (depth 0.50)   - remove"));
    ASSERT_EQ (song().modulators.size(), 2u);
    // This item still says index 1, where the bus's duck now sits. The captured record is what
    // leads the removal to the track's duck at 0.
    EXPECT_TRUE (runItem (before, "DUCK from Kick -> gainDb  (depth -0.60)   - remove"));
    ASSERT_EQ (song().modulators.size(), 1u);
    EXPECT_EQ (song().modulators[0].target, "buses.verb.gainDb") << "the bus's duck, now where the track's was listed, stays";
    const int depth = (int) undoDepth();
    // Index 0 now holds the bus's duck, which does not equal the captured LFO, so nothing is
    // removed and no undo step is taken.
    EXPECT_TRUE (runItem (before, "LFO 1/1 -> pan  (depth 0.50)   - remove"));
    EXPECT_EQ (song().modulators.size(), 1u);
    EXPECT_EQ ((int) undoDepth(), depth);
}

// The records the items write, field by field; the ten offered names in the
// map's key order; a renamed track's menu; two equal ducks each removed on
// its own; the bus duck's line; and the refusal while a take is on the stand.
TEST_F (ModsMenuFixture, RecordsLinesAndRefusalsOfTheItems)
{
    auto s = menuSong ({ "Bass", "Kick 1", "Drums", "Kick 2" });
    SongFx every;
    every.id = "fx_every";
    // Given in reverse alphabetical order, so that a sorted menu cannot come from insertion order.
    // Mix, gain and q are there to be left out.
    for (const char* name : { "width", "tone", "size", "rate", "mix", "feedback", "drive", "depth", "cutoff", "amount", "Mix", "gain", "q" })
        every.params[name] = 0.5f;
    s.tracks[0].fx = { every };
    open (s);
    EXPECT_EQ (busModsMenu (song(), 0).duckSources, juce::StringArray ({ "Kick 1", "Kick 2", "Drums", "Bass" }));
    juce::StringArray offered;
    // Each parameter has a 1/4 and a 1 bar item; taking the 1/4 ones and cutting the suffix leaves
    // each name once, in menu order.
    for (const auto& lfo : trackModsMenu (song(), 0).lfos)
        if (lfo.text.endsWith ("(1/4)"))
            offered.add (lfo.text.upToLastOccurrenceOf ("  (1/4)", false, false));
    EXPECT_EQ (offered, juce::StringArray ({ "pan", "fx_every  amount", "fx_every  cutoff", "fx_every  depth", "fx_every  drive", "fx_every  feedback",
                                             "fx_every  mix", "fx_every  rate", "fx_every  size", "fx_every  tone", "fx_every  width" }));

    addTrackDucking (ctx, 0, "Kick 1");
    addLfo (ctx, 0, "pan", "1/4", 0.5);
    addLfo (ctx, 0, "fx[0].cutoff", "1/1", 0.35);
    addBusDucking (ctx, 0, "Kick 2");
    EXPECT_EQ (lastStatus(), "bus verb now DUCKS under Kick 2 (follower, depth -0.60)");
    // Sets only the fields in which the expected records differ from each other; whatever it
    // leaves out must keep its default for the comparison to hold.
    const auto record = [] (const char* kind, const char* target, const char* source, const char* sync, double depth, double attack, double release)
    {
        SongModulator m;
        m.kind = kind;
        m.target = target;
        m.source = source;
        m.sync = sync;
        m.depth = depth;
        m.attackMs = attack;
        m.releaseMs = release;
        return m; // rateHz 1, phase 0, shape 0, bipolar: the defaults
    };
    // In the order of the four calls above, as each edit appends its record at the end. Ducks
    // carry attack 4 and release 110, the LFOs 10 and 150.
    const std::vector<SongModulator> expected {
        record ("follower", "tracks.Bass.gainDb", "Kick 1", "", -0.6, 4, 110),
        record ("lfo", "tracks.Bass.pan", "", "1/4", 0.5, 10, 150),
        record ("lfo", "tracks.Bass.fx[0].cutoff", "", "1/1", 0.35, 10, 150),
        record ("follower", "buses.verb.gainDb", "Kick 2", "", -0.6, 4, 110),
    };
    EXPECT_EQ (song().modulators, expected);
    EXPECT_EQ (onDisk().modulators, expected) << "saved at once";

    // Two equal ducks: both listed, each removed on its own.
    addTrackDucking (ctx, 0, "Kick 1");
    auto menu = trackModsMenu (song(), 0);
    ASSERT_EQ (menu.removes.size(), 4u);
    EXPECT_EQ (menu.removes[0].text, menu.removes[3].text);
    // The two records are equal, so the index, here 4, has to decide. Had the first duck gone
    // instead, the pan LFO would now be at the front.
    removeModulator (ctx, menu.removes[3].index, menu.removes[3].record);
    EXPECT_EQ (lastStatus(), "removed follower -> tracks.Bass.gainDb");
    EXPECT_EQ (trackModsMenu (song(), 0).removes.size(), 3u);
    EXPECT_EQ (song().modulators.front().target, "tracks.Bass.gainDb") << "the first duck stays";

    // A take on the stand: no edit, no undo step, the refusal line.
    const auto before = song();
    const auto depth = undoDepth();
    studio.takeStand().auditioningTake = true;
    // Read again after the removal above, so its record is current and the refusal below can come
    // from the take alone, not from a stale item.
    menu = trackModsMenu (song(), 0);
    addTrackDucking (ctx, 0, "Drums");
    EXPECT_EQ (lastStatus(), "the take is on the stand - KEEP it (or PASS) before editing the song");
    addBusDucking (ctx, 0, "Drums");
    addLfo (ctx, 0, "pan", "1/1", 0.5);
    removeModulator (ctx, menu.removes[0].index, menu.removes[0].record);
    EXPECT_EQ (lastStatus(), "the take is on the stand - KEEP it (or PASS) before editing the song");
    EXPECT_EQ (song().modulators, before.modulators);
    EXPECT_EQ (undoDepth(), depth);
    studio.takeStand().auditioningTake = false;

    // Renamed, the track's menu no longer lists what names it by the old name.
    song().tracks[0].name = "Sub";
    EXPECT_TRUE (trackModsMenu (song(), 0).removes.empty());
    EXPECT_EQ (trackModsMenu (song(), 0).header, "SUB - MODULATION");
}
