#pragma once
// The steps of the edit delta that bring effect chains and automation curves
// of a running edit in line with a changed song. Like the rest of the delta
// they only decide and queue: each answers false when its change cannot be
// made in place (the delta then refuses and the caller rebuilds).
#include "bridge/Automation.h"
#include <functional>

namespace mivodaw
{
// The delta's working state: the queued actions (each answers whether its
// engine step worked) and the change classes.
struct DeltaPlan
{
    explicit DeltaPlan (audio::Edit& e) : edit (e) {}

    audio::Edit& edit;
    std::vector<std::function<bool()>> actions;
    juce::StringArray classes;

    void queue (std::function<bool()> action) { actions.push_back (std::move (action)); }
    void addClass (const juce::String& word);
};

// Whether a running plug-in is the one an effect entry makes: a built-in
// Faust effect is a "faustFx" whose "dsp" is the entry's id; "eq" the
// equaliser; "comp" the compressor; "nam:" the amp-model slot; "clap:" the
// CLAP host. Other entries (hosted VST3, the retuner, ...) match nothing.
bool fxEntryMatchesPlugin (const SongFx&, audio::Plugin*);
bool fxEntryHasMatchKind (const SongFx&);

// Writes changed parameter values into the running built-in Faust effects of
// a chain whose entries are otherwise unchanged (class "fxparam"). The
// running effects are the owner's "faustFx" plug-ins in list order. strip(k)
// is called for each entry written. False (nothing queued) when any entry
// changed otherwise, or a changed entry is not a built-in Faust effect, lost
// a parameter name, or has no matching running effect.
bool updateChainInPlace (DeltaPlan&, const std::vector<SongFx>& oldChain, const std::vector<SongFx>& newChain,
                         const std::vector<audio::Plugin*>& runningFaustFx, const std::function<void (int)>& strip);

// Replaces the effect plug-ins of a chain whose entries changed (class
// "fxshape"). The old effects must sit at `base` onwards in the track's
// list and match the old entries; with base 1 the head plug-in must pass
// headTest. The new plug-ins are created now; false when any cannot be, when
// a lane (old or new) addresses an effect ("fx["), when an entry has no
// matching kind, or when the chain would not fit the track.
bool replaceChain (DeltaPlan&, audio::AudioTrack&, int base, const std::function<bool (audio::Plugin*)>& headTest,
                   const std::vector<SongFx>& oldChain, const std::vector<SongFx>& newChain,
                   const std::vector<SongAuto>* oldLanes, const std::vector<SongAuto>* newLanes,
                   const std::function<void()>& strip);

// A resolver answers the parameter a target names (or none), and sets isDb
// (false before the call) and handled (true before the call; false refuses).
using TargetResolver = std::function<audio::AutomatableParameter* (const juce::String&, bool& isDb, bool& handled)>;
// Restores the static value of a target whose lanes all disappeared; false refuses.
using RemovedLaneHandler = std::function<bool (const juce::String&)>;

// Rewrites the curves of the targets whose lanes changed (class "autocurve").
bool rewriteCurves (DeltaPlan&, const Song& target, const std::vector<SongAuto>& oldLanes,
                    const std::vector<SongAuto>& newLanes, const TargetResolver&, const RemovedLaneHandler&,
                    const std::function<void()>& strip);
} // namespace mivodaw
