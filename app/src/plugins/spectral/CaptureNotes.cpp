/*
 * Turns a capture reference into a shared list of notes, by the cheapest route that is still
 * current. loadCaptureNotes splits the reference, resolves the file and looks in an in-memory map;
 * on a miss it tries the binary copy, and only then parses the JSON and writes a new copy. Writer
 * and Reader define the binary format between them, so encodeCaptureCache and decodeCaptureCache
 * must handle the same fields in the same order. A copy that fails any check is simply treated as
 * a miss, and the JSON file remains the source of the notes.
 */
#include "CaptureNotes.h"
#include "base/Env.h"
#include "base/Json.h"
#include "base/WholeFile.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace mivodaw::plugins
{
namespace
{
    constexpr std::uint32_t formatVersion = 1;
    constexpr std::uint32_t maxNotes = 0x4000000;
    // Limits on counts read from a binary copy, tested before any memory is sized from them.
    constexpr std::uint32_t maxPoints = 0x1000000;

    // Entries that are not arrays or have fewer than two elements are skipped, and elements after
    // the second are ignored. Both vectors grow together, so they gain equal lengths; the encoder
    // relies on this when it indexes one by the size of the other.
    void readPairs (const juce::var& list, std::vector<float>& times, std::vector<float>& values)
    {
        if (const auto* arr = list.getArray())
            for (const auto& pair : *arr)
                if (const auto* p = pair.getArray(); p != nullptr && p->size() >= 2)
                {
                    times.push_back (static_cast<float> (static_cast<double> ((*p)[0])));
                    values.push_back (static_cast<float> (static_cast<double> ((*p)[1])));
                }
    }

    // Only numbers and booleans count: a string such as "0.5" gives the fallback, as does a
    // missing key or a value that is not an object.
    double numberOr (const juce::var& object, const char* key, double fallback)
    {
        const auto v = object.getProperty (key, juce::var());
        return (v.isDouble() || v.isInt() || v.isInt64() || v.isBool()) ? static_cast<double> (v) : fallback;
    }

    // Append-only buffer. The block is usually larger than the content, and used marks where the
    // content ends, so the block must be cut to used before it is handed out.
    struct Writer
    {
        juce::MemoryBlock block;
        size_t used = 0;

        Writer() { block.setSize (256); }
        void bytes (const void* p, size_t n)
        {
            // At least doubling keeps reallocations rare: with 250 bytes used, 8 more make the
            // 256-byte block 512. The used + n term covers a single write larger than a doubled
            // block.
            if (used + n > block.getSize())
                block.setSize (juce::jmax (block.getSize() * 2, used + n));
            std::memcpy (static_cast<char*> (block.getData()) + used, p, n);
            used += n;
        }
        // Integers are stored little-endian on every platform: 1 becomes the bytes 01 00 00 00.
        void u32 (std::uint32_t v) { v = juce::ByteOrder::swapIfBigEndian (v); bytes (&v, 4); }
        void i32 (std::int32_t v) { u32 (static_cast<std::uint32_t> (v)); }
        void i64 (std::int64_t v) { auto u = juce::ByteOrder::swapIfBigEndian (static_cast<std::uint64_t> (v)); bytes (&u, 8); }
        // Copies the bit pattern, so a float returns from the file exactly as it was.
        void f32 (float v) { std::uint32_t u; std::memcpy (&u, &v, 4); u32 (u); }
        void f64 (double v) { std::uint64_t u; std::memcpy (&u, &v, 8); i64 (static_cast<std::int64_t> (u)); }
    };

    // Failure is sticky: once a read runs short, ok stays false and later reads yield 0. Callers
    // can therefore read several fields and test ok once, but must do so before trusting the
    // values.
    struct Reader
    {
        const char* data;
        size_t size, at = 0;
        bool ok = true;

        bool take (void* out, size_t n)
        {
            // Comparing n with the bytes left avoids computing at + n, which could overflow. at
            // moves only after this test passes, so it never goes past size.
            if (! ok || size - at < n || at > size)
                return ok = false;
            std::memcpy (out, data + at, n);
            at += n;
            return true;
        }
        std::uint32_t u32() { std::uint32_t v = 0; take (&v, 4); return juce::ByteOrder::swapIfBigEndian (v); }
        std::int64_t i64() { std::uint64_t v = 0; take (&v, 8); return static_cast<std::int64_t> (juce::ByteOrder::swapIfBigEndian (v)); }
        float f32() { const auto u = u32(); float f; std::memcpy (&f, &u, 4); return f; }
        double f64() { const auto u = static_cast<std::uint64_t> (i64()); double d; std::memcpy (&d, &u, 8); return d; }
    };

    bool readPoints (Reader& r, std::vector<float>& times, std::vector<float>& values)
    {
        const auto n = r.u32();
        // A point takes 8 bytes, so 80 remaining bytes admit at most 10 points. Testing this
        // before the resize keeps a damaged count from causing a huge allocation.
        if (! r.ok || n > maxPoints || (r.size - r.at) / 8 < n)
            return false;
        times.resize (n);
        values.resize (n);
        for (std::uint32_t i = 0; i < n; ++i)
        {
            times[i] = r.f32();
            values[i] = r.f32();
        }
        return r.ok;
    }

    // An empty name counts too, as it would leave nothing between the dots of the file name.
    bool unsafeTrackName (const juce::String& track)
    {
        return track.containsChar ('/') || track.containsChar ('\\') || track.contains ("..") || track.isEmpty();
    }

    // The result names a file on disk, so it must be the same in every run; changing the
    // arithmetic would orphan existing copies. Padding to 16 digits gives every name 22
    // characters.
    juce::String hashName (const juce::String& track)
    {
        std::uint64_t h = 14695981039346656037ull;
        for (const char* p = track.toRawUTF8(); *p != 0; ++p)
        {
            h ^= static_cast<std::uint8_t> (*p);
            h *= 1099511628211ull;
        }
        return "track-" + juce::String::toHexString (static_cast<juce::int64> (h)).paddedLeft ('0', 16);
    }

    struct CacheEntry
    {
        // Compared with the capture file's time on each lookup; null notes mean that nothing has
        // been loaded for the key yet.
        std::int64_t modifiedMs = 0;
        SharedCapturedNotes notes;
    };
} // namespace

CaptureReference splitCaptureReference (const juce::String& reference)
{
    // Splitting at the last "#" lets the path contain one: "a#b.json#lead" gives "a#b.json" and
    // "lead". A trailing "#" gives an empty track, not "partials".
    const int hash = reference.lastIndexOfChar ('#');
    if (hash < 0)
        return { reference, "partials" };
    return { reference.substring (0, hash), reference.substring (hash + 1) };
}

juce::File resolveCapturePath (const juce::String& path, const juce::File& root)
{
    if (path.startsWithChar ('/') || path.startsWithChar ('~'))
        return juce::File (path);
    return root.getChildFile (path);
}

CapturedNotes parseCaptureJson (const juce::String& text, const juce::String& track)
{
    CapturedNotes notes;
    const auto json = base::parseJson (text);
    const auto tracks = json.getProperty ("tracks", juce::var());
    if (! tracks.isObject())
        return notes;
    // A juce::Identifier must not be empty, so an empty track is looked up as a single space.
    const auto list = tracks.getProperty (juce::Identifier (track.isEmpty() ? juce::String (" ") : track), juce::var());
    const auto* arr = list.getArray();
    if (arr == nullptr)
        return notes;
    notes.reserve (static_cast<size_t> (arr->size()));
    for (const auto& n : *arr)
    {
        // Each array element yields a note, even one that is not an object: it gets the fallbacks
        // throughout, so indices match the JSON list.
        CapturedNote c;
        c.start = numberOr (n, "start", 0.0);
        c.length = numberOr (n, "len", 0.25);
        // The cast drops the fraction, so 60.9 becomes 60.
        c.pitch = static_cast<int> (numberOr (n, "pitch", 60.0));
        c.velocity = static_cast<float> (numberOr (n, "vel", 0.8));
        const auto sp = n.getProperty ("sp", juce::var());
        c.peak = static_cast<float> (numberOr (sp, "peak", 0.1));
        readPairs (sp.getProperty ("bend", juce::var()), c.bendTimes, c.bendCents);
        readPairs (sp.getProperty ("gain", juce::var()), c.gainTimes, c.gains);
        notes.push_back (std::move (c));
    }
    return notes;
}

// The header takes 28 bytes, and a note takes 36 plus 8 for each bend or gain point; one with two
// bend points and no gain points takes 52. Any change to this layout needs a new formatVersion, or
// old copies would be read with the wrong fields.
juce::MemoryBlock encodeCaptureCache (const CapturedNotes& notes, std::int64_t modifiedMs, std::int64_t fileSize)
{
    Writer w;
    w.bytes ("MDCN", 4);
    w.u32 (formatVersion);
    w.i64 (modifiedMs);
    w.i64 (fileSize);
    w.u32 (static_cast<std::uint32_t> (notes.size()));
    for (const auto& n : notes)
    {
        w.f64 (n.start);
        w.f64 (n.length);
        w.i32 (n.pitch);
        w.f32 (n.velocity);
        w.f32 (n.peak);
        w.u32 (static_cast<std::uint32_t> (n.bendTimes.size()));
        for (size_t i = 0; i < n.bendTimes.size(); ++i)
        {
            w.f32 (n.bendTimes[i]);
            w.f32 (n.bendCents[i]);
        }
        w.u32 (static_cast<std::uint32_t> (n.gainTimes.size()));
        for (size_t i = 0; i < n.gainTimes.size(); ++i)
        {
            w.f32 (n.gainTimes[i]);
            w.f32 (n.gains[i]);
        }
    }
    w.block.setSize (w.used);
    return w.block;
}

bool decodeCaptureCache (const void* data, size_t size, std::int64_t modifiedMs, std::int64_t fileSize, CapturedNotes& out)
{
    Reader r { static_cast<const char*> (data), size };
    char magic[4] {};
    if (! r.take (magic, 4) || std::memcmp (magic, "MDCN", 4) != 0)
        return false;
    if (r.u32() != formatVersion || ! r.ok)
        return false;
    if (r.i64() != modifiedMs || ! r.ok)
        return false;
    if (r.i64() != fileSize || ! r.ok)
        return false;
    const auto count = r.u32();
    if (! r.ok || count > maxNotes)
        return false;

    CapturedNotes fresh;
    // With 100 bytes in total, 72 remain after the header, so at most 72 / 36 + 1 = 3 notes are
    // reserved, whatever the count claims.
    fresh.reserve (juce::jmin<size_t> (count, (size - r.at) / 36 + 1)); // no more than the bytes could hold
    for (std::uint32_t i = 0; i < count; ++i)
    {
        CapturedNote n;
        n.start = r.f64();
        n.length = r.f64();
        n.pitch = static_cast<std::int32_t> (r.u32());
        n.velocity = r.f32();
        n.peak = r.f32();
        if (! r.ok || ! readPoints (r, n.bendTimes, n.bendCents) || ! readPoints (r, n.gainTimes, n.gains))
            return false;
        fresh.push_back (std::move (n));
    }
    out = std::move (fresh);
    return true;
}

bool readCaptureCache (const juce::File& copy, std::int64_t modifiedMs, std::int64_t fileSize, CapturedNotes& out)
{
    juce::MemoryBlock data;
    if (! copy.existsAsFile() || ! copy.loadFileAsData (data))
        return false;
    return decodeCaptureCache (data.getData(), data.getSize(), modifiedMs, fileSize, out);
}

juce::File captureCacheFile (const juce::File& captureFile, const juce::String& track)
{
    const auto part = unsafeTrackName (track) ? hashName (track) : track;
    return captureFile.getParentDirectory().getChildFile (captureFile.getFileName() + "." + part + ".notes.bin");
}

bool writeCaptureCache (const juce::File& copy, const CapturedNotes& notes, std::int64_t modifiedMs, std::int64_t fileSize)
{
    base::WholeFileWriter writer (copy);
    if (! writer.openedOk())
        return false;
    const auto content = encodeCaptureCache (notes, modifiedMs, fileSize);
    if (! writer.getStream()->write (content.getData(), content.getSize()))
        return false; // the writer removes its temporary file
    return writer.commit().wasOk();
}

SharedCapturedNotes loadCaptureNotes (const juce::String& reference, const juce::File& root)
{
    // One shared list for all missing files. It is returned before the map is touched, so a file
    // that appears later is loaded as usual.
    static auto empty = std::make_shared<const CapturedNotes>();
    const auto ref = splitCaptureReference (reference);
    const auto file = resolveCapturePath (ref.path, root);
    if (! file.existsAsFile())
        return empty;

    // The mutex and map are allocated and never deleted, so destruction order at exit cannot pull
    // them from under a late caller.
    static std::mutex& cacheMutex = *new std::mutex();
    static auto& cache = *new std::map<juce::String, CacheEntry>();
    // Held through the file work below, so two threads asking for the same track load it once;
    // requests for other tracks wait as well.
    const std::lock_guard<std::mutex> lock (cacheMutex);

    const auto key = file.getFullPathName() + "#" + ref.track;
    const std::int64_t modified = file.getLastModificationTime().toMilliseconds();
    // Inserts an entry with null notes for a new key. The reference stays valid because map
    // elements do not move.
    auto& entry = cache[key];
    if (entry.notes != nullptr && entry.modifiedMs == modified)
        return entry.notes;

    const std::int64_t size = file.getSize();
    const double t0 = juce::Time::getMillisecondCounterHiRes();
    const bool perf = base::perfLinesOn();
    const auto copy = captureCacheFile (file, ref.track);

    auto notes = std::make_shared<CapturedNotes>();
    if (readCaptureCache (copy, modified, size, *notes))
    {
        if (perf)
        {
            std::printf ("PERF capture bin=hit notes=%d ms=%.1f file=%s\n", static_cast<int> (notes->size()),
                         juce::Time::getMillisecondCounterHiRes() - t0, file.getFileName().toRawUTF8());
            std::fflush (stdout);
        }
    }
    else
    {
        *notes = parseCaptureJson (file.loadFileAsString(), ref.track);
        // A failed write affects only the performance line; the parsed notes are still returned.
        // Empty lists are written too, so a track absent from the JSON costs no second parse while
        // the file is unchanged.
        const bool wrote = writeCaptureCache (copy, *notes, modified, size);
        if (perf)
        {
            std::printf ("PERF capture bin=miss wrote=%d notes=%d ms=%.1f file=%s\n", wrote ? 1 : 0,
                         static_cast<int> (notes->size()), juce::Time::getMillisecondCounterHiRes() - t0,
                         file.getFileName().toRawUTF8());
            std::fflush (stdout);
        }
    }
    entry.modifiedMs = modified;
    // Replaces the map's pointer only: callers holding the previous list keep it alive and
    // unchanged.
    entry.notes = notes;
    return entry.notes;
}
} // namespace mivodaw::plugins
