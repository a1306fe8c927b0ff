/*
 * Turns the text of a "/" query into ranked copies of command records, and works out the geometry,
 * the fade and the run verdict for showing them. Ranking and highlighting use the same tokens, so
 * the marked letters come from the words that let a record through. Nothing is kept between calls:
 * the clock, the window width and the records all come in as arguments.
 */
#include "commands/Palette.h"
#include "commands/PaletteDrop.h"

namespace mivodaw::commands
{
juce::StringArray paletteTokens (const juce::String& text)
{
    auto query = text;
    while (query.startsWithChar ('/'))
        query = query.substring (1);
    juce::StringArray tokens;
    tokens.addTokens (query.trim().toLowerCase(), " ", {});
    tokens.removeEmptyStrings();
    return tokens;
}

std::vector<studio::Command> rankPaletteHits (const juce::String& text, const std::vector<studio::Command>& keyCommands,
                                              const std::vector<studio::Command>& corpus, int limit)
{
    const auto tokens = paletteTokens (text);
    struct Scored
    {
        // Points into the caller's two vectors, which stay put during the call; only the records
        // that make the cut are copied.
        const studio::Command* record;
        int score;
    };
    std::vector<Scored> scored;
    const auto consider = [&tokens, &scored] (const studio::Command& c)
    {
        if (c.hidden || c.help.isEmpty())
            return;
        const auto help = c.help.toLowerCase();
        const auto haystack = help + " " + c.id.toLowerCase();
        int score = tokens.isEmpty() ? 1 : 0;
        for (const auto& t : tokens)
        {
            // One missing word drops the record. For help "export stems", the query "/ex st" gives
            // 3 for "ex", 1 for "st" and 2 for being available: 6.
            if (! haystack.contains (t))
                return;
            score += help.startsWith (t) ? 3 : 1;
        }
        // A record without an enabled callback counts as available.
        if (! c.enabled || c.enabled())
            score += 2;
        scored.push_back ({ &c, score });
    };
    for (const auto& c : keyCommands)
        consider (c);
    for (const auto& c : corpus)
        consider (c);
    // Stability matters: at equal scores the key commands stay ahead of the corpus, as they were
    // considered first.
    std::stable_sort (scored.begin(), scored.end(), [] (const Scored& a, const Scored& b) { return a.score > b.score; });

    std::vector<studio::Command> hits;
    for (const auto& s : scored)
    {
        if ((int) hits.size() >= limit)
            break;
        hits.push_back (*s.record);
    }
    return hits;
}

int paletteVerbCount (const std::vector<studio::Command>& keyCommands)
{
    int n = 0;
    for (const auto& c : keyCommands)
        n += (! c.hidden && c.id.isNotEmpty()) ? 1 : 0;
    return n;
}

std::vector<juce::Range<int>> paletteMatchedRanges (const juce::String& label, const juce::StringArray& tokens)
{
    std::vector<juce::Range<int>> ranges;
    const auto lower = label.toLowerCase();
    // A word found only in the id has no place in the label and adds no range. Ranges follow the
    // order of the words and may overlap.
    for (const auto& t : tokens)
        if (const auto at = lower.indexOf (t); at >= 0)
            ranges.emplace_back (at, at + t.length());
    return ranges;
}

juce::Rectangle<int> palettePlacement (juce::Rectangle<int> box, int windowWidth, int rowCount)
{
    const int w = std::max (330, box.getWidth());
    const int h = PaletteDrop::heightFor (rowCount);
    int x = box.getRight() - w;
    // With a box ending at 500, w 330 and a window 480 wide, x goes from 170 to 146. In a window
    // too narrow for both margins the left one wins.
    x = x > 3 ? std::min (x, std::max (4, windowWidth - w - 4)) : 4;
    return { x, box.getY() - h - 4, w, h };
}

float paletteOpacity (juce::uint32 shownAtMs, juce::uint32 nowMs)
{
    // Unsigned subtraction survives the counter's wrap: from 4294967290 to 10 is 16 ms, an opacity
    // of 0.16.
    const auto elapsed = nowMs - shownAtMs;
    if (elapsed >= paletteFadeMs) // also a clock read before the start
        return 1.0f;
    return (float) elapsed / (float) paletteFadeMs;
}

PaletteRun paletteRunFor (const studio::Command& c)
{
    // Availability is asked again here, since it may have changed after the row was listed.
    if (c.enabled && ! c.enabled())
        return { false, c.help + " - not available right now (needs its context open)", {} };
    return { true, c.help, "[palette] " + c.help };
}

juce::String noPaletteMatch (const juce::String& text)
{
    return "no command matches '" + text + "' - try /fable, /loop, /grid, /arrange";
}
} // namespace mivodaw::commands
