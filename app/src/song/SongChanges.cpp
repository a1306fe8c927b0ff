/*
 * Compares two songs by reducing their parts to text or rounded numbers, testing those for
 * equality and writing a short line for each difference. describeSongChanges takes the song-level
 * values first, then pairs tracks by index: compareNotes fills the note lists for each index, and
 * compareTrackProperties runs where both songs have a track. Signature functions mostly decide
 * whether something changed, and text functions give the words shown. The rounding inside a
 * signature therefore sets how fine a change is still noticed.
 */
#include "song/SongChanges.h"
#include <cmath>
#include <limits>
#include <map>

namespace mivodaw
{
namespace
{
// Rounded to the nearest integer, halves away from zero, held to the int64 range.
juce::int64 roundedInt64 (double x)
{
    const double r = std::round (x);
    // Casting NaN to an integer is undefined, so it is caught before the clamp, whose comparisons
    // it would pass unchanged.
    if (std::isnan (r))
        return 0;
    constexpr double lo = (double) std::numeric_limits<juce::int64>::min();
    // The int64 maximum itself rounds up to 2^63 as a double, and casting that back would
    // overflow.
    constexpr double hi = 9.2e18; // below the int64 maximum, exactly representable
    return (juce::int64) (r <= lo ? lo : r >= hi ? hi : r);
}

// The same as decimal text.
juce::String roundedInt (double x) { return juce::String (roundedInt64 (x)); }

juce::String fixed (double value, int decimals) { return juce::String (value, decimals); }

// Values that agree to four decimals count as equal: 0.50001 and 0.50002 both read 0.5000.
juce::String paramsSignature (const ParamMap& params)
{
    juce::String s;
    for (const auto& [name, value] : params)
        s << name << "=" << fixed (value, 4) << ",";
    return s;
}

// Entries are joined in list order, so the same sections in another order give a different
// signature.
juce::String sectionsSignature (const Song& song)
{
    juce::String s;
    for (const auto& sec : song.sections)
        s << sec.name << "@" << juce::String (sec.startBar) << ";";
    return s;
}

juce::String tempoSignature (const Song& song)
{
    juce::String s;
    for (const auto& p : song.tempoMap)
        s << juce::String (p.bar) << ":" << juce::String (p.bpm) << ":" << juce::String (p.curve) << ";";
    return s;
}

juce::String modulatorSignature (const Song& song)
{
    juce::String s;
    for (const auto& m : song.modulators)
        s << m.kind << ":" << m.source << ":" << m.target << ":" << fixed (m.depth, 2) << ";";
    return s;
}

juce::String groupSignature (const Song& song)
{
    juce::String s;
    for (const auto& g : song.groups)
        s << g.name << ":" << g.tracks.joinIntoString (",") << ":" << fixed (g.gainDb, 2) << ":" << g.color << ";";
    return s;
}

juce::String meterSignature (const Song& song)
{
    juce::String s;
    for (const auto& p : song.meterMap)
        s << juce::String (p.bar) << ":" << p.num << "/" << p.den << ";";
    return s;
}

juce::String chordSignature (const Song& song)
{
    juce::String s;
    for (const auto& c : song.chords)
        s << juce::String (c.bar) << ":" << c.chord << ";";
    return s;
}

// The label brings its own trailing space: "bpm " with 120 and 127.5 gives "bpm 120->127.5".
juce::String changeLine (const char* label, double before, double after, const char* suffix = "")
{
    return juce::String (label) + compactNumber (before) + "->" + compactNumber (after) + suffix;
}

// The words bring their own leading space: "audio: ", 1, " clip" and " clips" give "audio: 1
// clip".
juce::String counted (const char* prefix, std::size_t n, const char* one, const char* many)
{
    return juce::String (prefix) + juce::String ((juce::int64) n) + (n == 1 ? one : many);
}

using NoteMap = std::map<juce::String, SongNote>; // ordered by key text

// A null track gives an empty map, so a track found in one song alone has its notes all added or
// all removed.
NoteMap notesByKey (const SongTrack* track)
{
    NoteMap m;
    if (track != nullptr)
        for (const auto& n : track->notes)
            m.insert_or_assign (noteKey (n), n); // of equal keys the last one counts
    return m;
}

// Finds the notes whose key is on one side alone, then pairs them greedily: each removed note, in
// turn, takes the nearest added note of its pitch that is still free. Paired notes stay in `added`
// and `removed` as well, so the three lists overlap.
void compareNotes (const SongTrack* before, const SongTrack* after, TrackChanges& tc)
{
    const auto oldNotes = notesByKey (before);
    const auto newNotes = notesByKey (after);

    // The map sorts by text, not time, and the lists take that order: a note at beat 10
    // ("10000:...") comes before one at beat 2 ("2000:...").
    for (const auto& [key, note] : newNotes)
        if (oldNotes.count (key) == 0)
            tc.added.push_back (note);
    for (const auto& [key, note] : oldNotes)
        if (newNotes.count (key) == 0)
            tc.removed.push_back (note);

    // Candidates per pitch, in `added` order, so ties go to the earliest.
    std::map<int, std::vector<std::size_t>> addedByPitch;
    for (std::size_t i = 0; i < tc.added.size(); ++i)
        addedByPitch[tc.added[i].pitch].push_back (i);

    // Marks added notes already taken, so that one added note explains at most one move.
    std::vector<bool> matched (tc.added.size(), false);
    for (const auto& r : tc.removed)
    {
        const auto candidates = addedByPitch.find (r.pitch);
        if (candidates == addedByPitch.end())
            continue;
        // A note can move by less than its own length, or by less than half a beat if it is
        // shorter. A 2-beat note at beat 4 can pair with one at 5.5; a 0.25-beat note at beat 4
        // cannot pair with one at 4.5.
        const double reach = std::max (0.5, r.len);
        std::size_t best = 0;
        double bestDistance = 0;
        bool found = false;
        for (auto i : candidates->second)
        {
            if (matched[i])
                continue;
            // A note changed in length or velocity alone also becomes a move, with distance 0,
            // because its key differs while its pitch and start agree.
            const double d = std::abs (tc.added[i].start - r.start);
            if (d < reach && (! found || d < bestDistance))
            {
                best = i;
                bestDistance = d;
                found = true;
            }
        }
        if (found)
        {
            matched[best] = true;
            tc.moved.push_back ({ r, tc.added[best] });
        }
    }
}

void compareTrackProperties (const SongTrack& a, const SongTrack& b, TrackChanges& tc)
{
    auto& lines = tc.lines;
    if (a.name != b.name)
        lines.add ("renamed->" + b.name);
    if (std::abs (a.gainDb - b.gainDb) > 0.01)
        lines.add (changeLine ("gain ", a.gainDb, b.gainDb));
    if (std::abs (a.pan - b.pan) > 0.001)
        lines.add (changeLine ("pan ", a.pan, b.pan));
    if (a.muted != b.muted)
        lines.add (b.muted ? "muted" : "unmuted");
    if (a.color != b.color)
        lines.add ("recolored");
    // The test covers presets, bypass and parameters, but the line shows ids alone, so turning one
    // knob gives a line with an unchanged chain.
    if (fxChainSignature (a.fx) != fxChainSignature (b.fx))
    {
        const auto t = fxChainText (b.fx);
        lines.add ("fx: " + (t.isEmpty() ? juce::String ("(none)") : t));
    }
    if (automationSignature (a.automation) != automationSignature (b.automation))
    {
        lines.add ("auto: " + (b.automation.empty() ? juce::String ("(cleared)") : automationText (b.automation)));
        // Copied on a change alone, so an empty list can mean either unchanged or cleared lanes;
        // the line above tells them apart.
        tc.automation = b.automation;
    }
    // The shown text serves as the signature here, so gains that round to the same tenth of a dB
    // count as equal.
    if (sendsText (a.sends) != sendsText (b.sends))
        lines.add ("sends: " + (b.sends.empty() ? juce::String ("(none)") : sendsText (b.sends)));
    if (audioClipsSignature (a.audioClips) != audioClipsSignature (b.audioClips))
        lines.add (counted ("audio: ", b.audioClips.size(), " clip", " clips"));
    // The signature contains the reference too. Testing the reference first keeps a new source
    // from being reported as a mere parameter change.
    if (a.sourceRef != b.sourceRef)
        lines.add ("source->" + b.sourceRef);
    else if (sourceSignature (a) != sourceSignature (b))
        lines.add ("source params");
}
} // namespace

//==============================================================================
juce::String noteKey (const SongNote& n)
{
    return roundedInt (n.start * 1000) + ":" + juce::String (n.pitch) + ":" + roundedInt (n.len * 1000) + ":"
         + roundedInt (n.vel * 100);
}

NoteId noteId (const SongNote& n)
{
    // Scaling and rounding must stay those of noteKey, or equal ids would no longer mean equal
    // keys. Pitch comes last here but second in the key.
    return { roundedInt64 (n.start * 1000), roundedInt64 (n.len * 1000), roundedInt64 (n.vel * 100), n.pitch };
}

bool noteIdFromKey (const juce::String& key, NoteId& id)
{
    const auto parts = juce::StringArray::fromTokens (key, ":", "");
    if (parts.size() != 4)
        return false;
    juce::int64 v[4] {};
    for (int i = 0; i < 4; ++i)
    {
        v[i] = parts[i].getLargeIntValue();
        // Writing the number again exposes other spellings: "05" reads as 5, which writes "5", and
        // an empty part reads as 0, so both are refused.
        if (juce::String (v[i]) != parts[i]) // only the text noteKey itself writes
            return false;
    }
    // The second part is the pitch, an int in NoteId; the cast below would turn a larger value
    // into some other pitch.
    if (v[1] < std::numeric_limits<int>::min() || v[1] > std::numeric_limits<int>::max())
        return false;
    id = { v[0], v[2], v[3], (int) v[1] };
    return true;
}

juce::String compactNumber (double value)
{
    // The fixed two decimals guarantee a "." that stops the trimming: 100 goes from "100.00" to
    // "100." and then "100", keeping its own zeros.
    auto s = fixed (value, 2).trimCharactersAtEnd ("0");
    if (s.endsWithChar ('.'))
        s = s.dropLastCharacters (1);
    return s;
}

// Holds each effect's bypass state and parameters, so a change of either shows although the ids
// stay the same.
juce::String fxChainSignature (const std::vector<SongFx>& chain)
{
    juce::String s;
    for (const auto& fx : chain)
        s << fx.id << "|" << fx.type << "|" << fx.preset << "|" << (fx.bypass ? "1" : "0") << "|"
          << paramsSignature (fx.params) << ";";
    return s;
}

// Takes in the effects and automation of each bus, so an edit to a bus effect surfaces as a change
// of the buses.
juce::String busesSignature (const std::vector<SongBus>& buses)
{
    juce::String s;
    for (const auto& b : buses)
        s << b.id << "|" << fixed (b.gainDb, 2) << "|" << fxChainSignature (b.fx) << "|"
          << automationSignature (b.automation) << " ";
    return s;
}

juce::String automationSignature (const std::vector<SongAuto>& lanes)
{
    juce::String s;
    for (const auto& lane : lanes)
    {
        s << lane.target << "|";
        // Points that round alike, to 0.001 beat, 0.0001 in value and 0.01 in curve, give the same
        // text.
        for (const auto& p : lane.points)
            s << roundedInt (p.beat * 1000) << "," << roundedInt (p.v * 10000) << "," << roundedInt (p.curve * 100) << ";";
    }
    return s;
}

juce::String audioClipsSignature (const std::vector<SongAudioClip>& clips)
{
    juce::String s;
    for (const auto& c : clips)
        s << c.file << "|" << fixed (c.startBeat, 3) << "|" << fixed (c.lengthBeats, 3) << "|" << fixed (c.gainDb, 2)
          << "|" << fixed (c.offsetSec, 3) << "|" << fixed (c.sourceBpm, 2) << "|" << c.stretch << "|"
          << fixed (c.fadeInBeats, 2) << "," << fixed (c.fadeOutBeats, 2) << ";";
    return s;
}

juce::String sourceSignature (const SongTrack& t)
{
    return t.sourceKind + "|" + t.sourceRef + "|" + t.preset + "|" + paramsSignature (t.params);
}

// Ids "fx_reverb" and "fx_eq" give "reverb+eq". An empty chain gives empty text, which
// compareTrackProperties shows as "(none)".
juce::String fxChainText (const std::vector<SongFx>& chain)
{
    juce::StringArray parts;
    for (const auto& fx : chain)
        parts.add (fx.id.replace ("fx_", ""));
    return parts.joinIntoString ("+");
}

juce::String automationText (const std::vector<SongAuto>& lanes)
{
    juce::StringArray parts;
    // The number in brackets counts the lane's points.
    for (const auto& lane : lanes)
        parts.add (lane.target + "(" + juce::String ((juce::int64) lane.points.size()) + ")");
    return parts.joinIntoString (",");
}

juce::String sendsText (const std::vector<SongSend>& sends)
{
    juce::StringArray parts;
    for (const auto& s : sends)
        parts.add (s.bus + fixed (s.gainDb, 1));
    return parts.joinIntoString (",");
}

//==============================================================================
SongChanges describeSongChanges (const Song& before, const Song& after)
{
    SongChanges changes;
    auto& lines = changes.lines;

    // Differences within the tolerance add no line: 120 against 120.005 bpm counts as unchanged.
    if (std::abs (before.bpm - after.bpm) > 0.01)
        lines.add (changeLine ("bpm ", before.bpm, after.bpm));
    if (std::abs (before.swingAmount - after.swingAmount) > 0.001)
        lines.add (changeLine ("swing ", before.swingAmount, after.swingAmount));
    if (std::abs (before.masterGainDb - after.masterGainDb) > 0.01)
        lines.add (changeLine ("master ", before.masterGainDb, after.masterGainDb, " dB"));
    if (std::abs (before.lengthBars - after.lengthBars) > 0.01)
        lines.add (changeLine ("bars ", before.lengthBars, after.lengthBars));
    if (fxChainSignature (before.master) != fxChainSignature (after.master))
        lines.add ("master chain changed");
    if (busesSignature (before.buses) != busesSignature (after.buses))
    {
        // The line lists all buses of the new song, not just those that differ.
        juce::StringArray items;
        for (const auto& b : after.buses)
            items.add (b.id + ":" + fxChainText (b.fx));
        lines.add ("buses: " + (after.buses.empty() ? juce::String ("(none)") : items.joinIntoString (" ")));
    }
    if (automationSignature (before.automation) != automationSignature (after.automation))
        lines.add ("song auto: "
                   + (after.automation.empty() ? juce::String ("(cleared)") : automationText (after.automation)));
    // Removing the key adds no line; setting a first one reads "key (none)->" and the new key.
    if (before.key != after.key && after.key.isNotEmpty())
        lines.add ("key " + (before.key.isEmpty() ? juce::String ("(none)") : before.key) + "->" + after.key);
    if (sectionsSignature (before) != sectionsSignature (after))
        lines.add ("sections changed");
    if (tempoSignature (before) != tempoSignature (after))
        lines.add ("tempo map changed");
    if (modulatorSignature (before) != modulatorSignature (after))
        lines.add (after.modulators.empty() ? juce::String ("motion: (cleared)")
                                            : counted ("motion: ", after.modulators.size(), " modulator", " modulators"));
    if (groupSignature (before) != groupSignature (after))
        lines.add (after.groups.empty() ? juce::String ("families: (cleared)")
                                        : "families: " + juce::String ((juce::int64) after.groups.size()));
    if (meterSignature (before) != meterSignature (after))
        lines.add ("time signatures changed");
    if (chordSignature (before) != chordSignature (after))
        lines.add ("chords changed");

    const auto count = std::max (before.tracks.size(), after.tracks.size());
    // Entry i belongs to track i of both songs. A track inserted at the front therefore shifts the
    // pairs: from A, B to N, A, B gives two renamed tracks and a new third one, B.
    changes.tracks.resize (count);
    for (std::size_t i = 0; i < count; ++i)
    {
        const auto* a = i < before.tracks.size() ? &before.tracks[i] : nullptr;
        const auto* b = i < after.tracks.size() ? &after.tracks[i] : nullptr;
        auto& tc = changes.tracks[i];

        // compareNotes accepts a null side, so it runs for unpaired tracks too. A track missing
        // from the new song puts its notes in `removed` and gets no line.
        compareNotes (a, b, tc);
        if (a != nullptr && b != nullptr)
            compareTrackProperties (*a, *b, tc);
        else if (b != nullptr)
            tc.lines.add ("NEW TRACK: " + b->name + " (" + b->sourceRef + ")");
    }
    return changes;
}
} // namespace mivodaw
