#include "factory/FactoryPort.h"
#include <cmath>

namespace
{
// FNV-1a over 64-bit inputs.
struct Fnv
{
    std::uint64_t h;
    void add (std::int64_t v) { h = (h ^ (std::uint64_t) v) * 1099511628211ull; }
    void add (const juce::String& s) { add ((std::int64_t) s.hashCode64()); }
    void add (double v, double scale) { add ((std::int64_t) std::llround (v * scale)); }
};
} // namespace

juce::int64 FactoryPort::contentSignature() const
{
    // The mode goes in once: folded into the seed as well, the two would
    // cancel and a change of mode would leave the signature as it was.
    Fnv f { 0xcbf29ce484222325ull };
    f.add ((std::int64_t) mode);
    f.add (songName);
    f.add (key);
    f.add (bpm, 16.0);
    if (song == nullptr)
    {
        f.add ((std::int64_t) -7);
        return (juce::int64) f.h;
    }
    const auto& s = *song;
    f.add ((std::int64_t) s.tracks.size());
    f.add (s.lengthBars, 16.0);
    f.add ((std::int64_t) s.sections.size());
    for (const auto& section : s.sections)
    {
        f.add (section.startBar, 4.0);
        f.add (section.name);
    }
    f.add ((std::int64_t) trackIndex);
    f.add ((std::int64_t) (flipBlend > 0.5f ? 91 : 17));
    for (int t : selectedTracks)
        f.add ((std::int64_t) t + 100);
    for (int t : soloedTracks)
        f.add ((std::int64_t) t + 900);
    f.add ((std::int64_t) s.buses.size());
    for (const auto& bus : s.buses)
        f.add (bus.id);
    for (const auto& t : s.tracks)
    {
        f.add ((std::int64_t) t.notes.size());
        f.add ((std::int64_t) t.audioClips.size());
        f.add ((std::int64_t) t.sends.size());
        f.add (t.gainDb, 8.0);
        f.add (t.color);
        for (const auto& send : t.sends)
            f.add ((std::int64_t) send.bus.hashCode64() + std::llround (4.0 * send.gainDb));
        f.add ((std::int64_t) t.automation.size());
        for (const auto& lane : t.automation)
            if (! lane.points.empty())
                f.add ((std::int64_t) lane.target.hashCode64() + std::llround (8.0 * lane.points.back().beat)
                       + std::llround (32.0 * lane.points.back().v));
        f.add ((std::int64_t) t.fx.size());
        if (! t.notes.empty())
        {
            f.add (t.notes.front().start, 32.0);
            f.add (t.notes.back().start + t.notes.back().len, 32.0);
        }
        if (! t.audioClips.empty())
            f.add (t.audioClips.back().startBeat + t.audioClips.back().lengthBeats, 32.0);
    }
    if (takeChanges == nullptr)
    {
        f.add ((std::int64_t) -9);
        return (juce::int64) f.h;
    }
    for (const auto& changed : takeChanges->tracks)
    {
        f.add ((std::int64_t) changed.added.size());
        if (! changed.added.empty())
            f.add (changed.added.back().start + changed.added.back().len, 32.0);
    }
    return (juce::int64) f.h;
}
