#pragma once
// A studio without a window, for the tests that bind a panel over the
// services: a scratch home and project root of its own, the null audio
// device, no sidecar, a fake clock, the window's operations over the studio,
// and the status line's texts as they are set.
#include "StudioTestSupport.h"
#include "studio/WindowActions.h"

namespace mivodaw::test
{
struct BareStudioFixture : ::testing::Test
{
    ScopedEnv nullAudio { "MIVODAW_NULL_AUDIO", "1" };
    ScopedEnv noSidecar { "MIVODAW_NO_SIDECAR", "1" };
    ScopedEnv snapshot { "MIVODAW_SNAPSHOT", nullptr };
    juce::File home = makeTempFolder ("home");
    ScopedEnv homeEnv { "HOME", home.getFullPathName().toRawUTF8() };
    juce::File root = makeProjectRoot();
    ScopedEnv rootEnv { "MIVODAW_ROOT", root.getFullPathName().toRawUTF8() };
    FakeClock clock;
    studio::Studio studio { base::ProjectPaths { root } };
    studio::WindowActions actions { studio };
    juce::StringArray statuses;
    studio::Connection heard = hearStatus (studio.statusLine, [this] (const juce::String& s) { statuses.add (s); });

    // The song saved as the root's "demo" and opened on the null device, as
    // the window opens one.
    void openDemoSong (const Song& song)
    {
        auto& session = studio.songSession;
        session.song = song;
        session.songFile = root.getChildFile ("songs/demo.json");
        session.songName = "demo";
        saveSong (session.song, session.songFile);
        studio.engine.createEngine (studio.paths, true);
        studio.engine.rebuildEngine (session.song);
    }

    // The open song's track names, in order.
    juce::StringArray trackNames() const
    {
        juce::StringArray names;
        for (const auto& t : studio.songSession.song.tracks)
            names.add (t.name);
        return names;
    }

    juce::String lastStatus() const { return statuses.isEmpty() ? juce::String() : statuses[statuses.size() - 1]; }
};
} // namespace mivodaw::test
