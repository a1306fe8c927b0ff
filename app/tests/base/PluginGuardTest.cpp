// The plug-in crash guard: markers, receipts written from the signal handler,
// strikes, quarantine and the start-up sweep.
#include "ForkSupport.h"
#include "base/AppRoot.h"
#include "TestSupport.h"
#include "startup/CrashLog.h"
#include "base/PluginGuard.h"
#include "startup/StartupOptions.h"
#include <gtest/gtest.h>
#include <fcntl.h>

using namespace mivodaw;
using mivodaw::test::ScopedEnv;

namespace
{
constexpr int deadPid = 99999999; // above any pid_max: never a live process

// Members are built in the order they are declared: home must exist before homeEnv points HOME at
// it. Moving them apart or swapping them would let a test work on the real settings folder.
struct GuardTest : ::testing::Test
{
    juce::File home = test::makeTempFolder ("home");
    ScopedEnv homeEnv { "HOME", home.getFullPathName().toRawUTF8() };
    juce::File folder;

    // SetUp runs after all members are built, so HOME is already the temporary folder when the
    // guard works out its own.
    void SetUp() override { folder = pluginGuardFolder(); }

    // Leaves the marker a session with that pid would have left behind. A void receipt omits the
    // key altogether, which is a different case from false.
    void writeMarker (int pid, const juce::String& plugin, juce::var receipt)
    {
        auto* o = new juce::DynamicObject();
        o->setProperty ("plugin", plugin);
        o->setProperty ("phase", "source-instantiate");
        o->setProperty ("pid", pid);
        if (! receipt.isVoid())
            o->setProperty ("receipt", receipt);
        o->setProperty ("t", juce::Time::getCurrentTime().toISO8601 (true));
        folder.getChildFile ("plugin_flight." + juce::String (pid) + ".json").replaceWithText (juce::JSON::toString (juce::var (o)));
    }

    // Replaces the whole strikes file, so afterwards it holds this one plug-in and nothing from an
    // earlier call. Fractions of a day are allowed, which lets a case sit just inside the 14 days.
    void writeStrike (const juce::String& plugin, double daysAgo, int n = 1)
    {
        auto* entry = new juce::DynamicObject();
        entry->setProperty ("n", n);
        entry->setProperty ("t", (juce::Time::getCurrentTime() - juce::RelativeTime::days (daysAgo)).toISO8601 (true));
        auto* all = new juce::DynamicObject();
        all->setProperty (plugin, juce::var (entry));
        folder.getChildFile ("plugin_strikes.json").replaceWithText (juce::JSON::toString (juce::var (all)));
    }

    // Both files are read back with juce's parser instead of the guard's own code. A missing file
    // gives a void var, which the checks use to show that nothing was written.
    juce::var strikes() { return juce::JSON::parse (folder.getChildFile ("plugin_strikes.json")); }
    juce::var quarantine() { return juce::JSON::parse (quarantineFile()); }

    // Returns what the sweep returns, the plug-in now in quarantine or an empty string, and puts
    // what it printed to stderr into err.
    juce::String sweep (std::string& err)
    {
        testing::internal::CaptureStderr();
        auto result = sweepPluginFlights();
        err = testing::internal::GetCapturedStderr();
        return result;
    }
};

// Compared byte for byte with stderr; the three escapes are the UTF-8 form of the long dash.
const std::string onNotice = "[guard] a session died inside plugin 'Synth' \xE2\x80\x94 ON NOTICE (strike 1/2 within 14 days; a second crash quarantines it)\n";
} // namespace

TEST_F (GuardTest, folderFollowsTheUserSettingsFolder)
{
    EXPECT_EQ (folder, home.getChildFile (".config/mivodaw"));
    EXPECT_TRUE (folder.isDirectory());
    EXPECT_EQ (quarantineFile(), folder.getChildFile ("plugin_quarantine.json"));
}

