// The crash log: forked children die on real fatal signals and leave their
// entry and the maps copy below the project root.
#include "ForkSupport.h"
#include "base/AppRoot.h"
#include "TestSupport.h"
#include "startup/CrashLog.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <ctime>
#include <regex>
#include <sys/stat.h>
#include <thread>

using namespace mivodaw;
using mivodaw::test::ScopedEnv;

namespace
{
// A crash in a child whose project root is `root`.
int crashChild (const juce::File& root, std::function<void()> crash)
{
    return test::runInChild ([&]
    {
        ::setenv ("MIVODAW_ROOT", root.getFullPathName().toRawUTF8(), 1);
        ::setenv ("MIVODAW_IPC", root.getChildFile ("elsewhere").getFullPathName().toRawUTF8(), 1);
        installCrashHandler (appRoot());
        crash();
    });
}


juce::StringArray logEntries (const juce::String& text)
{
    juce::StringArray entries;
    for (auto& part : juce::StringArray::fromTokens (text, "\n", {}))
        if (part.startsWith ("== CRASH "))
            entries.add (part);
    return entries;
}

long long statOfOwnExe (struct stat& st) { return ::stat ("/proc/self/exe", &st); }
} // namespace

TEST (CrashLog, timeFormatMatchesTheFrameworkText)
{
    ScopedEnv tz ("TZ", "EST5EDT,M3.2.0,M11.1.0");
    ::tzset();
    const long long moments[] = { 0, 59, 43200, 43199, 86399, 951782400 /* 29 Feb 2000 */, 1700000000,
                                  1781536509, 1710054000 /* DST change */, 4102444799LL, 2000000000 };
    for (auto t : moments)
    {
        const std::time_t tt = (std::time_t) t;
        std::tm local {};
        ::localtime_r (&tt, &local);
        char buf[64];
        formatCrashTime (buf, sizeof (buf), t, local.tm_gmtoff);
        EXPECT_EQ (juce::String (buf), juce::Time (t * 1000).toString (true, true, true, false)) << t;
    }
    char small[8];
    EXPECT_EQ (formatCrashTime (small, sizeof (small), 1781536509, 0), 7u);
    ::tzset();
}

TEST (CrashLog, segfaultAppendsAnEntryAndCopiesTheMaps)
{
    const auto root = test::makeTempFolder ("crashroot");
    const int status = crashChild (root, test::segfault);
    EXPECT_TRUE (test::killedBy (status, SIGKILL)) << status; // the framework ends the process

    const auto log = root.getChildFile ("agent/ipc/app_crash.log");
    const auto maps = root.getChildFile ("agent/ipc/app_crash.maps");
    ASSERT_TRUE (log.existsAsFile());
    ASSERT_TRUE (maps.existsAsFile());
    EXPECT_FALSE (root.getChildFile ("elsewhere/app_crash.log").exists()); // MIVODAW_IPC does not move it

    const auto text = log.loadFileAsString();
    EXPECT_FALSE (text.containsChar ('\r'));
    const auto first = text.upToFirstOccurrenceOf ("\n", false, false);
    struct stat st {};
    ASSERT_EQ (statOfOwnExe (st), 0);
    const std::regex header (R"(== CRASH \d{1,2} (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) \d{4} \d{1,2}:\d{2}:\d{2}(am|pm)  exe ino=(\d+) size=(\d+) mtime=(\d+) ==)");
    std::smatch m;
    const auto firstLine = first.toStdString();
    ASSERT_TRUE (std::regex_match (firstLine, m, header)) << firstLine;
    EXPECT_EQ (std::stoull (m[3]), (unsigned long long) st.st_ino);
    EXPECT_EQ (std::stoll (m[4]), (long long) st.st_size);
    EXPECT_EQ (std::stoll (m[5]), (long long) st.st_mtime);

    // Backtrace lines as backtrace_symbols prints them, then one empty line.
    const auto lines = juce::StringArray::fromLines (text.trimEnd());
    EXPECT_GE (lines.size(), 4);
    for (int i = 1; i < lines.size(); ++i)
        EXPECT_TRUE (lines[i].contains ("[0x")) << lines[i];
    EXPECT_TRUE (text.endsWith ("]\n\n"));

    const auto mapsText = maps.loadFileAsString();
    EXPECT_TRUE (mapsText.contains ("\r\n"));
    EXPECT_FALSE (mapsText.replace ("\r\n", "").containsChar ('\n'));
    EXPECT_TRUE (mapsText.contains ("[stack]"));
}

TEST (CrashLog, twoCrashesTwoEntriesAndTheLatestMaps)
{
    const auto root = test::makeTempFolder ("crashroot");
    crashChild (root, test::segfault);
    crashChild (root, [] { ::raise (SIGFPE); });
    const auto text = root.getChildFile ("agent/ipc/app_crash.log").loadFileAsString();
    EXPECT_EQ (logEntries (text).size(), 2);
    EXPECT_EQ (text.indexOf ("\n\n== CRASH "), text.lastIndexOf ("\n\n== CRASH ")); // the second follows the first's empty line
    EXPECT_TRUE (text.endsWith ("\n\n"));
    const auto maps = root.getChildFile ("agent/ipc/app_crash.maps").loadFileAsString();
    EXPECT_EQ (maps.indexOf ("[stack]"), maps.lastIndexOf ("[stack]")); // replaced, not appended
    EXPECT_FALSE (root.getChildFile ("agent/ipc/.app_crash.maps.tmp").exists());
}

TEST (CrashLog, crashInsideTheAllocatorStillLeavesALog)
{
    // A double free of a large block makes the allocator abort while it holds
    // its arena lock (taken once the process has had a second thread): a
    // handler that allocated would hang here until the alarm.
    const auto root = test::makeTempFolder ("crashroot");
    const int status = crashChild (root, []
    {
        std::thread ([] {}).join();
        void* volatile block = std::malloc (100000);
        std::free (block);
        std::free (block);
    });
    EXPECT_TRUE (test::killedBy (status, SIGKILL)) << "status " << status;
    EXPECT_EQ (logEntries (root.getChildFile ("agent/ipc/app_crash.log").loadFileAsString()).size(), 1);
}

TEST (CrashLog, unreachableRootLeavesNoTraceAndStillEnds)
{
    const auto blocker = test::makeTempFolder ("crashroot").getChildFile ("file");
    blocker.replaceWithText ("not a folder");
    const int status = crashChild (blocker, test::segfault);
    EXPECT_TRUE (test::killedBy (status, SIGKILL)) << status;
    EXPECT_TRUE (blocker.existsAsFile());
}
