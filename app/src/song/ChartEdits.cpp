/*
 * Replaces one bar's lyric or the chords of a bar span and returns the notice text for it. An edit
 * swaps in a new pass-through object, copies the list it changes, drops the entries in the span,
 * appends the new ones, sorts and stores the list back. Harmony edits take song.chords through the
 * same steps, so the two lists must change together. Bars count from 0 for lyrics and from 1 for
 * harmony.
 */
#include "song/ChartEdits.h"
#include "song/ChordSymbols.h"
#include <algorithm>
#include <cmath>

namespace mivodaw
{
namespace
{
// The pass-through object as a new object holding the same values, so that
// replacing one of its lists leaves every earlier copy of the song alone.
juce::DynamicObject& freshExtraOf (Song& song)
{
    auto* fresh = new juce::DynamicObject();
    // Only the property table is copied. Nested lists and entry objects stay shared with earlier
    // copies of the song, so a list must be copied before it changes and an entry never altered in
    // place.
    if (auto* old = song.extra.getDynamicObject(); old != nullptr && ! song.extra.isArray())
        fresh->getProperties() = old->getProperties();
    song.extra = juce::var (fresh);
    return *fresh;
}

juce::Array<juce::var> chartListOf (const juce::var& extra, const char* key)
{
    if (auto* list = extra.getProperty (key, {}).getArray())
        return *list;
    return {};
}

// An entry's number under `key`, `missing` when it has none.
double chartNumberOf (const juce::var& entry, const juce::Identifier& key, double missing)
{
    if (auto* object = entry.getDynamicObject(); object != nullptr && object->hasProperty (key))
    {
        const double v = (double) object->getProperty (key);
        // A NaN let through here would break the ordering that std::stable_sort relies on.
        return std::isfinite (v) ? v : missing;
    }
    return missing;
}

void sortChartList (juce::Array<juce::var>& list, const juce::Identifier& key)
{
    std::stable_sort (list.begin(), list.end(), [&key] (const juce::var& a, const juce::var& b)
    {
        return chartNumberOf (a, key, 0.0) < chartNumberOf (b, key, 0.0);
    });
}

const juce::Identifier beatKey { "beat" }, barKey { "bar" };
} // namespace

juce::String noticeLine (const juce::String& text)
{
    constexpr int longest = 160;
    juce::String line;
    line.preallocateBytes ((size_t) std::min (text.length(), longest) + 4);
    int n = 0;
    // Counts characters: a text of 160 passes whole, one of 161 keeps 160 and gains the dots.
    for (auto p = text.getCharPointer(); ! p.isEmpty() && n < longest; ++n)
    {
        const auto c = p.getAndAdvance();
        line << juce::String::charToString (c < 0x20 || c == 0x7f ? (juce::juce_wchar) ' ' : c);
    }
    if (n < text.length())
        line << "...";
    return line;
}

std::optional<juce::String> applyLyricEdit (Song& song, int barIndex, const juce::String& text)
{
    if (barIndex < 0)
        return std::nullopt;
    auto& extra = freshExtraOf (song);
    auto lyrics = chartListOf (song.extra, "lyrics");
    const double start = song.barToBeat ((double) barIndex), end = song.barToBeat ((double) barIndex + 1.0);
    // Backwards, so a removal does not shift entries still to be visited. Both ends sit 1e-6
    // early: if the bar covers beats 8 to 12, an entry at 7.9999999 belongs to it and one at
    // 11.9999999 does not.
    for (int i = lyrics.size(); --i >= 0;)
    {
        const double beat = chartNumberOf (lyrics.getReference (i), beatKey, -1.0);
        if (start - 1e-6 <= beat && beat < end - 1e-6)
            lyrics.remove (i);
    }
    const auto trimmed = text.trim();
    if (trimmed.isNotEmpty())
    {
        auto* entry = new juce::DynamicObject();
        entry->setProperty (beatKey, start);
        entry->setProperty ("text", trimmed);
        lyrics.add (juce::var (entry));
    }
    sortChartList (lyrics, beatKey);
    extra.setProperty ("lyrics", lyrics);
    return "lyrics, bar " + juce::String (barIndex + 1) + ": " + (trimmed.isNotEmpty() ? trimmed : juce::String ("(cleared)"));
}

ChordPieces parseChordPieces (const juce::String& text)
{
    ChordPieces out;
    juce::StringArray spaced;
    spaced.addTokens (text, " ", "");
    for (int i = spaced.size(); --i >= 0;)
        if (spaced[i].trim().isEmpty())
            spaced.remove (i);
    // A lone "." means one token a bar, with spaces as the only separator. Otherwise spaces do not
    // separate, so "Am F" stays one piece.
    if (spaced.contains ("."))
    {
        out.pieces = std::move (spaced);
        out.barWise = true;
        return out;
    }
    juce::StringArray plain;
    plain.addTokens (text.replace ("-", "|").replace (",", "|"), "|", "");
    for (const auto& piece : plain)
        if (const auto p = piece.trim(); p.isNotEmpty())
            out.pieces.add (p);
    return out;
}

// Leaves both lists unsorted; the caller sorts after its last append.
void appendChordEntry (Song& song, juce::Array<juce::var>& chordEntries, const juce::String& chord, double bar)
{
    SongChord typed;
    typed.bar = bar;
    typed.chord = chord;
    if (parseChordSymbol (chord, typed.root, typed.pitchMask))
        song.chords.push_back (std::move (typed));
    auto* entry = new juce::DynamicObject();
    entry->setProperty (barKey, bar);
    entry->setProperty ("chord", chord);
    entry->setProperty ("conf", 0.9);
    chordEntries.add (juce::var (entry));
}

std::optional<juce::String> applyHarmonyEdit (Song& song, int firstBar, int lastBar, const juce::String& text)
{
    if (firstBar <= 0 || lastBar < firstBar)
        return std::nullopt;
    const auto parsed = parseChordPieces (text);
    const double from = (double) firstBar - 1e-6, to = (double) lastBar + 1.0 - 1e-6;
    const auto inSpan = [&] (double bar) { return from <= bar && bar < to; };

    song.chords.erase (std::remove_if (song.chords.begin(), song.chords.end(), [&] (const SongChord& c) { return inSpan (c.bar); }),
                       song.chords.end());
    auto& extra = freshExtraOf (song);
    auto entries = chartListOf (song.extra, "chords");
    // An entry without a usable bar reads as -1, which is outside any span, and is kept.
    for (int i = entries.size(); --i >= 0;)
        if (inSpan (chartNumberOf (entries.getReference (i), barKey, -1.0)))
            entries.remove (i);

    const auto& pieces = parsed.pieces;
    const int n = pieces.size();
    if (parsed.barWise)
    {
        // For bars 5-8, "Dm . G C" puts Dm at 5, G at 7 and C at 8; bar 6 stays empty because its
        // old chords are already gone. Tokens past lastBar are dropped.
        for (int i = 0; i < n && (juce::int64) i <= (juce::int64) lastBar - firstBar; ++i)
            if (pieces[i] != ".")
                appendChordEntry (song, entries, pieces[i], (double) firstBar + i);
    }
    else
    {
        const double span = (double) lastBar - (double) firstBar + 1.0;
        // Pieces start on whole bars: 3 pieces over bars 5-8 get floor(0), floor(1.33) and
        // floor(2.67), so bars 5, 6 and 7. With 8 pieces, two share each bar.
        for (int i = 0; i < n; ++i)
            appendChordEntry (song, entries, pieces[i], (double) firstBar + std::floor ((double) i * span / (double) n));
    }
    // Stable, so chords sharing a bar keep their typed order.
    std::stable_sort (song.chords.begin(), song.chords.end(), [] (const SongChord& a, const SongChord& b) { return a.bar < b.bar; });
    sortChartList (entries, barKey);
    extra.setProperty ("chords", entries);

    return "harmony, bars " + juce::String (firstBar) + "-" + juce::String (lastBar) + (parsed.barWise ? " (bar-wise)" : "") + ": "
           + (n > 0 ? pieces.joinIntoString (" ") : juce::String ("(cleared)"));
}
} // namespace mivodaw
