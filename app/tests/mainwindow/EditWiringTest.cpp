// The editing commands in the whole window: keys run the block commands
// and undo through the command table, a block dragged from one lane to
// another moves its notes there, and the ruler's brief command opens the
// standing-brief editor whose Return stores the brief. Pictures go to
// MIVODAW_SHOT_DIR when it is set.
#include "MainWindowTestSupport.h"
#include "editing/EditCommands.h"
#include "studio/Clipboard.h"

using namespace mivodaw;
using test::WindowFixture;
using test::shoot;

namespace
{
// Drives a real main window through its editing paths and checks what each one leaves in the song,
// the selection, the undo history and the panels. The tests start from openTwoTracks, which saves
// a small song, loads it and waits for its lanes, so the note indices and pitches they expect come
// from twoTrackSong. They act through key presses, the command table or a component's own
// callback, called directly with events built by mouseAt. Where a test swaps in recording
// callbacks that capture its locals, it takes them out before it ends, because the fixture's
// window outlives the test body.
juce::MouseEvent mouseAt (juce::Component& on, juce::Point<int> p, juce::ModifierKeys mods = {})
{
    const auto at = p.toFloat();
    // Press and current position are the same point and the dragged flag is false, so the phase of
    // a drag has to come from the handler's own second argument.
    return { juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &on, &on,
             juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), 1, false };
}

// Two tracks with notes the block can carry; every lane a plain track lane.
Song twoTrackSong()
{
    Song s;
    s.bpm = 120;
    s.lengthBars = 8;
    s.sections = { { "intro", 0 }, { "verse", 4 } };
    for (const char* name : { "Keys", "Bass" })
    {
        SongTrack t;
        // Id and name are equal, so a receipt field such as "track:Bass:notes" reads the same
        // whichever of the two it is built from.
        t.id = t.name = name;
        t.sourceRef = "test_sine";
        // Notes start on beats 0, 1, 2 and 3. Keys gets pitches 72 to 75 and Bass 40 to 43, so a
        // pitch alone tells which track a note came from.
        for (int i = 0; i < 4; ++i)
            t.notes.push_back ({ i * 1.0, 0.5, name[0] == 'K' ? 72 + i : 40 + i, 0.8, 1.0, {} });
        s.tracks.push_back (t);
    }
    return s;
}

// The window stays null until openTwoTracks runs. As a member of the derived fixture it is
// destroyed before the WindowFixture base it was opened from.
struct EditWindow : WindowFixture
{
    std::unique_ptr<MainComponent> w;

    // Returns void because the ASSERT macros need that. The song goes through a file, so the
    // window takes its normal loading path instead of having its song replaced in memory.
    void openTwoTracks()
    {
        const auto file = root.getChildFile ("songs/block.json");
        ASSERT_TRUE (saveSong (twoTrackSong(), file));
        w = openWindow();
        w->setSize (1600, 900);
        w->session.loadSong (file);
        w->session.afterSongOpened();
        // Opening finishes in later messages, so the loop is pumped for up to ten seconds. Two
        // lanes are required because the tests index lanes 0 and 1.
        ASSERT_TRUE (pumpUntil ([this] { return ! w->session.songOpenPhasePending && w->lanes.size() >= 2; }, 10000));
        // Lays the window out again now that the lanes exist; the drag test takes its coordinates
        // from lane heights and beatToX.
        w->resized();
    }
};
} // namespace

