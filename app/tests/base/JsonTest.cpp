// The JSON reader: the shapes juce::JSON builds for every document both read,
// the strict grammar, numbers and strings as written, and the limits.
#include "TestSupport.h"
#include "JsonTestSupport.h"
#include "base/Json.h"
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <functional>
#include <iomanip>
#include <limits>

using namespace mivodaw;
using base::JsonLimits;
using base::parseJson;
using test::sameTree;

namespace
{
// Every call overwrites *resultOut, so one Result can be reused from check to check. Callers that
// leave it null see a failure only as a void var, the same thing a valid null gives.
juce::var parsed (const juce::String& text, juce::Result* resultOut = nullptr, const JsonLimits& limits = {})
{
    auto result = juce::Result::ok();
    auto v = parseJson (text, limits, result);
    if (resultOut != nullptr)
        *resultOut = result;
    return v;
}

// Literals with bytes above 0x7f have to come through here, because juce::String's plain const
// char* constructor is meant for ASCII only.
juce::String utf8 (const char* bytes) { return juce::String::fromUTF8 (bytes); }

// What a number too large for a double is expected to read as, with its sign kept, instead of
// infinity.
const auto doubleMax = std::numeric_limits<double>::max();
} // namespace

TEST (Json, ValidDocumentsReadAsJuceReadsThem)
{
    // The rows carry no expected values, since juce's own tree is the answer. They include things
    // a strict reader might drop: the \a escape, which standard JSON lacks, and repeated keys,
    // where {"a": 1, "b": 2, "a": 3} must come out as juce builds it.
    const char* const documents[] = {
        "{}",
        "[]",
        " \t\r\n[ ]\r\n ",
        R"({"a": 1, "b": [true, false, null], "c": {"d": "e"}})",
        R"([0, -0, 1, -1, 2147483647, 2147483648, -2147483647, -2147483648, -2147483649])",
        // -9223372036854775808 is read by this reader alone (NumbersFollowTheGrammarAndKeepTheirValue):
        // the framework's parser overflows a signed integer on it.
        R"([9223372036854775807, -9223372036854775807, 12345678901234])",
        R"([1.5, -0.0, 0.0, 1e5, 1E5, 1e+5, 1e-5, -2.5E-3, 123.456e2, 0.1, 1.0e40, 6.0e-6, 0.00006])",
        R"([124.0, 0.56, -6.0, 0.123456789012345, 1234567.0, 1.234567e6, 192000.0])",
        R"({"name": "Bass \"sub\"", "path": "a\\b\/c", "ws": "\b\f\n\r\t", "bell": "\a"})",
        R"(["\u00e9\u00E9", "\u20ac", "caf\u00e9", "\u007f", " ~"])",
        "[\"\xc3\xa9\xe2\x82\xac\xf0\x9f\xa5\x81\"]", // raw UTF-8, four-byte character included
        R"({"a": 1, "b": 2, "a": 3})",
        R"({"k1":1,"k2":2,"k3":3,"k4":4,"k5":5,"k6":6,"k7":7,"k8":8,"k9":9,"k10":10,"k3":33,"k11":11,"k1":111})",
        R"([[[[[[[[[[{"deep": [[[]]]}]]]]]]]]]])",
        R"({"tracks": [{"name": "Kick", "notes": [{"start": 0, "len": 0.25, "pitch": 36, "vel": 0.9}]}]})",
        R"([{"x": []}, {"x": {}}, [{}], ""])",
        R"({"spaces in key": 1, "\u00e9t\u00e9": 2, "tab\tkey": 3})",
    };
    for (const auto* d : documents)
    {
        const auto text = utf8 (d);
        juce::Result result = juce::Result::ok();
        const auto mine = parsed (text, &result);
        // Checked apart from the tree, so that a document this reader wrongly rejects shows its
        // error message and not just a mismatch.
        EXPECT_TRUE (result.wasOk()) << d << "\n" << result.getErrorMessage();
        EXPECT_TRUE (sameTree (mine, juce::JSON::parse (text))) << d;
    }
}

