/*
 * Builds the plan for a new project, a free file name and the starter song's text, and leaves the
 * writing to the caller. When no number is free, the plan carries a refusal and neither file nor
 * text.
 */
#include "browser/NewProject.h"

namespace mivodaw::browser
{
juce::String starterSongText()
{
    struct Voice
    {
        const char *name, *id;
        int gainDb;
    };
    const Voice voices[] { { "kick", "kick_punch", -6 }, { "hats", "hat_tight", -12 }, { "bass", "bass_warm", -9 },
                           { "keys", "pad_warm", -12 } };
    juce::StringArray tracks;
    // The values go into the JSON unescaped, so a voice's name and id must hold no quotes or
    // backslashes.
    for (const auto& v : voices)
        tracks.add ("    {\"name\": \"" + juce::String (v.name) + "\", \"source\": {\"kind\": \"faust\", \"id\": \"" + v.id
                    + "\"}, \"gainDb\": " + juce::String (v.gainDb) + ", \"notes\": []}");

    // The joined tracks form one element, so commas fall between tracks and none follows the last.
    const juce::StringArray lines {
        "{",
        "  \"bpm\": 120,",
        "  \"lengthBars\": 8,",
        "  \"key\": \"A minor\",",
        "  \"tracks\": [",
        tracks.joinIntoString (",\r\n"),
        "  ],",
        "  \"master\": [{\"id\": \"fx_truepeak\", \"params\": {\"ceiling\": -1.2}}],",
        "  \"masterGainDb\": 0",
        "}",
    };
    return lines.joinIntoString ("\r\n") + "\r\n";
}

int freeUntitledNumber (const juce::File& songsFolder)
{
    // Gaps are reused: with 1 and 3 taken, this returns 2. Numbers start at 1, which leaves 0 free
    // to mean none.
    for (int n = 1; n <= 998; ++n)
        if (! songsFolder.getChildFile ("untitled_" + juce::String (n) + ".json").exists())
            return n;
    return 0;
}

studio::NewProjectPlan newProjectPlan (const juce::File& songsFolder)
{
    studio::NewProjectPlan plan;
    const int n = freeUntitledNumber (songsFolder);
    if (n == 0)
    {
        plan.refusal = "[ui] no free untitled_<n> name (1-998 are taken)";
        return plan;
    }
    plan.file = songsFolder.getChildFile ("untitled_" + juce::String (n) + ".json");
    plan.text = starterSongText();
    return plan;
}
} // namespace mivodaw::browser
