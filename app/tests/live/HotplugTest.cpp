// MIDI hot-plug over stand-in ports and the null device: the first check is
// silent, each plugged device is enabled, attached (and attached again
// twice, later), the engine's inputs monitored and routed to the selected
// track, announced in the chat and the status line; an unplugged one is
// detached; a reorder is a change; the trace mode arms the probe.
#include "LiveTestSupport.h"
#include "theme/TrackColour.h"

using namespace mivodaw;
using namespace mivodaw::test;

// Checks hot-plugging at two levels: the list comparison and the message texts on their own, then
// the whole path from a changed port list to the engine. In the fixture tests ports holds the
// device list and logs each enable, disable, attach and detach. A test edits that list, calls
// checkMidiHotplug and compares the log, chat lines, statuses and delayed tasks. connectInputs has
// to run first there, because it takes the silent first look; devices plugged after it count as
// new.
TEST (HotplugWatch, FirstCheckRecordsOnlyAndOrderCounts)
{
    live::HotplugWatch watch;
    // The name is the id in capitals, so a watch that recorded names instead of identifiers would
    // fail the comparisons below.
    const auto list = [] (std::initializer_list<const char*> ids)
    {
        juce::Array<juce::MidiDeviceInfo> devices;
        for (const char* id : ids)
            devices.add (juce::MidiDeviceInfo (juce::String (id).toUpperCase(), id));
        return devices;
    };
    const auto abc = list ({ "a", "b", "c" }), cab = list ({ "c", "a", "b" }), c = list ({ "c" });
    // Three ids are new here and still nothing is reported. listKnown, not an empty known list,
    // tells a first look from a later one.
    EXPECT_FALSE (watch.check (abc).changed);
    EXPECT_TRUE (watch.listKnown);
    EXPECT_FALSE (watch.check (abc).changed);

    // The same ids in another order set changed while both difference lists stay empty, so a
    // caller must test changed and not infer it from those lists.
    auto change = watch.check (cab);
    EXPECT_TRUE (change.changed);
    EXPECT_TRUE (change.plugged.isEmpty());
    EXPECT_TRUE (change.unplugged.isEmpty());
    EXPECT_EQ (watch.known, juce::StringArray ({ "c", "a", "b" }));

    // Going from c, a, b to c alone leaves a and b as unplugged; going back to a, b, c reports
    // only those two as plugged, in list order.
    change = watch.check (c);
    EXPECT_EQ (change.unplugged, juce::StringArray ({ "a", "b" }));
    change = watch.check (abc);
    ASSERT_EQ (change.plugged.size(), 2);
    EXPECT_EQ (change.plugged[0].identifier, "a");
    EXPECT_EQ (change.plugged[1].identifier, "b");
    EXPECT_FALSE (watch.check (abc).changed);
}

TEST (HotplugTexts, NamesOfAnyShapeAreOnlyText)
{
    EXPECT_EQ (live::pluggedChatText ("USB MIDI Keyboard", "Bass"), "USB MIDI Keyboard plugged in - live on Bass");
    EXPECT_EQ (live::pluggedChatText ("USB MIDI Keyboard", ""), "USB MIDI Keyboard plugged in - live");
    EXPECT_EQ (live::pluggedStatusText ("USB MIDI Keyboard"), "MIDI in: USB MIDI Keyboard (hot)");
    // Empty names get no placeholder, so the leading space here and the double space in the status
    // text stay.
    EXPECT_EQ (live::pluggedChatText ("", ""), " plugged in - live");
    EXPECT_EQ (live::pluggedStatusText (""), "MIDI in:  (hot)");
    const auto quoted = juce::String ("the \"big\" one\nline two");
    EXPECT_EQ (live::hotplugLiveLine (1234, quoted), "HOTPLUG_LIVE t_ms=1234 name=\"" + quoted + "\"\n");
    const auto longName = juce::String::repeatedString ("k", 4000);
    // The fixed text is 15 characters, 9 for "MIDI in: " and 6 for " (hot)", so the long name is
    // not shortened.
    EXPECT_EQ (live::pluggedStatusText (longName).length(), 4000 + 15);
}

TEST_F (LiveFixture, TheFirstCheckAfterStartAnnouncesNothing)
{
    openSong (bandSong());
    ports.plug ("Old Keys", "old");
    live.connectInputs();
    EXPECT_EQ (ports.log, juce::StringArray ({ "enable old", "attach old" }));
    EXPECT_TRUE (chatLines().empty());
    EXPECT_TRUE (statuses.isEmpty());
    // The later attaches belong to hot-plugged devices; a device present at the start gets its
    // single attach and no more.
    EXPECT_TRUE (delayed.empty());
    live.checkMidiHotplug();
    EXPECT_TRUE (statuses.isEmpty()) << "the same list again";
}

