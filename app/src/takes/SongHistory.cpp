#include "takes/SongHistory.h"
#include "base/OutsideValues.h"
#include "base/Json.h"
#include <juce_events/juce_events.h>
#include <algorithm>
#include <charconv>
#include <string_view>
#include <cstring>
#include <ctime>
#include <limits>
#include <thread>

namespace mivodaw::takes
{
namespace
{
bool isAsciiSpace (char c) { return c == ' ' || (c >= 9 && c <= 13); }

constexpr std::string_view acceptPrefix = "accept proposal on ";

juce::String textOf (const juce::var& obj, const char* key)
{
    const auto v = obj.getProperty (key, {});
    return v.isString() ? v.toString() : juce::String();
}

juce::int64 intOf (const juce::var& obj, const char* key, juce::int64 fallback)
{
    const auto v = obj.getProperty (key, {});
    return base::isJsonNumber (v) ? (v.isDouble() ? base::saturatedInt64 ((double) v, fallback) : (juce::int64) v) : fallback;
}

double numberOf (const juce::var& obj, const char* key, double fallback)
{
    const auto v = obj.getProperty (key, {});
    return base::isJsonNumber (v) ? (double) v : fallback;
}

using PoolRef = std::shared_ptr<HistoryStripPool>;

HistoryNoteList notesOf (const juce::var& list, const PoolRef& pool)
{
    auto& notes = pool->notes;
    const auto first = notes.size();
    if (const auto* a = list.getArray())
        for (const auto& entry : *a)
        {
            const auto* n = entry.getArray();
            if (n == nullptr || n->size() < 3 || ! base::isJsonNumber ((*n)[0]) || ! base::isJsonNumber ((*n)[1]) || ! base::isJsonNumber ((*n)[2]))
                continue;
            notes.push_back ({ (float) (double) (*n)[0], (float) (double) (*n)[2], (int) (*n)[1] });
        }
    return { pool, first, notes.size() - first };
}

void addGridRow (HistoryStripPool& pool, const char* text, std::size_t size)
{
    pool.gridRows.push_back ({ pool.gridText.size(), size });
    pool.gridText.append (text, size);
}

juce::StringArray textsOf (const juce::var& list)
{
    juce::StringArray texts;
    if (const auto* a = list.getArray())
        for (const auto& entry : *a)
            if (entry.isString())
                texts.add (entry.toString());
    return texts;
}

HistoryGrid gridOf (const juce::var& list, const PoolRef& pool)
{
    const auto first = pool->gridRows.size();
    if (const auto* a = list.getArray())
        for (const auto& entry : *a)
            if (entry.isString())
            {
                const auto text = entry.toString();
                addGridRow (*pool, text.toRawUTF8(), text.getNumBytesAsUTF8());
            }
    return { pool, first, pool->gridRows.size() - first };
}

bool isHexDigits (const juce::String& s) { return s.containsOnly ("0123456789abcdefABCDEF"); }

// Inside the root without climbing: relative, no "..", no backslash.
bool isPlainRelative (const juce::String& path)
{
    return path.isNotEmpty() && ! juce::File::isAbsolutePath (path) && ! path.startsWithChar ('~')
           && ! path.containsChar ('\\') && ! path.contains ("..") && ! path.containsChar ('\0');
}

// The general reader of one tool line: the whole JSON tree, then its keys.
bool readToolLineAsTree (const juce::String& line, const base::JsonLimits& limits, const PoolRef& pool, HistoryStats& row)
{
    const auto obj = base::parseJson (line, limits);
    if (obj.getDynamicObject() == nullptr)
        return false;

    row = {};
    row.sha = textOf (obj, "sha");
    row.age = textOf (obj, "age");
    row.subject = textOf (obj, "subject");
    row.path = textOf (obj, "path");
    row.kind = (int) intOf (obj, "kind", 2);
    row.added = (int) intOf (obj, "added", 0);
    row.removed = (int) intOf (obj, "removed", 0);
    row.mass = (int) intOf (obj, "mass", 0);
    row.epoch = intOf (obj, "epoch", 0);
    row.beats = (float) numberOf (obj, "beats", 0.0);
    row.touched = textsOf (obj.getProperty ("touched", {}));
    row.hasStats = true;
    if (const auto* strips = obj.getProperty ("strips", {}).getArray())
        for (const auto& s : *strips)
        {
            if (s.getDynamicObject() == nullptr)
                continue;
            HistoryRow strip;
            strip.name = textOf (s, "n");
            strip.pr = intOf (s, "pr", 0) != 0;
            strip.grid = gridOf (s.getProperty ("g", {}), pool);
            strip.addedNotes = notesOf (s.getProperty ("a", {}), pool);
            strip.removedNotes = notesOf (s.getProperty ("r", {}), pool);
            row.strips.push_back (std::move (strip));
        }
    return true;
}

// The tool writes 150 lines of a few kilobytes each, mostly note triples;
// building a tree of vars for each costs far more than the rows themselves.
// This reader goes over a line once and fills the row directly, but only
// for a plain form of JSON: strings of printable ASCII without escapes, no
// key given twice, shallow nesting, no number beyond a double. On anything
// else it gives up and the line goes to the general reader, so a row is the
// same whichever reader read it. Values of the wrong type read as the
// general reader's defaults.
// Lane names and song paths come back on nearly every line: each distinct
// text is made once and the rows share it (copies of a juce::String share
// their characters), which spares an allocation per name on every line.
class SharedTexts
{
public:
    juce::String get (std::string_view s)
    {
        for (const auto& [key, value] : entries)
            if (key == s)
                return value;
        juce::String made (juce::CharPointer_UTF8 (s.data()), juce::CharPointer_UTF8 (s.data() + s.size()));
        if (entries.size() < maxEntries) // the views point into the text being read, which outlives this
            entries.emplace_back (s, made);
        return made;
    }

private:
    static constexpr std::size_t maxEntries = 64;
    std::vector<std::pair<std::string_view, juce::String>> entries;
};

class ToolLineReader
{
public:
    ToolLineReader (const char* begin, const char* stop, SharedTexts& names, const PoolRef& strips)
        : p (begin), end (stop), shared (names), pool (strips)
    {
    }

