/*
 * Turns the song and the rack's units into the values the painters and hit tests work from:
 * colours, module kinds and titles, pin positions, cables and clip edits. A module's label leads
 * the way: its kind is read from it, and width, cap colour, plate and title then follow from kind
 * and label together. The patch bay functions share one grid, so drawing and hit testing agree
 * only while their offsets match. The cable functions read unit bounds, so units must be laid out
 * before the cable list is built. Nothing here keeps state between calls, and only the clip edit
 * at the end changes the song.
 */
#include "factory/RackUnits.h"
#include "theme/Palette.h"
#include <algorithm>
#include <cmath>

namespace factory
{
// The fixed areas hang off the row's top: at rowY 126 the unit covers 126 to 244 and its head 134
// to 236. The history is filled to its full length with -100, so a new unit has a complete, silent
// trace. Category, plate colour and modules are left for the caller to fill in.
Unit::Unit (int k, int i, const juce::String& n, const juce::String& source, juce::Colour c, int rowY, int rowWidth)
    : kind (k), index (i), bounds (14, rowY, rowWidth, unitHeight), headArea (40, rowY + 8, 168, 102),
      meterArea (194, rowY + 16, 8, 86), name (n), sourceLabel (source), colour (c),
      levelHistory ((size_t) historyLength, -100.0f)
{
}

juce::Colour paletteColour (int trackIndex)
{
    static const juce::uint32 palette[] { 0xff7aa2f7, 0xff81c995, 0xfff8b48a, 0xffe8837b, 0xffc792ea,
                                          0xff6cd9d3, 0xfff2d97f, 0xff8bd45f, 0xffef8fb7, 0xff9aa7ff };
    // The second modulo keeps a negative index inside the table: -1 % 10 is -1, adding 10 gives 9,
    // and so the last colour.
    return juce::Colour (palette[((trackIndex % 10) + 10) % 10]);
}

juce::Colour plateColourFor (const juce::String& category, juce::Colour accent)
{
    static const std::pair<const char*, juce::uint32> plates[] {
        { "strings", 0xff4a2e1c }, { "vocal", 0xff8a8578 }, { "lead", 0xff7a6a2a }, { "guitar", 0xff2a2a2e },
        { "drum", 0xff222831 },    { "bass", 0xff1c4a3a },  { "keys", 0xff6b4a2a }, { "pad", 0xff4a3a7a },
        { "effect", 0xff3a4250 },  { "utility", 0xff394048 }
    };
    // The comparison is exact and case-sensitive, so "Drum" or an empty category falls through to
    // the darkened accent.
    for (const auto& [word, argb] : plates)
        if (category == word)
            return juce::Colour (argb);
    return accent.withMultipliedSaturation (0.7f).withMultipliedBrightness (0.55f);
}

juce::Colour masterUnitColour()
{
    return theme::accent.interpolatedWith (theme::text, 0.55f);
}

juce::String moduleLabel (const mivodaw::SongFx& fx)
{
    // The prefixes come off in this order only: "fx_vst3:Echo" becomes "Echo", while
    // "vst3:fx_echo" keeps its "fx_". Both tests are case-sensitive.
    auto label = fx.id.isEmpty() ? fx.type : fx.id;
    if (label.startsWith ("fx_"))
        label = label.substring (3);
    if (label.startsWith ("vst3:"))
        label = label.substring (5);
    return label;
}

bool isSaturationWord (const juce::String& name)
{
    const auto l = name.toLowerCase();
    // Fragments are matched anywhere in the name, so "overdrive" counts through "drive" and
    // "saturat" covers both saturate and saturation.
    for (auto* w : { "saturat", "crush", "softclip", "distort", "drive", "tube", "warm" })
        if (l.contains (w))
            return true;
    return false;
}

ModuleKind moduleKindFor (const juce::String& label)
{
    // The whole label must match, unlike the title and colour rules, which search for words.
    // "eq_2" therefore stays plain here, yet moduleTitle still names it EQUALIZER. No label yields
    // the envelope kind.
    const auto l = label.toLowerCase();
    if (l == "ms_eq" || l == "filter" || l == "djfilter" || l == "hipass" || l == "lowpass")
        return ModuleKind::eq;
    if (l == "comp")
        return ModuleKind::knee;
    if (l == "truepeak" || l == "brickwall")
        return ModuleKind::wall;
    if (l == "saturate")
        return ModuleKind::drive;
    if (l == "transient")
        return ModuleKind::hit;
    if (l == "widen")
        return ModuleKind::width;
    if (l == "delay")
        return ModuleKind::echo;
    if (l == "reverb")
        return ModuleKind::tail;
    if (l == "pump")
        return ModuleKind::duck;
    return ModuleKind::plain;
}

int moduleNominalWidth (ModuleKind kind, bool valve)
{
    // A plain module with a valve is 200 wide, a drive module with one 284.
    const int base = kind == ModuleKind::plain ? 170 : 254;
    return base + (valve ? 30 : 0);
}

juce::uint32 moduleCapColour (ModuleKind kind)
{
    // The colours carry a full alpha byte, so none of them can be mistaken for the 0 that stands
    // for the default cap.
    switch (kind)
    {
        case ModuleKind::eq: return 0xff5b6f92;
        case ModuleKind::knee: return 0xffe9e6df;
        case ModuleKind::drive: return 0xff17161a;
        default: return 0;
    }
}

juce::Colour moduleColourFor (const juce::String& label)
{
    // The first matching group wins, so the order matters: "filter_eq" takes the filter's accent,
    // and "delay_comp" the delay's violet rather than the compressor's green.
    const auto l = label.toLowerCase();
    if (l.contains ("filter"))
        return theme::accent;
    if (l.contains ("eq"))
        return juce::Colour (0xfff2d97fu);
    if (l.contains ("reverb") || l.contains ("delay"))
        return theme::violet;
    if (l.contains ("comp") || l.contains ("trim") || l.contains ("truepeak") || l.contains ("brickwall"))
        return theme::green;
    if (l.contains ("saturate") || l.contains ("transient"))
        return juce::Colour (0xfff8b48au);
    return theme::yellow;
}

juce::Colour modulePlateColour (ModuleKind kind)
{
    // Indexed by the number of the ModuleKind, so the entries must stay in the enum's order: echo
    // is 8 and takes 0xff2a3229. A new kind needs an entry here and a higher limit below,
    // otherwise it gets the plain plate.
    static const juce::uint32 plates[] { 0xff2c313d, 0xff243554, 0xff191b20, 0xff2c313d, 0xff23242a, 0xff3a2f24,
                                         0xff33232a, 0xff2f2c40, 0xff2a3229, 0xff1f3236, 0xff262d33 };
    const int k = (int) kind;
    return juce::Colour (k >= 0 && k <= 10 ? plates[k] : 0xff2c313du);
}

juce::String moduleTitle (const Unit& unit, const Module& m)
{
    // An instrument module is titled from its unit, not its label. A plug-in source is tested
    // first and so overrides both the unit's kind and its category.
    if (m.fxIndex < 0)
    {
        if (unit.sourceLabel.startsWith ("vst3"))
            return "VST3 INSTRUMENT";
        if (unit.kind == 1)
            return "RETURN";
        if (unit.kind == 2)
            return "MASTER BUS";
        static const std::pair<const char*, const char*> titles[] {
            { "drum", "DRUM SYNTH" }, { "bass", "BASS SYNTH" }, { "pad", "PAD ENGINE" }, { "keys", "KEYS" },
            { "lead", "LEAD SYNTH" }, { "strings", "STRING SECTION" }, { "vocal", "VOICE" }, { "guitar", "GUITAR" },
            { "sampler", "SAMPLER" }, { "utility", "UTILITY" }
        };
        for (const auto& [word, title] : titles)
            if (unit.category == word)
                return title;
        return "SYNTH VOICE";
    }
    const auto l = m.label.toLowerCase();
    if (l.startsWith ("vst3"))
        return "VST3 EFFECT";
    switch (m.kind)
    {
        // One kind covers two titles: "ms_eq" contains "eq" and reads EQUALIZER, "hipass" does not
        // and reads FILTER.
        case ModuleKind::eq: return l.contains ("eq") ? "EQUALIZER" : "FILTER";
        case ModuleKind::knee: return "COMPRESSOR";
        case ModuleKind::wall: return "LIMITER";
        case ModuleKind::drive: return "SATURATOR";
        case ModuleKind::hit: return "TRANSIENT SHAPER";
        case ModuleKind::width: return "STEREO IMAGER";
        case ModuleKind::echo: return "DELAY";
        case ModuleKind::tail: return "REVERB";
        case ModuleKind::duck: return "SIDECHAIN";
        default: break;
    }
    // Reached by modules whose kind gave no title. The first word found wins, so "gated_reverb" is
    // a GATE, and "bitcrush" is a BITCRUSHER because this table is searched before the saturation
    // words, which also include "crush".
    static const std::pair<const char*, const char*> words[] {
        { "chorus", "MODULATION" }, { "flanger", "MODULATION" }, { "tremolo", "MODULATION" }, { "crush", "BITCRUSHER" },
        { "gate", "GATE" }, { "deess", "DE-ESSER" }, { "trim", "TRIM" }, { "polarity", "POLARITY" },
        { "multiband", "MULTIBAND COMP" }, { "bell", "EQUALIZER" }, { "eq", "EQUALIZER" }, { "delay", "DELAY" },
        { "reverb", "REVERB" }, { "grit", "SATURATOR" }
    };
    for (const auto& [word, title] : words)
        if (l.contains (word))
            return title;
    return isSaturationWord (l) ? "SATURATOR" : "EFFECT";
}

//==============================================================================
int patchRows (const mivodaw::Song& song)
{
    return std::min ((int) song.buses.size(), 4);
}

juce::Point<int> pinCentre (juce::Rectangle<int> bay, int track, int row)
{
    // Cells are 30 by 24 and start at (144, 30) in the bay; the extra 15 and 12 reach the middle
    // of a cell. Track 2, row 1 of a bay at the origin gives (219, 66). pinAt divides by the same
    // numbers, so change both together.
    return { bay.getX() + 159 + 30 * track, bay.getY() + 42 + 24 * row };
}

bool pinDrawn (juce::Rectangle<int> bay, int track)
{
    // In a bay 600 wide the limit is 588: track 14 sits at 579 and is drawn, track 15 at 609 is
    // not.
    return bay.getX() + 159 + 30 * track <= bay.getRight() - 12;
}

std::optional<Pin> pinAt (const mivodaw::Song& song, juce::Rectangle<int> bay, juce::Point<int> p)
{
    // Points left of or above the grid must be turned away before the division. Integer division
    // rounds toward zero, so a point 10 pixels left of the grid would otherwise land in column 0.
    if (bay.getWidth() <= 0 || bay.getHeight() <= 0 || p.x < bay.getX() + 144 || p.y < bay.getY() + 30)
        return std::nullopt;
    // The whole cell answers, not just the pin's centre: in a bay at the origin, (215, 70) gives
    // 71 / 30 = 2 and 40 / 24 = 1.
    const int t = (p.x - bay.getX() - 144) / 30, r = (p.y - bay.getY() - 30) / 24;
    if (t >= (int) song.tracks.size() || r >= patchRows (song) || ! pinDrawn (bay, t))
        return std::nullopt;
    return Pin { t, r };
}

double sendLevelDb (const mivodaw::Song& song, int track, int row)
{
    if (track < 0 || track >= (int) song.tracks.size() || row < 0 || row >= (int) song.buses.size())
        return -100.0;
    double level = -100.0;
    // The loop runs on after a match, so with two sends to one bus the later one decides the
    // level.
    for (const auto& send : song.tracks[(size_t) track].sends)
        if (send.bus == song.buses[(size_t) row].id)
            level = send.gainDb;
    return level;
}

//==============================================================================
float cableSlack (int tension, float sway)
{
    // A tension other than 0 or 1 counts as HIGH. At MED with the sway at rest, a span of 200
    // pixels gives a slack of 36.
    const float base = tension == 0 ? 1.6f : tension == 1 ? 1.0f : 0.55f;
    return base * sway * 0.18f;
}

float sendCableAlpha (double dB)
{
    if (dB < -30.0)
        return 0.35f;
    if (dB > 0.0)
        return 0.9f;
    // Meets both limits without a jump: 0.35 at -30 dB and 0.9 at 0 dB. A send at -12 dB gets 0.35
    // + 18 * 0.55 / 30 = 0.68.
    return 0.35f + (float) (dB + 30.0) * 0.55f / 30.0f;
}

namespace
{
juce::Point<float> unitMid (const Unit& u, float inset)
{
    return { (float) u.bounds.getX() + inset, (float) u.bounds.getY() + (float) u.bounds.getHeight() * 0.5f };
}

juce::String pathName (const juce::String& target, const juce::String& head)
{
    // "tracks.Bass.gain" with the head "tracks." gives "Bass". Without a further dot, the whole
    // rest is the name.
    const auto rest = target.fromFirstOccurrenceOf (head, false, false);
    return rest.upToFirstOccurrenceOf (".", false, false);
}
} // namespace

std::vector<Cable> rackCables (const mivodaw::Song& song, const std::vector<Unit>& units)
{
    // The master and the returns are found first, as a track's cables may end at units that come
    // later in the list. The pointers refer into the caller's vector, which stays unchanged
    // throughout.
    const Unit* master = nullptr;
    std::vector<const Unit*> buses;
    for (const auto& u : units)
    {
        if (u.kind == 2)
            master = &u;
        else if (u.kind == 1)
            buses.push_back (&u);
    }
    std::vector<Cable> cables;
    int outputs = 0;
    for (const auto& u : units)
    {
        if (u.kind == 2)
            continue;
        const bool validTrack = u.kind == 0 && juce::isPositiveAndBelow (u.index, (int) song.tracks.size());
        // The output jack sits 64 in from the right edge, and the send jacks follow to its left,
        // 34 apart. On a unit 600 wide the output is at 536, bus A at 502 and bus B at 468.
        const float right = (float) u.bounds.getWidth() - 64.0f;
        const auto tag = u.name.substring (0, 7).toUpperCase();
        if (master != nullptr)
        {
            const bool muted = validTrack && song.tracks[(size_t) u.index].muted;
            // Outputs spread over nine master inputs, 22 apart from 52 to 228; the tenth cable
            // starts again at 52. A muted track keeps its cable but fainter.
            cables.push_back ({ unitMid (u, right), unitMid (*master, 52.0f + (float) ((outputs++) % 9) * 22.0f), u.colour,
                                muted ? 0.28f : 0.62f, 2.6f, tag + " OUT" });
        }
        // Only tracks have sends; this also keeps a unit whose index lies outside the song from
        // reaching the lookup below.
        if (! validTrack)
            continue;
        // The return units are paired with the song's buses by position, so they must stand in the
        // same order. A second send to the same bus adds a second cable.
        const int rows = std::min ((int) buses.size(), 4);
        for (const auto& send : song.tracks[(size_t) u.index].sends)
            for (int i = 1; i <= rows; ++i)
                if (i - 1 < (int) song.buses.size() && song.buses[(size_t) i - 1].id == send.bus)
                    cables.push_back ({ unitMid (u, right - 34.0f * (float) i), unitMid (*buses[(size_t) i - 1], 52.0f),
                                        theme::orange.interpolatedWith (u.colour, 0.35f), sendCableAlpha (send.gainDb), 1.8f,
                                        tag + " S" + juce::String::charToString ((juce::juce_wchar) ('A' + i - 1)) });
    }
    for (const auto& mod : song.modulators)
    {
        if (mod.kind != "follower" || mod.source.isEmpty())
            continue;
        const Unit* src = nullptr;
        const Unit* dst = nullptr;
        // Names are compared without case, and the first unit that matches is kept when several
        // share a name.
        for (const auto& u : units)
            if (u.kind == 0 && src == nullptr && u.name.equalsIgnoreCase (mod.source))
                src = &u;
        bool toBus = false;
        if (mod.target.startsWith ("tracks."))
        {
            const auto name = pathName (mod.target, "tracks.");
            for (const auto& u : units)
                if (u.kind == 0 && dst == nullptr && u.name.equalsIgnoreCase (name))
                    dst = &u;
        }
        else if (mod.target.startsWith ("buses."))
        {
            // A return unit's name is expected to carry this prefix, while the modulator's path
            // holds the bare bus name.
            const auto name = "RETURN " + pathName (mod.target, "buses.");
            toBus = true;
            for (const auto& u : units)
                if (u.kind == 1 && dst == nullptr && u.name.equalsIgnoreCase (name))
                    dst = &u;
        }
        // A follower with an unknown end, or one that targets its own track, gets no cable.
        if (src == nullptr || dst == nullptr || src == dst)
            continue;
        // The control jack takes the place left of the last send jack: with two buses on a unit
        // 600 wide, 536 - 34 * 3 = 434. At a return it ends at 80, clear of the sends that arrive
        // at 52.
        const float jack = (float) src->bounds.getWidth() - 64.0f - 34.0f * (float) (std::min ((int) song.buses.size(), 4) + 1);
        cables.push_back ({ unitMid (*src, jack), unitMid (*dst, toBus ? 80.0f : 52.0f), juce::Colour (0xfff0d060u), 0.85f,
                            1.2f, "CV " + mod.source.substring (0, 6).toUpperCase() });
    }
    std::stable_sort (cables.begin(), cables.end(), [] (const Cable& a, const Cable& b)
                      { return a.start.getDistanceFrom (a.end) > b.start.getDistanceFrom (b.end); });
    return cables;
}

float tensionSwayStart (int fromTension, int toTension)
{
    auto base = [] (int t) { return t == 0 ? 1.6f : t == 1 ? 1.0f : 0.55f; };
    // Old slack over new slack, already limited, so that the cable starts out where it hung: from
    // MED to LOW, 1.6 * 0.625 gives the old 1.0. LOW to HIGH would be 2.9 and is held at 1.8. The
    // figures derive from the factors in cableSlack and must change with them.
    static const float table[3][3] { { 1.0f, 1.6f, 1.8f }, { 0.625f, 1.0f, 1.8f }, { 0.5f, 0.55f, 1.0f } };
    if (juce::isPositiveAndBelow (fromTension, 3) && juce::isPositiveAndBelow (toTension, 3))
        return table[fromTension][toTension];
    return juce::jlimit (0.5f, 1.8f, base (fromTension) / base (toTension));
}

bool swayStep (float& scale, float& velocity)
{
    // The constants are the squared angular frequency, (2 pi * 1.4)^2, and twice the damping times
    // that frequency. Velocity is advanced first and the scale then uses the new value, which
    // keeps the swing from growing. From scale 1.6 at rest, one step gives velocity -1.548 and
    // scale 1.548.
    velocity += ((scale - 1.0f) * -77.37769f - 5.277876f * velocity) / 30.0f;
    scale += velocity / 30.0f;
    // Both must be small: a swinging cable passes through scale 1 at its fastest, so the scale
    // alone would stop it in mid-swing.
    if (std::abs (scale - 1.0f) < 0.003f && std::abs (velocity) < 0.02f)
    {
        scale = 1.0f;
        velocity = 0.0f;
        return true;
    }
    return false;
}

juce::String lfoCardTitle (const mivodaw::SongModulator& mod)
{
    // A sync value takes precedence over the rate; without one, a rate of 0.5 reads "LFO  0.50
    // Hz".
    return "LFO  " + (mod.sync.isNotEmpty() ? mod.sync : juce::String (mod.rateHz, 2) + " Hz");
}

//==============================================================================
juce::String fadeCurveName (float value)
{
    // The pot's value goes to the nearest whole step, so 1.4 is convex and 1.5 concave. Everything
    // from 2.5 up is "s".
    if (value < 0.5f)
        return {};
    if (value < 1.5f)
        return "convex";
    if (value < 2.5f)
        return "concave";
    return "s";
}

float fadeCurveValue (const juce::String& curve)
{
    // The inverse of fadeCurveName: each word gives the middle of its range and so survives the
    // round trip. An unknown word reads as linear.
    return curve == "convex" ? 1.0f : curve == "concave" ? 2.0f : curve == "s" ? 3.0f : 0.0f;
}

bool applyClipParam (mivodaw::Song& song, int trackIndex, int clipIndex, const juce::String& name, float value)
{
    if (trackIndex < 0 || trackIndex >= (int) song.tracks.size())
        return false;
    auto& clips = song.tracks[(size_t) trackIndex].audioClips;
    // All indices and the value are checked before the first write; an infinite or NaN value is
    // refused for every field.
    if (clipIndex < 0 || clipIndex >= (int) clips.size() || ! std::isfinite (value))
        return false;
    auto& clip = clips[(size_t) clipIndex];
    // Two fields convert the value: a source tempo under 30 is stored as 0, so 29.9 gives 0 and 30
    // stays 30, and the fade curve is stored as its word.
    if (name == "gainDb")
        clip.gainDb = value;
    else if (name == "fadeInBeats")
        clip.fadeInBeats = value;
    else if (name == "fadeOutBeats")
        clip.fadeOutBeats = value;
    else if (name == "offsetSec")
        clip.offsetSec = value;
    else if (name == "sourceBpm")
        clip.sourceBpm = value < 30.0f ? 0.0 : (double) value;
    else if (name == "fadeCurve")
        clip.fadeCurve = fadeCurveName (value);
    else
        return false;
    return true;
}
} // namespace factory
