// The rack's rebuild as a plain function: geometry, modules, the ranked pots,
// their marks and writes, the device row's subjects, kept traces, and songs
// and plug-ins that do not fit.
#include "factory/RackBuild.h"
#include <gtest/gtest.h>

using namespace factory;
using mivodaw::Song;

namespace
{
// Builds a bus that holds an id and nothing else of note; sends and modulator targets in these
// tests refer to a bus by this id.
mivodaw::SongBus makeBus (const juce::String& id)
{
    mivodaw::SongBus b;
    b.id = id;
    return b;
}

// A plug-in stand-in: named parameters with a value each.
struct FakePlugin
{
    bool hosted = false;
    // Each pair is the parameter's name and the upper end of its range; build() sets the lower end
    // to 0.
    std::vector<std::pair<juce::String, float>> params;
    // May be left shorter than params: build() fills the missing entries with 0.25 and keeps those
    // already there, so a value moved by a pot survives a second build.
    std::vector<float> values;
    std::vector<float> sets; // every live set, in order
};

// Holds what buildRack takes as input and records what its pots write. A test fills in the song,
// plug-ins and marks, calls build(), then reads the result or calls a pot's write and looks in
// writes. The hooks and the plug-in lookup capture this, so the rig must stay where it was made
// and outlive every use of the pots.
struct Rig
{
    Song song;
    RackHooks hooks;
    // Keyed by unit kind (0 track, 1 bus, 2 master), index within that kind, and effect slot,
    // where slot -1 is the track's instrument. A map keeps its entries in place when others are
    // added, which the parameter handles made in build() depend on.
    std::map<std::tuple<int, int, int>, FakePlugin> plugins;
    // Receipts in the form "track name|target", such as "Lead|fx[0].time".
    std::set<juce::String> hand, agent;
    std::vector<juce::String> writes;
    int width = 1600;
    bool row = false;
    int rowKind = 0, rowTrack = 0, clipIndex = 0;
    bool takeHeard = false;
    HistoryMemory history;

    Rig()
    {
        // The setters log a line and leave the song as it is, so a pot's write shows up in writes
        // but not in song. Parameter values get two decimals: 0.7 on the first effect of the first
        // track reads "track 0 0 mix=0.70".
        hooks.setTrackParam = [this] (int t, int s, const juce::String& n, float v)
        { writes.push_back ("track " + juce::String (t) + " " + juce::String (s) + " " + n + "=" + juce::String (v, 2)); };
        hooks.setBusParam = [this] (int b, int s, const juce::String& n, float v)
        { writes.push_back ("bus " + juce::String (b) + " " + juce::String (s) + " " + n + "=" + juce::String (v, 2)); };
        hooks.setMasterParam = [this] (int s, const juce::String& n, float v)
        { writes.push_back ("master " + juce::String (s) + " " + n + "=" + juce::String (v, 2)); };
        // Gains are logged with one decimal, so 3 dB on track 0 reads "gain 0=3.0".
        hooks.setTrackGain = [this] (int t, double dB) { writes.push_back ("gain " + juce::String (t) + "=" + juce::String (dB, 1)); };
        hooks.setMasterGain = [this] (double dB) { writes.push_back ("master gain=" + juce::String (dB, 1)); };
    }

