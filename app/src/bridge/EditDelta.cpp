/*
 * Turns a running edit from one song into another in place, or declines so that the caller can
 * rebuild. Work is split into deciding and running: the decision compares both songs, queues an
 * action for each difference it can handle and removes that property from two JSON copies of the
 * songs. Whatever still differs in those copies at the end is a change nobody handled, and the
 * delta is refused before any queued action has run. Notes and pattern placements are kept out of
 * the copies and compared as values. The running plug-ins are located by reading the chain against
 * the current song, because that is the song the edit was built from. Queued actions refer to both
 * songs, which must therefore stay alive and unchanged until the run is over.
 */
#include "bridge/EditDelta.h"
#include "base/Threads.h"
#include "bridge/AudioClips.h"
#include "bridge/BridgeRoutines.h"
#include "bridge/DeltaSteps.h"
#include "bridge/EditBuilder.h"
#include "bridge/MidiFill.h"
#include "bridge/PluginBindings.h"
#include "bridge/PluginKinds.h"
#include "bridge/SampleKit.h"
#include "bridge/SourceFactory.h"
#include "bridge/TrackAdd.h"
#include "song/SongFile.h"
#include <tuple>

namespace mivodaw
{
namespace
{
//==============================================================================
// The two JSON trees of the songs, and the removal of handled properties.
struct Trees
{
    // `a` is the current song and `b` the target. A property may be stripped only once its
    // difference has been queued, compared elsewhere or found to need no action, since stripping
    // hides it from the final comparison in decide().
    juce::var a, b;

    // Null when the key is missing or holds no object. The raw pointer outlives the temporary var
    // because the tree keeps its own reference to the same object.
    static juce::DynamicObject* child (const juce::var& parent, const char* key)
    {
        return parent.getProperty (key, {}).getDynamicObject();
    }

    static juce::DynamicObject* element (const juce::var& parent, const char* arrayKey, int index)
    {
        // Copies of an array var share one reference-counted array, so the object reached here is
        // the one inside the tree and edits to it stick. A missing list or an index out of range
        // gives null, which the strip functions treat as nothing to do.
        if (auto* list = parent.getProperty (arrayKey, {}).getArray())
            if (juce::isPositiveAndBelow (index, list->size()))
                return list->getReference (index).getDynamicObject();

        return nullptr;
    }

    // Both trees are always stripped together: taking a property out of one alone would itself
    // become a difference and force a rebuild.
    template <typename Fn>
    void forBoth (Fn&& fn)
    {
        fn (a);
        fn (b);
    }

    void stripTop (const char* key)
    {
        forBoth ([&] (juce::var& t) { if (auto* o = t.getDynamicObject()) o->removeProperty (key); });
    }

    void stripTrack (int i, const char* key)
    {
        forBoth ([&] (juce::var& t) { if (auto* o = element (t, "tracks", i)) o->removeProperty (key); });
    }

    // Removes one key below "source" and leaves its siblings, so the other source properties still
    // have to match in the final comparison.
    void stripTrackSource (int i, const char* key)
    {
        forBoth ([&] (juce::var& t)
        {
            if (auto* track = element (t, "tracks", i))
                if (auto* source = child (juce::var (track), "source"))
                    source->removeProperty (key);
        });
    }

    // Reaches one key of element `k` in a track's list, such as "params" of an effect or "gainDb"
    // of a send. The rest of that element stays under comparison.
    void stripTrackListElement (int i, const char* listKey, int k, const char* key)
    {
        forBoth ([&] (juce::var& t)
        {
            if (auto* track = element (t, "tracks", i))
                if (auto* e = element (juce::var (track), listKey, k))
                    e->removeProperty (key);
        });
    }

    void stripMasterParams (int k)
    {
        forBoth ([&] (juce::var& t) { if (auto* e = element (t, "master", k)) e->removeProperty ("params"); });
    }

