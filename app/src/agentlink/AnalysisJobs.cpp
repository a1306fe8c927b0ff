/*
 * Runs two analysis tools as child processes, one for the loudness of a song's render and one for
 * its energy curve, and works out the gain that levels a take against the base. A job is started
 * by measure or refresh and then polled until its process ends. The drain is attached right after
 * a start and collects the output, which is parsed at the end. Before a restart the drain is
 * stopped, since it still belongs to the previous run.
 */
#include "agentlink/AnalysisJobs.h"
#include "agentlink/ExchangeFolder.h"
#include "agentlink/ToolJson.h"

namespace mivodaw
{
LevelMatch levelMatchFor (double baseLufs, bool hearingTake, bool takeHasReading, double takeLufs, bool takeAutomatesMasterGain)
{
    LevelMatch m;
    if (hearingTake && takeHasReading && ! takeAutomatesMasterGain)
    {
        // The gain in dB that brings the take to the base: base -14 and take -9 give -5. A take at
        // -30 would need 16 and is held at 12.
        m.match = juce::jlimit (-12.0, 12.0, baseLufs - takeLufs);
        m.active = true;
    }
    return m;
}

// Answers true only when the indicator changed, so the caller can skip needless repaints. A match
// of 0.05 dB or less is not lit, and waiting shows only while no match is active.
bool updateMatchIndicator (MatchIndicator& deck, const LevelMatch& m, bool levelMatchOn, bool waiting)
{
    const bool lit = m.active && std::abs (m.match) > 0.05;
    waiting = waiting && ! m.active;
    if (lit == deck.active && levelMatchOn == deck.on && std::abs (deck.gainDb - m.match) < 0.01 && waiting == deck.waiting)
        return false;
    deck = { lit, levelMatchOn, m.match, waiting };
    return true;
}

//==============================================================================
BaseEars::BaseEars() : nowMs ([] { return juce::Time::getMillisecondCounter(); }) {}

BaseEars::~BaseEars()
{
    process.kill();
    drain.release (2000);
}

bool BaseEars::measure (const juce::File& root, const juce::String& songName)
{
    if (busy || songName.isEmpty())
        return false;

    const auto render = root.getChildFile ("songs").getChildFile (songName + ".wav");
    if (! render.existsAsFile())
    {
        // Forgetting the key as well lets a render that appears later be measured.
        has = false;
        key.clear();
        return false;
    }

    // Name plus modification time: a new render of the same song is measured again, an unchanged
    // one is not. The key is stored only after a successful start, so a failed start is retried on
    // the next call.
    const auto newKey = songName + "@" + juce::String (render.getLastModificationTime().toMilliseconds());
    if (newKey == key)
        return false;

    drain.stopThread (2000);
    if (! process.start ({ pythonExe (root), root.getChildFile ("tools/analyze2.py").getFullPathName(), render.getFullPathName() }))
        return false;
    drain.attach (process);
    busy = true;
    key = newKey;
    startedMs = nowMs();
    return true;
}

// Call only while busy; with no process running it goes straight to the finishing steps and
// replaces the reading.
bool BaseEars::poll()
{
    if (process.isRunning())
    {
        // The unsigned 32-bit difference survives the counter's wrap: a start at 4294967000 and a
        // now of 500 give 796 ms.
        if ((std::uint32_t) (nowMs() - startedMs) <= maxRunMs)
            return false;
        process.kill(); // a tool that hangs never holds the job
    }

    busy = false;
    auto output = drain.takeText (2000);
    // What the drain collected comes first, then whatever is left in the pipe, so the JSON stays
    // in order.
    output += process.readAll (500);
    const auto result = parseToolJson (output);
    const auto value = result.getProperty ("lufs_integrated", {});
    has = isJsonObject (result) && isJsonNumber (value);
    if (has)
        lufs = (double) value;
    return true;
}

//==============================================================================
EnergyJob::~EnergyJob()
{
    process.kill();
    drain.release (2000);
}

// Unlike measure, this replaces a run in progress. The generation rises with each successful
// start, which turns polls made for an earlier run stale.
bool EnergyJob::refresh (const juce::File& root, const juce::String& songName)
{
    if (songName.isEmpty())
        return false;
    process.kill();
    drain.stopThread (2000);
    if (! process.start ({ pythonExe (root), root.getChildFile ("tools/energy_curve.py").getFullPathName(), songName }))
        return false;
    drain.attach (process);
    ++generation;
    return true;
}

EnergyJob::Poll EnergyJob::poll (juce::uint32 forGeneration, int& attempts, bool firstPoll, std::vector<float>& curve)
{
    if (forGeneration != generation)
        return Poll::stale;

    if (process.isRunning())
    {
        // The first poll is not counted, so a run gets maxAttempts further polls before it is
        // killed and reported as done with an empty curve.
        if (firstPoll || ++attempts <= maxAttempts)
            return Poll::again;
        process.kill();
        drain.takeText (2000);
        curve.clear();
        return Poll::done;
    }

    auto output = drain.takeText (2000);
    output += process.readAll (500);
    curve = parseCurve (output);
    return Poll::done;
}

std::vector<float> EnergyJob::parseCurve (const juce::String& output)
{
    std::vector<float> curve;
    for (auto& line : juce::StringArray::fromLines (output))
    {
        if (! line.startsWith ("ENERGY_JSON "))
            continue;
        // 12 is the length of the marker with its space. Lines without the marker are skipped, so
        // the tool may print other text around the curve.
        const auto v = parseToolJson (line.substring (12));
        const auto values = v.getProperty ("curve", {});
        if (auto* a = values.getArray(); a != nullptr && isJsonObject (v))
            for (auto& x : *a)
                curve.push_back ((float) (double) x);
    }
    return curve;
}
} // namespace mivodaw
