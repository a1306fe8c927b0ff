// The menu bar in the whole window: each menu built at its opening from the
// window's state (the song list, the selected track, the loop, the take),
// the grid flip, the persona list, the tick of level matching and the census.
#include "MainWindowTestSupport.h"
#include "base/UiSettings.h"
#include "audioengine/Edit.h"
#include "commands/MenuBar.h"
#include "studio/DropRoutes.h"
#include "chat/AttachTray.h"
#include "Support/FakeClocks.h"
#include "Support/MidiBytes.h"
#include "base/ActivitySink.h"
#include "editing/FileDrops.h"
#include <sys/stat.h>
#include <unistd.h>

using namespace mivodaw;
using test::WindowFixture;

namespace
{
// An item of a built menu (sub-menus searched too), copied out.
struct Shown
{
    bool found = false;
    juce::String text, hint;
    bool enabled = false, ticked = false;
    std::function<void()> action;
    std::vector<Shown> sub;
};

Shown shownOf (const juce::PopupMenu::Item& item)
{
    Shown s { true, item.text, item.shortcutKeyDescription, item.isEnabled, item.isTicked, item.action, {} };
    if (item.subMenu != nullptr)
        for (juce::PopupMenu::MenuItemIterator it (*item.subMenu); it.next();)
            s.sub.push_back (shownOf (it.getItem()));
    return s;
}

Shown findItem (MainComponent& w, int menu, const juce::String& startOfText)
{
    const auto built = w.getMenuForIndex (menu, {});
    for (juce::PopupMenu::MenuItemIterator it (built); it.next();)
        if (! it.getItem().isSectionHeader && it.getItem().text.startsWith (startOfText))
            return shownOf (it.getItem());
    return {};
}

juce::StringArray textsOf (const std::vector<Shown>& items)
{
    juce::StringArray t;
    for (const auto& s : items)
        t.add (s.text);
    return t;
}

constexpr int fileMenu = 0, editMenu = 1, viewMenu = 2, agentMenu = 3, settingsMenu = 5;
} // namespace

TEST_F (WindowFixture, TheMenusAreBuiltFromTheWindowsStateAtEachOpening)
{
    const auto songs = root.getChildFile ("songs");
    for (const char* name : { "a.json", "_prop_a.json", "_scratch.json", "a.report.json", "B.json" })
        songs.getChildFile ("demo_track.json").copyFileTo (songs.getChildFile (name));
    setUiSetting ("lastSong", "demo_track");
    auto w = openWindow();
    ASSERT_EQ (w->session.songName, "demo_track");
    const auto tracks = (int) w->session.song.tracks.size();
    ASSERT_GT (tracks, 0);

    // Open Song: only songs, in plain character order (capitals first), the open one ticked.
    const auto open = findItem (*w, fileMenu, "Open Song");
    EXPECT_EQ (textsOf (open.sub).joinIntoString (","), "B,a,demo_track,v1_test");
    for (const auto& s : open.sub)
        EXPECT_EQ (s.ticked, s.text == "demo_track") << s.text;

    // No selected track: the track items are disabled and the delete names none.
    struct TrackCase
    {
        int selected;
        bool enabled;
    };
    for (const auto& c : { TrackCase { tracks, false }, TrackCase { -1, false }, TrackCase { 0, true } })
    {
        SCOPED_TRACE (c.selected);
        w->laneStack.binder.selection.selectedTrack = c.selected;
        const auto del = findItem (*w, editMenu, "Delete Selected Track");
        EXPECT_EQ (del.text, c.enabled ? "Delete Selected Track (" + w->session.song.tracks[0].name + ")"
                                       : juce::String ("Delete Selected Track"));
        for (const auto& [menu, text] : { std::pair { editMenu, "Delete Selected Track" }, std::pair { editMenu, "Open Piano Roll on Selection" },
                                          std::pair { editMenu, "FX Rack on Selection" }, std::pair { editMenu, "Tune Lab (Context-Tune)" },
                                          std::pair { viewMenu, "Piano Roll (selected track)" } })
            EXPECT_EQ (findItem (*w, menu, text).enabled, c.enabled) << text;
    }

    // The region items want a loop that starts at 0 or later and ends after it.
    struct LoopCase
    {
        double start, end;
        bool enabled;
    };
    for (const auto& c : { LoopCase { 8, 8, false }, LoopCase { -1, 16, false }, LoopCase { 16, 8, false }, LoopCase { 0, 16, true } })
    {
        w->engineLink.loopStart = c.start;
        w->engineLink.loopEnd = c.end;
        EXPECT_EQ (findItem (*w, editMenu, "Duplicate Loop-Region Bars").enabled, c.enabled) << c.start << ".." << c.end;
        EXPECT_EQ (findItem (*w, editMenu, "Clear Notes in Loop Region").enabled, c.enabled) << c.start << ".." << c.end;
    }

    // No take on the stand.
    for (const char* text : { "Keep Take (none pending)", "Pass on Take (none pending)" })
    {
        const auto item = findItem (*w, agentMenu, text);
        EXPECT_EQ (item.text, text);
        EXPECT_FALSE (item.enabled);
    }
    EXPECT_FALSE (findItem (*w, agentMenu, "Audition Take A/B").enabled);

    // Passed takes held: bring-back names the count, and a take on the stand holds it back.
    songs.getChildFile (".passed").createDirectory();
    songs.getChildFile (".passed/demo_track-100.json").replaceWithText ("{}");
    songs.getChildFile (".passed/demo_track-200.json").replaceWithText ("{}");
    auto bringBack = findItem (*w, settingsMenu, "Bring back the last passed take");
    EXPECT_EQ (bringBack.text, "Bring back the last passed take (2 held)");
    EXPECT_TRUE (bringBack.enabled);
    w->takeStand.hasPendingTake = true;
    EXPECT_FALSE (findItem (*w, settingsMenu, "Bring back the last passed take").enabled);
    EXPECT_EQ (findItem (*w, agentMenu, "Keep Take").text, "Keep Take");
    w->takeStand.hasPendingTake = false;

    // The items that stand for key commands carry the key's hint.
    EXPECT_EQ (findItem (*w, fileMenu, "Save Now").hint, "ctrl+S");
    EXPECT_EQ (findItem (*w, editMenu, "Flip GRID <-> SLIP").hint, "G");
    EXPECT_TRUE (findItem (*w, editMenu, "Undo").found);

    // The census of the six menus.
    EXPECT_EQ (commands::menuCensusLine ([&w] (int i) { return w->getMenuForIndex (i, {}); }),
               "[menus] File=12 Edit=18 View=25 Agent=17 Connectors=13 Settings=18 ");
    EXPECT_EQ (w->getMenuForIndex (6, {}).getNumItems(), 0);
    EXPECT_EQ (w->getMenuForIndex (-1, {}).getNumItems(), 0);
}

