/*
 * Describes a song as plain text and finds the demo song on disk. The description opens with a
 * head line, goes on with those song-level parts that are present, and ends with one numbered line
 * per track. Chains, sends and automation go through the text helpers of the change summary, so
 * they read the same in both.
 */
#include "song/SongConsole.h"
#include "song/SongChanges.h"

namespace mivodaw
{
namespace
{
juce::String plural (std::size_t n, const char* one, const char* many)
{
    return juce::String ((juce::int64) n) + " " + (n == 1 ? one : many);
}

juce::String meterText (const Song& song)
{
    // Without meter entries the head line still names a meter, 4/4.
    if (song.meterMap.empty())
        return "4/4";
    juce::StringArray parts;
    // Bars are counted from 0 in the song and from 1 in the text: 3/4 at bar 8 reads "3/4 from bar
    // 9", while an entry at bar 0 shows the meter alone.
    for (const auto& p : song.meterMap)
        parts.add (juce::String (p.num) + "/" + juce::String (p.den)
                   + (p.bar > 0 ? " from bar " + compactNumber (p.bar + 1) : juce::String()));
    return parts.joinIntoString (", ");
}

juce::String sourceText (const SongTrack& t)
{
    auto s = t.sourceKind + " " + (t.sourceRef.isNotEmpty() ? t.sourceRef : juce::String ("(none)"));
    if (t.preset.isNotEmpty())
        s << " [" << t.preset << "]";
    return s;
}
} // namespace

juce::String describeSongForConsole (const Song& song)
{
    juce::StringArray lines;
    const auto endBeat = song.barToBeat (song.lengthBars);

    auto head = compactNumber (song.bpm) + " bpm, " + meterText (song) + ", " + compactNumber (song.lengthBars)
              + " bars (" + compactNumber (endBeat) + " beats)";
    if (song.key.isNotEmpty())
        head << ", key " << song.key;
    // A swing of 0.5 or less is treated as straight and left out.
    if (song.swingAmount > 0.5)
        head << ", swing " << song.swingGrid << " " << compactNumber (song.swingAmount);
    if (song.masterGainDb != 0)
        head << ", master " << compactNumber (song.masterGainDb) << " dB";
    lines.add (head);

    if (! song.tempoMap.empty())
        lines.add ("tempo changes: " + juce::String ((juce::int64) song.tempoMap.size()));

    if (! song.sections.empty())
    {
        juce::StringArray parts;
        for (const auto& s : song.sections)
            parts.add (s.name + " (bar " + compactNumber (s.startBar + 1) + ")");
        lines.add ("sections: " + parts.joinIntoString (", "));
    }
    if (! song.buses.empty())
    {
        juce::StringArray parts;
        for (const auto& b : song.buses)
            parts.add (b.id + (b.fx.empty() ? juce::String() : " (" + fxChainText (b.fx) + ")"));
        lines.add ("buses: " + parts.joinIntoString (", "));
    }
    if (! song.master.empty())
        lines.add ("master chain: " + fxChainText (song.master));
    if (! song.automation.empty())
        lines.add ("song automation: " + automationText (song.automation));
    if (! song.patterns.empty())
        lines.add ("patterns: " + juce::String ((juce::int64) song.patterns.size()));

    // Added even without tracks, as "0 tracks:".
    lines.add (plural (song.tracks.size(), "track:", "tracks:"));
    int index = 0;
    for (const auto& t : song.tracks)
    {
        auto line = "  " + juce::String (++index) + ". " + t.name + " - " + sourceText (t);
        if (! t.notes.empty())
            line << ", " << plural (t.notes.size(), "note", "notes");
        // Only the first clip's file is named, however many there are; front() relies on this test
        // for an empty list.
        if (! t.audioClips.empty())
            line << ", " << plural (t.audioClips.size(), "audio clip", "audio clips") << " (" << t.audioClips.front().file << ")";
        if (! t.clips.empty())
            line << ", " << plural (t.clips.size(), "pattern clip", "pattern clips");
        // Gain appears for each track, even at 0 dB, while pan and mute appear only when set.
        line << ", " << compactNumber (t.gainDb) << " dB";
        if (t.pan != 0)
            line << ", pan " << compactNumber (t.pan);
        if (t.muted)
            line << ", muted";
        if (! t.fx.empty())
            line << ", fx " << fxChainText (t.fx);
        if (! t.sends.empty())
            line << ", sends " << sendsText (t.sends);
        if (! t.automation.empty())
            line << ", automation " << automationText (t.automation);
        lines.add (line);
    }
    return lines.joinIntoString ("\n");
}

juce::File findDemoSong (const juce::File& projectRoot)
{
    // Tried in this order, so demo_track.json wins when both exist.
    for (const char* name : { "songs/demo_track.json", "songs/v1_test.json" })
    {
        const auto f = projectRoot.getChildFile (name);
        if (f.existsAsFile())
            return f;
    }
    // An empty File tells the caller that neither song was found.
    return {};
}
} // namespace mivodaw