    // Copies the rig's current settings into a fresh input on each call, so a test can change a
    // field and build again. The marks, hooks and history go in by address and are the rig's own.
    RackBuild build()
    {
        hooks.song = &song;
        RackInput in;
        in.song = &song;
        in.panelWidth = width;
        in.isDeviceRow = row;
        in.rowKind = rowKind;
        in.rowTrack = rowTrack;
        in.clipIndex = clipIndex;
        in.hooks = &hooks;
        in.handTouched = &hand;
        in.agentMarks = &agent;
        in.takeHeard = takeHeard;
        in.history = &history;
        // Stands in for the running plug-ins. A key with no entry returns the default result with
        // present not set, which is how a test says that no plug-in is there.
        in.plugins = [this] (int kind, int index, int slot)
        {
            PluginParams out;
            auto it = plugins.find ({ kind, index, slot });
            if (it == plugins.end())
                return out;
            // A reference to the entry in the map, not a copy: the read and set functions below
            // work on it after this lookup has returned, so the entry must not be erased while
            // pots are in use.
            auto& p = it->second;
            p.values.resize (p.params.size(), 0.25f);
            out.present = true;
            out.hosted = p.hosted;
            for (size_t i = 0; i < p.params.size(); ++i)
            {
                ParamHandle h;
                h.name = h.id = p.params[i].first;
                h.start = 0.0f;
                h.end = p.params[i].second;
                // The index is captured by value because the loop variable changes and is gone by
                // the time a pot reads.
                h.read = [&p, i] { return p.values[i]; };
                h.set = [&p, i] (float v) { p.values[i] = v; p.sets.push_back (v); };
                // A fixed text that differs from any formatted number, so a pot that shows it took
                // it from the plug-in.
                h.text = [] { return juce::String ("own text"); };
                out.params.push_back (h);
            }
            return out;
        };
        return buildRack (in);
    }
};

// The source is the same for every track made here; a test that depends on how an instrument's
// parameters are ranked varies the name or the parameters instead.
mivodaw::SongTrack track (const char* name)
{
    mivodaw::SongTrack t;
    t.name = name;
    t.sourceRef = "saw_lead";
    return t;
}

mivodaw::SongFx effect (const char* id)
{
    mivodaw::SongFx fx;
    fx.id = id;
    return fx;
}

// Picks the pots of one module in the order the build listed them, which the ranking tests rely
// on. Module -1 stands for the pots at the unit's head, such as gain and pan. The pointers lead
// into b.pots, so b must outlive them and its pots must not be added to or removed.
std::vector<const PotSpec*> potsOf (const RackBuild& b, int unit, int module)
{
    std::vector<const PotSpec*> out;
    for (const auto& p : b.pots)
        if (p.unit == unit && p.module == module)
            out.push_back (&p);
    return out;
}
} // namespace