TEST_F (WindowFixture, TheGridFlipGoesToSlipAndBackToTheGridItLeft)
{
    auto w = openWindow();
    auto& table = w->studio.commandTable;
    struct Step
    {
        int before;      // set on the chooser first (0: leave it)
        int after;
        const char* status;
    };
    // The first flip from SLIP picks 1/16; from 1/8 to SLIP and back to 1/8.
    const Step steps[] { { 1, 5, "GRID mode - 1/16" }, { 4, 1, "SLIP mode - free placement" }, { 0, 4, "GRID mode - 1/8" } };
    for (const auto& s : steps)
    {
        if (s.before != 0)
            w->headerBar.snapBox.setSelectedId (s.before, juce::dontSendNotification);
        ASSERT_TRUE (table.run ("grid.flip"));
        EXPECT_EQ (w->headerBar.snapBox.getSelectedId(), s.after);
        EXPECT_EQ (w->headerBar.statusLabel.getText(), s.status);
    }
    // The menu's item runs the same flip, and the snap sub-menu ticks the shown grid.
    const auto flip = findItem (*w, editMenu, "Flip GRID <-> SLIP");
    ASSERT_TRUE (flip.action != nullptr);
    flip.action();
    EXPECT_EQ (w->headerBar.snapBox.getSelectedId(), 1);
    const auto snap = findItem (*w, editMenu, "Snap Grid");
    EXPECT_EQ (textsOf (snap.sub).joinIntoString (","), "off (SLIP),bar,1/4,1/8,1/16,1/32");
    EXPECT_TRUE (snap.sub[0].ticked);
    snap.sub[3].action();
    pump (50); // the chooser tells its listeners asynchronously
    EXPECT_EQ (w->headerBar.snapBox.getSelectedId(), 4);
}

TEST_F (WindowFixture, TheAgentAndSettingsMenusReadTheirSourcesAfresh)
{
    auto w = openWindow();
    const juce::String longDesc = "writes whole arrangements from a single sketch idea, never asks";
    root.getChildFile ("agent/personas.json")
        .replaceWithText (R"({"producer": {"label": "Producer", "desc": ")" + longDesc + R"("}, "quiet": {"label": "Quiet", "desc": ""}})");
    auto personas = findItem (*w, agentMenu, "Persona (behavioral contract)");
    ASSERT_EQ (personas.sub.size(), 2u);
    EXPECT_EQ (personas.sub[0].text, "Producer  -  " + longDesc.substring (0, 46));
    EXPECT_EQ (personas.sub[1].text, "Quiet");
    personas.sub[1].action();
    EXPECT_TRUE (findItem (*w, agentMenu, "Persona").sub[1].ticked);

    // A broken file gives an empty sub-menu.
    root.getChildFile ("agent/personas.json").replaceWithText ("{ nope");
    EXPECT_TRUE (findItem (*w, agentMenu, "Persona").sub.empty());

    // The crash logs: the items are there, enabled only while the file exists.
    EXPECT_FALSE (findItem (*w, agentMenu, "Reveal Agent Crash Log").enabled);
    root.getChildFile ("agent/ipc").createDirectory();
    root.getChildFile ("agent/ipc/sidecar_crash.log").replaceWithText ("boom");
    EXPECT_TRUE (findItem (*w, agentMenu, "Reveal Agent Crash Log").enabled);
    EXPECT_FALSE (findItem (*w, settingsMenu, "Reveal App Crash Log").enabled);

    // Level matching from the menu flips the stand's setting and its tick.
    const bool before = w->takeStand.levelMatch;
    auto match = findItem (*w, settingsMenu, "Level-match auditions");
    EXPECT_EQ (match.ticked, before);
    match.action();
    EXPECT_EQ (w->takeStand.levelMatch, ! before);
    EXPECT_EQ (findItem (*w, settingsMenu, "Level-match auditions").ticked, ! before);
    EXPECT_TRUE (activitySink().recordedTexts().contains (juce::String ("[ui] level-matched auditions ") + (before ? "off" : "on")));
    // The MATCH jewel runs the same switch and says where it came from.
    ASSERT_TRUE (w->proposalDeck.onLevelMatch);
    w->proposalDeck.onLevelMatch();
    EXPECT_EQ (w->takeStand.levelMatch, before);
    EXPECT_TRUE (activitySink().recordedTexts().contains (juce::String ("[ui] level-matched auditions ") + (before ? "on" : "off")
                                                          + " (the MATCH jewel toggles it)"));

    // UI scale: the six sizes, 100 % ticked at the start; a pick scales the whole program.
    auto scale = findItem (*w, viewMenu, "UI Scale - whole program");
    EXPECT_EQ (textsOf (scale.sub).joinIntoString (","), "80%,90%,100%,110%,125%,150%");
    EXPECT_TRUE (scale.sub[2].ticked);
    scale.sub[4].action();
    EXPECT_NEAR (w->programMenus.uiScale, 1.25, 1e-9);
    EXPECT_TRUE (findItem (*w, viewMenu, "UI Scale").sub[4].ticked);
    findItem (*w, viewMenu, "UI Scale").sub[2].action();

    // No MIDI bindings learned: one disabled placeholder, which the corpus leaves out.
    auto bindings = findItem (*w, settingsMenu, "MIDI Bindings (0)");
    ASSERT_EQ (bindings.sub.size(), 1u);
    EXPECT_EQ (bindings.sub[0].text, "(none learned - shift+click a mixer strip)");
    EXPECT_FALSE (bindings.sub[0].enabled);

    // The key help from the menu; the gesture map item is its toggle.
    findItem (*w, viewMenu, "Every Gesture").action();
    EXPECT_TRUE (w->viewState.helpShown);
    EXPECT_TRUE (findItem (*w, viewMenu, "Gesture Map").ticked);
    findItem (*w, viewMenu, "Gesture Map").action();
    EXPECT_FALSE (w->viewState.helpShown);
}