    void stripBusFxParams (int bus, int k)
    {
        forBoth ([&] (juce::var& t)
        {
            if (auto* b = element (t, "buses", bus))
                if (auto* e = element (juce::var (b), "fx", k))
                    e->removeProperty ("params");
        });
    }
};

// Exact and order-sensitive: the same notes stored in another order count as a change. The size
// test comes first so the loop can index both lists.
bool notesEqual (const std::vector<SongNote>& x, const std::vector<SongNote>& y)
{
    if (x.size() != y.size())
        return false;

    for (size_t i = 0; i < x.size(); ++i)
        if (x[i].start != y[i].start || x[i].len != y[i].len || x[i].pitch != y[i].pitch || x[i].vel != y[i].vel
            || x[i].chance != y[i].chance)
            return false;

    return true;
}

bool clipsEqual (const std::vector<SongClip>& x, const std::vector<SongClip>& y)
{
    if (x.size() != y.size())
        return false;

    for (size_t i = 0; i < x.size(); ++i)
        if (x[i].pattern != y[i].pattern || x[i].startBeat != y[i].startBeat || x[i].repeats != y[i].repeats || x[i].skip != y[i].skip)
            return false;

    return true;
}

// The song as the delta's JSON trees see it: everything but the tracks' notes
// and pattern placements, which are compared as values (a large song holds
// hundreds of thousands of notes; writing them to JSON trees would cost more
// than the rebuild the delta exists to avoid). Every field is copied by name:
// a new field of the song records must be added here, which the size checks
// enforce.
SongTrack trackSkeleton (const SongTrack& t)
{
#if defined(NDEBUG) // debug builds of the framework add bookkeeping members
    static_assert (sizeof (SongTrack) == 328, "a field was added to SongTrack: copy it in trackSkeleton");
#endif
    SongTrack c;
    c.id = t.id;
    c.name = t.name;
    c.sourceKind = t.sourceKind;
    c.sourceRef = t.sourceRef;
    c.preset = t.preset;
    c.params = t.params;
    c.voices = t.voices;
    c.oneshot = t.oneshot;
    c.gainDb = t.gainDb;
    c.pan = t.pan;
    c.muted = t.muted;
    c.locked = t.locked;
    c.clipsExpanded = t.clipsExpanded;
    c.color = t.color;
    c.fx = t.fx;
    c.sends = t.sends;
    c.automation = t.automation;
    c.audioClips = t.audioClips;
    c.slots = t.slots;
    c.grooveName = t.grooveName;
    c.grooveAmount = t.grooveAmount;
    c.extra = t.extra;
    return c;
}

// Whether a track is the same in both songs: its free-form keys compared by
// content (a restored song holds copies of them), the rest by value.
bool sameTrack (const SongTrack& x, const SongTrack& y)
{
#if defined(NDEBUG) // debug builds of the framework add bookkeeping members
    static_assert (sizeof (SongTrack) == 328, "a field was added to SongTrack: compare it in sameTrack");
#endif
    // std::tie builds tuples of references, so no notes or strings are copied. The comparison
    // stops at the first differing field, and `extra` is left for last because it needs a
    // comparison by content.
    const auto fields = [] (const SongTrack& t)
    {
        return std::tie (t.id, t.name, t.sourceKind, t.sourceRef, t.preset, t.params, t.voices, t.oneshot, t.gainDb, t.pan,
                         t.muted, t.locked, t.color, t.fx, t.sends, t.automation, t.notes, t.audioClips, t.slots, t.clips,
                         t.grooveName, t.grooveAmount);
    };
    return fields (x) == fields (y) && varsEqual (x.extra, y.extra);
}

// `unchanged` marks the tracks equal in both songs of the delta: they stand
// in the skeleton as empty tracks, so the trees compare only what differs.
Song songSkeleton (const Song& s, const std::vector<bool>& unchanged)
{
#if defined(NDEBUG) // debug builds of the framework add bookkeeping members
    static_assert (sizeof (Song) == 408, "a field was added to Song: copy it in songSkeleton");
#endif
    Song c;
    c.version = s.version;
    c.bpm = s.bpm;
    c.lengthBars = s.lengthBars;
    c.masterGainDb = s.masterGainDb;
    c.key = s.key;
    c.swingGrid = s.swingGrid;
    c.swingAmount = s.swingAmount;
    c.tempoMap = s.tempoMap;
    c.chords = s.chords;
    c.modulators = s.modulators;
    c.meterMap = s.meterMap;
    c.sections = s.sections;
    c.groups = s.groups;
    c.patterns = s.patterns;
    c.midiMap = s.midiMap;
    c.master = s.master;
    c.buses = s.buses;
    c.automation = s.automation;
    c.provenance = s.provenance;
    c.loop = s.loop;
    c.extra = s.extra;
    c.scenes = s.scenes;
    c.tracks.reserve (s.tracks.size());

    // An unchanged track leaves an empty one in its place rather than being dropped, so index i in
    // the tree still means song track i. An index beyond the end of `unchanged` counts as changed.
    for (size_t i = 0; i < s.tracks.size(); ++i)
        c.tracks.push_back (i < unchanged.size() && unchanged[i] ? SongTrack {} : trackSkeleton (s.tracks[i]));

    return c;
}

// Leaves out `voices` and `oneshot`, so a change in those alone never reaches source().
bool sourceEqual (const SongTrack& x, const SongTrack& y)
{
    return x.sourceKind == y.sourceKind && x.sourceRef == y.sourceRef && x.preset == y.preset && x.params == y.params;
}

bool anyLaneStartsWith (const std::vector<SongAuto>& lanes, const char* prefix)
{
    for (const auto& lane : lanes)
        if (lane.target.startsWith (prefix))
            return true;

    return false;
}

bool hasFxRetune (const std::vector<SongFx>& chain)
{
    for (const auto& fx : chain)
        if (fx.id == "fx_retune")
            return true;

    return false;
}

// Looks in the master, track and bus chains, since decide() refuses when either song has a retuner
// in any of them. The delta thus never has to write a retuner's key or grid.
bool songUsesRetuner (const Song& s)
{
    if (hasFxRetune (s.master))
        return true;

    for (const auto& t : s.tracks)
        if (hasFxRetune (t.fx))
            return true;

    for (const auto& b : s.buses)
        if (hasFxRetune (b.fx))
            return true;

    return false;
}

// Gate for notes() and for the tracks appendTracks() may add. An "audio" track is not among these
// kinds, so a note change on one goes to a rebuild.
bool kindTakesNotes (const juce::String& kind)
{
    return kind == "faust" || kind == "sample" || kind == "vst3" || kind == "sfz";
}

// Keeps chain order, so entry k can be paired with effect k as long as every effect in the chain
// is of this type. The pointers are borrowed from the list.
std::vector<audio::Plugin*> pluginsOfType (const audio::PluginList& list, const char* type)
{
    std::vector<audio::Plugin*> result;

    for (auto* p : list)
        if (isPluginOfType (p, type))
            result.push_back (p);

    return result;
}

std::vector<audio::MidiClip*> midiClipsOf (const audio::AudioTrack& track)
{
    std::vector<audio::MidiClip*> result;

    for (auto* c : track.getClips())
        if (auto* m = dynamic_cast<audio::MidiClip*> (c))
            result.push_back (m);

    return result;
}

//==============================================================================
// The plug-ins of a running song track as the edit builder laid them out.
struct TrackLayout
{
    // Effects start here: 1 behind an instrument of the source's kind, 0
    // on an "audio" track. -1: the head plug-in is not what the kind
    // calls for (an instrument that could not be made), so the effect
    // positions are unknown.
    int base = -1;
    audio::Plugin* instrument = nullptr;

