// Writing on THE CHART: a click on a lyric line or a harmony row opens the
// page's one editor with what the bar or section holds; Return hands the
// text on, Escape does not; and COMPOSE's ask with its scope, vibe and
// instruments.
#include "ScorePageTestSupport.h"
#include "score/ChartModel.h"

namespace mivodaw::test
{
namespace
{
// Builds the event by hand, so no window or real mouse is needed. The point is in the component's
// own coordinates, with no modifier keys, one click and no drag; mouse moves use it as well.
juce::MouseEvent chartClickAt (juce::Component& c, juce::Point<float> p)
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, juce::Time(), p,
                             juce::Time(), 1, false);
}

// The hooks only write down what the page hands out, and the song itself is not changed by them.
// After an edit the tests can therefore compare the exact text, and the page still shows the old
// words and chords.
struct ChartPage : PageFixture
{
    std::vector<std::pair<int, juce::String>> lyricEdits;
    std::vector<std::tuple<int, int, juce::String>> harmonyEdits;
    juce::StringArray asks;
    std::vector<std::map<int, std::set<int>>> selections;

    ChartPage()
    {
        song = scoreSong ({ scoreTrack ("vocal", { { 0, 1, 72 }, { 1, 1, 74 } }), scoreTrack ("bass", {}) }, 24.0);
        song.sections = { { "verse", 0.0 }, { "chorus", 8.0 }, { "bridge", 16.0 } };
        // Am comes twice in a row to show that a repeat is listed once. The last chord lies in the
        // bridge and must stay out of the chorus row.
        song.chords = { { 9.0, 9, 0, "Am" }, { 10.0, 9, 0, "Am" }, { 12.0, 5, 0, "F" }, { 17.0, 0, 0, "C" } };
        song.extra = juce::JSON::parse (R"({"lyrics": [{"beat": 4, "text": "we"}, {"beat": 5, "text": "@la"}, {"beat": 6, "text": "go"}, {"beat": 8, "text": "home"}]})");
        page->song = &song;
        page->fitToDesk = false;
        page->chartMode = true;
        page->onLyricEdited = [this] (int bar, const juce::String& t) { lyricEdits.emplace_back (bar, t); };
        page->onHarmonyEdited = [this] (int a, int b, const juce::String& t) { harmonyEdits.emplace_back (a, b, t); };
        page->onSelectionAction = [this] (const juce::String& t) { asks.add (t); };
        page->onSelectionChanged = [this] (const std::map<int, std::set<int>>& m) { selections.push_back (m); };
        page->layoutDirty = true;
        // The hit lists are filled while painting, so a test that changes the song has to mark the
        // layout dirty and paint again before it clicks.
        paintPage();
    }
    // Both conditions are needed, since an editor can be closed by hiding it or by taking it off
    // the page.
    bool editorOpen() const { return page->inlineEditor.getParentComponent() == page.get() && page->inlineEditor.isVisible(); }
    void clickOn (juce::Rectangle<float> pageRect)
    {
        // Hit areas are in page coordinates and the mouse is in component coordinates, so the
        // scroll offset is taken off the height.
        page->mouseDown (chartClickAt (*page, { pageRect.getCentreX(), pageRect.getCentreY() - (float) page->scrollY }));
    }
};
} // namespace

TEST (ChartEditorTexts, TheBarsWordsAndTheSectionsChords)
{
    auto s = scoreSong ({}, 24.0);
    const std::vector<LyricItem> items { { 4.0, "we" }, { 5.0, "@la" }, { 6.0, "go" }, { 8.0, "home" }, { 3.9, "before" } };
    // Bars count from 0, and a bar holds its first beat but not its end: bar 1 spans 4 to 8, so
    // "home" at 8 is left out. The entry starting with @ is not shown as a word.
    EXPECT_EQ (score::lyricEditText (s, items, 1), "we go");
    // Beat 3.9 comes last in the list but still belongs to bar 0.
    EXPECT_EQ (score::lyricEditText (s, items, 0), "before");
    EXPECT_EQ (score::lyricEditText (s, items, 5), "");
    s.meterMap = { { 0.0, 3, 4 } };
    EXPECT_EQ (score::lyricEditText (s, items, 2), "go home"); // bar 2 of 3/4 spans 6 to 9

    s.chords = { { 1.0, 0, 0, "C" }, { 1.5, 0, 0, "C" }, { 2.0, 0, 0, "" }, { 3.0, 0, 0, "G" }, { 8.0, 0, 0, "F" }, { 9.0, 0, 0, "D" } };
    // Neighbours of the same name merge and the chord without a name is skipped, so six chords
    // give three names. Both ends of the range count: position 8 belongs to the verse and position
    // 9 to the chorus.
    EXPECT_EQ (score::harmonyEditText (s, { "VERSE", 1, 8 }), "C - G - F");
    EXPECT_EQ (score::harmonyEditText (s, { "CHORUS", 9, 16 }), "D");
    EXPECT_EQ (score::harmonyEditText (s, { "BRIDGE", 17, 24 }), "");
}

