// The song reader: text -> var tree -> record. Tolerant by design: a missing
// key takes its default, a present key is converted whatever its JSON type,
// a few values are clamped, unknown keys are kept for the writer, and the notes
// of pattern clips are rebuilt from the clips. A file's tracks' note arrays
// in the writer's plain shape skip the tree (SongNoteArrays.h): read straight
// into notes, to the same values.
#include "song/ChordSymbols.h"
#include "song/SongFile.h"
#include "song/SongKeys.h"
#include "song/SongNoteArrays.h"
#include "song/StringHash.h"
#include "base/Json.h"
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <new>
#include <span>
#include <unordered_map>
#include <unordered_set>

namespace mivodaw
{
namespace
{
using songkeys::keys;

//==============================================================================
// Conversions. A value is looked up on the current object; reading from
// something that is not an object gives the default.

const juce::var* find (const juce::var& object, const juce::Identifier& key)
{
    // The pointer leads into the object's own property set, so it holds only while the tree is
    // alive and unchanged. A missing key and a value that is no object both give null, which is
    // what lets the readers below treat them alike.
    if (auto* o = object.getDynamicObject())
        return o->getProperties().getVarPointer (key);
    return nullptr;
}

// The keys of an object that are not among the known ones, with their values,
// in the object's order: kept so the writer can put them back. Void when
// there are none or the value is not an object.
juce::var unknownKeys (const juce::var& object, std::span<const juce::Identifier* const> known)
{
    auto* obj = object.getDynamicObject();
    if (obj == nullptr)
        return {};
    // Made only when the first unknown key turns up, so an object with none costs no allocation
    // and gives a void var.
    juce::DynamicObject* kept = nullptr;
    juce::var result;
    for (const auto& kv : obj->getProperties())
    {
        if (std::any_of (known.begin(), known.end(), [&] (auto* id) { return *id == kv.name; }))
            continue;
        if (kept == nullptr)
        {
            // The var takes the reference that owns the new object; the raw pointer is only for
            // adding to it and is good as long as result lives.
            kept = new juce::DynamicObject();
            result = juce::var (kept);
        }
        base::appendNewProperty (*kept, kv.name, kv.value); // an object's keys are distinct
    }
    return result;
}

// juce::var's own int conversion, except that numbers beyond the int range
// saturate instead of wrapping (or being undefined, for doubles).
int toInt (const juce::var& v)
{
    constexpr auto lo = std::numeric_limits<int>::min();
    constexpr auto hi = std::numeric_limits<int>::max();
    if (v.isDouble())
    {
        // The range is tested before the cast, because casting an out-of-range double is
        // undefined. 3e9 becomes 2147483647, 2.9 becomes 2 and NaN becomes 0.
        const double d = v;
        return std::isnan (d) ? 0 : d <= lo ? lo : d >= hi ? hi : (int) d;
    }
    // A plain narrowing would keep the low 32 bits only, turning 4294967296 into 0; clamping first
    // gives 2147483647 instead.
    if (v.isInt64())
        return (int) juce::jlimit<juce::int64> (lo, hi, (juce::int64) v);
    if (v.isString())
        return (int) juce::jlimit<juce::int64> (lo, hi, v.toString().getLargeIntValue());
    return (int) v;
}

double num (const juce::var& o, const juce::Identifier& k, double def)
{
    // The default stands for an absent key alone. A key that is present but holds text without a
    // number converts to 0, not to def; the same split between absent and present applies to
    // integer, boolean and text.
    const auto* v = find (o, k);
    return v != nullptr ? (double) *v : def;
}

int integer (const juce::var& o, const juce::Identifier& k, int def)
{
    const auto* v = find (o, k);
    return v != nullptr ? toInt (*v) : def;
}

bool boolean (const juce::var& o, const juce::Identifier& k, bool def)
{
    const auto* v = find (o, k);
    return v != nullptr ? (bool) *v : def;
}

juce::String text (const juce::var& o, const juce::Identifier& k, const juce::String& def = {})
{
    const auto* v = find (o, k);
    return v != nullptr ? v->toString() : def;
}

// The elements of o[k] when that is an array, else nothing.
const juce::Array<juce::var>* list (const juce::var& o, const juce::Identifier& k)
{
    const auto* v = find (o, k);
    return v != nullptr ? v->getArray() : nullptr;
}

template <typename Fn>
void forEach (const juce::var& o, const juce::Identifier& k, Fn&& fn)
{
    if (const auto* a = list (o, k))
        for (const auto& e : *a)
            fn (e);
}

void readParams (const juce::var& o, ParamMap& params)
{
    // Entries are written over what the map already holds and nothing is cleared, so params is
    // expected to start out empty when only the file's values are wanted.
    if (const auto* p = find (o, keys().params))
        if (auto* obj = p->getDynamicObject())
            for (const auto& kv : obj->getProperties())
                params[kv.name.toString()] = (float) (double) kv.value;
}

// Ascending, NaN last, so the order is a strict weak one whatever the file holds.
bool lessNanLast (double a, double b)
{
    // NaN against 1 is not less, 1 against NaN is, and two NaNs are equivalent. With a plain < a
    // NaN would be equivalent to every number, which breaks the ordering the standard sorts
    // require.
    if (std::isnan (b))
        return ! std::isnan (a);
    return a < b;
}

template <typename T, typename Key>
void stableSortBy (std::vector<T>& items, Key key)
{
    // The sorted test first makes the usual, already ordered list cost one pass, without the
    // working buffer a stable sort may allocate.
    const auto less = [&key] (const T& a, const T& b) { return lessNanLast (key (a), key (b)); };
    if (! std::is_sorted (items.begin(), items.end(), less))
        std::stable_sort (items.begin(), items.end(), less);
}

SongNote readNote (const juce::var& o, bool withChance)
{
    const auto& k = keys();
    SongNote n;
    n.start = num (o, k.start, 0.0);
    n.len = num (o, k.len, 0.25);
    n.pitch = integer (o, k.pitch, 60);
    n.vel = num (o, k.vel, 0.8);
    // Without withChance the note gets 1.0 even if the file carries a chance key. The id is left
    // to the caller, as not every list of notes has one.
    n.chance = withChance ? num (o, k.chance, 1.0) : 1.0;
    return n;
}

void readNotes (const juce::var& o, std::vector<SongNote>& notes, bool withChance, bool withId)
{
    if (const auto* a = list (o, keys().notes))
    {
        // Notes are appended, with room made for the whole array at once so that a long list does
        // not move repeatedly while it grows.
        notes.reserve (notes.size() + (std::size_t) a->size());
        for (const auto& e : *a)
        {
            auto n = readNote (e, withChance);
            if (withId)
                n.id = text (e, keys().id);
            notes.push_back (std::move (n));
        }
    }
}

SongFx readMasterEntry (const juce::var& e)
{
    const auto& k = keys();
    // The type is reduced to three kinds while the default id is taken from the type as written.
    // {"type":"limiter"} becomes a faustfx with id master_limiter, and {"type":"reverb"} a faustfx
    // with id reverb, so the effect's name survives in the id.
    const auto t = text (e, k.type, "faustfx");
    SongFx fx;
    fx.type = (t == "eq" || t == "comp") ? t : juce::String ("faustfx");
    fx.id = text (e, k.id, t == "limiter" ? juce::String ("master_limiter") : t);
    fx.preset = text (e, k.preset);
    fx.bypass = boolean (e, k.bypass, false);
    readParams (e, fx.params);
    // Filled in after the parameters are read, so a ceiling given in the file wins over the -1.
    if (t == "limiter" && fx.params.count ("ceiling") == 0)
        fx.params["ceiling"] = -1.0f;
    return fx;
}

// `notesRead`: the track's notes when they were read beside the tree (the
// tree then holds a stand-in for them).
SongTrack readTrack (const juce::var& e, std::vector<SongNote>* notesRead)
{
    const auto& k = keys();
    SongTrack t;

    // A source that is present but no object is treated like a missing one: the track then falls
    // back to the instrument key, and that to kick_808.
    if (const auto* src = find (e, k.source); src != nullptr && src->isObject())
    {
        const auto& s = *src;
        t.sourceKind = text (s, k.kind, "faust");
        // The order is the priority. With both id and plugin present the id is taken, and the loop
        // stops at the first key found even when its text is empty.
        for (const auto* refKey : { &k.id, &k.kit, &k.plugin, &k.sfz })
            if (const auto* ref = find (s, *refKey))
            {
                t.sourceRef = ref->toString();
                break;
            }
        t.preset = text (s, k.preset);
        readParams (s, t.params);
        t.voices = juce::jlimit (0, 32, integer (s, k.voices, 0));
        // An absent key leaves the field's own default standing, so a file that says nothing is
        // not read as one that says false.
        if (const auto* oneshot = find (s, k.oneshot))
            t.oneshot = (bool) *oneshot ? 1 : 0;
    }
    else
    {
        t.sourceKind = "faust";
        t.sourceRef = text (e, k.instrument, "kick_808");
    }

    // Falls back to the source reference, so it has to come after the source has been read.
    t.name = text (e, k.name, t.sourceRef);
    t.id = text (e, k.id);
    t.gainDb = num (e, k.gainDb, 0.0);
    t.pan = num (e, k.pan, 0.0);
    t.muted = boolean (e, k.muted, false);
    t.locked = boolean (e, k.locked, false);
    t.color = text (e, k.color);

    forEach (e, k.audioClips, [&] (const juce::var& c) {
        SongAudioClip clip;
        clip.file = text (c, k.file);
        clip.startBeat = num (c, k.startBeat, 0.0);
        clip.lengthBeats = num (c, k.lengthBeats, 0.0);
        clip.offsetSec = num (c, k.offsetSec, 0.0);
        clip.gainDb = num (c, k.gainDb, 0.0);
        clip.sourceBpm = num (c, k.sourceBpm, 0.0);
        clip.stretch = text (c, k.stretch);
        clip.crossfade = boolean (c, k.crossfade, true);
        clip.fadeInBeats = num (c, k.fadeInBeats, 0.0);
        clip.fadeOutBeats = num (c, k.fadeOutBeats, 0.0);
        clip.fadeCurve = text (c, k.fadeCurve);
        if (const auto* tuning = find (c, k.tuning))
            clip.tuning = *tuning;
        // A clip without a file is dropped, so positions in audioClips can differ from those in
        // the file's array.
        if (clip.file.isNotEmpty())
            t.audioClips.push_back (std::move (clip));
    });

    if (const auto* fx = find (e, k.fx))
        fxListFromVar (*fx, t.fx);

    forEach (e, k.sends, [&] (const juce::var& s) {
        SongSend send;
        send.bus = text (s, k.bus);
        send.gainDb = num (s, k.gainDb, -6.0);
        send.pre = boolean (s, k.pre, false);
        if (send.bus.isNotEmpty())
            t.sends.push_back (std::move (send));
    });

    if (const auto* lanes = find (e, k.automation))
        autoFromVar (*lanes, t.automation);

    forEach (e, k.clips, [&] (const juce::var& c) {
        SongClip clip;
        clip.pattern = text (c, k.pattern);
        clip.startBeat = num (c, k.startBeat, 0.0);
        // Zero, negative and unreadable counts all become one repeat, so a placed clip stands for
        // at least one pass of its pattern. There is no upper bound here; rebuildInstances cuts
        // the count to the note budget.
        clip.repeats = std::max (1, integer (c, k.repeats, 1));
        forEach (c, k.skip, [&] (const juce::var& s) { clip.skip.add (s.toString()); });
        if (clip.pattern.isNotEmpty())
            t.clips.push_back (std::move (clip));
    });

    // The notes are moved out, which leaves notesRead empty afterwards. Anything that counts them,
    // such as limitBreach, has to run before the track is read.
    if (notesRead != nullptr)
        t.notes = std::move (*notesRead);
    else
        readNotes (e, t.notes, true, true);

    if (const auto* groove = find (e, k.groove); groove != nullptr && groove->isObject())
    {
        t.grooveName = text (*groove, k.name);
        t.grooveAmount = num (*groove, k.amount, 1.0);
    }

    // Every element adds a slot, filled or not, because a slot's place in the array is its place
    // on the track. Dropping the ones that are not objects would shift all later slots.
    forEach (e, k.slots, [&] (const juce::var& s) {
        SongSlot slot;
        if (s.isObject())
        {
            slot.filled = true;
            slot.name = text (s, k.name);
            slot.lengthBeats = num (s, k.lengthBeats, 16.0);
            slot.audioFile = text (s, k.audioFile);
            slot.offsetSec = num (s, k.offsetSec, 0.0);
            slot.sourceBpm = num (s, k.sourceBpm, 0.0);
            slot.stretch = text (s, k.stretch);
            slot.follow = text (s, k.follow);
            slot.followChance = juce::jlimit (0.0, 1.0, num (s, k.followChance, 1.0));
            // Slot notes keep their ids, but a chance written in the file is not read and stays at
            // 1.0.
            readNotes (s, slot.notes, false, true);
        }
        t.slots.push_back (std::move (slot));
    });

    // Every other key of the track ("id" included) is kept for the writer.
    static const std::array<const juce::Identifier*, 15> known {
        &k.name, &k.source, &k.gainDb, &k.pan, &k.muted, &k.locked, &k.color, &k.fx,
        &k.sends, &k.automation, &k.notes, &k.audioClips, &k.slots, &k.groove, &k.clips
    };
    // The list holds pointers to the identifiers that keys() returns and is built on the first
    // call, so those identifiers must stay put for the whole run. A key left off the list lands in
    // extra even when it was read above, as instrument does.
    t.extra = unknownKeys (e, known);
    return t;
}

//==============================================================================
// Pattern instances: every clip of a track expands into notes tagged
// "pat:<pattern>:<r>:<i>", replacing the tagged notes the file carried.

// Skip entries as (repeat, index) pairs; only canonical "<r>:<i>" texts can
// ever equal an entry made from two numbers.
std::unordered_set<juce::uint64> skipSet (const juce::StringArray& skip)
{
    std::unordered_set<juce::uint64> set;
    for (const auto& s : skip)
    {
        // No colon gives -1 and an empty repeat gives 0; neither text can name an instance.
        const int colon = s.indexOfChar (':');
        if (colon <= 0)
            continue;
        const auto r = s.substring (0, colon), i = s.substring (colon + 1);
        // Leading zeros, signs and spaces are turned down because an instance's own numbers are
        // never written that way: "01:2" is not a skip for repeat 1. The ten-digit cap keeps the
        // 64-bit conversion from overflowing, and the last test then turns down 2147483648 and
        // above.
        const auto canonical = [] (const juce::String& d) {
            return d.isNotEmpty() && d.length() <= 10 && d.containsOnly ("0123456789")
                && (d.length() == 1 || d[0] != '0') && d.getLargeIntValue() <= std::numeric_limits<int>::max();
        };
        // Repeat in the high 32 bits, index in the low ones, so "2:5" becomes 2 * 4294967296 + 5 =
        // 8589934597. The lookup in rebuildInstances packs its numbers the same way, and the two
        // must stay in step.
        if (canonical (r) && canonical (i))
            set.insert (((juce::uint64) (juce::uint32) r.getIntValue() << 32) | (juce::uint32) i.getIntValue());
    }
    return set;
}

// A name fit for a one-line diagnostic: no control characters, not too long.
juce::String oneLine (const juce::String& s)
{
    juce::String out;
    // The length is tested before each character is taken, so the result stops at 60 characters. A
    // line break in a name becomes a space and keeps the message on one line.
    for (auto p = s.getCharPointer(); ! p.isEmpty() && out.length() < 60;)
    {
        const auto c = p.getAndAdvance();
        out += (c < 32 || c == 127) ? (juce::juce_wchar) ' ' : c;
    }
    return out;
}

// One of these is shared by all tracks of a song as they expand in order, so notes made for early
// tracks leave less of the song's budget for later ones. bounds is fixed before the first track;
// the rest accumulates.
struct ExpansionState
{
    SongExpansionLimits bounds;
    juce::int64 songGenerated = 0;
    int clipsCut = 0;
    juce::String firstCut;
};

void rebuildInstances (SongTrack& t, const std::unordered_map<juce::String, const SongPattern*, StringHash>& patterns,
                       ExpansionState& limits)
{
    auto& notes = t.notes;
    // Removing the tagged notes before the new ones are made keeps a saved and reloaded song from
    // holding each instance twice. Notes whose id does not start with "pat:" are the track's own
    // and stay.
    t.clipsExpanded = true;
    notes.erase (std::remove_if (notes.begin(), notes.end(), [] (const SongNote& n) { return n.id.startsWith ("pat:"); }),
                 notes.end());

    // Room for every note the clips can make, reserved once: reserving the
    // exact size clip by clip would copy the notes once per clip.
    {
        // Counted in 64 bits, since repeats times notes can exceed an int. The sum may still be
        // far above what is allowed, so only the part within the budget is reserved.
        juce::int64 planned = 0;
        for (const auto& clip : t.clips)
            if (const auto found = patterns.find (clip.pattern); found != patterns.end() && found->second->lengthBeats > 0)
                planned += (juce::int64) clip.repeats * (juce::int64) found->second->notes.size();
        // An already spent budget may be zero or less; raising it to zero keeps the upper bound of
        // the clamp from falling below its lower one, which std::clamp requires.
        const auto budget = std::min (limits.bounds.notesPerTrack, limits.bounds.notesPerSong - limits.songGenerated);
        notes.reserve (notes.size() + (std::size_t) std::clamp<juce::int64> (planned, 0, std::max<juce::int64> (budget, 0)));
    }

    juce::int64 trackGenerated = 0;
    for (auto& clip : t.clips)
    {
        const auto found = patterns.find (clip.pattern);
        // A clip that names no known pattern, or one without length, adds nothing, but it stays in
        // the track's list for the writer.
        if (found == patterns.end() || found->second->lengthBeats <= 0)
            continue;
        const auto& pattern = *found->second;
        const auto perRepeat = (juce::int64) pattern.notes.size();
        if (perRepeat == 0)
            continue;

        // One clip may expand the track to at most bounds.notesPerTrack
        // notes; once the track's or the song's budget is spent, further clips
        // stay unexpanded.
        const auto remaining = std::min (limits.bounds.notesPerTrack - trackGenerated,
                                          limits.bounds.notesPerSong - limits.songGenerated);
        int repeats = clip.repeats;
        // The comparison uses the notes of all repeats before skips are taken off, the same
        // measure that is added to the totals after the loop.
        if ((juce::int64) repeats * perRepeat > std::max<juce::int64> (remaining, 0))
        {
            if (limits.clipsCut++ == 0)
                limits.firstCut = "\"" + oneLine (clip.pattern) + "\" on track \"" + oneLine (t.name) + "\"";
            // With nothing left the clip keeps its own repeat count and simply makes no notes,
            // unlike a clip cut part way, whose count is changed.
            if (remaining <= 0)
                continue;
            // Whole repeats only: with 250 notes left and a pattern of 100, eight repeats become
            // two. The lower count is written back to the clip, so the song that results matches
            // the notes it holds.
            clip.repeats = repeats = (int) std::max<juce::int64> (1, remaining / perRepeat);
        }

        const auto skip = skipSet (clip.skip);
        const auto prefix = "pat:" + clip.pattern + ":";
        for (int r = 0; r < repeats; ++r)
        {
            const auto repeatPrefix = prefix + juce::String (r) + ":";
            for (int i = 0; i < (int) perRepeat; ++i)
            {
                // The empty test spares the lookup for each note of a clip without skips. A
                // skipped note leaves a gap in the numbering, so the ids of the notes around it do
                // not change.
                if (! skip.empty() && skip.count (((juce::uint64) (juce::uint32) r << 32) | (juce::uint32) i) != 0)
                    continue;
                const auto& pn = pattern.notes[(std::size_t) i];
                SongNote n;
                // Repeat 2 of a four-beat pattern placed at beat 16 puts its note at 1.5 on beat 2
                // * 4 + 16 + 1.5 = 25.5. The start is computed afresh for each note, so no
                // rounding error builds up over many repeats.
                n.start = r * pattern.lengthBeats + clip.startBeat + pn.start;
                n.len = pn.len;
                n.pitch = pn.pitch;
                n.vel = pn.vel;
                n.chance = pn.chance;
                // The index is the note's place in the pattern, giving ids such as
                // "pat:drums:2:0". The last two numbers are what a skip entry names, and the
                // prefix is what marks the note for removal at the next rebuild.
                n.id = repeatPrefix + juce::String (i);
                notes.push_back (std::move (n));
            }
        }
        // Skipped notes are charged too, so a clip's share of the budget depends on its repeats
        // and its pattern alone.
        trackGenerated += (juce::int64) repeats * perRepeat;
        limits.songGenerated += (juce::int64) repeats * perRepeat;
    }

    // Stable, so notes that start together keep their order across loads.
    stableSortBy (notes, [] (const SongNote& n) { return n.start; });
}
} // namespace

//==============================================================================
void fxListFromVar (const juce::var& listVar, std::vector<SongFx>& chain)
{
    // Appends to the chain without clearing it, as masterListFromVar and autoFromVar also do with
    // their lists; a caller that wants only the file's entries passes an empty one.
    const auto& k = keys();
    if (const auto* a = listVar.getArray())
        for (const auto& e : *a)
        {
            SongFx fx;
            fx.type = text (e, k.type, "faustfx");
            fx.id = text (e, k.id, fx.type);
            fx.preset = text (e, k.preset);
            fx.bypass = boolean (e, k.bypass, false);
            readParams (e, fx.params);
            // An entry that names neither a type nor an id ends up as faustfx twice over and is
            // dropped as saying nothing. {"type":"eq"} gets the id eq and stays.
            if (! (fx.type == "faustfx" && fx.id == "faustfx"))
                chain.push_back (std::move (fx));
        }
}

void masterListFromVar (const juce::var& listVar, std::vector<SongFx>& chain)
{
    if (const auto* a = listVar.getArray())
        for (const auto& e : *a)
        {
            auto fx = readMasterEntry (e);
            // Only a faustfx with an empty id is dropped. Since readMasterEntry fills in an id
            // when the key is absent, this takes a file that gives an empty id or an empty type.
            if (fx.id.isNotEmpty() || fx.type != "faustfx")
                chain.push_back (std::move (fx));
        }
}

void autoFromVar (const juce::var& listVar, std::vector<SongAuto>& lanes)
{
    const auto& k = keys();
    if (const auto* a = listVar.getArray())
        for (const auto& e : *a)
        {
            SongAuto lane;
            lane.target = text (e, k.target);
            forEach (e, k.points, [&] (const juce::var& p) {
                // A point comes either as an array or as an object. [4, 0.5] is beat 4, value 0.5
                // and curve 0, with a third number setting the curve; an array of fewer than two
                // elements is dropped.
                if (const auto* pair = p.getArray())
                {
                    if (pair->size() >= 2)
                        lane.points.push_back ({ (double) pair->getReference (0), (double) pair->getReference (1),
                                                 pair->size() > 2 ? (double) pair->getReference (2) : 0.0 });
                    return;
                }
                // Missing keys count as 0, so an element that is neither array nor object still
                // becomes a point at beat 0 with value 0.
                lane.points.push_back ({ num (p, k.beat, 0.0), num (p, k.v, 0.0), num (p, k.curve, 0.0) });
            });
            // Stable, so a step (two points on one beat) keeps its direction.
            stableSortBy (lane.points, [] (const SongAutoPoint& p) { return p.beat; });
            // A lane with no target or no usable point is dropped whole, so every lane kept has at
            // least one point.
            if (lane.target.isNotEmpty() && ! lane.points.empty())
                lanes.push_back (std::move (lane));
        }
}

std::vector<SongNote> notesFromVar (const juce::var& take)
{
    std::vector<SongNote> notes;
    // Anything but an object with a notes array gives an empty list. Chance is fixed at 1.0 and
    // the ids are not read, and the notes keep the order of the array.
    if (take.isObject())
        if (const auto* a = list (take, keys().notes))
        {
            notes.reserve ((std::size_t) a->size());
            for (const auto& e : *a)
                notes.push_back (readNote (e, false));
        }
    return notes;
}

bool songFromVar (const juce::var& doc, Song& song)
{
    return songFromVar (doc, song, SongExpansionLimits {});
}

namespace
{
bool songFromTree (const juce::var& doc, Song& song, const SongExpansionLimits& expansion, songtext::NoteArrays* notesRead);
}

bool songFromVar (const juce::var& doc, Song& song, const SongExpansionLimits& expansion)
{
    return songFromTree (doc, song, expansion, nullptr);
}

namespace
{
bool songFromTree (const juce::var& doc, Song& song, const SongExpansionLimits& expansion, songtext::NoteArrays* notesRead)
{
    // The song is filled in place and the lists are cleared first, so a used record can be passed
    // in. On false it is left filled with what was read: callers look at its tracks to tell an
    // empty song from a position out of reach.
    const auto& k = keys();

    song.version = integer (doc, k.version, 0);
    // Read before the tempo map, because a tempo point without its own bpm takes this one.
    song.bpm = num (doc, k.bpm, 120.0);
    song.key = text (doc, k.key);
    song.lengthBars = num (doc, k.lengthBars, 4.0);
    song.masterGainDb = num (doc, k.masterGainDb, 0.0);

    song.swingGrid = "16th";
    song.swingAmount = 0.5;
    if (const auto* swing = find (doc, k.swing); swing != nullptr && swing->isObject())
    {
        song.swingGrid = text (*swing, k.grid, "16th");
        song.swingAmount = num (*swing, k.amount, 0.5);
    }

    song.tempoMap.clear();
    forEach (doc, k.tempoMap, [&] (const juce::var& e) {
        song.tempoMap.push_back ({ num (e, k.bar, 0.0), num (e, k.bpm, song.bpm), num (e, k.curve, 1.0) });
    });

    song.sections.clear();
    forEach (doc, k.sections, [&] (const juce::var& e) { song.sections.push_back ({ text (e, k.name), num (e, k.startBar, 0.0) }); });

    song.patterns.clear();
    forEach (doc, k.patterns, [&] (const juce::var& e) {
        SongPattern p;
        p.id = text (e, k.id);
        p.lengthBeats = num (e, k.lengthBeats, 4.0);
        readNotes (e, p.notes, true, false);
        // Clips find their pattern by id, so one without an id could never be placed and is not
        // kept.
        if (p.id.isNotEmpty())
            song.patterns.push_back (std::move (p));
    });

    song.groups.clear();
    forEach (doc, k.groups, [&] (const juce::var& e) {
        SongGroup g;
        g.name = text (e, k.name);
        forEach (e, k.tracks, [&] (const juce::var& m) { g.tracks.add (m.toString()); });
        g.color = text (e, k.color);
        g.gainDb = num (e, k.gainDb, 0.0);
        if (g.name.isNotEmpty() && ! g.tracks.isEmpty())
            song.groups.push_back (std::move (g));
    });

    song.chords.clear();
    forEach (doc, k.chords, [&] (const juce::var& e) {
        SongChord c;
        c.bar = num (e, k.bar, 1.0);
        c.chord = text (e, k.chord);
        // parseChordSymbol fills in root and pitchMask from the text; a symbol it does not accept
        // leaves the chord out of the list.
        if (parseChordSymbol (c.chord, c.root, c.pitchMask))
            song.chords.push_back (std::move (c));
    });

    song.meterMap.clear();
    forEach (doc, k.meterMap, [&] (const juce::var& e) {
        SongMeterPoint p;
        p.bar = num (e, k.bar, 0.0);
        p.num = juce::jlimit (1, 32, integer (e, k.num, 4));
        const int den = integer (e, k.den, 4);
        // Only these five note values are accepted: 8 stays 8, while 3, 0 or 32 become 4. The
        // numerator is clamped instead, so 40 becomes 32.
        p.den = (den == 1 || den == 2 || den == 4 || den == 8 || den == 16) ? den : 4;
        // Written as >= 0 so that a NaN bar is dropped along with the negative ones, which leaves
        // the sort below with numbers only.
        if (p.bar >= 0)
            song.meterMap.push_back (p);
    });
    stableSortBy (song.meterMap, [] (const SongMeterPoint& p) { return p.bar; });

    song.modulators.clear();
    forEach (doc, k.modulators, [&] (const juce::var& e) {
        SongModulator m;
        m.kind = text (e, k.kind, "lfo").toLowerCase();
        m.target = text (e, k.target);
        m.source = text (e, k.source);
        m.sync = text (e, k.sync);
        m.rateHz = num (e, k.rateHz, 1.0);
        m.depth = num (e, k.depth, 0.5);
        m.phase = num (e, k.phase, 0.0);
        m.shape = num (e, k.shape, 0.0);
        m.attackMs = num (e, k.attackMs, 10.0);
        m.releaseMs = num (e, k.releaseMs, 150.0);
        m.bipolar = boolean (e, k.bipolar, true);
        if (m.target.isNotEmpty())
            song.modulators.push_back (std::move (m));
    });

    // Kept as raw values without looking inside. A var shares an object by reference count, so
    // these parts live on after loadSong and songFromBytes let go of the tree.
    const auto* provenance = find (doc, k.provenance);
    song.provenance = provenance != nullptr ? *provenance : juce::var();
    const auto* loop = find (doc, k.loop);
    song.loop = loop != nullptr ? *loop : juce::var();

    song.midiMap.clear();
    forEach (doc, k.midiMap, [&] (const juce::var& e) {
        song.midiMap.push_back ({ integer (e, k.cc, -1), text (e, k.track), text (e, k.param) });
    });

    song.master.clear();
    if (const auto* list = find (doc, k.master))
        masterListFromVar (*list, song.master);

    song.buses.clear();
    forEach (doc, k.buses, [&] (const juce::var& e) {
        SongBus b;
        b.id = text (e, k.id);
        b.gainDb = num (e, k.gainDb, 0.0);
        if (const auto* fx = find (e, k.fx))
            fxListFromVar (*fx, b.fx);
        if (const auto* lanes = find (e, k.automation))
            autoFromVar (*lanes, b.automation);
        if (b.id.isNotEmpty())
            song.buses.push_back (std::move (b));
    });

    song.automation.clear();
    if (const auto* lanes = find (doc, k.automation))
        autoFromVar (*lanes, song.automation);

    song.tracks.clear();
    if (const auto* a = list (doc, k.tracks))
    {
        song.tracks.reserve ((std::size_t) a->size());
        for (const auto& e : *a)
        {
            // The number of tracks read so far is also this element's index in the file's array,
            // as every element adds exactly one track. The note arrays are filed under that index,
            // so leaving an element out here would give later tracks another track's notes.
            const auto index = song.tracks.size();
            song.tracks.push_back (readTrack (e, notesRead != nullptr && notesRead->isTaken (index) ? &notesRead->notes[index] : nullptr));
        }
    }

    song.scenes.clear();
    // A scene may be an object with a name or the bare name itself.
    forEach (doc, k.scenes, [&] (const juce::var& e) { song.scenes.add (e.isObject() ? text (e, k.name) : e.toString()); });

    static const std::array<const juce::Identifier*, 20> known {
        &k.version, &k.bpm, &k.key, &k.lengthBars, &k.masterGainDb, &k.swing, &k.tempoMap,
        &k.meterMap, &k.sections, &k.provenance, &k.loop, &k.midiMap, &k.master, &k.buses,
        &k.automation, &k.tracks, &k.scenes, &k.groups, &k.patterns, &k.modulators
    };
    // chords is not on the list above, so the file's array is also kept here as it was, including
    // symbols that did not parse.
    song.extra = unknownKeys (doc, known);

    if (! song.patterns.empty())
    {
        std::unordered_map<juce::String, const SongPattern*, StringHash> patternsById;
        // emplace keeps the first pattern of a repeated id, the same choice limitBreach makes when
        // it counts. The map points into song.patterns, so that vector must not change until the
        // expansion is over.
        for (const auto& p : song.patterns)
            patternsById.emplace (p.id, &p);

        ExpansionState limits;
        limits.bounds = expansion;
        // Tracks without clips are left alone, so "pat:" notes they carry in the file stay as
        // ordinary notes. The same holds for all tracks when the song has no patterns.
        for (auto& t : song.tracks)
            if (! t.clips.empty())
                rebuildInstances (t, patternsById, limits);

        if (limits.clipsCut > 0)
            std::fprintf (stderr,
                          "[song] %d pattern clip(s) cut to the note limit (first: %s): a track expands to at most "
                          "%lld pattern notes, a song to at most %lld\n",
                          limits.clipsCut, limits.firstCut.toRawUTF8(), (long long) expansion.notesPerTrack,
                          (long long) expansion.notesPerSong);
    }

    // The position check comes after the expansion so that it covers the generated notes too: a
    // clip starting within reach can still repeat past the limit.
    return ! song.tracks.empty() && songPositionBreach (song).isEmpty();
}
} // namespace

//==============================================================================
base::JsonLimits songJsonLimits()
{
    // Limits not set here keep the defaults of JsonLimits.
    base::JsonLimits limits;
    limits.maxBytes = maxSongFileBytes;
    limits.maxDepth = maxSongNestingDepth;
    return limits;
}

namespace
{

// Parses a song's bytes with `parse` (as a file's text, or as plain UTF-8),
// the tracks' notes read beside the tree when the text allows it. On any
// doubt (the text with its stand-ins does not parse, or holds them elsewhere
// than the scan put them) the original is parsed whole, so every fault and
// refusal reads exactly as the generic reader says it.
template <typename Parse>
juce::var parseSongBytes (const void* data, std::size_t size, songtext::NoteArrays& notesRead, juce::Result& result, Parse&& parse)
{
    notesRead = songtext::readTrackNoteArrays (data, size);
    if (notesRead.used())
    {
        auto doc = parse (notesRead.text.getData(), notesRead.text.getSize(), result);
        // The patched text has served its purpose once parsed; freeing it now keeps it from adding
        // to the memory held while the records are built. The notes themselves stay in notesRead.
        notesRead.text.reset();
        if (result.wasOk() && ! doc.isVoid() && songtext::standInsInPlace (doc, notesRead))
            return doc;
        // Empties the record as well as the notes, so isTaken is false for every track and the
        // notes come from the tree of the second parse.
        notesRead = {};
    }
    return parse (data, size, result);
}

void reportRefusal (const juce::String& what)
{
    std::fprintf (stderr, "[song] refused: %s\n", what.toRawUTF8());
    std::fflush (stderr);
}

// The notes a track will hold once its clips are expanded: the file's own
// notes (without the generated ones the expansion replaces) and every
// instance of every clip, skipped ones aside.
juce::int64 expandedNoteCount (const juce::var& track,
                               const std::unordered_map<juce::String, juce::int64, StringHash>& patternSizes,
                               const std::vector<SongNote>* notesRead)
{
    const auto& k = keys();
    const auto* clips = list (track, k.clips);
    // Has to match the condition under which songFromTree calls rebuildInstances. If no expansion
    // takes place, the tagged notes stay in the track and must be counted.
    const bool expands = ! patternSizes.empty() && clips != nullptr && ! clips->isEmpty();

    juce::int64 count = 0;
    if (notesRead != nullptr)
    {
        count = (juce::int64) notesRead->size();
        // Tagged notes are taken off because the expansion removes them and makes its own;
        // counting both would charge each instance twice.
        if (expands)
            for (const auto& n : *notesRead)
                if (n.id.startsWith ("pat:"))
                    --count;
    }
    else if (const auto* notes = list (track, k.notes))
    {
        count = notes->size();
        if (expands)
            for (const auto& n : *notes)
                if (text (n, k.id).startsWith ("pat:"))
                    --count;
    }
    if (expands)
        for (const auto& c : *clips)
        {
            const auto found = patternSizes.find (text (c, k.pattern));
            if (found == patternSizes.end())
                continue;
            const auto skipped = list (c, k.skip) != nullptr ? (juce::int64) list (c, k.skip)->size() : 0;
            // Eight repeats of a 16-note pattern with three skips count as 8 * 16 - 3 = 125. The
            // floor at zero matters when the skip list is longer than the clip has notes, as the
            // clip must not lower the count of the others.
            count += std::max<juce::int64> (0, std::max (1, integer (c, k.repeats, 1)) * found->second - skipped);
        }
    return count;
}
// What the song holds beside its tracks' own notes: its clips (audio clips,
// pattern placements, launcher slots, filled or not) and the notes kept in
// patterns and launcher slots, counted as the writer counts them.
struct ClipsAndHeldNotes
{
    juce::int64 clips = 0, notes = 0;
};

ClipsAndHeldNotes clipsAndHeldNotes (const juce::var& doc, const juce::Array<juce::var>& tracks)
{
    const auto& k = keys();
    ClipsAndHeldNotes count;
    const auto size = [] (const juce::Array<juce::var>* a) { return a != nullptr ? (juce::int64) a->size() : 0; };
    // A pattern's own notes count once however often it is placed; its instances are added per
    // track by expandedNoteCount.
    forEach (doc, k.patterns, [&] (const juce::var& p) { count.notes += size (list (p, k.notes)); });
    for (const auto& t : tracks)
    {
        count.clips += size (list (t, k.audioClips)) + size (list (t, k.clips)) + size (list (t, k.slots));
        forEach (t, k.slots, [&] (const juce::var& slot) { count.notes += size (list (slot, k.notes)); });
    }
    return count;
}

juce::String limitBreach (const juce::var& doc, const songtext::NoteArrays* notesRead);
} // namespace

juce::String songLimitBreach (const juce::var& doc)
{
    return limitBreach (doc, nullptr);
}

namespace
{
juce::String limitBreach (const juce::var& doc, const songtext::NoteArrays* notesRead)
{
    // Works on the tree alone, so an oversized song is turned down before its records and pattern
    // instances take up memory. An empty result means within the limits; so does a missing tracks
    // array, which songFromTree then rejects as a song without tracks.
    const auto& k = keys();
    const auto* tracks = list (doc, k.tracks);
    if (tracks == nullptr)
        return {};
    if (tracks->size() > maxSongTracks)
        return juce::String (tracks->size()) + " tracks, more than " + juce::String (maxSongTracks);

    // Pattern sizes as the reader sees them: the first pattern of an id, and
    // only a pattern with a length makes notes.
    std::unordered_map<juce::String, juce::int64, StringHash> patternSizes;
    forEach (doc, k.patterns, [&] (const juce::var& p) {
        const auto id = text (p, k.id);
        if (id.isEmpty() || patternSizes.count (id) != 0)
            return;
        const auto* notes = list (p, k.notes);
        // A pattern that makes no notes is entered with 0 instead of being left out, so its id is
        // taken and a later pattern of the same id cannot stand in for it.
        patternSizes.emplace (id, num (p, k.lengthBeats, 4.0) > 0 && notes != nullptr ? notes->size() : 0);
    });

    const auto held = clipsAndHeldNotes (doc, *tracks);
    if (held.clips > maxSongClips)
        return juce::String (held.clips) + " clips, more than " + juce::String (maxSongClips);

    juce::int64 notes = held.notes;
    // The total is tested after each track, so counting stops at the first one that goes over.
    for (int i = 0; i < tracks->size(); ++i)
    {
        const auto index = (std::size_t) i;
        notes += expandedNoteCount (tracks->getReference (i), patternSizes,
                                    notesRead != nullptr && notesRead->isTaken (index) ? &notesRead->notes[index] : nullptr);
        if (notes > maxSongNotes)
            return "more than " + juce::String (maxSongNotes) + " notes once its pattern clips are expanded";
    }
    return {};
}
} // namespace

juce::String slotLengthBreach (const juce::var& doc)
{
    const auto& k = keys();
    // forEach cannot be left early, so the empty test below is what keeps the first breach from
    // being overwritten by later ones.
    juce::String found;
    int trackIndex = 0;
    forEach (doc, k.tracks, [&] (const juce::var& t) {
        int slotIndex = 0;
        forEach (t, k.slots, [&] (const juce::var& s) {
            // Only a slot object is a filled slot; only its own length counts.
            if (found.isEmpty() && s.isObject())
                if (const double beats = num (s, k.lengthBeats, 16.0); SongSlot::isTooShortLoop (beats))
                    found = "a slot loop of " + juce::String (beats) + " beats (track " + juce::String (trackIndex + 1)
                            + ", slot " + juce::String (slotIndex + 1) + "), shorter than the shortest loop of 1/64 beat";
            // Counted for every element, empty slots included, so the slot number in the message
            // is its position on the track, starting from one.
            ++slotIndex;
        });
        ++trackIndex;
    });
    return found;
}

juce::var parseSongText (const juce::String& textToParse)
{
    auto result = juce::Result::ok();
    auto doc = base::parseJson (textToParse, songJsonLimits(), result);
    // Only a refusal by the limits is written to stderr, with the text up to and including
    // "refused: " cut off. Text that is simply not JSON gets no message here.
    if (base::isJsonRefusal (result))
        reportRefusal (result.getErrorMessage().fromFirstOccurrenceOf ("refused: ", false, false));
    return doc;
}

bool songFromBytes (const void* utf8, std::size_t numBytes, Song& song, const juce::String& what, juce::String& whyNot,
                    bool* beyondLimit)
{
    // The flag is only ever raised, never lowered, so the caller has to set it to false
    // beforehand.
    const auto limitBroken = [beyondLimit] {
        if (beyondLimit != nullptr)
            *beyondLimit = true;
    };
    try
    {
        auto result = juce::Result::ok();
        songtext::NoteArrays notesRead;
        const auto limits = songJsonLimits();
        auto doc = parseSongBytes (utf8, numBytes, notesRead, result, [&limits] (const void* d, std::size_t n, juce::Result& r) {
            return base::parseJson (static_cast<const char*> (d), n, limits, r);
        });
        if (result.failed() || doc.isVoid())
        {
            // Separates a text that is too large or too deep from one that is not JSON; only the
            // first counts as being beyond a limit.
            if (base::isJsonRefusal (result))
                limitBroken();
            whyNot = what + (base::isJsonRefusal (result) ? ": " + result.getErrorMessage().fromFirstOccurrenceOf ("refused: ", false, false)
                                                          : " is not JSON (" + result.getErrorMessage() + ")");
            return false;
        }
        if (const auto breach = limitBreach (doc, &notesRead); breach.isNotEmpty())
        {
            limitBroken();
            whyNot = what + " holds " + breach;
            return false;
        }
        if (const auto breach = slotLengthBreach (doc); breach.isNotEmpty())
        {
            limitBroken();
            whyNot = what + " holds " + breach;
            return false;
        }
        // Read into a record of its own, so the caller's song stays untouched on every path that
        // returns false.
        Song fresh;
        const bool read = songFromTree (doc, fresh, SongExpansionLimits {}, &notesRead);
        // Releases the tree as soon as the records are built, before the rest of the work, so the
        // two are not held together longer than needed.
        doc = juce::var();
        if (! read)
        {
            // songFromTree fails for two reasons only. No tracks means the text is not a usable
            // song; with tracks present it must be a position out of reach, and the check is run
            // again to get its words.
            if (fresh.tracks.empty())
            {
                whyNot = what + " holds no track";
                return false;
            }
            limitBroken();
            whyNot = what + ": " + songPositionBreach (fresh);
            return false;
        }
        song = std::move (fresh);
        return true;
    }
    catch (const std::bad_alloc&)
    {
        // Covers everything above, from the note scan to the expansion. Running out of memory is
        // reported like a limit, and song still holds what it held before the call.
        limitBroken();
        whyNot = "not enough memory to read " + what;
        return false;
    }
}

bool loadSong (const juce::File& file, Song& song)
{
    juce::String refusal;
    return loadSong (file, song, refusal);
}

bool loadSong (const juce::File& file, Song& song, juce::String& refusal)
{
    return loadSong (file, song, refusal, juce::File());
}

bool loadSong (const juce::File& file, Song& song, juce::String& refusal, const juce::File& root)
{
    // Cleared at the start, so false with an empty refusal means the file gave no document or held
    // no track, while a text here means a limit was met.
    refusal = {};
    try
    {
        auto result = juce::Result::ok();
        const auto limits = songJsonLimits();
        songtext::NoteArrays notesRead;
        juce::var doc;
        {
            // The inner scope frees the file's bytes once they are parsed, before the records are
            // built from the tree.
            juce::MemoryBlock bytes;
            if (base::readJsonFileBytes (file, root, limits, bytes, result))
            {
                const auto path = file.getFullPathName();
                doc = parseSongBytes (bytes.getData(), bytes.getSize(), notesRead, result,
                                      [&] (const void* d, std::size_t n, juce::Result& r) {
                                          return base::parseJsonFileBytes (d, n, path, limits, r);
                                      });
            }
        }
        // Covers reading and parsing alike, since both report through the same result.
        if (base::isJsonRefusal (result))
        {
            refusal = result.getErrorMessage().fromFirstOccurrenceOf ("refused: ", false, false);
            reportRefusal (refusal);
            return false;
        }
        if (doc.isVoid())
            return false;

        if (const auto breach = limitBreach (doc, &notesRead); breach.isNotEmpty())
        {
            // The caller's text says "it" and leaves naming the file to the caller, while the line
            // on stderr carries the full path.
            refusal = "it holds " + breach;
            reportRefusal (file.getFullPathName() + " holds " + breach);
            return false;
        }

        if (const auto breach = slotLengthBreach (doc); breach.isNotEmpty())
        {
            refusal = "it holds " + breach;
            reportRefusal (file.getFullPathName() + " holds " + breach);
            return false;
        }

        Song fresh;
        const bool read = songFromTree (doc, fresh, SongExpansionLimits {}, &notesRead);
        doc = juce::var();
        if (! read)
        {
            if (! fresh.tracks.empty())
            {
                refusal = songPositionBreach (fresh);
                reportRefusal (file.getFullPathName() + ": " + refusal);
            }
            return false;
        }

        // The only place where the caller's song is written, after every check has passed; a
        // failed load leaves the song that was open as it was.
        song = std::move (fresh);
        return true;
    }
    catch (const std::bad_alloc&)
    {
        refusal = "not enough memory to read it";
        reportRefusal ("not enough memory to read " + file.getFullPathName());
        return false;
    }
}
} // namespace mivodaw