    // While this is false `effects` is empty, so no caller can pick up a half-matched list.
    bool effectsKnown = false;
    PluginSlots effects;

    // The flag has to be tested before `sends` is used: after a bus number mismatch the list can
    // still hold entries.
    bool sendsKnown = false;
    PluginSlots sends; // one entry per song send
};

// Matches the running chain against `song`, which has to be the song the edit currently plays, not
// the target. Each part (head, effects, sends) is judged separately, so an unreadable effect list
// does not stop a send gain from being changed.
TrackLayout readTrackLayout (audio::AudioTrack& track, const SongTrack& song, const std::map<juce::String, int>& busNumbers)
{
    TrackLayout layout;
    const auto& plugins = track.pluginList.getPlugins();

    if (song.sourceKind == "audio")
        layout.base = 0;
    else if (plugins.size() > 0 && isSourcePluginOfKind (song, plugins[0]))
        layout.base = 1;

    if (layout.base == 1)
        layout.instrument = plugins[0];

    // The strict comparison asks for at least one more plug-in behind the effects, as the fader
    // follows them. With an instrument (base 1) and two effects the chain needs four plug-ins or
    // more; a shorter one leaves the effects unknown.
    if (layout.base >= 0 && layout.base + (int) song.fx.size() < plugins.size())
    {
        layout.effectsKnown = true;

        for (size_t k = 0; k < song.fx.size() && layout.effectsKnown; ++k)
        {
            // Stops at the first entry that does not match its plug-in. From there on the
            // positions can no longer be relied on, so the entries gathered so far are dropped as
            // well.
            auto* p = plugins.getUnchecked (layout.base + (int) k).get();
            layout.effectsKnown = fxEntryMatchesPlugin (song.fx[k], p);
            layout.effects.push_back (p);
        }

        if (! layout.effectsKnown)
            layout.effects.clear();
    }

    // The builder puts the pre-fader sends (in send order) before the fader
    // and the post-fader sends (in send order) after it; sends to an unknown
    // bus have no plug-in.
    std::vector<std::pair<size_t, int>> expected;

    for (bool pre : { true, false })
        for (size_t k = 0; k < song.sends.size(); ++k)
            if (song.sends[k].pre == pre)
                if (const auto n = busNumbers.find (song.sends[k].bus); n != busNumbers.end())
                    expected.emplace_back (k, n->second);

    // Collected in chain order, to be compared position by position with `expected`. For a
    // post-fader send to bus 1 followed by a pre-fader send to bus 2, `expected` is (1, 2), (0,
    // 1): the second song send comes first in the chain.
    std::vector<audio::AuxSendPlugin*> running;

    for (auto* p : plugins)
        if (auto* s = dynamic_cast<audio::AuxSendPlugin*> (p))
            running.push_back (s);

    if (running.size() == expected.size())
    {
        layout.sendsKnown = true;
        layout.sends.assign (song.sends.size(), nullptr);

        // Each running send must feed the expected bus, then goes back to its place in the song's
        // list. In the example above running[0] lands in sends[1] and running[1] in sends[0].
        // Sends to an unknown bus keep their null.
        for (size_t j = 0; j < expected.size() && layout.sendsKnown; ++j)
        {
            layout.sendsKnown = running[j]->getBusNumber() == expected[j].second;
            layout.sends[expected[j].first] = running[j];
        }
    }

    return layout;
}

//==============================================================================
class Delta
{
public:
    // Keeps references only; nothing is compared or changed until decide() is called.
    Delta (audio::Edit& e, const Song& c, const Song& t, bool allowCount)
        : edit (e), current (c), target (t), allowTrackCountChange (allowCount), plan (e)
    {
    }