    bool read (HistoryStats& row)
    {
        row.hasStats = true;
        bool ok = true;
        const bool done = object ([&] (std::string_view key)
        {
            if (is (key, "sha")) return text (row.sha);
            if (is (key, "age")) return text (row.age);
            if (is (key, "subject")) return text (row.subject);
            if (is (key, "path")) return text (row.path, true);
            if (is (key, "kind")) return integer (row.kind, 2);
            if (is (key, "added")) return integer (row.added, 0);
            if (is (key, "removed")) return integer (row.removed, 0);
            if (is (key, "mass")) return integer (row.mass, 0);
            if (is (key, "epoch")) return number ([&] (const Number& v) { row.epoch = v.toInt64(); }, [&] { row.epoch = 0; });
            if (is (key, "beats")) return number ([&] (const Number& v) { row.beats = (float) v.toDouble(); }, [&] { row.beats = 0.0f; });
            if (is (key, "touched")) return texts (row.touched, true);
            if (is (key, "strips")) return strips (row.strips);
            return skip (1);
        }, ok);
        if (! done || ! ok)
            return false;
        whitespace();
        return p == end;
    }

private:
    static constexpr int maxDepth = 32, maxKeys = 4000, maxNamedKeys = 16;

    void whitespace()
    {
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r'))
            ++p;
    }

    bool at (char c)
    {
        whitespace();
        return p < end && *p == c;
    }

    bool rawString (std::string_view& out)
    {
        if (! at ('"'))
            return false;
        const auto* s = ++p;
        while (p < end && *p != '"')
        {
            const auto c = (unsigned char) *p;
            if (c < 0x20 || c >= 0x80 || c == '\\')
                return false;
            ++p;
        }
        if (p == end)
            return false;
        out = { s, (std::size_t) (p++ - s) };
        return true;
    }

    // A number as the general reader makes it (an integer or a double), and
    // its conversions as a juce::var of that kind converts.
    struct Number
    {
        bool integral = true;
        juce::int64 i = 0;
        double d = 0.0;
        int toInt() const { return integral ? (int) i : (int) d; }
        juce::int64 toInt64() const { return integral ? i : base::saturatedInt64 (d); }
        double toDouble() const { return integral ? (double) i : d; }
    };

    bool rawNumber (Number& out)
    {
        whitespace();
        const auto* s = p;
        const bool negative = p < end && *p == '-';
        if (negative)
            ++p;
        if (p == end || ! isDigit (*p))
            return false;
        std::uint64_t magnitude = 0;
        if (*p == '0')
            ++p;
        else
            for (; p < end && isDigit (*p); ++p)
            {
                if (magnitude >= (std::uint64_t) 1 << 59) // the general reader's range beyond this
                    return false;
                magnitude = magnitude * 10 + (std::uint64_t) (*p - '0');
            }
        bool integral = true, exponent = false;
        std::uint64_t mantissa = magnitude;
        int fractionDigits = 0;
        if (p < end && *p == '.')
        {
            integral = false;
            if (++p == end || ! isDigit (*p))
                return false;
            for (; p < end && isDigit (*p); ++p, ++fractionDigits)
                if (mantissa < (std::uint64_t) 1 << 59) // else too long to be exact: left to from_chars
                    mantissa = mantissa * 10 + (std::uint64_t) (*p - '0');
        }
        if (p < end && (*p == 'e' || *p == 'E'))
        {
            integral = false;
            exponent = true;
            if (++p < end && (*p == '+' || *p == '-'))
                ++p;
            if (p == end || ! isDigit (*p))
                return false;
            while (p < end && isDigit (*p))
                ++p;
        }
        out.integral = integral;
        if (integral)
        {
            out.i = negative ? -(juce::int64) magnitude : (juce::int64) magnitude;
            return true;
        }
        // A short decimal: both the digits and the power of ten are exact
        // doubles, so one division rounds correctly, as a full conversion does.
        static constexpr double powers[] = { 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
                                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22 };
        if (! exponent && fractionDigits <= 22 && mantissa <= ((std::uint64_t) 1 << 53))
        {
            out.d = (double) mantissa / powers[fractionDigits];
            if (negative)
                out.d = -out.d;
            return true;
        }
        const auto [last, error] = std::from_chars (s, p, out.d);
        return error == std::errc() && last == p;
    }

