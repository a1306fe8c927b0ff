// The box health monitor on a fixture sysfs/proc tree: the reading, the
// thresholds, exactly one line per transition, and its lines as the window
// hears them.
#include "TestSupport.h"
#include "host/BoxMonitor.h"
#include "host/OpenBoxMonitor.h"
#include <gtest/gtest.h>

using namespace mivodaw;
using mivodaw::test::ScopedEnv;

namespace
{
// Each test works on its own copy of the fixture tree, edits single files in it and calls check()
// by hand. The monitor's lines land in lines, so both the count and the wording can be compared.
struct BoxTest : ::testing::Test
{
    // root has to be declared before sys and proc, because members are initialised in declaration
    // order and both are derived from it.
    juce::File root = test::makeTempFolder ("box");
    juce::File sys = root.getChildFile ("sys"), proc = root.getChildFile ("proc");
    juce::StringArray lines;
    ScopedEnv box { "MIVODAW_BOX", nullptr }, rig { "MIVODAW_RT_RIG", nullptr };

    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, so no test runs on a half-copied
        // tree.
        ASSERT_TRUE (test::fixturesFolder().getChildFile ("startup/box").copyDirectoryTo (root));
    }

    std::unique_ptr<box::Monitor> makeMonitor()
    {
        // The final false starts no thread, so a reading is taken only when a test calls check().
        // The callback holds this, so the monitor must not outlive the fixture.
        return std::make_unique<box::Monitor> ([this] (const juce::String& l) { lines.add (l); }, box::Roots { sys, proc }, false);
    }

    void setFreq (const char* file, const juce::String& value)
    {
        sys.getChildFile ("devices/system/cpu/cpu0/cpufreq").getChildFile (file).replaceWithText (value + "\n");
    }
    void setPressure (const char* which, const juce::String& avg10)
    {
        // The "full" line carries 99.00 as a decoy. Were it read instead of the "some" line, every
        // pressure test would see a value far above both thresholds.
        proc.getChildFile ("pressure").getChildFile (which).replaceWithText ("some avg10=" + avg10 + " avg60=0.00 avg300=0.00 total=1\nfull avg10=99.00\n");
    }
};

const char* const clampTail = " - the BOX is power-limited, not the DAW. Known cause on DPTF laptops: thermald --adaptive. "
                              "Unclamp: sudo systemctl stop thermald; echo 60000000 | sudo tee /sys/class/powercap/intel-rapl-mmio:0/constraint_0_power_limit_uw";
} // namespace

TEST_F (BoxTest, readsTheFixtureTree)
{
    const auto s = box::readSample (sys, proc);
    EXPECT_TRUE (s.valid);
    EXPECT_EQ (s.curKHz, 2400000);
    EXPECT_EQ (s.minKHz, 800000);
    EXPECT_EQ (s.maxKHz, 4200000);
    // 28 W and 15 W enabled; the ":0:" sub-zone, the disabled mmio zone and a
    // zone of another driver do not count.
    EXPECT_DOUBLE_EQ (s.pl1Watts, 15.0);
    EXPECT_DOUBLE_EQ (s.mem10, 0.0);
    EXPECT_DOUBLE_EQ (s.cpu10, 1.5);
}

TEST_F (BoxTest, missingSourcesGiveTheirMissingValues)
{
    // One empty folder stands in for both roots. Missing clocks and a missing power limit read as
    // -1, while missing pressure reads as 0, the same as no pressure at all.
    const auto empty = test::makeTempFolder ("empty");
    const auto s = box::readSample (empty, empty);
    EXPECT_FALSE (s.valid);
    EXPECT_EQ (s.curKHz, -1);
    EXPECT_EQ (s.minKHz, -1);
    EXPECT_EQ (s.maxKHz, -1);
    EXPECT_DOUBLE_EQ (s.pl1Watts, -1.0);
    EXPECT_DOUBLE_EQ (s.mem10, 0.0);

    setPressure ("memory", "garbage");
    proc.getChildFile ("pressure/cpu").replaceWithText ("nothing here\n");
    // A clock file that exists but holds no number gives 0, unlike the -1 of an absent file. With
    // no usable clock and no pressure the sample is invalid, although the minimum and maximum
    // clocks are still there.
    setFreq ("scaling_cur_freq", "fast");
    const auto t = box::readSample (sys, proc);
    EXPECT_EQ (t.curKHz, 0);
    EXPECT_DOUBLE_EQ (t.mem10, 0.0);
    EXPECT_DOUBLE_EQ (t.cpu10, 0.0);
    EXPECT_FALSE (t.valid);
}

TEST_F (BoxTest, healthyMachineSaysNothing)
{
    auto m = makeMonitor();
    m->check();
    m->check();
    EXPECT_TRUE (lines.isEmpty());
}

