#pragma once
// Small songs for the score tests: tracks of notes written as (start, length,
// pitch[, velocity]) and meters, plus readers of the engraved bars.
#include "TestSupport.h"
#include "score/Engraving.h"
#include "song/Song.h"
#include <gtest/gtest.h>

namespace mivodaw::test
{
struct N
{
    double start, len;
    int pitch;
    double vel = 0.8;
};

inline SongTrack scoreTrack (const juce::String& name, std::initializer_list<N> notes)
{
    SongTrack t;
    t.name = name;
    for (const auto& n : notes)
    {
        SongNote s;
        s.start = n.start;
        s.len = n.len;
        s.pitch = n.pitch;
        s.vel = n.vel;
        t.notes.push_back (s);
    }
    return t;
}

inline Song scoreSong (std::initializer_list<SongTrack> tracks, double lengthBars = 1.0, int num = 4, int den = 4)
{
    Song s;
    s.lengthBars = lengthBars;
    s.key = "C";
    if (num != 4 || den != 4)
        s.meterMap.push_back ({ 0.0, num, den });
    for (const auto& t : tracks)
        s.tracks.push_back (t);
    return s;
}

inline EngravedScore engraved (const Song& song, double grid = 0.0, bool mergeKit = true)
{
    EngraveOptions o;
    o.grid = grid;
    o.mergeKit = mergeKit;
    return engraveSong (song, o);
}

// The events of one voice of a bar as "value[.][t][~]" words: "r" before a
// rest, "." dotted, "t" triplet, "~" tied to the next, "W" a whole-bar rest,
// "s" staccato, ">" accent; e.g. "8~ 8 r4".
inline juce::String voiceText (const ScoreBar& bar, int voice = 0)
{
    juce::StringArray words;
    for (const auto& e : bar.voices[voice])
    {
        juce::String w;
        if (e.rest)
            w << "r";
        w << (e.wholeBarRest ? juce::String ("W") : juce::String (e.value));
        if (e.dots > 0)
            w << ".";
        if (e.triplet)
            w << "t";
        if (e.tieToNext)
            w << "~";
        if ((e.flags & 1) != 0)
            w << "s";
        if ((e.flags & 2) != 0)
            w << ">";
        words.add (w);
    }
    return words.joinIntoString (" ");
}
} // namespace mivodaw::test