// Unit width is the panel less 28, but at least 600: 1600 gives 1572, while 500 would give 472 and
// so gets 600. The bay is 42 high plus 24 for each bus up to four, and pushes the first unit down
// by its height plus 8: one bus gives 112 + 66 + 8 = 186, and five or twenty give 112 + 138 + 8 =
// 258. The unit count is tracks plus buses plus the master.
TEST (RackBuild, LayoutRowsFollowTheSongShape)
{
    struct Case
    {
        const char* what;
        int tracks, buses, width;
        int firstUnitY, bayHeight, unitWidth, units;
    } cases[] {
        { "no tracks: the master alone at 112", 0, 0, 1600, 112, 0, 1572, 1 },
        { "buses without tracks: no patch bay", 0, 2, 1600, 112, 0, 1572, 3 },
        { "five buses: a bay of four rows", 3, 5, 1600, 258, 42 + 96, 1572, 9 },
        { "one bus", 2, 1, 1600, 186, 66, 1572, 4 },
        { "a narrow panel lays units out 600 wide", 1, 0, 500, 112, 0, 600, 2 },
        { "300 tracks", 300, 0, 1600, 112, 0, 1572, 301 },
        { "20 buses", 1, 20, 1600, 258, 138, 1572, 22 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Rig r;
        r.width = c.width;
        // The temporary string lives until the end of this statement, so its raw characters are
        // still valid while track() copies them.
        for (int i = 0; i < c.tracks; ++i)
            r.song.tracks.push_back (track (("T" + juce::String (i)).toRawUTF8()));
        for (int i = 0; i < c.buses; ++i)
            r.song.buses.push_back (makeBus ("b" + juce::String (i)));
        const auto b = r.build();
        ASSERT_EQ ((int) b.units.size(), c.units);
        EXPECT_EQ (b.units.front().bounds.getY(), c.firstUnitY);
        EXPECT_EQ (b.patchBayArea.getHeight(), c.bayHeight);
        EXPECT_EQ (b.units.front().bounds.getWidth(), c.unitWidth);
        EXPECT_EQ (b.scopeArea, juce::Rectangle<int> (14, 8, c.unitWidth, 96));
        EXPECT_EQ (b.units.back().kind, 2) << "the master comes last";
        EXPECT_EQ (b.height, b.units.back().bounds.getY() + 126 + 8);
        // At 1600 the units decide, 1572 + 28 = 1600 against 1588; at 500 they decide too, 628
        // against 488, so the content is wider than the panel.
        EXPECT_EQ (b.width, std::max (c.unitWidth + 28, c.width - 12));
        for (size_t i = 1; i < b.units.size(); ++i)
            EXPECT_EQ (b.units[i].bounds.getY() - b.units[i - 1].bounds.getY(), 126);
    }
}

TEST (RackBuild, TheInstrumentRanksItsPotsAndTheMoneyKnobNeedsAPartner)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<juce::String, float>> params;
        bool hero;
        int width;
        ModuleKind kind;
    } cases[] {
        // The category of "saw_lead" on a track "Lead" ranks cutoff, tone, decay, bright (or the lead list).
        { "no plug-in parameters: 112 wide, no pots", {}, false, 112, ModuleKind::plain },
        { "one top parameter alone: no money knob", { { "cutoff", 1.0f } }, false, 112, ModuleKind::plain },
        { "six of many", { { "a", 1 }, { "b", 1 }, { "c", 1 }, { "d", 1 }, { "e", 1 }, { "f", 1 }, { "g", 1 } }, false, 304, ModuleKind::plain },
        { "Attack makes an envelope 84 wider", { { "Attack", 1 }, { "x", 1 } }, false, 112 + 84, ModuleKind::envelope },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Rig r;
        r.song.tracks.push_back (track ("Synth"));
        // Indexing the map would create an entry and make the plug-in count as present, so the
        // case without parameters leaves the map untouched.
        if (! c.params.empty())
            r.plugins[{ 0, 0, -1 }].params = c.params;
        const auto b = r.build();
        const auto& m = b.units[0].modules.at (0);
        EXPECT_EQ (m.fxIndex, -1);
        EXPECT_EQ (m.bounds.getWidth(), c.width);
        EXPECT_EQ (m.kind, c.kind);
        // firstPot and endPot form a half-open range, so their difference is the pot count: seven
        // parameters give six pots, none gives 0.
        EXPECT_EQ (m.endPot - m.firstPot, (int) std::min<size_t> (c.params.size(), 6));
        const auto pots = potsOf (b, 0, 0);
        // The first case has no pots, and front() on an empty vector is undefined.
        if (! pots.empty())
        {
            EXPECT_EQ (pots.front()->bounds.getWidth() == 58, c.hero);
        }
        for (auto* p : pots)
            EXPECT_EQ (p->faceFollows, c.kind == ModuleKind::envelope);
    }
}

// Four parameters are offered with the top one second in the list, so finding it first shows that
// the score moved it. The hero pot is told by its width of 58.
TEST (RackBuild, AnEffectsHeroPotComesAtScoreNinetyNotEighty)
{
    // "effect" ranks mix 100, wet 90, drive 80.
    for (const auto& [top, hero] : std::vector<std::pair<juce::String, bool>> { { "mix", true }, { "wet", true }, { "drive", false } })
    {
        SCOPED_TRACE (top);
        Rig r;
        r.song.tracks.push_back (track ("Lead"));
        r.song.tracks[0].fx.push_back (effect ("fx_thing"));
        r.plugins[{ 0, 0, 0 }].params = { { "level", 1 }, { top, 1 }, { "tone", 1 }, { "other", 1 } };
        const auto b = r.build();
        // Module 0 of a track is its instrument, so its first effect is module 1.
        const auto& m = b.units[0].modules.at (1);
        const auto pots = potsOf (b, 0, 1);
        ASSERT_EQ (pots.size(), 3u) << "at most three pots";
        EXPECT_EQ (pots[0]->title, top) << "ranked first";
        EXPECT_EQ (pots[0]->bounds.getWidth() == 58, hero);
        EXPECT_EQ (m.bounds.getWidth(), hero ? 170 : 160) << "a module without a hero loses 10 px";
        EXPECT_EQ (pots[1]->title, "level") << "equal scores keep the plug-in's order";
    }
}

