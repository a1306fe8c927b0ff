// The delivery sheet hand-back and the activity sink it writes to.
#include "TestSupport.h"
#include "base/ActivitySink.h"
#include "agentlink/DeliverySheet.h"
#include <gtest/gtest.h>
#include <thread>

using namespace mivodaw;

namespace
{
// Each test gets its own sink, which starts without targets. What a test sees in `received` has
// passed through a target, while the sink's own record is read separately through recorded().
struct SinkTest : ::testing::Test
{
    ActivitySink sink;
    std::vector<ActivitySink::Line> received;

    void useTarget()
    {
        // The two targets write to the same list but set the last field differently, so a test can
        // tell a line added with a role from one sent through logLine. The second gets no role
        // from the sink, so 4 is filled in here.
        sink.setTargets ([this] (int role, const juce::String& text, const juce::StringArray& extras) { received.push_back ({ role, text, extras, false }); },
                         [this] (const juce::String& line) { received.push_back ({ 4, line, {}, true }); });
    }

    // Runs the message loop in slices of 10 ms, at most 200 times, so about two seconds. It
    // returns quietly when time runs out, so the caller must check the result itself.
    void pump (std::function<bool()> done)
    {
        for (int i = 0; i < 200 && ! done(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }
};

const juce::String sheet = "DELIVERY SHEET - master.wav\nLUFS -14.1\nTrue peak -1.0 dBTP";
} // namespace

TEST_F (SinkTest, aMultiLineSheetIsOneReportCardEntry)
{
    juce::Component window;
    useTarget();
    // The first call only builds the action; the trailing parentheses run it at once, on this
    // thread.
    deliverySheetReadyAction (&window, sheet, sink)();
    ASSERT_EQ (received.size(), 1u);
    EXPECT_EQ (received[0].role, 9); // a report card: a row per line
    EXPECT_EQ (received[0].text, sheet);
    EXPECT_TRUE (received[0].extras.isEmpty());
    EXPECT_FALSE (received[0].viaLogLine);
}

TEST_F (SinkTest, emptyTextOrAClosedWindowAddsNothing)
{
    useTarget();
    juce::Component window;
    deliverySheetReadyAction (&window, {}, sink)();
    auto window2 = std::make_unique<juce::Component>();
    // The action is built while the window exists and run after it is gone, so the check for a
    // living window has to happen when it runs.
    auto action = deliverySheetReadyAction (window2.get(), sheet, sink);
    window2.reset();
    action();
    EXPECT_TRUE (received.empty());

    // Only the empty string is empty; a prefix stays as it came.
    deliverySheetReadyAction (&window, " \n", sink)();
    deliverySheetReadyAction (&window, "[ui] export done", sink)();
    ASSERT_EQ (received.size(), 2u);
    EXPECT_EQ (received[0].text, " \n");
    EXPECT_EQ (received[1].text, "[ui] export done");
}

TEST_F (SinkTest, postedFromTheJobThreadItArrivesOnTheMessageThread)
{
    juce::Component window;
    bool onMessageThread = false;
    sink.setTargets ([&] (int, const juce::String& text, const juce::StringArray&)
    {
        onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
        received.push_back ({ 4, text, {}, false });
    }, nullptr);
    juce::Component::SafePointer<juce::Component> safe (&window);
    std::thread job ([&] { postDeliverySheet (safe, sheet, sink); });
    // This thread dispatches no messages while it waits here, so posting must not block on
    // delivery or the join would never return. The sheet arrives only once pump() runs the loop.
    job.join();
    pump ([&] { return ! received.empty(); });
    ASSERT_EQ (received.size(), 1u);
    EXPECT_TRUE (onMessageThread);
}

TEST_F (SinkTest, withoutTargetsLinesAreRecordedAndPrinted)
{
    testing::internal::CaptureStdout();
    sink.logLine ("[box] memory pressure cleared");
    sink.addLine (4, "healed", {});
    const auto out = testing::internal::GetCapturedStdout();
    EXPECT_EQ (out, "[box] memory pressure cleared\nhealed\n");
    EXPECT_EQ (sink.recordedTexts(), juce::StringArray ({ "[box] memory pressure cleared", "healed" }));
    EXPECT_TRUE (sink.recorded()[0].viaLogLine);
    // Without this, the two earlier lines would still be in the record and the check for "[ui] x"
    // alone would fail.
    sink.clearRecorded();
    EXPECT_TRUE (sink.recorded().empty());

    // Once the chat is there, lines go to it (still recorded, no longer printed).
    useTarget();
    testing::internal::CaptureStdout();
    sink.logLine ("[ui] x");
    EXPECT_EQ (testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ (sink.recordedTexts(), juce::StringArray ({ "[ui] x" }));
    ASSERT_EQ (received.size(), 1u);
    EXPECT_TRUE (received[0].viaLogLine);
}
