// The score page in the window: its PDF button writes songs/<song>_score.pdf
// and says so (a failure shows the error card and keeps the last PDF), MIDI
// and XML leave through their exporter tools as connector jobs, and the parts
// of the page that its editing brings later wait visibly.
#include "MainWindowTestSupport.h"
#include "score/ScoreFrame.h"

using namespace mivodaw;
using namespace mivodaw::test;

namespace
{
bool transcriptHasLine (const std::function<bool (const juce::String&)>& match)
{
    for (const auto& l : activitySink().recordedTexts())
        if (match (l))
            return true;
    return false;
}
} // namespace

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
    EXPECT_EQ (w->statusLabel.getText(), "! score PDF -> " + name + "_score.pdf");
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

    // The MusicXML exporter is not shipped: the job's end says what the interpreter said.
    page.xmlButton.triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return w->agentLink.connectorRunning(); }, 5000));
    ASSERT_TRUE (pumpUntil ([&] { return ! w->agentLink.connectorRunning(); }, 30000));
    const auto title = name + " -> " + name + ".musicxml";
    EXPECT_TRUE (transcriptHasLine ([&] (const juce::String& l) { return l == "[connector] " + title + " ..."; }));
    EXPECT_TRUE (transcriptHasLine ([&] (const juce::String& l) { return l.startsWith ("[connector] " + title) && l.contains ("musicxml_export.py"); }))
        << activitySink().recordedTexts().joinIntoString ("\n");
}

TEST_F (WindowFixture, WhatThePagesEditingBringsWaitsAndIsNotOffered)
{
    auto w = openWindow();
    auto& page = w->views.scorePage;
    // Pieces of the page whose actions arrive with its editing, each visibly waiting.
    struct Waiting
    {
        const char* what;
        bool waiting;
    };
    const Waiting table[] = {
        { "COMPOSE (the compose ask)", ! page.composeButton.isEnabled() },
        { "the chart does not invite lyric writing", ! page.chartPrompts },
    };
    for (const auto& t : table)
        EXPECT_TRUE (t.waiting) << t.what;
    // Clicking the waiting COMPOSE asks nothing.
    juce::StringArray traced;
    w->actions.trace = [&] (const char* n) { traced.add (n); };
    page.composeButton.triggerClick();
    pump (30);
    EXPECT_FALSE (traced.contains ("sendTextAction"));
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
    const auto& notes = w->laneBinder.selection.noteSelection;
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
    w->laneBinder.rebuild();
    EXPECT_EQ (page.selection.size(), 1u);
    page.takeOnStand = false;
    w->laneBinder.rebuild();
    EXPECT_TRUE (page.selection.empty());
    EXPECT_EQ (page.song, &w->session.song);
}
