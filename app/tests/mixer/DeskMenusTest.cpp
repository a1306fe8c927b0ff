// The desk played through its own mouse handlers and its menus: a fader
// drag, a send drag and a knob-less double click reach the hooks as they
// should; the strip menus of a track, a bus and the master, the NEW RETURN
// BUS menu, the dock's disabled items and stale indices doing nothing.
#include "MixerTestSupport.h"

using namespace mivodaw;
using mivodaw::test::DeskFixture;

namespace
{
// Both component pointers are c, so p is in c's own coordinates. The press position given to the
// event is p as well, so a drag event made here reports no distance from its start: a handler must
// remember the press itself.
juce::MouseEvent mouseAt (juce::Component& c, juce::Point<int> p, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier,
                          int clicks = 1)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto t = juce::Time::getCurrentTime();
    return juce::MouseEvent (source, p.toFloat(), mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, t, p.toFloat(), t, clicks, false);
}

// Searches depth first: an item is compared before its submenu, and the first exact caption wins.
// The pointer leads into the caller's items, so it lasts as long as they do; a temporary menu
// lives just to the end of its statement. Returns null when nothing matches.
const theme::MenuItem* find (const theme::MenuItems& items, const juce::String& caption)
{
    for (const auto& i : items)
    {
        if (i.caption == caption)
            return &i;
        if (const auto* inner = find (i.submenu, caption))
            return inner;
    }
    return nullptr;
}

// Turns the panel's hooks into lines of text in call order, so one string comparison checks which
// hooks ran, how often and with what values.
struct Calls
{
    juce::StringArray log;
    // The hooks capture this, so the object must stay where it is and outlive any call the panel
    // makes. Lane hooks take a row in which the buses follow the tracks: with three tracks, bus 0
    // is row 3. The track and bus hooks take the song's own index. onMidiLearn and canOpenFace
    // stay unset; a test that needs them sets them itself.
    void bind (MixerPanel& m)
    {
        m.onGestureStart = [this] { log.add ("undo"); };
        m.onSendGestureStart = [this] { log.add ("send undo"); };
        m.onSendsChanged = [this] { log.add ("sends changed"); };
        m.onLaneGain = [this] (int row, double dB) { log.add ("gain " + juce::String (row) + " " + juce::String (dB, 2)); };
        m.onLanePan = [this] (int row, double p) { log.add ("pan " + juce::String (row) + " " + juce::String (p, 2)); };
        m.onLaneMute = [this] (int row, bool on) { log.add ("mute " + juce::String (row) + (on ? " on" : " off")); };
        m.onLaneSolo = [this] (int row, bool on) { log.add ("solo " + juce::String (row) + (on ? " on" : " off")); };
        m.onLaneColour = [this] (int row, const juce::String& c) { log.add ("colour " + juce::String (row) + " '" + c + "'"); };
        m.onLaneDelete = [this] (int row) { log.add ("delete " + juce::String (row)); };
        m.onSendLevel = [this] (int t, const juce::String& bus, double dB) { log.add ("send " + juce::String (t) + " " + bus + " " + juce::String (dB, 1)); };
        m.onOpenRack = [this] (int target) { log.add ("rack " + juce::String (target)); };
        m.onMasterGain = [this] (double dB) { log.add ("master " + juce::String (dB, 1)); };
        m.onAddReturnBus = [this] (const juce::String& kind) { log.add ("bus " + kind); };
        m.onRename = [this] (int t) { log.add ("rename " + juce::String (t)); };
        m.onTrackGain = [this] (int t, double dB) { log.add ("song gain " + juce::String (t) + " " + juce::String (dB, 2)); };
        m.onTrackPan = [this] (int t, double p) { log.add ("song pan " + juce::String (t) + " " + juce::String (p, 2)); };
        m.onBusGain = [this] (int b, double dB) { log.add ("song bus gain " + juce::String (b) + " " + juce::String (dB, 2)); };
        m.onOpenFace = [this] (int t) { log.add ("face " + juce::String (t)); };
    }
};
} // namespace