    // Queues the whole change or answers false. Steps may already have queued actions when a later
    // one refuses; those are simply never run. Must succeed before run() is called, and only once,
    // as it adds to the plan and strips the trees.
    bool decide()
    {
        // appendTracks() also relies on this, since it places new tracks behind the last current
        // one.
        if (current.tracks.empty() || target.tracks.empty())
            return false;

        // Buses and master effects are paired by index below, and no step here adds or removes
        // either.
        if (current.buses.size() != target.buses.size() || current.master.size() != target.master.size())
            return false;

        if (current.tracks.size() != target.tracks.size() && ! allowTrackCountChange)
            return false;

        if (songUsesRetuner (current) || songUsesRetuner (target))
            return false;

        tracks = audio::getAudioTracks (edit);

        // All later indexing rests on this count. With 5 song tracks and 2 buses there must be 7
        // audio tracks, the second bus at index 6; one track more or less would make bus changes
        // land on the wrong track.
        if (tracks.size() != (int) (current.tracks.size() + current.buses.size()))
            return false;

        // A track equal in both songs needs nothing: it is skipped below and
        // left out of the trees, so a one-track edit of a large song compares
        // and converts that track alone.
        // What a track's engine state also depends on (tempo, groups, buses)
        // must be the same too, so this holds only when everything outside
        // the tracks is.
        std::vector<bool> unchanged (current.tracks.size(), false);
        if (current.tracks.size() == target.tracks.size())
        {
            // With every track marked unchanged the skeletons hold empty tracks only, so this
            // compares just what lies outside them. It runs before the stripping below, so even a
            // changed section list turns the shortcut off; each track then takes the longer way
            // through pairedTrack().
            const std::vector<bool> all (current.tracks.size(), true);
            if (varsEqual (songToVar (songSkeleton (current, all)), songToVar (songSkeleton (target, all))))
                for (size_t i = 0; i < current.tracks.size(); ++i)
                    unchanged[i] = sameTrack (current.tracks[i], target.tracks[i]);
        }

        trees.a = songToVar (songSkeleton (current, unchanged));
        trees.b = songToVar (songSkeleton (target, unchanged));

        if (trees.a.getDynamicObject() == nullptr || trees.b.getDynamicObject() == nullptr)
            return false;

        // None of these has state in the edit (the MIDI map's bindings to
        // parameters are made again after every delta).
        for (const char* key : { "provenance", "_loop", "sections", "midiMap" })
            trees.stripTop (key);

        // The strip functions address tracks by index, so each tree must hold exactly one entry
        // per song track.
        for (const auto& [tree, song] : { std::pair<const juce::var*, const Song*> { &trees.a, &current }, { &trees.b, &target } })
        {
            const auto* list = tree->getProperty ("tracks", {}).getArray();

            if (list == nullptr || list->size() != (int) song->tracks.size())
                return false;
        }

        // Numbered from the current song because the running sends were made with its numbers. Has
        // to be set before pairedTrack() reads any layout.
        busNumberMap = busNumbers (current);

        // Tracks are paired by index when none is removed, and new ones are accepted only at the
        // end. A track inserted in the middle therefore shows up as changes to the tracks behind
        // it, plus one appended track.
        if (target.tracks.size() >= current.tracks.size())
        {
            for (size_t i = 0; i < current.tracks.size(); ++i)
                if (! unchanged[i] && ! pairedTrack ((int) i))
                    return false;

            if (target.tracks.size() > current.tracks.size() && ! appendTracks())
                return false;
        }
        else if (! deleteTracks())
        {
            return false;
        }

        // The final comparison catches every property that no step has stripped, including any a
        // later version of the song adds to the trees. It must come after all the steps, as they
        // do the stripping.
        if (! masterAndSong() || ! buses() || ! varsEqual (trees.a, trees.b))
            return false;

        // Modifiers hang on plug-ins and tracks by name: a change that
        // replaces or renames what the song's modulators address, adds a
        // track one of them may name, or removes one, is left to a rebuild,
        // which wires the modulators anew.
        if (! current.modulators.empty() || ! target.modulators.empty())
            for (const char* word : { "name", "srcswap", "fxshape", "trackadd", "trackremove" })
                if (plan.classes.contains (word))
                    return false;

        // Removing the track with the most launcher slots would leave the
        // edit with more scenes than a rebuild makes.
        if (plan.classes.contains ("trackremove") && requiredSceneCount (current) != requiredSceneCount (target))
            return false;

        return true;
    }

    // Runs the actions; false when one of them failed.
    bool run()
    {
        // The action stands on the left of && so that it runs even after an earlier one failed.
        // Swapping the operands would skip the remaining actions.
        bool ok = true;

        for (auto& action : plan.actions)
            ok = action() && ok;

        return ok;
    }

    // "noop" means the songs differed at most in things that queue nothing, such as a track's
    // colour. Otherwise the kinds of change are joined, as in "mix+notes".
    juce::String classes() const
    {
        return plan.actions.empty() ? juce::String ("noop") : plan.classes.joinIntoString ("+");
    }

private:
    //==============================================================================
    bool pairedTrack (int i)
    {
        // `T` is the running track, `O` its current song track and `N` the target one. The actions
        // below capture `T` and sometimes `N` by reference.
        auto& T = *tracks[i];
        const auto& O = current.tracks[(size_t) i];
        const auto& N = target.tracks[(size_t) i];

        // A difference in these queues no action and must not cause a rebuild.
        for (const char* key : { "color", "locked", "groove" })
            trees.stripTrack (i, key);

        if (O.name != N.name)
        {
            plan.queue ([&T, name = N.name] { T.setName (name); return true; });
            plan.addClass ("name");
            trees.stripTrack (i, "name");
        }

        auto* volume = T.getVolumePlugin();
        // Each fader value is worked out from its own song, so it can depend on more than the
        // track's gainDb. The property is stripped only if the fader value moves; a gainDb that
        // changes without moving it stays in the trees and leads to a rebuild.
        const double oldGain = trackFaderDb (current, O), newGain = trackFaderDb (target, N);

        if (oldGain != newGain)
        {
            // A missing fader matters only when its value has to change, so it is tested here and
            // not for every track.
            if (volume == nullptr)
                return false;

            plan.queue ([volume, g = (float) newGain] { volume->setVolumeDb (g); return true; });
            plan.addClass ("mix");
            trees.stripTrack (i, "gainDb");
        }

        if (O.pan != N.pan)
        {
            if (volume == nullptr)
                return false;

            plan.queue ([volume, p = (float) N.pan] { volume->setPan (p); return true; });
            plan.addClass ("mix");
            trees.stripTrack (i, "pan");
        }

        if (O.muted != N.muted)
        {
            plan.queue ([&T, m = N.muted] { T.setMute (m); return true; });
            plan.addClass ("mix");
            trees.stripTrack (i, "muted");
        }

        // Pattern placements only generate notes, which the notes step
        // compares; a changed placement is still left to a rebuild.
        if (! clipsEqual (O.clips, N.clips))
            return false;

        if (! notesEqual (O.notes, N.notes) && ! notes (i, T, O, N))
            return false;

        // Read with `O`, since the running chain was built from it, and read now, before any
        // queued action can move plug-ins.
        const auto layout = readTrackLayout (T, O, busNumberMap);

        if (! sourceEqual (O, N) && ! source (i, T, O, N))
            return false;

        if (! chain (i, T, O, N, layout))
            return false;

        if (! sends (i, O, N, layout))
            return false;

        if (! varsEqual (autoToVar (O.automation), autoToVar (N.automation)))
        {
            // Has three outcomes: a parameter, null for a target that names nothing, and null with
            // `handled` set to false when the target may exist but its plug-in cannot be
            // identified. The layout is captured by value, as the running chain stood when it was
            // read.
            auto resolver = [volume, layout] (const juce::String& t, bool& isDb, bool& handled)
            {
                if (t.startsWith ("sends[") && ! layout.sendsKnown)
                {
                    handled = false;
                    return (audio::AutomatableParameter*) nullptr;
                }

                return resolveDeltaTrackTarget (t, volume, layout.instrument, layout.effects, layout.effectsKnown,
                                                &layout.sends, isDb, handled);
            };

            auto restore = [this, volume, &N, layout] (const juce::String& t) { return restoreTrackStatic (t, volume, N, layout); };

            if (! rewriteCurves (plan, target, O.automation, N.automation, resolver, restore,
                                 [this, i] { trees.stripTrack (i, "automation"); }))
                return false;
        }

        return true;
    }

