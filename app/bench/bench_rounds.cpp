// The round strip's refresh, which runs every 2 seconds on the message
// thread while no ruling is being engraved: 200 mapping files of three
// letters with their takes, half of them decided in a 10 MB ledger, the rest
// pending; five runs by the wall clock and by processor time, as shares of
// the 33.3 ms frame (goal under 25 %): the 2-second look with nothing
// changed, and the first look of a new strip, which reads everything.
//   bench_rounds
#include "BenchFigures.h"
#include "ScratchProject.h"
#include "ears/RoundModel.h"
#include "ears/RoundStrip.h"
#include "theme/MivoLookAndFeel.h"
#include <cstdio>

int main()
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    MivoLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    using namespace mivodaw;
    const auto root = bench::makeScratchProject ("mivodaw-bench-rounds");
    const auto rounds = root.getChildFile ("telemetry/ear_rounds"), ledger = root.getChildFile ("telemetry/ear_verdicts.jsonl");
    rounds.createDirectory();
    base::envSet ("MIVODAW_EAR_ROUNDS", rounds.getFullPathName());
    base::envSet ("MIVODAW_EAR_LEDGER", ledger.getFullPathName());

    const int count = 200;
    const juce::int64 now = juce::Time::currentTimeMillis();
    for (int i = 0; i < count; ++i)
    {
        const auto id = "round_" + juce::String (i).paddedLeft ('0', 4);
        const auto mapping = rounds.getChildFile (id + ".mapping.json");
        mapping.replaceWithText ("{\"letters\": {\"A\": \"mix_v" + juce::String (i) + "\", \"B\": \"mix_w\", \"C\": \"mix_x\"}, \"made\": "
                                 + juce::String (i) + "}");
        mapping.setLastModificationTime (juce::Time (now - (count - i) * 1000));
        for (const auto* letter : { "A", "B", "C" })
            root.getChildFile ("songs/_" + id + "_" + letter + ".wav").replaceWithText ("RIFF");
    }
    {
        juce::FileOutputStream out (ledger);
        juce::int64 written = 0;
        for (int n = 0; written < 10 * 1024 * 1024; ++n)
        {
            // The older half decided, spread through years of other rulings.
            const auto pair = n % 40 == 0 && n / 40 < count / 2 ? "round_" + juce::String (n / 40).paddedLeft ('0', 4)
                                                                 : "old_" + juce::String (n);
            const auto line = "{\"pair\": \"" + pair + "\", \"winner\": \"B\", \"verdict\": \"prefer\", \"words\": \"the low end sits "
                              "better, the top is a little glassy\", \"ts\": 1790000000.123, \"sources\": {\"A\": \"mix_a\", \"B\": \"mix_b\"}}\n";
            out << line;
            written += line.getNumBytesAsUTF8();
        }
    }

    // Written a minute ago, as a running program finds them between rulings.
    for (const auto& f : { rounds, root.getChildFile ("songs"), ledger })
        f.setLastModificationTime (juce::Time (now - 60 * 1000));

    // The first look, and every look after the folders or the ledger changed, reads them all.
    const auto first = bench::timedBoth ([&] { RoundStrip fresh (root); });
    RoundStrip strip (root);
    strip.setSize (1440, 44);
    const auto refresh = bench::timedBoth ([&] { strip.refreshRound(); });
    std::printf ("ledger %.1f MB, %d mapping files, shown %s\n", (double) ledger.getSize() / (1024.0 * 1024.0), count,
                 strip.roundId.toRawUTF8());
    bench::reportBoth ("refreshRound", refresh, "under 25 %");
    bench::reportBoth ("  a new strip's look", first, "report");
    // Its parts: the ledger read and scanned once, the folder listed.
    juce::StringArray ids;
    for (int i = 0; i < count; ++i)
        ids.add ("round_" + juce::String (i).paddedLeft ('0', 4));
    bench::reportBoth ("  ledger read + scan", bench::timedBoth ([&] { (void) ears::readLedgerPairs (ledger, ids); }), "part");
    bench::reportBoth ("  folder listing", bench::timedBoth ([&] { (void) rounds.findChildFiles (juce::File::findFiles, false, "*.mapping.json"); }), "part");
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    root.deleteRecursively();
    return 0;
}
