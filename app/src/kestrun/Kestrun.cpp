/*
 * Turns a command line into a mixed WAV, a folder of stems or an updated plug-in list, and answers
 * with text lines and an exit code. run picks the command; both render commands load the song,
 * build an engine and then an edit on it, and hand that edit to renderEditToWav, which inspects
 * the audio block by block and decides when to stop. Errors travel up as juce::Result until fail
 * prints them. Figures for the closing line come back through RenderSummary and ScanSummary.
 */
#include "kestrun/Kestrun.h"
#include "base/Env.h"
#include "base/AppRoot.h"
#include "base/WholeFile.h"
#include "bridge/BridgeRoutines.h"
#include "bridge/EditBuilder.h"
#include "bridge/EngineBehaviour.h"
#include "bridge/ProgramEngine.h"
#include "plugins/FaustCoreCommon.h"
#include "song/SongFile.h"
#include <cmath>
#include <unistd.h>

namespace mivodaw::kestrun
{
namespace
{
// Prints "<what> <n>%" each time another tenth is done.
struct TenthsReporter
{
    TenthsReporter (const LineSink& o, juce::String w) : out (o), what (std::move (w)) {}

    void operator() (double fraction)
    {
        // The small addend keeps a fraction that rounding left just under a tenth from being
        // floored to the one below.
        const int tenth = juce::jlimit (0, 10, (int) std::floor (fraction * 10.0 + 1.0e-9));

        // A jump prints every tenth it passes: from 10%, a fraction of 0.35 prints 20% and 30%. A
        // fraction that repeats or falls back prints nothing.
        while (reported < tenth)
        {
            ++reported;
            out ("kestrun: " + what + " " + juce::String (reported * 10) + "%");
        }
    }

