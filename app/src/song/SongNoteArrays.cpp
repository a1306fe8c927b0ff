#include "song/SongNoteArrays.h"
#include "song/SongKeys.h"
#include "base/Json.h"
#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <sched.h>
#include <string>
#include <string_view>
#include <thread>

namespace mivodaw::songtext
{
namespace
{
using Byte = unsigned char;

constexpr bool isJsonBlank (Byte c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
constexpr bool isDecimalDigit (Byte c) { return c >= '0' && c <= '9'; }

//==============================================================================
// Following the text's structure to the tracks' note arrays. The scan only
// has to be right for text that is JSON up to where it looks: where the text
// is not JSON the generic reader finds the same fault in the text with its
// stand-ins, and the caller then reads the original.

struct Scanner
{
    const Byte* p;
    const Byte* end;

    void skipSpace()
    {
        while (p < end && isJsonBlank (*p))
            ++p;
    }

    bool at (Byte c) const { return p < end && *p == c; }

    // p at an opening quote: steps past the string.
    bool skipString()
    {
        ++p;
        while (p < end)
        {
            const auto c = *p++;
            if (c == '"')
                return true;
            if (c == '\\')
            {
                if (p == end)
                    return false;
                ++p;
            }
        }
        return false;
    }

    // p at an opening quote: the key's bytes when it holds no escape (an
    // escaped key could spell a known one another way: the scan gives up).
    bool readPlainKey (std::string_view& key)
    {
        const auto* s = ++p;
        while (p < end && *p != '"')
        {
            if (*p == '\\')
                return false;
            ++p;
        }
        if (p == end)
            return false;
        key = std::string_view ((const char*) s, (std::size_t) (p - s));
        ++p;
        return true;
    }

    bool skipValue()
    {
        if (p == end)
            return false;
        const auto c = *p;
        if (c == '"')
            return skipString();
        if (c == '{' || c == '[')
        {
            int depth = 0;
            while (p < end)
            {
                const auto b = *p;
                if (b == '"')
                {
                    if (! skipString())
                        return false;
                    continue;
                }
                ++p;
                if (b == '{' || b == '[')
                    ++depth;
                else if ((b == '}' || b == ']') && --depth == 0)
                    return true;
            }
            return false;
        }
        const auto* s = p;
        while (p < end && ! isJsonBlank (*p) && *p != ',' && *p != '}' && *p != ']')
            ++p;
        return p > s;
    }

    // Walks the members of the object at p, handing each key to `member`
    // with p at its value; `member` steps past the value.
    template <typename Member>
    bool walkObject (Member&& member)
    {
        if (! at ('{'))
            return false;
        ++p;
        skipSpace();
        if (at ('}'))
        {
            ++p;
            return true;
        }
        for (;;)
        {
            skipSpace();
            std::string_view key;
            if (! at ('"') || ! readPlainKey (key))
                return false;
            skipSpace();
            if (! at (':'))
                return false;
            ++p;
            skipSpace();
            if (! member (key))
                return false;
            skipSpace();
            if (at (','))
            {
                ++p;
                continue;
            }
            if (at ('}'))
            {
                ++p;
                return true;
            }
            return false;
        }
    }
};

struct Range
{
    std::size_t track;
    const Byte* begin; // the '['
    const Byte* last;  // the ']' that closes it, as the scan found it
};

// The ranges of the tracks' note arrays, or false when the scan could not
// follow the text. An array's closing bracket is taken to be the first ']'
// after its opening one, which is so for every array of plain notes; the
// note reader checks it (and a wrong guess makes the whole scan void).
bool findNoteArrays (const Byte* begin, const Byte* end, std::vector<Range>& ranges, std::size_t& numTracks)
{
    Scanner s { begin, end };
    s.skipSpace();
    bool sawTracks = false;
    const bool walked = s.walkObject ([&] (std::string_view key) {
        if (key != "tracks")
            return s.skipValue();
        if (sawTracks) // given twice: the later one counts; left to the generic reader
            return false;
        sawTracks = true;
        if (! s.at ('['))
            return s.skipValue();
        ++s.p;
        s.skipSpace();
        if (s.at (']'))
        {
            ++s.p;
            return true;
        }
        for (std::size_t track = 0;; ++track)
        {
            s.skipSpace();
            numTracks = track + 1;
            if (s.at ('{'))
            {
                bool sawNotes = false;
                const bool ok = s.walkObject ([&] (std::string_view trackKey) {
                    if (trackKey != "notes")
                        return s.skipValue();
                    if (sawNotes)
                        return false;
                    sawNotes = true;
                    if (! s.at ('['))
                        return s.skipValue();
                    const auto* open = s.p;
                    auto* close = static_cast<const Byte*> (std::memchr (open + 1, ']', (std::size_t) (s.end - open - 1)));
                    if (close == nullptr)
                        return false;
                    // An empty array is not worth a stand-in.
                    auto* q = open + 1;
                    while (q < close && isJsonBlank (*q))
                        ++q;
                    if (q < close)
                        ranges.push_back ({ track, open, close });
                    s.p = close + 1;
                    return true;
                });
                if (! ok)
                    return false;
            }
            else if (! s.skipValue())
            {
                return false;
            }
            s.skipSpace();
            if (s.at (','))
            {
                ++s.p;
                continue;
            }
            if (s.at (']'))
            {
                ++s.p;
                return true;
            }
            return false;
        }
    });
    if (! walked)
        return false;
    s.skipSpace();
    return s.p == end;
}

//==============================================================================
// One array of plain notes, read as the generic reader parses its numbers and
// strings and as the song reader converts them.

enum NoteKey : unsigned
{
    keyStart = 1,
    keyLen = 2,
    keyPitch = 4,
    keyVel = 8,
    keyChance = 16,
    keyId = 32
};

// A JSON number as the generic reader holds it: an integer that fits in 64
// bits, else a double.
struct Number
{
    bool isInteger = false;
    std::int64_t integer = 0;
    double real = 0.0;

    double toDouble() const { return isInteger ? (double) integer : real; }

    // The song reader's int: saturating at the ends of the int range.
    int toInt() const
    {
        constexpr auto lo = std::numeric_limits<int>::min();
        constexpr auto hi = std::numeric_limits<int>::max();
        if (isInteger)
            return (int) std::clamp<std::int64_t> (integer, lo, hi);
        return real <= lo ? lo : real >= hi ? hi : (int) real; // never NaN from a JSON number
    }
};

struct NoteReader
{
    const Byte* p;
    const Byte* end; // the array's closing bracket
    unsigned keysSeen = 0;

    // The writer indents every line with runs of spaces: eight at a time.
    void skipSpace()
    {
        for (;;)
        {
            while (end - p >= 8)
            {
                std::uint64_t word;
                std::memcpy (&word, p, 8);
                if (word != 0x2020202020202020ull)
                    break;
                p += 8;
            }
            if (p < end && isJsonBlank (*p))
                ++p;
            else
                return;
        }
    }

    bool readKey (unsigned& key)
    {
        if (p == end || *p != '"')
            return false;
        const auto* s = ++p;
        while (p < end && *p != '"')
            ++p;
        if (p == end)
            return false;
        const auto length = (std::size_t) (p - s);
        ++p;
        const auto is = [s, length] (const char* name, std::size_t n) { return length == n && std::memcmp (s, name, n) == 0; };
        switch (*s)
        {
            case 's': key = keyStart; return is ("start", 5);
            case 'l': key = keyLen; return is ("len", 3);
            case 'p': key = keyPitch; return is ("pitch", 5);
            case 'v': key = keyVel; return is ("vel", 3);
            case 'c': key = keyChance; return is ("chance", 6);
            case 'i': key = keyId; return is ("id", 2);
            default: return false;
        }
    }

    // The generic reader's grammar and values for numbers.
    bool readNumber (Number& n)
    {
        const auto t = base::scanJsonNumber (p, end);
        if (t.fault != base::JsonNumberText::Fault::none)
            return false;

        if (t.integer && ! t.tooLong)
        {
            constexpr auto int64Max = (std::uint64_t) std::numeric_limits<std::int64_t>::max();
            if (t.magnitude <= int64Max)
            {
                n.isInteger = true;
                n.integer = t.negative ? -(std::int64_t) t.magnitude : (std::int64_t) t.magnitude;
                return true;
            }
            if (t.negative && t.magnitude == int64Max + 1)
            {
                n.isInteger = true;
                n.integer = std::numeric_limits<std::int64_t>::min();
                return true;
            }
        }

        n.isInteger = false;
        // A decimal without an exponent whose digits make an integer of at
        // most 2^53 over at most 22 decimal places (what the writer prints for
        // most values) is two doubles that are exact, and one division rounds
        // it as from_chars would (the classic fast path of decimal reading).
        if (t.exponent == 0 && t.fractionEnd > t.integerEnd && t.fractionEnd - t.digits <= 20)
        {
            std::uint64_t mantissa = 0;
            for (const auto* q = t.digits; q < t.fractionEnd; ++q)
                if (*q != '.')
                    mantissa = mantissa * 10 + (std::uint64_t) (*q - '0');
            const auto decimals = t.fractionEnd - t.integerEnd - 1;
            if (mantissa <= (std::uint64_t (1) << 53) && decimals <= 22)
            {
                constexpr double powers[] = { 1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                              1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22 };
                const double value = (double) mantissa / powers[decimals];
                n.real = t.negative ? -value : value;
                return true;
            }
        }
        return base::jsonNumberAsDouble (t, n.real);
    }

    // A string of printable ASCII without escapes, as the generic reader
    // takes it whole.
    bool readPlainString (juce::String& out)
    {
        if (p == end || *p != '"')
            return false;
        const auto* s = ++p;
        while (p < end && *p >= 0x20 && *p < 0x80 && *p != '"' && *p != '\\')
            ++p;
        if (p == end || *p != '"')
            return false;
        out = juce::String (juce::CharPointer_UTF8 ((const char*) s), juce::CharPointer_UTF8 ((const char*) p));
        ++p;
        return true;
    }

    bool readNote (SongNote& note)
    {
        if (p == end || *p != '{')
            return false;
        ++p;
        skipSpace();
        if (p < end && *p == '}')
        {
            ++p;
            return true;
        }
        for (;;)
        {
            skipSpace();
            unsigned key = 0;
            if (! readKey (key))
                return false;
            skipSpace();
            if (p == end || *p != ':')
                return false;
            ++p;
            skipSpace();
            keysSeen |= key;
            if (key == keyId)
            {
                if (! readPlainString (note.id))
                    return false;
            }
            else
            {
                Number n;
                if (! readNumber (n))
                    return false;
                switch (key)
                {
                    case keyStart: note.start = n.toDouble(); break;
                    case keyLen: note.len = n.toDouble(); break;
                    case keyPitch: note.pitch = n.toInt(); break;
                    case keyVel: note.vel = n.toDouble(); break;
                    default: note.chance = n.toDouble(); break;
                }
            }
            skipSpace();
            if (p < end && *p == ',')
            {
                ++p;
                continue;
            }
            if (p < end && *p == '}')
            {
                ++p;
                return true;
            }
            return false;
        }
    }

    // p at the '[': true when the array is plain notes closed at `end`.
    bool readAll (std::vector<SongNote>& notes)
    {
        ++p;
        for (;;)
        {
            skipSpace();
            SongNote note;
            if (! readNote (note))
                return false;
            notes.push_back (std::move (note));
            skipSpace();
            if (p < end && *p == ',')
            {
                ++p;
                continue;
            }
            return p == end; // at the closing bracket
        }
    }
};

// One note per opening brace of plain notes, so the vector is reserved once.
std::size_t likelyNotes (const Range& r) { return (std::size_t) std::count (r.begin, r.last, (Byte) '{'); }

// Runs job(i) for every i below count, on a few threads when the work is large.
template <typename Job>
void spread (std::size_t count, std::size_t bytes, Job&& job)
{
    constexpr std::size_t bytesPerThread = std::size_t (2) << 20;
    // The cores this process may run on (a taskset narrows them), not all the machine's.
    cpu_set_t allowed;
    CPU_ZERO (&allowed);
    const auto hardware = ::sched_getaffinity (0, sizeof allowed, &allowed) == 0 ? (unsigned) std::max (1, CPU_COUNT (&allowed))
                                                                                 : std::max (1u, std::thread::hardware_concurrency());
    const auto threads = std::min<std::size_t> ({ count, (std::size_t) hardware, 8, 1 + bytes / bytesPerThread });

    std::atomic<std::size_t> next { 0 };
    const auto work = [&] {
        for (std::size_t i; (i = next.fetch_add (1)) < count;)
            job (i);
    };
    std::vector<std::thread> pool;
    for (std::size_t t = 1; t < threads; ++t)
    {
        try
        {
            pool.emplace_back (work);
        }
        catch (...) // no thread (or no memory for one): the calling thread does what is left
        {
            break;
        }
    }
    work();
    for (auto& t : pool)
        t.join();
}

void appendText (juce::MemoryBlock& out, std::size_t& used, const void* data, std::size_t size)
{
    std::memcpy (static_cast<char*> (out.getData()) + used, data, size);
    used += size;
}

// One note of the same keys: the arrays's stand-in.
std::string standIn (unsigned keys)
{
    std::string s = "[{";
    const std::pair<unsigned, const char*> names[] = { { keyStart, "\"start\":0" }, { keyLen, "\"len\":0" },
                                                       { keyPitch, "\"pitch\":0" }, { keyVel, "\"vel\":0" },
                                                       { keyChance, "\"chance\":0" }, { keyId, "\"id\":\"\"" } };
    bool first = true;
    for (const auto& [bit, text] : names)
        if ((keys & bit) != 0)
        {
            if (! first)
                s += ',';
            s += text;
            first = false;
        }
    return s + "}]";
}
} // namespace

NoteArrays readTrackNoteArrays (const void* utf8, std::size_t numBytes)
{
    const auto* begin = static_cast<const Byte*> (utf8);
    const auto* end = begin + numBytes;
    // UTF-16 is the generic reader's to convert.
    if (numBytes >= 2 && ((begin[0] == 0xFF && begin[1] == 0xFE) || (begin[0] == 0xFE && begin[1] == 0xFF)))
        return {};
    const auto* text = begin;
    if (numBytes >= 3 && begin[0] == 0xEF && begin[1] == 0xBB && begin[2] == 0xBF)
        text += 3;

    std::vector<Range> ranges;
    std::size_t numTracks = 0;
    if (! findNoteArrays (text, end, ranges, numTracks) || ranges.empty())
        return {};

    std::size_t arrayBytes = 0;
    for (const auto& r : ranges)
        arrayBytes += (std::size_t) (r.last - r.begin);

    std::vector<std::vector<SongNote>> read (ranges.size());
    std::vector<unsigned> keys (ranges.size());
    std::atomic<bool> failed { false }, outOfMemory { false };
    spread (ranges.size(), arrayBytes, [&] (std::size_t i) {
        if (failed.load (std::memory_order_relaxed))
            return;
        try
        {
            // Filled here and moved in whole: the neighbouring vectors share
            // cache lines, and each worker writing its own in there at every
            // note would have the cores fight over them.
            NoteReader reader { ranges[i].begin, ranges[i].last };
            std::vector<SongNote> notes;
            notes.reserve (likelyNotes (ranges[i]));
            if (! reader.readAll (notes))
                failed = true;
            read[i] = std::move (notes);
            keys[i] = reader.keysSeen;
        }
        catch (const std::bad_alloc&)
        {
            outOfMemory = failed = true;
        }
    });
    if (outOfMemory)
        throw std::bad_alloc();
    if (failed)
        return {};

    NoteArrays arrays;
    arrays.taken.assign (numTracks, 0);
    arrays.notes.resize (numTracks);

    std::vector<std::string> standIns (ranges.size());
    std::size_t size = numBytes;
    for (std::size_t i = 0; i < ranges.size(); ++i)
    {
        standIns[i] = standIn (keys[i]);
        size = size - (std::size_t) (ranges[i].last + 1 - ranges[i].begin) + standIns[i].size();
    }
    arrays.text.setSize (size);
    std::size_t used = 0;
    const auto* from = begin;
    for (std::size_t i = 0; i < ranges.size(); ++i)
    {
        appendText (arrays.text, used, from, (std::size_t) (ranges[i].begin - from));
        appendText (arrays.text, used, standIns[i].data(), standIns[i].size());
        from = ranges[i].last + 1;
        arrays.taken[ranges[i].track] = 1;
        arrays.notes[ranges[i].track] = std::move (read[i]);
    }
    appendText (arrays.text, used, from, (std::size_t) (end - from));
    jassert (used == size);
    return arrays;
}

bool standInsInPlace (const juce::var& document, const NoteArrays& arrays)
{
    const auto& k = songkeys::keys();
    auto* doc = document.getDynamicObject();
    const auto* tracks = doc != nullptr ? doc->getProperties().getVarPointer (k.tracks) : nullptr;
    const auto* list = tracks != nullptr ? tracks->getArray() : nullptr;
    if (list == nullptr || (std::size_t) list->size() != arrays.taken.size())
        return false;
    for (std::size_t t = 0; t < arrays.taken.size(); ++t)
    {
        if (! arrays.isTaken (t))
            continue;
        auto* track = list->getReference ((int) t).getDynamicObject();
        const auto* notes = track != nullptr ? track->getProperties().getVarPointer (k.notes) : nullptr;
        const auto* held = notes != nullptr ? notes->getArray() : nullptr;
        if (held == nullptr || held->size() != 1 || ! held->getReference (0).isObject())
            return false;
    }
    return true;
}
} // namespace mivodaw::songtext