    // Picks the cheapest way from the old notes to the new: remove the clip, add one, rewrite the
    // items that differ, or replace the sequence. Called only when the notes differ.
    bool notes (int i, audio::AudioTrack& T, const SongTrack& O, const SongTrack& N)
    {
        if (! kindTakesNotes (N.sourceKind))
            return false;

        const auto clips = midiClipsOf (T);

        // The builder makes one clip for a track with notes and none otherwise. Any other number
        // means the edit is not laid out as expected, and there would be no telling which clip to
        // change.
        if (clips.size() != (O.notes.empty() ? 0u : 1u))
            return false;

        if (N.notes.empty())
        {
            // The old notes cannot be empty too, or the lists would have been equal, so clips[0]
            // exists. The counted pointer keeps the clip alive until the action has removed it.
            audio::MidiClip::Ptr clip (clips[0]);
            plan.queue ([clip] { clip->removeFromParent(); return true; });
        }
        else
        {
            // Stays null for sources other than a sample kit and for a kit that is not in the
            // cache.
            const KitNoteMap* kit = nullptr;

            if (N.sourceKind == "sample")
                if (const auto found = kitNoteCache().find (N.sourceRef); found != kitNoteCache().end())
                    kit = &found->second;

            if (clips.empty())
            {
                // The clip is made and filled now and only added by the action.
                if (T.getNumClips() >= edit.getEditLimits().maxClipsInTrack)
                    return false;

                // Starts at 0 with no offset, so clip time and song time agree. The null undo
                // manager keeps these settings out of the undo history.
                juce::ValueTree state ("MIDICLIP");
                state.setProperty ("name", juce::String(), nullptr);
                state.setProperty ("start", 0.0, nullptr);
                state.setProperty ("length", noteClipEndSeconds (target, edit.tempoSequence), nullptr);
                state.setProperty ("offset", 0.0, nullptr);
                audio::MidiClip::Ptr clip (new audio::MidiClip (T, state));
                fillMidiClip (*clip, target, N, kit);
                // The limit was checked above, but adding can still fail; the null result then
                // makes run() report failure.
                plan.queue ([&T, clip] { return T.addClip (clip) != nullptr; });
            }
            else if (bulkMidiEnabled())
            {
                audio::MidiClip::Ptr clip (clips[0]);
                auto items = trackSequenceItems (target, N, kit);
                // Counts what the clip really holds. If that differs from what the current song's
                // notes should have become, item positions mean nothing and the whole sequence is
                // replaced.
                const int liveItems = clip->getSequence().getNumItems();

                // The clip holds what the current song's notes became; when
                // the new notes become as many items of the same kinds, only
                // the items that differ are rewritten (a one-note edit of a
                // long track touches a few items instead of all of them).
                const KitNoteMap* oldKit = nullptr;

                if (O.sourceKind == "sample")
                    if (const auto found = kitNoteCache().find (O.sourceRef); found != kitNoteCache().end())
                        oldKit = &found->second;

                const auto before = trackSequenceItems (current, O, oldKit);

                std::vector<std::pair<int, SequenceItem>> changes;
                // All three counts must agree for a rewrite by position. With 400 items before and
                // after and only item 37 different, `changes` ends up with the single pair (37,
                // new item).
                bool inPlace = liveItems == (int) before.size() && before.size() == items.size();

                for (size_t k = 0; inPlace && k < items.size(); ++k)
                {
                    if (! (items[k] == before[k]))
                    {
                        // A note cannot be rewritten as a controller or the other way round. The
                        // first such pair ends the loop, and the changes gathered so far are then
                        // left unused.
                        inPlace = items[k].isController == before[k].isController;
                        changes.emplace_back ((int) k, items[k]);
                    }
                }

                if (inPlace)
                {
                    plan.queue ([clip, changes] { return clip->rewriteSequenceItems (changes); });
                }
                else
                {
                    plan.queue ([clip, items = std::move (items)] { clip->replaceSequence (items); return true; });
                }
            }
            else
            {
                audio::MidiClip::Ptr clip (clips[0]);
                // Here the filling itself is put off until run(), with `N` and `target` held by
                // reference and `kit` pointing into the cache, so all of them must still be there
                // at that time.
                plan.queue ([this, clip, &N, kit] { fillMidiClip (*clip, target, N, kit); return true; });
            }
        }

        plan.addClass ("notes");
        trees.stripTrack (i, "notes");
        return true;
    }

