/*
 * Turns JSON text or a JSON file into a juce::var under limits on bytes, nesting depth and
 * distinct keys. The file entry points read the bytes first, settle the text encoding, and then
 * meet the in-memory ones in parseBytes, which runs a Parser over the text in one pass and turns
 * its exceptions into a juce::Result. Failures come in two kinds, told apart by the message: a
 * syntax error starts with its line and column, a refusal with "refused: ", which isJsonRefusal
 * tests for. Number scanning stands outside the Parser, as free functions.
 */
#include "base/Json.h"
#include "base/LargePages.h"
#include "base/ProducerFile.h"
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <deque>
#include <limits>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace mivodaw::base
{
namespace
{
using Members = juce::Array<juce::NamedValueSet::NamedValue>;

// juce::NamedValueSet::set looks the name up before it appends, which makes an
// object of n keys cost n squared to build. The set is a standard-layout class
// whose one member is its array of name/value pairs, so the set and the array
// are pointer-interconvertible: the parser appends to the array directly and
// finds repeated keys through its own index.
static_assert (std::is_standard_layout_v<juce::NamedValueSet>);
static_assert (sizeof (juce::NamedValueSet) == sizeof (Members));

// Appending through this skips the set's own check for repeated names, so whoever uses it must
// make sure the name is new.
Members& membersOf (juce::DynamicObject& object)
{
    return *reinterpret_cast<Members*> (&object.getProperties());
}

// Bytes that stand for themselves inside a string: printable ASCII but the
// quote and the backslash.
constexpr bool isPlainStringByte (unsigned char c) { return c >= 0x20 && c < 0x80 && c != '"' && c != '\\'; }

// Built once so that the string loops test a byte with one lookup. Bytes from 0x80 up are not
// plain, which sends any non-ASCII text to the checking decoder.
const auto plainStringBytes = [] {
    std::array<bool, 256> table {};
    for (int c = 0; c < 256; ++c)
        table[(size_t) c] = isPlainStringByte ((unsigned char) c);
    return table;
}();

constexpr bool isDigit (unsigned char c) { return c >= '0' && c <= '9'; }

int hexValue (unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Writes a code point as one to four UTF-8 bytes. U+20AC takes the three-byte branch: 0xE0 | 2,
// 0x80 | 0x02, 0x80 | 0x2C, giving E2 82 AC. It does not check for surrogates; the callers replace
// those first.
void appendCodePoint (std::string& out, std::uint32_t cp)
{
    if (cp < 0x80)
    {
        out += (char) cp;
    }
    else if (cp < 0x800)
    {
        out += (char) (0xC0 | (cp >> 6));
        out += (char) (0x80 | (cp & 0x3F));
    }
    else if (cp < 0x10000)
    {
        out += (char) (0xE0 | (cp >> 12));
        out += (char) (0x80 | ((cp >> 6) & 0x3F));
        out += (char) (0x80 | (cp & 0x3F));
    }
    else
    {
        out += (char) (0xF0 | (cp >> 18));
        out += (char) (0x80 | ((cp >> 12) & 0x3F));
        out += (char) (0x80 | ((cp >> 6) & 0x3F));
        out += (char) (0x80 | (cp & 0x3F));
    }
}

constexpr std::uint32_t replacementCharacter = 0xFFFD;

// Clamped because the framework's function takes a signed size, and a larger value would turn
// negative.
juce::String describeSize (std::uint64_t bytes)
{
    return juce::File::descriptionOfSizeInBytes ((juce::int64) std::min<std::uint64_t> (bytes, (std::uint64_t) std::numeric_limits<juce::int64>::max()));
}

//==============================================================================
class Parser
{
public:
    // Thrown to leave the parser from any depth of calls. `at` points into the text being parsed,
    // so it must be used while that text is alive. `refusal` marks a document that breaks a limit,
    // as against one that is malformed.
    struct Failure
    {
        const unsigned char* at;
        juce::String message;
        bool refusal;
    };

    // Keeps pointers into the text and a reference to the limits, so both must outlive the parser.
    // One parser is good for one parse() call.
    Parser (const unsigned char* begin, const unsigned char* finish, const JsonLimits& l)
        : start (begin), p (begin), end (finish), limits (l)
    {
    }

    // Set when a bad sequence inside a string was replaced. Parsing goes on regardless, and the
    // file reader uses the flag to try another encoding.
    bool sawInvalidUtf8 = false;

    // A state machine instead of recursion, so deep nesting costs frames on the heap and not call
    // stack. `value` holds the last finished value until afterValue stores it in the innermost
    // open container. For {"a":[1]} the 1 is added to the array, the closed array becomes `value`,
    // and the next round adds that to the object.
    juce::var parse()
    {
        skipWhitespace();
        if (p == end)
            fail ("the text holds no JSON value");

        enum class Next { value, key, afterValue };
        auto next = Next::value;
        juce::var value;
        // The number of open containers, so the innermost one is frames[depth - 1] and 0 means the
        // top level.
        int depth = 0;

        for (;;)
        {
            switch (next)
            {
                case Next::value:
                {
                    skipWhitespace();
                    if (p == end)
                        fail ("expected a value");

                    const auto c = *p;
                    if (c == '{' || c == '[')
                    {
                        // Checked before opening, so exactly maxDepth levels pass: with a limit of
                        // 2, [[1]] is read and [[[1]]] is refused at the third bracket.
                        if (depth >= limits.maxDepth)
                            refuse ("arrays and objects nest deeper than " + juce::String (limits.maxDepth) + " levels");
                        ++p;
                        const bool isObject = c == '{';
                        open (depth++, isObject);
                        skipWhitespace();
                        // An empty container has to be caught here. The value and key states
                        // reject a closing bracket, which is also what makes a trailing comma as
                        // in [1,] an error.
                        if (p < end && *p == (isObject ? '}' : ']'))
                        {
                            ++p;
                            value = close (--depth);
                            next = Next::afterValue;
                        }
                        else
                        {
                            next = isObject ? Next::key : Next::value;
                        }
                        continue;
                    }

                    switch (c)
                    {
                        case '"':
                            ++p;
                            value = parseString();
                            break;
                        case 't':
                            expectWord ("true");
                            value = true;
                            break;
                        case 'f':
                            expectWord ("false");
                            value = false;
                            break;
                        case 'n':
                            expectWord ("null");
                            value = juce::var();
                            break;
                        default:
                            // Any other byte lands here too; the number scanner finds no digits
                            // and reports "expected a value".
                            value = parseNumber();
                            break;
                    }
                    next = Next::afterValue;
                    continue;
                }

                case Next::key:
                {
                    if (p == end || *p != '"')
                        fail ("expected a property name in double quotes");
                    ++p;
                    frames[(size_t) depth - 1].key = parseKey();
                    skipWhitespace();
                    if (p == end || *p != ':')
                        fail ("expected ':'");
                    ++p;
                    next = Next::value;
                    continue;
                }

                case Next::afterValue:
                {
                    if (depth == 0)
                    {
                        skipWhitespace();
                        if (p != end)
                            fail ("unexpected text after the document");
                        return value;
                    }

                    auto& frame = frames[(size_t) depth - 1];
                    const bool inArray = frame.array != nullptr;
                    if (inArray)
                        frame.array->add (std::move (value));
                    else
                        addMember (frame, std::move (value));

                    skipWhitespace();
                    if (p < end && *p == ',')
                    {
                        ++p;
                        // The key state expects p on the quote already, while the value state
                        // skips whitespace itself.
                        if (! inArray)
                            skipWhitespace();
                        next = inArray ? Next::value : Next::key;
                    }
                    else if (p < end && *p == (inArray ? ']' : '}'))
                    {
                        ++p;
                        // The state stays afterValue, so the next round adds this finished
                        // container to its parent, or returns it when depth has reached 0.
                        value = close (--depth);
                    }
                    else
                    {
                        fail (inArray ? "expected ',' or ']'" : "expected ',' or '}'");
                    }
                    continue;
                }
            }
        }
    }

    // "line 3, column 14" for a position in the text (columns count characters).
    juce::String where (const unsigned char* at) const
    {
        int line = 1, column = 1;
        for (auto* q = start; q < at && q < end; ++q)
        {
            if (*q == '\n')
            {
                ++line;
                column = 1;
            }
            else if ((*q & 0xC0) != 0x80)
            {
                ++column;
            }
        }
        return "line " + juce::String (line) + ", column " + juce::String (column);
    }

private:
    // One open container. `array` and `members` point into the object that `container` holds, and
    // just one of them is set while the frame is open.
    struct Frame
    {
        juce::var container;
        juce::Array<juce::var>* array = nullptr; // when the container is an array
        Members* members = nullptr;              // when it is an object
        juce::Identifier key;                    // the key whose value is being read
        std::unordered_map<const void*, int> index; // key -> member, for objects past a few keys
    };

    // Up to this size a linear scan over the members finds repeated keys, so small objects need no
    // hash map.
    static constexpr int smallObject = 8; // members looked up one by one up to this many

    [[noreturn]] void fail (const juce::String& message) { throw Failure { p, message, false }; }
    [[noreturn]] void failAt (const unsigned char* at, const juce::String& message) { throw Failure { at, message, false }; }
    [[noreturn]] void refuse (const juce::String& message) { throw Failure { p, message, true }; }

    void skipWhitespace()
    {
        while (p < end && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t'))
            ++p;
    }

    // Compares just the word's own length. In "truex" the word is accepted, and the x then fails
    // as unexpected text in the state that follows.
    void expectWord (const char* word)
    {
        const auto length = std::strlen (word);
        if ((size_t) (end - p) < length || std::memcmp (p, word, length) != 0)
            fail ("unknown word (a value is an object, array, string, number, true, false or null)");
        p += length;
    }

    // Frames are kept after closing and reused at the same depth, so the vector grows only to the
    // deepest level reached. The index must be emptied here, or member positions from an earlier
    // object would be taken for this one's.
    void open (int depth, bool isObject)
    {
        if ((size_t) depth >= frames.size())
            frames.emplace_back();
        auto& f = frames[(size_t) depth];
        f.index.clear();
        if (isObject)
        {
            auto* object = new juce::DynamicObject();
            f.container = juce::var (object);
            f.members = &membersOf (*object);
            f.array = nullptr;
        }
        else
        {
            f.container = juce::var (juce::Array<juce::var>());
            f.array = f.container.getArray();
            f.members = nullptr;
        }
    }

    juce::var close (int depth)
    {
        auto& f = frames[(size_t) depth];
        f.array = nullptr;
        f.members = nullptr;
        return std::move (f.container);
    }

    // A key given again keeps its first place and takes the new value.
    void addMember (Frame& f, juce::var&& v)
    {
        auto& members = *f.members;
        const int n = members.size();
        // Taken before the key is moved into the member. The address stays valid afterwards
        // because it belongs to the pooled text, not to this Identifier.
        const void* name = f.key.getCharPointer().getAddress();

        if (f.index.empty())
        {
            for (int i = 0; i < n; ++i)
                if (members.getReference (i).name == f.key)
                {
                    members.getReference (i).value = std::move (v);
                    return;
                }
            if (n >= smallObject)
            {
                for (int i = 0; i < n; ++i)
                    f.index.emplace (members.getReference (i).name.getCharPointer().getAddress(), i);
                f.index.emplace (name, n);
            }
        }
        else
        {
            const auto [found, added] = f.index.try_emplace (name, n);
            if (! added)
            {
                members.getReference (found->second).value = std::move (v);
                return;
            }
        }
        members.add (juce::NamedValueSet::NamedValue (std::move (f.key), std::move (v)));
    }

    //==========================================================================
    // Strings. p is just past the opening quote.

    juce::String parseString()
    {
        const auto* s = p;
        while (p < end && plainStringBytes[*p])
            ++p;
        if (p < end && *p == '"')
        {
            const auto* closing = p++;
            return juce::String (juce::CharPointer_UTF8 ((const char*) s), juce::CharPointer_UTF8 ((const char*) closing));
        }

        p = s;
        decodeString (buffer);
        // The framework's conversion takes its length as an int, so a longer string has to be
        // stopped before the cast.
        if (buffer.size() > (size_t) std::numeric_limits<int>::max())
            refuse ("a string is longer than 2 GB");
        return juce::String::fromUTF8 (buffer.data(), (int) buffer.size());
    }

    juce::Identifier parseKey()
    {
        const auto* s = p;
        while (p < end && plainStringBytes[*p])
            ++p;

        std::string_view name;
        bool inBuffer = false;
        if (p < end && *p == '"')
        {
            name = std::string_view ((const char*) s, (size_t) (p - s));
            ++p;
        }
        else
        {
            p = s;
            decodeString (buffer);
            name = buffer;
            inBuffer = true;
        }

        if (name.empty())
            failAt (s, "a property name is empty");

        if (const auto known = keys.find (name); known != keys.end())
            return known->second;

        // Tested only for a key not seen before, so repeating known keys never reaches the limit.
        if ((int) keys.size() >= limits.maxDistinctKeys)
            refuse ("the document has more than " + juce::String (limits.maxDistinctKeys) + " different keys");

        // A deque does not move its elements when it grows at the end, so views into earlier keys
        // stay valid. A vector could move short strings and leave the views dangling.
        if (inBuffer)
            name = keyStore.emplace_back (name); // the buffer is reused; the map keeps a view
        const juce::Identifier id (juce::CharPointer_UTF8 (name.data()), juce::CharPointer_UTF8 (name.data() + name.size()));
        keys.emplace (name, id);
        return id;
    }

    // Decodes the rest of a string (escapes, UTF-8 checks) into out and
    // steps past the closing quote.
    void decodeString (std::string& out)
    {
        // p is just past the quote, so this is the quote itself. An unclosed string is reported
        // there, since the end of the text would say little about where it began.
        const auto* opening = p - 1;
        out.clear();
        for (;;)
        {
            const auto* s = p;
            while (p < end && plainStringBytes[*p])
                ++p;
            out.append ((const char*) s, (size_t) (p - s));

            // Tested before *p is read; the plain-byte loop stops at the end of the text as well
            // as at a special byte.
            if (p == end)
                failAt (opening, "a string has no closing quote");

            const auto c = *p;
            if (c == '"')
            {
                ++p;
                return;
            }
            if (c == '\\')
                readEscape (out);
            else if (c < 0x20)
                fail ("a control character in a string must be written as an escape");
            else
                readUtf8Sequence (out);
        }
    }

    // Reads one escape, with p on the backslash, and appends what it stands for. Errors point at
    // the backslash.
    void readEscape (std::string& out)
    {
        const auto* backslash = p++;
        if (p == end)
            failAt (backslash, "a string has no closing quote");

        switch (*p++)
        {
            case '"': out += '"'; return;
            case '\\': out += '\\'; return;
            case '/': out += '/'; return;
            case 'b': out += '\b'; return;
            case 'f': out += '\f'; return;
            case 'n': out += '\n'; return;
            case 'r': out += '\r'; return;
            case 't': out += '\t'; return;
            case 'a': out += '\a'; return; // juce::JSON writes U+0007 this way
            case 'u': break;
            default: failAt (backslash, "unknown escape in a string");
        }

        auto cp = readHex4 (backslash);
        if (cp >= 0xD800 && cp <= 0xDBFF)
        {
            // A high surrogate counts only with the low one right after it.
            const auto* second = p;
            if (end - p >= 6 && p[0] == '\\' && p[1] == 'u')
            {
                p += 2;
                const auto low = readHex4 (second);
                if (low >= 0xDC00 && low <= 0xDFFF)
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                else
                {
                    p = second;
                    cp = replacementCharacter;
                }
            }
            else
            {
                cp = replacementCharacter;
            }
        }
        else if ((cp >= 0xDC00 && cp <= 0xDFFF) || cp == 0)
        {
            cp = replacementCharacter; // a lone low surrogate; a juce::String holds no zero
        }
        appendCodePoint (out, cp);
    }

    std::uint32_t readHex4 (const unsigned char* escape)
    {
        if (end - p < 4)
            failAt (escape, "a \\u escape needs four hex digits");
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
        {
            const int d = hexValue (*p++);
            if (d < 0)
                failAt (escape, "a \\u escape needs four hex digits");
            v = (v << 4) | (std::uint32_t) d;
        }
        return v;
    }

    // One character of two to four bytes, checked as the Unicode standard's
    // table of well-formed UTF-8 says; a bad one becomes U+FFFD.
    void readUtf8Sequence (std::string& out)
    {
        const auto c = *p;
        int following = 0;
        // The allowed range of the first continuation byte, which some lead bytes narrow: 0xE0 and
        // 0xF0 to shut out overlong forms, 0xED to shut out surrogates, 0xF4 to stay within
        // U+10FFFF. Later ones may be anything from 0x80 to 0xBF.
        unsigned char low = 0x80, high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF)
            following = 1;
        else if (c == 0xE0)
            following = 2, low = 0xA0;
        else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF)
            following = 2;
        else if (c == 0xED)
            following = 2, high = 0x9F;
        else if (c == 0xF0)
            following = 3, low = 0x90;
        else if (c >= 0xF1 && c <= 0xF3)
            following = 3;
        else if (c == 0xF4)
            following = 3, high = 0x8F;

        int good = 0; // continuation bytes that fit
        if (following > 0)
            for (const auto* q = p + 1; good < following && q < end; ++q, ++good)
            {
                const auto lo = good == 0 ? low : (unsigned char) 0x80;
                const auto hi = good == 0 ? high : (unsigned char) 0xBF;
                if (*q < lo || *q > hi)
                    break;
            }

        if (following > 0 && good == following)
        {
            out.append ((const char*) p, (size_t) following + 1);
            p += following + 1;
            return;
        }

        sawInvalidUtf8 = true;
        appendCodePoint (out, replacementCharacter);
        // The byte that did not fit is left for the next round. After E2 82 and then a quote, two
        // bytes become one U+FFFD and the quote still closes the string. A byte that can start no
        // character is replaced alone.
        p += 1 + good; // the longest start of a character that was cut short
    }

    //==========================================================================
    juce::var parseNumber()
    {
        const auto n = scanJsonNumber (p, end);
        switch (n.fault)
        {
            case JsonNumberText::Fault::none: break;
            case JsonNumberText::Fault::noDigits:
                failAt (n.start, n.negative ? "a minus sign must be followed by digits" : "expected a value");
            case JsonNumberText::Fault::noFractionDigits: fail ("a decimal point must be followed by digits");
            case JsonNumberText::Fault::noExponentDigits: fail ("an exponent must have digits");
        }

        if (n.integer && ! n.tooLong)
        {
            constexpr auto int64Max = (std::uint64_t) std::numeric_limits<juce::int64>::max();
            if (n.magnitude < ((std::uint64_t) 1 << 31))
                return (int) (n.negative ? -(juce::int64) n.magnitude : (juce::int64) n.magnitude);
            if (n.magnitude <= int64Max)
                return n.negative ? -(juce::int64) n.magnitude : (juce::int64) n.magnitude;
            // The lowest int64 has a magnitude one above the highest, so it cannot be made by
            // negating a positive int64 and gets its own case.
            if (n.negative && n.magnitude == int64Max + 1)
                return std::numeric_limits<juce::int64>::min();
        }

        double d = 0;
        if (! jsonNumberAsDouble (n, d))
            failAt (n.start, "unreadable number");
        return d;
    }

    // start <= p <= end holds throughout, and *p may be read only after checking that p is not at
    // the end; the text need not end in a zero.
    const unsigned char* const start;
    const unsigned char* p;
    const unsigned char* const end;
    const JsonLimits& limits;

    std::vector<Frame> frames;
    // Shared by strings and keys and overwritten by each decode, so its content must be copied out
    // before the next one.
    std::string buffer;
    std::unordered_map<std::string_view, juce::Identifier> keys; // views into the text or keyStore
    std::deque<std::string> keyStore;                            // keys that held escapes
};

// Runs the parser and always sets `result`. An empty var comes back on failure, but also for the
// document null, so callers need `result` to tell them apart.
juce::var parseBytes (const unsigned char* data, std::size_t size, const JsonLimits& limits, juce::Result& result,
                      bool* sawInvalidUtf8)
{
    // A UTF-8 byte-order mark is dropped before the parser starts, so it does not count as a
    // column in error positions.
    if (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF)
    {
        data += 3;
        size -= 3;
    }

    // Declared outside the try block because the handlers below still need it, for the position
    // and the UTF-8 flag.
    Parser parser (data, data + size, limits);
    try
    {
        auto value = parser.parse();
        result = juce::Result::ok();
        if (sawInvalidUtf8 != nullptr)
            *sawInvalidUtf8 = parser.sawInvalidUtf8;
        return value;
    }
    catch (const Parser::Failure& failure)
    {
        result = juce::Result::fail (failure.refusal ? "refused: " + failure.message
                                                     : parser.where (failure.at) + ": " + failure.message);
    }
    catch (const std::bad_alloc&)
    {
        result = juce::Result::fail ("refused: not enough memory to hold the document");
    }
    // Reported on failure too: text in another encoding may fail to parse as UTF-8 and still be
    // readable after conversion.
    if (sawInvalidUtf8 != nullptr)
        *sawInvalidUtf8 = parser.sawInvalidUtf8;
    return {};
}

juce::Result tooLarge (const juce::String& what, std::uint64_t size, const JsonLimits& limits)
{
    return juce::Result::fail ("refused: " + what + " is " + describeSize (size) + ", over the limit of "
                               + describeSize (limits.maxBytes));
}
} // namespace

//==============================================================================
JsonNumberText scanJsonNumber (const unsigned char*& p, const unsigned char* end)
{
    JsonNumberText n;
    n.start = p;
    n.negative = p < end && *p == '-';
    if (n.negative)
        ++p;
    if (p == end || ! isDigit (*p))
    {
        n.fault = JsonNumberText::Fault::noDigits;
        return n;
    }

    n.digits = p;
    // A leading zero stands alone. In 01 the number ends after the 0, and the caller then meets a
    // 1 it does not expect.
    if (*p == '0')
    {
        ++p;
    }
    else
    {
        for (; p < end && isDigit (*p); ++p)
        {
            const auto digit = (std::uint64_t) (*p - '0');
            // Tests for overflow before multiplying. With 1844674407370955161 so far, a 5 still
            // gives the largest 64-bit value, while a 6 sets tooLong. From then on the magnitude
            // is not the number's value.
            if (n.magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10)
                n.tooLong = true;
            else
                n.magnitude = n.magnitude * 10 + digit;
        }
    }
    n.integerEnd = p;

    if (p < end && *p == '.')
    {
        n.integer = false;
        ++p;
        if (p == end || ! isDigit (*p))
        {
            n.fault = JsonNumberText::Fault::noFractionDigits;
            return n;
        }
        while (p < end && isDigit (*p))
            ++p;
    }
    n.fractionEnd = p;

    if (p < end && (*p == 'e' || *p == 'E'))
    {
        n.integer = false;
        ++p;
        bool negativeExponent = false;
        if (p < end && (*p == '+' || *p == '-'))
            negativeExponent = *p++ == '-';
        if (p == end || ! isDigit (*p))
        {
            n.fault = JsonNumberText::Fault::noExponentDigits;
            return n;
        }
        for (; p < end && isDigit (*p); ++p)
            if (n.exponent < 1000000000000000LL) // far beyond any double; saturates
                n.exponent = n.exponent * 10 + (*p - '0');
        if (negativeExponent)
            n.exponent = -n.exponent;
    }
    n.end = p;
    return n;
}

// Converts a number that was scanned without a fault. A value out of a double's range is not an
// error: it becomes the largest finite double with its sign, or zero.
bool jsonNumberAsDouble (const JsonNumberText& n, double& out)
{
    const auto [last, error] = std::from_chars ((const char*) n.start, (const char*) n.end, out);
    if (error == std::errc::result_out_of_range)
    {
        // Too large or too small for a double: the decimal exponent of the
        // first significant digit says which.
        auto* first = n.digits;
        while (first < n.fractionEnd && (*first == '0' || *first == '.'))
            ++first;
        // The power of ten of the first significant digit. For 123e400 it is 3 - 1 + 400 = 402, so
        // the largest double; for 0.001e-400 it is -3 - 400 = -403, so zero. With no significant
        // digit it stays -1, which also gives zero.
        long long order = -1;
        if (first < n.integerEnd)
            order = (long long) (n.integerEnd - first) - 1 + n.exponent;
        else if (first < n.fractionEnd)
            order = -(long long) (first - n.integerEnd) + n.exponent;
        const double limit = order >= 0 ? std::numeric_limits<double>::max() : 0.0;
        out = n.negative ? -limit : limit;
        return true;
    }
    return error == std::errc() && last == (const char*) n.end;
}

//==============================================================================
juce::var parseJson (const char* utf8, std::size_t numBytes, const JsonLimits& limits, juce::Result& result)
{
    if (numBytes > limits.maxBytes)
    {
        result = tooLarge ("the text", numBytes, limits);
        return {};
    }
    return parseBytes (reinterpret_cast<const unsigned char*> (utf8), numBytes, limits, result, nullptr);
}

juce::var parseJson (const juce::String& text, const JsonLimits& limits, juce::Result& result)
{
    return parseJson (text.toRawUTF8(), text.getNumBytesAsUTF8(), limits, result);
}

// Drops the reason, so a failed parse looks the same as the document null.
juce::var parseJson (const juce::String& text, const JsonLimits& limits)
{
    auto result = juce::Result::ok();
    return parseJson (text, limits, result);
}

namespace
{
// A file's whole text: UTF-8, else read the way juce::File::loadFileAsString
// reads it (UTF-16 with a byte-order mark, else Windows-1252).
juce::var parseFileText (const void* data, std::size_t numBytes, const juce::String& path, const JsonLimits& limits, juce::Result& result)
{
    const auto* bytes = static_cast<const unsigned char*> (data);
    const bool utf16 = numBytes >= 2 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF));

    bool invalidUtf8 = false;
    // Tries UTF-8 first and keeps that outcome, good or bad, unless a string held a malformed
    // sequence. In that case both value and result are thrown away and the text is converted and
    // parsed again.
    if (! utf16)
    {
        auto value = parseBytes (bytes, numBytes, limits, result, &invalidUtf8);
        if (! invalidUtf8)
            return value;
    }

    // The conversion takes an int length, so larger data cannot go that way.
    if (numBytes > (std::size_t) std::numeric_limits<int>::max())
    {
        result = juce::Result::fail ("refused: " + path + " is not UTF-8 text");
        return {};
    }
    // The byte limit is applied again to the converted text, which can be larger than the file: a
    // Windows-1252 byte from 0x80 up takes two or three bytes in UTF-8.
    return parseJson (juce::String::createStringFromData (data, (int) numBytes), limits, result);
}
} // namespace