TEST_F (WindowFixture, TheRoomPlateRecordsTheSettingsMenuAndItsLampsFollowIt)
{
    const auto keymap = home.getChildFile (".config/mivodaw/keymap.json");
    keymap.getParentDirectory().createDirectory();
    keymap.replaceWithText (R"({"_dialect": "fl"})");
    auto w = openWindow();
    EXPECT_EQ (findItem (*w, settingsMenu, "Keymap dialect").text, "Keymap dialect  (fl)");

    const auto rows = w->collectRoomRows();
    juce::StringArray shown;
    for (const auto& r : rows)
        shown.add ((r.isHeader ? "# " : r.hasMenu ? "> " : "") + r.label);
    EXPECT_EQ (shown.joinIntoString ("\n"), "# THE ROOM\nAudio & MIDI Settings...\n> Keymap dialect\n> MIDI Bindings (0)\n"
                                            "# SYNC\n> MIDI Clock Out (sync gear)\nAbleton Link (session sync)\n"
                                            "Colour-safe palette (deuteranopia / protanopia)\n"
                                            "Level-match auditions (hear the take at the song's loudness)\n"
                                            "Bring back the last passed take\n# ENGINE\n> Audio Buffer Size\n> MIDI Inputs\n"
                                            "Rescan VST3 Plugins\nRebuild Engine From Song\n# SUPPORT\nReveal App Crash Log\nAbout MIVO DAW");
    for (const auto& r : rows)
        if (r.isHeader || r.hasMenu)
        {
            EXPECT_TRUE (r.enabled) << r.label;
        }
    ASSERT_TRUE (rows[2].hasMenu);
    EXPECT_EQ (rows[2].menu.getNumItems(), 6) << "the dialect row carries the dialect list";

    // The plate shows those rows; ticking level match from the menu bar lights its lamp at the next tick.
    auto& vault = w->settingsVault;
    w->setSize (1000, 800);
    vault.setBounds (w->getLocalBounds());
    vault.setVisible (true); // as the keycap button shows it
    ASSERT_TRUE (vault.isVisible());
    ASSERT_EQ (vault.items.size(), rows.size());
    const auto levelRow = 8;
    ASSERT_TRUE (vault.items[levelRow].label.startsWith ("Level-match"));
    const bool lit = vault.items[levelRow].lit;
    findItem (*w, settingsMenu, "Level-match auditions").action();
    EXPECT_EQ (vault.items[levelRow].lit, lit) << "not before the tick";
    vault.mouseButtonHeld = [] { return false; };
    vault.timerCallback();
    EXPECT_EQ (vault.items[levelRow].lit, ! lit);

    // A disabled row ignores the pointer and clicks.
    const auto picture = test::shoot (vault, "room_plate_1000x800.png");
    ASSERT_TRUE (picture.isValid());
    const auto bringBack = 9;
    ASSERT_FALSE (vault.items[bringBack].enabled);
    juce::Point<float> centre;
    for (const auto& z : vault.zones)
        if (z.index == bringBack)
            centre = { z.x + z.width / 2, z.y + z.height / 2 };
    ASSERT_NE (centre, juce::Point<float>());
    const auto status = w->headerBar.statusLabel.getText();
    vault.releaseAt (centre);
    EXPECT_EQ (w->headerBar.statusLabel.getText(), status);
    EXPECT_TRUE (vault.isVisible()) << "a click on the plate's row keeps the plate";

    // A click on an enabled row runs its menu item ("Rebuild Engine From Song").
    for (const auto& z : vault.zones)
        if (z.index == 14)
            vault.releaseAt ({ z.x + 5, z.y + 5 });
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "engine rebuilt");
}

TEST_F (WindowFixture, AMetronomeChoiceReachesTheEngineAndUiJson)
{
    auto w = openWindow();
    ASSERT_NE (w->engineLink.getEdit(), nullptr);
    w->programMenus.clickPick ({ commands::ClickPick::countIn, 3, 0.0f, "2 beats" });
    EXPECT_EQ (w->engineLink.click.countIn, 3);
    EXPECT_EQ ((int) w->engineLink.getEdit()->getCountInMode(), 3) << "two beats";
    EXPECT_EQ (getUiSetting ("clickCountIn"), "3");
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "record counts in 2 beats of click first");
    w->programMenus.clickPick ({ commands::ClickPick::volume, 0, 0.3f, "quiet" });
    EXPECT_NEAR (w->engineLink.getEdit()->clickTrackGain.get(), 0.3f, 1e-6);
}

