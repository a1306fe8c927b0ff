#pragma once
// The ruler's section commands: duplicate a section, insert four bars before
// it, delete it with its bars, remove only its marker, and open its standing
// brief; and the receipt the piano roll files after each note operation.
#include "editing/EditContext.h"
#include <juce_gui_basics/juce_gui_basics.h>

namespace mivodaw::editing
{
// A section's span: start in beats, length in beats (to the next marker or
// the song end, never negative) and name.
struct SectionSpan
{
    double start = 0.0, length = 0.0;
    juce::String name;
};
SectionSpan sectionSpan (const Song&, int index);

// Runs a section command ("duplicate", "insert_before", "delete_time",
// "remove_marker", "brief"); an index outside the sections or another word
// does nothing. "brief" only calls `openBrief` with the section's name.
void sectionCommand (EditContext&, const juce::String& command, int sectionIndex,
                     const std::function<void (const juce::String& sectionName)>& openBrief);

// The roll's receipt: "hand.roll_" + operation on the named track (none when
// empty), summary "<op> on <n> notes[ (<detail>)]". No undo, save or status.
void rollReceipt (studio::SongSession&, const juce::String& trackName, const juce::String& operation, int noteCount,
                  const juce::String& detail);

// Stores (or, for an empty text, clears) a section's standing brief: one
// undo step, saved at once, the status line tells which.
void setSectionBrief (EditContext&, const juce::String& sectionName, const juce::String& text);

//==============================================================================
// The standing-brief editor: a one-paragraph text editor (380 x 66) in a
// call-out box on the desktop pointing at `screenTarget`. Return stores the
// text through `store` (an empty text clears the brief) and closes the box;
// Escape or a click outside closes it and stores nothing. The caller guards
// `store` against the window having gone.
class SectionBriefEditor : public juce::TextEditor
{
public:
    SectionBriefEditor (const juce::String& sectionName, const juce::String& brief,
                        std::function<void (const juce::String&)> store);

    // Launches it asynchronously; the box owns the editor and goes when it is dismissed.
    static juce::CallOutBox& launch (const juce::String& sectionName, const juce::String& brief, juce::Rectangle<int> screenTarget,
                                     std::function<void (const juce::String&)> store);

    // The 4 x 4 area the box points at: 2 px left of the mouse's screen x,
    // its top at the ruler's bottom edge on screen.
    static juce::Rectangle<int> targetArea (int mouseScreenX, int rulerBottomOnScreen) noexcept
    {
        return { mouseScreenX - 2, rulerBottomOnScreen, 4, 4 };
    }

private:
    void dismiss();
    std::function<void (const juce::String&)> store;
};
} // namespace mivodaw::editing