TEST_F (ChartPage, ALyricLineOpensTheEditorAndReturnHandsTheTextOn)
{
    // On screen every lyric line and the offer of the next bar are hits.
    ASSERT_EQ (page->lyricLineHits.size(), 3u);
    EXPECT_EQ (page->lyricLineHits[0].index, 1);
    EXPECT_EQ (page->lyricLineHits[1].index, 2);
    EXPECT_EQ (page->lyricLineHits[2].index, 3); // "+ write the next line - bar 4"

    // Copied because the editor's place is compared with it after the click.
    const auto line = page->lyricLineHits[0].bounds;
    clickOn (line);
    ASSERT_TRUE (editorOpen());
    EXPECT_EQ (page->lyricEditIndex, 1);
    EXPECT_EQ (page->inlineEditor.getText(), "we go");
    // The editor covers the line it edits, moved by the scroll offset, with a fixed height of 22
    // pixels whatever the line's own height.
    EXPECT_EQ (page->inlineEditor.getBounds(), juce::Rectangle<float> (line.getX(), line.getY() - (float) page->scrollY, line.getWidth(), 22.0f)
                                                    .toNearestInt());

    page->inlineEditor.setText ("we go far", false);
    ASSERT_TRUE (page->inlineEditor.onReturnKey != nullptr);
    // Calling the handler directly avoids the need for keyboard focus.
    page->inlineEditor.onReturnKey();
    EXPECT_FALSE (editorOpen());
    // An index of -1 means that no lyric is being edited. It has to be reset, or a later Return
    // could be taken for this bar.
    EXPECT_EQ (page->lyricEditIndex, -1);
    ASSERT_EQ (lyricEdits.size(), 1u);
    EXPECT_EQ (lyricEdits[0], (std::pair<int, juce::String> { 1, "we go far" }));

    // The chart hides the notation: a move over it finds no head and places no ghost.
    for (float y = 140.0f; y < 860.0f; y += 7.0f)
    {
        // Moves are tried every seven pixels down the page, so that no height on the chart still
        // reacts as notation.
        page->mouseMove (chartClickAt (*page, { 600.0f, y }));
        ASSERT_FALSE (page->insertTarget.valid) << y;
        ASSERT_TRUE (page->hoverNoteKey.isEmpty()) << y;
    }

    // Escape closes without a word.
    clickOn (page->lyricLineHits[2].bounds);
    ASSERT_TRUE (editorOpen());
    EXPECT_EQ (page->lyricEditIndex, 3);
    // The offered bar has no words yet, so the editor opens empty, and its index is that of the
    // new bar.
    EXPECT_EQ (page->inlineEditor.getText(), "");
    page->inlineEditor.onEscapeKey();
    EXPECT_FALSE (editorOpen());
    EXPECT_EQ (lyricEdits.size(), 1u);
    EXPECT_TRUE (harmonyEdits.empty());

    // Without lyrics the invitation opens bar 1; while printing there is none.
    song.extra = juce::JSON::parse ("{}");
    page->layoutDirty = true;
    paintPage();
    ASSERT_EQ (page->lyricLineHits.size(), 1u);
    clickOn (page->lyricLineHits[0].bounds);
    // The invitation speaks of bar 1, which is index 0 here.
    EXPECT_EQ (page->lyricEditIndex, 0);
    // Closes the editor first, so that the check below can only fail if the call without a song
    // opens it.
    page->cancelInlineEdit();

    // No song: the editor stays shut.
    page->song = nullptr;
    page->beginLyricEdit (0, { 0, 200, 300, 20 });
    EXPECT_FALSE (editorOpen());
}