TEST_F (DeskFixture, TheMouseDrivesTheHooksThroughOneGesture)
{
    auto s = test::deskSong (3, 2);
    s.tracks[1].sends.push_back ({ "bus0", -6.0, false });
    show (s, 1400, 800);
    Calls calls;
    calls.bind (*desk);

    const auto z = MixerPanel::stripLayout (desk->stripBounds (1), false).faderZone;
    desk->mouseDown (mouseAt (*desk, z.getCentre()));
    desk->mouseDrag (mouseAt (*desk, z.getCentre().translated (0, -10)));
    desk->mouseDrag (mouseAt (*desk, z.getCentre().translated (0, -20)));
    desk->mouseUp (mouseAt (*desk, z.getCentre().translated (0, -20)));
    // Four entries from four events: the press logs the undo step and a first gain, each drag logs
    // one gain, and the release adds nothing. A second undo entry here would split one drag into
    // two steps.
    ASSERT_EQ (calls.log.size(), 4) << calls.log.joinIntoString (" | ");
    EXPECT_EQ (calls.log[0], "undo");
    EXPECT_TRUE (calls.log[1].startsWith ("gain 1 "));
    EXPECT_TRUE (calls.log[3].startsWith ("gain 1 "));
    // The number follows the last space of the entry. Dragging 20 px up must end louder than the
    // press; the exact dB values depend on the fader's height, so just their order is checked.
    EXPECT_GT (calls.log[3].fromLastOccurrenceOf (" ", false, false).getDoubleValue(),
               calls.log[1].fromLastOccurrenceOf (" ", false, false).getDoubleValue());

    calls.log.clear();
    const auto send = MixerPanel::stripLayout (desk->stripBounds (0), false).sendRow;
    // Two pixels in from the left is the first send's slot, bus0. The press, one pixel above the
    // row's bottom, already writes -39.0; the drag to the row's top writes -15.2. The release then
    // reports the change once.
    desk->mouseDown (mouseAt (*desk, { send.getX() + 2, send.getBottom() - 1 }));
    desk->mouseDrag (mouseAt (*desk, { send.getX() + 2, send.getY() }));
    desk->mouseUp (mouseAt (*desk, { send.getX() + 2, send.getY() }));
    EXPECT_EQ (calls.log.joinIntoString (" | "), "send undo | send 0 bus0 -39.0 | send 0 bus0 -15.2 | sends changed");

    // Stale: the song lost its buses between the press and the drag.
    calls.log.clear();
    desk->mouseDown (mouseAt (*desk, { send.getX() + 2, send.getBottom() - 1 }));
    // The song changes without a new show(), so the drag still holds the bus it was pressed on. It
    // has to check that bus against the song again before it writes; the log therefore ends with
    // the press.
    studio.songSession.song.buses.clear();
    desk->mouseDrag (mouseAt (*desk, { send.getX() + 2, send.getY() }));
    EXPECT_EQ (calls.log.joinIntoString (" | "), "send undo | send 0 bus0 -39.0");
}

