/*
 * Checks the helpers that read environment variables by setting and clearing variables in this
 * process and asking several readers about the same value. The tables keep apart three states that
 * are easy to mix up: unset, set but empty, and set to text that is no number. A further test
 * follows a timing line whose switch is itself a variable, and the last one searches the source
 * tree for code that reads the environment directly. Variables belong to the whole process, so a
 * check that needs one unset clears it first.
 */
#include "TestSupport.h"
#include "base/Env.h"
#include <gtest/gtest.h>
#include <climits>

using namespace mivodaw;
using namespace mivodaw::test;

TEST (Env, OffOnlyForTheSingleCharacterZero)
{
    const struct { const char* value; bool off; } cases[] = {
        { "0", true }, { "00", false }, { " 0", false }, { "false", false }, { "1", false }, { "", false },
    };

    for (const auto& c : cases)
    {
        ScopedEnv env ("MIVODAW_LIGHT_PREPARE", c.value);
        EXPECT_EQ (base::envSaysOff ("MIVODAW_LIGHT_PREPARE"), c.off) << "'" << c.value << "'";
        EXPECT_TRUE (base::envIsSet ("MIVODAW_LIGHT_PREPARE")) << "an empty value still counts as set";
        // The first character is the terminator only for the empty text, so " 0" has text while ""
        // is set without having any.
        EXPECT_EQ (base::envHasText ("MIVODAW_LIGHT_PREPARE"), *c.value != 0);
    }

    ::unsetenv ("MIVODAW_TEST_NEVER_SET");
    EXPECT_FALSE (base::envSaysOff ("MIVODAW_TEST_NEVER_SET"));
    EXPECT_FALSE (base::envIsSet ("MIVODAW_TEST_NEVER_SET"));
    EXPECT_EQ (base::envText ("MIVODAW_TEST_NEVER_SET", "fallback"), "fallback");
    EXPECT_EQ (base::envValue ("MIVODAW_TEST_NEVER_SET"), "");
}

TEST (Env, NumbersReadTheirLeadingDigits)
{
    // "2.5" reads as 2 for the whole number, which stops at the point. The long row of nines is
    // held at LONG_MAX as a long, while the double still carries about 1e23.
    const struct { const char* value; long asLong; double asDouble; } cases[] = {
        { "12", 12, 12.0 },     { "  7", 7, 7.0 },   { "-3", -3, -3.0 },  { "2.5", 2, 2.5 },
        { "48000Hz", 48000, 48000.0 }, { "abc", 0, 0.0 }, { "", 0, 0.0 },
        { "99999999999999999999999", LONG_MAX, 1e23 },
    };

    for (const auto& c : cases)
    {
        ScopedEnv env ("MIVODAW_TEST_NUMBER", c.value);
        EXPECT_EQ (base::envLong ("MIVODAW_TEST_NUMBER"), c.asLong) << "'" << c.value << "'";
        // The fallback 5 is for an unset variable only: "abc" and "" are set, and give 0.
        EXPECT_EQ (base::envLongOr ("MIVODAW_TEST_NUMBER", 5), c.asLong) << "'" << c.value << "'";
        EXPECT_DOUBLE_EQ (*base::envDouble ("MIVODAW_TEST_NUMBER"), c.asDouble) << "'" << c.value << "'";
    }

    ::unsetenv ("MIVODAW_TEST_NUMBER");
    EXPECT_FALSE (base::envLong ("MIVODAW_TEST_NUMBER").has_value());
    EXPECT_EQ (base::envLongOr ("MIVODAW_TEST_NUMBER", 5), 5);
    EXPECT_FALSE (base::envDouble ("MIVODAW_TEST_NUMBER").has_value());
}

TEST (Env, PerfLineIsWrittenAtTheEndOfItsScopeOnlyWhenAsked)
{
    int printed = 0;
    double seenMs = -1.0;
    {
        ::unsetenv ("MIVODAW_PERF");
        // The variable is unset when the line is made, so it is off and its callback does not run
        // at the end of the scope.
        base::ScopedPerfLine line ([&] (double) { ++printed; });
        EXPECT_FALSE (line.isOn());
    }
    EXPECT_EQ (printed, 0);

    {
        ScopedEnv env ("MIVODAW_PERF", "1");
        {
            base::ScopedPerfLine line ([&] (double ms) { ++printed; seenMs = ms; });
            EXPECT_EQ (printed, 0) << "nothing before the scope ends";
        }
        EXPECT_EQ (printed, 1);
        EXPECT_GE (seenMs, 0.0);

        {
            base::ScopedPerfLine line ([&] (double) { ++printed; });
            // The switch is still on here, so only cancel() keeps the count at 1.
            line.cancel();
        }
        EXPECT_EQ (printed, 1) << "a cancelled line is not written";
    }
}

// The program reads its environment in one place: no file of app/src outside
// base/ asks for a variable itself.
TEST (Env, OnlyBaseReadsTheEnvironment)
{
    const auto src = sourceRoot().getChildFile ("app/src");
    ASSERT_TRUE (src.isDirectory());
    const auto base = src.getChildFile ("base");
    juce::StringArray readers;
    for (const auto& f : src.findChildFiles (juce::File::findFiles, true, "*.cpp;*.h"))
    {
        if (f.isAChildOf (base))
            continue;
        // A plain text search: a call named in a comment or a string counts too, and one
        // secure_getenv call can be listed under two of the spellings.
        const auto text = f.loadFileAsString();
        for (const char* call : { "getEnvironmentVariable", "getenv (", "getenv(", "secure_getenv" })
            if (text.contains (call))
                readers.add (f.getRelativePathFrom (src) + ": " + call);
    }
    EXPECT_TRUE (readers.isEmpty()) << readers.joinIntoString ("\n");
}
