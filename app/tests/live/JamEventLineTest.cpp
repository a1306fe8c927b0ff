// The band tool's event lines read as flat objects: members by kind, escapes
// and surrogate pairs decoded, nested values counted or skipped, and every
// line that is not one whole JSON object refused.
#include "live/JamEventLine.h"
#include <gtest/gtest.h>

namespace mivodaw::test
{
using live::JamEventLine;
using Kind = live::JamEventValue::Kind;

namespace
{
// Feeds text to the parser as a pointer range and looks members up by name afterwards, where an
// absent name gives the kind missing. One object is parsed into again and again, so the tests also
// show that nothing of an earlier or refused line remains.
bool parses (JamEventLine& e, const std::string& s) { return e.parse (s.data(), s.data() + s.size()); }
} // namespace

TEST (JamEventLine, MembersAreReadByKind)
{
    JamEventLine e;
    ASSERT_TRUE (parses (e, R"( {"ev":"decide","phrase":2,"target":-0.5e1,"repeat":true,"human":{"a":[1,{"b":null}],"c":"}"},
                              "list":[1,2],"none":null,"ev2":"x","ev":"done"} )"));
    EXPECT_EQ (e["ev"].text, "done") << "the last of a repeated name";
    EXPECT_EQ (e["phrase"].kind, Kind::number);
    EXPECT_EQ (e["phrase"].number, 2.0);
    EXPECT_EQ (e["target"].number, -5.0);
    EXPECT_TRUE (e["repeat"].flag);
    EXPECT_EQ (e["human"].kind, Kind::object);
    // Only the direct members a and c count; the nested b does not, and the brace inside the
    // string does not close the object.
    EXPECT_EQ (e["human"].members, 2);
    EXPECT_EQ (e["list"].kind, Kind::other);
    EXPECT_EQ (e["none"].kind, Kind::other);
    EXPECT_EQ (e["missing"].kind, Kind::missing);

    ASSERT_TRUE (parses (e, R"({"wav":"\/tmp\\a \"b\"\n\u00e9\ud83c\udfb8","big":1e999})"));
    // The pair d83c dfb8 joins into one code point, U+1F3B8, which takes four UTF-8 bytes.
    EXPECT_EQ (e["wav"].text, "/tmp\\a \"b\"\n\xc3\xa9\xf0\x9f\x8e\xb8");
    // An overflowing number does not refuse the line, so whoever uses it must check the range.
    EXPECT_FALSE (std::isfinite (e["big"].number));
    ASSERT_TRUE (parses (e, "{}"));
    EXPECT_EQ (e["ev"].kind, Kind::missing);
}

TEST (JamEventLine, AnythingButOneWholeObjectIsRefused)
{
    JamEventLine e;
    // This is well-formed JSON, refused for its 70 nested arrays alone.
    std::string deep (70, '[');
    deep = "{\"a\":" + deep + std::string (70, ']') + "}";
    for (const std::string& s : { std::string ("{\"ev\":\"phrase_ready\","), std::string ("not json"), std::string ("[1,2]"), std::string (""),
                                  std::string ("{\"a\":1} x"), std::string ("{\"a\":01}"), std::string ("{\"a\":1.}"), std::string ("{\"a\":.5}"),
                                  std::string ("{\"a\":tru}"), std::string ("{\"a\":\"\\x\"}"), std::string ("{\"a\":\"\\ud83c\"}"),
                                  std::string ("{\"a\":\"tab\there\"}"), std::string ("{a:1}"), std::string ("{\"a\":1,}"),
                                  std::string ("{\"a\":\"\xff\"}"), deep })
    {
        EXPECT_FALSE (parses (e, s)) << s.substr (0, 40);
        // Some of these lines break only after a was read, as with the trailing x, so a refusal
        // must also drop members already taken.
        EXPECT_EQ (e["a"].kind, Kind::missing);
    }
}
} // namespace mivodaw::test
