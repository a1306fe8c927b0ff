/*
 * Checks one line as strict JSON and picks out its top-level members in a single forward pass.
 * EventReader holds a cursor p that moves towards end; its methods report the first violation by
 * returning false, and parse then drops whatever it had gathered. value calls itself for nested
 * objects and arrays with a null target, so their content is checked but not stored. Lookups
 * through operator[] afterwards read the stored members and change nothing.
 */
#include "JamEventLine.h"
#include <charconv>
#include <cmath>

namespace mivodaw::live
{
namespace
{
// The text needs no terminating zero, so p is compared with end before it is read. take and word
// move p only on a match; a failed string, number or value may leave it inside a token, so the
// reader cannot be used further after that.
struct EventReader
{
    const char* p;
    const char* end;

    void space()
    {
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r'))
            ++p;
    }
    bool take (char c)
    {
        if (p < end && *p == c)
        {
            ++p;
            return true;
        }
        return false;
    }
    bool word (std::string_view w)
    {
        // The length is compared first so that the view never reaches past end.
        if ((size_t) (end - p) < w.size() || std::string_view (p, w.size()) != w)
            return false;
        p += w.size();
        return true;
    }
    // Appends one code point as one to four bytes. U+00E9 takes the second branch: 0xc0 | 3 gives
    // 0xc3 and 0x80 | 0x29 gives 0xa9.
    static void utf8 (std::string& out, juce::uint32 c)
    {
        if (c < 0x80)
            out += (char) c;
        else if (c < 0x800)
        {
            out += (char) (0xc0 | (c >> 6));
            out += (char) (0x80 | (c & 0x3f));
        }
        else if (c < 0x10000)
        {
            out += (char) (0xe0 | (c >> 12));
            out += (char) (0x80 | ((c >> 6) & 0x3f));
            out += (char) (0x80 | (c & 0x3f));
        }
        else
        {
            out += (char) (0xf0 | (c >> 18));
            out += (char) (0x80 | ((c >> 12) & 0x3f));
            out += (char) (0x80 | ((c >> 6) & 0x3f));
            out += (char) (0x80 | (c & 0x3f));
        }
    }
    // Needs exactly four hex digits, in either case, and moves p only when all four are valid:
    // 00e9 gives 233.
    bool hex4 (juce::uint32& v)
    {
        if (end - p < 4)
            return false;
        v = 0;
        for (int i = 0; i < 4; ++i)
        {
            const int d = juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) p[i]);
            if (d < 0)
                return false;
            v = v * 16 + (juce::uint32) d;
        }
        p += 4;
        return true;
    }
    // After the opening quote; `out` may be null (the text is only skipped).
    bool string (std::string* out)
    {
        for (;;)
        {
            // Plain bytes are gathered as one run and appended together. A run ends at a quote, a
            // backslash or a raw control character; the last is refused, since JSON allows it only
            // as an escape.
            const char* run = p;
            while (p < end && *p != '"' && *p != '\\' && (unsigned char) *p >= 0x20)
                ++p;
            if (out != nullptr)
                out->append (run, (size_t) (p - run));
            if (p >= end || (unsigned char) *p < 0x20)
                return false;
            if (*p++ == '"')
                return true;
            if (p >= end)
                return false;
            const char e = *p++;
            juce::uint32 c = 0;
            switch (e)
            {
                case '"': c = '"'; break;
                case '\\': c = '\\'; break;
                case '/': c = '/'; break;
                case 'b': c = '\b'; break;
                case 'f': c = '\f'; break;
                case 'n': c = '\n'; break;
                case 'r': c = '\r'; break;
                case 't': c = '\t'; break;
                case 'u':
                {
                    if (! hex4 (c))
                        return false;
                    // A code point above U+FFFF is written as two escapes, a high half and then a
                    // low half. D83D and DE00 give 0x10000 + (0x3d << 10) + 0x200 = 0x1F600.
                    // Either half on its own is refused, so utf8 never encodes a surrogate.
                    if (c >= 0xd800 && c < 0xdc00)
                    {
                        juce::uint32 low = 0;
                        if (! (word ("\\u") && hex4 (low) && low >= 0xdc00 && low < 0xe000))
                            return false;
                        c = 0x10000 + ((c - 0xd800) << 10) + (low - 0xdc00);
                    }
                    else if (c >= 0xdc00 && c < 0xe000)
                        return false;
                    break;
                }
                default: return false;
            }
            if (out != nullptr)
                utf8 (*out, c);
        }
    }
    bool digits()
    {
        const char* start = p;
        while (p < end && *p >= '0' && *p <= '9')
            ++p;
        return p > start;
    }
    // The grammar is checked by hand before the conversion because from_chars alone also accepts
    // forms JSON forbids, such as inf or 01. It then gets exactly the checked characters.
    bool number (double* out)
    {
        const char* start = p;
        take ('-');
        // A leading zero stands alone: of 012 only the 0 is taken, and the caller then fails on
        // the 1, where it expects a comma or a closing bracket.
        if (take ('0'))
        {
        }
        else if (! (p < end && *p >= '1' && *p <= '9' && digits()))
            return false;
        if (take ('.') && ! digits())
            return false;
        if (p < end && (*p == 'e' || *p == 'E'))
        {
            ++p;
            if (! take ('+'))
                take ('-');
            if (! digits())
                return false;
        }
        if (out != nullptr)
        {
            double v = 0.0;
            const auto r = std::from_chars (start, p, v);
            if (r.ec == std::errc::result_out_of_range)
                v = *start == '-' ? -HUGE_VAL : HUGE_VAL; // read as not finite
            else if (r.ec != std::errc())
                return false;
            *out = v;
        }
        return true;
    }
    // One value; `out` null skips it.
    bool value (JamEventValue* out, int depth)
    {
        // parse starts its members at depth 1 and each nesting adds one, so depth 65 is refused.
        // This bounds the recursion, and with it the stack, for a line made of many opening
        // brackets.
        if (depth > JamEventLine::maxDepth)
            return false;
        space();
        if (p >= end)
            return false;
        using K = JamEventValue::Kind;
        switch (*p)
        {
            case '"':
                ++p;
                if (out != nullptr)
                    out->kind = K::text;
                return string (out != nullptr ? &out->text : nullptr);
            case '{':
            {
                ++p;
                int count = 0;
                space();
                if (! take ('}'))
                {
                    // The loop body runs again after each comma and demands a whole member, so a
                    // trailing comma before the closing brace is refused.
                    do
                    {
                        space();
                        if (! take ('"') || ! string (nullptr))
                            return false;
                        space();
                        if (! take (':') || ! value (nullptr, depth + 1))
                            return false;
                        // Counts members as written; a repeated name counts each time.
                        ++count;
                        space();
                    } while (take (','));
                    if (! take ('}'))
                        return false;
                }
                if (out != nullptr)
                {
                    out->kind = K::object;
                    out->members = count;
                }
                return true;
            }
            case '[':
            {
                ++p;
                space();
                if (! take (']'))
                {
                    do
                    {
                        if (! value (nullptr, depth + 1))
                            return false;
                        space();
                    } while (take (','));
                    if (! take (']'))
                        return false;
                }
                if (out != nullptr)
                    out->kind = K::other;
                return true;
            }
            case 't':
            case 'f':
            {
                const bool yes = *p == 't';
                if (! word (yes ? "true" : "false"))
                    return false;
                if (out != nullptr)
                {
                    out->kind = K::flag;
                    out->flag = yes;
                }
                return true;
            }
            case 'n':
                if (! word ("null"))
                    return false;
                if (out != nullptr)
                    out->kind = K::other;
                return true;
            // Every other first character ends up here, and number refuses it unless it is a minus
            // sign or a digit.
            default:
                if (out != nullptr)
                    out->kind = K::number;
                return number (out != nullptr ? &out->number : nullptr);
        }
    }
};
} // namespace

