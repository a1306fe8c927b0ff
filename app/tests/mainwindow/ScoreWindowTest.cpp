// The score page in the window: its PDF button writes songs/<song>_score.pdf
// and says so (a failure shows the error card and keeps the last PDF), MIDI
// and XML leave through their exporter tools as connector jobs, the chart's
// lyric and chord edits reach the song file, and COMPOSE asks the producer.
#include "MainWindowTestSupport.h"
#include "score/ScoreFrame.h"

using namespace mivodaw;
using namespace mivodaw::test;

TEST_F (WindowFixture, ThePdfButtonWritesTheScoreUnderSongsAndAFailureKeepsTheLastOne)
{
    auto w = openWindow();
    w->setBounds (0, 0, 1440, 900);
    w->showScore (true);
    auto& page = w->views.scorePage;
    ASSERT_EQ (page.song, &w->session.song);
    const auto name = w->session.songName;
    const auto pdf = root.getChildFile ("songs/" + name + "_score.pdf");
    ASSERT_FALSE (pdf.exists());

    page.pdfButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return pdf.existsAsFile(); }, 20000));
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "! score PDF -> " + name + "_score.pdf");
    juce::MemoryBlock good;
    pdf.loadFileAsData (good);
    EXPECT_EQ (juce::String::fromUTF8 (static_cast<const char*> (good.getData()), 8), "%PDF-1.4");
    EXPECT_TRUE (w->errorStack.items.empty());

    // Nothing to print (no song on the page): the error card, the last PDF untouched.
    page.song = nullptr;
    w->actions.exportScore ("pdf");
    ASSERT_EQ (w->errorStack.items.size(), 1u);
    EXPECT_EQ (w->errorStack.items[0].text, "score PDF failed");
    juce::MemoryBlock after;
    pdf.loadFileAsData (after);
    EXPECT_EQ (after, good);

    // A target that cannot be written (a folder in its place): the card again.
    page.song = &w->session.song;
    pdf.deleteFile();
    pdf.createDirectory();
    w->actions.exportScore ("pdf");
    ASSERT_EQ (w->errorStack.items.size(), 2u);
    EXPECT_EQ (w->errorStack.items[1].text, "score PDF failed");
    EXPECT_TRUE (pdf.isDirectory());
}

TEST_F (WindowFixture, MidiAndXmlLeaveThroughTheirExporterTools)
{
    fakeTool (root, "midi_bridge.py", "open(sys.argv[3], 'w').write('MThd')\nprint('wrote the file')");
    auto w = openWindow();
    w->setBounds (0, 0, 1440, 900);
    w->showScore (true);
    const auto name = w->session.songName;
    auto& page = w->views.scorePage;

    page.midiButton.triggerClick(); // a click arrives through the message loop
    ASSERT_TRUE (pumpUntil ([&] { return w->agentLink.connectorRunning(); }, 5000));
    ASSERT_TRUE (pumpUntil ([&] { return ! w->agentLink.connectorRunning(); }, 30000));
    EXPECT_TRUE (root.getChildFile ("songs/" + name + ".mid").existsAsFile());
    const auto calls = root.getChildFile ("tools/midi_bridge.py.calls").loadFileAsString().trim();
    const auto args = juce::JSON::parse (calls);
    ASSERT_TRUE (args.isArray()) << calls;
    ASSERT_EQ (args.size(), 4);
    EXPECT_EQ (args[0].toString(), "export");
    EXPECT_EQ (args[1].toString(), w->session.songFile.getFullPathName());
    EXPECT_EQ (args[2].toString(), root.getChildFile ("songs/" + name + ".mid").getFullPathName());
    EXPECT_EQ (args[3].toString(), "--portable"); // last

    // The MusicXML exporter is not shipped: one line says so, whole, and the
    // status line the same; nothing starts and nothing says "done".
    const int linesBefore = activitySink().recordedTexts().size();
    page.xmlButton.triggerClick();
    const juce::String refusal = "MusicXML export needs tools/musicxml_export.py, which this build does not ship";
    ASSERT_TRUE (pumpUntil ([&] { return activitySink().recordedTexts().contains ("ERROR: " + refusal); }, 5000))
        << activitySink().recordedTexts().joinIntoString ("\n");
    EXPECT_FALSE (w->agentLink.connectorRunning());
    EXPECT_EQ (w->headerBar.statusLabel.getText(), refusal);
    const auto after = activitySink().recordedTexts();
    for (int i = linesBefore; i < after.size(); ++i)
        EXPECT_FALSE (after[i].contains ("done")) << after[i];
}