    // Handles Faust instruments only, in two ways: setting the changed parameters on the running
    // instrument, or swapping in a new one when the reference or preset changed or a parameter was
    // dropped.
    bool source (int i, audio::AudioTrack& T, const SongTrack& O, const SongTrack& N)
    {
        if (O.sourceKind != "faust" || N.sourceKind != "faust")
            return false;

        audio::Plugin* F = nullptr;

        for (auto* p : T.pluginList)
        {
            if (isPluginOfType (p, pluginTypes::faustInstrument))
            {
                F = p;
                break;
            }
        }

        // The update below visits only names in the new song, so a dropped parameter would keep
        // its old value in the running instrument. Going from {cutoff, drive} to {cutoff}
        // therefore takes the swap, which starts from a fresh instrument.
        bool namesKept = true;

        for (const auto& [name, value] : O.params)
            namesKept = namesKept && N.params.count (name) > 0;

        if (O.sourceRef == N.sourceRef && O.preset == N.preset && F != nullptr && namesKept)
        {
            // Holds the new and altered values only: with cutoff going from 800 to 900 and another
            // parameter unchanged, just cutoff is set.
            ParamMap changed;

            for (const auto& [name, value] : N.params)
                if (const auto old = O.params.find (name); old == O.params.end() || old->second != value)
                    changed[name] = value;

            plan.queue ([plugin = audio::Plugin::Ptr (F), changed]
            {
                for (const auto& [name, value] : changed)
                    setFaustParameterByName (plugin.get(), name, value);

                return true;
            });

            plan.addClass ("srcparam");
            // Strips the parameters alone; the swap further down strips the whole source, since
            // the new instrument is made from all of it.
            trees.stripTrackSource (i, "params");
            return true;
        }

        // The layout used for automation still names the old instrument, so a "source." lane would
        // be resolved to the plug-in the swap removes.
        if (anyLaneStartsWith (O.automation, "source.") || anyLaneStartsWith (N.automation, "source."))
            return false;

        // The replacement goes in at position 0, so the instrument to be removed must be the one
        // standing there, not merely the first found in the chain.
        auto* head = T.pluginList[0];

        if (! isPluginOfType (head, pluginTypes::faustInstrument))
            return false;

        // The new instrument is made now (with the new song's voices and
        // one-shot setting), so the swap itself cannot fail half way.
        auto replacement = makeFaustInstrument (edit, N);

        if (replacement == nullptr)
            return false;

        // The old instrument is removed before the new one goes in at 0, which puts the effects
        // back at the positions they had. The counted pointers keep both plug-ins alive until the
        // action has run.
        plan.queue ([&T, old = audio::Plugin::Ptr (head), replacement]
        {
            old->deleteFromParent();
            return T.pluginList.insertPlugin (replacement, 0, nullptr) != nullptr;
        });

        plan.addClass ("srcswap");
        trees.stripTrack (i, "source");
        return true;
    }

    // Tries the small change first: when the effects agree in all but their parameters, those are
    // updated in place and the plug-ins stay. Otherwise, or if that is not possible, the effects
    // section is replaced, which needs a known start position.
    bool chain (int i, audio::AudioTrack& T, const SongTrack& O, const SongTrack& N, const TrackLayout& layout)
    {
        bool sameShape = O.fx.size() == N.fx.size();

        for (size_t k = 0; k < O.fx.size() && sameShape; ++k)
            sameShape = O.fx[k].id == N.fx[k].id && O.fx[k].type == N.fx[k].type && O.fx[k].preset == N.fx[k].preset
                     && O.fx[k].bypass == N.fx[k].bypass;

        if (sameShape && updateChainInPlace (plan, O.fx, N.fx, pluginsOfType (T.pluginList, pluginTypes::faustFx),
                                             [this, i] (int k) { trees.stripTrackListElement (i, "fx", k, "params"); }))
            return true;

        if (layout.base < 0)
            return false;

        return replaceChain (plan, T, layout.base, [&O] (audio::Plugin* p) { return isSourcePluginOfKind (O, p); },
                             O.fx, N.fx, &O.automation, &N.automation, [this, i] { trees.stripTrack (i, "fx"); });
    }

    // Changes gains only. Another number of sends or another bus is refused at once, and a changed
    // `pre` flag is not looked at here but left to the final comparison.
    bool sends (int i, const SongTrack& O, const SongTrack& N, const TrackLayout& layout)
    {
        if (O.sends.size() != N.sends.size())
            return false;

        for (size_t k = 0; k < O.sends.size(); ++k)
        {
            if (O.sends[k].bus != N.sends[k].bus)
                return false;

            if (O.sends[k].gainDb == N.sends[k].gainDb)
                continue;

            // Asked only once a gain differs, so an unreadable send layout does no harm to a track
            // whose sends stay as they are.
            if (! layout.sendsKnown)
                return false;

            if (auto* send = dynamic_cast<audio::AuxSendPlugin*> (layout.sends[k].get()))
            {
                plan.queue ([plugin = audio::Plugin::Ptr (send), send, g = (float) N.sends[k].gainDb] { send->setGainDb (g); return true; });
                plan.addClass ("send");
            }

            // A send to an unknown bus has no plug-in in any build: nothing to change.
            trees.stripTrackListElement (i, "sends", (int) k, "gainDb");
        }

        return true;
    }