    static bool isDigit (char c) { return c >= '0' && c <= '9'; }

    // Whether a key is the given name: its length first, then its bytes,
    // which the compiler compares in place for a name of known length
    // (std::string_view's == calls memcmp instead: some 3 % more
    // instructions for the tool's rows).
    template <std::size_t N>
    static bool is (std::string_view key, const char (&name)[N])
    {
        return key.size() == N - 1 && std::memcmp (key.data(), name, N - 1) == 0;
    }

    // Calls `member` with each key, at the value; false when the text is not
    // a plain object. A key given twice gives up: the general reader keeps
    // the last value.
    template <typename Member>
    bool object (Member&& member, bool& ok)
    {
        if (! at ('{') || ++depth > maxDepth)
            return false;
        ++p;
        std::string_view seen[maxNamedKeys];
        int seenCount = 0;
        if (at ('}'))
        {
            ++p;
            --depth;
            return true;
        }
        for (;;)
        {
            std::string_view key;
            if (! rawString (key) || key.empty() || ++keys > maxKeys || ! at (':'))
                return false;
            ++p;
            for (int i = 0; i < seenCount; ++i)
                if (seen[i].size() == key.size() && seen[i][0] == key[0] && seen[i] == key) // keys are not empty
                    return false;
            if (seenCount == maxNamedKeys)
                return false;
            seen[seenCount++] = key;
            if (! member (key))
                return ok = false;
            if (at (','))
            {
                ++p;
                continue;
            }
            if (! at ('}'))
                return false;
            ++p;
            --depth;
            return true;
        }
    }

    // Calls `element` at each value of an array.
    template <typename Element>
    bool array (Element&& element)
    {
        if (! at ('[') || ++depth > maxDepth)
            return false;
        ++p;
        if (at (']'))
        {
            ++p;
            --depth;
            return true;
        }
        return arrayTail (element, 0, false);
    }

    // The rest of an array whose '[' was read: from an element, or from the
    // separator after one (`afterElement`).
    template <typename Element>
    bool arrayTail (Element&& element, int index, bool afterElement)
    {
        for (;; ++index)
        {
            if (! afterElement && ! element (index))
                return false;
            afterElement = false;
            if (at (','))
            {
                ++p;
                continue;
            }
            if (! at (']'))
                return false;
            ++p;
            --depth;
            return true;
        }
    }

    // Any value, checked and passed over.
    bool skip (int)
    {
        whitespace();
        if (p == end)
            return false;
        switch (*p)
        {
            case '"': { std::string_view s; return rawString (s); }
            case '{': { bool ok = true; return object ([this] (std::string_view) { return skip (0); }, ok) && ok; }
            case '[': return array ([this] (int) { return skip (0); });
            case 't': return word ("true");
            case 'f': return word ("false");
            case 'n': return word ("null");
            default: { Number v; return rawNumber (v); }
        }
    }

    bool word (std::string_view w)
    {
        if ((std::size_t) (end - p) < w.size() || std::string_view (p, w.size()) != w)
            return false;
        p += w.size();
        return true;
    }

    // `repeats`: a name that comes back line after line (see SharedTexts).
    bool text (juce::String& out, bool repeats = false)
    {
        out = {};
        if (! at ('"'))
            return skip (0);
        std::string_view s;
        if (! rawString (s))
            return false;
        out = repeats ? shared.get (s) : juce::String (juce::CharPointer_UTF8 (s.data()), juce::CharPointer_UTF8 (s.data() + s.size()));
        return true;
    }

    template <typename Take, typename Otherwise>
    bool number (Take&& take, Otherwise&& otherwise)
    {
        whitespace();
        if (p < end && (*p == '-' || isDigit (*p)))
        {
            Number v;
            if (! rawNumber (v))
                return false;
            take (v);
            return true;
        }
        otherwise();
        return skip (0);
    }

    bool integer (int& out, int fallback)
    {
        return number ([&] (const Number& v) { out = (int) v.toInt64(); }, [&] { out = fallback; });
    }

