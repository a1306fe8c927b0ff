// The song writer: record -> var tree -> text -> file. The tree's key order is
// the file's key order, and the writer is a pure function of the record, so
// equal songs give equal text.
#include "song/SongFile.h"
#include "song/SongKeys.h"
#include "song/StringHash.h"
#include "song/SongSaving.h"
#include "base/Json.h"
#include "base/WholeFile.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <new>
#include <limits>
#include <unordered_map>
#include <unordered_set>

namespace mivodaw
{
namespace songkeys
{
const Keys& keys()
{
    static const Keys k;
    return k;
}
} // namespace songkeys

namespace
{
using songkeys::keys;

// A fresh object and a handle on its properties. Properties are set in the
// file's order; NamedValueSet keeps insertion order.
struct Obj
{
    juce::DynamicObject* object = new juce::DynamicObject();
    juce::var value { object };
    juce::NamedValueSet& props = object->getProperties();

    void set (const juce::Identifier& k, juce::var v) { props.set (k, std::move (v)); }
    void set (const juce::Identifier& k, double d) { props.set (k, juce::var (d)); }
    void set (const juce::Identifier& k, int i) { props.set (k, juce::var (i)); }
    void set (const juce::Identifier& k, bool b) { props.set (k, juce::var (b)); }
    void set (const juce::Identifier& k, const juce::String& s) { props.set (k, juce::var (s)); }
};

juce::var makeArray (std::size_t reserve)
{
    juce::var a { juce::Array<juce::var>() };
    a.getArray()->ensureStorageAllocated ((int) reserve);
    return a;
}

void append (juce::var& array, juce::var v) { array.getArray()->add (std::move (v)); }

// An array with one element per item, each made by toVar.
template <typename Items, typename ToVar>
juce::var listToVar (const Items& items, ToVar&& toVar)
{
    auto a = makeArray ((std::size_t) items.size());
    for (const auto& item : items)
        append (a, toVar (item));
    return a;
}

// Empty lists are left out of the file.
template <typename Items, typename ToVar>
void setListUnlessEmpty (Obj& o, const juce::Identifier& key, const Items& items, ToVar&& toVar)
{
    if (! items.empty())
        o.set (key, listToVar (items, std::forward<ToVar> (toVar)));
}

// Where a key is among the first `count` properties (the typed keys a writer
// set), or -1. Kept keys are merged in after those, and a song's kept keys
// are distinct, so only the typed ones need looking at: merging stays linear
// in the number of kept keys.
int indexAmong (const juce::NamedValueSet& props, int count, const juce::Identifier& name)
{
    for (int i = 0; i < count; ++i)
        if (props.getName (i) == name)
            return i;
    return -1;
}

// A free-form value that goes into the file. juce::JSON writes an undefined var
// as the bare word "undefined", which no reader accepts, so it is left out.
bool hasValue (const juce::var& v) { return ! v.isVoid() && ! v.isUndefined(); }

juce::var paramsToVar (const ParamMap& params)
{
    Obj o;
    for (const auto& [name, value] : params)
        if (name.isNotEmpty()) // an empty property name would make the file unreadable
            o.set (juce::Identifier (name), (double) value);
    return o.value;
}

// start, len, pitch, vel: the part every note form shares.
Obj notePrefix (const SongNote& n)
{
    const auto& k = keys();
    Obj o;
    o.set (k.start, n.start);
    o.set (k.len, n.len);
    o.set (k.pitch, n.pitch);
    o.set (k.vel, n.vel);
    return o;
}

juce::var plainNotesToVar (const std::vector<SongNote>& notes)
{
    return listToVar (notes, [] (const SongNote& n) { return notePrefix (n).value; });
}

juce::var slotNotesToVar (const std::vector<SongNote>& notes)
{
    return listToVar (notes, [] (const SongNote& n)
    {
        auto o = notePrefix (n);
        if (n.id.isNotEmpty())
            o.set (keys().id, n.id);
        return o.value;
    });
}

juce::var fxEntryToVar (const SongFx& fx)
{
    const auto& k = keys();
    Obj o;
    if (fx.type != "faustfx")
        o.set (k.type, fx.type);
    else
        o.set (k.id, fx.id);
    if (fx.preset.isNotEmpty())
        o.set (k.preset, fx.preset);
    if (fx.bypass)
        o.set (k.bypass, true);
    if (! fx.params.empty())
        o.set (k.params, paramsToVar (fx.params));
    return o.value;
}

juce::var masterEntryToVar (const SongFx& fx)
{
    const auto& k = keys();
    Obj o;
    const bool faust = fx.type == "faustfx";
    o.set (k.type, ! faust ? fx.type : (fx.id == "master_limiter" ? juce::String ("limiter") : fx.type));
    if (faust)
        o.set (k.id, fx.id);
    if (fx.preset.isNotEmpty())
        o.set (k.preset, fx.preset);
    if (fx.bypass)
        o.set (k.bypass, true);
    o.set (k.params, paramsToVar (fx.params));
    return o.value;
}

juce::var sourceToVar (const SongTrack& t)
{
    const auto& k = keys();
    Obj o;
    o.set (k.kind, t.sourceKind);
    const auto& refKey = t.sourceKind == "sample" ? k.kit
                       : t.sourceKind == "vst3"   ? k.plugin
                       : t.sourceKind == "sfz"    ? k.sfz
                                                  : k.id;
    o.set (refKey, t.sourceRef);
    if (t.preset.isNotEmpty())
        o.set (k.preset, t.preset);
    if (t.voices > 0)
        o.set (k.voices, t.voices);
    if (t.oneshot >= 0)
        o.set (k.oneshot, t.oneshot == 1);
    if (! t.params.empty())
        o.set (k.params, paramsToVar (t.params));
    return o.value;
}

juce::var audioClipToVar (const SongAudioClip& c)
{
    const auto& k = keys();
    Obj o;
    o.set (k.file, c.file);
    o.set (k.startBeat, c.startBeat);
    if (c.lengthBeats > 0)
        o.set (k.lengthBeats, c.lengthBeats);
    if (c.offsetSec != 0)
        o.set (k.offsetSec, c.offsetSec);
    if (c.gainDb != 0)
        o.set (k.gainDb, c.gainDb);
    if (c.sourceBpm > 0)
        o.set (k.sourceBpm, c.sourceBpm);
    if (c.stretch.isNotEmpty())
        o.set (k.stretch, c.stretch);
    if (c.fadeInBeats > 0)
        o.set (k.fadeInBeats, c.fadeInBeats);
    if (c.fadeOutBeats > 0)
        o.set (k.fadeOutBeats, c.fadeOutBeats);
    if (c.fadeCurve.isNotEmpty())
        o.set (k.fadeCurve, c.fadeCurve);
    if (hasValue (c.tuning))
        o.set (k.tuning, c.tuning);
    return o.value;
}

juce::var slotToVar (const SongSlot& s)
{
    if (! s.filled)
        return {};

    const auto& k = keys();
    Obj o;
    if (s.name.isNotEmpty())
        o.set (k.name, s.name);
    o.set (k.lengthBeats, s.lengthBeats);
    if (s.audioFile.isNotEmpty())
    {
        o.set (k.audioFile, s.audioFile);
        if (s.offsetSec != 0)
            o.set (k.offsetSec, s.offsetSec);
        if (s.sourceBpm > 0)
            o.set (k.sourceBpm, s.sourceBpm);
        if (s.stretch.isNotEmpty())
            o.set (k.stretch, s.stretch);
    }
    if (s.follow.isNotEmpty())
        o.set (k.follow, s.follow);
    if (s.followChance < 1)
        o.set (k.followChance, s.followChance);
    o.set (k.notes, slotNotesToVar (s.notes));
    return o.value;
}

//==============================================================================
// Pattern folding. A track holds the notes its clips generate ("pat:<id>:<r>:<i>");
// the file holds the clips, and a generated note only when it no longer matches
// its instance. Instances are looked up from the note's id rather than expanded,
// so a clip with a huge repeat count costs nothing here.

// A canonical decimal index as String (int) writes it: digits, no leading zero.
bool parseIndex (juce::String::CharPointerType p, int length, int& out)
{
    if (length <= 0 || length > 10 || (length > 1 && *p == '0'))
        return false;
    juce::int64 v = 0;
    for (int n = 0; n < length; ++n)
    {
        const auto c = p.getAndAdvance();
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    if (v > std::numeric_limits<int>::max())
        return false;
    out = (int) v;
    return true;
}

// Splits "<pattern>:<r>:<i>" at its last two colons.
bool splitInstanceId (const juce::String& rest, juce::String& pattern, int& r, int& i)
{
    const int last = rest.lastIndexOfChar (':');
    if (last <= 0)
        return false;
    const int second = rest.substring (0, last).lastIndexOfChar (':');
    if (second < 0)
        return false;
    const auto chars = rest.getCharPointer();
    if (! parseIndex (chars + (second + 1), last - second - 1, r)
        || ! parseIndex (chars + (last + 1), rest.length() - last - 1, i))
        return false;
    pattern = rest.substring (0, second);
    return true;
}

// Folds one track. Every clip yields the instances "pat:<pattern>:<r>:<i>"; a
// note whose id names an instance and whose values still match it is left out
// of the file. A pattern placed by several clips of one track yields the same
// id from each of them, so a note is matched against every clip that yields its
// id, and an edited or detached note makes exactly one of those clips skip the
// instance (the one whose instance lies nearest and is not matched by another
// note); skipping it in every clip would drop the other placements' notes.
//
// A track may place one pattern thousands of times, so the clips of a pattern
// are also kept sorted by start: a note finds the clips whose instance can lie
// at its start by binary search instead of trying every clip. Where a start is
// not a finite number the search is not sound, and every clip is tried.
class TrackFolder
{
public:
    TrackFolder (const SongTrack& t, const std::unordered_map<juce::String, const SongPattern*, StringHash>& patterns)
        : track (t), patternsById (patterns), additions (t.clips.size())
    {
        for (size_t c = 0; c < track.clips.size(); ++c)
        {
            auto& placed = clipsByPattern[track.clips[c].pattern];
            placed.inOrder.push_back (c);
            placed.mostRepeats = std::max (placed.mostRepeats, track.clips[c].repeats);
            if (std::isfinite (track.clips[c].startBeat))
                placed.byStart.push_back ({ track.clips[c].startBeat, c });
            else
                placed.allFinite = false;
        }
        for (auto& [id, placed] : clipsByPattern)
            std::sort (placed.byStart.begin(), placed.byStart.end());
    }

    juce::var notesToVar()
    {
        const auto& k = keys();
        const auto& notes = track.notes;

        // Pass 1: notes that still match an instance claim it and stay out of the file.
        std::vector<bool> folded (notes.size(), false);
        std::vector<size_t> candidates;
        for (size_t n = 0; n < notes.size(); ++n)
        {
            if (! notes[n].id.startsWith ("pat:"))
                continue;
            const auto inst = instanceOf (notes[n].id.substring (4));
            if (inst.pattern == nullptr)
                continue;
            clipsThatMayMatch (notes[n], inst, candidates);
            for (auto c : candidates) // the latest clip first
                if (claimed.count ({ c, inst.r, inst.i }) == 0 && matches (notes[n], c, inst))
                {
                    claimed.insert ({ c, inst.r, inst.i });
                    folded[n] = true;
                    break;
                }
        }

        // Pass 2: everything else is written; edited and detached instances are skipped by their clip.
        auto a = makeArray (notes.size());
        for (size_t n = 0; n < notes.size(); ++n)
        {
            if (folded[n])
                continue;
            const auto& note = notes[n];
            const bool detached = note.id.startsWith ("det:pat:");
            const bool generated = ! detached && note.id.startsWith ("pat:");
            if (detached || generated)
                skipInstance (note, note.id.substring (detached ? 8 : 4));

            auto o = notePrefix (note);
            if (note.chance < 0.999)
                o.set (k.chance, note.chance);
            if (! detached && ! generated && note.id.isNotEmpty())
                o.set (k.id, note.id);
            append (a, o.value);
        }
        skipDeletedInstances();
        return a;
    }

    juce::var clipsToVar() const
    {
        const auto& k = keys();
        auto a = makeArray (track.clips.size());
        for (size_t c = 0; c < track.clips.size(); ++c)
        {
            const auto& clip = track.clips[c];
            Obj o;
            o.set (k.pattern, clip.pattern);
            o.set (k.startBeat, clip.startBeat);
            if (clip.repeats != 1)
                o.set (k.repeats, clip.repeats);

            juce::StringArray merged (clip.skip);
            if (! additions[c].empty())
            {
                std::unordered_set<juce::String, StringHash> held (merged.begin(), merged.end());
                for (const auto& entry : additions[c])
                    if (held.insert (entry).second)
                        merged.add (entry);
            }

            if (! merged.isEmpty())
            {
                auto skip = makeArray ((std::size_t) merged.size());
                for (const auto& entry : merged)
                    append (skip, entry);
                o.set (k.skip, skip);
            }
            append (a, o.value);
        }
        return a;
    }

private:
    // The clips that place one pattern.
    struct Placements
    {
        std::vector<size_t> inOrder;                    // clip indexes, in order
        std::vector<std::pair<double, size_t>> byStart; // (start, index) of the clips with a finite start, sorted
        bool allFinite = true;
        int mostRepeats = 0;
    };

    // An instance id's parts; no pattern when no clip of the track can yield it.
    struct Instance
    {
        const SongPattern* pattern = nullptr;
        const Placements* placements = nullptr;
        int r = 0, i = 0;
    };

    struct Claim
    {
        size_t clip;
        int r, i;
        bool operator== (const Claim& o) const noexcept { return clip == o.clip && r == o.r && i == o.i; }
    };

    struct ClaimHash
    {
        std::size_t operator() (const Claim& c) const noexcept
        {
            return std::hash<juce::uint64>() (((juce::uint64) c.clip << 42) ^ ((juce::uint64) (juce::uint32) c.r << 21)
                                              ^ (juce::uint64) (juce::uint32) c.i);
        }
    };

    // The instance a "<pattern>:<r>:<i>" text names.
    Instance instanceOf (const juce::String& rest) const
    {
        Instance inst;
        juce::String patternId;
        if (! splitInstanceId (rest, patternId, inst.r, inst.i))
            return inst;
        const auto p = patternsById.find (patternId);
        const auto clips = clipsByPattern.find (patternId);
        if (p == patternsById.end() || clips == clipsByPattern.end() || (std::size_t) inst.i >= p->second->notes.size())
            return inst;
        inst.pattern = p->second;
        inst.placements = &clips->second;
        return inst;
    }

    bool yields (size_t clip, const Instance& inst) const { return inst.r < track.clips[clip].repeats; }

    double instanceStart (size_t clip, const Instance& inst) const
    {
        const auto& pn = inst.pattern->notes[(std::size_t) inst.i];
        return pn.start + track.clips[clip].startBeat + inst.r * inst.pattern->lengthBeats;
    }

    bool matches (const SongNote& n, size_t clip, const Instance& inst) const
    {
        const auto& pn = inst.pattern->notes[(std::size_t) inst.i];
        return std::abs (n.start - instanceStart (clip, inst)) < 1e-9 && std::abs (n.len - pn.len) < 1e-9
            && n.pitch == pn.pitch && std::abs (n.vel - pn.vel) < 1e-9;
    }

    // Whether the sorted starts can be searched for this note's instance.
    bool searchable (const SongNote& n, const Instance& inst) const
    {
        const auto& pn = inst.pattern->notes[(std::size_t) inst.i];
        return inst.placements->allFinite && std::isfinite (n.start) && std::isfinite (pn.start)
            && std::isfinite (inst.r * inst.pattern->lengthBeats);
    }

    // The clips yielding the instance that may match the note, latest clip
    // first: those whose start lies within rounding of the start the note
    // implies (the match itself is decided by matches()).
    void clipsThatMayMatch (const SongNote& n, const Instance& inst, std::vector<size_t>& out) const
    {
        out.clear();
        const auto& placed = *inst.placements;
        if (! searchable (n, inst))
        {
            for (auto c = placed.inOrder.rbegin(); c != placed.inOrder.rend(); ++c)
                if (yields (*c, inst))
                    out.push_back (*c);
            return;
        }

        const auto& pn = inst.pattern->notes[(std::size_t) inst.i];
        const double offset = inst.r * inst.pattern->lengthBeats;
        const double wanted = n.start - pn.start - offset;
        const double slack = 1e-9 + 1e-12 * (1.0 + std::abs (n.start) + std::abs (pn.start) + std::abs (offset) + std::abs (wanted));
        auto lo = std::lower_bound (placed.byStart.begin(), placed.byStart.end(), std::make_pair (wanted - slack, (size_t) 0));
        for (; lo != placed.byStart.end() && lo->first <= wanted + slack; ++lo)
            if (yields (lo->second, inst))
                out.push_back (lo->second);
        std::sort (out.begin(), out.end(), std::greater<>());
    }

    // The yielding clip, not yet claimed, whose instance lies nearest the
    // note; of equally near ones the latest. False when there is none.
    bool nearestFreeClip (const SongNote& note, const Instance& inst, size_t& best) const
    {
        const auto& placed = *inst.placements;
        const auto free = [&] (size_t c) { return yields (c, inst) && claimed.count ({ c, inst.r, inst.i }) == 0; };

        if (! searchable (note, inst))
        {
            double bestDistance = std::numeric_limits<double>::infinity();
            bool found = false;
            for (auto c = placed.inOrder.rbegin(); c != placed.inOrder.rend(); ++c)
            {
                if (! free (*c))
                    continue;
                const double d = std::abs (note.start - instanceStart (*c, inst));
                if (! found || d < bestDistance)
                {
                    best = *c;
                    bestDistance = d;
                    found = true;
                }
            }
            return found;
        }

        // Instance starts rise with clip starts, so the distance falls towards
        // the note and rises past it: walk out from the note on both sides and
        // take the first free clip on each (and the latest of those as near).
        const auto& sorted = placed.byStart;
        const auto split = std::partition_point (sorted.begin(), sorted.end(), [&] (const auto& e) {
            return instanceStart (e.second, inst) < note.start;
        });

        bool found = false;
        double bestDistance = 0;
        const auto consider = [&] (size_t c) {
            const double d = std::abs (note.start - instanceStart (c, inst));
            if (found && d > bestDistance)
                return false; // only farther ones from here on
            if (free (c) && (! found || d < bestDistance || c > best))
            {
                best = c;
                bestDistance = d;
                found = true;
            }
            return true;
        };

        for (auto e = split; e != sorted.end(); ++e)
            if (! consider (e->second))
                break;
        for (auto e = split; e != sorted.begin();)
            if (! consider ((--e)->second))
                break;
        return found;
    }

    // Pass 3: an instance that no note holds any more was deleted, and its
    // clip must skip it, or reading the file brings the note back. Finding
    // those means walking every instance, which stays within what reading the
    // song expanded; a track whose clips were never expanded, or placed past
    // the reader's bound, is left as it is.
    void skipDeletedInstances()
    {
        if (! track.clipsExpanded)
            return;
        juce::int64 instances = 0;
        for (const auto& clip : track.clips)
            if (const auto* p = placedPattern (clip))
                instances += (juce::int64) std::max (0, clip.repeats) * (juce::int64) p->notes.size();
        if (instances == 0 || instances > maxSongNotes)
            return;

        for (size_t c = 0; c < track.clips.size(); ++c)
        {
            const auto& clip = track.clips[c];
            const auto* pattern = placedPattern (clip);
            if (pattern == nullptr)
                continue;
            std::unordered_set<juce::String, StringHash> held (clip.skip.begin(), clip.skip.end());
            held.insert (additions[c].begin(), additions[c].end());
            for (int r = 0; r < clip.repeats; ++r)
                for (int i = 0; i < (int) pattern->notes.size(); ++i)
                {
                    if (claimed.count ({ c, r, i }) != 0)
                        continue;
                    auto entry = juce::String (r) + ":" + juce::String (i);
                    if (held.insert (entry).second)
                        additions[c].push_back (std::move (entry));
                }
        }
    }

    // The pattern a clip places, when reading the file expands it at all.
    const SongPattern* placedPattern (const SongClip& clip) const
    {
        const auto p = patternsById.find (clip.pattern);
        return p == patternsById.end() || ! (p->second->lengthBeats > 0) || p->second->notes.empty() ? nullptr : p->second;
    }

    void skipInstance (const SongNote& note, const juce::String& rest)
    {
        const auto inst = instanceOf (rest);
        if (inst.pattern == nullptr || inst.r >= inst.placements->mostRepeats)
        {
            // No clip yields it (any more): every clip of the pattern skips the
            // entry, so a clip grown back later does not double the note. The
            // pattern is rest cut before its last two colons.
            const auto patternId = rest.upToLastOccurrenceOf (":", false, false).upToLastOccurrenceOf (":", false, false);
            const auto entry = rest.fromFirstOccurrenceOf (patternId + ":", false, false);
            if (auto clips = clipsByPattern.find (patternId); clips != clipsByPattern.end())
                for (auto c : clips->second.inOrder)
                    additions[c].push_back (entry);
            return;
        }

        size_t best = 0;
        if (! nearestFreeClip (note, inst, best))
            return; // every placement's instance is held by a matching note: a copy, nothing to skip

        claimed.insert ({ best, inst.r, inst.i });
        additions[best].push_back (juce::String (inst.r) + ":" + juce::String (inst.i));
    }

    const SongTrack& track;
    const std::unordered_map<juce::String, const SongPattern*, StringHash>& patternsById;
    std::unordered_map<juce::String, Placements, StringHash> clipsByPattern;
    std::unordered_set<Claim, ClaimHash> claimed;
    std::vector<std::vector<juce::String>> additions; // per clip, in the order added
};

juce::var trackToVar (const SongTrack& t, const std::unordered_map<juce::String, const SongPattern*, StringHash>& patterns)
{
    const auto& k = keys();
    Obj o;
    o.set (k.name, t.name);
    if (t.id.isNotEmpty())
        o.set (k.id, t.id);
    o.set (k.source, sourceToVar (t));
    o.set (k.gainDb, t.gainDb);
    o.set (k.pan, t.pan);
    if (t.muted)
        o.set (k.muted, true);
    if (t.locked)
        o.set (k.locked, true);
    if (t.color.isNotEmpty())
        o.set (k.color, t.color);
    setListUnlessEmpty (o, k.audioClips, t.audioClips, audioClipToVar);
    if (! t.fx.empty())
        o.set (k.fx, fxListToVar (t.fx));
    setListUnlessEmpty (o, k.sends, t.sends, [&k] (const SongSend& s)
    {
        Obj so;
        so.set (k.bus, s.bus);
        so.set (k.gainDb, s.gainDb);
        if (s.pre)
            so.set (k.pre, true);
        return so.value;
    });
    if (! t.automation.empty())
        o.set (k.automation, autoToVar (t.automation));

    TrackFolder folder (t, patterns);
    o.set (k.notes, folder.notesToVar());
    if (! t.clips.empty())
        o.set (k.clips, folder.clipsToVar());

    setListUnlessEmpty (o, k.slots, t.slots, slotToVar);
    if (t.grooveName.isNotEmpty())
    {
        Obj g;
        g.set (k.name, t.grooveName);
        g.set (k.amount, t.grooveAmount);
        o.set (k.groove, g.value);
    }

    // The track's other keys go back as they came: a kept key replaces a typed
    // one in place, any other is appended. The typed id always wins over a kept
    // "id", so a renamed id reaches the file.
    if (auto* extra = t.extra.getDynamicObject())
    {
        const int typed = o.props.size();
        for (const auto& kv : extra->getProperties())
        {
            if (kv.name == k.id || kv.value.isUndefined())
                continue;
            if (const int at = indexAmong (o.props, typed, kv.name); at >= 0)
                *o.props.getVarPointerAt (at) = kv.value;
            else
                base::appendNewProperty (*o.object, kv.name, kv.value); // kept keys are distinct
        }
    }

    return o.value;
}

int versionToWrite (const Song& song)
{
    bool needsTwo = ! song.buses.empty() || ! song.automation.empty();
    for (const auto& t : song.tracks)
        needsTwo = needsTwo || ! t.sends.empty() || ! t.automation.empty();
    if (needsTwo)
        return 2;
    return song.version <= 0 ? 1 : song.version;
}
} // namespace

//==============================================================================
juce::var fxListToVar (const std::vector<SongFx>& chain)
{
    return listToVar (chain, fxEntryToVar);
}

juce::var autoToVar (const std::vector<SongAuto>& lanes)
{
    const auto& k = keys();
    return listToVar (lanes, [&k] (const SongAuto& lane)
    {
        Obj o;
        o.set (k.target, lane.target);
        o.set (k.points, listToVar (lane.points, [&k] (const SongAutoPoint& p)
        {
            Obj po;
            po.set (k.beat, p.beat);
            po.set (k.v, p.v);
            if (p.curve != 0)
                po.set (k.curve, p.curve);
            return po.value;
        }));
        return o.value;
    });
}

juce::var notesToVar (const juce::String& name, const std::vector<SongNote>& notes)
{
    Obj o;
    o.set (keys().name, name);
    o.set (keys().notes, plainNotesToVar (notes));
    return o.value;
}

juce::var songToVar (const Song& song)
{
    const auto& k = keys();
    Obj o;
    o.set (k.version, versionToWrite (song));
    o.set (k.bpm, song.bpm);
    if (song.key.isNotEmpty())
        o.set (k.key, song.key);
    o.set (k.lengthBars, song.lengthBars);
    o.set (k.masterGainDb, song.masterGainDb);
    if (song.swingAmount > 0.5)
    {
        Obj s;
        s.set (k.grid, song.swingGrid);
        s.set (k.amount, song.swingAmount);
        o.set (k.swing, s.value);
    }
    setListUnlessEmpty (o, k.tempoMap, song.tempoMap, [&k] (const auto& p)
    {
        Obj po;
        po.set (k.bar, p.bar);
        po.set (k.bpm, p.bpm);
        if (p.curve != 1)
            po.set (k.curve, p.curve);
        return po.value;
    });
    setListUnlessEmpty (o, k.meterMap, song.meterMap, [&k] (const auto& p)
    {
        Obj po;
        po.set (k.bar, p.bar);
        po.set (k.num, p.num);
        po.set (k.den, p.den);
        return po.value;
    });
    setListUnlessEmpty (o, k.sections, song.sections, [&k] (const auto& s)
    {
        Obj so;
        so.set (k.name, s.name);
        so.set (k.startBar, s.startBar);
        return so.value;
    });
    setListUnlessEmpty (o, k.patterns, song.patterns, [&k] (const auto& p)
    {
        Obj po;
        po.set (k.id, p.id);
        po.set (k.lengthBeats, p.lengthBeats);
        po.set (k.notes, plainNotesToVar (p.notes));
        return po.value;
    });
    setListUnlessEmpty (o, k.groups, song.groups, [&k] (const auto& g)
    {
        Obj go;
        go.set (k.name, g.name);
        go.set (k.tracks, listToVar (g.tracks, [] (const juce::String& m) { return juce::var (m); }));
        if (g.color.isNotEmpty())
            go.set (k.color, g.color);
        if (g.gainDb != 0)
            go.set (k.gainDb, g.gainDb);
        return go.value;
    });
    setListUnlessEmpty (o, k.modulators, song.modulators, [&k] (const auto& m)
    {
        Obj mo;
        mo.set (k.kind, m.kind);
        mo.set (k.target, m.target);
        mo.set (k.source, m.source);
        mo.set (k.sync, m.sync);
        mo.set (k.rateHz, m.rateHz);
        mo.set (k.depth, m.depth);
        mo.set (k.phase, m.phase);
        mo.set (k.shape, m.shape);
        mo.set (k.attackMs, m.attackMs);
        mo.set (k.releaseMs, m.releaseMs);
        mo.set (k.bipolar, m.bipolar);
        return mo.value;
    });
    if (hasValue (song.provenance))
        o.set (k.provenance, song.provenance);
    if (hasValue (song.loop))
        o.set (k.loop, song.loop);
    setListUnlessEmpty (o, k.midiMap, song.midiMap, [&k] (const auto& m)
    {
        Obj mo;
        mo.set (k.cc, m.cc);
        mo.set (k.track, m.track);
        mo.set (k.param, m.param);
        return mo.value;
    });
    setListUnlessEmpty (o, k.master, song.master, masterEntryToVar);
    setListUnlessEmpty (o, k.buses, song.buses, [&k] (const auto& b)
    {
        Obj bo;
        bo.set (k.id, b.id);
        bo.set (k.gainDb, b.gainDb);
        if (! b.automation.empty())
            bo.set (k.automation, autoToVar (b.automation));
        if (! b.fx.empty())
            bo.set (k.fx, fxListToVar (b.fx));
        return bo.value;
    });
    if (! song.automation.empty())
        o.set (k.automation, autoToVar (song.automation));

    {
        std::unordered_map<juce::String, const SongPattern*, StringHash> patternsById;
        for (const auto& p : song.patterns)
            patternsById.emplace (p.id, &p); // the first pattern of an id wins

        o.set (k.tracks, listToVar (song.tracks, [&] (const SongTrack& t) { return trackToVar (t, patternsById); }));
    }

    if (! song.scenes.isEmpty())
    {
        o.set (k.scenes, listToVar (song.scenes, [&k] (const juce::String& name)
        {
            Obj so;
            so.set (k.name, name);
            return so.value;
        }));
    }

    // The song's other keys, in the order read; they never replace a key written above.
    if (auto* extra = song.extra.getDynamicObject())
    {
        const int typed = o.props.size();
        for (const auto& kv : extra->getProperties())
            if (indexAmong (o.props, typed, kv.name) < 0 && ! kv.value.isUndefined())
                base::appendNewProperty (*o.object, kv.name, kv.value); // kept keys are distinct
    }

    return o.value;
}

juce::String songToText (const Song& song)
{
    try
    {
        return juce::JSON::toString (songToVar (song), false, 15);
    }
    catch (const std::bad_alloc&)
    {
        std::fprintf (stderr, "[song] not enough memory to write the song's text\n");
        std::fflush (stderr);
        return {};
    }
}

bool saveSong (const Song& song, const juce::File& file, juce::String* whyNot)
{
    return saving::saveSongWithin (song, file, maxSongFileBytes, whyNot);
}

bool saveSong (const Song& song, const juce::File& file, juce::String* whyNot, const juce::File& root)
{
    return saving::saveSongWithin (song, file, maxSongFileBytes, whyNot, root);
}
} // namespace mivodaw
