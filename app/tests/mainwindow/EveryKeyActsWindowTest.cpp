// Every record of the key map, pressed in the window: each key (or, for a
// record without one, the command itself) reaches an action that changes
// what the window holds, or says in one line that its feature is not in this
// build yet. One table: a record's setup makes its condition hold, and the
// parts of the window's state it must change are named.
#include "MainWindowTestSupport.h"
#include "studio/Clipboard.h"
#include "takes/TakeReview.h"

using namespace mivodaw;
using test::WindowFixture;

namespace
{
// The observable state of the window, part by part.
using State = std::map<std::string, std::string>;

std::string str (const juce::String& s) { return s.toStdString(); }
std::string str (double v) { return juce::String (v, 6).toStdString(); }
std::string str (bool v) { return v ? "yes" : "no"; }

State stateOf (MainComponent& w)
{
    State s;
    const auto& sel = w.laneStack.binder.selection;
    s["status"] = str (w.headerBar.statusLabel.getText());
    s["song"] = str (songToText (w.session.song));
    s["undo"] = str ((double) w.session.history.undoTexts.size()) + "/" + str ((double) w.session.history.redoTexts.size());
    s["saved"] = str ((double) w.session.lastSaveMs);
    s["playing"] = str (w.engineLink.isPlaying());
    s["position"] = str (std::round (w.engineLink.positionSeconds() * 10.0) / 10.0);
    s["loop"] = str (w.headerBar.loopButton.getToggleState()) + " " + str (w.engineLink.loopStart) + " " + str (w.engineLink.loopEnd);
    s["view"] = str ((double) (int) w.currentMainView()) + " roll " + str (w.pianoRoll.isVisible()) + " score "
                + str (w.views.scorePage.isVisible()) + " live " + str (w.liveGrid.isVisible()) + " factory "
                + str (w.factoryPanel.isVisible()) + " mixer " + str (w.views.mixerPanel.isVisible());
    s["dock"] = str (w.viewState.mixDockOn);
    s["stage"] = str (w.agentMode());
    s["inspector"] = str (w.viewState.inspectorOpen);
    s["zoom"] = str (w.viewState.pixelsPerBeat) + " " + str (w.viewState.viewStartBeat);
    s["scale"] = str (w.programMenus.uiScale);
    s["grid"] = str ((double) w.headerBar.snapBox.getSelectedId());
    s["typing"] = str (w.typingDesk.typing.typingOn);
    s["prompt"] = str (w.promptBox.getText()) + " palette " + str (w.paletteDrop.isVisible());
    s["scene"] = str ((double) w.liveGrid.currentScene);
    s["selection"] = str ((double) sel.noteSelection.size()) + " " + str ((double) sel.clipSelection.size()) + " "
                     + str ((double) (sel.noteSelection.empty() ? 0 : sel.noteSelection.begin()->second.size()));
    s["take"] = str (w.takeStand.auditioningTake) + " " + str (w.takeStand.listeningTake) + " " + str (w.takeStand.keepPending) + " "
                + str (w.takeStand.passArmed) + " " + str ((double) w.takeStand.heldBackNotes.size());
    s["voice"] = str (w.voiceMicButton.ear.voiceOn);
    s["model"] = str (w.actions.modelChoice);
    s["clipboard"] = str (studio::clipboard().text());
    s["help"] = str (w.viewState.helpShown);
    return s;
}

juce::StringArray changedParts (const State& a, const State& b)
{
    juce::StringArray parts;
    for (const auto& [k, v] : a)
        if (b.at (k) != v)
            parts.add (k);
    return parts;
}

// The key press a record is bound to: its key, or its typed character.
std::optional<juce::KeyPress> keyOf (const studio::Command& c)
{
    if (c.character != 0)
        return juce::KeyPress ((int) juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) c.character), 0, (juce::juce_wchar) c.character);
    if (c.key.getKeyCode() != 0)
        return c.key;
    return std::nullopt;
}

struct KeysWindow : WindowFixture
{
    KeysWindow() { studio::clipboard().useStringForTesting(); }
    ~KeysWindow() override { studio::clipboard().restoreSystem(); }
};

using Prepare = std::function<void (MainComponent&, juce::File)>;

// A take on the stand: the song with three notes added to its first track.
void putTakeOnTheStand (MainComponent& w, juce::File root)
{
    auto take = w.session.song;
    for (double b : { 8.0, 9.0, 10.0 })
        take.tracks[0].notes.push_back ({ b, 0.5, 76, 0.8, 1.0, {} });
    ASSERT_TRUE (saveSong (take, root.getChildFile ("songs/_prop_" + w.session.songName + ".json")));
    w.takeDesk.ownReview->loadTake ("_prop_" + w.session.songName);
    ASSERT_TRUE (w.takeStand.hasPendingTake);
}

