/*
 * Turns a strip's song data into what its painting needs: a cache key, captions, colours and
 * positions between 0 and 1. The functions keep no state between calls, so the same input gives
 * the same result and they can be called in any order. An insert is named by one rule, the id
 * before the type, so the key, the colours and the chips agree about it. Levels are in dB, with
 * -100 standing for a send that does not exist.
 */
#include "mixer/StripFaces.h"
#include "theme/DeviceStyle.h"
#include "theme/Palette.h"
#include <cmath>

namespace mivodaw::mixer
{
namespace
{
juce::String insertName (const SongFx& fx)
{
    return fx.id.isNotEmpty() ? fx.id : fx.type;
}

juce::String lastWord (const juce::String& name)
{
    juce::StringArray words;
    words.addTokens (name, " _-", "");
    words.removeEmptyStrings();
    return words.isEmpty() ? name : words[words.size() - 1];
}

// Has to split at the same characters as lastWord, since knobCaptions counts words here and takes
// the last one there.
int wordCount (const juce::String& name)
{
    juce::StringArray words;
    words.addTokens (name, " _-", "");
    words.removeEmptyStrings();
    return words.size();
}
} // namespace

// Strips with equal keys share one baked image. An active "comp" and a bypassed "eq" add
// "comp+,eq-,", so switching a bypass changes the key.
juce::String faceKey (const FaceKeyParts& p)
{
    juce::String k;
    k.preallocateBytes (128);
    k << p.width << "x" << p.height << "|" << p.name << "|" << p.colour.toDisplayString (true) << "|"
      << (p.isMaster ? "M" : "t") << (p.hasPan ? "p" : "-") << "|" << p.flags << "|" << p.buses << "|"
      << juce::String (p.scale, 3) << "|";
    if (p.fx != nullptr)
        for (const auto& fx : *p.fx)
            k << insertName (fx) << (fx.bypass ? "-" : "+") << ",";
    k << "|";
    if (p.withKnobs)
    {
        for (int i = 0; i < 3; ++i)
            k << (p.knobsA[i].isEmpty() ? juce::String ("-") : p.knobsA[i]) << ",";
        k << "|";
        for (int i = 0; i < 3; ++i)
            k << (p.knobsB[i].isEmpty() ? juce::String ("-") : p.knobsB[i]) << ",";
    }
    else
    {
        k << "|";
    }
    return k;
}

juce::StringArray knobCaptions (const juce::StringArray& names)
{
    juce::StringArray captions;
    for (int i = 0; i < 3; ++i)
        captions.add (names[i].substring (0, 4).toUpperCase());

    bool clash = false;
    // Empty captions are no clash, or two unused knobs would force the last-word rule onto the
    // third.
    for (int a = 0; a < 3; ++a)
        for (int b = a + 1; b < 3; ++b)
            clash = clash || (captions[a].isNotEmpty() && captions[a] == captions[b]);
    // The names "filter_cutoff" and "filter_res" both give FILT, so they become CUTO and RES; a
    // single-word name keeps its caption.
    if (clash)
        for (int i = 0; i < 3; ++i)
            if (wordCount (names[i]) > 1)
                captions.set (i, lastWord (names[i]).substring (0, 4).toUpperCase());
    return captions;
}

juce::String stripCategory (const SongTrack* track, bool isMaster)
{
    if (track != nullptr)
        return trackStyleFor (track->name, track->sourceRef);
    return isMaster ? "utility" : "effect";
}

juce::Colour plateColour (const juce::String& category, juce::Colour strip)
{
    static const std::pair<const char*, juce::uint32> plates[] {
        { "strings", 0xff4a2e1c }, { "vocal", 0xff8a8578 }, { "lead", 0xff7a6a2a }, { "guitar", 0xff2a2a2e },
        { "drum", 0xff222831 },    { "bass", 0xff1c4a3a },  { "keys", 0xff6b4a2a }, { "pad", 0xff4a3a7a },
        { "effect", 0xff3a4250 },  { "utility", 0xff394048 },
    };
    for (const auto& [word, argb] : plates)
        if (category == word)
            return juce::Colour (argb);
    // An unlisted category falls back to the strip's own colour, duller and darker.
    return strip.withMultipliedSaturation (0.7f).withMultipliedBrightness (0.55f);
}

// The tests look for parts of the name in order and the first hit wins: "eq_comp" takes the eq
// colour.
juce::Colour knobRowBColour (const std::vector<SongFx>* fx, juce::Colour fallback)
{
    if (fx == nullptr || fx->empty())
        return fallback;
    const auto n = insertName (fx->front()).toLowerCase();
    if (n.contains ("filter"))
        return theme::accent;
    if (n.contains ("eq"))
        return juce::Colour (0xfff2d97fu);
    if (n.contains ("reverb") || n.contains ("delay"))
        return theme::violet;
    if (n.contains ("comp") || n.contains ("trim") || n.contains ("truepeak") || n.contains ("brickwall"))
        return theme::green;
    if (n.contains ("saturate") || n.contains ("transient"))
        return juce::Colour (0xfff8b48au);
    return theme::yellow;
}

juce::Colour insertCapColour (const std::vector<SongFx>& fx)
{
    if (fx.empty())
        return {};
    const auto n = insertName (fx.front()).toLowerCase();
    if (n == "ms_eq" || n == "filter" || n == "djfilter" || n == "hipass" || n == "lowpass")
        return juce::Colour (0xff5b6f92u);
    if (n == "comp")
        return juce::Colour (0xffe9e6dfu);
    if (n == "saturate")
        return juce::Colour (0xff17161au);
    return {};
}

// A track's scale spans 30 dB and the master's 18, so 0 dB sits at 0.8 or about 0.67. A non-finite
// gain is placed as 0 dB.
float faderFraction (double gainDb, bool isMaster)
{
    const double bottom = isMaster ? -12.0 : -24.0;
    if (! std::isfinite (gainDb))
        gainDb = 0.0;
    return (float) juce::jlimit (0.0, 1.0, (gainDb - bottom) / (6.0 - bottom));
}

float meterFraction (float levelDb)
{
    if (! std::isfinite (levelDb))
        return 0.0f;
    return juce::jlimit (0.0f, 1.0f, (levelDb + 48.0f) / 48.0f);
}

// The loop does not stop at a match, so a later send to the same bus replaces an earlier one;
// non-finite gains are passed over.
double sendLevelDb (const SongTrack& track, const juce::String& busId)
{
    double level = -100.0;
    for (const auto& send : track.sends)
        if (send.bus == busId && std::isfinite (send.gainDb))
            level = send.gainDb;
    return level;
}

float sendKnobValue (double sendDb)
{
    // The negated test takes in NaN as well as the -100 of a missing send. A send at -10 dB gives
    // 0.83.
    if (! (sendDb > -99.0))
        return 0.0f;
    return (float) juce::jlimit (0.0, 1.0, (sendDb + 60.0) / 60.0);
}

juce::String sendLevelText (double sendDb)
{
    return sendDb > -99.0 ? juce::String (sendDb, 1) + " dB" : juce::String ("off");
}

juce::String sendCaption (const juce::String& busId, double sendDb, float width, const juce::Font& font)
{
    const auto level = sendDb > -99.0 ? juce::String (juce::roundToInt (sendDb)) : juce::String ("OFF");
    const auto bus = busId.toUpperCase();
    const auto fits = [&] (const juce::String& t) { return font.getStringWidthFloat (t) <= width; };
    // For SPACE at -10 dB this tries "SPACE -10", "SPAC -10" and "SPA -10", then the level alone.
    // A bus id under 3 characters goes straight to the level.
    for (int n = bus.length(); n >= 3; --n)
        if (const auto t = bus.substring (0, n) + " " + level; fits (t))
            return t;
    if (fits (level))
        return level;
    return {};
}

juce::String panText (double pan)
{
    // Rounds before the side is chosen, so -0.004 reads "C" and not "L 0".
    const int percent = std::isfinite (pan) ? juce::roundToInt (juce::jlimit (-1.0, 1.0, pan) * 100.0) : 0;
    return percent == 0 ? juce::String ("C") : (percent < 0 ? "L " : "R ") + juce::String (std::abs (percent));
}

juce::String chipCaption (const SongFx& fx)
{
    auto n = fx.id.isNotEmpty() ? fx.id : fx.type;
    if (n.startsWith ("fx_"))
        n = n.substring (3);
    else if (n.startsWith ("vst3:"))
        n = n.substring (5);
    return n.substring (0, 3).toUpperCase();
}
} // namespace mivodaw::mixer
