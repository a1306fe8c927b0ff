// What the engine-room flip panel costs at 1600 x 198 with a generated song
// of 64 tracks (notes, automation, sends to four returns, three effects each),
// five runs each, the fastest and the median, as shares of the 33.3 ms frame:
//   flip screen    the kept screen drawn anew, front face (goal < 50 %)
//   flip back      the kept screen drawn anew, routing back (report)
//   flip overlay   a paint over a warm kept screen, as at 30 Hz (goal < 5 %)
//   xvfb-run -a bench_flip
#include "BenchFigures.h"
#include "factory/FactoryPort.h"
#include "theme/MivoLookAndFeel.h"
#include <cstdio>

using namespace mivodaw;

namespace
{
constexpr int numTracks = 64, numBuses = 4, width = 1600, height = 198;

Song flipSong()
{
    Song s;
    s.bpm = 124;
    s.lengthBars = 64;
    s.sections = { { "Intro", 0.0 }, { "Verse", 8.0 }, { "Chorus", 24.0 }, { "Break", 40.0 }, { "Outro", 56.0 } };
    for (int j = 0; j < numBuses; ++j)
    {
        SongBus b;
        b.id = "bus" + juce::String (j);
        s.buses.push_back (b);
    }
    for (int t = 0; t < numTracks; ++t)
    {
        SongTrack tr;
        tr.name = "Track " + juce::String (t);
        tr.gainDb = -12.0 + (t % 9);
        for (int k = 0; k < 512; ++k)
        {
            SongNote n;
            n.start = k * 0.5;
            n.len = 0.4;
            n.pitch = 48 + (k * 7 + t) % 24;
            n.vel = 0.5 + 0.5 * ((k + t) % 5) / 4.0;
            tr.notes.push_back (n);
        }
        SongAuto lane;
        lane.target = "gain";
        for (int k = 0; k < 32; ++k)
            lane.points.push_back ({ k * 8.0, 0.5 + 0.4 * std::sin (k * 0.7 + t), 0.0 });
        tr.automation.push_back (lane);
        for (const char* id : { "fx_delay", "comp", "fx_reverb" })
        {
            SongFx f;
            f.id = id;
            tr.fx.push_back (f);
        }
        tr.sends.push_back ({ "bus" + juce::String (t % numBuses), -6.0 });
        s.tracks.push_back (tr);
    }
    return s;
}

void flipRow (const char* name, const bench::Both& b, const char* goal) { bench::reportBoth (name, b, goal, 12); }
} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    MivoLookAndFeel lnf;
    juce::LookAndFeel::setDefaultLookAndFeel (&lnf);
    const auto song = flipSong();
    FactoryPort port;
    port.setSize (width, height);
    port.song = &song;
    port.selectedTrack = 2;
    port.playing = true;
    port.levelDb = -9.0f;
    juce::Image screen (juce::Image::ARGB, width, height, true);
    auto paint = [&] {
        juce::Graphics g (screen);
        port.paint (g);
    };
    paint(); // fonts, the brushed tile and the glass made once
    flipRow ("flip screen", bench::timedBoth (paint, [&] { port.screenDirty = true; }), "< 50 %");
    int tick = 0;
    auto advance = [&] {
        ++tick;
        port.playheadBeat = 0.25 * tick;
        port.glowPhase = std::fmod (0.05f * (float) tick, juce::MathConstants<float>::twoPi);
        port.sweepPhase = std::fmod (0.0035f * (float) tick, 1.0f);
        port.levelHistory[(size_t) (tick % 96)] = -20.0f + (float) (tick % 12);
    };
    flipRow ("flip overlay", bench::timedBoth (paint, advance), "< 5 %");
    port.flipProgress = 1.0f;
    flipRow ("flip back", bench::timedBoth (paint, [&] { port.screenDirty = true; }), "report");
    std::printf ("kept screen drawn %d times\n", port.screenRenders);
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    return 0;
}
