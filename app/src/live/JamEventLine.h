#pragma once
// One line of the band tool's event file read as a flat JSON object without
// building a tree: each top-level member's number, text or flag, and for an
// object only how many members it has. A long session writes thousands of
// these lines; reading them this way keeps a poll within its share of the
// frame. Anything that is not one whole, valid JSON object is refused.
#include <juce_core/juce_core.h>
#include <string>
#include <string_view>
#include <vector>

namespace mivodaw::live
{
struct JamEventValue
{
    enum class Kind
    {
        missing,
        number,
        text,
        flag,
        object,
        other // null or an array
    };
    Kind kind = Kind::missing;
    double number = 0.0;
    bool flag = false;
    std::string text; // UTF-8, escapes decoded
    int members = 0;  // of an object

    bool isNumber() const noexcept { return kind == Kind::number; }
    bool isText() const noexcept { return kind == Kind::text; }
};

class JamEventLine
{
public:
    static constexpr int maxDepth = 64;

    // False (and no members) unless [begin, end) is one JSON object, with
    // white space around it at most.
    bool parse (const char* begin, const char* end);
    // The member of that name (the last one when a name repeats).
    const JamEventValue& operator[] (std::string_view key) const;

private:
    std::vector<std::pair<std::string, JamEventValue>> members;
};
} // namespace mivodaw::live
