#pragma once
// The list over the prompt box as the talkback asks it: the command
// palette's "/" rows and the producer's "@" mentions in one drop, and the
// prompt history that a typed edit leaves. The list's desk fills it
// (commands/PaletteDesk), the talkback calls it (chat/ProducerDesk); each
// call left empty does nothing. Message thread.
#include <functional>

namespace mivodaw::studio
{
struct PromptList
{
    std::function<void()> followText;        // the list follows the box's text
    std::function<bool()> shown;             // the list is up
    std::function<int()> selectedRow;        // the list's selected row
    std::function<void()> close;             // a listed mention was pinned: the list goes
    std::function<void (int row)> runCommand; // a listed command run
    std::function<void()> textEdited;        // typing after a recall from the history makes a new prompt
};
} // namespace mivodaw::studio
