// Loading and saving a large song (64 tracks x 4,000 notes, automation on every
// track) against plain juce::JSON parsing and printing of the same file.
// Goal: loadSong within 1.5x of the plain parse, saveSong within 1.5x of the
// plain print (both read or write the same file the same way).
// The program's JSON reader against juce::JSON on the same text: goal at most 1.2x.
// One track of 10,000 clips of a 4-note pattern against the same 40,000 notes
// written plainly: goal within 1.5x for load and for save.
#include "LargeSong.h"
#include "song/SongFile.h"
#include "base/Json.h"
#include "base/WholeFile.h"
#include <benchmark/benchmark.h>
#include <juce_core/juce_core.h>

namespace
{
using namespace mivodaw;

// One track of clipCount clips of a 4-note pattern, expanded as a load
// expands it; or the same notes as plain notes with no patterns or clips.
constexpr int clipCount = 10000;

Song makeClipTrackSong (bool asClips)
{
    Song song;
    SongPattern p;
    p.id = "beat";
    p.lengthBeats = 4;
    for (int i = 0; i < 4; ++i)
        p.notes.push_back ({ i * 1.0, 0.5, 36 + 2 * i, 0.9 - 0.1 * i, 1.0, {} });
    song.patterns.push_back (p);

    SongTrack track;
    track.name = "Clips";
    for (int c = 0; c < clipCount; ++c)
        track.clips.push_back ({ "beat", c * 4.0, 1, {} });
    song.tracks.push_back (std::move (track));

    Song loaded;
    songFromVar (songToVar (song), loaded);
    if (! asClips)
    {
        loaded.patterns.clear();
        loaded.tracks[0].clips.clear();
        for (auto& n : loaded.tracks[0].notes)
            n.id = {};
    }
    return loaded;
}

struct Files
{
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("mivodaw_bench_song");
    juce::File source = folder.getChildFile ("large.json");
    juce::File patterned = folder.getChildFile ("patterned.json");
    juce::File clipTrack = folder.getChildFile ("clips.json");
    juce::File plainTrack = folder.getChildFile ("plain.json");
    juce::File out = folder.getChildFile ("out.json");