TEST_F (EditWindow, KeysRunTheBlockCommandsAndUndo)
{
    openTwoTracks();
    auto& table = w->studio.commandTable;
    // EXPECT rather than ASSERT, so one run lists all the ids that the table lacks.
    for (const auto& id : editing::editCommandIds())
        EXPECT_NE (table.find (id), nullptr) << id;

    auto& sel = w->laneStack.binder.selection;
    // Track 0, notes 0 and 1. The checks below follow note 0, which starts at pitch 72.
    sel.noteSelection = { { 0, { 0, 1 } } };
    EXPECT_TRUE (table.isEnabled ("block.transposeUp"));
    EXPECT_TRUE (w->keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_EQ (w->session.song.tracks[0].notes[0].pitch, 73);
    // Shift makes the step an octave: 73 + 12 = 85, after the plain key's single semitone from 72
    // to 73.
    EXPECT_TRUE (w->keyPressed (juce::KeyPress (juce::KeyPress::upKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_EQ (w->session.song.tracks[0].notes[0].pitch, 85);

    // Each key press is its own undo step: this takes back only the octave and gives 73, not the
    // original 72. One step is then left in each direction, so both buttons are enabled.
    EXPECT_TRUE (w->keyPressed (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_EQ (w->session.song.tracks[0].notes[0].pitch, 73);
    EXPECT_TRUE (w->headerBar.undoButton.isEnabled());
    EXPECT_TRUE (w->headerBar.redoButton.isEnabled());
    EXPECT_TRUE (w->keyPressed (juce::KeyPress ('y', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_EQ (w->session.song.tracks[0].notes[0].pitch, 85);
    EXPECT_FALSE (w->headerBar.redoButton.isEnabled());

    // Notes are found again by pitch and start: the transposed ones are not
    // in the song the undo brought back, so the selection empties.
    EXPECT_TRUE (sel.noteSelection.empty());

    sel.noteSelection.clear();
    EXPECT_FALSE (table.isEnabled ("block.delete"));
    // With nothing selected the command is disabled and the key must be reported as unhandled, not
    // swallowed.
    EXPECT_FALSE (w->keyPressed (juce::KeyPress (juce::KeyPress::deleteKey)));
}

TEST_F (EditWindow, ABlockDraggedDownALaneMovesItsNotesThere)
{
    openTwoTracks();
    auto& lanes = w->lanes;
    ASSERT_GE (lanes.size(), 2);
    // The notes on beats 1 and 2 of Keys, pitches 73 and 74.
    w->laneStack.binder.selection.noteSelection = { { 0, { 1, 2 } } };
    w->laneStack.binder.syncSelection();
    // Calling an empty std::function throws, so the wiring is checked before the gesture.
    ASSERT_TRUE (lanes[0]->onBlockDrag != nullptr);

    auto& first = *lanes[0];
    const int y0 = first.getHeight() / 2;
    // From beat 1 to beat 3, so the block moves two beats later while it changes lane.
    const int x0 = (int) first.beatToX (1.0), x1 = (int) first.beatToX (3.0);
    // Turns a point in the first lane's coordinates into the second lane's, since each lane gets
    // events relative to itself.
    const auto into = [&] (juce::Point<int> p) { return lanes[1]->getLocalPoint (&first, p); };
    // The second argument is the phase: 0 starts the drag, 1 moves it and 2 drops it.
    first.onBlockDrag (mouseAt (first, { x0, y0 }), 0);
    first.onBlockDrag (mouseAt (first, { x1, y0 + first.getHeight() }), 1);
    // The drop arrives through the other lane, so the drag's state can't live in the lane where it
    // began.
    lanes[1]->onBlockDrag (mouseAt (*lanes[1], into ({ x1, y0 + first.getHeight() })), 2);

    const auto& song = w->session.song;
    // Two of the four notes leave Keys, 4 - 2 = 2, and join the four of Bass, 4 + 2 = 6.
    ASSERT_EQ (song.tracks[0].notes.size(), 2u);
    ASSERT_EQ (song.tracks[1].notes.size(), 6u);
    // The moved notes land behind the existing ones, at indices 4 and 5. The first started at 1
    // and shifted by 2, giving 3; its pitch stays 73 despite the new lane.
    EXPECT_NEAR (song.tracks[1].notes[4].start, 3.0, 1e-9);
    EXPECT_EQ (song.tracks[1].notes[4].pitch, 73);
    // The selection follows the notes to their new track and indices, so a further command would
    // act on the same block.
    EXPECT_EQ (w->laneStack.binder.selection.noteSelection, (std::map<int, mivodaw::studio::NoteIndices> { { 1, { 4, 5 } } }));
    pump (50);
    shoot (*w, "block_dragged_down_a_lane.png");
}

TEST_F (EditWindow, TheBriefEditorOpensOnTheRulerAndStoresOnReturn)
{
    openTwoTracks();
    w->addToDesktop (0);
    w->setVisible (true);
    // Index 1 is the "verse" section, which the placeholder text and the stored brief must both
    // name.
    w->actions.sectionCommand ("brief", 1);
    juce::CallOutBox* box = nullptr;
    // The box is a desktop component of its own, not a child of the window, so it is looked for
    // among the desktop's components until it appears.
    ASSERT_TRUE (pumpUntil ([&box] {
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if (auto* b = dynamic_cast<juce::CallOutBox*> (juce::Desktop::getInstance().getComponent (i)))
                box = b;
        return box != nullptr;
    }, 5000));
    auto* editor = dynamic_cast<juce::TextEditor*> (box->getChildComponent (0));
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 380);
    EXPECT_EQ (editor->getHeight(), 66);
    EXPECT_EQ (editor->getTextToShowWhenEmpty(), "standing brief for every 'verse' - e.g. keep the hats sparse here");
    shoot (*box, "brief_editor_on_the_ruler.png");

    editor->setText ("  keep the hats sparse  ");
    // Taken just before Return, so the check below proves that storing a brief adds exactly one
    // undo step.
    const auto depth = w->session.history.undoTexts.size();
    // Calls the handler directly, so the test doesn't depend on the editor having keyboard focus.
    // The stored text must come out without the outer spaces set above.
    editor->onReturnKey();
    EXPECT_EQ (w->session.history.undoTexts.size(), depth + 1);
    // getArray gives null when the value isn't an array, hence the check before it is
    // dereferenced.
    const auto* briefs = w->session.song.extra["briefs"].getArray();
    ASSERT_NE (briefs, nullptr);
    ASSERT_EQ (briefs->size(), 1);
    EXPECT_EQ ((*briefs)[0]["section"].toString(), "verse");
    EXPECT_EQ ((*briefs)[0]["text"].toString(), "keep the hats sparse");
    // Lets messages posted by Return run while the window is still on the desktop.
    pump (50);
    w->removeFromDesktop();
}

TEST_F (EditWindow, UndoAndRedoRefreshTheScorePageAndTheRoll)
{
    openTwoTracks();
    auto& page = w->views.scorePage;
    struct Case
    {
        const char* name;
        bool pageShown, held;
        bool selectionKept;
        int published; // publishSelection calls per restore
    };
    const std::vector<Case> cases {
        // The lanes' rebuild drops the page's selection (shown or not) and
        // says so once; the shown page then lays out again.
        { "page hidden", false, false, false, 1 },
        { "page shown", true, false, false, 1 },
        { "page shown, selection held", true, true, true, 0 },
    };
    int publishCount = 0;
    const auto bound = page.onSelectionChanged;
    // Counts the call and then passes it on to the window's own handler, so the selection is still
    // published as usual while being counted.
    page.onSelectionChanged = [&] (const std::map<int, std::set<int>>& notes)
    {
        ++publishCount;
        bound (notes);
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Set anew for each case, because a restore drops selected notes whose pitch no longer
        // matches.
        w->laneStack.binder.selection.noteSelection = { { 0, { 0 } } };
        // Gives the case a step to undo and redo. The redo leaves it applied, so the note climbs a
        // semitone per case: 73, 74, 75.
        ASSERT_TRUE (w->studio.commandTable.run ("block.transposeUp"));
        page.setVisible (c.pageShown);
        page.selectionHeld = c.held;
        for (const char* step : { "edit.undo", "edit.redo" })
        {
            SCOPED_TRACE (step);
            // Filled again before both steps, since the undo may have emptied it and the redo
            // would then prove nothing.
            page.selection = { { noteRefKey ({ 0, 0 }), { 0, 0 } } };
            page.layoutDirty = false;
            // Both counters run on through all the cases, so the checks compare differences, not
            // totals.
            const int published = publishCount, rows = w->pianoRoll.rowRebuilds;
            ASSERT_TRUE (w->studio.commandTable.run (step));
            EXPECT_EQ (page.selection.empty(), ! c.selectionKept);
            EXPECT_EQ (publishCount - published, c.published);
            EXPECT_TRUE (page.layoutDirty);
            EXPECT_EQ (w->pianoRoll.rowRebuilds, rows + 1);
        }
    }
    page.setVisible (false);
    // The wrapper holds references to publishCount and bound, which end with this function, so the
    // original goes back first.
    page.onSelectionChanged = bound;
}

TEST_F (EditWindow, TheRollFilesAReceiptNamingItsTrack)
{
    openTwoTracks();
    const auto receipts = w->agentLink.receiptsFile;
    receipts.deleteFile();
    ASSERT_TRUE (w->pianoRoll.onReceipt != nullptr);

    struct Case
    {
        int track;
        const char* op;
        int notes;
        const char* detail;
        const char* field;
        const char* summary;
    };
    // The detail goes in brackets only when there is one. Track 7 doesn't exist in this two-track
    // song, so its receipt carries an empty name: "track::notes".
    const std::vector<Case> cases {
        { 1, "quantize", 3, "", "track:Bass:notes", "quantize on 3 notes" },
        { 0, "velocity", 2, "x0.5", "track:Keys:notes", "velocity on 2 notes (x0.5)" },
        { 7, "legato", 1, "", "track::notes", "legato on 1 notes" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.op);
        w->pianoRoll.bindTrack (&w->session.song, c.track, false);
        const auto depth = w->session.history.undoTexts.size();
        w->pianoRoll.onReceipt (c.op, c.notes, c.detail);
        juce::StringArray lines;
        receipts.readLines (lines);
        lines.removeEmptyStrings();
        ASSERT_FALSE (lines.isEmpty());
        // Receipts are appended, so the newest is the last line that isn't empty.
        const auto r = juce::JSON::parse (lines[lines.size() - 1]);
        EXPECT_EQ (r["tool"].toString(), juce::String ("hand.roll_") + c.op);
        ASSERT_TRUE (r["fields"].isArray());
        EXPECT_EQ (r["fields"][0].toString(), c.field);
        EXPECT_EQ (r["summary"].toString(), c.summary);
        EXPECT_EQ (w->session.history.undoTexts.size(), depth); // the roll keeps its own undo
    }
    // An unbound roll names no track.
    w->pianoRoll.bindTrack (nullptr, 0, false);
    w->pianoRoll.onReceipt ("mirror", 4, "");
    juce::StringArray lines;
    receipts.readLines (lines);
    lines.removeEmptyStrings();
    EXPECT_EQ (juce::JSON::parse (lines[lines.size() - 1])["fields"][0].toString(), "track::notes");
}

TEST_F (EditWindow, AgentReceiptsBecomeRailCardsAndPotMarks)
{
    openTwoTracks();
    struct Added
    {
        int rail;
        int kind;
        juce::String name;
        bool selection;
    };
    std::vector<Added> added;
    juce::StringArray ticked;
    // Records the cards instead of showing them.
    w->railCardDesk.sinks.addCard = [&] (int rail, const ReceiptCard& card, const Song&, bool selection)
    { added.push_back ({ rail, (int) card.kind, card.name, selection }); };
    w->railCardDesk.sinks.tickPlanSteps = [&] (const juce::StringArray& tracks, const juce::String& tool) { ticked.add (tool + ":" + tracks.joinIntoString (",")); };

    const auto name = w->session.songName;
    // Builds one receipt line as JSON text. The fields argument is pasted between the brackets as
    // it is, so callers pass names already quoted and separated by commas.
    const auto line = [&] (const char* origin, const char* song, const char* tool, const char* fields)
    {
        return "{\"ts\": 1, \"song\": \"" + juce::String (song) + "\", \"tool\": \"" + tool + "\", \"fields\": [" + fields
               + "], \"track_wild\": [], \"summary\": \"s\", \"origin\": \"" + origin + "\"}";
    };
    struct Case
    {
        const char* name;
        juce::String text;
        std::vector<std::pair<int, int>> cards; // rail, kind
    };
    // Only an agent's receipt for the open song makes cards. In the third case three fields give
    // two cards: master on rail 1 first, then gainDb and pan of Keys merged into one mix card. The
    // rail isn't the track index: Bass is track 1 and its card goes to rail 0.
    const std::vector<Case> cases {
        { "the program's own line", line ("hand", name.toRawUTF8(), "hand.block_move", "\"track:Keys:notes\""), {} },
        { "another song", line ("agent", "other", "set_track_param", "\"track:Keys:gainDb\""), {} },
        { "a mix move and a master change", line ("agent", name.toRawUTF8(), "set_track_param", "\"track:Keys:gainDb\", \"track:Keys:pan\", \"master\""),
          { { 1, (int) ReceiptCardKind::master }, { 0, (int) ReceiptCardKind::mix } } },
        { "a preset", line ("agent", name.toRawUTF8(), "use_preset", "\"track:Bass:notes\""), { { 0, (int) ReceiptCardKind::sound } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        added.clear();
        w->studio.agentHooks.cardsFromReceipt (juce::JSON::parse (c.text));
        std::vector<std::pair<int, int>> got;
        for (const auto& a : added)
        {
            got.emplace_back (a.rail, a.kind);
            EXPECT_FALSE (a.selection);
        }
        EXPECT_EQ (got, c.cards);
    }
    // Gathered over all the cases, so it also shows that the first two ticked nothing. Keys
    // appears once despite its two fields, and master isn't listed as a track.
    EXPECT_EQ (ticked, juce::StringArray ({ "set_track_param:Keys", "use_preset:Bass" }));

    // The factory panels mark the pots the agent's receipts of this song touched.
    auto receipts = w->agentLink.receiptsFile;
    receipts.deleteFile();
    // Three lines of which one counts: the second is for another song, the third has the program's
    // own origin.
    receipts.appendText (line ("agent", name.toRawUTF8(), "set_fx_param", "\"track:Bass:fx:0:cutoff\"") + "\n"
                         + line ("agent", "other", "set_fx_param", "\"track:Keys:fx:0:drive\"") + "\n"
                         + line ("hand", name.toRawUTF8(), "hand.block_move", "\"track:Keys:fx:1:mix\"") + "\n");
    for (auto* panel : { &w->factoryPanel, &w->deviceRow })
    {
        panel->rebuild();
        // The key drops the "track:" prefix and sets the parameter off with a bar:
        // "track:Bass:fx:0:cutoff" becomes "Bass:fx:0|cutoff".
        EXPECT_EQ (panel->touchedPots, (std::set<juce::String> { "Bass:fx:0|cutoff" }));
    }
    // Clears the lambdas that refer to the local lists added and ticked.
    w->railCardDesk.sinks = {};
}

TEST_F (EditWindow, TheStageShowsTheSelectedTracksAsCards)
{
    openTwoTracks();
    auto& song = w->session.song;
    // One effect on Bass, none on Keys: the Bass card shows a rack, the Keys card a voice.
    song.tracks[1].fx.push_back ({});
    juce::StringArray calls;
    w->railCardDesk.sinks.removeSelectionCards = [&] { calls.add ("remove"); };
    w->railCardDesk.sinks.addCard = [&] (int rail, const ReceiptCard& card, const Song&, bool selection)
    {
        calls.add (juce::String (rail) + " " + juce::String ((int) card.kind) + " " + card.title + " " + card.name + " " + card.subtitle
                   + (selection ? " (selection)" : ""));
    };
    w->railCardDesk.sinks.layoutFirstRail = [&] { calls.add ("layout"); };
    w->railCardDesk.sinks.showChainCards = [&] { calls.add ("chain"); };

    // No track has index 9, so it gets no card; the other two come in track order, Keys before
    // Bass.
    w->laneStack.binder.selection.laneSelection = { 1, 0, 9 };
    w->viewKeys.pickView (0);
    // The order matters as well as the content: old selection cards go first, the new ones are
    // added, and only then is the rail laid out.
    EXPECT_EQ (calls, juce::StringArray ({ "remove", "0 1 selected Keys selected voice (selection)",
                                           "0 0 selected Bass selected rack (selection)", "layout", "chain" }));
    calls.clear();
    // Picking the view already shown must not build the cards a second time.
    w->viewKeys.pickView (0);
    EXPECT_TRUE (calls.isEmpty());
    w->railCardDesk.sinks = {};
}

TEST_F (EditWindow, TheRulerMarksTheBriefedSections)
{
    openTwoTracks();
    auto& ruler = w->views.ruler;
    EXPECT_TRUE (ruler.briefedSections.empty());
    struct Step
    {
        std::function<void (MainComponent&)> run;
        std::set<juce::String> marks;
    };
    // The steps build on one another. Blank text for intro stores no brief, so only verse stays
    // marked; the undo takes back intro's "no drums" and the redo returns it. Empty text at the
    // end removes the brief verse had.
    const std::vector<Step> steps {
        { [] (MainComponent& m) { m.setSectionBrief ("verse", "keep the hats sparse"); }, { "verse" } },
        { [] (MainComponent& m) { m.setSectionBrief ("intro", "   "); }, { "verse" } },
        { [] (MainComponent& m) { m.setSectionBrief ("intro", "no drums"); }, { "intro", "verse" } },
        { [] (MainComponent& m) { m.session.undo(); }, { "verse" } },
        { [] (MainComponent& m) { m.session.redo(); }, { "intro", "verse" } },
        { [] (MainComponent& m) { m.setSectionBrief ("verse", ""); }, { "intro" } },
    };
    for (size_t i = 0; i < steps.size(); ++i)
    {
        SCOPED_TRACE (i);
        steps[i].run (*w);
        EXPECT_EQ (ruler.briefedSections, steps[i].marks);
    }
}
