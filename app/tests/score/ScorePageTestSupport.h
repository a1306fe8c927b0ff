#pragma once
// A score page over a scratch project (its own HOME for the preferences),
// the demo songs, a fixed clock and pictures written to MIVODAW_SHOT_DIR.
#include "../mainwindow/MainWindowTestSupport.h"
#include "../studio/StudioTestSupport.h"
#include "../theme/ThemeTestSupport.h"
#include "ScoreTestSupport.h"
#include "score/ScorePage.h"
#include "song/SongFile.h"
#include "studio/Studio.h"

namespace mivodaw::test
{
inline Song demoSong (const char* name = "demo_track.json")
{
    Song s;
    loadSong (sourceRoot().getChildFile ("songs").getChildFile (name), s);
    return s;
}

struct PageFixture : ::testing::Test
{
    ScopedEnv nullAudio { "MIVODAW_NULL_AUDIO", "1" };
    juce::File home = makeTempFolder ("home");
    ScopedEnv homeEnv { "HOME", home.getFullPathName().toRawUTF8() };
    ScopedEnv snapshot { "MIVODAW_SNAPSHOT", nullptr }, pdf { "MIVODAW_SCORE_PDF", nullptr };
    FakeClock clock;
    juce::File root = makeProjectRoot();
    studio::Studio studio { base::ProjectPaths { root } };
    std::unique_ptr<ScorePage> page = std::make_unique<ScorePage> (studio);
    Song song = demoSong();

    PageFixture()
    {
        page->setSize (1440, 900);
        page->song = &song;
        page->getTitle = [] { return juce::String ("demo_track"); };
    }

    // The page made again (it reads the preferences when it is built).
    void rebuildPage()
    {
        page = std::make_unique<ScorePage> (studio);
        page->setSize (1440, 900);
        page->song = &song;
    }
    juce::Image paintPage()
    {
        juce::Image image (juce::Image::ARGB, page->getWidth(), page->getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g (image);
        page->paintEntireComponent (g, false);
        return image;
    }
};
} // namespace mivodaw::test