    bool texts (juce::StringArray& out, bool repeats = false)
    {
        out.clearQuick();
        if (! at ('['))
            return skip (0);
        return array ([&] (int)
        {
            if (! at ('"'))
                return skip (0);
            juce::String s;
            if (! text (s, repeats))
                return false;
            out.add (std::move (s));
            return true;
        });
    }

    static HistoryNote noteOf (const Number (&n)[3])
    {
        return { (float) n[0].toDouble(), (float) n[2].toDouble(), n[1].toInt() };
    }

    // The notes go on the end of the pool's; `list` is then their run.
    bool notes (HistoryNoteList& list)
    {
        list = {};
        if (! at ('['))
            return skip (0);
        auto& out = pool->notes;
        const auto first = out.size();
        const auto done = [&] (bool ok)
        {
            list = { pool, first, out.size() - first };
            return ok;
        };
        const auto element = [&] (int)
        {
            if (! at ('['))
                return skip (0);
            Number n[3];
            if (const auto* mark = p; triple (n))
            {
                out.push_back (noteOf (n));
                return true;
            }
            else
            {
                p = mark;
            }
            int numbers = 0, count = 0;
            const bool ok = array ([&] (int index)
            {
                ++count;
                if (index >= 3)
                    return skip (0);
                whitespace();
                if (p < end && (*p == '-' || isDigit (*p)))
                {
                    ++numbers;
                    return rawNumber (n[index]);
                }
                return skip (0);
            });
            if (ok && count >= 3 && numbers == 3)
                out.push_back (noteOf (n));
            return ok;
        };

        // Nearly every list is "[[a,b,c],[a,b,c],...]" of short plain numbers
        // without spaces: one tight loop reads it. From the first element in
        // any other form on, the general reading takes over.
        if (++depth > maxDepth)
            return false;
        const auto* q = p + 1;
        HistoryNote note;
        if (! plainNote (q, end, note))
        {
            --depth; // not even the first: the whole list the general way
            return done (array (element));
        }
        for (int index = 1;; ++index)
        {
            out.push_back (note);
            if (q < end && *q == ']')
            {
                p = q + 1;
                --depth;
                return done (true);
            }
            if (q == end || *q != ',')
            {
                p = q;
                return done (arrayTail (element, index, true));
            }
            const auto* next = ++q;
            if (! plainNote (q, end, note))
            {
                p = next;
                return done (arrayTail (element, index, false));
            }
        }
    }

    // The grid's texts go on the end of the pool's; `grid` is then their run.
    bool gridRows (HistoryGrid& grid)
    {
        grid = {};
        if (! at ('['))
            return skip (0);
        const auto first = pool->gridRows.size();
        const bool ok = array ([&] (int)
        {
            if (! at ('"'))
                return skip (0);
            std::string_view s;
            if (! rawString (s))
                return false;
            addGridRow (*pool, s.data(), s.size());
            return true;
        });
        grid = { pool, first, pool->gridRows.size() - first };
        return ok;
    }

    // A number of at most 15 digits with no exponent at q: its digits as one
    // whole number, how many of them follow the point (-1: none, an integer)
    // and its sign; q moves past it only when it is one. Any other form is
    // left to rawNumber.
    static bool shortNumber (const char*& q, const char* stop, std::uint64_t& mantissa, int& fractionDigits, bool& negative)
    {
        const auto* r = q;
        negative = r < stop && *r == '-';
        if (negative)
            ++r;
        if (r == stop || ! isDigit (*r))
            return false;
        const auto* first = r;
        auto m = (std::uint64_t) (*r++ - '0');
        if (m == 0 && r < stop && isDigit (*r))
            return false; // a leading zero
        while (r < stop && isDigit (*r))
            m = m * 10 + (std::uint64_t) (*r++ - '0');
        int fraction = -1;
        if (r < stop && *r == '.')
        {
            const auto* point = ++r;
            while (r < stop && isDigit (*r))
                m = m * 10 + (std::uint64_t) (*r++ - '0');
            fraction = (int) (r - point);
            if (fraction == 0)
                return false;
        }
        if ((r - first) - (fraction >= 0 ? 1 : 0) > 15 || (r < stop && (*r == 'e' || *r == 'E')))
            return false;
        mantissa = m;
        fractionDigits = fraction;
        q = r;
        return true;
    }

    // What rawNumber's value of a short number converts to as a double: an
    // integer as it is; a decimal by one correctly rounded division, as both
    // its digits and the power of ten are exact doubles.
    static double shortValue (std::uint64_t mantissa, int fractionDigits, bool negative)
    {
        if (fractionDigits < 0)
            return (double) (negative ? -(juce::int64) mantissa : (juce::int64) mantissa);
        static constexpr double powers[] = { 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15 };
        const double d = (double) mantissa / powers[fractionDigits];
        return negative ? -d : d;
    }