namespace
{
// The newest top-level component on the desktop that is not the window.
juce::Component* newestPopup (juce::Component* window)
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* c = desktop.getComponent (i); c != window && c->isVisible() && c->getWidth() > 0)
            return c;
    return nullptr;
}
} // namespace

TEST_F (WindowFixture, EachMenuThePaletteTheVeilAndTheAboutBoxOnScreen)
{
    root.getChildFile ("agent/personas.json").replaceWithText (R"({"producer": {"label": "Producer", "desc": "makes whole songs"}})");
    auto w = openWindow();
    w->setSize (1440, 900);
    w->addToDesktop (0);
    w->setVisible (true);
    pump (50);

    // Each menu of the bar, open.
    for (int i = 0; i < 6; ++i)
    {
        SCOPED_TRACE (i);
        auto menu = w->getMenuForIndex (i, {});
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea ({ 40 + 60 * i, 40, 10, 10 }));
        // Pictured at once: without a focused window (no window manager) the
        // menu closes itself at its first timer tick.
        juce::Component::SafePointer<juce::Component> popup (newestPopup (w.get()));
        ASSERT_NE (popup, nullptr);
        EXPECT_GT (popup->getHeight(), 100);
        test::shoot (*popup, ("menu_" + w->getMenuBarNames()[i].toLowerCase() + ".png").toRawUTF8());
        juce::PopupMenu::dismissAllActiveMenus();
        ASSERT_TRUE (pumpUntil ([&] { return newestPopup (w.get()) == nullptr; }, 5000));
    }

    // The palette with a "/" query and with an "@" query.
    for (const auto& [text, shot] : { std::pair { "/loop", "palette_slash.png" }, std::pair { "@", "palette_mention.png" } })
    {
        w->promptBox.setText (text, true);
        pump (150);
        pumpUntil ([&w] { return w->paletteDrop.getAlpha() >= 1.0f; }, 2000); // its fade-in
        ASSERT_TRUE (w->paletteDrop.isVisible()) << text;
        EXPECT_GE (w->paletteDrop.getWidth(), 330);
        test::shoot (*w, shot);
    }
    w->promptBox.setText ("/zzz", true);
    pump (150);
    EXPECT_FALSE (w->paletteDrop.isVisible()) << "no command matches";
    w->promptBox.setText ({}, true);
    pump (150);

    // The veil with seven files.
    const juce::StringArray seven { "/a/one.mid", "/a/two.txt", "/a/three.json", "/a/four.dsp", "/a/five.flp", "/a/six.wav", "/a/seven.als" };
    w->fileDragEnter (seven, 700, 400);
    EXPECT_TRUE (w->dropVeil.isVisible());
    EXPECT_EQ (w->dropVeil.items.size(), 5u);
    EXPECT_EQ (w->dropVeil.moreCount, 2);
    EXPECT_TRUE (w->dropVeil.audioIncoming);
    test::shoot (*w, "drop_veil_seven_files.png");
    w->fileDragExit (seven);
    EXPECT_FALSE (w->dropVeil.isVisible());

    // The About box.
    findItem (*w, settingsMenu, "About MIVO DAW").action();
    ASSERT_TRUE (pumpUntil ([&] { return dynamic_cast<juce::AlertWindow*> (newestPopup (w.get())) != nullptr; }, 5000));
    pump (80);
    juce::Component::SafePointer<juce::AlertWindow> about (dynamic_cast<juce::AlertWindow*> (newestPopup (w.get())));
    ASSERT_NE (about, nullptr);
    EXPECT_EQ (about->getName(), "MIVO DAW");
    test::shoot (*about, "about_box.png");
    about->exitModalState (0);
    pump (50);
    w->removeFromDesktop();
}