TEST (Json, TheProgramsOwnFilesReadAsJuceReadsThem)
{
    // Every JSON file shipped with the project: demo songs, fixtures, agent files.
    juce::Array<juce::File> files;
    // The search is recursive, so files in subfolders count too.
    for (const auto& folder : { test::sourceRoot().getChildFile ("songs"), test::fixturesFolder(),
                                test::sourceRoot().getChildFile ("agent") })
        files.addArray (folder.findChildFiles (juce::File::findFiles, true, "*.json"));
    // Stops the test passing on nothing: with a wrong source root the list would be empty and the
    // loop below would check no file at all.
    ASSERT_GT (files.size(), 5);

    int readByBoth = 0;
    for (const auto& f : files)
    {
        const auto text = f.loadFileAsString();
        juce::var theirs;
        // An ok Result with a void tree counts as not read, so such a file goes to the else
        // branch, where this reader must give void as well.
        const bool juceReads = juce::JSON::parse (text, theirs).wasOk() && ! theirs.isVoid();
        juce::Result result = juce::Result::ok();
        const auto mine = parsed (text, &result);
        if (juceReads)
        {
            ++readByBoth;
            EXPECT_TRUE (result.wasOk()) << f.getFullPathName() << ": " << result.getErrorMessage();
            EXPECT_TRUE (sameTree (mine, theirs)) << f.getFullPathName();
            // The same comparison through the file overload, which takes its text from disk itself
            // instead of from the String loaded above.
            EXPECT_TRUE (sameTree (base::parseJsonFile (f), theirs)) << f.getFullPathName();
        }
        else
        {
            EXPECT_TRUE (mine.isVoid()) << f.getFullPathName();
        }
    }
    // Guards the other way the test could pass on nothing, with every file landing in the else
    // branch.
    EXPECT_GE (readByBoth, 3);
}

TEST (Json, WhatJuceWritesReadsBackToTheSameTree)
{
    // Random trees of every kind juce::JSON writes; strings stay in the Basic
    // Multilingual Plane, where juce's own reader is right too.
    juce::Random random (77);
    // A std::function rather than auto, because the lambda calls itself through the captured name.
    std::function<juce::var (int)> make = [&] (int depth) -> juce::var {
        // Cases 6 and 7 are the containers. Below depth 3 only 0 to 5 can be drawn, so arrays and
        // objects sit at depths 0 to 3, depth 4 holds plain values, and the recursion ends.
        switch (random.nextInt (depth > 3 ? 6 : 8))
        {
            case 0: return {};
            case 1: return random.nextInt();
            case 2: return random.nextInt64();
            case 3: return random.nextBool();
            case 4: return random.nextDouble() * 2000.0 - 1000.0;
            case 5:
            {
                juce::String s;
                for (int i = random.nextInt (12); --i >= 0;)
                {
                    // nextInt gives 0 to 0xfffc, so the character is 1 to 0xfffd: no zero, which
                    // would end the String, and neither of the noncharacters 0xfffe and 0xffff.
                    auto c = (juce::juce_wchar) (1 + random.nextInt (0xfffd));
                    // A surrogate on its own is not a character and has no valid UTF-8 form, so it
                    // is swapped for a plain letter.
                    if (c >= 0xd800 && c <= 0xdfff)
                        c = 'x';
                    s += juce::String::charToString (c);
                }
                return s;
            }
            case 6:
            {
                juce::var a { juce::Array<juce::var>() };
                // The draw is the element count, 0 to 9. On 0 the loop body does not run, which is
                // how empty arrays get into the trees.
                for (int i = random.nextInt (10); --i >= 0;)
                    a.append (make (depth + 1));
                return a;
            }
            default:
            {
                // DynamicObject is reference counted. The raw pointer turns into a var on return,
                // and that var then owns it.
                auto* o = new juce::DynamicObject();
                // Up to eleven values go under twenty possible names. A repeated name replaces the
                // earlier value, so the object may end up with fewer properties than draws.
                for (int i = random.nextInt (12); --i >= 0;)
                    o->setProperty ("k" + juce::String (random.nextInt (20)), make (depth + 1));
                return o;
            }
        }
    };

    for (int run = 0; run < 300; ++run)
    {
        // juce::JSON::parse takes only an object or an array at the top, while make (0) may return
        // a bare number or string, so the value is put inside an array.
        juce::var wrapped { juce::Array<juce::var>() };
        wrapped.append (make (0));
        for (const bool oneLine : { false, true })
        {
            const auto text = juce::JSON::toString (wrapped, oneLine, 15);
            // Both sides read the written text. Comparing with the original tree would not do,
            // because writing a double with limited decimals may already have changed it.
            ASSERT_TRUE (sameTree (parsed (text), juce::JSON::parse (text))) << text;
        }
    }
}

