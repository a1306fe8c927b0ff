/*
 * Runs the chord tool as a child process and turns its output into sorted chords. start replaces
 * an earlier vote, tick decides when a poll is due, and poll either waits, gives up or drains and
 * parses the output. The generation and the pending flag tie these together: a poll for another
 * generation, or after the vote ended, changes nothing.
 */
#include "agentlink/ChordVote.h"
#include "agentlink/ToolJson.h"
#include "song/ChordSymbols.h"
#include "song/SongFile.h"

namespace mivodaw
{
ChordVote::~ChordVote()
{
    process.kill();
    drain.release (2000);
}

bool ChordVote::start (const juce::File& root, const juce::String& python, const juce::String& songName, juce::uint32 now)
{
    const auto tool = root.getChildFile ("tools/chordvote.py");
    if (songName.isEmpty() || ! tool.existsAsFile())
        return false;
    // The old tool and its reader are stopped before the text is cleared, so output of the old
    // vote cannot mix with the new.
    process.kill();
    drain.stopThread (2000);
    {
        const juce::ScopedLock sl (drain.lock);
        drain.text.clear();
    }
    if (! process.start ({ python, tool.getFullPathName(), songName, "--all" }))
        return false;
    drain.attach (process);
    ++generation;
    pending = true;
    retries = 0;
    nextPollMs = now + pollMs;
    votedSong = songName;
    voted.clear();
    return true;
}

ChordVote::Step ChordVote::tick (juce::uint32 now, std::vector<SongChord>& chords)
{
    if (! pending)
        return Step::idle;
    // The signed difference survives the counter's wrap: with a due time of 50 after the wrap and
    // a clock 100 ms before it, the result is -150, so still waiting.
    if ((juce::int32) (now - nextPollMs) < 0)
        return Step::waiting;
    const auto step = poll (generation, retries, chords);
    if (step == Step::waiting)
    {
        ++retries;
        nextPollMs = now + pollMs;
    }
    return step;
}

ChordVote::Step ChordVote::poll (juce::uint32 forGeneration, int retry, std::vector<SongChord>& chords)
{
    if (forGeneration != generation || ! pending)
        return Step::idle;

    // Cleared before the running test, so the list is empty on waiting too; it holds a result only
    // on ended.
    chords.clear();
    if (process.isRunning())
    {
        // Retry 79 still waits (80 <= 80); retry 80, the 81st poll, kills the tool.
        if (retry + 1 <= maxPolls)
            return Step::waiting;
        process.kill(); // hung: the lane stays as it is
        drain.takeText (2000);
        pending = false;
        return Step::ended;
    }

    pending = false;
    auto output = drain.takeText (2000);
    output += process.readAll (500);
    chords = parseChords (output);
    voted = chords;
    return Step::ended;
}

std::vector<SongChord> ChordVote::parseChords (const juce::String& output)
{
    juce::String last;
    for (const auto& line : juce::StringArray::fromLines (output))
        if (line.startsWith ("CHORDS_JSON "))
            last = line.substring (12);

    std::vector<SongChord> chords;
    const auto v = parseToolJson (last);
    const auto* list = isJsonObject (v) ? v.getProperty ("chords", {}).getArray() : nullptr;
    if (list == nullptr)
        return chords;
    for (const auto& entry : *list)
    {
        const auto bar = entry.getProperty ("bar", {});
        const auto chord = entry.getProperty ("chord", {});
        if (! isJsonObject (entry) || ! isJsonNumber (bar) || ! chord.isString())
            continue;
        const double b = (double) bar;
        const auto text = chord.toString().trim();
        // The negated range also rejects a NaN bar.
        if (! (b >= 1.0 && b <= maxSongBars) || text.isEmpty() || text.length() > 32)
            continue;
        SongChord c;
        c.bar = b;
        c.chord = text;
        if (parseChordSymbol (text, c.root, c.pitchMask)) // as the song reads them: "N.C." is no chord
            chords.push_back (c);
    }
    // Stable, so two chords on the same bar keep the order the tool gave them.
    std::stable_sort (chords.begin(), chords.end(), [] (const SongChord& a, const SongChord& b) { return a.bar < b.bar; });
    return chords;
}
} // namespace mivodaw
