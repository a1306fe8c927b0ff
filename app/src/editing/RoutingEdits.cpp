/*
 * Changes the song's buses, sends, effect bypasses, groups and modulators. An edit with its own
 * undo step runs in a fixed order: check the index and the guard where there is one, call
 * beginEdit, change the song, then call finishEdit with an AfterEdit that says what is saved,
 * rebuilt or marked stale. sendChanged and chainChanged join only at the last step, because their
 * callers have already changed the song. trimGroup bypasses that path, hands the song straight to
 * the engine and leaves the save to trimEnded. The three modulator adders check their target and
 * then share addModulator.
 */
#include "editing/RoutingEdits.h"
#include "base/ActivitySink.h"
#include "studio/IndexRemap.h"
#include <algorithm>

namespace mivodaw::editing
{
namespace
{
using studio::AfterEdit;

// The two sets differ only in the engine step: onShow for buses and sends, stale for modulators.
// Both save at once and rebuild the lanes.
constexpr AfterEdit routingSteps { AfterEdit::Save::now, AfterEdit::Engine::onShow, AfterEdit::Lanes::rebuild };
constexpr AfterEdit modulatorSteps { AfterEdit::Save::now, AfterEdit::Engine::stale, AfterEdit::Lanes::rebuild };

bool validRoutingTrack (const Song& song, int i) noexcept { return juce::isPositiveAndBelow (i, (int) song.tracks.size()); }

// One menu entry. `kind` is matched against the requested text, `base` seeds the bus name, and an
// empty `effect` leaves the bus without any. The table below has static storage, so the arrays
// behind its `params` lists live as long as the table does.
struct BusPreset
{
    const char* kind;
    const char* base;
    const char* effect;
    std::initializer_list<std::pair<const char*, float>> params;
};

const BusPreset busPresets[] = {
    { "verb", "verb", "fx_reverb", { { "mix", 0.35f }, { "size", 3.2f }, { "damp", 3600.0f } } },
    { "space", "space", "fx_reverb", { { "mix", 0.45f }, { "size", 6.0f }, { "damp", 2800.0f } } },
    { "delay", "delay", "fx_dubdelay", { { "time", 375.0f }, { "feedback", 0.45f }, { "damp", 2600.0f }, { "mix", 0.9f } } },
    { "drive", "drive", "fx_saturate", { { "drive", 6.0f }, { "tone", 0.4f }, { "mix", 0.8f } } },
    { "empty", "bus", "", {} },
};

// The callers run their index check and standGuard first. If beginEdit refuses, neither the song
// nor the status text changes.
void addModulator (EditContext& ctx, SongModulator m, const juce::String& status)
{
    if (! ctx.session.beginEdit())
        return;
    ctx.song().modulators.push_back (std::move (m));
    ctx.session.finishEdit ("modulator", modulatorSteps);
    ctx.session.setStatus (status);
}

// The ducking status texts spell this depth out as -0.60, so a new depth has to be changed there
// as well.
SongModulator follower (const juce::String& target, const juce::String& source)
{
    SongModulator m;
    m.kind = "follower";
    m.target = target;
    m.source = source;
    m.depth = -0.6;
    m.attackMs = 4;
    m.releaseMs = 110;
    return m;
}
} // namespace

// Tries the bare name first, then adds a number to `base` rather than to the last attempt: with
// "verb" and "verb2" taken the result is "verb3", not "verb23". The loop ends because the song has
// a finite number of buses.
juce::String freeBusName (const Song& song, const juce::String& base)
{
    auto taken = [&song] (const juce::String& id)
    {
        return std::any_of (song.buses.begin(), song.buses.end(), [&] (const SongBus& b) { return b.id == id; });
    };
    auto name = base;
    for (int n = 2; taken (name); ++n)
        name = base + juce::String (n);
    return name;
}

void addReturnBus (EditContext& ctx, const juce::String& kind)
{
    if (! ctx.session.beginEdit())
        return;
    auto& song = ctx.song();
    SongBus bus;
    juce::String base = kind;
    // The kinds in the table differ from one another, so at most one row matches and the loop
    // needs no early exit. Without a match `base` stays the requested text.
    for (const auto& p : busPresets)
        if (kind == p.kind)
        {
            base = p.base;
            if (*p.effect != 0)
            {
                SongFx fx;
                fx.id = p.effect;
                fx.type = "faustfx";
                for (const auto& [name, value] : p.params)
                    fx.params[name] = value;
                bus.fx.push_back (fx);
            }
        }
    bus.id = freeBusName (song, base);
    song.buses.push_back (bus);
    ctx.session.finishEdit ("return bus", routingSteps);
    ctx.session.setStatus ("return bus '" + bus.id + "' born " + juce::String::fromUTF8 ("\xe2\x80\x94") + " feed it from any strip's send row");
}

void deleteBus (EditContext& ctx, int b)
{
    auto& song = ctx.song();
    if (! juce::isPositiveAndBelow (b, (int) song.buses.size()) || ! ctx.session.standGuard())
        return;
    if (! ctx.session.beginEdit())
        return;
    // A copy, not a reference: the id is still needed to find the sends after the erase has
    // destroyed the bus.
    const auto id = song.buses[(size_t) b].id;
    logLine ("[ui] bus deleted: " + id);
    song.buses.erase (song.buses.begin() + b);
    // Sends name their bus by id and not by position, so those to the remaining buses stay valid
    // although the buses behind the erased one move up.
    for (auto& t : song.tracks)
        t.sends.erase (std::remove_if (t.sends.begin(), t.sends.end(), [&id] (const SongSend& s) { return s.bus == id; }), t.sends.end());
    // The bus rows follow the tracks in the lane numbering.
    auto& engine = ctx.session.engineLink();
    // With 6 tracks, bus 1 is row 6 + 1 = 7. The number of tracks has not changed, so computing
    // the row after the erase is still right.
    studio::followTrackChange (engine, { studio::IndexChange::Kind::removal, (int) song.tracks.size() + b, 0 });
    ctx.session.finishEdit ("bus deleted", routingSteps);
    // Comes after followTrackChange has moved the marks, so that the engine gets them in the new
    // numbering.
    engine.applyMuteSoloToEngine();
}

void patchSend (EditContext& ctx, int t, const juce::String& bus, double levelDb)
{
    auto& song = ctx.song();
    if (! validRoutingTrack (song, t))
        return;
    if (! ctx.session.beginEdit())
        return;
    auto& sends = song.tracks[(size_t) t].sends;
    // Clearing first turns a second patch to the same bus into a replacement: a send at -6 dB
    // patched again at -12 leaves a single send at -12, now at the end of the list.
    sends.erase (std::remove_if (sends.begin(), sends.end(), [&bus] (const SongSend& s) { return s.bus == bus; }), sends.end());
    // The bottom of the range stands for no send: -98.9 still patches, -99.0 pulls.
    const bool patched = levelDb > -99.0;
    if (patched)
        sends.push_back ({ bus, levelDb, false });
    ctx.session.finishEdit ("send", routingSteps);
    ctx.session.setStatus ((patched ? "send patched: " : "send pulled: ") + song.tracks[(size_t) t].name + " -> " + bus);
}

// No beginEdit here, since the mixer took the undo step before it changed the send; a second one
// would split the gesture in two.
void sendChanged (EditContext& ctx)
{
    if (ctx.session.finishEdit ("send", routingSteps))
        ctx.session.setStatus ("send updated");
}

// Skips finishEdit's engine and lane steps and hands the song to the engine itself, then repaints
// the mixer if a callback is set. Both indices are checked before the undo step is taken, so a bad
// one leaves no trace.
void setFxBypass (EditContext& ctx, int t, int k, bool bypass)
{
    auto& song = ctx.song();
    if (! validRoutingTrack (song, t) || ! juce::isPositiveAndBelow (k, (int) song.tracks[(size_t) t].fx.size()))
        return;
    if (! ctx.session.beginEdit())
        return;
    song.tracks[(size_t) t].fx[(size_t) k].bypass = bypass;
    ctx.session.finishEdit ("bypass", { AfterEdit::Save::now, AfterEdit::Engine::none, AfterEdit::Lanes::none });
    // The song itself, not the one on show: the bypass is the song's.
    ctx.session.engineLink().applySongOrRebuild (song, true);
    if (ctx.repaintMixer)
        ctx.repaintMixer();
}

void chainChanged (EditContext& ctx, const juce::String& targetName, int effectCount)
{
    if (ctx.session.finishEdit ("chain", { AfterEdit::Save::now, AfterEdit::Engine::rebuild, AfterEdit::Lanes::rebuild }))
        logLine ("[ui] " + targetName + " chain -> " + juce::String (effectCount) + " fx");
}

std::optional<double> trimGroup (EditContext& ctx, const juce::String& name, double deltaDb)
{
    if (! ctx.session.editGuard())
        return std::nullopt;
    auto& song = ctx.song();
    const auto group = std::find_if (song.groups.begin(), song.groups.end(), [&name] (const SongGroup& g) { return g.name == name; });
    if (group == song.groups.end())
        return std::nullopt;
    // Steps add up on the stored gain and stop at the limits: 23.5 dB plus a step of 1.0 gives
    // 24.0, and the caller gets the clamped value back.
    group->gainDb = juce::jlimit (-24.0, 24.0, group->gainDb + deltaDb);
    ctx.session.engineLink().applySongOrRebuild (song, true);
    ctx.session.setStatus ("family " + name + " trim: " + juce::String (group->gainDb, 1) + " dB (VCA)");
    return group->gainDb;
}

// Trim steps do not save by themselves, so a gesture that ends without this call leaves its last
// gain without a scheduled save.
void trimEnded (EditContext& ctx) { ctx.session.saveCountdown = 30; }

void addLfo (EditContext& ctx, int t, const juce::String& parameter, const juce::String& sync, double depth)
{
    if (! validRoutingTrack (ctx.song(), t) || ! ctx.session.standGuard())
        return;
    const auto name = ctx.song().tracks[(size_t) t].name;
    SongModulator m;
    m.kind = "lfo";
    // The path holds the track's name, not its index: "gainDb" on a track called Bass gives
    // "tracks.Bass.gainDb".
    m.target = "tracks." + name + "." + parameter;
    m.sync = sync;
    m.depth = depth;
    addModulator (ctx, m, "LFO " + sync + " on " + name + "." + parameter + " (depth " + juce::String (depth, 2) + ")");
}

void addTrackDucking (EditContext& ctx, int t, const juce::String& source)
{
    if (! validRoutingTrack (ctx.song(), t) || ! ctx.session.standGuard())
        return;
    const auto name = ctx.song().tracks[(size_t) t].name;
    addModulator (ctx, follower ("tracks." + name + ".gainDb", source), name + " now DUCKS under " + source + " (follower, depth -0.60)");
}

void addBusDucking (EditContext& ctx, int b, const juce::String& source)
{
    if (! juce::isPositiveAndBelow (b, (int) ctx.song().buses.size()) || ! ctx.session.standGuard())
        return;
    // Bus targets use the id under "buses.", where track targets use the name under "tracks.".
    const auto id = ctx.song().buses[(size_t) b].id;
    addModulator (ctx, follower ("buses." + id + ".gainDb", source), "bus " + id + " now DUCKS under " + source + " (follower, depth -0.60)");
}

void removeModulator (EditContext& ctx, size_t index, const SongModulator& captured)
{
    auto& mods = ctx.song().modulators;
    // Depth is compared exactly, which works because `captured` holds the stored value and not one
    // typed or rounded again. Attack and release are not compared, so two followers that differ
    // only in those count as the same.
    const auto same = [&captured] (const SongModulator& m) {
        return m.kind == captured.kind && m.target == captured.target && m.source == captured.source && m.sync == captured.sync
               && m.depth == captured.depth;
    };
    // When nothing matches, find_if returns end and the subtraction gives mods.size(), so the
    // range check below also covers "not found".
    if (index >= mods.size() || ! same (mods[index]))
        index = (size_t) (std::find_if (mods.begin(), mods.end(), same) - mods.begin());
    if (index >= mods.size() || ! ctx.session.standGuard())
        return;
    if (! ctx.session.beginEdit())
        return;
    // Built before the erase, because the entry is gone by the time the status is set.
    const auto text = mods[index].kind + " -> " + mods[index].target;
    mods.erase (mods.begin() + (std::ptrdiff_t) index);
    ctx.session.finishEdit ("modulator", modulatorSteps);
    ctx.session.setStatus ("removed " + text);
}
} // namespace mivodaw::editing