TEST_F (BoxTest, clampThresholdIsNinetyPercentOfTheFloorTruncated)
{
    auto m = makeMonitor();
    // 90 % of the 800000 kHz floor is 720000, and only a clock below that counts as clamped.
    setFreq ("scaling_cur_freq", "720000");
    m->check();
    EXPECT_TRUE (lines.isEmpty()); // exactly the threshold is not clamped

    setFreq ("scaling_cur_freq", "719999");
    m->check();
    ASSERT_EQ (lines.size(), 1);
    // 719999 kHz is printed as 719 MHz: the conversion cuts off the remainder, where rounding
    // would give 720.
    EXPECT_EQ (lines[0], juce::String ("[box] CPU CLAMPED: 719 MHz under the hardware floor of 800 MHz (max 4200 MHz), package power limit 15 W") + clampTail);

    m->check(); // still clamped: no second line
    EXPECT_EQ (lines.size(), 1);

    setFreq ("scaling_cur_freq", "2400000");
    m->check();
    ASSERT_EQ (lines.size(), 2);
    EXPECT_EQ (lines[1], "[box] CPU clamp cleared: 2400 MHz");
}

TEST_F (BoxTest, clampLineWithoutPowerLimitAndClearedWhenTheClockDisappears)
{
    // Without a power limit reading the line must leave out its "package power limit" part
    // entirely rather than print -1 W.
    sys.getChildFile ("class/powercap").deleteRecursively();
    setPressure ("memory", "0.50"); // keeps later samples valid without a clock
    auto m = makeMonitor();
    setFreq ("scaling_cur_freq", "400000");
    m->check();
    ASSERT_EQ (lines.size(), 1);
    EXPECT_EQ (lines[0], juce::String ("[box] CPU CLAMPED: 400 MHz under the hardware floor of 800 MHz (max 4200 MHz)") + clampTail);

    // The absent clock reads as -1. That must end the clamped state instead of passing for a very
    // low clock, and the line shows it as 0 MHz.
    sys.getChildFile ("devices/system/cpu/cpu0/cpufreq/scaling_cur_freq").deleteFile();
    m->check();
    ASSERT_EQ (lines.size(), 2);
    EXPECT_EQ (lines[1], "[box] CPU clamp cleared: 0 MHz");
}

TEST_F (BoxTest, memoryAndCpuPressureThresholdsAreStrict)
{
    // A null expected text means that the step must add no line.
    struct Step { const char* mem; const char* cpu; const char* expected; };
    // The steps build on each other, since the monitor keeps its state between them. 20.00 and
    // 60.00 lie exactly on the thresholds and stay silent, 20.01 crosses the first, and 35.50 is
    // still above it and so adds nothing. No step changes both states, so one expected text per
    // step is enough.
    const Step steps[] = {
        { "20.00", "60.00", nullptr },
        { "20.01", "60.00", "[box] MEMORY PRESSURE: 20.01% of the last 10 s stalled on RAM - the box is paging (close heavy apps); the DAW is not the slow part" },
        { "35.50", "60.00", nullptr },
        { "35.50", "100.00", "[box] CPU CONTENDED: 100% of the last 10 s some task waited for a core - background load; the realtime door keeps the audio thread ahead of it" },
        { "3.00", "100.00", "[box] memory pressure cleared" },
        { "3.00", "12.25", "[box] CPU contention cleared" },
        { "3.00", "12.25", nullptr },
    };
    auto m = makeMonitor();
    int expectedCount = 0;
    for (auto& st : steps)
    {
        setPressure ("memory", st.mem);
        setPressure ("cpu", st.cpu);
        m->check();
        if (st.expected != nullptr)
        {
            ++expectedCount;
            // Fatal, because the next statement indexes the line that this check proves to exist.
            ASSERT_EQ (lines.size(), expectedCount) << st.mem << " " << st.cpu;
            EXPECT_EQ (lines[expectedCount - 1], st.expected);
        }
        EXPECT_EQ (lines.size(), expectedCount) << st.mem << " " << st.cpu;
    }
}

