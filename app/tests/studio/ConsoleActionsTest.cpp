// The console's actions that report into the chat: the cancel file, the
// constitution file and its opening, the morning report and crate deletion.
#include "../agentlink/RecordingHooks.h"
#include "agentlink/RequestChannel.h"
#include "base/ActivitySink.h"
#include "base/FileOpener.h"
#include "studio/ChatSink.h"
#include "studio/ConsoleActions.h"
#include <gtest/gtest.h>

using namespace mivodaw;
using namespace mivodaw::studio;

namespace
{
// Gives each test its own temporary directory and an empty activity record. The record is reached
// through activitySink(), outside this object, so without the clearing, lines from one test could
// still count in the next one run in the same process.
struct Folder
{
    Folder() { dir.createDirectory(); activitySink().clearRecorded(); }
    ~Folder() { dir.deleteRecursively(); }
    juce::File dir = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("console_" + juce::Uuid().toString(), ""); // unique across parallel test processes
};

// Counts the recorded lines that equal the given text exactly; a longer line that merely contains
// it adds nothing. The record is not cleared between checks, so the count is a running total: the
// stop line stands at 2 after two stops and at 3 after the third.
int countOf (const juce::String& line)
{
    int n = 0;
    for (auto& l : activitySink().recordedTexts())
        n += l == line ? 1 : 0;
    return n;
}

// Keeps each chat line as kind, colon, text, so one string compare checks both the kind and the
// wording. Streaming text, levels and cards are dropped.
struct RecordingSink : ChatSink
{
    void addLine (int kind, const juce::String& text, const juce::StringArray&) override { lines.add (juce::String (kind) + ":" + text); }
    void setStreamingText (const juce::String&, bool) override {}
    void setEntryLevels (int, const std::vector<float>&) override {}
    void addCard (std::unique_ptr<juce::Component>, int) override {}
    juce::StringArray lines;
};
} // namespace

TEST (ConsoleActions, StopTwiceWritesTheCancelFileTwice)
{
    Folder f;
    stopRunAction (f.dir);
    const auto cancel = f.dir.getChildFile ("cancel");
    EXPECT_EQ (cancel.loadFileAsString(), "1");
    // Changed content shows that the second stop writes the file again: an action that skipped an
    // existing file would leave "stale" here.
    cancel.replaceWithText ("stale");
    stopRunMenuAction (f.dir);
    EXPECT_EQ (cancel.loadFileAsString(), "1");
    EXPECT_EQ (countOf ("[ui] stop requested..."), 2);

    // A folder that cannot be written still answers the user.
    stopRunAction (f.dir.getChildFile ("missing/deeper"));
    EXPECT_EQ (countOf ("[ui] stop requested..."), 3);
}

TEST (ConsoleActions, PersonaIsSentWithEveryRequest)
{
    Folder f;
    test::RecordingHooks hooks;
    RequestChannel requests (hooks);
    personaChangedAction (requests, "brutal", "Brutal honesty");
    EXPECT_EQ (requests.persona, "brutal");
    EXPECT_EQ (countOf ("[ui] agent persona -> Brutal honesty"), 1);
    // The envelope is built from the id the channel stored, while the activity line above carries
    // the display label.
    EXPECT_TRUE (requestEnvelope (1, "ask", "main", requests.persona, "", "s").contains ("brutal"));
}

TEST (ConsoleActions, TheConstitutionIsCreatedOnceAndOpenedAsOneArgument)
{
    Folder f;
    std::vector<juce::StringArray> launched;
    bool launchWorks = true;
    // The launcher only records the command and answers launchWorks. The flag is captured by
    // reference, so clearing it later makes this same opener fail.
    base::FileOpener opener ([&] (const juce::StringArray& argv)
    {
        launched.push_back (argv);
        return launchWorks;
    });
    openConstitutionAction (f.dir, opener);
    const auto file = constitutionFile (f.dir);
    ASSERT_TRUE (file.existsAsFile());
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    EXPECT_EQ (bytes.toString(), "# ARTIST CONSTITUTION - your taste, as code\r\n"
                                 "# One rule per line. The producer reads this on EVERY ask. Your lines are sacred;\r\n"
                                 "# the lines below the marker re-distill from your KEEP / PASS verdicts.\r\n\r\n");
    ASSERT_EQ (launched.size(), 1u);
    EXPECT_EQ (launched[0], base::FileOpener::commandFor (file));
    // One entry is left after the first, so the path travels whole and is not split at a space.
    EXPECT_EQ (launched[0].size(), 2);
    EXPECT_EQ (countOf ("[ui] constitution opened: " + file.getFullPathName()), 1);

    // A second open keeps the user's edits; a failed open shows the folder.
    file.replaceWithText ("no autotune\r\n");
    launchWorks = false;
    bool closed = false;
    // The callback has to run even though the launches fail here.
    openConstitutionAction (f.dir, opener, [&closed] { closed = true; });
    EXPECT_TRUE (closed);
    EXPECT_EQ (file.loadFileAsString(), "no autotune\r\n");
    // The first open is still in the list, so index 1 is the failed try at the file and index 2
    // the fallback to its folder.
    ASSERT_EQ (launched.size(), 3u); // the open, then the folder
    EXPECT_EQ (launched[2], base::FileOpener::commandFor (file.getParentDirectory()));
}

TEST (ConsoleActions, MorningReportLines)
{
    Folder f;
    const auto report = morningReportFile (f.dir);
    EXPECT_EQ (report, f.dir.getChildFile ("agent/ipc/morning_report.txt"));
    const juce::String none = "No morning report yet - the night shift writes one after its 04:17 run.";
    EXPECT_EQ (morningReportLine (f.dir), none);
    report.create();
    // A report holding nothing but white space reads the same as a missing one.
    report.replaceWithText (" \n\t \r\n");
    EXPECT_EQ (morningReportLine (f.dir), none);
    report.replaceWithText ("\n  3 takes kept overnight\n");
    const juce::Time stamp (2026, 11, 17, 4, 21);
    // Set after the text is written, because writing would move the modification time that the
    // heading shows. juce::Time counts months from 0, so the 11 above is December.
    report.setLastModificationTime (stamp);
    EXPECT_EQ (morningReportLine (f.dir), "MORNING REPORT (" + stamp.formatted ("%Y-%m-%d %H:%M") + ")\n3 takes kept overnight");

    RecordingSink sink;
    // The sink is a local object, so the registration is taken back before the test ends;
    // otherwise a dangling pointer would stay behind.
    setChatSink (&sink);
    showMorningReportAction (f.dir);
    setChatSink (nullptr);
    ASSERT_EQ (sink.lines.size(), 1);
    EXPECT_TRUE (sink.lines[0].startsWith ("1:MORNING REPORT ("));
}

TEST (ConsoleActions, CrateItemsGoWithTheirSound)
{
    Folder f;
    const auto item = f.dir.getChildFile ("loop 1.json"), wav = f.dir.getChildFile ("loop 1.wav");
    item.create();
    wav.create();
    deleteFromCrateAction (item);
    EXPECT_FALSE (item.exists());
    EXPECT_FALSE (wav.exists());
    EXPECT_EQ (countOf ("[crate] deleted loop 1.json"), 1);

    // Without a sound beside it, the item is still deleted and reported.
    const auto lone = f.dir.getChildFile ("lone.json");
    lone.create();
    deleteFromCrateAction (lone);
    EXPECT_FALSE (lone.exists());
    EXPECT_EQ (countOf ("[crate] deleted lone.json"), 1);
}
