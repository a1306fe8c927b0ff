// The command palette's costs in the whole window (null audio device), with
// a songs folder of 200 songs and a persona file, median of 5 runs, as
// shares of the 33.3 ms frame (wall clock and this thread's processor time):
//   one "/" keystroke   the menu corpus rebuilt from all six menus, the key
//                       commands and the corpus ranked, the rows set and the
//                       palette painted (goal under 25 %)
//   six menus           building all six menus once (goal under 10 %)
//
//   xvfb-run -a bench_palette
#include "BenchFigures.h"
#include "ScratchProject.h"
#include "base/Env.h"
#include "mainwindow/MainComponent.h"

using namespace mivodaw;

int main()
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    bench::quietWindowSwitches();
    const auto root = bench::makeScratchProject ("mivodaw_bench_palette");
    const auto songs = root.getChildFile ("songs");
    const auto demo = juce::File (MIVODAW_BENCH_SOURCE_ROOT).getChildFile ("songs/demo_track.json");
    demo.copyFileTo (songs.getChildFile ("demo_track.json"));
    for (int i = 0; i < 199; ++i)
        songs.getChildFile ("song_" + juce::String (i).paddedLeft ('0', 3) + ".json").replaceWithText ("{}");
    juce::String personas = "{";
    for (const char* p : { "producer", "mentor", "rival", "session", "minimal" })
        personas << (personas.length() > 1 ? ", " : "") << "\"" << p << "\": {\"label\": \"" << p
                 << "\", \"desc\": \"a behavioural contract with a description long enough to be cut\"}";
    personas << "}";
    root.getChildFile ("agent/personas.json").replaceWithText (personas);
    base::envSet ("MIVODAW_SONG", "demo_track");

    auto window = std::make_unique<MainComponent>();
    window->afterSongOpened();
    window->setSize (1440, 900);
    juce::Image canvas (juce::Image::ARGB, 1440, 900, true);

    int rows = 0;
    const auto keystroke = bench::medianMs ([&]
    {
        window->paletteDesk.show ("/lo");
        auto& drop = window->paletteDrop;
        rows = (int) drop.rows.size();
        juce::Graphics g (canvas);
        drop.paintEntireComponent (g, true);
    });
    int items = 0;
    const auto menus = bench::medianMs ([&]
    {
        items = 0;
        for (int i = 0; i < 6; ++i)
            items += window->getMenuForIndex (i, {}).getNumItems();
    });

    std::printf ("\n== command palette (null device, %d songs, median of %d) ==\n", 200, bench::runs);
    bench::report ("one \"/\" keystroke", keystroke);
    std::printf ("  (%d rows of %d corpus records; goal under 25 %%)\n", rows, (int) window->paletteDesk.menuCorpus.size());
    bench::report ("building the six menus", menus);
    std::printf ("  (%d top-level items; goal under 10 %%)\n", items);
    window.reset();
    root.deleteRecursively();
    return 0;
}