    // Queues the target song's plain value for the fader, pan or a send gain; false for any other
    // target or when the plug-in is missing.
    bool restoreTrackStatic (const juce::String& t, audio::VolumeAndPanPlugin* volume, const SongTrack& N, const TrackLayout& layout)
    {
        if (t == "gainDb" && volume != nullptr)
        {
            plan.queue ([volume, g = (float) trackFaderDb (target, N)] { volume->setVolumeDb (g); return true; });
            return true;
        }

        if (t == "pan" && volume != nullptr)
        {
            plan.queue ([volume, p = (float) N.pan] { volume->setPan (p); return true; });
            return true;
        }

        if (t.startsWith ("sends[") && t.endsWith ("].gainDb") && layout.sendsKnown)
        {
            // For "sends[1].gainDb" this is 1. sends() has already made sure both songs list the
            // same buses in the same order, so the index fits the running layout too; one out of
            // range falls through to false.
            const int k = targetIndex (t, "sends[");

            if (juce::isPositiveAndBelow (k, (int) N.sends.size()))
                if (auto* send = dynamic_cast<audio::AuxSendPlugin*> (layout.sends[(size_t) k].get()))
                {
                    plan.queue ([send, g = (float) N.sends[(size_t) k].gainDb] { send->setGainDb (g); return true; });
                    return true;
                }
        }

        return false;
    }

    //==============================================================================
    bool deleteTracks()
    {
        // Finds the removed tracks by walking the current list and advancing in the target list on
        // each match. From A B C D to A C D, B fails to match C and is doomed, then C and D match.
        // The survivors must be otherwise equal: a removal combined with an edited track is
        // refused.
        auto* listA = trees.a.getProperty ("tracks", {}).getArray();
        auto* listB = trees.b.getProperty ("tracks", {}).getArray();

        for (auto* list : { listA, listB })
            for (auto& e : *list)
                if (auto* o = e.getDynamicObject())
                    for (const char* key : { "groove", "color", "locked" })
                        o->removeProperty (key);

        std::vector<audio::Track*> doomed;
        int j = 0;

        for (int i = 0; i < listA->size(); ++i)
        {
            // Notes and pattern placements are missing from the trees, so they are compared
            // separately; without that, two tracks differing only in their notes would pass for
            // the same one.
            if (j >= listB->size() || ! varsEqual (listA->getReference (i), listB->getReference (j))
                || ! notesEqual (current.tracks[(size_t) i].notes, target.tracks[(size_t) j].notes)
                || ! clipsEqual (current.tracks[(size_t) i].clips, target.tracks[(size_t) j].clips))
                doomed.push_back (tracks[i]);
            else
                ++j;
        }

        // A target track was left without a partner, so this is not a pure removal.
        if (j != listB->size())
            return false;

        // Each action holds its track rather than an index, so one deletion does not shift the
        // next.
        for (auto* t : doomed)
            plan.queue ([this, track = audio::Track::Ptr (t)] { edit.deleteTrack (track.get()); return true; });

        plan.addClass ("trackremove");
        // The walk has shown every surviving track to be equal, so the lists, now of different
        // lengths, can leave the comparison.
        trees.stripTop ("tracks");
        return true;
    }

    // Accepts only plain new tracks: a source that takes notes, no audio clips, slots or
    // automation, and sends to known buses. Launcher content in the target's scenes or the current
    // tracks is refused as well.
    bool appendTracks()
    {
        if (! target.scenes.isEmpty())
            return false;

        for (const auto& t : current.tracks)
            if (! t.slots.empty())
                return false;

        const auto targetBuses = busNumbers (target);

        for (size_t i = current.tracks.size(); i < target.tracks.size(); ++i)
        {
            const auto& t = target.tracks[i];

            if (! kindTakesNotes (t.sourceKind) || ! t.audioClips.empty() || ! t.slots.empty() || ! t.automation.empty())
                return false;

            for (const auto& s : t.sends)
                if (targetBuses.count (s.bus) == 0)
                    return false;
        }

        // Counts all tracks of the edit, not just the audio tracks listed in `tracks`, and checks
        // before anything is queued so that the limit is not met half way through.
        if (edit.getNumTracks() + (int) (target.tracks.size() - current.tracks.size()) > edit.getEditLimits().maxNumTracks)
            return false;

        // The last current song track is handed over as the one to follow. New tracks have to come
        // before the buses, or the layout by index would no longer hold for the next delta.
        plan.queue ([this, first = current.tracks.size(), preceding = audio::Track::Ptr (tracks[(int) current.tracks.size() - 1])]
        {
            return trackAddStep (edit, target, first, preceding.get());
        });

        plan.addClass ("trackadd");

        // The new tracks are dealt with, so they leave the target tree and both lists get the same
        // length. The count is larger than needed, but removeRange() stops at the end: from 3 to 5
        // tracks, entries 3 and 4 go.
        if (auto* list = trees.b.getProperty ("tracks", {}).getArray())
            list->removeRange ((int) current.tracks.size(), list->size());

        return true;
    }

