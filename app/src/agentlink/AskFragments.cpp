/*
 * Builds the optional parts of an ask as text that can be joined without further checks: an absent
 * choice gives an empty string, and a present one carries its own separators. The request fields
 * end with a comma, except the seed bars, which begin with one and so must follow another field.
 */
#include "agentlink/AskFragments.h"
#include "agentlink/RequestChannel.h"
#include <cstdio>

namespace mivodaw
{
juce::String modelFragment (const juce::String& modelChoice)
{
    if (modelChoice.isEmpty())
        return {};
    juce::String f = "\"model\": " + jsonString (modelChoice) + ", ";
    if (modelChoice == fableModel)
        f << "\"effort\": \"max\", ";
    return f;
}

juce::String seedPiece (bool skeletonSeed) { return skeletonSeed ? "\"seed_skeleton\": true, " : ""; }

juce::String genreFragment (const juce::String& genreText, const juce::String& genreSource)
{
    auto genre = genreText.trim();
    if (genre.isEmpty() || genre == "(auto)")
        return {};
    // Any source other than "user", the empty one included, is sent as "agent".
    return "\"genre_pref\": " + jsonString (genre) + ", \"genre_src\": \"" + (genreSource == "user" ? "user" : "agent")
           + "\", ";
}

juce::String loopText (const juce::String& ask, const juce::StringArray& chips)
{
    if (chips.isEmpty())
        return ask;
    return ask + ". HARD CONSTRAINTS: " + chips.joinIntoString ("; ") + " (every variation must respect these).";
}

juce::String seedBarsPiece (double startBeat, double endBeat, const std::vector<SongMeterPoint>& meters)
{
    // Written as a negated test so that a NaN beat, which fails each comparison, also gives no
    // piece.
    if (! (endBeat > startBeat && startBeat >= 0.0))
        return {};
    // A temporary song carries just the meter points, so the song's own beat-to-bar conversion can
    // be used.
    Song heard;
    heard.meterMap = meters;
    char text[96];
    std::snprintf (text, sizeof (text), ", \"seedBars\": [%.2f, %.2f]", heard.beatToBar (startBeat), heard.beatToBar (endBeat));
    return text;
}

juce::String workingStatus (const juce::String& modelChoice,
                            const std::vector<std::pair<juce::String, juce::String>>& modelList)
{
    if (modelChoice.isEmpty())
        return "agent working...";
    // The id stands in until a listed label is found.
    auto label = modelChoice;
    for (const auto& [l, id] : modelList)
        if (id == modelChoice)
        {
            label = l;
            break;
        }
    return "agent working (" + label + ")...";
}
} // namespace mivodaw
