// The lyric and chord edits of the score's chart.
#include "studio/WindowActions.h"
#include "song/ChartEdits.h"

namespace mivodaw::studio
{
namespace
{
// Shared by both chart edits: save at once, with no engine or lane work.
constexpr AfterEdit chartEditSteps { AfterEdit::Save::now, AfterEdit::Engine::none, AfterEdit::Lanes::none };

// The edit's line; a save that did not reach the disk says so with it.
void sayChartEdit (SongSession& session, const juce::String& notice)
{
    auto line = noticeLine (notice);
    if (session.saveFailure.isNotEmpty())
        line << " - " << session.saveFailure;
    if (session.hooks.notify)
        session.hooks.notify (0, line);
}
} // namespace

// The song is changed only between beginEdit and finishEdit. If either returns false the method
// stops, so neither scoreChartEdited nor the notice line follows. Bar 0 is accepted here, unlike
// in the harmony edit.
void WindowActions::applyLyricEdit (int barIndex, const juce::String& text)
{
    traced ("applyLyricEdit");
    if (barIndex < 0)
        return;
    auto& session = studio.songSession;
    if (! session.beginEdit())
        return;
    const auto notice = mivodaw::applyLyricEdit (session.song, barIndex, text);
    if (! session.finishEdit ("lyrics", chartEditSteps))
        return;
    run (scoreChartEdited);
    sayChartEdit (session, notice.value_or (juce::String()));
}

void WindowActions::applyHarmonyEdit (int firstBar, int lastBar, const juce::String& chords)
{
    traced ("applyHarmonyEdit");
    // Bars 3 to 3 pass as a single bar, while 0 to 4 and 5 to 4 are both dropped before an edit is
    // begun.
    if (firstBar <= 0 || lastBar < firstBar)
        return;
    auto& session = studio.songSession;
    if (! session.beginEdit())
        return;
    const auto notice = mivodaw::applyHarmonyEdit (session.song, firstBar, lastBar, chords);
    if (! session.finishEdit ("harmony", chartEditSteps))
        return;
    run (scoreChartEdited);
    // Chord edits also announce changed sections, which lyric edits do not; this happens before
    // the notice line goes out.
    if (session.hooks.sectionsChanged)
        session.hooks.sectionsChanged();
    sayChartEdit (session, notice.value_or (juce::String()));
}
} // namespace mivodaw::studio
