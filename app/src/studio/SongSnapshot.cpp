#include "studio/SongSnapshot.h"
#include "song/SongFile.h"
#include <charconv>
#include <cmath>

namespace mivodaw::studio
{
double numberAsWritten (double x) noexcept
{
    // Multiples of 1/1024 below a million are written with enough decimals
    // to come back unchanged; that is nearly every musical position.
    const auto scaled = x * 1024.0;
    if (std::abs (x) < 1.0e6 && scaled == std::floor (scaled))
        return x;

    const auto text = juce::var (x).toString().toStdString();
    double back = 0.0;
    const auto result = std::from_chars (text.data(), text.data() + text.size(), back);
    return result.ec == std::errc() ? back : x;
}

namespace
{
juce::var asWritten (const juce::var& v)
{
    if (v.isDouble())
    {
        const auto d = (double) v;
        return std::isfinite (d) ? juce::var (numberAsWritten (d)) : juce::var();
    }

    if (v.isUndefined() || v.isMethod() || v.isBinaryData())
        return {};

    if (auto* array = v.getArray())
    {
        juce::Array<juce::var> copy;
        copy.ensureStorageAllocated (array->size());
        for (const auto& item : *array)
            copy.add (asWritten (item));
        return copy;
    }

    if (auto* object = v.getDynamicObject())
    {
        auto* copy = new juce::DynamicObject();
        for (const auto& p : object->getProperties())
            copy->setProperty (p.name, asWritten (p.value));
        return juce::var (copy);
    }

    return v;
}
} // namespace

void detachSharedValues (Song& song)
{
    song.extra = song.extra.clone();
    song.provenance = song.provenance.clone();
    song.loop = song.loop.clone();
    for (auto& t : song.tracks)
    {
        t.extra = t.extra.clone();
        for (auto& c : t.audioClips)
            c.tuning = c.tuning.clone();
    }
}

SongSnapshot makeSongSnapshot (const Song& song)
{
    auto read = std::make_shared<Song>();
    if (! songFromVar (asWritten (songToVar (song)), *read))
        return {};
    return read;
}
} // namespace mivodaw::studio