TEST (RackBuild, EffectsHideFromTheFirstMisfitAndLabelsLoseTheirPrefixesInOrder)
{
    Rig r;
    r.width = 900; // unit 872 wide: the instrument (112) leaves room for a few modules
    r.song.tracks.push_back (track ("Lead"));
    for (const char* id : { "fx_delay", "fx_reverb", "fx_trim", "fx_trim", "fx_trim" })
        r.song.tracks[0].fx.push_back (effect (id));
    const auto b = r.build();
    const auto& u = b.units[0];
    ASSERT_EQ (u.modules.size(), 3u);
    EXPECT_EQ (u.hiddenFxCount, 3) << "the first that does not fit and every later one, even narrower ones";
    EXPECT_EQ (u.modules[1].label, "delay");
    EXPECT_EQ (u.modules[1].kind, ModuleKind::echo);
    EXPECT_EQ (u.contentRight, u.modules.back().bounds.getRight() + 44);

    // One prefix is tried after the other, "fx_" before "vst3:". "fx_vst3:x" loses both, while
    // "vst3:fx_x" does not start with "fx_" when that is tried, so it keeps it after "vst3:" is
    // gone.
    mivodaw::SongFx a, c;
    a.id = "fx_vst3:x";
    c.id = "vst3:fx_x";
    EXPECT_EQ (moduleLabel (a), "x");
    EXPECT_EQ (moduleLabel (c), "fx_x");
    // With no id, the label falls back to the type.
    mivodaw::SongFx typed;
    typed.type = "comp";
    EXPECT_EQ (moduleLabel (typed), "comp");
}

