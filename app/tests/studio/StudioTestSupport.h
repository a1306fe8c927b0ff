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
// The status line as a test reads it: each text it is set to, and each
// error card's title (a notice of level 2 and up).
inline studio::Connection hearStatus (studio::StatusLine& line, std::function<void (const juce::String&)> status,
                                      std::function<void (const juce::String&)> card = {})
{
    return line.listen ([status = std::move (status), card = std::move (card)] (const studio::StatusNotice& n)
    {
        if (n.kind == studio::StatusNotice::Kind::status ? status != nullptr : card != nullptr)
            (n.kind == studio::StatusNotice::Kind::status ? status : card) (n.text);
    });
}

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

// Sixteen small tracks named so that the lanes fall into families by their
// names' words (past twelve tracks they do).
inline Song familySong()
{
    auto s = smallSong (16);
    const auto names = juce::StringArray::fromTokens ("Kick,Snare,Hats,Bass,Lead Vocal,Vox Double,Choir,Pad,Sketch 1,Sketch 2,Keys,"
                                                      "Spectral A,Spectral B,Strings,Sub Bass,FX",
                                                      ",", "");
    for (size_t i = 0; i < s.tracks.size(); ++i)
        s.tracks[i].id = s.tracks[i].name = names[(int) i];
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