TEST_F (WindowFixture, FilesAndRailItemsDroppedOnTheWindow)
{
    auto w = openWindow();
    w->setSize (1440, 900);
    ASSERT_GE (w->lanes.size(), 3);
    const auto tracks = (int) w->session.song.tracks.size();
    ASSERT_GE (tracks, 3);

    // Hovering lane 2 lights lane 2 only; leaving clears it.
    const auto* lane2 = w->lanes[2];
    w->fileDragEnter ({ "/a/kick.wav" }, lane2->getX() + 300, lane2->getY() + 3);
    for (int i = 0; i < w->lanes.size(); ++i)
        EXPECT_EQ (w->lanes[i]->dropHover, i == 2) << i;
    w->fileDragExit ({});
    for (auto* lane : w->lanes)
        EXPECT_FALSE (lane->dropHover);

    // A drop on the chat attaches every file to the song's inbox and imports none.
    const auto tracksBefore = w->session.song.tracks.size();
    if (w->chatPanel.isVisible() && ! w->chatPanel.getBounds().isEmpty())
    {
        const auto sources = test::makeTempFolder ("chatdrop");
        sources.getChildFile ("notes.txt").replaceWithText ("words");
        sources.getChildFile ("kick.wav").replaceWithText ("not really audio");
        const auto c = w->chatPanel.getBounds().getCentre();
        w->filesDropped ({ sources.getChildFile ("notes.txt").getFullPathName(),
                           sources.getChildFile ("kick.wav").getFullPathName() }, c.x, c.y);
        const auto inbox = attach::inboxFolder (w->paths.root, w->session.songName);
        EXPECT_TRUE (inbox.getChildFile ("notes.txt").existsAsFile());
        EXPECT_TRUE (inbox.getChildFile ("kick.wav").existsAsFile());
        EXPECT_EQ (w->session.song.tracks.size(), tracksBefore);
    }

    // Refused files, hostile ones too: one line on the status, nothing runs.
    const auto scratch = test::makeTempFolder ("drops");
    const auto planted = juce::File::getCurrentWorkingDirectory().getChildFile ("x");
    const bool plantedBefore = planted.exists();
    const juce::String hostile[] { scratch.getChildFile ("$(touch x).txt").getFullPathName(),
                                   scratch.getChildFile ("line\nbreak.txt").getFullPathName(),
                                   scratch.getChildFile (juce::String::repeatedString ("a", 4000) + ".wav").getFullPathName(),
                                   scratch.getFullPathName() };
    for (const auto& path : hostile)
    {
        w->filesDropped ({ path }, lane2->getX() + 400, lane2->getY() + 3);
        const auto status = w->headerBar.statusLabel.getText();
        EXPECT_TRUE (status.startsWith ("can't")) << status.substring (0, 120);
        EXPECT_FALSE (status.containsAnyOf ("\r\n"));
        EXPECT_LE (status.length(), 200);
    }
    EXPECT_EQ (planted.exists(), plantedBefore) << "a name is never run";
    const auto unreadable = scratch.getChildFile ("locked.wav");
    unreadable.replaceWithText ("RIFF");
    unreadable.setReadOnly (true);
    ::chmod (unreadable.getFullPathName().toRawUTF8(), 0);
    w->filesDropped ({ unreadable.getFullPathName() }, lane2->getX() + 400, lane2->getY() + 3);
    if (! unreadable.hasReadAccess()) // not when the tests run as root
    {
        EXPECT_EQ (w->headerBar.statusLabel.getText(), "can't read locked.wav");
    }
    ::chmod (unreadable.getFullPathName().toRawUTF8(), 0644);

    // Each route lands through the window: the veil offers it, the drop on
    // lane 2 changes that lane (a MIDI file's notes, a Faust voice) or says
    // what it did (a loop file that does not read); a project goes to its importer.
    {
        const auto files = test::makeTempFolder ("routes");
        const auto midi = files.getChildFile ("riff.mid");
        const auto bytes = test::oneNoteFile (480, 960, 100);
        ASSERT_TRUE (midi.replaceWithData (bytes.getData(), bytes.getSize()));
        w->fileDragEnter ({ midi.getFullPathName() }, lane2->getX() + 300, lane2->getY() + 3);
        ASSERT_EQ (w->dropVeil.items.size(), 1u);
        EXPECT_TRUE (w->dropVeil.items[0].routable);
        test::shoot (*w, "drop_veil_midi.png");
        const auto notesBefore = w->session.song.tracks[2].notes.size();
        const auto x = lane2->getX() + lane2->getWidth() / 2;
        w->filesDropped ({ midi.getFullPathName() }, x, lane2->getY() + 3);
        ASSERT_EQ (w->session.song.tracks[2].notes.size(), notesBefore + 1);
        const auto& note = w->session.song.tracks[2].notes.back();
        EXPECT_DOUBLE_EQ (note.start, editing::dropBarStart (w->session.song, w->laneStack.dropBeatOnLane (2, x)) + 1.0);
        EXPECT_TRUE (w->laneStack.binder.selection.notesOf (2).contains (notesBefore));
        EXPECT_TRUE (w->headerBar.statusLabel.getText().startsWith ("THE THRESHOLD: 1 notes -> " + w->session.song.tracks[2].name));

        const auto loop = files.getChildFile ("other.json");
        loop.replaceWithText ("{}");
        auto before = songToText (w->session.song);
        w->filesDropped ({ loop.getFullPathName() }, x, lane2->getY() + 3);
        EXPECT_EQ (songToText (w->session.song), before);
        EXPECT_TRUE (activitySink().recordedTexts().contains ("[ui] bad loop file"));

        const auto voice = files.getChildFile ("dropvoice.dsp");
        voice.replaceWithText ("import(\"stdfaust.lib\");\nprocess = no.noise * 0.01;\n");
        w->filesDropped ({ voice.getFullPathName() }, x, lane2->getY() + 3);
        EXPECT_EQ (w->session.song.tracks[2].sourceRef, "dropvoice");
        EXPECT_TRUE (w->paths.below ("instruments/dropvoice.dsp").existsAsFile());
        w->paths.below ("instruments/dropvoice.dsp").deleteFile();

        const auto set = files.getChildFile ("set.als");
        set.replaceWithText ("not a set");
        before = songToText (w->session.song);
        w->filesDropped ({ set.getFullPathName() }, x, lane2->getY() + 3);
        // Its importer is not shipped: the drop reaches it and says so.
        EXPECT_TRUE (activitySink().recordedTexts().contains ("ERROR: Ableton Live import needs tools/als_import.py, which this build does not ship"));
        EXPECT_EQ (songToText (w->session.song), before);
        test::fakeTool (root, "als_import.py", "");
        w->filesDropped ({ set.getFullPathName() }, x, lane2->getY() + 3);
        EXPECT_EQ (w->agentLink.tools.connectors.job.title, "als_import: set.als");
    }

    // Rail items: a groove on the bare canvas asks for a lane; outside the canvas nothing lands.
    const auto& ruler = w->views.ruler;
    ASSERT_TRUE (ruler.isVisible());
    w->itemDroppedAt ("GROOVES\nswing 58", { ruler.getX() + 50, ruler.getBottom() + 5 });
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "a groove needs a target - drop it ON a lane to apply the feel");
    w->itemDroppedAt ("KITS\n808", { ruler.getX() + 50, ruler.getY() - 5 });
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "drop sounds on the canvas or a lane (loops too)");
    EXPECT_EQ ((int) w->session.song.tracks.size(), tracks);
    w->itemDroppedAt ("INSTRUMENTS\nrhodes", { ruler.getX() + 50, ruler.getBottom() + 5 });
    EXPECT_EQ ((int) w->session.song.tracks.size(), tracks + 1);

    // With the mixer up the window takes no internal drag.
    juce::DragAndDropTarget::SourceDetails details (juce::var ("KITS\n808"), nullptr, {});
    EXPECT_TRUE (w->isInterestedInDragSource (details));
    w->views.mixerPanel.setVisible (true);
    EXPECT_FALSE (w->isInterestedInDragSource (details));
    w->views.mixerPanel.setVisible (false);

    // A lane header dragged out is a .mid file of its notes.
    juce::String name;
    for (const auto& t : w->session.song.tracks)
        if (! t.notes.empty())
        {
            name = t.name;
            break;
        }
    ASSERT_TRUE (name.isNotEmpty());
    juce::StringArray files;
    bool canMove = true;
    juce::DragAndDropTarget::SourceDetails lane (juce::var ("CTX\ntrack\n" + name), nullptr, {});
    ASSERT_TRUE (w->shouldDropFilesWhenDraggedExternally (lane, files, canMove));
    EXPECT_FALSE (canMove);
    ASSERT_EQ (files.size(), 1);
    EXPECT_TRUE (juce::File (files[0]).existsAsFile());
    EXPECT_TRUE (files[0].endsWith (".mid"));
    juce::File (files[0]).deleteFile();
}

