#include "studio/SongSnapshot.h"
#include "song/SongFile.h"
#include <charconv>
#include <cmath>

namespace mivodaw::studio
{
namespace
{
// The song reader's number parser (not correctly rounded for long texts:
// it keeps 18 digits, counting the zeros after the point).
double readAsTheReaderDoes (const char* text) noexcept
{
    juce::CharPointer_ASCII p (text);
    return juce::CharacterFunctions::readDoubleValue (p);
}
} // namespace

double numberAsWritten (double x) noexcept
{
    // Multiples of 1/1024 below a million are written with enough decimals
    // to come back unchanged; that is nearly every musical position.
    const auto scaled = x * 1024.0;
    const auto magnitude = std::abs (x);
    if (magnitude < 1.0e6 && scaled == std::floor (scaled))
        return x;

    if (magnitude > 1.0e-5 && magnitude < 1.0e6)
    {
        // The writer keeps sixteen significant digits here: as many decimals
        // as leave that many after the integer digits, correctly rounded
        // (trailing zeros are dropped, which changes nothing read back).
        const int places = magnitude < 1.0e-4 ? 20 : magnitude < 1.0e-3 ? 19 : magnitude < 1.0e-2 ? 18 : magnitude < 1.0e-1 ? 17
                         : magnitude < 1.0 ? 16 : magnitude < 1.0e1 ? 15 : magnitude < 1.0e2 ? 14 : magnitude < 1.0e3 ? 13
                         : magnitude < 1.0e4 ? 12 : magnitude < 1.0e5 ? 11 : 10;
        char text[64];
        const auto written = std::to_chars (text, text + sizeof (text), x, std::chars_format::fixed, places);
        if (written.ec == std::errc() && written.ptr < text + sizeof (text))
        {
            *written.ptr = 0;
            return readAsTheReaderDoes (text);
        }
    }

    return readAsTheReaderDoes (juce::var (x).toString().toRawUTF8());
}

namespace
{
// A fresh tree with every number as the text gives it back and what the
// text cannot hold (non-finite numbers, methods, binary data) as null.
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

// The song read back from its own text, without writing the text.
Song readBack (const Song& song)
{
    Song read;
    songFromVar (asWritten (songToVar (song)), read); // false only for a song without tracks
    return read;
}

// Everything of the song but its tracks. The list of fields is the song's:
// a field added to Song must be added here.
#define MIVODAW_SONG_META_FIELDS(X) \
    X (version) X (bpm) X (lengthBars) X (masterGainDb) X (key) X (swingGrid) X (swingAmount) X (tempoMap) \
    X (chords) X (modulators) X (meterMap) X (sections) X (groups) X (patterns) X (midiMap) X (master) \
    X (buses) X (automation) X (provenance) X (loop) X (extra) X (scenes)

// A step's own copy of what the song keeps free-form, so an edit of the live
// song's values in place cannot reach into the step.
SongTrack detachedTrack (const SongTrack& t)
{
    SongTrack copy = t;
    copy.extra = copy.extra.clone();
    for (auto& c : copy.audioClips)
        c.tuning = c.tuning.clone();
    return copy;
}

Song withoutTracks (const Song& song)
{
    Song meta;
#define MIVODAW_COPY(f) meta.f = song.f;
    MIVODAW_SONG_META_FIELDS (MIVODAW_COPY)
#undef MIVODAW_COPY
    meta.extra = meta.extra.clone();
    meta.provenance = meta.provenance.clone();
    meta.loop = meta.loop.clone();
    return meta;
}

bool sameMeta (const Song& a, const Song& b)
{
#define MIVODAW_SAME(f) && a.f == b.f
    return true MIVODAW_SONG_META_FIELDS (MIVODAW_SAME);
#undef MIVODAW_SAME
}

// Track patterns are expanded on reading, so a track's reading depends on them.
bool samePatterns (const Song& a, const Song& b) { return a.patterns == b.patterns; }
} // namespace

const SongTrack& SongSnapshotData::trackReadBack (size_t i) const
{
    auto& t = *tracks[i];
    if (t.readBack == nullptr)
    {
        // The track read back inside a song of the same patterns.
        Song one = *meta;
        one.tracks = { *t.live };
        auto read = readBack (one);
        t.readBack = read.tracks.empty() ? t.live : std::make_shared<const SongTrack> (std::move (read.tracks.front()));
    }
    return *t.readBack;
}

const Song& SongSnapshotData::metaAsReadBack() const
{
    if (metaReadBack == nullptr)
        metaReadBack = metaIsReadBack ? meta : std::make_shared<const Song> (readBack (*meta));
    return *metaReadBack;
}

Song SongSnapshotData::song() const
{
    Song out = metaAsReadBack();
    out.tracks.reserve (tracks.size());
    for (size_t i = 0; i < tracks.size(); ++i)
        out.tracks.push_back (trackReadBack (i));
    return out;
}

void SongSnapshotData::restoreInto (Song& live) const
{
    const auto& m = metaAsReadBack();
    if (! sameMeta (live, m))
    {
#define MIVODAW_COPY(f) live.f = m.f;
        MIVODAW_SONG_META_FIELDS (MIVODAW_COPY)
#undef MIVODAW_COPY
    }
    live.tracks.resize (tracks.size());
    for (size_t i = 0; i < tracks.size(); ++i)
        if (const auto& t = trackReadBack (i); ! (live.tracks[i] == t))
            live.tracks[i] = t;
}

void assignChangedParts (Song& to, const Song& from)
{
    if (! sameMeta (to, from))
    {
#define MIVODAW_COPY(f) to.f = from.f;
        MIVODAW_SONG_META_FIELDS (MIVODAW_COPY)
#undef MIVODAW_COPY
    }
    to.tracks.resize (from.tracks.size());
    for (size_t i = 0; i < from.tracks.size(); ++i)
        if (! (to.tracks[i] == from.tracks[i]))
            to.tracks[i] = from.tracks[i];
}

bool SongSnapshotData::sharesTrack (const SongSnapshotData& other, size_t i) const noexcept
{
    return i < tracks.size() && i < other.tracks.size() && tracks[i] == other.tracks[i];
}

SongSnapshot makeSongSnapshot (const Song& song, const SongSnapshotData* previous, LaneMarks lanes)
{
    auto step = std::make_shared<SongSnapshotData>();
    step->lanes = std::move (lanes);
    const bool patternsKept = previous != nullptr && samePatterns (*previous->meta, song);

    if (previous != nullptr && sameMeta (song, *previous->meta))
    {
        step->meta = previous->meta;
        step->metaReadBack = previous->metaReadBack;
        step->metaIsReadBack = previous->metaIsReadBack;
    }
    else
    {
        step->meta = std::make_shared<const Song> (withoutTracks (song));
    }

    step->tracks.reserve (song.tracks.size());
    for (size_t i = 0; i < song.tracks.size(); ++i)
    {
        const auto& live = song.tracks[i];
        if (patternsKept && i < previous->tracks.size())
        {
            const auto& before = previous->tracks[i];
            if (*before->live == live || (before->readBack != nullptr && *before->readBack == live))
            {
                step->tracks.push_back (before);
                continue;
            }
        }
        auto fresh = std::make_shared<SongSnapshotData::Track>();
        fresh->live = std::make_shared<const SongTrack> (detachedTrack (live));
        step->tracks.push_back (std::move (fresh));
    }
    return step;
}

SongSnapshot readBackSnapshot (const Song& song)
{
    auto step = std::make_shared<SongSnapshotData>();
    step->meta = std::make_shared<const Song> (withoutTracks (song));
    for (const auto& t : song.tracks)
    {
        auto held = std::make_shared<SongSnapshotData::Track>();
        held->live = std::make_shared<const SongTrack> (detachedTrack (t));
        held->readBack = held->live;
        step->tracks.push_back (std::move (held));
    }
    return step;
}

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
} // namespace mivodaw::studio
