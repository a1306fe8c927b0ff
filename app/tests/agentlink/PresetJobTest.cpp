// The preset job: the family's tool chosen by the plug-in's name, its answer
// found from the first "{", a busy tool refusing the next request, a tool
// that floods its output drained, the last check killing a tool that hangs,
// and names with quotes, "$(...)" or a line feed reaching the tool whole.
#include "FakeTools.h"
#include "agentlink/PluginJobs.h"
#include <gtest/gtest.h>

using namespace mivodaw;
using namespace mivodaw::test;

// Pins the choice where names overlap: "Surge XT Effects" must not be taken for plain "Surge XT",
// and "TAL Effects" stays with TAL in spite of its second word. Lower-case "tal-noisemaker" gets
// the Surge script, so the TAL match is case-sensitive.
TEST (PresetJob, TheFamilysToolByThePluginsName)
{
    struct Case
    {
        const char* plugin;
        const char* script;
    } cases[] = { { "TAL-U-NO-LX", "tal_presets.py" },   { "TAL Effects", "tal_presets.py" }, { "Odin2", "odin_presets.py" },
                  { "Surge XT Effects", "surgefx_presets.py" }, { "Surge XT", "surge_presets.py" }, { "tal-noisemaker", "surge_presets.py" } };
    for (const auto& c : cases)
        EXPECT_EQ (presetScriptFor (c.plugin), c.script) << c.plugin;
}

TEST (PresetJob, TheAnswerIsTheJsonFromTheFirstBrace)
{
    auto a = parsePresetAnswer ("loading bank\nfound it\n{\"preset\": \"Noir\", \"params\": {\"cutoff\": 0.25, \"res\": 1}}");
    ASSERT_TRUE (a.ok);
    EXPECT_EQ (a.preset, "Noir");
    EXPECT_EQ (a.params.size(), 2u);
    EXPECT_FLOAT_EQ (a.params["cutoff"], 0.25f);
    // The same variable is assigned again, so the empty params below also show that nothing of the
    // previous answer is left in it.
    a = parsePresetAnswer ("{\"preset\": 12}");
    EXPECT_EQ (a.preset, "12") << "any value is taken as its text";
    EXPECT_TRUE (a.params.empty()) << "no params: none";
    a = parsePresetAnswer ("{\"use_as_fx\": {\"preset\": \"Plate\"}}");
    EXPECT_EQ (a.fxPreset, "Plate");
    // The third text does hold a good object on its second line, but parsing starts at the brace
    // of "{x}" and does not try a later one. "[1]" is valid JSON and still fails, having no brace
    // at all.
    for (const char* bad : { "", "no json here", "log {x} line\n{\"preset\": \"A\"}", "{\"preset\": ", "[1]" })
        EXPECT_FALSE (parsePresetAnswer (bad).ok) << bad;
}

TEST (PresetJob, OneToolAtATimeDrainedAndKilledAtTheLastCheck)
{
    FakeRoot f;
    // Prints 2,097,152 characters and a line feed before the JSON, far more than a pipe holds, so
    // the tool can only finish if poll() keeps reading. sys.argv[2] is the name, as argv[0] is the
    // script and argv[1] is "get".
    f.writeTool ("surge_presets.py", "sys.stdout.write('x' * (2 << 20) + '\\n')\nprint(json.dumps({'preset': sys.argv[2]}))");
    PresetJob job;
    for (const juce::String& name : { juce::String ("say \"hi\""), juce::String ("$(touch pwned)"), juce::String ("two\nlines") })
    {
        ASSERT_EQ (job.start (f.root, 0, "Surge XT", name), PresetJob::Start::started);
        PresetJob::Poll p;
        // The attempt number stays 0 however often this polls, so the job's own limit is never
        // reached and the 20 seconds here are what ends a wait.
        ASSERT_TRUE (waitUntil ([&] { p = job.poll (job.presetSerial, 0); return p.state != PresetJob::Poll::State::running; }, 20000));
        ASSERT_EQ (p.state, PresetJob::Poll::State::ended);
        EXPECT_GT (p.output.length(), 2 << 20) << "two MiB of output drained, not blocking the tool";
        EXPECT_TRUE (parsePresetAnswer (p.output).ok);
        EXPECT_EQ (f.calls().getLast(), argList ({ "surge_presets.py", "get", name })) << "one argument, no shell";
    }
    // A shell would have run the touch and left this file in its working folder.
    EXPECT_FALSE (f.root.getChildFile ("pwned").exists());
    EXPECT_FALSE (f.root.getChildFile ("tools/pwned").exists());

    f.writeTool ("odin_presets.py", "time.sleep(30)");
    ASSERT_EQ (job.start (f.root, 1, "Odin2", "Slow"), PresetJob::Start::started);
    EXPECT_EQ (job.start (f.root, 1, "Odin2", "Other"), PresetJob::Start::busy);
    const int serial = job.presetSerial;
    // An old serial is turned away without disturbing the job: the next check still finds it
    // running.
    EXPECT_EQ (job.poll (serial - 1, 0).state, PresetJob::Poll::State::stale);
    // The limit goes by the attempt number passed in, not by time elapsed, so the timeout is
    // reached here without waiting 30 seconds.
    EXPECT_EQ (job.poll (serial, PresetJob::lastAttempt - 1).state, PresetJob::Poll::State::running);
    EXPECT_EQ (job.poll (serial, PresetJob::lastAttempt).state, PresetJob::Poll::State::timedOut) << "the 252nd check, 30,240 ms in";
    EXPECT_EQ (PresetJob::pollMs * (PresetJob::lastAttempt + 1), 30240);
    // The timed-out poll itself has ended the process; nothing else in the test stops the sleeping
    // tool.
    EXPECT_FALSE (job.presetProc.isRunning());
}
