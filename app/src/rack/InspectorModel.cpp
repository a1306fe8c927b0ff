/*
 * Turns song data into what the inspector shows, and pointer travel back into values, as plain
 * functions that keep no state. An effect entry goes through fxDisplayName first; that name picks
 * the InsertKind, and name and kind together pick the caption, while the kind alone picks the
 * tint. layoutSections shares out the panel's height, and the knob and drag functions convert
 * between decibels, pan or normalised values and knob travel. The knob functions, panText and
 * valueText each have an answer for a non-finite number.
 */
#include "rack/InspectorModel.h"
#include <cmath>

namespace mivodaw
{
// The prefix has to go before a kind is chosen: "fx_comp" becomes "comp", which insertKindOf
// knows, while the raw id would end up as plain.
juce::String fxDisplayName (const SongFx& fx)
{
    if (fx.id.isEmpty())
        return fx.type;
    if (fx.id.startsWith ("fx_"))
        return fx.id.substring (3);
    if (fx.id.startsWith ("vst3:"))
        return fx.id.substring (5);
    return fx.id;
}
} // namespace mivodaw

namespace mivodaw::rack
{
namespace
{
// The search is case-sensitive, so `lower` must already be lower-case. A word counts wherever it
// stands: "saturat" finds "saturator" and "saturation".
bool inspectorNameHas (const juce::String& lower, std::initializer_list<const char*> words)
{
    for (auto* w : words)
        if (lower.contains (w))
            return true;
    return false;
}
} // namespace

// Matches the whole name, not a part of it: "Comp" is dynamics, but "multicomp" stays plain and
// gets its caption from the word search in insertCaption.
InsertKind insertKindOf (const juce::String& displayName)
{
    const auto n = displayName.toLowerCase();
    if (n == "ms_eq" || n == "filter" || n == "djfilter" || n == "hipass" || n == "lowpass")
        return InsertKind::eq;
    if (n == "transient")
        return InsertKind::hit;
    if (n == "widen")
        return InsertKind::width;
    if (n == "delay")
        return InsertKind::echo;
    if (n == "reverb")
        return InsertKind::tail;
    if (n == "pump")
        return InsertKind::duck;
    if (n == "comp")
        return InsertKind::dynamics;
    if (n == "truepeak" || n == "brickwall")
        return InsertKind::wall;
    if (n == "saturate")
        return InsertKind::drive;
    return InsertKind::plain;
}

juce::Colour insertPlateTint (InsertKind k)
{
    // There is no default case, so a compiler with switch warnings on points out a kind without a
    // tint.
    switch (k)
    {
        case InsertKind::eq: return juce::Colour (0xff243554);
        case InsertKind::hit: return juce::Colour (0xff33232a);
        case InsertKind::width: return juce::Colour (0xff2f2c40);
        case InsertKind::echo: return juce::Colour (0xff2a3229);
        case InsertKind::tail: return juce::Colour (0xff1f3236);
        case InsertKind::duck: return juce::Colour (0xff262d33);
        case InsertKind::dynamics: return juce::Colour (0xff191b20);
        case InsertKind::wall: return juce::Colour (0xff23242a);
        case InsertKind::drive: return juce::Colour (0xff3a2f24);
        case InsertKind::plain: break;
    }
    return juce::Colour (0xff2c313d);
}

juce::String insertCaption (const juce::String& displayName, InsertKind kind, bool isVst3)
{
    // Asked first, because a plug-in can share a built-in's name: "vst3:Delay" gets the echo kind
    // and tint but still reads "VST3 EFFECT".
    if (isVst3)
        return "VST3 EFFECT";
    const auto n = displayName.toLowerCase();
    switch (kind)
    {
        case InsertKind::eq: return n.contains ("eq") ? "EQUALIZER" : "FILTER";
        case InsertKind::dynamics: return "COMPRESSOR";
        case InsertKind::wall: return "LIMITER";
        case InsertKind::drive: return "SATURATOR";
        case InsertKind::hit: return "SHAPER";
        case InsertKind::width: return "IMAGER";
        case InsertKind::echo: return "DELAY";
        case InsertKind::tail: return "REVERB";
        case InsertKind::duck: return "SIDECHAIN";
        case InsertKind::plain: break;
    }
    // From here the first match wins, so the order decides for names with two words in them:
    // "multiband_eq" reads "MULTIBAND" because that test stands before the one for "eq".
    if (inspectorNameHas (n, { "chorus", "flanger", "tremolo" }))
        return "MODULATION";
    if (n.contains ("crush"))
        return "BITCRUSHER";
    if (n.contains ("gate"))
        return "GATE";
    if (n.contains ("deess"))
        return "DE-ESSER";
    if (n.contains ("trim"))
        return "TRIM";
    if (n.contains ("polarity"))
        return "POLARITY";
    if (n.contains ("multiband"))
        return "MULTIBAND";
    if (inspectorNameHas (n, { "bell", "eq", "match" }))
        return "EQUALIZER";
    if (n.contains ("delay"))
        return "DELAY";
    if (n.contains ("reverb"))
        return "REVERB";
    if (inspectorNameHas (n, { "grit", "saturat", "softclip", "drive" }))
        return "SATURATOR";
    return "EFFECT";
}

// The lamp and the body of one insert share 100 + index, so they light up as one block. Insert
// parameters arrive packed as 8 * insert + parameter: parameter 3 of insert 2 is index 19,
// identity 319.
int hoverIdentity (int kind, int index)
{
    if (kind <= 4)
        return kind;
    if (kind == hitBypass || kind == hitInsert)
        return 100 + index;
    if (kind == hitSend)
        return 200 + index;
    if (kind == hitInsertParam)
        return 300 + index;
    return 400 + index;
}

InspectorSections layoutSections (int w, int h, bool hasVoice, int inserts, int buses)
{
    InspectorSections s;
    const int cw = std::max (w - 20, 0);
    // The first 32 pixels belong to the title. With h = 400, no voice, two inserts and one bus,
    // the sections start at 34, 148, 194 and 362, and the sends get 30 of the 60 pixels they want,
    // as the bottom is 392.
    int top = 8 + 24, bottom = 8 + std::max (h - 16, 0);
    // Each section takes what it wants of what is left, a gap above it.
    const auto take = [&] (int gap, int want) {
        // Stopping at the bottom keeps `got` from going negative, so a section without room comes
        // out with height 0 rather than upside down. The calls share `top` and must run in screen
        // order.
        top = std::min (top + gap, bottom);
        const int got = std::min (want, bottom - top);
        const juce::Rectangle<int> r (10, top, cw, std::max (got, 0));
        top += std::max (got, 0);
        return r;
    };
    s.track = take (2, hasVoice ? 168 : 108);
    s.routing = take (6, 40);
    s.inserts = take (6, inserts > 0 ? inserts * 68 + 26 : 45);
    if (buses > 0)
        s.sends = take (6, buses * 34 + 26);
    return s;
}

juce::String panText (double pan)
{
    if (pan == 0.0 || ! std::isfinite (pan))
        return "C";
    return juce::String (juce::roundToInt (std::abs (juce::jlimit (-1.0, 1.0, pan)) * 100.0)) + (pan < 0.0 ? " L" : " R");
}

juce::String routingText (const SongTrack& t)
{
    auto text = juce::String ("OUT  >  MASTER");
    if (t.grooveName.isNotEmpty())
        text << "      ~" << (t.grooveName.contains ("_") ? t.grooveName.fromLastOccurrenceOf ("_", false, false) : t.grooveName);
    if (t.locked)
        text << "      LOCKED";
    return text;
}

juce::String valueText (float value, juce::NormalisableRange<float> range)
{
    const float span = std::abs (range.end - range.start);
    if (! std::isfinite (value))
        return "--";
    // The clamp keeps the rounded number inside the range of an int. A span of exactly 20 still
    // gets one decimal, and one of exactly 2 gets two.
    if (span > 20.0f)
        return juce::String (juce::roundToInt (juce::jlimit (-1.0e9f, 1.0e9f, value))); // the string's own 0 means "every digit"
    return juce::String (value, span > 2.0f ? 1 : 2);
}

std::optional<double> sendLevel (const SongTrack& t, const juce::String& busId)
{
    std::optional<double> level;
    for (const auto& s : t.sends)
        if (s.bus == busId)
            level = s.gainDb;
    // Written as a negated comparison so that a NaN level counts as no send too. The last entry
    // decides even when it is silent and an earlier one is not.
    if (level && ! (*level > -99.0))
        return std::nullopt;
    return level;
}

// 0 dB sits at 36 / 42, about 0.86 of the travel. Minus infinity and NaN give 0, plus infinity
// gives 1.
float volKnob (double gainDb) { return std::isfinite (gainDb) ? (float) juce::jlimit (0.0, 1.0, (gainDb + 36.0) / 42.0) : (gainDb > 0 ? 1.0f : 0.0f); }
float sendKnob (double level) { return std::isfinite (level) ? (float) juce::jlimit (0.0, 1.0, (level + 60.0) / 66.0) : (level > 0 ? 1.0f : 0.0f); }

// Shift scales the whole distance since the press: 20 pixels up from 0 dB give 5.25 dB, or about
// 1.3 dB with shift held.
double volDrag (double startDb, double dy, bool shift) { return juce::jlimit (-36.0, 6.0, startDb + 0.2625 * dy * (shift ? 0.25 : 1.0)); }
double panDrag (double startPan, double dy, bool shift) { return juce::jlimit (-1.0, 1.0, startPan + 0.0125 * dy * (shift ? 0.25 : 1.0)); }
double sendDrag (double startDb, double dy, bool shift)
{
    const double start = startDb <= -99.0 || ! std::isfinite (startDb) ? -18.0 : startDb;
    return juce::jlimit (-60.0, 6.0, start + 0.3375 * dy * (shift ? 0.25 : 1.0));
}
float paramDrag (float startNormalised, int startY, int y, bool fineAtPress)
{
    // The full range takes 160 pixels, or 800 in fine mode: 40 pixels up from 0.5 give 0.75, or
    // 0.55 when fine.
    return juce::jlimit (0.0f, 1.0f, startNormalised + (float) (startY - y) * (fineAtPress ? 0.2f : 1.0f) / 160.0f);
}

juce::String hoverHelp (const Song& song, int track, int kind, int index, const juce::String& paramName, const juce::String& paramValue)
{
    if (! juce::isPositiveAndBelow (track, (int) song.tracks.size()))
        return {};
    const auto& t = song.tracks[(size_t) track];
    const auto fxName = [&t] (int p) { return juce::isPositiveAndBelow (p, (int) t.fx.size()) ? fxDisplayName (t.fx[(size_t) p]) : juce::String(); };
    switch (kind)
    {
        case hitVol: return t.name + "  -  VOLUME " + juce::String (t.gainDb, 1) + " dB   (drag, shift = fine, dbl-click = 0 dB)";
        case hitPan: return t.name + "  -  PAN   (drag, dbl-click = centre)";
        case hitBypass: return juce::isPositiveAndBelow (index, (int) t.fx.size()) ? fxName (index) + "  -  lamp = bypass" : juce::String();
        case hitInsert: return juce::isPositiveAndBelow (index, (int) t.fx.size()) ? fxName (index) + "  -  click = open its rack" : juce::String();
        case hitSend:
            return juce::isPositiveAndBelow (index, (int) song.buses.size())
                       ? "SEND to " + song.buses[(size_t) index].id + "   (drag vertical = level, below -60 removes)"
                       : juce::String();
        case hitInsertParam:
        case hitVoiceParam:
            if (paramName.isEmpty())
                return {};
            return (kind == hitVoiceParam ? t.name : fxName (index / 8)) + "  -  " + paramName + " = " + paramValue
                   + "   (drag to turn, shift = fine, dbl-click = default)";
        default: return {};
    }
}
} // namespace mivodaw::rack