TEST_F (DeskFixture, TheStripMenusOfATrackABusAndTheMaster)
{
    auto s = test::deskSong (3, 2);
    // Bus 0 is fed by tracks 0 and 2 but not by 1, so the menu's entries cannot simply be numbered
    // by track. The third field makes a send show as (pre), and -1e9 tests a level far below any
    // fader.
    s.tracks[0].sends.push_back ({ "bus0", -6.0, false });
    s.tracks[2].sends.push_back ({ "bus0", -12.3, true });
    s.tracks[2].sends.push_back ({ "bus1", -1e9, false });
    show (s, 1400, 800);
    Calls calls;
    calls.bind (*desk);
    desk->onMidiLearn = [&] (int t, bool pan) { calls.log.add ("learn " + juce::String (t) + (pan ? " pan" : " volume")); };

    // Between strips and in the trough: no menu.
    const auto r0 = desk->stripBounds (0), r1 = desk->stripBounds (1);
    // Strips stand 6 px apart, so the midpoint lies in the gap and belongs to neither strip.
    EXPECT_TRUE (desk->stripMenuItems ({ (r0.getRight() + r1.getX()) / 2, r0.getCentreY() }).empty());
    EXPECT_TRUE (desk->stripMenuItems ({ r0.getCentreX(), r0.getBottom() + 20 }).empty());

    const auto track = desk->stripMenuItems (r1.getCentre());
    ASSERT_FALSE (track.empty());
    EXPECT_TRUE (track[0].header);
    EXPECT_EQ (track[0].caption, "T1");
    juce::StringArray captions;
    for (const auto& i : track)
        captions.add (i.caption);
    // Just the top level is joined, header included. A double bar is an item with an empty
    // caption; there are three, which split the menu into groups.
    EXPECT_EQ (captions.joinIntoString ("|"), "T1|Device rack (chain)|Plugin face (2x-click)||Mute|Solo|Fader to unity (2x-click it)|"
                                               "Pan to centre (2x-click it)||Rename...|Channel colour|MIDI learn: volume|MIDI learn: pan||"
                                               "Delete track");
    const auto* colours = find (track, "Channel colour");
    ASSERT_NE (colours, nullptr);
    ASSERT_EQ (colours->submenu.size(), 12u);
    EXPECT_EQ (colours->submenu[0].id, 9100);
    // A swatch has a single space as its caption, not an empty one, which tells it apart from the
    // empty items between the groups.
    EXPECT_EQ (colours->submenu[0].caption, " ");
    EXPECT_EQ (*colours->submenu[0].colour, juce::Colour (0xff7aa2f7));
    colours->submenu[0].action();
    // This item is not in the top-level list above; find reaches it through a submenu. It sends an
    // empty colour string where a swatch sends its hex value.
    find (track, "Auto (position ring)")->action();
    find (track, "Fader to unity (2x-click it)")->action();
    find (track, "MIDI learn: pan")->action();
    find (track, "Mute")->action();
    // Of these actions, the fader reset alone opens an undo step, and it does so before the gain
    // is written. Mute sends the opposite of the track's present state, here on.
    EXPECT_EQ (calls.log.joinIntoString (" | "), "colour 1 '#7aa2f7' | colour 1 '' | undo | gain 1 0.00 | learn 1 pan | mute 1 on");

    // The bus menu: who feeds it, with each send's level.
    const auto bus0 = desk->stripMenuItems (desk->busBounds (0).getCentre());
    ASSERT_FALSE (bus0.empty());
    EXPECT_EQ (bus0[0].caption, "BUS0 (RETURN)");
    const auto* fed = find (bus0, "Fed by 2 sends");
    ASSERT_NE (fed, nullptr);
    ASSERT_EQ (fed->submenu.size(), 2u);
    EXPECT_EQ (fed->submenu[0].caption, "T0   -6.0 dB");
    EXPECT_EQ (fed->submenu[1].caption, "T2   -12.3 dB  (pre)");
    calls.log.clear();
    // A feeding entry opens the rack of the track that sends, so the second entry gives 2, the
    // track's index, not 1, its place in the list. Return to unity uses the lane row: 3 tracks +
    // bus 0 = 3. The bus rack's target is negative, which keeps it apart from the track indices.
    fed->submenu[1].action();
    find (bus0, "Return to unity")->action();
    find (bus0, "Bus rack (chain)")->action();
    EXPECT_EQ (calls.log.joinIntoString (" | "), "rack 2 | gain 3 0.00 | rack -2");
    const auto bus1 = desk->stripMenuItems (desk->busBounds (1).getCentre());
    ASSERT_NE (find (bus1, "Fed by 1 send"), nullptr);
    // The level is printed as stored, not clamped or shown as silence. indexOf gives -1 when the
    // text is absent.
    EXPECT_NE (find (bus1, "Fed by 1 send")->submenu[0].caption.indexOf ("-1000000000.0 dB"), -1);

    const auto master = desk->stripMenuItems (desk->masterBounds().getCentre());
    ASSERT_EQ (master.size(), 4u);
    EXPECT_EQ (master[0].caption, "MASTER");
    EXPECT_FALSE (master[3].ticked);
    calls.log.clear();
    // This toggle reaches no hook, so the log holds just the master gain. A menu is a snapshot:
    // the tick has to be read from a newly built one below.
    master[3].action();
    master[2].action();
    EXPECT_TRUE (desk->producerContext);
    EXPECT_EQ (calls.log.joinIntoString (" | "), "master 0.0");
    EXPECT_TRUE (desk->stripMenuItems (desk->masterBounds().getCentre())[3].ticked);

    // A track menu's items after the song lost that track do nothing.
    calls.log.clear();
    const auto stale = desk->stripMenuItems (desk->stripBounds (2).getCentre());
    // One track and two buses leave three lanes, so row 2 still exists but now belongs to bus 1. A
    // check against the lane count alone would let the old track's mute or gain land on that bus;
    // the items must check the track count too.
    studio.songSession.song.tracks.resize (1);
    levels.resize (3);
    for (const char* c : { "Fader to unity (2x-click it)", "Pan to centre (2x-click it)", "Mute", "Solo", "Delete track", "Rename...",
                           "MIDI learn: volume", "Device rack (chain)" })
        find (stale, c)->action();
    EXPECT_TRUE (calls.log.isEmpty()) << calls.log.joinIntoString (" | ");
}

