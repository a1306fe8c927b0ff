#pragma once
// Small value types shared by the whole engine.
#include <juce_core/juce_core.h>
#include <cstdint>

namespace mivodaw::audio
{
class Edit;
class Engine;
class Track;
class AudioTrack;
class Clip;
class MidiClip;
class Plugin;
class PluginList;
class AutomatableParameter;
class TempoSequence;
class TransportControl;
class EditPlaybackContext;
class PlaybackGraph;

// Identifies an item (track, clip, plug-in) inside its edit. Never reused
// within one edit; 0 means "none".
using EditItemID = std::uint64_t;

// Selection is a user-interface matter; the engine accepts the pointer where
// callers pass one and ignores it.
class SelectionManager;

// A half-open range of edit time in seconds.
struct TimeRange
{
    double start = 0.0, end = 0.0;

    TimeRange() = default;
    TimeRange (double s, double e) noexcept : start (s), end (e < s ? s : e) {}

    static TimeRange between (double a, double b) noexcept { return a < b ? TimeRange (a, b) : TimeRange (b, a); }

    double getStart() const noexcept { return start; }
    double getEnd() const noexcept { return end; }
    double getLength() const noexcept { return end - start; }
    bool isEmpty() const noexcept { return end <= start; }
    bool contains (double t) const noexcept { return t >= start && t < end; }
    bool overlaps (TimeRange o) const noexcept { return start < o.end && o.start < end; }
    bool operator== (const TimeRange& o) const noexcept { return start == o.start && end == o.end; }
    bool operator!= (const TimeRange& o) const noexcept { return ! operator== (o); }
};

// A half-open range of engine beats (units of the time signature's denominator).
struct BeatRange
{
    double start = 0.0, end = 0.0;

    BeatRange() = default;
    BeatRange (double s, double e) noexcept : start (s), end (e < s ? s : e) {}

    double getStart() const noexcept { return start; }
    double getEnd() const noexcept { return end; }
    double getLength() const noexcept { return end - start; }
    bool isEmpty() const noexcept { return end <= start; }
};

// The sample of edit time t at rate sr: the nearest sample, halves rounding up.
// Every event position in the engine goes through this one rule, so real-time
// and offline rendering place events identically.
inline std::int64_t timeToSample (double t, double sr) noexcept
{
    return (std::int64_t) std::floor (t * sr + 0.5);
}

inline double sampleToTime (std::int64_t s, double sr) noexcept
{
    return (double) s / sr;
}
} // namespace mivodaw::audio