// The members are cleared at the start and again on failure, so after a refused line each lookup
// gives a value of kind missing, not one from the line before.
bool JamEventLine::parse (const char* begin, const char* end)
{
    members.clear();
    // Plain ASCII needs no decoding check; anything else must be valid UTF-8.
    const char* q = begin;
    while (q < end && (unsigned char) *q < 0x80)
        ++q;
    // The bytes before q are ASCII, so q stands at the start of a character and the check can
    // begin there.
    if (q < end && ! juce::CharPointer_UTF8::isValidString (q, (int) (end - q)))
        return false;
    EventReader r { begin, end };
    r.space();
    if (! r.take ('{'))
        return false;
    r.space();
    if (! r.take ('}'))
    {
        do
        {
            r.space();
            std::string key;
            if (! r.take ('"') || ! r.string (&key))
                return members.clear(), false;
            r.space();
            JamEventValue v;
            if (! r.take (':') || ! r.value (&v, 1))
                return members.clear(), false;
            members.emplace_back (std::move (key), std::move (v));
            r.space();
        } while (r.take (','));
        if (! r.take ('}'))
            return members.clear(), false;
    }
    r.space();
    // Anything but white space after the closing brace refuses the line, so two objects on one
    // line give no members at all.
    if (r.p != r.end)
        return members.clear(), false;
    return true;
}

const JamEventValue& JamEventLine::operator[] (std::string_view key) const
{
    // Searching from the back makes the last of several equal names win.
    for (auto it = members.rbegin(); it != members.rend(); ++it)
        if (it->first == key)
            return it->second;
    // An absent name gives this shared empty value, so callers can test the kind directly. A
    // reference to a found member holds only until the next parse.
    static const JamEventValue none;
    return none;
}
} // namespace mivodaw::live
