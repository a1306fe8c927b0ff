// Writing on THE CHART (a bar's lyric, a section's chords) through the page's
// one inline editor, and the COMPOSE ask.
#include "score/ScorePage.h"
#include "score/ChartModel.h"
#include "theme/Fonts.h"

namespace mivodaw
{
// Lyrics and chords share this one editor, so the caller first sets which target is being edited
// and clears the other. pageRect is in page units, and taking off scrollY puts the editor over the
// row as it is seen now.
void ScorePage::openInlineEditor (const juce::String& text, juce::Rectangle<float> pageRect, std::function<void()> commit)
{
    inlineEditor.onFocusLost = nullptr; // the editor moving to another line is no cancel
    addAndMakeVisible (inlineEditor);
    inlineEditor.setMultiLine (false);
    inlineEditor.setFont (theme::uiFont (12.0f));
    inlineEditor.setText (text, false);
    inlineEditor.setBounds (juce::Rectangle<float> (pageRect.getX(), pageRect.getY() - (float) scrollY, pageRect.getWidth(), 22.0f)
                                .toNearestInt());
    inlineEditor.toFront (true);
    inlineEditor.grabKeyboardFocus();
    inlineEditor.onReturnKey = std::move (commit);
    inlineEditor.onEscapeKey = [this] { cancelInlineEdit(); };
    // Attached last, once the editor has its place and the focus, so that the moves above cannot
    // cancel the edit that is just opening.
    inlineEditor.onFocusLost = [this] { cancelInlineEdit(); };
}

// Forgets the edit targets as well as hiding the editor, so a commit has to copy the text and the
// bars before it calls this.
void ScorePage::closeInlineEditor()
{
    lyricEditIndex = -1;
    harmonyEditBar[0] = harmonyEditBar[1] = -1;
    // Its callbacks go first: hiding the editor takes its focus, and that is no second close.
    inlineEditor.onFocusLost = nullptr;
    inlineEditor.onReturnKey = nullptr;
    inlineEditor.onEscapeKey = nullptr;
    inlineEditor.setVisible (false);
    removeChildComponent (&inlineEditor);
    // The page takes the keyboard back for its own keys, but only while it is on screen, since
    // JUCE expects a component to be showing when it grabs focus.
    if (isShowing())
        grabKeyboardFocus();
    repaint();
}

void ScorePage::beginLyricEdit (int bar, juce::Rectangle<float> pageRect)
{
    if (song == nullptr || bar < 0)
        return;
    harmonyEditBar[0] = harmonyEditBar[1] = -1;
    lyricEditIndex = bar;
    openInlineEditor (score::lyricEditText (*song, lyricItems, bar), pageRect, [this] { commitLyricEdit(); });
}

// The form is built again from the song, so an index kept from an earlier paint may no longer
// exist; such an index opens nothing.
void ScorePage::beginHarmonyEdit (int formEntry, juce::Rectangle<float> pageRect)
{
    if (song == nullptr)
        return;
    const auto form = score::formEntries (*song);
    if (formEntry < 0 || formEntry >= (int) form.size())
        return;
    const auto& e = form[(size_t) formEntry];
    harmonyEditBar[0] = e.first;
    harmonyEditBar[1] = e.last;
    lyricEditIndex = -1;
    openInlineEditor (score::harmonyEditText (*song, e), pageRect, [this] { commitHarmonyEdit(); });
}

void ScorePage::commitLyricEdit()
{
    const auto text = inlineEditor.getText();
    const int bar = lyricEditIndex;
    closeInlineEditor();
    if (onLyricEdited && bar >= 0)
        onLyricEdited (bar, text);
}

void ScorePage::commitHarmonyEdit()
{
    const auto text = inlineEditor.getText();
    const int first = harmonyEditBar[0], last = harmonyEditBar[1];
    closeInlineEditor();
    // Harmony bars count from one, so 0 and the cleared value -1 both mean no target. Lyric bars
    // count from zero, which is why commitLyricEdit accepts 0.
    if (onHarmonyEdited && first > 0)
        onHarmonyEdited (first, last, text);
}

// The typed text is dropped and neither edit hook is called.
void ScorePage::cancelInlineEdit() { closeInlineEditor(); }

// Changed text can move what is drawn, so the layout is marked for rebuilding. The selection is
// emptied and published, except with a take on the stand, when it stays as it is.
void ScorePage::chartTextEdited()
{
    if (! takeOnStand)
    {
        selection.clear();
        publishSelection();
    }
    layoutDirty = true;
    repaint();
}

// Builds one request out of fixed wording, an optional track scope and the two prompt fields, then
// hands it to onSelectionAction.
void ScorePage::composeFromScore()
{
    if (! onSelectionAction || song == nullptr)
        return;
    juce::String ask = "Compose the full production FROM the score exactly as written: keep every existing note (pitches, rhythms, "
                       "lengths) as the arrangement's melodic/rhythmic truth and build the sound design, groove detail, dynamics and mix "
                       "around them.";
    const int scope = composeScopeTrack;
    // A negative scope, or an index past the current tracks, leaves the request covering the whole
    // song.
    if (scope >= 0 && scope < (int) song->tracks.size())
    {
        const auto& track = song->tracks[(size_t) scope];
        ask << " Scope: rework ONLY the track '" << track.name << "' around the written notes; leave every other track's notes untouched.";
        // With a scope, every note of that track is reported as selected before the request goes
        // out, so the receiver hears of the selection first.
        std::map<int, std::set<int>> notes;
        for (int i = 0; i < (int) track.notes.size(); ++i)
            notes[scope].insert (i);
        if (onSelectionChanged)
            onSelectionChanged (notes);
    }
    if (const auto vibe = vibeEditor.getText().trim(); vibe.isNotEmpty())
        ask << " Vibe: " << vibe << ".";
    if (const auto instruments = instrumentsEditor.getText().trim(); instruments.isNotEmpty())
        ask << " Instrumentation: " << instruments << ".";
    onSelectionAction (ask);
}
} // namespace mivodaw