    // "[a,b,c]" without spaces, of three short numbers, at q, read straight
    // into a note as noteOf makes it; q moves past it only when it is one.
    static bool plainNote (const char*& q, const char* stop, HistoryNote& note)
    {
        if (q == stop || *q != '[')
            return false;
        const auto* r = q + 1;
        std::uint64_t m;
        int f;
        bool negative;
        // Each number is turned into its value at once, so that nothing of
        // it is kept past its separator.
        const auto next = [&] (char separator)
        {
            if (! shortNumber (r, stop, m, f, negative) || r == stop || *r != separator)
                return false;
            ++r;
            return true;
        };
        if (! next (','))
            return false;
        const auto start = (float) shortValue (m, f, negative);
        if (! next (','))
            return false;
        const int pitch = f < 0 ? (int) (negative ? -(juce::int64) m : (juce::int64) m) : (int) shortValue (m, f, negative);
        if (! next (']'))
            return false;
        note = { start, (float) shortValue (m, f, negative), pitch };
        q = r;
        return true;
    }

    // "[a, b, c]" of three numbers, from the '['; false (p anywhere) otherwise.
    bool triple (Number (&n)[3])
    {
        ++p;
        for (int i = 0; i < 3; ++i)
        {
            whitespace();
            if (p == end || ! (*p == '-' || isDigit (*p)) || ! rawNumber (n[i]))
                return false;
            whitespace();
            if (p == end || *p != (i < 2 ? ',' : ']'))
                return false;
            ++p;
        }
        return true;
    }

    bool strips (std::vector<HistoryRow>& out)
    {
        out.clear();
        if (! at ('['))
            return skip (0);
        out.reserve (8);
        return array ([&] (int)
        {
            if (! at ('{'))
                return skip (0);
            HistoryRow strip;
            bool ok = true;
            const bool done = object ([&] (std::string_view key)
            {
                if (is (key, "n")) return text (strip.name, true);
                if (is (key, "pr")) return number ([&] (const Number& v) { strip.pr = v.toInt64() != 0; }, [&] { strip.pr = false; });
                if (is (key, "g")) return gridRows (strip.grid);
                if (is (key, "a")) return notes (strip.addedNotes);
                if (is (key, "r")) return notes (strip.removedNotes);
                return skip (0);
            }, ok);
            if (! done || ! ok)
                return false;
            out.push_back (std::move (strip));
            return true;
        });
    }