// The first note of the song that is its own (not one a pattern clip makes).
void selectFirstNote (MainComponent& w, juce::File)
{
    auto& song = w.session.song;
    for (int t = 0; t < (int) song.tracks.size(); ++t)
        for (size_t i = 0; i < song.tracks[(size_t) t].notes.size(); ++i)
            if (song.tracks[(size_t) t].notes[i].id.isEmpty())
            {
                w.laneStack.binder.selection.noteSelection = { { t, { i } } };
                w.laneStack.binder.selection.selectedTrack = t;
                return;
            }
    FAIL() << "the demo song has no notes of its own";
}

void anEdit (MainComponent& w, juce::File)
{
    auto s = w.session.song;
    s.bpm += 1.0;
    w.session.commit (s, "tempo");
}

void theLiveGridWithEightScenes (MainComponent& w, juce::File)
{
    auto s = w.session.song;
    for (auto& t : s.tracks)
    {
        t.slots.resize (8);
        for (auto& slot : t.slots)
        {
            slot.filled = true;
            slot.notes = { { 0.0, 1.0, 60, 0.8, 1.0, {} } };
        }
    }
    w.session.commit (s, "slots");
    w.pickViewAction (4);
    ASSERT_TRUE (w.liveGrid.isVisible());
}
} // namespace

TEST_F (KeysWindow, EveryRecordOfTheKeyMapActsOrSaysItIsNotBuiltYet)
{
    struct Row
    {
        const char* id;
        juce::StringArray changes; // the parts of the state that must change
        Prepare setup = {};
    };
    const std::vector<Row> rows {
        { "voice.talk", { "voice" } },
        { "view.chart", { "view" } },
        { "track.takes", { "status" } },
        { "track.duck", { "status" } },
        { "view.palette", { "prompt" } },
        { "transport.play", { "playing" } },
        { "transport.loop", { "loop" } },
        { "transport.loopSelection", { "loop" }, selectFirstNote },
        { "transport.home", { "position" }, [] (MainComponent& w, juce::File) { w.engineLink.seek (16.0); } },
        { "agent.fable", { "model" } },
        { "agent.voice", { "voice" } },
        { "view.zoomIn", { "zoom" } },
        { "view.zoomIn2", { "zoom" } },
        { "view.zoomOut", { "zoom" } },
        { "view.inspector", { "inspector" } },
        { "view.uiScaleUp", { "scale" } },
        { "view.uiScaleDown", { "scale" } },
        { "view.uiScaleReset", { "scale" }, [] (MainComponent& w, juce::File) { w.studio.commandTable.run ("view.uiScaleUp"); } },
        { "grid.flip", { "grid" } },
        { "live.scene1", { "scene" }, theLiveGridWithEightScenes },
        { "live.scene2", { "scene" }, theLiveGridWithEightScenes },
        { "live.scene3", { "scene" }, theLiveGridWithEightScenes },
        { "live.scene4", { "scene" }, theLiveGridWithEightScenes },
        { "live.scene5", { "scene" }, theLiveGridWithEightScenes },
        { "live.scene6", { "scene" }, theLiveGridWithEightScenes },
        { "live.scene7", { "scene" }, theLiveGridWithEightScenes },
        { "live.scene8", { "scene" }, theLiveGridWithEightScenes },
        { "view.arrange", { "view" }, [] (MainComponent& w, juce::File) { w.pickViewAction (3); } },
        { "view.mix", { "view" } },
        { "view.live", { "view" } },
        { "view.score", { "view" } },
        { "view.mixdock", { "dock" }, [] (MainComponent& w, juce::File) {
              // Room for the dock (with none, F10 says why and keeps the choice).
              w.setSize (1600, 1000);
              w.viewState.fxRackOpen = false;
              w.resized();
          } },
        { "view.factory", { "view" } },
        { "view.agentMode", { "stage" } },
        { "ask.inline", { "status" } },
        { "proposal.keep", { "take" }, putTakeOnTheStand },
        { "proposal.pass", { "take" }, putTakeOnTheStand },
        { "proposal.audition", { "take" }, putTakeOnTheStand },
        { "walk.next", { "status" } },
        { "walk.prev", { "status" } },
        { "walk.loud", { "status" } },
        { "walk.loudprev", { "status" } },
        { "walk.drop", { "take" }, [] (MainComponent& w, juce::File root) {
              putTakeOnTheStand (w, root);
              w.studio.commandTable.run ("walk.next");
          } },
        { "view.flipLive", { "view" } },
        { "keys.typing", { "typing" } },
        { "record.capture", { "status" } },
        { "record.roomlog", { "status" } },
        { "transport.panic", { "status" } },
        { "edit.undo", { "song" }, anEdit },
        { "edit.redo", { "song" }, [] (MainComponent& w, juce::File root) { anEdit (w, root); w.session.undo(); } },
        { "edit.redo2", { "song" }, [] (MainComponent& w, juce::File root) { anEdit (w, root); w.session.undo(); } },
        { "file.save", { "saved" }, anEdit },
        { "block.delete", { "song" }, selectFirstNote },
        { "block.delete2", { "song" }, selectFirstNote },
        { "block.nudgeLeft", { "song" }, [] (MainComponent& w, juce::File root) {
              selectFirstNote (w, root);
              w.studio.commandTable.run ("block.nudgeRight");
          } },
        { "block.nudgeRight", { "song" }, selectFirstNote },
        { "block.repeat", { "song" }, selectFirstNote },
        { "block.duplicate", { "song" }, selectFirstNote },
        { "block.copy", { "clipboard" }, selectFirstNote },
        { "block.cut", { "song", "clipboard" }, selectFirstNote },
        { "block.paste", { "song" }, [] (MainComponent& w, juce::File root) {
              selectFirstNote (w, root);
              w.studio.commandTable.run ("block.copy");
          } },
        { "block.transposeUp", { "song" }, selectFirstNote },
        { "block.transposeDown", { "song" }, selectFirstNote },
        { "block.transposeUpOct", { "song" }, selectFirstNote },
        { "block.transposeDownOct", { "song" }, selectFirstNote },
        { "track.selectNotes", { "selection" }, [] (MainComponent& w, juce::File root) {
              selectFirstNote (w, root);
              w.laneStack.binder.selection.noteSelection.clear();
          } },
    };

    // The table above covers the key map whole, in its order.
    {
        auto w = openWindow();
        juce::StringArray listed, table;
        for (const auto& r : rows)
            listed.add (r.id);
        for (const auto& c : w->studio.commandTable.all())
            if (table.size() < studio::defaultKeyCommandCount)
                table.add (c.id);
        EXPECT_EQ (listed, table);
    }

    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.id);
        studio::clipboard().copy ("");
        auto w = openWindow();
        w->setSize (1400, 900);
        if (r.setup)
            r.setup (*w, root);
        const auto* command = w->studio.commandTable.find (r.id);
        ASSERT_NE (command, nullptr);
        ASSERT_TRUE (command->action != nullptr) << "no action is bound";

        const auto before = stateOf (*w);
        const auto key = keyOf (*command);
        if (key)
        {
            EXPECT_TRUE (w->keyPressed (*key)) << "the key was not taken: " << key->getTextDescription();
        }
        else
        {
            EXPECT_TRUE (w->studio.commandTable.run (r.id)) << "the command did not run";
        }
        // A click of the mic is delivered on the message loop.
        pumpUntil ([&] { return ! changedParts (before, stateOf (*w)).isEmpty(); }, 2000);
        const auto changed = changedParts (before, stateOf (*w));
        for (const auto& part : r.changes)
            EXPECT_TRUE (changed.contains (part)) << "changed: " << changed.joinIntoString (", ");

        if (command->waiting)
        {
            EXPECT_EQ (w->headerBar.statusLabel.getText(), command->help + " - not in this build yet");
        }

        // A take one record put on the stand is not left for the next one's window.
        for (const auto& take : root.getChildFile ("songs").findChildFiles (juce::File::findFiles, false, "_prop_*"))
            take.deleteFile();
        if (w->programMenus.uiScale != 1.0)
            w->studio.commandTable.run ("view.uiScaleReset");
        if (w->voiceMicButton.ear.voiceOn)
            w->voiceMicButton.ear.setVoiceMode (false);
    }
}

