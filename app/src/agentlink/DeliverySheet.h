#pragma once
// Hand-back of the delivery sheet: the delivery-sheet job builds its text on a
// thread of its own and posts this step to the message thread, which passes
// the whole sheet to the chat as one activity entry.
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

namespace mivodaw
{
class ActivitySink;

// The posted step. It owns a weak reference to the main window and the sheet
// text; when it runs: nothing if the window is gone, nothing if the text is
// empty (only the empty string counts as empty), else one call of
// addLine (role 9, the chat's report card with a row per line; text
// exactly as received, no extras) on the sink.
std::function<void()> deliverySheetReadyAction (juce::Component::SafePointer<juce::Component> mainWindow,
                                                juce::String sheet,
                                                ActivitySink& sink);

// Posts that step to the message thread (callable from any thread).
void postDeliverySheet (juce::Component::SafePointer<juce::Component> mainWindow,
                        juce::String sheet,
                        ActivitySink& sink);
} // namespace mivodaw