TEST_F (DeskFixture, TheNewBusMenuAndTheDocksDisabledItems)
{
    show (test::deskSong (2, 1), 1400, 800);
    Calls calls;
    calls.bind (*desk);
    const auto items = desk->busAddMenuItems();
    ASSERT_EQ (items.size(), 6u);
    EXPECT_EQ (items[0].caption, "NEW RETURN BUS");
    // Item 0 is the header, so the loop starts at 1 and runs the five kinds in menu order.
    for (size_t k = 1; k < items.size(); ++k)
        items[k].action();
    EXPECT_EQ (calls.log.joinIntoString (" | "), "bus verb | bus space | bus delay | bus drive | bus empty");

    // The dock: no MIDI learn and no face hook; rename stays.
    MixerPanel dock (studio, true);
    dock.laneCount = desk->laneCount;
    dock.onRename = desk->onRename;
    // The strips are placed from the panel's size, so the bounds must be set before stripBounds is
    // asked.
    dock.setBounds (0, 0, 1400, 800);
    const auto menu = dock.stripMenuItems (dock.stripBounds (0).getCentre());
    ASSERT_NE (find (menu, "Rename..."), nullptr);
    EXPECT_TRUE (find (menu, "Rename...")->enabled);
    EXPECT_FALSE (find (menu, "MIDI learn: volume")->enabled);
    EXPECT_FALSE (find (menu, "MIDI learn: pan")->enabled);
    EXPECT_FALSE (find (menu, "Plugin face (2x-click)")->enabled);
    calls.log.clear();
    // A disabled item still needs a callable action: an empty std::function would throw here.
    find (menu, "Plugin face (2x-click)")->action(); // inert
    EXPECT_TRUE (calls.log.isEmpty());
    // Without lanes, no menu.
    dock.laneCount = nullptr;
    EXPECT_TRUE (dock.stripMenuItems (dock.stripBounds (0).getCentre()).empty());
}

// A strip whose lane is missing (the lanes not rebuilt yet) still writes its
// song value, through the song hooks, and never a lane's; its lane-only
// items are disabled. The face items open only once a face can.
TEST_F (DeskFixture, AStripWithoutALaneWritesItsSongValue)
{
    show (test::deskSong (3, 2), 1400, 800);
    levels.resize (1); // one lane: fewer than the buses
    Calls calls;
    calls.bind (*desk);

    const auto z = MixerPanel::stripLayout (desk->busBounds (1), false).faderZone;
    // The press at the fader's lower edge writes -24.00 at once, with no drag. The double click is
    // sent without a press of its own, so it adds exactly one entry, 0.00.
    desk->mouseDown (mouseAt (*desk, { z.getCentreX(), z.getBottom() }));
    desk->mouseUp (mouseAt (*desk, { z.getCentreX(), z.getBottom() }));
    desk->mouseDoubleClick (mouseAt (*desk, z.getCentre(), juce::ModifierKeys::leftButtonModifier, 2));
    EXPECT_EQ (calls.log.joinIntoString (" | "), "song bus gain 1 -24.00 | song bus gain 1 0.00") << "no undo step for a bus";

    calls.log.clear();
    const auto bus = desk->busMenuItems (1);
    EXPECT_FALSE (find (bus, "Mute")->enabled);
    EXPECT_FALSE (find (bus, "Delete bus")->enabled);
    find (bus, "Return to unity")->action();
    // The song hooks cover gain and pan but not mute, so without a lane this item has nowhere to
    // write and logs nothing.
    find (bus, "Mute")->action();
    EXPECT_EQ (calls.log.joinIntoString (" | "), "song bus gain 1 0.00");

    // A track menu made while the track had its lane, run after the lanes shrank.
    levels.assign (5, -100.0f);
    const auto track = desk->stripMenuItems (desk->stripBounds (2).getCentre());
    // Rows 0 and 1 remain, so track 2 has lost its lane while the song keeps the track. The items
    // choose between lane and song when they run, not when the menu is built. Unlike a bus, a
    // track opens an undo step for each write.
    levels.resize (2);
    calls.log.clear();
    find (track, "Fader to unity (2x-click it)")->action();
    find (track, "Pan to centre (2x-click it)")->action();
    find (track, "Mute")->action();
    EXPECT_EQ (calls.log.joinIntoString (" | "), "undo | song gain 2 0.00 | undo | song pan 2 0.00");

    // The face: disabled and inert until a face can open, then it opens.
    levels.assign (5, -100.0f);
    calls.log.clear();
    // The centre of the top 14 px lies 7 px down, just inside the name row, which starts 6 px
    // below the strip's top.
    const auto name = desk->stripBounds (0).withHeight (14).getCentre();
    // onOpenFace is bound, yet the item stays disabled: canOpenFace must be set and say yes for
    // this track.
    EXPECT_FALSE (find (desk->trackMenuItems (0), "Plugin face (2x-click)")->enabled);
    desk->mouseDoubleClick (mouseAt (*desk, name, juce::ModifierKeys::leftButtonModifier, 2));
    EXPECT_TRUE (calls.log.isEmpty()) << calls.log.joinIntoString (" | ");
    desk->canOpenFace = [] (int t) { return t == 0; };
    const auto opens = desk->trackMenuItems (0);
    EXPECT_TRUE (find (opens, "Plugin face (2x-click)")->enabled);
    EXPECT_FALSE (find (desk->trackMenuItems (1), "Plugin face (2x-click)")->enabled);
    find (opens, "Plugin face (2x-click)")->action();
    desk->mouseDoubleClick (mouseAt (*desk, name, juce::ModifierKeys::leftButtonModifier, 2));
    EXPECT_EQ (calls.log.joinIntoString (" | "), "face 0 | face 0");
}