// The records whose features arrive with later parts of the program, named:
// each says so in one line until its feature binds it.
TEST_F (KeysWindow, TheWaitingCommandsAreNamed)
{
    auto w = openWindow();
    juce::StringArray waiting;
    for (const auto& c : w->studio.commandTable.all())
        if (c.waiting)
            waiting.add (c.id);
    EXPECT_TRUE (waiting.isEmpty()) << waiting.joinIntoString (", ");
}

// Past the key map come the program's own records without a key, then the
// ones the owners add, in the order the window binds the owners (a record
// added again keeps its place): the take review's, the view's Back, the lane
// families' and lenses', the colour-safe switch. The key walk tries them in
// that order, so of two that share a key the earlier one acts.
TEST_F (KeysWindow, TheRecordsPastTheKeyMapComeInTheirOwnersOrder)
{
    auto w = openWindow();
    juce::StringArray later;
    const auto& all = w->studio.commandTable.all();
    for (size_t i = studio::defaultKeyCommandCount; i < all.size(); ++i)
        later.add (all[i].id);
    const juce::StringArray expected { "transport.stop", "view.fit",          "takes.bringBack", "view.backToSong",
                                       "view.foldAll",   "view.unfoldAll",    "view.lensTouched", "view.lensLow",
                                       "view.lensOff",   "view.resetRows",    "settings.colourSafe" };
    EXPECT_EQ (later.joinIntoString (" "), expected.joinIntoString (" "));
}
