#pragma once
// Small helpers shared by the song tests.
#include "TestSupport.h"
#include "song/SongFile.h"
#include "base/Json.h"
#include <gtest/gtest.h>

namespace mivodaw::test
{
// A song read from JSON text the way loadSong does (fresh song, then the reader).
inline Song readSong (const juce::String& json, bool* ok = nullptr)
{
    Song s;
    const bool result = songFromVar (base::parseJson (json), s);
    if (ok != nullptr)
        *ok = result;
    return s;
}

// The names of an object's properties, in order.
inline juce::StringArray keysOf (const juce::var& object)
{
    juce::StringArray names;
    if (auto* o = object.getDynamicObject())
        for (const auto& kv : o->getProperties())
            names.add (kv.name.toString());
    return names;
}

inline juce::String joined (const juce::StringArray& a) { return a.joinIntoString (","); }

inline juce::MemoryBlock fileBytes (const juce::File& f)
{
    juce::MemoryBlock block;
    f.loadFileAsData (block);
    return block;
}

inline juce::File songFixture (const juce::String& name)
{
    return fixturesFolder().getChildFile ("song").getChildFile (name);
}

inline SongNote note (double start, double len, int pitch, double vel, const juce::String& id = {})
{
    SongNote n;
    n.start = start;
    n.len = len;
    n.pitch = pitch;
    n.vel = vel;
    n.id = id;
    return n;
}
} // namespace mivodaw::test
