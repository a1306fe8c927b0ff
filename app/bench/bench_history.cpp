// The time machine's costs, min and median of 5 runs, wall clock and this
// thread's processor time, as shares of the 33.3 ms frame:
//   BM_HistoryRows       300 git lines and 150 history tool lines parsed, the
//                        panel's rows set (goal: at most 5 %)
//   BM_HistoryPaint      the panel (1200 x 324, timeline and strips) painted
//                        warm, its strip pictures cached (goal: at most 10 %)
//   BM_HistoryPaintCold  the same right after new rows: every strip picture drawn
//   BM_HistoryPaintHover the same after the hover moved to another row: the
//                        still picture drawn again, chrome and strips cached
//   BM_FinishMidiRecording  a looped recording of 20,000 notes in three passes
//                        turned into the lane's notes and two banked takes (ms)
//   bench_history
#include "BenchFigures.h"
#include "takes/HistoryPanel.h"
#include "takes/TakeRecording.h"
#include "theme/MivoLookAndFeel.h"
#include <cstdio>

namespace
{
using namespace mivodaw;
using namespace mivodaw::bench;

const juce::StringArray lanes { "Drums", "Bass", "Keys", "Pad", "Lead", "Strings", "FX", "Vox" };

juce::String gitText()
{
    juce::String text;
    const juce::int64 now = 1772798400;
    for (int i = 0; i < 300; ++i)
        text << juce::String::toHexString (0x1000000 + i * 7919).substring (0, 7) << "|" << (now - i * 5400) << "|" << (i + 1)
             << " hours ago|" << (i % 3 == 0 ? "accept proposal on demo: take " : "tweak | by hand ") << i << "\n";
    return text;
}

juce::String toolText()
{
    juce::String text;
    const juce::int64 now = 1772798400;
    juce::Random random (7);
    for (int i = 0; i < 150; ++i)
    {
        juce::String strips;
        for (int t = 0; t < 4; ++t)
        {
            juce::String added, removed, grid;
            for (int n = 0; n < 12; ++n)
                added << (n ? "," : "") << "[" << (n * 2.5) << "," << (40 + random.nextInt (40)) << ",0.5]";
            for (int n = 0; n < 6; ++n)
                removed << (n ? "," : "") << "[" << (n * 4.0 + 1) << "," << (40 + random.nextInt (40)) << ",1]";
            for (int b = 0; b < 16; ++b)
                grid << juce::String::toHexString (random.nextInt (16));
            strips << (t ? "," : "") << "{\"n\": \"" << lanes[(i + t) % lanes.size()] << "\", \"pr\": " << (t == 3 ? 1 : 0)
                   << ", \"g\": [\"" << grid << "\"], \"a\": [" << added << "], \"r\": [" << removed << "]}";
        }
        text << "{\"sha\": \"" << juce::String::toHexString (0x2000000 + i * 104729).substring (0, 7) << "\", \"age\": \""
             << (i + 1) << " hours ago\", \"subject\": \"accept proposal on demo: take " << i << "\", \"path\": \"songs/demo.json\", "
             << "\"kind\": " << (i % 5 == 4 ? 3 : 0) << ", \"added\": 48, \"removed\": 24, \"mass\": " << (72 + i % 9)
             << ", \"epoch\": " << (now - i * 5400) << ", \"beats\": 64, \"touched\": [\"" << lanes[i % lanes.size()] << "\"], "
             << "\"strips\": [" << strips << "]}\n";
    }
    return text;
}

void show (const char* name, const Both& t)
{
    report (name, t.wall);
    std::printf ("%-24s processor time median %8.3f ms (%6.2f %%) of the frame\n", "", t.cpu.medianMs, 100.0 * t.cpu.medianMs / frameMs);
}
} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    MivoLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    {
        const auto git = gitText(), tool = toolText();
        HistoryPanel panel;
        panel.setSize (1200, 324);
        volatile std::size_t sink = 0;

        show ("BM_HistoryRows", timedBoth ([&]
        {
            auto log = takes::parseHistoryLog (git, "demo");
            panel.setRows (std::move (log.rows), "demo", false, log.summary, lanes);
            auto rows = takes::parseHistoryTool (tool);
            sink = sink + rows.size();
            panel.setRows (std::move (rows), "demo", false, {}, lanes);
        }));

        // Where the rows' time goes.
        show ("  git lines parsed", timedBoth ([&] { sink = sink + takes::parseHistoryLog (git, "demo").rows.size(); }));
        show ("  tool lines parsed", timedBoth ([&] { sink = sink + takes::parseHistoryTool (tool).size(); }));
        const auto parsed = takes::parseHistoryTool (tool);
        show ("  tool rows set", timedBoth ([&] { panel.setRows (parsed, "demo", false, {}, lanes); }));

        juce::Image image (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
        const auto paint = [&]
        {
            juce::Graphics g (image);
            panel.paintEntireComponent (g, false);
        };
        const auto rows = takes::parseHistoryTool (tool);
        show ("BM_HistoryPaintCold", timedBoth (paint, [&] { panel.setRows (rows, "demo", false, {}, lanes); }));
        panel.setCurrentSha (rows[1].sha);
        paint();
        show ("BM_HistoryPaint", timedBoth ([&]
        {
            panel.pulsePhase += 1.0f;
            paint();
        }));
        // A hover moving to another row draws the still picture again (the
        // chrome and the strip pictures stay cached): what a miss costs.
        std::vector<int> hoverRows;
        for (int i = 0; i < (int) panel.model.listItems.size() && hoverRows.size() < 3; ++i)
            if (panel.model.listItems[(size_t) i].kind == takes::HistoryModel::ListItem::commit)
                hoverRows.push_back (i);
        int hoverStep = 0;
        show ("BM_HistoryPaintHover", timedBoth (paint, [&] { panel.model.hoverItem = hoverRows[(size_t) (hoverStep++ % 3)]; }));
        std::printf ("rows %d, strip pictures cached %d\n", (int) panel.model.rows.size(), (int) panel.stripCache.size());

        Song song;
        song.lengthBars = 200.0;
        song.tracks.emplace_back().name = "Keys";
        takes::CapturedMidiClip clip;
        juce::Random random (3);
        for (int p = 0; p < 3; ++p)
        {
            auto& pass = clip.passes.emplace_back();
            const int count = p < 2 ? 6667 : 6666;
            for (int n = 0; n < count; ++n)
                pass.push_back ({ n * 0.1, 0.08, 36 + random.nextInt (60), 40 + random.nextInt (80) });
        }
        show ("BM_FinishMidiRecording", timedBoth ([&]
        {
            const auto f = takes::finishMidiRecording (song, 0, song, { clip }, true);
            sink = sink + (std::size_t) f.notesAdded + (std::size_t) f.banked;
        }));
        if (sink == 0)
            return 1;
    }
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    return 0;
}