TEST (Json, EveryNumberJuceWritesReadsBackToTheTextItWasWrittenAs)
{
    // Write, read, write: the second text equals the first, for doubles of
    // every size (random bit patterns) and the ends of the range.
    std::vector<double> values { 0.00008289172529973854, 0.000123456789012345678, 1e-5, 9.99999999999e-4, 5e-324,
                                 2.2250738585072014e-308, 1e308, doubleMax, -doubleMax, std::nextafter (doubleMax, 0.0),
                                 0.1, 1.0 / 3.0, 123456.789, 1e6, 999999.9999999999, -0.0 };
    juce::Random random (4711);
    for (int i = 0; i < 20000; ++i)
    {
        double d;
        do
        {
            // Random bits spread the exponents over the whole range, which nextDouble() would not.
            // An exponent of all ones means infinity or NaN, for which JSON has no text, so those
            // patterns are drawn again.
            const auto bits = (juce::uint64) random.nextInt64();
            // Copying the bytes is the defined way to reinterpret them; reading the integer
            // through a double pointer would break the aliasing rules.
            std::memcpy (&d, &bits, sizeof d);
        } while (! std::isfinite (d));
        values.push_back (d);
    }
    for (int i = 0; i < 5000; ++i)
        values.push_back ((random.nextDouble() * 0.00099) + 0.00001); // the range juce's reader cut short

    for (const double d : values)
    {
        const auto first = juce::JSON::toString (juce::var (d), false, 15);
        const auto back = parsed ("[" + first + "]")[0];
        // The type has to survive as well: a whole value such as 1e6 must come back as a double
        // and not as an int.
        ASSERT_TRUE (back.isDouble()) << first;
        const auto second = juce::JSON::toString (back, false, 15);
        ASSERT_EQ (second, first) << std::setprecision (17) << d;
        const auto mantissa = first.upToFirstOccurrenceOf ("e", false, false);
        // Counts the significant digits. The exponent is already cut off; this drops the sign and
        // the point, then the leading zeros, so "-0.0125" becomes "00125" and then "125", three
        // digits. Shorter texts may stand for a neighbouring double, so only the long ones are
        // held to the exact value below.
        if (mantissa.retainCharacters ("0123456789").trimCharactersAtStart ("0").length() >= 17)
        {
            ASSERT_EQ ((double) back, d) << first; // seventeen digits name the double exactly
        }
    }
}