TEST_F (WindowFixture, ThePaletteFadesInToFullOpacityOnTheClock)
{
    test::FakeClock clock;
    auto w = openWindow();
    w->setSize (1440, 900);
    w->promptBox.setText ("/loop", true);
    pump (20); // the text-change message
    ASSERT_TRUE (w->paletteDrop.isVisible());
    EXPECT_FLOAT_EQ (w->paletteDrop.getAlpha(), 0.0f) << "it appears transparent";
    clock.advance (50);
    w->paletteDesk.stepFade();
    EXPECT_NEAR (w->paletteDrop.getAlpha(), 0.5f, 0.01f);
    w->promptBox.setText ("/loo", true);
    pump (20); // another keystroke keeps the fade going
    EXPECT_NEAR (w->paletteDrop.getAlpha(), 0.5f, 0.01f);
    clock.advance (50);
    w->paletteDesk.stepFade();
    EXPECT_FLOAT_EQ (w->paletteDrop.getAlpha(), 1.0f) << "fully opaque once the fade is over";
    clock.advance (5000);
    w->promptBox.setText ("/loop", true);
    pump (20); // the text-change message
    EXPECT_FLOAT_EQ (w->paletteDrop.getAlpha(), 1.0f);

    // Hidden and shown again: a fresh fade from transparent.
    w->promptBox.setText ({}, true);
    pump (20); // the text-change message
    EXPECT_FALSE (w->paletteDrop.isVisible());
    w->promptBox.setText ("/grid", true);
    pump (20); // the text-change message
    ASSERT_TRUE (w->paletteDrop.isVisible());
    EXPECT_FLOAT_EQ (w->paletteDrop.getAlpha(), 0.0f);
    clock.advance (100);
    w->paletteDesk.stepFade();
    EXPECT_FLOAT_EQ (w->paletteDrop.getAlpha(), 1.0f);
}

