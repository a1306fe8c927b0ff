// The order of the host services armed before any window exists.
#include "TestSupport.h"
#include "startup/StartupOptions.h"
#include <gtest/gtest.h>

using namespace mivodaw;
using mivodaw::test::ScopedEnv;

TEST (StartupOptions, hostServicesRunInOrderAndAudioThreadsDefaultsToOne)
{
    // Both start states are covered: with MIVODAW_AUDIO_THREADS unset, the crash handler step must
    // already see "1", so the default has to be in place before that step; a preset "4" must come
    // through unchanged.
    for (const char* preset : { (const char*) nullptr, "4" })
    {
        ScopedEnv threads ("MIVODAW_AUDIO_THREADS", preset), prof ("MIVODAW_PROF", "250");
        juce::StringArray order;
        HostServiceSteps steps;
        steps.armProfiler = [&] (const char* v) { order.add ("profiler " + juce::String (v)); };
        // The variable is read when the step runs, so the recorded text shows what it held at that
        // point in the order.
        steps.installCrashHandler = [&] { order.add ("crash handler, threads " + juce::SystemStats::getEnvironmentVariable ("MIVODAW_AUDIO_THREADS", "unset")); };
        steps.sweepPluginFlights = [&] { order.add ("sweep"); return juce::String(); };
        EXPECT_EQ (startHostServices (steps), "");
        juce::StringArray expected;
        expected.add ("profiler 250");
        expected.add (juce::String ("crash handler, threads ") + (preset ? preset : "1"));
        expected.add ("sweep");
        EXPECT_EQ (order, expected);
    }
}

TEST (StartupOptions, profilerIsArmedOnlyWhenItsSwitchIsPresent)
{
    // Presence decides, not the value: "" and "0" both arm the profiler, and a null, which leaves
    // the variable unset, does not.
    for (auto [value, armed] : { std::pair { (const char*) nullptr, false }, { "", true }, { "0", true } })
    {
        ScopedEnv prof ("MIVODAW_PROF", value);
        bool called = false;
        HostServiceSteps steps;
        steps.armProfiler = [&] (const char*) { called = true; };
        startHostServices (steps);
        EXPECT_EQ (called, armed) << (value ? value : "unset");
    }
}
