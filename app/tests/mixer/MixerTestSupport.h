#pragma once
// The desk over real services (a scratch project root, the null audio device,
// a fake clock), with the lanes it reads stood in by a list of levels (one per
// lane row: the tracks, then the buses), and small helpers to paint it.
#include "../studio/StudioTestSupport.h"
#include "../theme/ThemeTestSupport.h"
#include "mixer/MixerPanel.h"
#include "theme/SheetStore.h"
#include <memory>

namespace mivodaw::test
{
struct DeskFixture : ::testing::Test
{
    ScopedEnv nullAudio { "MIVODAW_NULL_AUDIO", "1" };
    ScopedEnv snapshot { "MIVODAW_SNAPSHOT", nullptr };
    juce::File root = makeProjectRoot();
    FakeClock clock;
    studio::Studio studio { base::ProjectPaths { root } };
    std::vector<float> levels; // per lane row
    std::unique_ptr<MixerPanel> desk;

    DeskFixture()
    {
        desk = std::make_unique<MixerPanel> (studio, false);
        desk->laneCount = [this] { return (int) levels.size(); };
        desk->laneLevelDb = [this] (int row) { return juce::isPositiveAndBelow (row, (int) levels.size()) ? levels[(size_t) row] : -100.0f; };
    }

    // The song on the desk, a lane per track and bus, the desk at that size and shown.
    void show (const Song& s, int w, int h)
    {
        studio.songSession.song = s;
        levels.assign (s.tracks.size() + s.buses.size(), -100.0f);
        desk->setBounds (0, 0, w, h);
        desk->setVisible (true);
    }

    // The song opened for real: the engine builds its edit.
    void open (const Song& s, int w, int h)
    {
        if (studio.engine.getEngine() == nullptr)
            studio.engine.createEngine (studio.paths, true);
        const auto f = root.getChildFile ("songs/desk.json");
        saveSong (s, f);
        ASSERT_TRUE (studio.songSession.loadSong (f));
        studio.songSession.afterSongOpened();
        ASSERT_NE (studio.engine.getEdit(), nullptr);
        levels.assign (s.tracks.size() + s.buses.size(), -100.0f);
        desk->pluginAt = [this] (int t, int slot) { return studio.engine.trackPluginAt (t, slot); };
        desk->setBounds (0, 0, w, h);
        desk->setVisible (true);
    }

    // One paint of the whole desk (or of one area) into a picture at a scale.
    juce::Image paint (float scale = 1.0f, juce::Rectangle<int> area = {})
    {
        Canvas c (desk->getWidth(), desk->getHeight(), scale, juce::Colours::black);
        if (! area.isEmpty())
            c.g.reduceClipRegion (area);
        desk->paint (c.g);
        return c.image;
    }
};

// A track with a name, a source and a colour.
inline SongTrack deskTrack (const juce::String& name, const juce::String& source = "test_sine", const juce::String& colour = {})
{
    SongTrack t;
    t.id = t.name = name;
    t.sourceRef = source;
    t.color = colour;
    return t;
}

inline Song deskSong (int tracks, int buses)
{
    Song s;
    s.bpm = 120.0;
    s.lengthBars = 4;
    for (int i = 0; i < tracks; ++i)
        s.tracks.push_back (deskTrack ("T" + juce::String (i)));
    for (int j = 0; j < buses; ++j)
    {
        SongBus b;
        b.id = "bus" + juce::String (j);
        s.buses.push_back (b);
    }
    return s;
}

inline SongFx insert (const juce::String& id, const juce::String& type = "faustfx", bool bypass = false)
{
    SongFx fx;
    fx.id = id;
    fx.type = type;
    fx.bypass = bypass;
    return fx;
}

// With MIVODAW_SHOT_DIR set, the picture is written there as a PNG, to look at.
inline void keepShot (const juce::Image& image, const juce::String& name)
{
    if (const auto dir = juce::SystemStats::getEnvironmentVariable ("MIVODAW_SHOT_DIR", {}); dir.isNotEmpty())
    {
        const auto file = juce::File (dir).getChildFile (name + ".png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }
}
} // namespace mivodaw::test