TEST (Json, NumbersFollowTheGrammarAndKeepTheirValue)
{
    struct Case
    {
        const char* text;
        enum { asInt, asInt64, asDouble } kind;
        double value;
    };
    // -2147483648 is expected as int64 although it would fit an int, just like 2147483648. At the
    // 64-bit end the sign does matter: -9223372036854775808 stays an int64, while the same digits
    // without the minus become a double. Exponents too long for an int must still give the largest
    // double or zero. 2e-324 is less than half the smallest subnormal, so it rounds to zero.
    const Case cases[] = {
        { "0", Case::asInt, 0 },
        { "-0", Case::asInt, 0 },
        { "2147483647", Case::asInt, 2147483647.0 },
        { "2147483648", Case::asInt64, 2147483648.0 },
        { "-2147483648", Case::asInt64, -2147483648.0 },
        { "9223372036854775807", Case::asInt64, 9223372036854775807.0 },
        { "-9223372036854775808", Case::asInt64, -9223372036854775808.0 },
        { "9223372036854775808", Case::asDouble, 9223372036854775808.0 },
        { "18446744073709551616", Case::asDouble, 18446744073709551616.0 },  // 2^64
        { "100000000000000000000000000", Case::asDouble, 1e26 },
        { "-100000000000000000000000000", Case::asDouble, -1e26 },
        { "0.00008289172529973854", Case::asDouble, 0.00008289172529973854 },
        { "1e4444444444", Case::asDouble, doubleMax },
        { "-1e4444444444", Case::asDouble, -doubleMax },
        { "1e-4444444444", Case::asDouble, 0.0 },
        { "1.797693134862316e308", Case::asDouble, doubleMax }, // juce's text for the largest double
        { "1e400", Case::asDouble, doubleMax },
        { "0.000000000000000000000000000000000000000001e-300", Case::asDouble, 0.0 },
        { "123456789012345678901234567890e-300", Case::asDouble, 1.2345678901234568e-271 },
        { "5e-324", Case::asDouble, 5e-324 },
        { "2e-324", Case::asDouble, 0.0 },
        { "1E2", Case::asDouble, 100.0 },
        { "1e-0", Case::asDouble, 1.0 },
    };
    for (const auto& c : cases)
    {
        juce::Result result = juce::Result::ok();
        // The brackets make each number an array element, and [0] takes it out again.
        const auto v = parsed (juce::String ("[") + c.text + "]", &result)[0];
        ASSERT_TRUE (result.wasOk()) << c.text << ": " << result.getErrorMessage();
        switch (c.kind)
        {
            case Case::asInt: EXPECT_TRUE (v.isInt()) << c.text; break;
            case Case::asInt64: EXPECT_TRUE (v.isInt64()) << c.text; break;
            case Case::asDouble: EXPECT_TRUE (v.isDouble()) << c.text; break;
        }
        // Compared as doubles, so this is loose in two places: 9223372036854775807 rounds to 2^63
        // on both sides, and 0.0 equals -0.0. The checks after the loop cover the lowest int64 and
        // the sign of zero.
        EXPECT_EQ ((double) v, c.value) << c.text;
    }
    // Compared as an integer, because -9223372036854775807 rounds to the same double and would
    // pass the check in the loop.
    EXPECT_EQ ((juce::int64) parsed ("[-9223372036854775808]")[0], std::numeric_limits<juce::int64>::min());
    EXPECT_TRUE (std::signbit ((double) parsed ("[-0.0]")[0]));
    // An underflow to zero keeps the minus sign. "-0" without a point is an int, as the table
    // shows, and has no sign to keep.
    EXPECT_TRUE (std::signbit ((double) parsed ("[-1e-999]")[0]));
}

