/*
 * Derives the chart's texts and numbers from the song: its form as bar ranges, the chords of each
 * range, the lyrics by bar, and the page count. The form entries come first, since both harmony
 * functions take one to pick their chords. Form entries count bars from 1, while the lyric
 * functions count from 0 and add 1 only in the text they show.
 */
#include "score/ChartModel.h"
#include <cmath>

namespace mivodaw::score
{
namespace
{
// The limit keeps the value within the range of int before the cast; infinity and NaN become 0.
int wholeBar (double bar) { return std::isfinite (bar) ? (int) juce::jlimit (-1.0e9, 1.0e9, std::trunc (bar)) : 0; }
} // namespace

int roundedBars (double lengthBars)
{
    return std::isfinite (lengthBars) ? (int) juce::jlimit (-1.0e9, 1.0e9, std::round (lengthBars)) : 1;
}

std::vector<FormEntry> formEntries (const Song& song)
{
    std::vector<FormEntry> entries;
    const auto& sections = song.sections;
    for (size_t i = 0; i < sections.size(); ++i)
    {
        FormEntry e;
        e.label = sections[i].name.toUpperCase();
        e.first = wholeBar (sections[i].startBar) + 1;
        // The next section's start counted from 0 equals this one's last bar counted from 1.
        // Starts at 0 and 8 in a song of 24 bars give 1 to 8 and 9 to 24.
        e.last = i + 1 < sections.size() ? wholeBar (sections[i + 1].startBar) : roundedBars (song.lengthBars);
        // Two sections starting in the same bar would give a last bar before the first; the
        // earlier one then covers a single bar.
        e.last = std::max (e.last, e.first);
        entries.push_back (e);
    }
    if (entries.empty())
        entries.push_back ({ "WHOLE SONG", 1, std::max (1, roundedBars (song.lengthBars)) });
    return entries;
}

juce::String harmonyLine (const Song& song, const FormEntry& e, int& listed)
{
    juce::StringArray symbols;
    // An entry for bars 1 to 8 takes chords from 1 up to just before 9. Only direct repeats are
    // dropped, so C, C, G, C lists as C, G, C.
    for (const auto& c : song.chords)
        if ((double) e.first - 1e-6 <= c.bar && c.bar < (double) e.last + 1.0 - 1e-6 && c.chord.isNotEmpty()
            && (symbols.isEmpty() || symbols[symbols.size() - 1] != c.chord))
            symbols.add (c.chord);
    // Adds to the caller's total, so one variable can run through several entries.
    listed += symbols.size();
    const auto chords = symbols.isEmpty() ? juce::String ("(no chords declared)") : symbols.joinIntoString ("  -  ");
    return e.label + "  (bars " + juce::String (e.first) + "-" + juce::String (e.last) + ")   " + chords;
}

std::vector<LyricLine> lyricLines (const Song& song, const std::vector<LyricItem>& items)
{
    std::vector<LyricLine> lines;
    juce::String pending;
    int pendingBar = -1;
    const auto flush = [&]
    {
        if (pending.isNotEmpty())
            lines.push_back ({ pendingBar, "bar " + juce::String (pendingBar + 1) + "    " + pending.trim() });
        pending.clear();
    };
    for (const auto& item : items)
    {
        if (item.text.startsWith ("@"))
            continue;
        const int bar = wholeBar (song.beatToBar (item.beat));
        // A new line starts whenever the bar changes, so items of one bar share a line only if
        // they follow each other.
        if (bar != pendingBar)
        {
            flush();
            pendingBar = bar;
        }
        pending << item.text << " ";
    }
    // The last bar has no successor to trigger its line.
    flush();
    return lines;
}

int nextLyricBar (const Song& song, const std::vector<LyricLine>& lines)
{
    const int last = lines.empty() ? -1 : lines.back().bar;
    // In a song of 16 bars, lyrics ending in bar 4 give 5, and those ending in bar 15 stay at 15.
    // No lyrics give 0.
    return std::max (0, std::min (last + 1, std::max (0, roundedBars (song.lengthBars) - 1)));
}

int sungSyllables (const std::vector<LyricItem>& items)
{
    int n = 0;
    // Counts just the items starting with "@", which lyricLines and lyricEditText leave out.
    for (const auto& i : items)
        n += i.text.startsWith ("@") ? 1 : 0;
    return n;
}

juce::String lyricEditText (const Song& song, const std::vector<LyricItem>& items, int bar)
{
    juce::StringArray words;
    for (const auto& item : items)
        if (! item.text.startsWith ("@") && wholeBar (song.beatToBar (item.beat)) == bar)
            words.add (item.text);
    return words.joinIntoString (" ");
}

juce::String harmonyEditText (const Song& song, const FormEntry& e)
{
    juce::StringArray symbols;
    // The same choice of chords as in harmonyLine, so the two must change together; with no chords
    // the result is empty, without a placeholder.
    for (const auto& c : song.chords)
        if ((double) e.first - 1e-6 <= c.bar && c.bar < (double) e.last + 1.0 - 1e-6 && c.chord.isNotEmpty()
            && (symbols.isEmpty() || symbols[symbols.size() - 1] != c.chord))
            symbols.add (c.chord);
    return symbols.joinIntoString (" - ");
}

// A height of 1504 is one page and 1505 is two; an empty chart still has one.
int chartPageCount (double chartHeight) { return std::max (1, (int) std::ceil (chartHeight / 1504.0)); }
} // namespace mivodaw::score
