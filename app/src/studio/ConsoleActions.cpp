/*
 * Turns requests from the agent console into small file operations and a line of feedback in the
 * activity log or the chat. Paths are worked out afresh from the folder passed in and no state is
 * kept here; the one value changed in memory is the request channel's persona. An action that
 * takes closeConsole runs it before it touches a file or the chat.
 */
#include "studio/ConsoleActions.h"
#include "base/RootWrites.h"
#include "agentlink/RequestChannel.h"
#include "base/ActivitySink.h"
#include "base/FileOpener.h"
#include "base/WholeFile.h"
#include "studio/ChatSink.h"

namespace mivodaw::studio
{
void personaChangedAction (RequestChannel& requests, const juce::String& value, const juce::String& displayText)
{
    requests.persona = value;
    logLine ("[ui] agent persona -> " + displayText);
}

void stopRunAction (const juce::File& exchangeDir)
{
    // A failed write reports nothing more: the line below is the user's answer either way.
    writeExchangeFile (exchangeDir.getChildFile ("cancel"), "1");
    logLine ("[ui] stop requested...");
}

juce::File constitutionFile (const juce::File& projectRoot) { return projectRoot.getChildFile ("songs/.artist/constitution.md"); }

juce::String constitutionTemplate()
{
    return "# ARTIST CONSTITUTION - your taste, as code\r\n"
           "# One rule per line. The producer reads this on EVERY ask. Your lines are sacred;\r\n"
           "# the lines below the marker re-distill from your KEEP / PASS verdicts.\r\n"
           "\r\n";
}

void openConstitutionAction (const juce::File& projectRoot, base::FileOpener& opener, const std::function<void()>& closeConsole)
{
    if (closeConsole)
        closeConsole();
    const auto file = constitutionFile (projectRoot);
    if (! file.existsAsFile())
    {
        // The folder has to exist before the write, and a fresh project root may lack it.
        base::makeFolderInRoot (file.getParentDirectory());
        // The string is held in a local so that its bytes outlive the write, and text.size()
        // counts UTF-8 bytes, not characters.
        const auto text = constitutionTemplate().toStdString();
        writeFileWhole (file, text.data(), text.size());
    }
    if (! opener.open (file))
        opener.reveal (file);
    logLine ("[ui] constitution opened: " + file.getFullPathName());
}

juce::File morningReportFile (const juce::File& projectRoot) { return projectRoot.getChildFile ("agent/ipc/morning_report.txt"); }

juce::String morningReportLine (const juce::File& projectRoot)
{
    const auto file = morningReportFile (projectRoot);
    // A missing, empty or whitespace-only report all become empty text here and share the "none
    // yet" answer.
    const auto text = file.existsAsFile() ? file.loadFileAsString().trim() : juce::String();
    if (text.isEmpty())
        return "No morning report yet - the night shift writes one after its 04:17 run.";
    // The stamp is the file's modification time, not something read from the report: a file last
    // written at 04:20 on 5 March 2025 shows 2025-03-05 04:20.
    return "MORNING REPORT (" + file.getLastModificationTime().formatted ("%Y-%m-%d %H:%M") + ")\n" + text;
}

void showMorningReportAction (const juce::File& projectRoot, const std::function<void()>& closeConsole)
{
    if (closeConsole)
        closeConsole();
    chatAddLine (1, morningReportLine (projectRoot));
}

void deleteFromCrateAction (const juce::File& item)
{
    item.deleteFile();
    // The extension is swapped, not appended, so "loop.json" takes "loop.wav" with it.
    item.withFileExtension (".wav").deleteFile();
    logLine ("[crate] deleted " + item.getFileName());
}
} // namespace mivodaw::studio
