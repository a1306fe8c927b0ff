#pragma once
// Songs and services for the studio tests: a scratch project root, songs
// written into it, a fake clock.
#include "TestSupport.h"
#include "song/SongFile.h"
#include "studio/Studio.h"
#include "Support/FakeClocks.h"
#include "theme/UiClock.h"
#include <gtest/gtest.h>

namespace mivodaw::test
{
// A small song: `tracks` faust tracks of one note each.
inline Song smallSong (int tracks = 2, double bpm = 120.0)
{
    Song s;
    s.bpm = bpm;
    s.lengthBars = 4;
    for (int i = 0; i < tracks; ++i)
    {
        SongTrack t;
        t.id = t.name = "T" + juce::String (i);
        t.sourceRef = "test_sine";
        SongNote n;
        n.start = i;
        n.len = 1;
        t.notes.push_back (n);
        s.tracks.push_back (t);
    }
    return s;
}

// A project root with a songs folder.
inline juce::File makeProjectRoot()
{
    auto root = makeTempFolder ("project");
    root.getChildFile ("songs").createDirectory();
    root.getChildFile ("agent").createDirectory();
    root.getChildFile ("agent/sidecar.py").create();
    return root;
}
} // namespace mivodaw::test
