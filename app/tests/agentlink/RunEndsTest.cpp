// A run always ends: after a verb's report the producer may go quiet, and
// once it has been quiet for the stated time the run is over; a producer
// lost in the middle of any request ends it; a producer that works on
// quietly is shown as quiet, not cut short. And a producer that cuts its
// events file and writes it again loses no whole line. Fake clocks.
#include "TestSupport.h"
#include "agentlink/AgentLink.h"
#include "agentlink/EventsTestSupport.h"
#include "agentlink/RecordingHooks.h"
#include "base/Env.h"
#include "chat/ChatModel.h"
#include <gtest/gtest.h>
#include <fcntl.h>
#include <string>
#include <unistd.h>

using namespace mivodaw;

namespace
{
struct RunStatus : test::EventsFileFixture
{
    std::uint32_t clock = 1000;
    int dones = 0;

    void SetUp() override
    {
        EventsFileFixture::SetUp();
        events.nowMs = [this] { return clock; };
        events.budgetClockMs = [] { return 0.0; };
        events.onDone = [this] { ++dones; };
    }

    void append (const std::string& text) { ASSERT_TRUE (file.appendData (text.data(), text.size())); }

    static std::string event (const char* kind, int id, const std::string& extra = {}, double t = 1)
    {
        return std::string ("{\"kind\": \"") + kind + "\", \"id\": " + std::to_string (id) + ", \"song\": \"demo\", \"t\": "
               + std::to_string (t) + extra + "}\n";
    }

    const juce::String quietLine = "[ui] the producer answered the verb and then said nothing for 15 s - the run is over";
};
} // namespace

TEST_F (RunStatus, AVerbsRefusalThenSilenceEndsTheRunOnceTheStatedQuietHasPassed)
{
    events.requestSent (7, "verb");
    append (event ("verb_report", 7, ", \"verb\": \"doctor\", \"text\": \"doctor needs the model-backed producer\""));
    events.poll();
    EXPECT_EQ (hooks.log, juce::StringArray ({ "[doctor] doctor needs the model-backed producer" }));
    EXPECT_TRUE (events.runOutstanding());

    clock += AgentEvents::verbQuietMs - 1;
    events.poll();
    EXPECT_EQ (dones, 0);
    EXPECT_TRUE (events.runOutstanding());

    clock += 1;
    events.poll();
    EXPECT_EQ (dones, 1);
    EXPECT_EQ (hooks.ended, 1);
    EXPECT_FALSE (events.runOutstanding());
    EXPECT_EQ (hooks.log.strings.getLast(), quietLine);

    // Its "done", coming late, ends nothing and says nothing.
    append (event ("done", 7, ", \"stats\": {\"duration_s\": 20, \"actions\": 0}"));
    events.poll();
    clock += AgentEvents::verbQuietMs;
    events.poll();
    EXPECT_EQ (dones, 1);
    EXPECT_EQ (hooks.log.size(), 2) << hooks.log.joinIntoString ("\n");
}

TEST_F (RunStatus, AVerbsReportWithItsDoneEndsAtOnceAndNothingMoreLater)
{
    events.requestSent (3, "verb");
    append (event ("verb_report", 3, ", \"verb\": \"humanize\", \"text\": \"no\"") + event ("done", 3));
    events.poll();
    EXPECT_EQ (dones, 1);
    clock += 2 * AgentEvents::verbQuietMs;
    events.poll();
    EXPECT_EQ (dones, 1);
    EXPECT_FALSE (hooks.log.contains (quietLine));
}

TEST_F (RunStatus, AProducerThatWorksOnAfterTheReportIsShownQuietNotCutShort)
{
    events.requestSent (4, "verb");
    append (event ("verb_report", 4, ", \"verb\": \"finish\", \"text\": \"arranging first\"")
            + event ("activity", 4, ", \"text\": \"agent: voicing the chorus\""));
    events.poll();

    // The chat's run status: a minute of silence reads "quiet 60s", the run stays live.
    ChatModel chat;
    chat.busy = true;
    chat.tick (clock);
    clock += 60000;
    events.poll();
    EXPECT_EQ (dones, 0);
    EXPECT_TRUE (events.runOutstanding());
    EXPECT_EQ (chat.sideNote (clock), "quiet 60s");
    EXPECT_EQ (chat.elapsedText (clock), "1:00");
}

TEST (RunStatusOfTheLink, AProducerLostDuringAVerbEndsItsRunOnce)
{
    const auto root = test::makeTempFolder ("lost");
    const auto ipc = root.getChildFile ("agent/ipc");
    test::ScopedEnv ipcEnv ("MIVODAW_IPC", ipc.getFullPathName().toRawUTF8()), noSidecar ("MIVODAW_NO_SIDECAR", "1");
    test::RecordingHooks hooks;
    AgentLink link;
    link.setHooks (&hooks);
    link.start (root, false, false);
    link.setSongName ("demo");

    ASSERT_TRUE (link.verbs.verb ("doctor", "Doctor", false));
    EXPECT_EQ (hooks.working, 1);
    EXPECT_TRUE (hooks.chat.contains ("0:Doctor"));
    EXPECT_TRUE (link.events.runOutstanding());

    // The supervisor's end of a run when it marks the producer down.
    EXPECT_TRUE (link.sidecar.endRunIfActive());
    EXPECT_EQ (hooks.running, 0);
    EXPECT_FALSE (link.events.runOutstanding());
    EXPECT_FALSE (link.sidecar.endRunIfActive()); // every later check of the outage: nothing left to end
}

TEST_F (RunStatus, AFileCutAndWrittenAgainInPlaceLosesNoWholeLine)
{
    append (event ("status", -1, ", \"text\": \"first\"") + event ("status", -1, ", \"text\": \"second\""));
    events.poll();

    // The same file, cut to nothing and written again past where the tail had read.
    const std::string again = event ("status", -1, ", \"text\": \"again one\"") + event ("status", -1, ", \"text\": \"again two\"")
                              + event ("status", -1, ", \"text\": \"again three\"");
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_TRUNC);
    ASSERT_GE (fd, 0);
    ASSERT_EQ (::write (fd, again.data(), again.size()), (ssize_t) again.size());
    ::close (fd);
    events.poll();
    EXPECT_EQ (hooks.log, juce::StringArray ({ "first", "second", "again one", "again two", "again three" }));

    // Cut and written again to exactly the same length (events of another
    // moment): read again too.
    const std::string same = event ("status", -1, ", \"text\": \"again ONE\"", 2) + event ("status", -1, ", \"text\": \"again two\"", 2)
                             + event ("status", -1, ", \"text\": \"again three\"", 2);
    ASSERT_EQ (same.size(), again.size());
    const int fd2 = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_TRUNC);
    ASSERT_GE (fd2, 0);
    ASSERT_EQ (::write (fd2, same.data(), same.size()), (ssize_t) same.size());
    ::close (fd2);
    events.poll();
    EXPECT_EQ (hooks.log.size(), 8);
    EXPECT_EQ (hooks.log[5], "again ONE");

    // Plain appends are still read once each.
    append (event ("status", -1, ", \"text\": \"appended\""));
    events.poll();
    events.poll();
    EXPECT_EQ (hooks.log.strings.getLast(), "appended");
    EXPECT_EQ (hooks.log.size(), 9);
}