// A write always reaches the plug-in through its handle; the song hook is called as well just when
// the effect is one of the program's own, the plug-in is not hosted and no take is heard. The live
// flag must agree with that.
TEST (RackBuild, PotsWriteThroughTheirUnitsSetterAndHostedOrTakePotsStayOutOfTheSong)
{
    struct Case
    {
        const char* what;
        int kind; // 0 track, 1 bus, 2 master
        bool hosted, takeHeard;
        const char* id;
        const char* written; // empty: the song is not written
    } cases[] {
        { "track effect", 0, false, false, "fx_delay", "track 0 0 mix=0.70" },
        { "bus effect", 1, false, false, "fx_reverb", "bus 0 0 mix=0.70" },
        { "master effect", 2, false, false, "fx_comp", "master 0 mix=0.70" },
        { "hosted plug-in: live only", 0, true, false, "vst3:Foo", "" },
        { "a non-program effect", 0, false, false, "other", "" },
        { "the take is heard", 0, false, true, "fx_delay", "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Rig r;
        r.takeHeard = c.takeHeard;
        r.song.tracks.push_back (track ("Lead"));
        r.song.buses.push_back (makeBus ("space"));
        auto fx = effect (c.id);
        fx.type = juce::String (c.id).startsWith ("fx_") ? "faustfx" : "plugin";
        (c.kind == 0 ? r.song.tracks[0].fx : c.kind == 1 ? r.song.buses[0].fx : r.song.master).push_back (fx);
        // The key uses the case's kind with index 0 and slot 0, since each case puts one effect on
        // the first track, the first bus or the master.
        auto& plugin = r.plugins[{ c.kind, 0, 0 }];
        plugin.hosted = c.hosted;
        plugin.params = { { "mix", 1.0f } };
        const auto b = r.build();
        // Looks the unit up by kind rather than by position; the song has one unit of each kind,
        // so there is a single match.
        int unit = -1;
        for (size_t i = 0; i < b.units.size(); ++i)
            if (b.units[i].kind == c.kind)
                unit = (int) i;
        // Buses and the master have no instrument module in front, so their first effect is module
        // 0.
        const int module = c.kind == 0 ? 1 : 0;
        const auto pots = potsOf (b, unit, module);
        ASSERT_EQ (pots.size(), 1u);
        EXPECT_EQ (pots[0]->live, juce::String (c.written).isNotEmpty());
        EXPECT_EQ ((bool) pots[0]->text, c.hosted) << "hosted pots show the plug-in's own text";
        pots[0]->write (0.7f);
        EXPECT_EQ (plugin.sets, std::vector<float> { 0.7f }) << "the running plug-in moves in every case";
        EXPECT_EQ (r.writes.empty() ? juce::String() : r.writes.back(), juce::String (c.written));
        // Reads back 0.7 although the hooks left the song alone, so the pot's value comes from the
        // plug-in's handle.
        EXPECT_FLOAT_EQ (pots[0]->read(), 0.7f);
    }
}

// The first head pot is the gain and the second the pan. Both the track and the bus have an effect
// in slot 0, so a mark that ignored which unit a path belongs to would land on the wrong pot.
TEST (RackBuild, MarksComeFromLanesReceiptsAndModulators)
{
    Rig r;
    r.song.tracks.push_back (track ("Lead"));
    r.song.tracks[0].fx.push_back (effect ("fx_delay"));
    r.song.buses.push_back (makeBus ("space"));
    r.song.buses[0].fx.push_back (effect ("fx_reverb"));
    r.song.tracks[0].automation.push_back ({ "GAINDB", { { 0.0, 1.0 } } });
    r.song.tracks[0].automation.push_back ({ "pan", {} }); // no points: not automated
    mivodaw::SongModulator lfo;
    lfo.target = "buses.space.fx[0].size";
    r.song.modulators.push_back (lfo);
    // One receipt has the right track with pan, the other the right target under another track's
    // name; just the first may mark a pot.
    r.hand = { "Lead|pan", "Other|gainDb" };
    r.agent = { "Lead|fx[0].time", "Lead|gainDb" };
    r.plugins[{ 0, 0, 0 }].params = { { "time", 1 } };
    r.plugins[{ 1, 0, 0 }].params = { { "size", 1 } };
    const auto b = r.build();
    const auto head = potsOf (b, 0, -1);
    ASSERT_EQ (head.size(), 2u);
    EXPECT_TRUE (head[0]->automated) << "lane targets match ignoring case";
    EXPECT_FALSE (head[1]->automated);
    EXPECT_FALSE (head[0]->handTouched) << "another song's or track's receipt";
    EXPECT_TRUE (head[1]->handTouched);
    EXPECT_TRUE (head[0]->agentMarked);
    EXPECT_TRUE (potsOf (b, 0, 1).at (0)->agentMarked);
    // The vector is a temporary that ends with this statement, but the pointer copied out of it
    // leads into b and stays valid.
    const auto busPot = potsOf (b, 1, 0).at (0);
    EXPECT_TRUE (busPot->modulated) << "a bus prefix";
    EXPECT_FALSE (potsOf (b, 0, 1).at (0)->modulated) << "the same path on a track is another target";
}

TEST (RackBuild, TheDeviceRowShowsOneSubjectAndTheClipView)
{
    Rig r;
    r.row = true;
    r.width = 1400;
    for (const char* n : { "kick", "vox" })
        r.song.tracks.push_back (track (n));
    // Two clips make 1 the highest slot, the value that the clip index of 5 is clamped to further
    // down.
    for (int i = 0; i < 2; ++i)
    {
        mivodaw::SongAudioClip clip;
        clip.file = "songs/v1_vox.wav";
        clip.sourceBpm = 25.0;
        r.song.tracks[1].audioClips.push_back (clip);
    }
    r.song.buses.push_back (makeBus ("space"));

    r.rowKind = 0;
    r.rowTrack = 1;
    auto b = r.build();
    ASSERT_EQ (b.units.size(), 1u);
    EXPECT_EQ (b.units[0].name, "vox");
    // Without the scope and the patch bay above it, the single unit starts at 8 instead of 112.
    EXPECT_EQ (b.units[0].bounds.getY(), 8);
    EXPECT_TRUE (b.scopeArea.isEmpty() && b.patchBayArea.isEmpty());

    r.rowTrack = 7; // past the tracks: the master
    b = r.build();
    ASSERT_EQ (b.units.size(), 1u);
    EXPECT_EQ (b.units[0].kind, 2);

    // Row kind 3 asks for the clip view of the track in rowTrack.
    r.rowKind = 3;
    r.rowTrack = 1;
    r.clipIndex = 5;
    b = r.build();
    ASSERT_EQ (b.units.size(), 1u);
    const auto& u = b.units[0];
    EXPECT_EQ (u.clipSlot, 1) << "clamped to the clips";
    // The unit is 1400 - 28 = 1372 wide, which leaves 1372 - 742 = 630 for the clip; the limit
    // cuts that to 460.
    EXPECT_EQ (u.clipArea, juce::Rectangle<int> (220, 20, juce::jlimit (200, 460, 1372 - 742), 94));
    EXPECT_TRUE (u.modules.empty());
    EXPECT_EQ (b.peaksFile, "songs/v1_vox.wav");
    const auto clipPots = potsOf (b, 0, -1);
    ASSERT_EQ (clipPots.size(), 8u); // VOL, PAN and six clip pots
    EXPECT_EQ (clipPots[2]->title, "GAIN");
    EXPECT_EQ (clipPots[6]->title, "WARP");
    EXPECT_EQ (clipPots[6]->text(), "25") << "25 is what the clip holds";
    EXPECT_EQ (clipPots[7]->text(), "LIN");
    EXPECT_EQ (u.contentRight, clipPots[7]->bounds.getRight() + 8);
}

TEST (RackBuild, TracesComeBackForUnitsThatKeepTheirPlace)
{
    Rig r;
    r.song.tracks.push_back (track ("Lead"));
    std::vector<float> trace (96, -20.0f);
    // Keyed by unit kind and index, so {0, 0} is the first track and {2, 0} the master. The value
    // is the trace and the position in it.
    r.history[{ 0, 0 }] = { trace, 17 };
    r.history[{ 2, 0 }] = { std::vector<float> (5, -3.0f), 2 }; // another length: not applied
    const auto b = r.build();
    EXPECT_EQ (b.units[0].levelHistory, trace);
    EXPECT_EQ (b.units[0].historyIndex, 17);
    // The master's five stored values do not match the 96 a trace holds, so it starts over at -100
    // throughout.
    EXPECT_EQ (b.units[1].levelHistory, std::vector<float> (96, -100.0f));
}

TEST (RackBuild, HostileShapesBuildWhatFitsAndStaleIndicesChangeNothing)
{
    Rig r;
    auto t = track ("");
    t.name = juce::String::repeatedString ("\xe2\x80\x8f<script>", 200);
    r.song.tracks.push_back (t);
    // Names a bus the song does not have; the build must go through regardless.
    r.song.tracks[0].sends.push_back ({ "missing", -3.0 });
    std::vector<std::pair<juce::String, float>> many;
    for (int i = 0; i < 5000; ++i)
        many.emplace_back ("p" + juce::String (i), 1.0f);
    r.plugins[{ 0, 0, -1 }].params = many;
    auto b = r.build();
    EXPECT_EQ (potsOf (b, 0, 0).size(), 6u) << "six of five thousand";
    // The track goes; the pots still hold their index and must not write.
    r.song.tracks.clear();
    // Starts the log afresh, so the comparison below sees just the write made after the track was
    // removed.
    r.writes.clear();
    // Nothing is compared here: the calls have to return although the track behind the index is
    // gone. A pot may lack either function, and calling an empty one would throw.
    for (const auto& p : b.pots)
    {
        if (p.read)
            (void) p.read();
        if (p.text)
            (void) p.text();
    }
    // The first pot is the gain of track 0. It passes its index on unchecked, so whoever supplies
    // the hook must check it against the song.
    b.pots.front().write (3.0f);
    EXPECT_EQ (r.writes, std::vector<juce::String> { "gain 0=3.0" }) << "the window's action ignores a stale index";
    // With no track left to read, the gain pot reports 0.
    EXPECT_FLOAT_EQ (b.pots.front().read(), 0.0f);
}
