#pragma once
// The agent console's small actions that report into the chat: the
// producer's persona, stopping the run (the exchange folder's "cancel" file),
// the artist constitution (a rules file the producer reads on every ask), the
// night shift's morning report, and deleting a loop from the crate. Each
// reports one activity line (logLine); the morning report is a producer line.
// Message thread.
#include <juce_core/juce_core.h>
#include <functional>

namespace mivodaw
{
class RequestChannel;
namespace base
{
class FileOpener;
}
} // namespace mivodaw

namespace mivodaw::studio
{
// The persona every request carries becomes `value`.
void personaChangedAction (RequestChannel&, const juce::String& value, const juce::String& displayText);

// Writes "1" into the exchange folder's "cancel" file (whole, CR LF) and
// logs that a stop was requested; the same for the console button and the menu.
void stopRunAction (const juce::File& exchangeDir);
inline void stopRunMenuAction (const juce::File& exchangeDir) { stopRunAction (exchangeDir); }

// songs/.artist/constitution.md under the project root.
juce::File constitutionFile (const juce::File& projectRoot);
// The template a missing constitution starts from.
juce::String constitutionTemplate();
// Creates the file when missing (never rewrites it), opens it with the
// desktop's viewer (its folder is shown when that fails) and logs its path.
// `closeConsole` runs first when given.
void openConstitutionAction (const juce::File& projectRoot, base::FileOpener&, const std::function<void()>& closeConsole = {});

// agent/ipc/morning_report.txt under the project root, whatever the
// exchange folder is.
juce::File morningReportFile (const juce::File& projectRoot);
// The producer line for the report, or the line that there is none yet.
juce::String morningReportLine (const juce::File& projectRoot);
// Adds that line to the chat as a producer line.
void showMorningReportAction (const juce::File& projectRoot, const std::function<void()>& closeConsole = {});

// Deletes a crate item and its ".wav", then logs it.
void deleteFromCrateAction (const juce::File& item);
} // namespace mivodaw::studio