TEST_F (BoxTest, invalidSamplesChangeNothingAndRigReadsUntilTheFirstValidOne)
{
    // Setting the variable to an empty text is enough to switch the rig output on.
    ScopedEnv r ("MIVODAW_RT_RIG", "");
    const auto empty = test::makeTempFolder ("empty");
    juce::StringArray got;
    // This monitor's own roots are empty, so check() without an argument gives invalid samples.
    // The valid ones are read from the fixture and handed in directly.
    box::Monitor m ([&] (const juce::String& l) { got.add (l); }, box::Roots { empty, empty }, false);

    testing::internal::CaptureStdout();
    m.check();
    m.check();
    m.check (box::readSample (sys, proc));
    // The fourth pass must stay silent: read lines stop after the first valid sample, so three
    // lines result from four calls.
    m.check (box::readSample (sys, proc));
    const auto out = testing::internal::GetCapturedStdout();

    const juce::String invalidRead = "[box] read valid=0 cur=-1 min=-1 max=-1 pl1=-1.0 mem10=0.00 cpu10=0.00";
    const juce::String validRead = "[box] read valid=1 cur=2400000 min=800000 max=4200000 pl1=15.0 mem10=0.00 cpu10=1.50";
    juce::StringArray expected;
    expected.add (invalidRead);
    expected.add (invalidRead);
    expected.add (validRead);
    EXPECT_EQ (got, expected);
    EXPECT_NE (out.find (validRead.toStdString() + "\n"), std::string::npos);
}

TEST (BoxFormat, generalNumberFormat)
{
    EXPECT_EQ (box::formatGeneral (35.5), "35.5");
    EXPECT_EQ (box::formatGeneral (100.0), "100");
    EXPECT_EQ (box::formatGeneral (28.0), "28");
    EXPECT_EQ (box::formatGeneral (20.01), "20.01");
    // Six significant digits are kept, and larger values switch to an exponent, as with printf's
    // %g.
    EXPECT_EQ (box::formatGeneral (1234567.0), "1.23457e+06");
}

TEST_F (BoxTest, onlyTheExactZeroTurnsTheMonitorOff)
{
    {
        ScopedEnv b ("MIVODAW_BOX", "0");
        // The roots and the thread flag are left at their defaults here. The environment variable
        // alone must keep the thread from starting.
        box::Monitor m (nullptr);
        EXPECT_FALSE (m.isEnabled());
        EXPECT_FALSE (m.isThreadRunning());
    }
    // The value is compared as text, so neither another spelling of zero nor an empty value
    // switches the monitor off.
    for (const char* v : { "00", "off", "" })
    {
        ScopedEnv b ("MIVODAW_BOX", v);
        box::Monitor m (nullptr, box::Roots { sys, proc }, true);
        EXPECT_TRUE (m.isEnabled()) << v;
        EXPECT_TRUE (m.isThreadRunning()) << v;
        EXPECT_EQ (m.getThreadName(), "BoxHealth");
    }
}

namespace
{
// Runs the message loop until every message posted so far has run.
bool runPosted()
{
    // The flag is shared with the posted callback because the wait can time out first. A callback
    // that runs later would otherwise write to a dead local.
    auto done = std::make_shared<bool> (false);
    // Posted messages run in order, so once this marker has run, everything posted before it has
    // run too.
    juce::MessageManager::callAsync ([done] { *done = true; });
    const auto end = juce::Time::getMillisecondCounter() + 10000;
    while (! *done && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    return *done;
}
} // namespace

// As the window opens it: each line reaches the window later, on the message
// thread, and only while the window stands; a line of a window gone is dropped.
TEST_F (BoxTest, TheWindowsMonitorPostsEachLineAndDropsThoseOfAWindowGone)
{
    struct Case
    {
        const char* what;
        bool windowGone;
    } cases[] = { { "the window stands", false }, { "the window is gone", true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        lines.clear();
        auto window = std::make_unique<juce::Component>();
        const auto messageThread = juce::Thread::getCurrentThreadId();
        // Starts as false, so the check below holds only if the callback really ran on this
        // thread.
        bool onMessageThread = false;
        auto m = box::openMonitor (window.get(), [&] (const juce::String& l)
        {
            onMessageThread = juce::Thread::getCurrentThreadId() == messageThread;
            lines.add (l);
        }, box::Roots { sys, proc }, false);
        EXPECT_FALSE (m->isThreadRunning());

        setFreq ("scaling_cur_freq", "400000");
        m->check();
        EXPECT_TRUE (lines.isEmpty()) << "posted, not said at once";
        // The window goes after the line was posted and before the message loop runs, which is the
        // moment at which a queued line could still reach a dead window.
        if (c.windowGone)
            window.reset();
        ASSERT_TRUE (runPosted());
        if (c.windowGone)
        {
            EXPECT_TRUE (lines.isEmpty()) << lines.joinIntoString ("\n");
        }
        else
        {
            ASSERT_EQ (lines.size(), 1);
            EXPECT_TRUE (lines[0].startsWith ("[box] CPU CLAMPED: 400 MHz")) << lines[0];
            EXPECT_TRUE (onMessageThread);
        }
        // Both cases share one tree, so the healthy clock is put back for the next one.
        setFreq ("scaling_cur_freq", "2400000");
    }
}