namespace
{
bool readPlainFileBytes (const juce::File& file, const JsonLimits& limits, juce::MemoryBlock& block, juce::Result& result)
{
    const auto path = file.getFullPathName();
    if (path.isEmpty() || ! file.existsAsFile())
    {
        result = juce::Result::fail ("no file " + path);
        return false;
    }

    // Opened without blocking and looked at on the descriptor: a named pipe
    // or a device under a file's name would otherwise hold the caller in
    // open() or read() without end.
    const int fd = ::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
    {
        result = juce::Result::fail ("cannot read " + path + ": " + juce::String (std::strerror (errno)));
        return false;
    }
    // Closes the descriptor on every way out, including the early returns and an exception.
    struct Closer
    {
        int fd;
        ~Closer() { ::close (fd); }
    } closer { fd };

    struct stat st {};
    if (::fstat (fd, &st) != 0 || ! S_ISREG (st.st_mode))
    {
        result = juce::Result::fail ("refused: " + path + " is not a regular file");
        return false;
    }

    // The reported size serves for an early refusal and a first allocation only; the loop below
    // trusts what read() delivers.
    const auto size = (std::uint64_t) std::max<off_t> (0, st.st_size);
    if (size > limits.maxBytes)
    {
        result = tooLarge (path, size, limits);
        return false;
    }

    try
    {
        // At most one byte past the limit, so a file that grew is still refused.
        const auto most = std::min<std::uint64_t> (limits.maxBytes + 1, (std::uint64_t) std::numeric_limits<juce::int64>::max());
        // One byte more than the reported size, so that the read that finds the end of an
        // unchanged file still has room and the block need not grow.
        block.setSize ((size_t) std::min<std::uint64_t> (size + 1, most));
        adviseLargePages (block.getData(), block.getSize());
        std::uint64_t got = 0;
        for (;;)
        {
            if (got == block.getSize())
            {
                if (got >= most)
                    break;
                // Reached when the file is longer than reported. Doubling keeps the number of
                // reallocations small, and the extra 4096 gives a tiny block a useful step.
                block.setSize ((size_t) std::min<std::uint64_t> (most, got * 2 + 4096));
            }
            const auto n = ::read (fd, static_cast<char*> (block.getData()) + got, (size_t) (block.getSize() - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
            {
                result = juce::Result::fail ("cannot read " + path + ": " + juce::String (std::strerror (errno)));
                return false;
            }
            if (n == 0)
                break;
            // read() may return less than asked for, so the loop goes on until it returns 0.
            got += (std::uint64_t) n;
        }
        block.setSize ((size_t) got);
        if (block.getSize() > limits.maxBytes)
        {
            result = tooLarge (path, block.getSize(), limits);
            return false;
        }
        return true;
    }
    catch (const std::bad_alloc&)
    {
        result = juce::Result::fail ("refused: not enough memory to read " + path);
        return false;
    }
}
} // namespace

bool readJsonFileBytes (const juce::File& file, const juce::File& root, const JsonLimits& limits, juce::MemoryBlock& bytes,
                        juce::Result& result)
{
    bytes.reset();
    // An empty root means no folder to stay within, and the file is opened by its plain path. With
    // a root, opening goes through ProducerFile.
    if (root == juce::File())
        return readPlainFileBytes (file, limits, bytes, result);

    const auto path = file.getFullPathName();
    auto opened = ProducerFile::openInRoot (file, root, (juce::int64) std::min<std::uint64_t> (limits.maxBytes, (std::uint64_t) std::numeric_limits<juce::int64>::max() - 1));
    if (! opened.isOpen())
    {
        // A missing file is reported without the "refused: " prefix, as in the plain path, so
        // isJsonRefusal answers false for it.
        result = opened.isMissing() ? juce::Result::fail ("no file " + path) : juce::Result::fail ("refused: " + opened.refusal());
        return false;
    }
    try
    {
        if (! opened.readAll (bytes))
        {
            result = juce::Result::fail ("refused: " + opened.refusal());
            return false;
        }
        return true;
    }
    catch (const std::bad_alloc&)
    {
        result = juce::Result::fail ("refused: not enough memory to read " + path);
        return false;
    }
}

juce::var parseJsonFileBytes (const void* bytes, std::size_t numBytes, const juce::String& path, const JsonLimits& limits,
                              juce::Result& result)
{
    // parseBytes handles running out of memory by itself; this covers the text conversion, which
    // happens outside it.
    try
    {
        return parseFileText (bytes, numBytes, path, limits, result);
    }
    catch (const std::bad_alloc&)
    {
        result = juce::Result::fail ("refused: not enough memory to read " + path);
        return {};
    }
}

juce::var parseJsonFile (const juce::File& file, const JsonLimits& limits, juce::Result& result)
{
    return parseJsonFile (file, juce::File(), limits, result);
}

// Reads the whole file and then parses it. The two steps can also be called apart, by a caller
// that wants the bytes for itself.
juce::var parseJsonFile (const juce::File& file, const juce::File& root, const JsonLimits& limits, juce::Result& result)
{
    juce::MemoryBlock block;
    if (! readJsonFileBytes (file, root, limits, block, result))
        return {};
    return parseJsonFileBytes (block.getData(), block.getSize(), file.getFullPathName(), limits, result);
}

juce::var parseJsonFile (const juce::File& file, const juce::File& root, const JsonLimits& limits)
{
    auto result = juce::Result::ok();
    return parseJsonFile (file, root, limits, result);
}

juce::var parseJsonFile (const juce::File& file, const JsonLimits& limits)
{
    auto result = juce::Result::ok();
    return parseJsonFile (file, limits, result);
}

// Appends in constant time without looking for the name. The caller must know that the object does
// not have it yet, or the object ends up with two members of that name.
void appendNewProperty (juce::DynamicObject& object, const juce::Identifier& name, const juce::var& value)
{
    membersOf (object).add (juce::NamedValueSet::NamedValue (name, value));
}

// Depends on the exact prefix that the messages in this file use, so a new refusal must start with
// it and a syntax error or missing file must not.
bool isJsonRefusal (const juce::Result& result)
{
    return result.failed() && result.getErrorMessage().startsWith ("refused: ");
}
} // namespace mivodaw::base