    //==============================================================================
    bool masterAndSong()
    {
        auto master = edit.getMasterVolumePlugin();

        if (current.masterGainDb != target.masterGainDb)
        {
            if (master == nullptr)
                return false;

            plan.queue ([master, g = (float) target.masterGainDb] { master->setVolumeDb (g); return true; });
            plan.addClass ("mix");
            trees.stripTop ("masterGainDb");
        }

        const auto masterFaust = pluginsOfType (edit.getMasterPluginList(), pluginTypes::faustFx);

        // Unlike track and bus chains, the master chain has no replacement to fall back on, so a
        // failed update means a rebuild. Only "params" is stripped here; a changed id, preset or
        // bypass stays in the trees.
        if (! updateChainInPlace (plan, current.master, target.master, masterFaust,
                                  [this] (int k) { trees.stripMasterParams (k); }))
            return false;

        if (varsEqual (autoToVar (current.automation), autoToVar (target.automation)))
            return true;

        // The lookup below takes entry k of `masterFaust` for master[k], which holds only if every
        // master effect is a built-in Faust one. If the second of three were something else,
        // master[2] would be found one place too early.
        bool masterKnown = masterFaust.size() == current.master.size();

        for (const auto& fx : current.master)
            masterKnown = masterKnown && isBuiltinFaustFx (fx);

        auto resolver = [master, masterKnown, masterFaust] (const juce::String& t, bool& isDb, bool& handled) -> audio::AutomatableParameter*
        {
            if (t == "masterGainDb")
            {
                isDb = true;

                if (master == nullptr)
                    handled = false;

                return master != nullptr ? master->volParam.get() : nullptr;
            }

            if (t.startsWith ("master[") && t.contains ("]."))
            {
                // The effect may well exist, but its position is uncertain, so the target is
                // marked as not handled instead of as naming nothing.
                if (! masterKnown)
                {
                    handled = false;
                    return nullptr;
                }

                const int index = targetIndex (t, "master[");

                if (juce::isPositiveAndBelow (index, (int) masterFaust.size()))
                    return masterFaust[(size_t) index]->getAutomatableParameterByID (targetParamName (t));
            }

            return nullptr;
        };

        auto restore = [this, master] (const juce::String& t)
        {
            // Only the master gain has a plain value to go back to here; false for every other
            // target.
            if (t != "masterGainDb" || master == nullptr)
                return false;

            plan.queue ([master, g = (float) target.masterGainDb] { master->setVolumeDb (g); return true; });
            return true;
        };

        return rewriteCurves (plan, target, current.automation, target.automation, resolver, restore,
                              [this] { trees.stripTop ("automation"); });
    }

    bool buses()
    {
        // The current count is right even if tracks are being added or removed, because `tracks`
        // was read before any action runs.
        const int numTracks = (int) current.tracks.size();

        for (int b = 0; b < (int) current.buses.size(); ++b)
        {
            const auto& O = current.buses[(size_t) b];
            const auto& N = target.buses[(size_t) b];
            auto& B = *tracks[numTracks + b];

            // Bus numbers follow from list order, so an id at another position would leave the
            // running sends pointing at the wrong bus.
            if (O.id != N.id)
                return false;

            if (O.gainDb != N.gainDb)
            {
                auto* volume = B.getVolumePlugin();

                if (volume == nullptr)
                    return false;

                plan.queue ([volume, g = (float) N.gainDb] { volume->setVolumeDb (g); return true; });
                plan.addClass ("mix");
                dropBusProperty (trees.a, trees.b, b, "gainDb");
            }

            bool sameShape = O.fx.size() == N.fx.size();

            for (size_t k = 0; k < O.fx.size() && sameShape; ++k)
                sameShape = O.fx[k].id == N.fx[k].id && O.fx[k].type == N.fx[k].type && O.fx[k].preset == N.fx[k].preset
                         && O.fx[k].bypass == N.fx[k].bypass;

            if (sameShape && updateChainInPlace (plan, O.fx, N.fx, pluginsOfType (B.pluginList, pluginTypes::faustFx),
                                                 [this, b] (int k) { trees.stripBusFxParams (b, k); }))
                continue;

            // The effects start at 1, behind the aux return the builder puts at the head of a bus.
            // Null stands in for the automation lists that a track would pass.
            if (! replaceChain (plan, B, 1, [] (audio::Plugin* p) { return dynamic_cast<audio::AuxReturnPlugin*> (p) != nullptr; },
                                O.fx, N.fx, nullptr, nullptr, [this, b] { dropBusProperty (trees.a, trees.b, b, "fx"); }))
                return false;
        }

        return true;
    }

    audio::Edit& edit;
    const Song& current;
    const Song& target;
    const bool allowTrackCountChange;

    DeltaPlan plan;
    Trees trees;
    // Song tracks first, then buses, as they stood when decide() began; not refreshed while the
    // actions run.
    juce::Array<audio::AudioTrack*> tracks;
    std::map<juce::String, int> busNumberMap;
};
} // namespace

// True when the edit has been brought to the target. False with `rebuildRequired` unset means no
// queued action has run and the edit still plays the current song; false with it set means some
// actions may have taken effect, so the edit matches neither song.
bool applyEditDelta (audio::Edit& edit, const Song& current, const Song& target, juce::String* changeClasses,
                     bool allowTrackCountChange, bool* rebuildRequired)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    // Cleared before any early return, so the caller never reads a value from an earlier call.
    if (rebuildRequired != nullptr)
        *rebuildRequired = false;

    Delta delta (edit, current, target, allowTrackCountChange);

    if (! delta.decide())
        return false;

    // Nothing is rolled back after a failure, which is why the caller is told to rebuild.
    if (! delta.run())
    {
        if (rebuildRequired != nullptr)
            *rebuildRequired = true;

        return false;
    }

    // Written only on success; after a refusal or failure the caller's string is left as it was.
    if (changeClasses != nullptr)
        *changeClasses = delta.classes();

    return true;
}
} // namespace mivodaw