    // Held by reference, so the sink must outlive the reporter.
    const LineSink& out;
    juce::String what;
    int reported = 0;
};

juce::String dbText (float gain)
{
    // Zero has no logarithm, so silence gets its own text. A gain of 0.5 reads "-6.0 dBFS".
    return gain > 0.0f ? juce::String (juce::Decibels::gainToDecibels (gain), 1) + " dBFS" : juce::String ("-inf dBFS");
}

juce::String realTimeFactor (double audioSeconds, double wallSeconds)
{
    // 120 s of audio rendered in 4 s reads "30.0x real time"; a wall time of zero would divide by
    // zero.
    return wallSeconds > 0.0 ? juce::String (audioSeconds / wallSeconds, 1) + "x real time" : juce::String ("instant");
}

juce::Result loadSongFile (const juce::String& path, Song& song)
{
    // getChildFile returns an absolute path as it is, so relative and absolute arguments both
    // work.
    const juce::File file (juce::File::getCurrentWorkingDirectory().getChildFile (path));

    if (! file.existsAsFile())
        return juce::Result::fail ("no song file " + file.getFullPathName());

    juce::String refusal;
    // loadSong can fail without a reason, so an empty refusal selects the general message.
    if (! loadSong (file, song, refusal))
        return juce::Result::fail (refusal.isNotEmpty() ? "refused the song " + file.getFullPathName() + ": " + refusal
                                                        : "cannot read the song " + file.getFullPathName()
                                                              + " (not a song file, or it has no track)");

    return juce::Result::ok();
}

// `what` becomes part of the "render failed" or "scan failed" text that callers look for, which is
// why runStems passes "render" although its progress lines say "stems".
int fail (const LineSink& out, const juce::String& what, const juce::String& reason)
{
    out ("kestrun: " + what + " failed: " + reason);
    return 1;
}

int runRender (const juce::String& songPath, const juce::String& outPath, const LineSink& out)
{
    Song song;

    if (const auto loaded = loadSongFile (songPath, song); loaded.failed())
        return fail (out, "render", loaded.getErrorMessage());

    // Declared before the edit, so the engine is destroyed after the edit built on it.
    auto engine = createRenderEngine();
    juce::StringArray problems;
    auto edit = buildEdit (*engine, song, &problems);

    // Problems met while building the edit are only reported; the render goes on.
    for (const auto& p : problems)
        out ("kestrun: note: " + p);

    const auto destination = juce::File::getCurrentWorkingDirectory().getChildFile (outPath);
    TenthsReporter progress (out, "render");
    RenderSummary summary;
    // std::ref keeps the count of printed tenths in this one reporter instead of in a copy. The
    // empty track list selects the whole mix.
    const auto rendered = renderEditToWav (*edit, songEndSeconds (song, *edit), destination, {}, true, std::ref (progress), summary);
    edit.reset();

    if (rendered.failed())
        return fail (out, "render", rendered.getErrorMessage());

    // A peak above 1.0 is over full scale, which 24-bit samples cannot hold, hence the CLIPPED
    // mark; exactly 1.0 is not marked.
    out ("kestrun: rendered " + destination.getFullPathName() + " (" + juce::String (summary.seconds, 1) + " s, 48000 Hz 24-bit stereo, peak "
         + dbText (summary.peak) + (summary.peak > 1.0f ? " CLIPPED" : "") + ", rms " + dbText ((float) summary.rms) + ", "
         + realTimeFactor (summary.seconds, summary.renderSeconds) + ")");
    return 0;
}

int runStems (const juce::String& songPath, const juce::String& folderPath, const LineSink& out)
{
    Song song;

    if (const auto loaded = loadSongFile (songPath, song); loaded.failed())
        return fail (out, "render", loaded.getErrorMessage());

    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (folderPath);

    if (! folder.createDirectory())
        return fail (out, "render", "cannot create the folder " + folder.getFullPathName());

    auto engine = createRenderEngine();
    juce::StringArray problems;
    auto edit = buildEdit (*engine, song, &problems);

    for (const auto& p : problems)
        out ("kestrun: note: " + p);

    const auto tracks = audio::getAudioTracks (*edit);
    const double end = songEndSeconds (song, *edit);
    TenthsReporter progress (out, "stems");
    double seconds = 0.0, wall = 0.0;
    float peak = 0.0f;

    // Each stem is a full render of its own with the master plug-ins off. The first failure ends
    // the command, and stems finished before it stay in the folder.
    for (int i = 0; i < tracks.size(); ++i)
    {
        const auto file = folder.getChildFile (stemFileName (i, tracks[i]->getName()));
        RenderSummary summary;
        // Maps one stem's 0..1 onto the whole job: with 4 tracks, halfway through the second gives
        // (1 + 0.5) / 4 = 0.375.
        const auto rendered = renderEditToWav (*edit, end, file, { tracks[i]->itemID }, false,
                                               [&] (double f) { progress ((i + f) / (double) tracks.size()); }, summary);

        if (rendered.failed())
            return fail (out, "render", "stem " + file.getFileName() + ": " + rendered.getErrorMessage());

        // Both times are summed over the stems, so the factor compares total audio with total
        // work: three 60 s stems at 2 s each give 180 / 6 = 30.0x.
        seconds += summary.seconds;
        wall += summary.renderSeconds;
        peak = juce::jmax (peak, summary.peak);
    }

    // Prints the tenths not yet reported, which is all of them when the edit has no tracks.
    progress (1.0);
    out ("kestrun: wrote " + juce::String (tracks.size()) + " stems to " + folder.getFullPathName() + " (loudest peak "
         + dbText (peak) + ", " + realTimeFactor (seconds, wall) + ")");
    return 0;
}

int runScan (const LineSink& out)
{
    juce::VST3PluginFormat vst3;
    TenthsReporter progress (out, "scan");
    ScanSummary summary;
    const auto paths = projectPaths();
    const auto scanned = scanPlugins (vst3.getDefaultLocationsToSearch(), paths.pluginListFile(), paths.pluginScanPedalFile(),
                                      std::ref (progress), summary);

    if (scanned.failed())
        return fail (out, "scan", scanned.getErrorMessage());

    // The same reporter went to the scan through std::ref, so this adds only the tenths still
    // missing.
    progress (1.0);
    out ("kestrun: scanned VST3 plug-ins: " + juce::String (summary.numTypes) + " known (" + juce::String (summary.numNew) + " new, "
         + juce::String (summary.numFailed) + " failed to load, " + juce::String (summary.numBlacklisted)
         + " skipped after a crash) -> " + paths.pluginListFile().getFullPathName());
    return 0;
}

const char* usage = "usage: kestrun render <song.json> <out.wav> | render-stems <song.json> <folder> | scan-plugins";
} // namespace

//==============================================================================
juce::File useScratchExchangeFolderUnlessSet()
{
    // The empty File tells run that there is nothing to delete, so a folder chosen by the caller
    // is left alone.
    if (base::envIsSet ("MIVODAW_IPC"))
        return {};

    // The process id keeps renders running at the same time in separate folders.
    auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile ("kestrun-ipc-" + juce::String ((int) ::getpid()));
    folder.createDirectory();
    ::setenv ("MIVODAW_IPC", folder.getFullPathName().toRawUTF8(), 1);
    return folder;
}

base::ProjectPaths projectPaths()
{
    return { appRoot() };
}

std::unique_ptr<audio::Engine> createRenderEngine()
{
    return createProgramEngine (projectPaths(), false);
}

double songEndSeconds (const Song& song, const audio::Edit& edit)
{
    // The length goes from song beats to the edit's beats and then through its tempo sequence, so
    // tempo changes count towards the seconds.
    return edit.tempoSequence.toTime (toWorldBeat (song, songLengthInBeats (song)));
}

juce::String stemFileName (int index, const juce::String& name)
{
    // Index 0 gives "01" and index 99 gives "100". The number also keeps tracks with equal names
    // in separate files.
    const auto number = juce::String (index + 1).paddedLeft ('0', 2);
    // createLegalFileName drops colons, so they become spaces first: "bus:3" turns into "bus 3",
    // not "bus3".
    auto legal = juce::File::createLegalFileName (name.replaceCharacter (':', ' ')).trim();

    // A name made only of dots ends up empty here and falls back to "track".
    while (legal.startsWith ("."))
        legal = legal.substring (1);

    return number + " " + (legal.isEmpty() ? juce::String ("track") : legal) + ".wav";
}

juce::Result renderEditToWav (audio::Edit& edit, double songEnd, const juce::File& destination,
                              const juce::Array<audio::EditItemID>& tracks, bool useMasterPlugins,
                              const std::function<void (double)>& progress, RenderSummary& summary)
{
    audio::Renderer::Parameters p (edit);
    p.destFile = destination;
    // The latest possible end: a 200 s song is rendered to 204 s at most, and the block callback
    // usually has to see silence to stop sooner.
    p.time = { 0.0, juce::jmax (0.0, songEnd) + maxTailSeconds };
    p.sampleRateForAudio = sampleRate;
    p.blockSizeForAudio = blockSize;
    p.bitDepth = bitDepth;
    p.tracksToDo = tracks;
    p.useMasterPlugins = useMasterPlugins;

    const auto endSample = audio::timeToSample (songEnd, sampleRate);
    const auto silenceSamples = (juce::int64) (silenceWindowSeconds * sampleRate);
    // Both counters live outside the callback because a quiet run can span several blocks.
    juce::int64 seen = 0, quietRun = 0;
    double sumSquares = 0.0;
    float peak = 0.0f;
    const auto started = juce::Time::getMillisecondCounterHiRes();

    // Progress, the non-finite check and the stop once the tail has gone quiet.
    const auto result = audio::Renderer::renderToFile (p, [&] (const juce::AudioBuffer<float>& block, int start, int num)
    {
        for (int i = 0; i < num; ++i)
        {
            const float l = block.getSample (0, start + i), r = block.getSample (1, start + i);

            // Must come before the level checks: comparisons with NaN are false, so a NaN would
            // slip past the runaway test.
            if (! std::isfinite (l) || ! std::isfinite (r))
                return audio::Renderer::BlockVerdict::fail ("the mix went non-finite at "
                                                            + juce::String ((double) (seen + i) / sampleRate, 3) + " s");

            const float m = juce::jmax (std::abs (l), std::abs (r));

            if (m > plugins::runawayLevel)
                return audio::Renderer::BlockVerdict::fail ("the mix went past +" + juce::String (juce::roundToInt (juce::Decibels::gainToDecibels (plugins::runawayLevel)))
                                                            + " dBFS at "
                                                            + juce::String ((double) (seen + i) / sampleRate, 3) + " s");
            peak = juce::jmax (peak, m);
            // Averages the two channels' power: 0.5 on both sides adds 0.25 per sample, 0.5 on one
            // side only adds 0.125.
            sumSquares += 0.5 * ((double) l * l + (double) r * r);
            // One sample at or above the threshold in either channel starts the count again.
            quietRun = m < silenceThreshold ? quietRun + 1 : 0;
        }

        // Advanced after the loop, so that seen + i in the messages above is the position from the
        // start of the render.
        seen += num;

        // An empty song has endSample 0 and would divide by zero. During the tail the value stays
        // at 1.
        if (progress && endSample > 0)
            progress (juce::jmin (1.0, (double) seen / (double) endSample));

        // Silence inside the song never stops the render. A quiet run that began before the end
        // does count, so a song that fades out early can stop at the first block reaching its end.
        if (seen >= endSample && quietRun >= silenceSamples)
            return audio::Renderer::BlockVerdict::finish();

        return audio::Renderer::BlockVerdict::carryOn();
    });

    if (progress)
        progress (1.0);

    if (result.failed())
        return result.outcome;

    // Filled only on success; a failed render leaves the caller's summary as it was.
    summary.numSamples = result.numSamples;
    summary.peak = peak;
    summary.seconds = (double) result.numSamples / sampleRate;
    summary.rms = result.numSamples > 0 ? std::sqrt (sumSquares / (double) result.numSamples) : 0.0;
    summary.renderSeconds = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
    return juce::Result::ok();
}

juce::Result scanPlugins (const juce::FileSearchPath& folders, const juce::File& cacheFile, const juce::File& deadMansPedal,
                          const std::function<void (double)>& progress, ScanSummary& summary)
{
    juce::KnownPluginList list;

    // Without a readable cache the list starts empty, and every plug-in found counts as new.
    if (auto xml = juce::parseXML (cacheFile))
        list.recreateFromXml (*xml);

    const int before = list.getNumTypes();
    juce::VST3PluginFormat vst3;
    juce::PluginDirectoryScanner scanner (list, vst3, folders, true, deadMansPedal, false);
    juce::String name;

    // Passing true skips files whose listed entry is still up to date, so a repeated scan loads
    // only new or changed plug-ins.
    while (scanner.scanNextFile (true, name))
        if (progress)
            progress (scanner.getProgress());

    summary.numTypes = list.getNumTypes();
    // 12 types before and 15 after give 3 new; a list that shrank gives 0, not a negative count.
    summary.numNew = juce::jmax (0, summary.numTypes - before);
    summary.numFailed = scanner.getFailedFiles().size();
    summary.numBlacklisted = list.getBlacklistedFiles().size();

    auto xml = list.createXml();

    if (xml == nullptr || ! cacheFile.getParentDirectory().createDirectory())
        return juce::Result::fail ("cannot write " + cacheFile.getFullPathName());

    base::WholeFileWriter file (cacheFile);

    if (! file.openedOk())
        return juce::Result::fail (file.getOpenError());

    xml->writeTo (*file.getStream());
    // The write takes effect only through commit, whose result is returned so that a failure there
    // fails the scan.
    return file.commit();
}

int run (const juce::StringArray& args, const LineSink& out)
{
    // StringArray returns an empty string for an index out of range, so no arguments at all ends
    // in "no command" below.
    const auto command = args[0];

    if (command == "render" || command == "render-stems")
    {
        if (args.size() != 3)
            return fail (out, "render", juce::String ("wrong arguments; ") + usage);

        const auto scratch = useScratchExchangeFolderUnlessSet();
        // The code is kept while the scratch folder is deleted; by then the engine and edit, local
        // to the called function, are gone.
        const int code = command == "render" ? runRender (args[1], args[2], out) : runStems (args[1], args[2], out);

        if (scratch != juce::File())
            scratch.deleteRecursively();

        return code;
    }

    if (command == "scan-plugins")
    {
        if (args.size() != 1)
            return fail (out, "scan", juce::String ("wrong arguments; ") + usage);

        return runScan (out);
    }

    out (juce::String ("kestrun: ") + (command.isEmpty() ? "no command" : "unknown command '" + command + "'") + "; " + usage);
    return 1;
}
} // namespace mivodaw::kestrun
