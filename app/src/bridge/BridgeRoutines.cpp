/*
 * Converts song positions into engine beats and seconds, works out fader levels and pan law, tests
 * plug-in kinds, and compares or prunes JSON trees. Positions go from bars to song beats, through
 * a walk over the meter points to engine beats, and through the tempo sequence to seconds. Nothing
 * is cached between calls: the environment is read and the meter map converted anew, unless a
 * caller keeps its own WorldBeatMap.
 */
#include "bridge/BridgeRoutines.h"
#include "base/Env.h"
#include "bridge/PluginKinds.h"
#include <cstdlib>
#include <cstring>

namespace mivodaw
{
base::ProjectPaths projectPathsOf (const audio::Edit& edit)
{
    return edit.engine.getEngineBehaviour().getProjectPaths();
}

//==============================================================================
WorldBeatMap::WorldBeatMap (const Song& song)
{
    points.reserve (song.meterMap.size());

    // A song beat is a quarter note, so denominator 8 gives 8 / 4.0 = 2 engine beats per song beat
    // and denominator 2 gives 0.5.
    for (const auto& p : song.meterMap)
        points.push_back ({ song.barToBeat (p.bar), p.den / 4.0 });
}

// Sums each finished stretch at the rate in force there, then adds the remainder at the last rate.
// With one point of denominator 8 at song beat 8, beat 9.5 gives 8 x 1 + 1.5 x 2 = 11. The points
// must ascend in beat, because the walk stops at the first one past b.
double WorldBeatMap::toWorld (double b) const noexcept
{
    if (points.empty())
        return b;

    double rate = 1.0, cursor = 0.0, sum = 0.0;

    for (const auto& p : points)
    {
        // The tolerance lets a beat that rounding left just short of a point still count as being
        // on it.
        if (b + 1.0e-9 <= p.songBeat)
            break;

        // A point at beat 0, or a second one on the same beat, closes no stretch and only replaces
        // the rate, so the last one wins.
        if (cursor < p.songBeat)
        {
            sum += (p.songBeat - cursor) * rate;
            cursor = p.songBeat;
        }

        rate = p.rateAfter;
    }

    return (b - cursor) * rate + sum;
}

// Divides by the rate where toWorld multiplies. With the denominator-8 point at song beat 8,
// engine beat 11 lies past the point's engine beat 8, so the result is 8 + (11 - 8) / 2 = 9.5.
double WorldBeatMap::fromWorld (double e) const noexcept
{
    if (points.empty())
        return e;

    // The same walk as toWorld, over the engine-beat positions of the points.
    double rate = 1.0, cursor = 0.0, engineCursor = 0.0;

    for (const auto& p : points)
    {
        const double pointEngine = engineCursor + (p.songBeat - cursor) * rate;

        if (e - 1.0e-9 <= pointEngine)
            break;

        if (cursor < p.songBeat)
        {
            engineCursor = pointEngine;
            cursor = p.songBeat;
        }

        rate = p.rateAfter;
    }

    return cursor + (e - engineCursor) / rate;
}

double toWorldBeat (const Song& song, double songBeat)
{
    return WorldBeatMap (song).toWorld (songBeat);
}

double fromWorldBeat (const Song& song, double engineBeat)
{
    return WorldBeatMap (song).fromWorld (engineBeat);
}

double songLengthInBeats (const Song& song)
{
    return song.meterMap.empty() ? song.lengthBars * 4.0 : song.barToBeat (song.lengthBars);
}

// The 4.0 is added after the conversion, so under denominator 8 the tail is four eighths, not four
// quarters. The tempo sequence must already hold the song's tempos.
double noteClipEndSeconds (const Song& song, const audio::TempoSequence& tempo)
{
    return tempo.toTime (toWorldBeat (song, songLengthInBeats (song)) + 4.0);
}

//==============================================================================
double groupTrimDb (const Song& song, const juce::String& trackName)
{
    // Gains add in dB: a track in groups at -3 and +1 is trimmed by -2.
    double trim = 0.0;

    for (const auto& g : song.groups)
        if (g.tracks.contains (trackName))
            trim += g.gainDb;

    return trim;
}

double trackFaderDb (const Song& song, const SongTrack& track)
{
    return track.gainDb + groupTrimDb (song, track.name);
}

audio::PanLaw panLawChoiceFromEnvironment()
{
    return (base::envIsSet ("MIVODAW_PANLAW") && base::envValue ("MIVODAW_PANLAW") == "linear") ? audio::PanLawLinear
                                                                                            : audio::PanLaw3dBCenter;
}

void applyPanLawChoice (audio::VolumeAndPanPlugin& volume)
{
    const int law = (int) panLawChoiceFromEnvironment();

    if (volume.panLaw.get() != law)
        volume.panLaw = law;
}

//==============================================================================
bool isBuiltinFaustFx (const SongFx& fx)
{
    return fx.type == "faustfx"
        && ! fx.id.startsWith ("vst3:") && ! fx.id.startsWith ("nam:") && ! fx.id.startsWith ("clap:")
        && fx.id != "fx_retune";
}

bool isSourcePluginOfKind (const SongTrack& track, audio::Plugin* plugin)
{
    if (plugin == nullptr)
        return false;

    const auto& kind = track.sourceKind;

    if (kind == "faust")    return isPluginOfType (plugin, pluginTypes::faustInstrument);
    if (kind == "sample")   return isPluginOfType (plugin, pluginTypes::sampler);
    if (kind == "spectral") return isPluginOfType (plugin, pluginTypes::spectralVoice);
    if (kind == "vst3")     return isPluginOfType (plugin, pluginTypes::external);
    if (kind == "sfz")      return isPluginOfType (plugin, pluginTypes::sfzInstrument);
    if (kind == "audio")    return dynamic_cast<audio::VolumeAndPanPlugin*> (plugin) != nullptr;

    return false;
}

//==============================================================================
bool varsEqual (const juce::var& a, const juce::var& b)
{
    if (a.isArray() || b.isArray())
    {
        const auto* x = a.getArray();
        const auto* y = b.getArray();

        if (! a.isArray() || ! b.isArray() || x == nullptr || y == nullptr || x->size() != y->size())
            return false;

        for (int i = 0; i < x->size(); ++i)
            if (! varsEqual (x->getReference (i), y->getReference (i)))
                return false;

        return true;
    }

    if (a.isObject() || b.isObject())
    {
        auto* x = a.getDynamicObject();
        auto* y = b.getDynamicObject();

        if (x == nullptr || y == nullptr)
            return false;

        const auto& px = x->getProperties();
        const auto& py = y->getProperties();

        if (px.size() != py.size())
            return false;

        // Position counts as well as name: {a:1, b:2} and {b:2, a:1} compare unequal.
        for (int i = 0; i < px.size(); ++i)
            if (px.getName (i) != py.getName (i) || ! varsEqual (px.getValueAt (i), py.getValueAt (i)))
                return false;

        return true;
    }

    // The == of juce::var converts between types, so the type flags have to agree before it is
    // used.
    if (a.isString() != b.isString() || a.isBool() != b.isBool() || a.isDouble() != b.isDouble()
        || a.isInt() != b.isInt() || a.isInt64() != b.isInt64() || a.isVoid() != b.isVoid()
        || a.isUndefined() != b.isUndefined())
        return false;

    if (a.isString())
        return a.toString() == b.toString();

    return a == b;
}

void addChangeWord (juce::StringArray& words, const juce::String& word)
{
    if (! words.contains (word))
        words.add (word);
}

// Changes the trees in place: juce objects are reference-counted, so any other var sharing the bus
// object loses the property too. A tree without that bus is left alone while the other is still
// handled.
void dropBusProperty (juce::var& treeA, juce::var& treeB, int busIndex, const juce::Identifier& property)
{
    for (auto* tree : { &treeA, &treeB })
    {
        if (auto* top = tree->getDynamicObject())
        {
            const auto& buses = top->getProperty ("buses");

            if (auto* list = buses.getArray())
                if (juce::isPositiveAndBelow (busIndex, list->size()))
                    if (auto* bus = list->getReference (busIndex).getDynamicObject())
                        bus->removeProperty (property);
        }
    }
}

//==============================================================================
SongKeyRoot parseSongKey (const juce::String& keyText)
{
    SongKeyRoot result;
    const auto key = keyText.trim();

    if (key.isEmpty())
        return result;

    static constexpr int roots[] = { 9, 11, 0, 2, 4, 5, 7 }; // A B C D E F G
    const auto letter = juce::CharacterFunctions::toUpperCase (key[0]);

    if (letter < 'A' || letter > 'G')
        return result;

    int root = roots[letter - 'A'];
    int restStart = 1;

    if (key.length() > 1)
    {
        if (key[1] == '#')
        {
            root = (root + 1) % 12;
            restStart = 2;
        }
        else if (key[1] == 'b')
        {
            // Adding 11 is one semitone down modulo 12 without going negative: "Cb" gives (0 + 11)
            // % 12 = 11.
            root = (root + 11) % 12;
            restStart = 2;
        }
    }

    const auto rest = key.substring (restStart).trim().toLowerCase();
    result.root = root;
    result.minor = rest.startsWith ("min") || rest == "m";
    return result;
}
} // namespace mivodaw