TEST_F (WindowFixture, CanvasClicksOpenMenusAndNeverAddATrack)
{
    auto w = openWindow();
    w->setSize (1440, 2200); // tall enough for bare canvas under the song's lanes (140 px at most each)
    const auto tracks = w->session.song.tracks.size();

    // The right-click menu: the add-track menu's door and a disabled hint.
    juce::StringArray texts;
    std::function<void()> addTrack;
    const auto menu = w->trackMenus.canvasMenu(); // the iterator holds a reference: the menu must outlive it
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        texts.add (item.text + (item.isEnabled ? "" : " (off)"));
        if (item.text == "Add track...")
            addTrack = item.action;
    }
    EXPECT_EQ (texts.joinIntoString ("|"), "Add track...|Paste a sound here: drag from Files / Sounds rails (off)");
    ASSERT_TRUE (addTrack);
    addTrack(); // opens the add-track menu; a track comes only from a pick in it
    EXPECT_EQ (w->session.song.tracks.size(), tracks);
    juce::PopupMenu::dismissAllActiveMenus();
    pump (50);

    // Real clicks on the bare canvas, each button, and one outside it.
    const auto zone = w->views.dropZoneRect;
    ASSERT_FALSE (zone.isEmpty());
    const auto click = [&w] (juce::Point<int> at, juce::ModifierKeys mods)
    {
        const auto p = at.toFloat();
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), p, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                  w.get(), w.get(), juce::Time(), p, juce::Time(), 1, false);
        w->mouseDown (e);
    };
    // A shown menu is a window of its own on the desktop (the window under test is not on it).
    const auto openMenus = [] { return juce::Desktop::getInstance().getNumComponents(); };
    const auto closeMenus = [openMenus]
    {
        juce::PopupMenu::dismissAllActiveMenus();
        return pumpUntil ([openMenus] { return openMenus() == 0; }, 5000);
    };
    ASSERT_TRUE (closeMenus());
    for (const auto button : { juce::ModifierKeys::leftButtonModifier, juce::ModifierKeys::rightButtonModifier })
    {
        SCOPED_TRACE (button);
        click (zone.getCentre(), juce::ModifierKeys (button));
        EXPECT_EQ (openMenus(), 1) << "a menu opens";
        EXPECT_EQ (w->session.song.tracks.size(), tracks);
        ASSERT_TRUE (closeMenus());
    }
    // Above the bare canvas (on the lanes' side) and with the mixer up: nothing.
    click ({ zone.getX() + 10, zone.getY() - 10 }, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (openMenus(), 0);
    w->views.mixerPanel.setVisible (true);
    click (zone.getCentre(), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (openMenus(), 0);
    w->views.mixerPanel.setVisible (false);
    EXPECT_EQ (w->session.song.tracks.size(), tracks);
    ASSERT_TRUE (closeMenus());
}

TEST_F (WindowFixture, TheRackItemsOpenTheRackAndTheJamItemFollowsItsPlayer)
{
    auto w = openWindow();
    w->setSize (1440, 900);
    w->viewState.fxRackOpen = false;
    w->resized();
    ASSERT_FALSE (w->fxRack.isVisible());
    const auto tail = juce::String (" - knobs edit live AND persist; ctrl+click a module = agent context");

    // On the selected track.
    w->laneStack.binder.selection.selectedTrack = 1;
    auto fx = findItem (*w, editMenu, "FX Rack on Selection");
    ASSERT_TRUE (fx.enabled);
    fx.action();
    EXPECT_TRUE (w->viewState.fxRackOpen);
    EXPECT_TRUE (w->fxRack.isVisible());
    EXPECT_EQ (w->fxRack.kind, FxRackPanel::Kind::track);
    EXPECT_EQ (w->fxRack.targetIndex, 1);
    EXPECT_EQ (w->fxRack.modules.size(), (int) w->session.song.tracks[1].fx.size());
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "rack: " + w->session.song.tracks[1].name + tail);

    // On the master, from any selection.
    findItem (*w, editMenu, "Master Rack + Verdict").action();
    EXPECT_EQ (w->fxRack.kind, FxRackPanel::Kind::master);
    ASSERT_TRUE (w->fxRack.targetLevel);
    w->engineLink.masterLevelDb = -7.5f;
    EXPECT_EQ (w->fxRack.targetLevel(), -7.5f); // the meters read the master's level
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "rack: MASTER" + tail);

    // A lane's rack button opens the rack on its own track.
    ASSERT_GT (w->lanes.size(), 0);
    ASSERT_TRUE (w->lanes[0]->onOpenRack);
    w->lanes[0]->onOpenRack();
    EXPECT_EQ (w->fxRack.kind, FxRackPanel::Kind::track);
    EXPECT_EQ (w->fxRack.targetIndex, 0);
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "rack: " + w->session.song.tracks[0].name + tail);

    // The jam item is ticked while a jam is armed or runs.
    EXPECT_FALSE (findItem (*w, viewMenu, "Jam: the AI band plays the room").ticked);
    w->jamSession.armBeat = 4.0;
    EXPECT_TRUE (findItem (*w, viewMenu, "Jam: the AI band plays the room").ticked);
    w->jamSession.armBeat = -1.0;
    EXPECT_FALSE (findItem (*w, viewMenu, "Jam: the AI band plays the room").ticked);
}

namespace
{
// A Link session that never touches the network.
struct QuietLinkSession : audio::AbletonLink::Backend
{
    bool enabled = false, sync = false;
    int peers = 0;
    void setEnabled (bool on) override { enabled = on; }
    bool isEnabled() const override { return enabled; }
    int getNumPeers() const override { return peers; }
    void enableStartStopSync (bool on) override { sync = on; }
    bool isStartStopSyncEnabled() const override { return sync; }
    double getTempo() const override { return 120.0; }
    void setTempo (double) override {}
    bool isPlaying() const override { return false; }
    void setIsPlaying (bool) override {}
    double getBeatNow (double) const override { return 0.0; }
};
} // namespace

TEST_F (WindowFixture, TheLinkItemSwitchesTheEditsLinkAndSaysSo)
{
    // Every Link session of this test is the quiet one.
    auto session = std::make_shared<QuietLinkSession>();
    audio::AbletonLink::setBackendFactory ([session] { return std::static_pointer_cast<audio::AbletonLink::Backend> (session); });
    struct Restore
    {
        ~Restore() { audio::AbletonLink::setBackendFactory ({}); }
    } restore;
    auto w = openWindow();
    ASSERT_NE (w->engineLink.getEdit(), nullptr);
    ASSERT_EQ (audio::AbletonLink::getSharedBackend().get(), session.get()) << "never the real session";

    auto link = findItem (*w, settingsMenu, "Ableton Link (session sync)");
    EXPECT_EQ (link.text, "Ableton Link (session sync)");
    EXPECT_FALSE (link.ticked);
    ASSERT_TRUE (link.enabled);
    link.action();
    EXPECT_TRUE (w->engineLink.linkEnabled);
    EXPECT_TRUE (session->enabled);
    EXPECT_TRUE (session->sync);
    EXPECT_TRUE (activitySink().recordedTexts().contains ("[ui] Ableton Link ON - apps and gear on this network share tempo + start/stop"))
        << activitySink().recordedTexts().joinIntoString ("\n");
    session->peers = 2;
    link = findItem (*w, settingsMenu, "Ableton Link (session sync)");
    EXPECT_TRUE (link.ticked);
    EXPECT_EQ (link.text, "Ableton Link (session sync)  -  2 peer(s)");

    link.action();
    EXPECT_FALSE (w->engineLink.linkEnabled);
    EXPECT_FALSE (session->enabled);
    EXPECT_FALSE (session->sync);
    EXPECT_TRUE (activitySink().recordedTexts().contains ("[ui] Ableton Link off"));
    EXPECT_EQ (findItem (*w, settingsMenu, "Ableton Link (session sync)").text, "Ableton Link (session sync)");
    w.reset();
}