TEST_F (ChartPage, AHarmonyRowOpensItsSectionsChords)
{
    ASSERT_EQ (page->harmonyRowHits.size(), 3u);
    clickOn (page->harmonyRowHits[1].bounds);
    ASSERT_TRUE (editorOpen());
    // The chorus starts at 8.0 and counting starts at 1, so its range is 9 to 16 with both ends
    // included.
    EXPECT_EQ (page->harmonyEditBar[0], 9);
    EXPECT_EQ (page->harmonyEditBar[1], 16);
    EXPECT_EQ (page->lyricEditIndex, -1);
    EXPECT_EQ (page->inlineEditor.getText(), "Am - F");
    // The dot and the spacing come out just as typed. The page does not interpret the chords, it
    // passes the text on with the range.
    page->inlineEditor.setText ("Dm . G C", false);
    page->inlineEditor.onReturnKey();
    EXPECT_FALSE (editorOpen());
    EXPECT_EQ (page->harmonyEditBar[0], -1);
    ASSERT_EQ (harmonyEdits.size(), 1u);
    EXPECT_EQ (harmonyEdits[0], (std::tuple<int, int, juce::String> { 9, 16, "Dm . G C" }));

    // One editor at a time: a lyric line after a harmony row takes it over.
    page->beginHarmonyEdit (0, page->harmonyRowHits[0].bounds);
    page->beginLyricEdit (1, page->lyricLineHits[0].bounds);
    EXPECT_EQ (page->harmonyEditBar[0], -1);
    page->inlineEditor.onReturnKey();
    EXPECT_EQ (harmonyEdits.size(), 1u);
    EXPECT_EQ (lyricEdits.size(), 1u);

    // An entry outside the form does nothing.
    page->beginHarmonyEdit (3, { 0, 200, 300, 20 });
    page->beginHarmonyEdit (-1, { 0, 200, 300, 20 });
    EXPECT_FALSE (editorOpen());

    // A song without sections: the whole song is one row.
    song.sections.clear();
    page->layoutDirty = true;
    paintPage();
    ASSERT_EQ (page->harmonyRowHits.size(), 1u);
    clickOn (page->harmonyRowHits[0].bounds);
    // The single row reaches to the song's end at 24 and takes in the chords of all former
    // sections.
    EXPECT_EQ (page->harmonyEditBar[1], 24);
    EXPECT_EQ (page->inlineEditor.getText(), "Am - F - C");
}

TEST_F (ChartPage, AChartEditLetsTheSelectionGoUnlessATakeIsOnTheStand)
{
    page->selection = { { "0:1", { 0, 1 } } };
    // While a take is on the stand, an edit must neither drop the selection nor report a change.
    page->takeOnStand = true;
    page->chartTextEdited();
    EXPECT_EQ (page->selection.size(), 1u);
    EXPECT_TRUE (selections.empty());
    page->takeOnStand = false;
    // Set to false first, so that the check at the end shows the edit itself asking for a new
    // layout.
    page->layoutDirty = false;
    page->chartTextEdited();
    EXPECT_TRUE (page->selection.empty());
    ASSERT_EQ (selections.size(), 1u);
    // The hook receives an empty map, which tells its listener that nothing is selected any more.
    EXPECT_TRUE (selections[0].empty());
    EXPECT_TRUE (page->layoutDirty);
}

TEST_F (ChartPage, ComposeAsksWithItsScopeVibeAndInstruments)
{
    const juce::String base = "Compose the full production FROM the score exactly as written: keep every existing note (pitches, rhythms, "
                              "lengths) as the arrangement's melodic/rhythmic truth and build the sound design, groove detail, dynamics and "
                              "mix around them.";
    // The tail is what has to follow the fixed opening of the ask. The selects flag is kept apart
    // from the selection because a track without notes still reports a change, with an empty map.
    struct Case
    {
        const char* what;
        int scope;
        const char *vibe, *instruments, *tail;
        bool selects;
        std::map<int, std::set<int>> selection;
    };
    // A scope of -1 and one past the last track both mean the whole song. A blank instruments
    // field adds nothing to the ask, and the vibe loses its outer spaces.
    const Case cases[] = {
        { "the whole song", -1, "", "", "", false, {} },
        { "a track, vibe trimmed", 0, "  cinematic bloom ", "", " Scope: rework ONLY the track 'vocal' around the written notes; leave every other "
          "track's notes untouched. Vibe: cinematic bloom.", true, { { 0, { 0, 1 } } } },
        { "a track without notes", 1, "", "banjo lead", " Scope: rework ONLY the track 'bass' around the written notes; leave every other "
          "track's notes untouched. Instrumentation: banjo lead.", true, {} },
        { "a scope past the tracks", 7, "", "   ", "", false, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        asks.clear();
        selections.clear();
        // Differs from every selection the cases expect, so the reported one must come from the
        // scope: all notes of the track, here 0 and 1.
        page->selection = { { "0:0", { 0, 0 } } };
        page->composeScopeTrack = c.scope;
        page->vibeEditor.setText (c.vibe, false);
        page->instrumentsEditor.setText (c.instruments, false);
        ASSERT_TRUE (page->composeButton.isEnabled() && page->composeButton.onClick != nullptr);
        page->composeButton.onClick();
        ASSERT_EQ (asks.size(), 1);
        EXPECT_EQ (asks[0], base + c.tail);
        ASSERT_EQ (selections.size(), c.selects ? 1u : 0u);
        if (c.selects)
        {
            EXPECT_EQ (selections[0], c.selection);
        }
        EXPECT_EQ (page->selection.size(), 1u); // the page's own selection stays
        EXPECT_EQ (page->vibeEditor.getText(), c.vibe); // the fields keep their text
    }

    // Without a song or without the ask hook, nothing.
    asks.clear();
    page->song = nullptr;
    // Called directly, so the check does not depend on whether the button is enabled.
    page->composeFromScore();
    page->song = &song;
    page->onSelectionAction = nullptr;
    page->composeFromScore();
    EXPECT_TRUE (asks.isEmpty());
}
} // namespace mivodaw::test