TEST_F (LiveFixture, TwoDevicesPluggedAreAnnouncedInListOrderEachWithTwoLaterAttaches)
{
    openSong (bandSong());
    ports.plug ("Old Keys", "old");
    live.connectInputs();
    ports.log.clear();
    ports.plug ("Pad Kontrol", "pad");
    ports.plug ("USB MIDI Keyboard", "usb");
    live.checkMidiHotplug();

    const auto lines = chatLines();
    ASSERT_EQ (lines.size(), 2u);
    EXPECT_EQ (lines[0].text, "Pad Kontrol plugged in - live on Bass");
    EXPECT_EQ (lines[1].text, "USB MIDI Keyboard plugged in - live on Bass");
    const juce::String bassColour = trackColour (studio.songSession.song.tracks[0], 0).toString();
    juce::StringArray tags ({ "track", "midi in", "Bass" });
    tags.add (bassColour);
    EXPECT_EQ (lines[1].extras, tags);
    // JUCE prints a colour as hex ARGB without leading zeros, so eight characters also show that
    // the alpha is not near zero.
    EXPECT_EQ (lines[1].extras[3].length(), 8);
    EXPECT_EQ (statuses, juce::StringArray ({ "MIDI in: Pad Kontrol (hot)", "MIDI in: USB MIDI Keyboard (hot)" }));

    // Two devices with two later attaches each make four tasks, queued device by device, so the
    // first two entries are both for pad.
    ASSERT_EQ (delayed.size(), 4u);
    EXPECT_EQ (delayed[0].ms, 250);
    EXPECT_EQ (delayed[1].ms, 900);
    // Each plugged device: off and on again, attached; then every enabled one afresh.
    for (const char* id : { "pad", "usb" })
    {
        EXPECT_EQ (ports.count ("disable " + juce::String (id)), 1) << id;
        EXPECT_EQ (ports.count ("enable " + juce::String (id)), 1) << id;
        EXPECT_EQ (ports.count ("attach " + juce::String (id)), 2) << id;
    }
    // This device was connected before the check, so its one detach and one attach come from the
    // refresh of enabled devices alone.
    EXPECT_EQ (ports.count ("attach old"), 1);
    EXPECT_EQ (ports.count ("detach old"), 1);

    // The delayed attaches leave each device attached once more, each a detach first.
    ports.log.clear();
    // The fixture keeps delayed tasks instead of running them, so they are run by hand here in
    // queue order, without waiting. Each touches its own device only; old does not appear in the
    // log.
    for (auto& d : delayed)
        d.task();
    EXPECT_EQ (ports.log, juce::StringArray ({ "detach pad", "attach pad", "detach pad", "attach pad", "detach usb", "attach usb",
                                               "detach usb", "attach usb" }));
}

TEST_F (LiveFixture, AReorderIsAChangeAndAnUnplugIsDetachedWithoutAChatLine)
{
    openSong (bandSong());
    ports.plug ("A", "a");
    ports.plug ("B", "b");
    live.connectInputs();
    ports.log.clear();
    std::swap (ports.devices.getReference (0), ports.devices.getReference (1));
    live.checkMidiHotplug();
    EXPECT_TRUE (chatLines().empty());
    EXPECT_TRUE (statuses.isEmpty());
    // The refresh walks the new order, so b comes first.
    EXPECT_EQ (ports.log, juce::StringArray ({ "detach b", "attach b", "detach a", "attach a" }));
    EXPECT_EQ (live.hotplug.known, juce::StringArray ({ "b", "a" }));

    ports.log.clear();
    // After the swap index 0 is B, so b is the one that goes.
    ports.devices.remove (0);
    live.checkMidiHotplug();
    EXPECT_TRUE (chatLines().empty());
    EXPECT_EQ (statuses, juce::StringArray ({ "midi device unplugged" }));
    // The lost device is detached and disabled before the remaining one is refreshed.
    EXPECT_EQ (ports.log, juce::StringArray ({ "detach b", "disable b", "detach a", "attach a" }));
}