TEST_F (WindowFixture, ForgettingMidiBindingsOneOrAllIsAnUndoableEdit)
{
    auto w = openWindow();
    auto song = w->session.song;
    ASSERT_GE (song.tracks.size(), 1u);
    const auto track = song.tracks[0].name;
    song.midiMap = { { 21, track, "gain" }, { 22, track, "pan" }, { 23, track, "send" } };
    w->studio.commit (std::move (song), "learn");

    const auto bindings = [&w] { return findItem (*w, settingsMenu, "MIDI Bindings"); };
    auto item = bindings();
    ASSERT_TRUE (item.found);
    EXPECT_EQ (item.text, "MIDI Bindings (3)");
    ASSERT_EQ (item.sub.size(), 5u); // three bindings, a separator, forget all
    EXPECT_EQ (item.sub[1].text, "CC 22  ->  " + track + ".pan   (click to forget)");
    item.sub[1].action();
    ASSERT_EQ (w->session.song.midiMap.size(), 2u);
    EXPECT_EQ (w->session.song.midiMap[0].cc, 21);
    EXPECT_EQ (w->session.song.midiMap[1].cc, 23) << "only the clicked binding goes";

    item = bindings();
    EXPECT_EQ (item.text, "MIDI Bindings (2)");
    ASSERT_FALSE (item.sub.empty());
    EXPECT_EQ (item.sub.back().text, "Forget ALL bindings");
    item.sub.back().action();
    EXPECT_TRUE (w->session.song.midiMap.empty());
    item = bindings();
    ASSERT_EQ (item.sub.size(), 1u);
    EXPECT_EQ (item.sub[0].text, "(none learned - shift+click a mixer strip)");
    EXPECT_FALSE (item.sub[0].enabled);

    findItem (*w, editMenu, "Undo").action();
    EXPECT_EQ (w->session.song.midiMap.size(), 2u) << "forgetting all is one undo step";
}

TEST_F (WindowFixture, TheBufferSizeMenuOffersFiveSizesAndAPickNeverCrashesWithoutADevice)
{
    auto w = openWindow();
    const auto item = findItem (*w, settingsMenu, "Audio Buffer Size");
    ASSERT_TRUE (item.found);
    ASSERT_EQ (item.sub.size(), 5u);
    auto* manager = w->engineLink.getDeviceManager();
    auto* device = manager != nullptr ? manager->getCurrentAudioDevice() : nullptr;
    const int current = device != nullptr ? device->getCurrentBufferSizeSamples() : 0;
    for (const auto& s : item.sub)
        EXPECT_EQ (s.ticked, s.text.getIntValue() == current) << s.text;
    for (const auto& s : item.sub)
        if (s.text.getIntValue() != current)
        {
            s.action();
            if (device != nullptr && manager->getCurrentAudioDevice() != nullptr
                && manager->getCurrentAudioDevice()->getAvailableBufferSizes().contains (s.text.getIntValue()))
            {
                EXPECT_EQ (manager->getCurrentAudioDevice()->getCurrentBufferSizeSamples(), s.text.getIntValue());
            }
            break;
        }
}

TEST_F (WindowFixture, ATwoGigabyteDropIsNeverReadWhole)
{
    auto w = openWindow();
    w->setSize (1440, 900);
    ASSERT_GE (w->lanes.size(), 1);
    const auto scratch = test::makeTempFolder ("bigdrop");
    const auto big = scratch.getChildFile ("huge.wav");
    ASSERT_TRUE (big.create().wasOk());
    // Sparse: no blocks on disk, 2 GB long.
    ASSERT_EQ (::truncate (big.getFullPathName().toRawUTF8(), (off_t) 2 * 1024 * 1024 * 1024), 0);
    ASSERT_EQ (big.getSize(), (juce::int64) 2 * 1024 * 1024 * 1024);

    w->importDesk.drops.exists = [] (const juce::File&) { return false; }; // no decoder program
    juce::StringArray notes;
    const auto cards = w->studio.statusLine.listen ([&notes] (const studio::StatusNotice& n)
    {
        if (n.kind == studio::StatusNotice::Kind::card)
            notes.add (n.text);
    });
    const auto clips = [&w]
    {
        size_t n = 0;
        for (const auto& t : w->session.song.tracks)
            n += t.audioClips.size();
        return n;
    };
    const auto before = clips();
    const auto* lane = w->lanes[0];
    w->filesDropped ({ big.getFullPathName() }, lane->getX() + 400, lane->getY() + 3);
    EXPECT_EQ (clips(), before) << "zeros are no audio";
    EXPECT_EQ (w->importDesk.drops.pending(), 0u);
    ASSERT_EQ (notes.size(), 1);
    EXPECT_EQ (notes[0], "can't read huge.wav (install ffmpeg for mp3/m4a)");
    big.deleteFile();
}

// A file dropped while the agent's stage hides the lanes lands and brings the
// lanes back, so the user sees where it went.
TEST_F (WindowFixture, ADropWhileTheStageIsUpBringsTheLanesBack)
{
    auto w = openWindow();
    w->setSize (1440, 900);
    w->setAgentMode (true);
    ASSERT_TRUE (w->agentMode());
    const auto notesBefore = w->session.song.tracks.front().notes.size();
    w->importMediaFiles (test::sourceRoot().getChildFile ("app/tests/fixtures/rigs/hands.mid"), 0, 0.0);
    EXPECT_GT (w->session.song.tracks.front().notes.size(), notesBefore);
    EXPECT_FALSE (w->agentMode());
    ASSERT_GT (w->lanes.size(), 0);
    EXPECT_TRUE (w->lanes[0]->isVisible());

    // A file the program does not take leaves the stage up.
    w->setAgentMode (true);
    const auto notes = test::makeTempFolder ("stage_drop").getChildFile ("notes.txt");
    notes.replaceWithText ("words");
    w->importMediaFiles (notes, 0, 0.0);
    EXPECT_TRUE (w->agentMode());
}