TEST_F (DeskFixture, HugeAndHostileSongsPlayOnlyWhatTheyHave)
{
    auto s = test::deskSong (400, 64);
    // One send names a bus the song lacks, one is far too loud and one far too quiet; painting and
    // dragging must cope with each.
    s.tracks[0].sends = { { "missing", 0.0, false }, { "bus3", 200.0, false }, { "bus4", -1e9, false } };
    show (s, 1920, 1080);
    desk->signalOpen = true;
    int worst = -1, calls = 0;
    // Keeps the highest index seen and counts the calls. 400 tracks and 64 buses make rows 0 to
    // 463, hence the limit of 464 below. A send reports its track index, which has to stay under
    // the same limit.
    const auto row = [&] (int r) { worst = std::max (worst, r); ++calls; };
    desk->onLaneGain = [&] (int r, double) { row (r); };
    desk->onLanePan = [&] (int r, double) { row (r); };
    desk->onLaneMute = desk->onLaneSolo = [&] (int r, bool) { row (r); };
    desk->onSendLevel = [&] (int t, const juce::String&, double) { row (t); };
    desk->onOpenRack = [&] (int) { ++calls; };
    paint();
    const auto layout = desk->layout();
    // Strips repeat every 82 px (76 + 6), which is no multiple of 23, so the probes fall at
    // different offsets within them.
    for (int x = 1; x < 1920; x += 23)
        for (int y = 1; y < 1080; y += 29)
        {
            if (x >= layout.busAreaX() && x < layout.busAreaX() + 20)
                continue; // the new-bus menu
            const juce::Point<int> p (x, y);
            desk->mouseDown (mouseAt (*desk, p));
            // From the top row of probes this drag ends above the panel, at y = 1 - 40 = -39, so
            // positions outside it are covered too.
            desk->mouseDrag (mouseAt (*desk, p.translated (7, -40)));
            desk->mouseUp (mouseAt (*desk, p.translated (7, -40)));
            (void) desk->stripMenuItems (p);
        }
    EXPECT_GT (calls, 100);
    EXPECT_LT (worst, 464) << "every row a lane";
    paint();

    // The lanes shrink under a menu built before: its items act on nothing.
    const auto menu = desk->stripMenuItems (desk->busBounds (63).getCentre());
    ASSERT_FALSE (menu.empty());
    levels.resize (10);
    calls = 0;
    // Items without an action are skipped. Bus 63 was row 463 and now has no lane; its gain reset
    // would go to onBusGain, which this test leaves unset, so the rack call is the one that
    // counts.
    for (const auto& item : menu)
        if (item.action)
            item.action();
    EXPECT_EQ (calls, 1) << "only the bus rack, whose index the song still has";
}