TEST_F (WindowFixture, ALyricAndChordsWrittenOnTheChartReachTheSongFileAndUndoTakesThemBack)
{
    auto w = openWindow();
    w->setBounds (0, 0, 1440, 900);
    w->showScore (true);
    auto& page = w->views.scorePage;
    page.chartMode = true;
    const auto paintPage = [&]
    {
        juce::Image image (juce::Image::ARGB, page.getWidth(), page.getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g (image);
        page.paintEntireComponent (g, false);
    };
    paintPage();
    ASSERT_FALSE (page.lyricLineHits.empty());
    const auto undoBefore = w->session.history.undoTexts.size();
    const auto songText = songToText (w->session.song);
    page.selection = { { "0:0", { 0, 0 } } };

    // The lyric: a click on the chart's lyric line, typed, Return.
    const auto line = page.lyricLineHits.back();
    const juce::Point<float> at { line.bounds.getCentreX(), line.bounds.getCentreY() - (float) page.scrollY };
    page.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &page, &page,
                                      juce::Time(), at, juce::Time(), 1, false));
    ASSERT_EQ (page.inlineEditor.getParentComponent(), &page);
    page.inlineEditor.setText ("  la la  ", false);
    page.inlineEditor.onReturnKey();
    const int bar = line.index;
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "lyrics, bar " + juce::String (bar + 1) + ": la la");
    EXPECT_EQ (w->session.history.undoTexts.size(), undoBefore + 1);
    EXPECT_LE (w->session.saveCountdown, 0); // written at once
    Song onDisk;
    ASSERT_TRUE (loadSong (w->session.songFile, onDisk));
    const auto lyrics = onDisk.extra.getProperty ("lyrics", {});
    ASSERT_TRUE (lyrics.isArray());
    bool found = false;
    for (const auto& e : *lyrics.getArray())
        found = found || (e.getProperty ("text", {}).toString() == "la la" && (double) e.getProperty ("beat", -1.0) == onDisk.barToBeat (bar));
    EXPECT_TRUE (found) << juce::JSON::toString (lyrics);
    EXPECT_TRUE (page.selection.empty()); // let go: the page shows the new song
    EXPECT_TRUE (page.layoutDirty);

    // The chords of the first form row: both places, the ruler's chord lane follows.
    paintPage();
    ASSERT_FALSE (page.harmonyRowHits.empty());
    page.beginHarmonyEdit (0, page.harmonyRowHits[0].bounds);
    const int first = page.harmonyEditBar[0], last = page.harmonyEditBar[1];
    ASSERT_GT (first, 0);
    page.inlineEditor.setText ("Am . F", false);
    page.inlineEditor.onReturnKey();
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "harmony, bars " + juce::String (first) + "-" + juce::String (last) + " (bar-wise): Am . F");
    ASSERT_TRUE (loadSong (w->session.songFile, onDisk));
    ASSERT_FALSE (onDisk.chords.empty());
    EXPECT_EQ (onDisk.chords[0].chord, "Am");
    EXPECT_DOUBLE_EQ (onDisk.chords[0].bar, (double) first);
    ASSERT_FALSE (w->views.ruler.chords.empty());
    EXPECT_EQ (w->views.ruler.chords[0].symbol, "Am");

    // Two undo steps give the song as it was.
    w->session.undo();
    w->session.undo();
    EXPECT_EQ (w->session.history.undoTexts.size(), undoBefore);
    EXPECT_EQ (songToText (w->session.song), songText);
}

TEST_F (WindowFixture, ComposeAsksTheProducerThroughThePromptWithTheScopesNotesSelected)
{
    auto w = openWindow();
    w->setBounds (0, 0, 1440, 900);
    w->showScore (true);
    auto& page = w->views.scorePage;
    ASSERT_FALSE (w->session.song.tracks[1].notes.empty());
    page.composeScopeTrack = 1;
    page.vibeEditor.setText ("warm tape", false);
    juce::StringArray traced;
    w->actions.trace = [&] (const char* n) { traced.add (n); };
    ASSERT_TRUE (page.composeButton.isEnabled());
    page.composeButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return traced.contains ("sendTextAction"); }, 5000));
    EXPECT_TRUE (traced.contains ("setNoteSelectionAction"));
    const auto ask = w->agentLink.events.lastAsk; // what went out, as a typed prompt goes
    EXPECT_TRUE (ask.startsWith ("Compose the full production FROM the score exactly as written")) << ask;
    EXPECT_TRUE (ask.contains ("Scope: rework ONLY the track '" + w->session.song.tracks[1].name + "'"));
    EXPECT_TRUE (ask.endsWith (" Vibe: warm tape."));
    const auto& notes = w->laneStack.binder.selection.noteSelection;
    ASSERT_EQ (notes.size(), 1u);
    EXPECT_EQ (notes.at (1).size(), w->session.song.tracks[1].notes.size());
}

TEST_F (WindowFixture, ThePagesSelectionMuteAndSoloReachTheWindow)
{
    auto w = openWindow();
    w->setBounds (0, 0, 1440, 900);
    w->showScore (true);
    auto& page = w->views.scorePage;
    ASSERT_GE (w->session.song.tracks.size(), 2u);
    ASSERT_FALSE (w->session.song.tracks[1].notes.empty());

    // The page's selection becomes the window's note selection (negative indices left out).
    page.selection = { { "1:0", { 1, 0 } }, { "-1:3", { -1, 3 } } };
    page.publishSelection();
    const auto& notes = w->laneStack.binder.selection.noteSelection;
    ASSERT_EQ (notes.size(), 1u);
    EXPECT_TRUE (notes.at (1).contains (0));

    // The staff dots mute the track in the engine and the song, and solo it.
    ASSERT_TRUE (page.setTrackMuted && page.setTrackSoloed);
    page.setTrackMuted (1, true);
    EXPECT_TRUE (w->engineLink.mutedTracks.count (1) > 0);
    EXPECT_TRUE (w->session.song.tracks[1].muted);
    page.setTrackSoloed (1, true);
    EXPECT_TRUE (w->engineLink.soloedTracks.count (1) > 0);

    // A rebuild of the lanes clears the page's selection, unless a take is on the stand.
    page.takeOnStand = true;
    page.selection = { { "1:0", { 1, 0 } } };
    w->laneStack.binder.rebuild();
    EXPECT_EQ (page.selection.size(), 1u);
    page.takeOnStand = false;
    w->laneStack.binder.rebuild();
    EXPECT_TRUE (page.selection.empty());
    EXPECT_EQ (page.song, &w->session.song);
}
