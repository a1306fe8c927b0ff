// The chat transcript's costs on a 400-entry transcript of mixed kinds (a
// third of them long messages) 420 px wide, images only, no window; min and
// median of 5 runs, as a share of the 33.3 ms frame:
//   BM_TranscriptPaint400   the visible 900 px painted
//   BM_TranscriptAppend     one activity line into 399 entries
//   BM_TranscriptTrim       the 401st line (the oldest 100 trimmed, all laid out again)
//   BM_StreamChunk          one chunk growing a 6,000-character live reply
//   BM_TranscriptResize     every entry laid out again at a new width
//   bench_chat
#include "chat/TranscriptPainter.h"
#include "theme/MivoLookAndFeel.h"
#include <algorithm>
#include <cstdio>

namespace
{
constexpr int runs = 5;
constexpr double frameMs = 1000.0 / 30.0;

struct Figures
{
    double min = 0, median = 0;
};

template <typename Setup, typename Fn>
Figures measure (Setup&& setup, Fn&& fn)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
    {
        setup();
        const double t0 = juce::Time::getMillisecondCounterHiRes();
        fn();
        times.push_back (juce::Time::getMillisecondCounterHiRes() - t0);
    }
    std::sort (times.begin(), times.end());
    return { times.front(), times[times.size() / 2] };
}

void report (const char* name, Figures f)
{
    std::printf ("%-24s min %8.3f ms (%6.2f %%)  median %8.3f ms (%6.2f %%) of the frame\n", name, f.min, 100.0 * f.min / frameMs,
                 f.median, 100.0 * f.median / frameMs);
}

juce::String longMessage (int i)
{
    juce::String s;
    for (int line = 0; line < 24; ++line)
        s << "Step " << line << " of reply " << i << ": the **producer** explains why the `pad` opens and the keys move up.\n";
    return s;
}

void fill (ChatModel& m, int count)
{
    m.clearTranscript();
    m.width = 408;
    for (int i = 0; m.entries.size() < (size_t) count; ++i)
    {
        switch (i % 6)
        {
            case 0: m.addLine (1, longMessage (i)); break;
            case 1: m.addLine (0, "ask " + juce::String (i) + " - make the chorus brighter and wider"); break;
            case 2: m.addLine (4, "[ui] status " + juce::String (i)); break;
            case 3: m.addLine (1, longMessage (i)); break;
            case 4: m.addLine (5, "the render of take " + juce::String (i) + " failed - press RETRY"); break;
            default: m.addLine (6, "take " + juce::String (i), { "Keys", "Pad" }); break;
        }
    }
    while ((int) m.entries.size() > count)
        m.entries.pop_back();
    m.layoutAllEntries();
}
} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    MivoLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);

    ChatModel m;
    m.keptTurns = 1000; // keep every turn open: the worst case for painting
    fill (m, 400);
    juce::Image image (juce::Image::ARGB, 420, 900, true);
    const float scrollTop = m.totalHeight - 900;
    report ("BM_TranscriptPaint400", measure ([] {}, [&]
    {
        juce::Graphics g (image);
        g.setOrigin (0, -(int) scrollTop);
        g.reduceClipRegion (0, (int) scrollTop, 420, 900);
        chatpaint::paintTranscript (g, m, { scrollTop, true, 0 });
    }));

    report ("BM_TranscriptAppend", measure ([&] { fill (m, 399); }, [&] { m.logLine ("[ui] one more line"); }));
    report ("BM_TranscriptTrim", measure ([&] { fill (m, 400); }, [&] { m.logLine ("[ui] the 401st line"); }));

    const auto reply = juce::String::repeatedString ("lorem ipsum dolor sit amet, ", 215).substring (0, 6000);
    report ("BM_StreamChunk", measure ([&]
    {
        fill (m, 399);
        m.setStreamingText (reply.substring (0, 5900), false);
    }, [&] { m.setStreamingText (reply, false); }));

    // Each run lays out at a width not seen before (nothing measured earlier helps).
    int width = 430;
    report ("BM_TranscriptResize", measure ([&] { width += 7; }, [&]
    {
        m.width = width;
        m.layoutAllEntries();
    }));

    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    return 0;
}