TEST_F (LiveFixture, TheSelectionIsLimitedToTheEditsTracks)
{
    openSong (bandSong());
    auto& devices = studio.engine.getEngine()->getDeviceManager();
    auto* keyboard = devices.createVirtualMidiDevice ("USB MIDI Keyboard");
    ASSERT_NE (keyboard, nullptr);
    // It starts disabled, so the enabled check in the loop cannot pass by default.
    EXPECT_FALSE (keyboard->isEnabled());
    live.connectInputs();

    // The routing and the chat use the limited index, so 5 becomes 2 and -3 becomes 0. The colour
    // follows the raw selection, which is why -3 names Bass yet carries none.
    struct Case
    {
        int selected;
        int routedTo;
        const char* chat;
        bool colour;
    } cases[] = {
        { 5, 2, "USB MIDI Keyboard plugged in - live on Lead", false }, // no song track 5: no colour
        { -3, 0, "USB MIDI Keyboard plugged in - live on Bass", false },
        { 1, 1, "USB MIDI Keyboard plugged in - live on Keys", true },
    };
    int plugs = 0;
    for (const auto& c : cases)
    {
        selected = c.selected;
        activitySink().clearRecorded();
        ports.devices.clear();
        live.checkMidiHotplug(); // unplugged
        // The ids run usb0, usb1, usb2 under one name, while the engine's device stays the same,
        // so the match between them cannot rest on the id.
        ports.plug ("USB MIDI Keyboard", "usb" + juce::String (plugs++));
        live.checkMidiHotplug();
        const auto lines = chatLines();
        ASSERT_EQ (lines.size(), 1u) << c.selected;
        EXPECT_EQ (lines[0].text, c.chat);
        EXPECT_EQ (lines[0].extras[3].isNotEmpty(), c.colour) << c.selected;

        // The engine's input: on, monitored, routed (not armed) to the track.
        EXPECT_TRUE (keyboard->isEnabled());
        EXPECT_EQ (keyboard->getMonitorMode(), audio::InputDevice::MonitorMode::on);
        auto* edit = studio.engine.getEdit();
        const auto tracks = audio::getAudioTracks (*edit);
        bool found = false;
        for (auto* in : edit->getAllInputDevices())
            if (&in->getInputDevice() == keyboard)
            {
                found = true;
                // The whole target list is compared, so the track of the round before must be gone
                // and not merely joined by the new one.
                EXPECT_EQ (in->getTargets(), juce::Array<audio::EditItemID> ({ tracks[c.routedTo]->itemID })) << c.selected;
                EXPECT_FALSE (in->isRecordingEnabled());
            }
        // Without this the loop would pass when no input matched the keyboard.
        EXPECT_TRUE (found);
    }
}

TEST_F (LiveFixture, WithoutAnEditTheDeviceIsStillAttachedAndAnnounced)
{
    ports.plug ("A", "a");
    live.connectInputs();
    ports.plug ("Solo Keys", "solo");
    live.checkMidiHotplug();
    const auto lines = chatLines();
    ASSERT_EQ (lines.size(), 1u);
    EXPECT_EQ (lines[0].text, "Solo Keys plugged in - live");
    // The track name and colour are empty but keep their places, so the tag positions stay fixed.
    EXPECT_EQ (lines[0].extras, juce::StringArray ({ "track", "midi in", "", "" }));
    EXPECT_EQ (ports.count ("attach solo"), 2);
}

TEST_F (LiveFixture, TheTraceModeArmsTheProbeForOneNoteEachTime)
{
    openSong (bandSong());
    live.hotplugTrace = [] { return true; };
    live.hub.deviceAttached ("Keys");
    // No port is plugged yet, so the known list is empty, and Keys still counts as new afterwards.
    live.connectInputs();
    ::testing::internal::CaptureStdout();
    ports.plug ("Keys", "k1");
    live.checkMidiHotplug();
    EXPECT_TRUE (live.hub.hotplugProbeArmed.load());
    live.hub.handleMessage ("Keys", juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90));
    live.hub.handleMessage ("Keys", juce::MidiMessage::noteOn (1, 62, (juce::uint8) 90));
    ports.plug ("Keys 2", "k2");
    live.checkMidiHotplug();
    // The note comes from Keys although Keys 2 was plugged last: the armed probe takes the next
    // note whichever device sends it.
    live.hub.handleMessage ("Keys", juce::MidiMessage::noteOn (1, 64, (juce::uint8) 90));
    juce::StringArray out; // the trace lines (the transcript prints its lines too while no chat shows them)
    for (const auto& line : juce::StringArray::fromLines (juce::String (::testing::internal::GetCapturedStdout())))
        if (line.startsWith ("HOTPLUG_"))
            out.add (line);
    // Three notes give two message lines: 60 and 64 each follow a plug, while 62 finds the probe
    // already spent.
    ASSERT_EQ (out.size(), 4) << out.joinIntoString ("\n");
    EXPECT_TRUE (out[0].startsWith ("HOTPLUG_LIVE t_ms=") && out[0].endsWith (" name=\"Keys\"")) << out[0];
    EXPECT_TRUE (out[1].startsWith ("HOTPLUG_MSG t_ms=")) << out[1];
    EXPECT_TRUE (out[2].endsWith (" name=\"Keys 2\"")) << out[2];
    EXPECT_TRUE (out[3].startsWith ("HOTPLUG_MSG t_ms=")) << out[3];
}

TEST_F (LiveFixture, NoEngineNoCheck)
{
    studio::Studio bare { base::ProjectPaths { makeProjectRoot() } };
    live::LivePlay idle { bare, window };
    FakePorts none;
    idle.ports = &none;
    none.plug ("A", "a");
    idle.checkMidiHotplug();
    none.plug ("B", "b");
    idle.checkMidiHotplug();
    // Without an engine the check leaves before recording the list. Had the first call recorded A,
    // the second would have seen B as new and touched the ports.
    EXPECT_FALSE (idle.hotplug.listKnown);
    EXPECT_TRUE (none.log.isEmpty());
}
