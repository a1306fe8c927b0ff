// Typed values for the selected notes: the text typed into the value editor
// over a selection chip (PITCH, VEL, AT, LEN) applied to every selected note.
// A text that does not read changes nothing and calls nothing.
#include "roll/RollModel.h"
#include "song/NoteNames.h"
#include <algorithm>
#include <cmath>

namespace mivodaw::roll
{
namespace
{
// A typed text longer than this is no value (a pasted page, say).
constexpr int longestText = 64;

bool allDigits (const juce::String& t) { return t.isNotEmpty() && t.containsOnly ("0123456789"); }

// A whole number of at most nine digits (no sign), else -1.
int smallNumber (const juce::String& t)
{
    const auto trimmed = t.trim();
    return allDigits (trimmed) && trimmed.length() <= 9 ? trimmed.getIntValue() : -1;
}

// A plain decimal number of beats, or NaN.
double beatsOf (const juce::String& t)
{
    const auto trimmed = t.trim();
    if (trimmed.isEmpty() || ! trimmed.containsOnly ("0123456789.") || trimmed.indexOfChar ('.') != trimmed.lastIndexOfChar ('.')
        || trimmed == ".")
        return std::nan ("");
    return trimmed.getDoubleValue();
}

// The target beat of a typed position: beats ("12", "12b") or bar.beat and
// bar.beat.sixteenth counted from 1; negative when the text is no position.
double positionOf (const Song& song, juce::String t)
{
    t = t.trim().removeCharacters ("b");
    juce::StringArray tokens;
    tokens.addTokens (t, ".", {});
    if (tokens.size() == 1)
    {
        const double beats = beatsOf (tokens[0]);
        return std::isnan (beats) ? -1.0 : beats;
    }
    if (tokens.size() > 3)
        return -1;
    const int bar = smallNumber (tokens[0]) - 1, beat = smallNumber (tokens[1]) - 1;
    const int sixteenth = tokens.size() == 3 ? smallNumber (tokens[2]) - 1 : 0;
    if (bar < 0 || beat < 0 || sixteenth < 0)
        return -1;
    return song.barToBeat (bar) + beat + sixteenth * 0.25;
}

// A typed length in beats ("1/8", "3/8", "0.5", "2b", "2 beat x4"), or 0.
double lengthOf (const juce::String& t)
{
    if (t.contains ("/"))
    {
        juce::StringArray tokens;
        tokens.addTokens (t, "/", {});
        if (tokens.size() != 2)
            return 0;
        const int a = smallNumber (tokens[0]), b = smallNumber (tokens[1]);
        return a > 0 && b > 0 ? 4.0 * a / b : 0.0;
    }
    const auto trimmed = t.trim();
    // The length label's form for whole groups of four beats.
    if (trimmed.endsWith (" beat x4"))
    {
        const double count = beatsOf (trimmed.dropLastCharacters (8));
        return std::isnan (count) ? 0.0 : 4.0 * count;
    }
    const double beats = beatsOf (trimmed.removeCharacters ("b"));
    return std::isnan (beats) ? 0.0 : beats;
}
} // namespace

void RollModel::applyPropText (int chip, const juce::String& text)
{
    auto* n = notes();
    if (n == nullptr || selection.empty())
        return;
    std::vector<std::size_t> chosen;
    for (const auto i : selection)
        if (i < n->size())
            chosen.push_back (i);
    if (chosen.empty() || text.length() > longestText)
        return;
    const double end = song->barToBeat (song->lengthBars);
    switch (chip)
    {
        case 0:
        {
            const int p = parseNoteNumber (text.trim());
            if (p < 0)
                return;
            if (! mayBeginEdit())
                return;
            for (const auto i : chosen)
                (*n)[i].pitch = p;
            if ((rows.empty() || p > 127 || rowOfPitch[(std::size_t) p] < 0) && (compact || drumMode))
                refreshNotes();
            break;
        }
        case 1:
        {
            const int typed = smallNumber (text);
            if (typed < 0)
                return;
            const double v = juce::jlimit (1, 127, typed) / 127.0;
            if (! mayBeginEdit())
                return;
            for (const auto i : chosen)
                (*n)[i].vel = v > shortestNote ? v : shortestNote;
            break;
        }
        case 2:
        {
            const double target = positionOf (*song, text);
            if (! (target >= 0) || ! std::isfinite (target))
                return;
            double lo = 1e18;
            for (const auto i : chosen)
                lo = std::min (lo, (*n)[i].start);
            const double limit = std::max (0.0, end - shortestNote);
            const double shift = std::min (limit, target) - lo;
            if (! mayBeginEdit())
                return;
            for (const auto i : chosen)
                (*n)[i].start = juce::jlimit (0.0, limit, (*n)[i].start + shift);
            break;
        }
        case 3:
        {
            const double len = lengthOf (text);
            if (! (len > 0) || ! std::isfinite (len))
                return;
            if (! mayBeginEdit())
                return;
            for (const auto i : chosen)
                (*n)[i].len = len < shortestNote ? shortestNote : std::min (end - (*n)[i].start, len);
            break;
        }
        default: break;
    }
    notesChanged();
    repaintArea ({});
}
} // namespace mivodaw::roll
