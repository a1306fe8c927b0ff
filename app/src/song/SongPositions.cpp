// How far a song reaches: every start and length it holds, checked against
// maxSongBars. A song past it (a hostile or broken file, a pasted text from
// any program) would have the window and the renderer walk every bar of it.
#include "song/SongFile.h"
#include <cmath>
#include <cstdio>

namespace mivodaw
{
namespace
{
// Ten significant digits at most, so 64.0 reads "64" and 0.1 reads "0.1". The longest result, a
// sign, ten digits, a point and a three-digit exponent, fits the buffer well within its 32 bytes.
juce::String numberText (double v)
{
    char text[32];
    std::snprintf (text, sizeof (text), "%.10g", v);
    return text;
}

// Finds the first position past the limit and says what it is; the words
// are only put together for that one.
struct Reach
{
    // Must be set from the song's own barToBeat before beats are tested: at zero, every position
    // but 0 itself would count as past the limit.
    double limitBeats = 0.0;
    juce::String breach;

    // The finite test has to come first, since NaN compares false with everything and would
    // otherwise slip through. The absolute value bounds positions before the song's start just as
    // far, and a value exactly on the limit passes.
    bool pastBeats (double v) const { return ! std::isfinite (v) || std::abs (v) > limitBeats; }
    bool pastBars (double v) const { return ! std::isfinite (v) || std::abs (v) > maxSongBars; }

    // A start and its length, in beats.
    template <typename What>
    bool span (const What& what, double start, double length)
    {
        // Start, length and end are tested in turn because the first two can each pass while their
        // sum does not: with a limit of 4000 beats, a start of 3000 and a length of 2000 are
        // caught only as an end of 5000.
        if (pastBeats (start))
            breach = what() + " start " + numberText (start) + " beats";
        else if (pastBeats (length))
            breach = what() + " length " + numberText (length) + " beats";
        else if (pastBeats (start + length))
            breach = what() + " end " + numberText (start + length) + " beats";
        // The breach text doubles as the result flag. Nothing clears it, so a Reach is finished
        // once it has found something, and callers return at that point.
        return breach.isNotEmpty();
    }
    template <typename What>
    bool beat (const What& what, double v)
    {
        if (pastBeats (v))
            breach = what() + " " + numberText (v) + " beats";
        return breach.isNotEmpty();
    }
    template <typename What>
    bool bar (const What& what, double v)
    {
        if (pastBars (v))
            breach = what() + " " + numberText (v);
        return breach.isNotEmpty();
    }
    bool lanes (const juce::String& owner, const std::vector<SongAuto>& automation)
    {
        // Only the points' beats are bounded here; their values are not looked at.
        for (const auto& lane : automation)
            for (const auto& p : lane.points)
                if (beat ([&] { return owner + "automation '" + lane.target + "' point"; }, p.beat))
                    return true;
        return false;
    }
};

juce::String limitText() { return " is past the limit of " + numberText (maxSongBars) + " bars"; }
} // namespace

juce::String spanPositionBreach (const Song& s, const juce::String& what, double startBeat, double lengthBeats)
{
    // Beats per bar come from the song, so the same span can pass in one song and fail in another.
    // An empty result means the span is within reach.
    Reach r;
    r.limitBeats = s.barToBeat (maxSongBars);
    return r.span ([&] { return what; }, startBeat, lengthBeats) ? r.breach + limitText() : juce::String();
}

namespace
{
bool trackPastReach (Reach& r, const SongTrack& t)
{
    // Built on demand, so a track whose positions all pass never puts its name into a string for
    // its notes and clips. Notes and clips are numbered from one in the message.
    const auto owner = [&] { return "track '" + t.name + "' "; };
    for (size_t i = 0; i < t.notes.size(); ++i)
        if (r.span ([&] { return owner() + "note " + juce::String ((int) i + 1); }, t.notes[i].start, t.notes[i].len))
            return true;
    for (size_t i = 0; i < t.audioClips.size(); ++i)
        if (r.span ([&] { return owner() + "audio clip " + juce::String ((int) i + 1); }, t.audioClips[i].startBeat,
                    t.audioClips[i].lengthBeats))
            return true;
    for (const auto& c : t.clips)
        if (r.beat ([&] { return owner() + "pattern clip '" + c.pattern + "' startBeat"; }, c.startBeat))
            return true;
    // Unlike the checks above, lanes takes a finished string for the owner, so the emptiness test
    // spares tracks without automation from building it.
    return ! t.automation.empty() && r.lanes (owner(), t.automation);
}

juce::String reachBreach (const Song& s, const std::vector<int>* onlyTracks)
{
    const auto tail = limitText();
    // The length may not be negative, while the positions below may be as long as their size is
    // within the limit. A length of exactly maxSongBars is accepted.
    if (! std::isfinite (s.lengthBars) || s.lengthBars < 0.0 || s.lengthBars > maxSongBars)
        return "lengthBars " + numberText (s.lengthBars) + tail;

    Reach r;
    r.limitBeats = s.barToBeat (maxSongBars);
    const auto past = [&] { return r.breach + tail; };
    for (const auto& sec : s.sections)
        if (r.bar ([&] { return "section '" + sec.name + "' startBar"; }, sec.startBar))
            return past();
    for (const auto& p : s.tempoMap)
        if (r.bar ([] { return juce::String ("tempoMap bar"); }, p.bar))
            return past();
    for (const auto& p : s.meterMap)
        if (r.bar ([] { return juce::String ("meterMap bar"); }, p.bar))
            return past();
    for (const auto& c : s.chords)
        if (r.bar ([&] { return "chord '" + c.chord + "' bar"; }, c.bar))
            return past();
    for (const auto& p : s.patterns)
    {
        const auto owner = [&] { return "pattern '" + p.id + "'"; };
        if (r.beat ([&] { return owner() + " lengthBeats"; }, p.lengthBeats))
            return past();
        for (const auto& n : p.notes)
            if (r.span ([&] { return owner() + " note"; }, n.start, n.len))
                return past();
    }
    if (r.lanes ("song ", s.automation))
        return past();
    for (const auto& b : s.buses)
        if (r.lanes ("bus '" + b.id + "' ", b.automation))
            return past();

    // A null list means every track. With a list, the song-wide parts above are still checked in
    // full and only the walk over the tracks is narrowed.
    if (onlyTracks == nullptr)
    {
        for (const auto& t : s.tracks)
            if (trackPastReach (r, t))
                return past();
        return {};
    }
    // An index that does not name a track of this song is passed over instead of being read out of
    // bounds.
    for (const int i : *onlyTracks)
        if (juce::isPositiveAndBelow (i, (int) s.tracks.size()) && trackPastReach (r, s.tracks[(size_t) i]))
            return past();
    return {};
}
} // namespace

juce::String songPositionBreach (const Song& s) { return reachBreach (s, nullptr); }
juce::String songPositionBreach (const Song& s, const std::vector<int>& changedTracks) { return reachBreach (s, &changedTracks); }
} // namespace mivodaw