    const char* p;
    const char* const end;
    SharedTexts& shared;
    const PoolRef& pool;
    int depth = 0, keys = 0;
};

bool isAscii (const char* from, const char* to)
{
    for (; from < to; ++from)
        if ((unsigned char) *from >= 0x80)
            return false;
    return true;
}

// Whether the text from `from` to `to` holds `name`, letters in either case:
// juce::String::containsIgnoreCase, with a byte loop where both are ASCII
// (its wide-character case folding costs more than the rest of a git line).
bool containsNameIgnoringCase (const char* from, const char* to, const juce::String& name)
{
    const auto* n = name.toRawUTF8();
    const auto size = (std::size_t) name.getNumBytesAsUTF8();
    if (! isAscii (from, to) || ! isAscii (n, n + size))
        return juce::String (juce::CharPointer_UTF8 (from), juce::CharPointer_UTF8 (to)).containsIgnoreCase (name);
    const auto lower = [] (char c) { return c >= 'A' && c <= 'Z' ? (char) (c - 'A' + 'a') : c; };
    for (; (std::size_t) (to - from) >= size; ++from)
    {
        std::size_t i = 0;
        while (i < size && lower (from[i]) == lower (n[i]))
            ++i;
        if (i == size)
            return true;
    }
    return false;
}

// Walks the lines of a text as juce::StringArray::fromLines splits them (at
// "\n", "\r\n" or "\r") without copying any: `line (start, stop, first, last)`
// gets each line whole and with its ASCII white space trimmed; blank lines
// are skipped.
template <typename LineFn>
void forEachTextLine (const juce::String& text, LineFn&& line)
{
    const auto* p = text.toRawUTF8();
    // The next "\n" and the next "\r" are looked for apart (a search for one
    // byte is several times quicker than one for either of two); a "\r" only
    // again once passed, so that a text without any is gone over twice in all.
    const char* carriageReturn = std::strchr (p, '\r'); // null: none further on
    while (*p != 0)
    {
        if (carriageReturn != nullptr && carriageReturn < p)
            carriageReturn = std::strchr (p, '\r');
        const auto* start = p;
        const auto* stop = std::strchr (p, '\n');
        if (carriageReturn != nullptr && (stop == nullptr || carriageReturn < stop))
            stop = carriageReturn;
        if (stop == nullptr)
            stop = p + std::strlen (p);
        p = *stop != 0 ? stop + 1 : stop;

        const auto* first = start;
        const auto* last = stop;
        while (first < last && isAsciiSpace (*first))
            ++first;
        while (last > first && isAsciiSpace (last[-1]))
            --last;
        if (first != last)
            line (start, stop, first, last);
    }
}
} // namespace

HistoryNoteList::HistoryNoteList (std::vector<HistoryNote> notes) : count (notes.size())
{
    if (count == 0)
        return;
    auto own = std::make_shared<HistoryStripPool>();
    own->notes = std::move (notes);
    pool = std::move (own);
}

HistoryGrid::HistoryGrid (const juce::StringArray& rows) : count ((std::size_t) rows.size())
{
    if (count == 0)
        return;
    auto own = std::make_shared<HistoryStripPool>();
    for (const auto& row : rows)
        addGridRow (*own, row.toRawUTF8(), row.getNumBytesAsUTF8());
    pool = std::move (own);
}

juce::StringArray HistoryGrid::texts() const
{
    juce::StringArray out;
    for (int r = 0; r < size(); ++r)
    {
        const auto row = (*this)[r];
        out.add (juce::String (juce::CharPointer_UTF8 (row.data()), juce::CharPointer_UTF8 (row.data() + row.size())));
    }
    return out;
}

juce::StringArray historyGitArgs (const juce::String& songName, bool allSongs)
{
    return { "log", "--format=%h|%ct|%ar|%s", "-300", "--", allSongs ? juce::String ("songs") : "songs/" + songName + ".json" };
}

HistoryLog parseHistoryLog (const juce::String& gitText, const juce::String& songName)
{
    HistoryLog log;
    log.rows.reserve (300);
    const auto text = [] (const char* from, const char* to)
    { return juce::String (juce::CharPointer_UTF8 (from), juce::CharPointer_UTF8 (to)); };
    // The fields are cut from the text itself, no line copied.
    forEachTextLine (gitText, [&] (const char*, const char*, const char* first, const char* last)
    {
        juce::String trimmed; // white space beyond ASCII at either end: the library trims it
        if ((unsigned char) *first >= 0x80 || (unsigned char) last[-1] >= 0x80)
        {
            trimmed = text (first, last).trim();
            first = trimmed.toRawUTF8();
            last = first + trimmed.getNumBytesAsUTF8();
        }
        const auto* a = (const char*) std::memchr (first, '|', (size_t) (last - first));
        const auto* b = a == nullptr ? nullptr : (const char*) std::memchr (a + 1, '|', (size_t) (last - a - 1));
        const auto* c = b == nullptr ? nullptr : (const char*) std::memchr (b + 1, '|', (size_t) (last - b - 1));
        if (c == nullptr)
            return;

        HistoryStats row;
        row.sha = text (first, a);
        row.epoch = juce::CharacterFunctions::getIntValue<juce::int64> (juce::CharPointer_UTF8 (a + 1)); // digits end at the "|"
        row.age = text (b + 1, c);
        row.subject = text (c + 1, last);
        const auto* subject = c + 1;
        if ((std::size_t) (last - subject) >= acceptPrefix.size() && std::memcmp (subject, acceptPrefix.data(), acceptPrefix.size()) == 0)
        {
            row.kind = 0;
            ++log.accepts;
            // The song: up to the first ":", trimmed; cut from the text where
            // it is ASCII (the library trims white space beyond it too).
            const auto* from = subject + acceptPrefix.size();
            const auto* colon = (const char*) std::memchr (from, ':', (std::size_t) (last - from));
            const auto* to = colon != nullptr ? colon : last;
            if (isAscii (from, to))
            {
                while (from < to && isAsciiSpace (*from))
                    ++from;
                while (to > from && isAsciiSpace (to[-1]))
                    --to;
                row.song = text (from, to);
            }
            else
            {
                row.song = text (from, to).trim();
            }
            if (row.song.isNotEmpty())
                log.songs.addIfNotAlreadyThere (row.song);
        }
        else
        {
            row.kind = songName.isNotEmpty() && containsNameIgnoringCase (c + 1, last, songName) ? 2 : 1;
        }
        log.rows.push_back (std::move (row));
    });
    log.summary = juce::String ((int) log.rows.size()) + " commits - " + juce::String (log.accepts) + " accepts - "
                  + juce::String (log.songs.size()) + " songs - the whole DAW so far";
    return log;
}

juce::String emptyHistoryStatus (const juce::String& songName)
{
    return "time machine: no committed history for " + songName + " yet - accepts land here";
}

juce::StringArray historyToolArgs (const juce::String& pythonExe, const juce::File& projectRoot, const juce::String& songName)
{
    return { pythonExe, projectRoot.getChildFile ("tools/song_history.py").getFullPathName(), songName, "--limit", "150" };
}

std::vector<HistoryStats> parseHistoryTool (const juce::String& toolText)
{
    std::vector<HistoryStats> rows;
    rows.reserve (150);
    base::JsonLimits limits;
    limits.maxBytes = (std::size_t) HistoryToolJob::maxOutputBytes;
    SharedTexts names;
    const auto pool = std::make_shared<HistoryStripPool>();
    // About as many notes as the tool's lines hold, so that the store seldom
    // grows: a note with its separator takes some 13 to 20 bytes, and notes
    // are most of a line. The extra pass to measure the text costs less than
    // the growth it saves.
    pool->notes.reserve (std::strlen (toolText.toRawUTF8()) / 20);
    forEachTextLine (toolText, [&] (const char* start, const char* stop, const char* first, const char* last)
    {
        const auto notes = pool->notes.size(), gridText = pool->gridText.size(), gridRows = pool->gridRows.size();
        HistoryStats row;
        if (*first == '{' && (std::size_t) (last - first) <= limits.maxBytes && ToolLineReader (first, last, names, pool).read (row))
        {
            rows.push_back (std::move (row));
            return;
        }
        // What a reader that gave up put in the pool goes again.
        pool->notes.resize (notes);
        pool->gridText.resize (gridText);
        pool->gridRows.resize (gridRows);
        // Anything else (white space beyond ASCII around it, text the plain
        // reader gives up on) takes the general way.
        const auto line = juce::String (juce::CharPointer_UTF8 (start), juce::CharPointer_UTF8 (stop)).trim();
        if (line.startsWithChar ('{') && readToolLineAsTree (line, limits, pool, row))
            rows.push_back (std::move (row));
    });
    return rows;
}

bool passesLaneFilter (const HistoryStats& row, const juce::String& laneFilter)
{
    return laneFilter.isEmpty() || row.touched.contains (laneFilter);
}

bool isStatRow (const HistoryStats& row, const juce::String& laneFilter)
{
    return row.hasStats && row.kind <= 2 && passesLaneFilter (row, laneFilter);
}

bool isReadableHistorySha (const juce::File& projectRoot, const juce::String& sha)
{
    if (sha.startsWith ("journal"))
        return isPlainRelative (sha) && projectRoot.getChildFile (sha).isAChildOf (projectRoot);
    return sha.length() >= 4 && sha.length() <= 40 && isHexDigits (sha);
}

juce::String historyVersionPath (const juce::File& projectRoot, const juce::String& path, const juce::String& songName)
{
    const auto file = path.isNotEmpty() ? path : "songs/" + songName + ".json";
    if (! isPlainRelative (file) || ! file.startsWith ("songs/"))
        return {};
    return projectRoot.getChildFile (file).isAChildOf (projectRoot.getChildFile ("songs")) ? file : juce::String();
}

juce::String unreadableVersionStatus (const juce::String& sha)
{
    return "time machine: could not read " + sha + " (file may not exist at that commit)";
}

juce::String previewRefusal (const PreviewGate& gate)
{
    if ((gate.takePending && ! gate.previewOn) || gate.runActive || gate.takeStreaming)
        return "resolve the pending take first (KEEP/PASS), then time-travel";
    return {};
}

juce::String previewStatus (const juce::String& sha)
{
    return "TIME MACHINE: " + sha
           + " on canvas + transport - KEEP = RESTORE (a new commit; history is never rewritten) - click another row to hop versions";
}

juce::String previewLogLine (const juce::String& sha) { return "[ui] time machine: version " + sha + " on the storyline, playing"; }

juce::String backToNowStatus (const juce::String& songName) { return "back to NOW - the working state of " + songName; }

HistoryClock HistoryClock::system()
{
    HistoryClock clock;
    clock.nowMs = [] { return juce::Time::currentTimeMillis(); };
    clock.utcOffsetAt = [] (juce::int64 seconds)
    {
        const auto t = (std::time_t) seconds;
        std::tm local {};
        localtime_r (&t, &local);
        return (int) local.tm_gmtoff;
    };
    return clock;
}

juce::int64 localDayNumber (const HistoryClock& clock, juce::int64 seconds)
{
    const auto local = seconds + (clock.utcOffsetAt ? clock.utcOffsetAt (seconds) : 0);
    return local / 86400; // integer arithmetic, as the list's grouping counts days
}

juce::String dayLabel (const HistoryClock& clock, juce::int64 seconds)
{
    const auto nowMs = clock.nowMs ? clock.nowMs() : 0;
    const auto today = nowMs < 1000 ? juce::int64 (-1) : localDayNumber (clock, nowMs / 1000);
    return dayLabel (localDayNumber (clock, seconds), today);
}

juce::String dayLabel (juce::int64 day, juce::int64 today)
{
    if (today == day)
        return "TODAY";
    if (today == day + 1)
        return "YESTERDAY";

    // The civil date of the local day (days since 1970-01-01).
    auto z = day + 719468;
    const auto era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = z - era * 146097;
    const auto yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const auto doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const auto mp = (5 * doy + 2) / 153;
    const auto dayOfMonth = doy - (153 * mp + 2) / 5 + 1;
    const auto month = mp < 10 ? mp + 3 : mp - 9;
    static const char* names[] = { "JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC" };
    return juce::String (names[month - 1]) + " " + juce::String (dayOfMonth);
}

int LocalDays::lookUp (juce::int64 seconds)
{
    ++lookups;
    return clock.utcOffsetAt ? clock.utcOffsetAt (seconds) : 0;
}

int LocalDays::offsetAt (juce::int64 seconds)
{
    if (seconds >= from && seconds <= to)
        return offset;
    constexpr juce::int64 halfDay = 43200, low = std::numeric_limits<juce::int64>::min() + halfDay,
                          high = std::numeric_limits<juce::int64>::max() - halfDay;
    // Rows come in order: grow the span by half a day toward them while the
    // offset there is the same, one lookup a step. (The span's ends are
    // checked before any sum, so no sum can overflow.)
    if (from <= to && seconds < from && from > low && seconds >= from - halfDay && lookUp (from - halfDay) == offset)
    {
        from -= halfDay;
        return offset;
    }
    if (from <= to && seconds > to && to < high && seconds <= to + halfDay && lookUp (to + halfDay) == offset)
    {
        to += halfDay;
        return offset;
    }
    offset = lookUp (seconds);
    if (seconds < low || seconds > high)
    {
        from = to = seconds;
        return offset;
    }
    from = seconds - halfDay;
    to = seconds + halfDay;
    if (lookUp (from) != offset)
    {
        // The first instant after `from` with this offset.
        auto before = from, at = seconds;
        while (at - before > 1)
        {
            const auto mid = before + (at - before) / 2;
            (lookUp (mid) == offset ? at : before) = mid;
        }
        from = at;
    }
    if (lookUp (to) != offset)
    {
        // The last instant before `to` with this offset.
        auto at = seconds, after = to;
        while (after - at > 1)
        {
            const auto mid = at + (after - at) / 2;
            (lookUp (mid) == offset ? at : after) = mid;
        }
        to = at;
    }
    return offset;
}

HistoryLoader::HistoryLoader() : alive (std::make_shared<int> (0))
{
    launch = [] (Job job) { std::thread (std::move (job)).detach(); };
    post = [] (Job job) { juce::MessageManager::callAsync (std::move (job)); };
}

HistoryLoader::~HistoryLoader() = default;

void HistoryLoader::load (const juce::StringArray& gitArgs, std::function<void (const juce::String&)> apply)
{
    const int gen = ++loads;
    std::weak_ptr<int> owner = alive;
    auto git = runGit;
    auto poster = post;
    launch ([gitArgs, gen, owner, git, poster, apply, this]
            {
                auto text = git ? git (gitArgs) : juce::String();
                poster ([text, gen, owner, apply, this]
                        {
                            // Only the owner's message thread reads `loads`; a
                            // loader that is gone has let go of `alive`.
                            if (owner.expired() || gen != loads)
                                return;
                            if (apply)
                                apply (text);
                        });
            });
}

bool HistoryToolJob::start (const juce::StringArray& argv, const juce::String& songName, bool allSongs)
{
    rows.clear();
    out.reset();
    truncated = false;
    startedFor = songName;
    startedAllSongs = allSongs;
    isRunning = process.start (argv, base::ChildProcess::Output::pipe) && process.pid() > 0;
    return isRunning;
}

void HistoryToolJob::append (const char* data, int n)
{
    const int room = maxOutputBytes - (int) out.getSize();
    if (n > room)
    {
        n = juce::jmax (0, room);
        truncated = true;
    }
    out.append (data, (size_t) n);
}

bool HistoryToolJob::poll (int waitMs)
{
    if (! isRunning)
        return true;

    char buffer[pollBytes];
    const int n = process.readAvailable (buffer, (int) sizeof (buffer), waitMs);
    if (n > 0)
        append (buffer, n);
    if (truncated)
        process.kill(); // a flood: the rows read so far are kept
    else if (n >= 0)
        return false;
    finish();
    return true;
}

void HistoryToolJob::finish()
{
    isRunning = false;
    process.waitForExit (truncated ? 0 : 1000);
    auto text = juce::String::fromUTF8 ((const char*) out.getData(), (int) out.getSize());
    if (truncated)
        text = text.upToLastOccurrenceOf ("\n", false, false); // a cut line is no row
    out.reset();
    rows = parseHistoryTool (text);
}

bool HistoryToolJob::appliesTo (const juce::String& songName, bool allSongs, bool panelShown) const
{
    return panelShown && ! allSongs && ! startedAllSongs && startedFor == songName && ! rows.empty();
}
} // namespace mivodaw::takes