TEST (Json, StringsAreUtf8WithSurrogatePairsCombined)
{
    struct Case
    {
        const char* json;
        const char* utf8;
    };
    // The first row traced: d83e gives 0x3e and dd41 gives 0x141, so 0x10000 + (0x3e << 10) +
    // 0x141 = 0x1f941, in UTF-8 f0 9f a5 81. Bad input becomes U+FFFD (ef bf bd): one for a
    // sequence that began well and was cut short, otherwise one for each byte. Literals are split
    // before a "b" because it is a hex digit and the \x escape would swallow it.
    const Case cases[] = {
        { R"(["\ud83e\udd41"])", "\xf0\x9f\xa5\x81" },                          // a drum, escaped as juce writes it
        { R"(["\uD83D\uDE00 x"])", "\xf0\x9f\x98\x80 x" },                      // upper-case hex
        { R"(["a\ud83eb"])", "a\xef\xbf\xbd" "b" },                             // lone high surrogate
        { R"(["a\udd41b"])", "a\xef\xbf\xbd" "b" },                             // lone low surrogate
        { R"(["\ud83e\u0041"])", "\xef\xbf\xbd" "A" },                          // high, then no low
        { R"(["\udd41\ud83e"])", "\xef\xbf\xbd\xef\xbf\xbd" },                  // the wrong way round
        { R"(["\ud83e"])", "\xef\xbf\xbd" },                                    // at the end
        { R"(["x\u0000y"])", "x\xef\xbf\xbd" "y" },                             // a juce::String holds no zero
        { "[\"a\xff" "b\"]", "a\xef\xbf\xbd" "b" },                             // not UTF-8
        { "[\"\xed\xa0\xbe\"]", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd" },       // an encoded surrogate
        { "[\"\xe2\x82\"]", "\xef\xbf\xbd" },                                   // cut short
        { "[\"\xc0\xaf\"]", "\xef\xbf\xbd\xef\xbf\xbd" },                       // overlong
        { "[\"\xf4\x90\x80\x80\"]", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd" }, // beyond U+10FFFF
    };
    for (const auto& c : cases)
    {
        juce::Result result = juce::Result::ok();
        const auto text = c.json;
        // Uses the overload that takes bytes and a length, so the rows that are not valid UTF-8
        // reach the reader unchanged and do not pass through a juce::String first.
        const auto v = parseJson (text, std::strlen (text), {}, result)[0];
        ASSERT_TRUE (result.wasOk()) << c.json << ": " << result.getErrorMessage();
        EXPECT_EQ (v.toString(), juce::String::fromUTF8 (c.utf8)) << c.json;
    }

    // The same characters as keys.
    const auto o = parsed (R"({"\ud83e\udd41": 1, "\u00e9": 2})");
    ASSERT_EQ (o.getDynamicObject()->getProperties().size(), 2);
    EXPECT_EQ (o.getDynamicObject()->getProperties().getName (0).toString(), juce::String::fromUTF8 ("\xf0\x9f\xa5\x81"));
    // The key was written as an escape and is looked up by its raw UTF-8 spelling, so both must
    // end as the same name.
    EXPECT_EQ ((int) o[juce::Identifier (juce::String::fromUTF8 ("\xc3\xa9"))], 2);

    // An emoji written by juce reads back as itself.
    const auto drum = juce::String::fromUTF8 ("Drums \xf0\x9f\xa5\x81");
    juce::var a { juce::Array<juce::var>() };
    a.append (drum);
    EXPECT_EQ (parsed (juce::JSON::toString (a))[0].toString(), drum);
}

TEST (Json, BrokenDocumentsAreErrorsNotRefusals)
{
    const char* const documents[] = {
        "", "   ", "-x", "[-x]", "[-\"", "[-\",[[[[", "[- 1]", "[--1]", "[+1]", "[01]", "[00]", "[1.]", "[.5]", "[1.e5]",
        "[1e]", "[1e+]", "[0x10]", "[NaN]", "[-NaN]", "[Infinity]", "[-Infinity]", "[1] x", "[1]]", "{} {}", "[1,]",
        "[,1]", "[1 2]", "{\"a\":1,}", "{\"a\" 1}", "{a: 1}", "{'a': 1}", "['a']", "[\"a\\x\"]", "[\"a\\'\"]",
        "[\"\\u12\"]", "[\"\\u12g4\"]", "[\"tab\there\"]", "[\"line\nbreak\"]", "[tru]", "[nul]", "[falsey]",
        "[\"abc]", "[\"abc", "{\"a\":1", "[", "{", "{\"\": 1}", "// note\n[]", "/* note */ []", "[] // note",
        "[1, /* two */ 2]", "{\"a\":1 \"b\":2}", "[1e5x]", "[true false]", "\xef\xbb\xbf", "[\x01]",
        "[\"\\ud83e\\u00\"]",
    };
    for (const auto* d : documents)
    {
        juce::Result result = juce::Result::ok();
        const auto v = parseJson (d, std::strlen (d), {}, result);
        EXPECT_TRUE (result.failed()) << d;
        EXPECT_TRUE (v.isVoid()) << d;
        // Wrong text and text over a limit are different answers, and callers tell them apart with
        // isJsonRefusal.
        EXPECT_FALSE (base::isJsonRefusal (result)) << d << ": " << result.getErrorMessage();
    }

    // The message says where.
    juce::Result result = juce::Result::ok();
    parsed ("{\n  \"a\": 1,\n  \"b\" 2\n}", &result);
    // Lines and columns count from one. On the third line two spaces and "b" fill columns 1 to 5
    // and a space is column 6, so the message points at the 2, where the colon was due, and not at
    // the end of the key.
    EXPECT_EQ (result.getErrorMessage(), "line 3, column 7: expected ':'");
    parsed ("[1, 2] x", &result);
    EXPECT_EQ (result.getErrorMessage(), "line 1, column 8: unexpected text after the document");

    // Any value may be the document (a caller wanting an object checks for one).
    EXPECT_EQ ((int) parsed (" 42 "), 42);
    EXPECT_EQ (parsed ("\"x\"").toString(), "x");
    // A valid null and a failed read both give a void var; only the Result tells them apart.
    EXPECT_TRUE (parsed ("null", &result).isVoid());
    EXPECT_TRUE (result.wasOk());
    // A byte-order mark before the document is skipped.
    EXPECT_TRUE (parseJson ("\xef\xbb\xbf[1]", 6, {}, result).isArray());
}

TEST (Json, LimitsRefuseWithoutCrashing)
{
    // Nothing goes between the openers and the closers. With "{\"k\":" the innermost key therefore
    // has no value, so those rows come out as refused only if the depth limit is hit before the
    // reader gets that far.
    const auto nested = [] (const juce::String& prefix, int levels, const char* open, const char* close) {
        return prefix + juce::String::repeatedString (open, levels) + juce::String::repeatedString (close, levels);
    };

    enum Answer { read, error, refused };
    struct Case
    {
        juce::String text;
        Answer answer;
    };
    // With the default limits 256 levels are read and 257 refused, arrays and objects counting
    // alike: the third row is one array around 255 objects. In the rows with 100000 openers,
    // whichever comes first decides. A bad minus sign or an empty key is an error before any depth
    // builds up, while the valid string "-" lets the reader go on into the brackets and be
    // refused.
    const Case cases[] = {
        { nested ("", 256, "[", "]"), read },
        { nested ("", 257, "[", "]"), refused },
        { "[" + juce::String::repeatedString ("{\"a\":", 255) + "1" + juce::String::repeatedString ("}", 255) + "]", read },
        { nested ("", 1000, "[", "]"), refused },
        { nested ("", 1000, "{\"k\":", "}"), refused },
        { nested ("", 1000, "[{\"k\":", "}]"), refused },
        { "[-\"," + juce::String::repeatedString ("[", 100000), error }, // a minus sign and then no number
        { "[\"-\"," + juce::String::repeatedString ("[", 100000), refused },
        { juce::String::repeatedString ("[", 100000), refused },
        { juce::String::repeatedString ("{\"\":", 100000), error },
    };
    for (const auto& c : cases)
    {
        juce::Result result = juce::Result::ok();
        const auto v = parsed (c.text, &result);
        // wasOk is asked first, so isJsonRefusal only has to sort the failures.
        const auto answer = result.wasOk() ? read : base::isJsonRefusal (result) ? refused : error;
        // The start of the text is enough to recognise a row; some rows are hundreds of thousands
        // of characters long.
        EXPECT_EQ (answer, c.answer) << c.text.substring (0, 40) << ": " << result.getErrorMessage();
        // A failed read must not hand back the part of the tree built so far.
        EXPECT_EQ (v.isVoid(), answer != read) << c.text.substring (0, 40);
    }

    juce::Result result = juce::Result::ok();
    JsonLimits small;
    // The limit is inclusive: "[1,2,3,4,5]" is 11 bytes and refused, "[1,2,3,45]" is exactly 10
    // and read.
    small.maxBytes = 10;
    EXPECT_TRUE (parsed ("[1,2,3,4,5]", &result, small).isVoid());
    EXPECT_TRUE (base::isJsonRefusal (result)) << result.getErrorMessage();
    EXPECT_TRUE (parsed ("[1,2,3,45]", &result, small).isArray());

    JsonLimits fewKeys;
    // Names are counted once over the whole document, not per object. The first text has six keys
    // but three names and passes; in the second, "d" is the fourth name.
    fewKeys.maxDistinctKeys = 3;
    EXPECT_TRUE (parsed (R"([{"a":1,"b":2,"c":3},{"a":1,"b":2,"c":3}])", &result, fewKeys).isArray());
    EXPECT_TRUE (parsed (R"([{"a":1,"b":2,"c":3},{"d":1}])", &result, fewKeys).isVoid());
    EXPECT_TRUE (base::isJsonRefusal (result)) << result.getErrorMessage();
    EXPECT_TRUE (result.getErrorMessage().startsWith ("refused: ")) << result.getErrorMessage();
}

TEST (Json, LargeObjectsKeepOrderAndTheLastOfARepeatedKey)
{
    juce::String text = "{";
    for (int i = 0; i < 5000; ++i)
        text << (i > 0 ? "," : "") << "\"key" << (i * 7919) % 5000 << "\":" << i;
    text << ",\"key0\":-1,\"key4999\":-2}";
    const auto mine = parsed (text);
    EXPECT_TRUE (sameTree (mine, juce::JSON::parse (text)));
    const auto& props = mine.getDynamicObject()->getProperties();
    // The two repeated keys at the end add no entries: key0 keeps its first place and takes the
    // new value -1.
    ASSERT_EQ (props.size(), 5000);
    EXPECT_EQ (props.getName (0).toString(), "key0");
    EXPECT_EQ ((int) props.getValueAt (0), -1);
    EXPECT_EQ ((int) mine["key4999"], -2);
}

TEST (Json, FilesAreReadWithinTheirLimit)
{
    const auto folder = test::makeTempFolder ("json");
    juce::Result result = juce::Result::ok();

    EXPECT_TRUE (base::parseJsonFile (folder.getChildFile ("missing.json"), {}, result).isVoid());
    EXPECT_TRUE (result.failed());
    // A missing file is a plain failure; being refused is kept for limits.
    EXPECT_FALSE (base::isJsonRefusal (result));

    const auto big = folder.getChildFile ("big.json");
    // One bracket, a thousand times "1," and "1]" make 1 + 2000 + 2 = 2003 bytes and 1001
    // elements. That is over the first limit and exactly at the second.
    big.replaceWithText ("[" + juce::String::repeatedString ("1,", 1000) + "1]");
    JsonLimits limits;
    limits.maxBytes = 1000;
    EXPECT_TRUE (base::parseJsonFile (big, limits, result).isVoid());
    EXPECT_TRUE (base::isJsonRefusal (result)) << result.getErrorMessage();
    // For a file the message has to name the path, as the text alone would not tell the user which
    // file was refused.
    EXPECT_TRUE (result.getErrorMessage().contains (big.getFullPathName())) << result.getErrorMessage();
    limits.maxBytes = 2003;
    EXPECT_EQ (base::parseJsonFile (big, limits, result).size(), 1001);

    // Text that is not UTF-8 reads as loadFileAsString reads it.
    const auto write = [&] (const char* name, const void* bytes, size_t size) {
        const auto f = folder.getChildFile (name);
        f.replaceWithData (bytes, size);
        return f;
    };
    // Byte arrays rather than string literals, so sizeof is the exact file size with no closing
    // zero. Here 0xe9 is followed by a quote, which is not valid UTF-8, and has to be read as
    // Latin-1; the next array starts with the UTF-16 little-endian mark.
    const unsigned char latin1[] = { '[', '"', 'c', 'a', 'f', 0xe9, '"', ']' };
    const unsigned char utf16[] = { 0xff, 0xfe, '[', 0, '"', 0, 0xe9, 0, '"', 0, ']', 0 };
    const unsigned char withBom[] = { 0xef, 0xbb, 0xbf, '[', '"', 0xc3, 0xa9, '"', ']' };
    EXPECT_EQ (base::parseJsonFile (write ("latin1.json", latin1, sizeof latin1))[0].toString(), juce::String::fromUTF8 ("caf\xc3\xa9"));
    EXPECT_EQ (base::parseJsonFile (write ("utf16.json", utf16, sizeof utf16))[0].toString(), juce::String::fromUTF8 ("\xc3\xa9"));
    EXPECT_EQ (base::parseJsonFile (write ("bom.json", withBom, sizeof withBom))[0].toString(), juce::String::fromUTF8 ("\xc3\xa9"));
}