    Files()
    {
        folder.createDirectory();
        saveSong (makeClipTrackSong (true), clipTrack);
        saveSong (makeClipTrackSong (false), plainTrack);
        saveSong (mivodaw::bench::makeLargeSong (false), source);
        saveSong (mivodaw::bench::makeLargeSong (true), patterned);
    }
    ~Files() { folder.deleteRecursively(); }
};

Files& files()
{
    static Files f;
    return f;
}

void setBytes (benchmark::State& state, const juce::File& f)
{
    state.SetBytesProcessed ((int64_t) state.iterations() * f.getSize());
}

// Plain: read the text and parse it (the tree is freed each time, as a load frees it).
void BM_PlainParse (benchmark::State& state)
{
    for (auto _ : state)
    {
        auto doc = juce::JSON::parse (files().source.loadFileAsString());
        benchmark::DoNotOptimize (doc);
    }
    setBytes (state, files().source);
}

void BM_LoadSong (benchmark::State& state)
{
    for (auto _ : state)
    {
        Song song;
        if (! loadSong (files().source, song))
            state.SkipWithError ("load failed");
        benchmark::DoNotOptimize (song);
    }
    setBytes (state, files().source);
}

// Plain: print the parsed tree as text and write it whole, the same way saveSong writes.
void BM_PlainPrint (benchmark::State& state)
{
    const auto doc = juce::JSON::parse (files().source.loadFileAsString());
    for (auto _ : state)
    {
        juce::MemoryOutputStream out (1 << 16);
        juce::JSON::writeToStream (out, doc, false, 15);
        if (! writeFileWhole (files().out, out.getData(), out.getDataSize()))
            state.SkipWithError ("write failed");
    }
    setBytes (state, files().source);
}

void BM_SaveSong (benchmark::State& state)
{
    Song song;
    loadSong (files().source, song);
    for (auto _ : state)
        if (! saveSong (song, files().out))
            state.SkipWithError ("save failed");
    setBytes (state, files().source);
}

// The same pairs without the file system: text in, text out.
void BM_PlainParseText (benchmark::State& state)
{
    const auto text = files().source.loadFileAsString();
    for (auto _ : state)
    {
        auto doc = juce::JSON::parse (text);
        benchmark::DoNotOptimize (doc);
    }
}

void BM_ParseJsonText (benchmark::State& state)
{
    const auto text = files().source.loadFileAsString();
    for (auto _ : state)
    {
        auto doc = base::parseJson (text);
        benchmark::DoNotOptimize (doc);
    }
}

void BM_SongFromText (benchmark::State& state)
{
    const auto text = files().source.loadFileAsString();
    for (auto _ : state)
    {
        Song song;
        songFromVar (parseSongText (text), song);
        benchmark::DoNotOptimize (song);
    }
}

void BM_PlainPrintText (benchmark::State& state)
{
    const auto doc = juce::JSON::parse (files().source.loadFileAsString());
    for (auto _ : state)
    {
        auto text = juce::JSON::toString (doc, false, 15);
        benchmark::DoNotOptimize (text);
    }
}

void BM_SongToText (benchmark::State& state)
{
    Song song;
    loadSong (files().source, song);
    for (auto _ : state)
    {
        auto text = songToText (song);
        benchmark::DoNotOptimize (text);
    }
}

// The typed halves alone, on a parsed tree / a loaded song.
void BM_SongFromVarOnly (benchmark::State& state)
{
    const auto doc = juce::JSON::parse (files().source.loadFileAsString());
    for (auto _ : state)
    {
        Song song;
        songFromVar (doc, song);
        benchmark::DoNotOptimize (song);
    }
}

void BM_SongToVarOnly (benchmark::State& state)
{
    Song song;
    loadSong (files().source, song);
    for (auto _ : state)
    {
        auto doc = songToVar (song);
        benchmark::DoNotOptimize (doc);
    }
}

// Every note generated by pattern clips: the rebuild on load and the folding on save.
void BM_LoadPatternedSong (benchmark::State& state)
{
    for (auto _ : state)
    {
        Song song;
        loadSong (files().patterned, song);
        benchmark::DoNotOptimize (song);
    }
}

void BM_SavePatternedSong (benchmark::State& state)
{
    Song song;
    loadSong (files().patterned, song);
    for (auto _ : state)
        saveSong (song, files().out);
}
// One track of 10,000 pattern clips against the same notes written plainly.
void loadEach (benchmark::State& state, const juce::File& f)
{
    for (auto _ : state)
    {
        Song song;
        if (! loadSong (f, song))
            state.SkipWithError ("load failed");
        benchmark::DoNotOptimize (song);
    }
}

void saveEach (benchmark::State& state, const juce::File& f)
{
    Song song;
    loadSong (f, song);
    for (auto _ : state)
        if (! saveSong (song, files().out))
            state.SkipWithError ("save failed");
}

void BM_LoadClipTrack (benchmark::State& state) { loadEach (state, files().clipTrack); }
void BM_LoadPlainTrack (benchmark::State& state) { loadEach (state, files().plainTrack); }
void BM_SaveClipTrack (benchmark::State& state) { saveEach (state, files().clipTrack); }
void BM_SavePlainTrack (benchmark::State& state) { saveEach (state, files().plainTrack); }
} // namespace

BENCHMARK (BM_PlainParse)->Unit (benchmark::kMillisecond)->MinTime (4.0);
BENCHMARK (BM_LoadSong)->Unit (benchmark::kMillisecond)->MinTime (4.0);
BENCHMARK (BM_PlainPrint)->Unit (benchmark::kMillisecond)->MinTime (4.0);
BENCHMARK (BM_SaveSong)->Unit (benchmark::kMillisecond)->MinTime (4.0);
BENCHMARK (BM_PlainParseText)->Unit (benchmark::kMillisecond)->MinTime (4.0);
BENCHMARK (BM_ParseJsonText)->Unit (benchmark::kMillisecond)->MinTime (4.0);
BENCHMARK (BM_SongFromText)->Unit (benchmark::kMillisecond)->MinTime (4.0);
BENCHMARK (BM_PlainPrintText)->Unit (benchmark::kMillisecond)->MinTime (4.0);
BENCHMARK (BM_SongToText)->Unit (benchmark::kMillisecond)->MinTime (4.0);
BENCHMARK (BM_SongFromVarOnly)->Unit (benchmark::kMillisecond)->MinTime (4.0);
BENCHMARK (BM_SongToVarOnly)->Unit (benchmark::kMillisecond)->MinTime (4.0);
BENCHMARK (BM_LoadPatternedSong)->Unit (benchmark::kMillisecond)->MinTime (4.0);
BENCHMARK (BM_SavePatternedSong)->Unit (benchmark::kMillisecond)->MinTime (4.0);
BENCHMARK (BM_LoadClipTrack)->Unit (benchmark::kMillisecond)->MinTime (4.0);
BENCHMARK (BM_LoadPlainTrack)->Unit (benchmark::kMillisecond)->MinTime (4.0);
BENCHMARK (BM_SaveClipTrack)->Unit (benchmark::kMillisecond)->MinTime (4.0);
BENCHMARK (BM_SavePlainTrack)->Unit (benchmark::kMillisecond)->MinTime (4.0);

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    files(); // write the test files before timing starts
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
