/*
 * Turns the ruler's section commands into edits of the song and hosts the small editor for a
 * section's standing brief. sectionCommand measures the section with sectionSpan, then passes
 * duplicating, inserting and deleting to insertTime and deleteTime, which take the undo step and
 * file the receipt themselves. Removing a marker is done here in full, and "brief" only calls back
 * so that the window can open a SectionBriefEditor.
 */
#include "editing/SectionCommands.h"
#include "studio/AgentControls.h"
#include "studio/BriefEdits.h"
#include "editing/TimeEdits.h"
#include "theme/Fonts.h"
#include "theme/Palette.h"
#include <cmath>

namespace mivodaw::editing
{
SectionSpan sectionSpan (const Song& song, int i)
{
    SectionSpan span;
    if (i < 0 || i >= (int) song.sections.size())
        return span;
    const auto& s = song.sections[(size_t) i];
    span.start = song.barToBeat (s.startBar);
    // The end is the next entry in the list, so sections must stay sorted by start bar. In 4/4,
    // markers at bars 0 and 8 give the first a start of 0 and a length of 32 beats; the last
    // section runs to the song's end.
    const double end = i + 1 < (int) song.sections.size() ? song.barToBeat (song.sections[(size_t) i + 1].startBar)
                                                          : songEndBeat (song);
    span.length = std::max (0.0, end - span.start);
    span.name = s.name;
    return span;
}

void sectionCommand (EditContext& ctx, const juce::String& command, int i,
                     const std::function<void (const juce::String&)>& openBrief)
{
    auto& song = ctx.song();
    if (i < 0 || i >= (int) song.sections.size())
        return;
    // Taken before any edit, with its own copy of the name, because the commands below move or
    // erase the entry at `i`.
    const auto span = sectionSpan (song, i);

    // The span's bars on the song as it is now.
    auto barsOf = [&ctx] (double from, double to) { return ctx.song().beatToBar (to) - ctx.song().beatToBar (from); };

    if (command == "brief")
    {
        if (openBrief)
            openBrief (span.name);
    }
    else if (command == "duplicate" && span.length >= 1.0)
    {
        // Inserts right behind the section and copies from its start; passing the name gives the
        // copy its own marker.
        if (insertTime (ctx, span.start + span.length, span.length, span.start, span.name))
            ctx.session.setStatus ("duplicated section '" + span.name + "' (" + barsText (barsOf (span.start, span.start + span.length)) + " bars)");
    }
    else if (command == "insert_before")
    {
        // Measures the gap to a whole bar line, so a marker that sits off the grid lands on one.
        // In 4/4, a marker at bar 8.25 is beat 33; the target is bar 12, beat 48, so 15 beats go
        // in.
        const double nearestBar = std::round (song.beatToBar (span.start));
        const double gap = song.barToBeat (nearestBar + 4) - span.start;
        if (insertTime (ctx, span.start, gap, -1, {}))
            ctx.session.setStatus ("inserted 4 bars before '" + span.name + "'");
    }
    else if (command == "delete_time" && span.length >= 1.0)
    {
        deleteTime (ctx, span.start, span.length);
        ctx.session.setStatus ("deleted section '" + span.name + "' and its " + barsText (barsOf (span.start, span.start + span.length)) + " bars");
    }
    else if (command == "remove_marker")
    {
        if (! ctx.session.beginEdit())
            return;
        song.sections.erase (song.sections.begin() + i);
        ctx.session.finishEdit ("section marker", { studio::AfterEdit::Save::now, studio::AfterEdit::Engine::none,
                                                    studio::AfterEdit::Lanes::none });
        // finishEdit was told to leave engine and lanes alone, so the change of sections is
        // announced separately.
        ctx.session.sectionsChanged();
        ctx.session.writeHandReceipt ("hand.section_marker", { "*" }, "removed marker '" + span.name + "'");
    }
}

void rollReceipt (studio::SongSession& session, const juce::String& trackName, const juce::String& operation, int noteCount,
                  const juce::String& detail)
{
    // For example "quantize" with 12 notes and the detail "1/16" gives "quantize on 12 notes
    // (1/16)".
    juce::String summary = operation + " on " + juce::String (noteCount) + " notes";
    if (detail.isNotEmpty())
        summary << " (" << detail << ")";
    session.writeHandReceipt ("hand.roll_" + operation, { trackName }, summary);
}

void setSectionBrief (EditContext& ctx, const juce::String& name, const juce::String& text)
{
    studio::setSectionBrief (ctx.session, name, text);
}

//==============================================================================
SectionBriefEditor::SectionBriefEditor (const juce::String& sectionName, const juce::String& brief,
                                        std::function<void (const juce::String&)> storeBrief)
    : store (std::move (storeBrief))
{
    setMultiLine (true, true);
    // Needed for onReturnKey to fire: otherwise Return would put a line break into the text.
    setReturnKeyStartsNewLine (false);
    setSize (380, 66);
    // TextEditor applies a font to text added afterwards, so this has to come before setText.
    setFont (theme::uiFont (12.0f));
    setText (brief, false);
    setTextToShowWhenEmpty ("standing brief for every '" + sectionName + "' - e.g. keep the hats sparse here", theme::textFaint);
    onReturnKey = [this]
    {
        if (store)
            store (getText());
        dismiss();
    };
    onEscapeKey = [this] { dismiss(); };
}

// Does nothing when the editor is not inside a call-out box.
void SectionBriefEditor::dismiss()
{
    if (auto* box = findParentComponentOfClass<juce::CallOutBox>())
        box->dismiss();
}

juce::CallOutBox& SectionBriefEditor::launch (const juce::String& sectionName, const juce::String& brief,
                                              juce::Rectangle<int> screenTarget, std::function<void (const juce::String&)> store)
{
    auto editor = std::make_unique<SectionBriefEditor> (sectionName, brief, std::move (store));
    // Taken before the move, which empties `editor`. The pointer and the returned reference are
    // good only until the box is dismissed, since the box owns the editor and deletes itself.
    auto* raw = editor.get();
    auto& box = juce::CallOutBox::launchAsynchronously (std::move (editor), screenTarget, nullptr);
    // A click outside just closes the box and does not also act on whatever lies under it.
    box.setDismissalMouseClicksAreAlwaysConsumed (true);
    raw->grabKeyboardFocus();
    return box;
}
} // namespace mivodaw::editing