TEST_F (GuardTest, markerIsWrittenReadAndCleared)
{
    // Marked in a child so the receipt handler never touches this process.
    const auto status = test::runInChild ([]
    {
        // A failed EXPECT in the child would not be counted in the parent, so the results are
        // gathered in bools and sent back as the exit code: 7 when all hold, 1 otherwise.
        markPluginFlight ("Diva", "fx-instantiate");
        const bool ok = currentPluginFlight() == "Diva (fx-instantiate)";
        const auto marker = pluginGuardFolder().getChildFile ("plugin_flight." + juce::String (::getpid()) + ".json");
        const auto v = juce::JSON::parse (marker);
        const auto keys = v.getDynamicObject() != nullptr ? v.getDynamicObject()->getProperties().size() : 0;
        // The five keys are plugin, phase, pid, receipt and t. The receipt flag is true because
        // marking the flight also armed the signal handler in this child.
        const bool fields = v["plugin"] == "Diva" && v["phase"] == "fx-instantiate" && (int) v["pid"] == ::getpid()
                         && (bool) v["receipt"] && keys == 5 && juce::Time::fromISO8601 (v["t"].toString()).toMilliseconds() > 0
                         && marker.loadFileAsString().contains ("\r\n");
        clearPluginFlight();
        const bool cleared = ! marker.exists() && currentPluginFlight().isEmpty();
        ::_exit (ok && fields && cleared ? 7 : 1);
    });
    EXPECT_TRUE (test::exitedWith (status, 7)) << status;
}

TEST_F (GuardTest, quarantineIsCaseInsensitiveAndReleaseRemovesEveryCase)
{
    EXPECT_FALSE (isPluginQuarantined ("Synth")); // no file
    // Valid JSON of the wrong shape counts as an empty list.
    quarantineFile().replaceWithText ("{\"not\": \"an array\"}");
    EXPECT_FALSE (isPluginQuarantined ("Synth"));
    // Three spellings of one name. Releasing "synth" has to remove them all, or the plug-in would
    // still be found in the list under another case.
    quarantineFile().replaceWithText ("[\"Synth\", \"SYNTH\", \"Other\", \"synth\"]");
    EXPECT_TRUE (isPluginQuarantined ("sYnTh"));
    releasePluginFromQuarantine ("synth");
    EXPECT_EQ (juce::JSON::toString (quarantine(), true), "[\"Other\"]");
    EXPECT_FALSE (isPluginQuarantined ("Synth"));
    releasePluginFromQuarantine ("nothing"); // written back even when nothing was removed
    EXPECT_EQ (juce::JSON::toString (quarantine(), true), "[\"Other\"]");
}

TEST_F (GuardTest, hostileGuardFilesReadAsAbsent)
{
    // Files of the guard are read as outside text: nesting past any stack,
    // text after the value and the like read as no file, without a crash.
    const juce::String hostile[] = {
        "[-\"," + juce::String::repeatedString ("[", 100000),
        juce::String::repeatedString ("[", 1000) + juce::String::repeatedString ("]", 1000),
        "[\"Synth\"] x",
        "[\"Synth\", /* and */ \"Other\"]",
    };
    for (const auto& text : hostile)
    {
        quarantineFile().replaceWithText (text);
        EXPECT_FALSE (isPluginQuarantined ("Synth")) << text.substring (0, 30);
        folder.getChildFile ("plugin_strikes.json").replaceWithText (text);
        // The strikes file is unreadable at this point. The count must start at one and the file
        // must be written anew as valid JSON, or the next line could not read it.
        recordPluginStrike ("Synth");
        EXPECT_EQ ((int) strikes()["Synth"]["n"], 1) << text.substring (0, 30);
    }
}

