// Fuzz target for the song reader: any bytes go through the JSON reader with
// the song limits, the limit check and songFromVar. What must hold: nothing
// crashes, leaks or trips the sanitizers, and a song that was read saves to a
// text that settles: saved again after reading it back, it stays the same.
#include "base/Json.h"
#include "song/SongFile.h"
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const unsigned char* data, size_t size)
{
    using namespace mivodaw;
    base::JsonLimits limits;
    limits.maxBytes = maxSongFileBytes;
    limits.maxDepth = maxSongNestingDepth;

    auto result = juce::Result::ok();
    const auto doc = base::parseJson (reinterpret_cast<const char*> (data), size, limits, result);
    if (doc.isVoid() || songLimitBreach (doc).isNotEmpty())
        return 0;

    Song song;
    if (! songFromVar (doc, song))
        return 0;

    const auto first = songToText (song);
    Song again;
    const auto reread = base::parseJson (first, limits, result);
    if (! result.wasOk() || ! songFromVar (reread, again))
    {
        std::fprintf (stderr, "a saved song does not read back: %s\n", result.getErrorMessage().toRawUTF8());
        std::abort();
    }
    // The file format has one known normalisation that takes a second save: a
    // master entry with the limiter's id but another type is written as the
    // limiter, which reads back with its default ceiling. So the text must
    // settle by the second save, not necessarily the first.
    const auto second = songToText (again);
    if (second != first)
    {
        Song third;
        if (! songFromVar (base::parseJson (second, limits), third) || songToText (third) != second)
        {
            std::fprintf (stderr, "the song's text does not settle: the third save differs from the second\n");
            std::abort();
        }
    }
    return 0;
}