TEST_F (GuardTest, sweepTable)
{
    // Each case fills an empty guard folder with setup, sweeps once, and compares the returned
    // name and the exact stderr text. check looks at the files afterwards and is null where there
    // is nothing more to see.
    struct Case
    {
        const char* name;
        std::function<void (GuardTest&)> setup;
        juce::String expected;
        std::string expectedErr;
        std::function<void (GuardTest&)> check;
    };
    // The parent process is alive for the whole test and is not this process. The difference
    // matters: the last case expects a receipt carrying our own pid to be removed.
    const int live = (int) ::getppid();
    // The receipt flag in a marker says whether the handler was armed. True with no .crash file
    // means the process was killed and gets no strike. False, or no flag at all, means a crash
    // could not have been recorded, so it is counted as one.
    const Case cases[] = {
        { "live pid kept", [live] (GuardTest& t) { t.writeMarker (live, "Synth", false); }, "", "",
          [live] (GuardTest& t) { EXPECT_TRUE (t.folder.getChildFile ("plugin_flight." + juce::String (live) + ".json").exists()); } },
        { "killed, not crashed", [] (GuardTest& t) { t.writeMarker (deadPid, "Synth", true); }, "",
          "[guard] flight of dead pid 99999999 inside plugin 'Synth' carries no crash receipt \xE2\x80\x94 killed, not crashed; cleared\n",
          [] (GuardTest& t) { EXPECT_FALSE (t.strikes().isObject() && t.strikes().hasProperty ("Synth")); } },
        { "no receipt handler counts as a crash: on notice", [] (GuardTest& t) { t.writeMarker (deadPid, "Synth", false); }, "", onNotice,
          [] (GuardTest& t)
          {
              EXPECT_EQ ((int) t.strikes()["Synth"]["n"], 1);
              // The strike must carry the time of the sweep; a minute leaves room for a slow
              // machine.
              EXPECT_LT (std::abs ((juce::Time::getCurrentTime() - juce::Time::fromISO8601 (t.strikes()["Synth"]["t"].toString())).inSeconds()), 60.0);
          } },
        { "missing receipt key counts as a crash", [] (GuardTest& t) { t.writeMarker (deadPid, "Synth", juce::var()); }, "", onNotice, nullptr },
        { "receipt file proves the crash",
          [] (GuardTest& t)
          {
              // The flag alone would mean killed, as in the second case. The .crash file added
              // next turns the same marker into a crash.
              t.writeMarker (deadPid, "Synth", true);
              t.folder.getChildFile ("plugin_flight.99999999.crash").replaceWithText ("crash\n");
          },
          "", onNotice, [] (GuardTest& t) { EXPECT_FALSE (t.folder.getChildFile ("plugin_flight.99999999.crash").exists()); } },
        { "second crash within 14 days quarantines",
          [] (GuardTest& t) { t.writeStrike ("Synth", 13.9); t.writeMarker (deadPid, "Synth", false); }, "Synth", "",
          [] (GuardTest& t)
          {
              // Quarantine uses up the strike, so a plug-in released later starts again from none.
              EXPECT_FALSE (t.strikes().hasProperty ("Synth"));
              EXPECT_EQ (juce::JSON::toString (t.quarantine(), true), "[\"Synth\"]");
          } },
        { "a strike 15 days old starts again at one",
          [] (GuardTest& t) { t.writeStrike ("Synth", 15.0); t.writeMarker (deadPid, "Synth", false); }, "", onNotice,
          [] (GuardTest& t) { EXPECT_EQ ((int) t.strikes()["Synth"]["n"], 1); EXPECT_FALSE (t.quarantine().isArray()); } },
        { "already quarantined is reported again without a strike",
          [] (GuardTest& t)
          {
              // The list has another spelling than the marker, so the match must ignore case. The
              // strike for Other is there to show that the sweep leaves unrelated entries alone.
              quarantineFile().replaceWithText ("[\"SYNTH\"]");
              t.writeStrike ("Other", 1.0);
              t.writeMarker (deadPid, "Synth", false);
          },
          "Synth", "", [] (GuardTest& t) { EXPECT_FALSE (t.strikes().hasProperty ("Synth")); EXPECT_TRUE (t.strikes().hasProperty ("Other")); } },
        { "two dead processes inside one plug-in: named once",
          [] (GuardTest& t) { t.writeMarker (deadPid, "Synth", false); t.writeMarker (deadPid - 1, "Synth", false); }, "Synth", onNotice,
          [] (GuardTest& t) { EXPECT_EQ (juce::JSON::toString (t.quarantine(), true), "[\"Synth\"]"); } },
        { "unreadable marker is deleted and ignored",
          [] (GuardTest& t) { t.folder.getChildFile ("plugin_flight.55.json").replaceWithText ("{ not json"); }, "", "",
          [] (GuardTest& t) { EXPECT_FALSE (t.folder.getChildFile ("plugin_flight.55.json").exists()); EXPECT_FALSE (t.strikes().isObject()); } },
        { "stale receipts go, receipts of live processes stay",
          [live] (GuardTest& t)
          {
              // Pid 0, our own pid and the dead one count as stale; only the receipt of the living
              // parent may stay.
              for (auto pid : { deadPid, live, 0, (int) ::getpid() })
                  t.folder.getChildFile ("plugin_flight." + juce::String (pid) + ".crash").replaceWithText ("crash\n");
          },
          "", "",
          [live] (GuardTest& t)
          {
              auto left = t.folder.findChildFiles (juce::File::findFiles, false, "*.crash");
              ASSERT_EQ (left.size(), 1);
              EXPECT_EQ (left[0].getFileName(), "plugin_flight." + juce::String (live) + ".crash");
          } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        folder.deleteRecursively();
        // Asking for the folder creates it again after the delete, so no case sees files from the
        // one before. It has to come before setup, which writes into it.
        folder = pluginGuardFolder();
        c.setup (*this);
        std::string err;
        // The call fills err as a side effect, so err can only be compared after this line.
        EXPECT_EQ (sweep (err), c.expected);
        EXPECT_EQ (err, c.expectedErr);
        if (c.check)
            c.check (*this);
        // Holds for every case: once swept, a marker may remain only if its process is alive,
        // otherwise the same crash would be counted at each start.
        for (auto& m : folder.findChildFiles (juce::File::findFiles, false, "plugin_flight*.json"))
            EXPECT_TRUE (m.getFileName().contains (juce::String (live))) << m.getFileName();
    }
}

TEST_F (GuardTest, startupReportsAQuarantineOnceWithTheFilePath)
{
    // A strike two days old plus one dead marker makes this the second crash within the 14 days,
    // so the sweep quarantines at once.
    writeStrike ("Synth", 2.0);
    writeMarker (deadPid, "Synth", false);
    std::vector<std::string> order;
    HostServiceSteps steps;
    // Only notes that it was called, so no crash handler is installed in the test process. The
    // sweep step is the real one.
    steps.installCrashHandler = [&] { order.push_back ("crash"); };
    steps.sweepPluginFlights = [&] { order.push_back ("sweep"); return sweepPluginFlights(); };
    testing::internal::CaptureStderr();
    const auto line = startHostServices (steps);
    const auto err = testing::internal::GetCapturedStderr();
    const auto expected = "[guard] last session died inside plugin 'Synth' - quarantined (retry: delete "
                        + quarantineFile().getFullPathName() + ")\n";
    EXPECT_EQ (line, expected);
    EXPECT_EQ (err, expected.toStdString());
    // The crash handler has to be in place before the sweep, so that a crash during the sweep is
    // covered too.
    EXPECT_EQ (order, (std::vector<std::string> { "crash", "sweep" }));

    // Nothing left to report the next time.
    testing::internal::CaptureStderr();
    // The first start removed the marker, so the same steps now find nothing, although Synth is
    // still in the quarantine file.
    EXPECT_EQ (startHostServices (steps), "");
    EXPECT_EQ (testing::internal::GetCapturedStderr(), "");
}

// ---------------------------------------------------------------------------
// Receipts, written by the signal handler of a child that really crashes.
namespace
{
// Filled before the crash, because a signal handler must not allocate memory or build a
// juce::String.
char previousMarkPath[1024];

// Stands for a handler that was there before the guard. It uses only open, write, close and _exit,
// which POSIX allows in a signal handler, and its exit code 42 tells the parent that the signal
// was passed on to it.
void previousHandler (int, siginfo_t*, void*)
{
    const int fd = ::open (previousMarkPath, O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd >= 0)
    {
        [[maybe_unused]] auto n = ::write (fd, "prev\n", 5);
        ::close (fd);
    }
    ::_exit (42);
}

void installPrevious (const juce::File& mark)
{
    // Copies at most 1023 characters. The buffer is global and starts as zeros, so its last byte
    // still ends the string when a path is cut.
    std::strncpy (previousMarkPath, mark.getFullPathName().toRawUTF8(), sizeof (previousMarkPath) - 1);
    struct sigaction sa {};
    sa.sa_sigaction = previousHandler;
    // Without this flag the system would take the function for the one-argument kind, and the
    // siginfo and context arguments would not be passed.
    sa.sa_flags = SA_SIGINFO;
    sigemptyset (&sa.sa_mask);
    ::sigaction (SIGSEGV, &sa, nullptr);
}

juce::File receiptOf (const juce::File& folder, int pid)
{
    return folder.getChildFile ("plugin_flight." + juce::String (pid) + ".crash");
}

} // namespace

TEST_F (GuardTest, receiptHandlerWritesTheReceiptThenPassesTheSignalOn)
{
    const auto mark = test::makeTempFolder ("mark").getChildFile ("prev");
    // The child has its own copy of memory and cannot set this. The parent gets the pid from the
    // name of the receipt file.
    int childPid = 0;
    const int status = test::runInChild ([&]
    {
        // Must come before the flight is marked: arming the receipt handler saves whatever action
        // is installed at that moment as the one to pass the signal to.
        installPrevious (mark);
        markPluginFlight ("Synth", "source-instantiate");
        test::segfault();
    });
    EXPECT_TRUE (test::exitedWith (status, 42)) << status;
    EXPECT_EQ (mark.loadFileAsString(), "prev\n");

    auto receipts = folder.findChildFiles (juce::File::findFiles, false, "plugin_flight.*.crash");
    ASSERT_EQ (receipts.size(), 1);
    juce::MemoryBlock bytes;
    receipts[0].loadFileAsData (bytes);
    EXPECT_EQ (bytes.toString(), "crash\n");
    // The size is checked as well as the text, because toString() could hide a zero byte written
    // after the newline.
    EXPECT_EQ (bytes.getSize(), 6u);
    // From "plugin_flight.1234.crash" this takes "1234.crash", and getIntValue stops at the point
    // and gives 1234.
    childPid = receipts[0].getFileName().fromFirstOccurrenceOf (".", false, false).getIntValue();

    // The next start counts it.
    const auto marker = juce::JSON::parse (folder.getChildFile ("plugin_flight." + juce::String (childPid) + ".json"));
    EXPECT_TRUE ((bool) marker["receipt"]);
    std::string err;
    // The child is dead and its receipt is there, so this is a first strike: a notice on stderr
    // and no name returned.
    EXPECT_EQ (sweep (err), "");
    EXPECT_EQ (err, onNotice);
    EXPECT_FALSE (receiptOf (folder, childPid).exists());
}

TEST_F (GuardTest, armingAgainNeverMakesTheHandlerCallItself)
{
    const auto mark = test::makeTempFolder ("mark").getChildFile ("prev");
    const int status = test::runInChild ([&]
    {
        installPrevious (mark);
        markPluginFlight ("Synth", "source-instantiate");
        markPluginFlight ("Synth", "fx-instantiate");
        // The third arming. From the second one on, the installed action is already the receipt
        // handler, which must not be saved as its own predecessor.
        armCrashReceipt();
        test::segfault();
    });
    // A handler that saved itself as the previous one would recurse until the
    // stack overflows and the kernel kills the child with SIGSEGV.
    EXPECT_TRUE (test::exitedWith (status, 42)) << status;
    EXPECT_EQ (mark.loadFileAsString(), "prev\n");
}

TEST_F (GuardTest, receiptChainsToTheCrashLogEvenWhenReArmedAfterIt)
{
    // Both orders have to give a receipt and a crash log, whichever handler was installed first.
    for (const bool crashHandlerFirst : { true, false })
    {
        SCOPED_TRACE (crashHandlerFirst ? "crash handler, then flight" : "flight, crash handler, flight again");
        // A new root for each round, so the log written in the first cannot satisfy the check in
        // the second.
        const auto root = test::makeTempFolder ("root");
        const int status = test::runInChild ([&]
        {
            ::setenv ("MIVODAW_ROOT", root.getFullPathName().toRawUTF8(), 1);
            if (crashHandlerFirst)
            {
                // appRoot() is called after MIVODAW_ROOT is set, so that the log lands in the
                // temporary root. The variable is set in the child only and the parent's
                // environment stays as it was.
                installCrashHandler (appRoot());
                markPluginFlight ("Synth", "source-instantiate");
            }
            else
            {
                markPluginFlight ("Synth", "source-instantiate");
                installCrashHandler (appRoot()); // replaces the receipt handler
                markPluginFlight ("Synth", "fx-instantiate"); // puts it back in front
            }
            test::segfault();
        });
        // With the crash log at the end of the chain the child ends by SIGKILL, not by an exit
        // code as with previousHandler.
        EXPECT_TRUE (test::killedBy (status, SIGKILL)) << status;
        EXPECT_TRUE (root.getChildFile ("agent/ipc/app_crash.log").loadFileAsString().startsWith ("== CRASH "));
        auto receipts = folder.findChildFiles (juce::File::findFiles, false, "plugin_flight.*.crash");
        ASSERT_EQ (receipts.size(), 1);
        EXPECT_EQ (receipts[0].loadFileAsString(), "crash\n");
        // Both rounds share one guard folder, and the next one again expects exactly one receipt.
        receipts[0].deleteFile();
        for (auto& m : folder.findChildFiles (juce::File::findFiles, false, "plugin_flight*.json"))
            m.deleteFile();
    }
}

TEST_F (GuardTest, tooLongReceiptPathInstallsNothing)
{
    auto longHome = home;
    // Many folders of moderate length, because a single name of 1100 characters would be over the
    // file system's limit for one name.
    while (longHome.getFullPathName().length() < 1100)
        longHome = longHome.getChildFile ("a-rather-long-folder-name-to-push-the-path-over-the-limit");
    longHome.createDirectory();
    const int status = test::runInChild ([&]
    {
        ::setenv ("HOME", longHome.getFullPathName().toRawUTF8(), 1);
        markPluginFlight ("Synth", "source-instantiate");
        // The marker is still written, but with receipt false. The sweep then treats a death
        // inside the plug-in as a crash instead of as killed without a receipt.
        const auto v = juce::JSON::parse (pluginGuardFolder().getChildFile ("plugin_flight." + juce::String (::getpid()) + ".json"));
        // Passing null as the new action only reads the current one, so looking does not change
        // what is installed.
        struct sigaction current {};
        ::sigaction (SIGSEGV, nullptr, &current);
        // On Linux sa_handler and sa_sigaction share storage, so the function pointer means
        // something only when SA_SIGINFO is set; the flag is tested first.
        const bool untouched = (current.sa_flags & SA_SIGINFO) == 0 || current.sa_sigaction != onCrashReceiptSignal;
        ::_exit (v.isObject() && ! (bool) v["receipt"] && untouched ? 9 : 1);
    });
    EXPECT_TRUE (test::exitedWith (status, 9)) << status;
}
