/*
 * Lays a song out as a rack of units, each with a head, modules and pots. buildRack runs one
 * Builder, which walks the tracks, then the buses, then the master. Each unit method adds its head
 * pots, then its modules or clip controls, and finishUnit gives the monitor the room left over.
 * All pots go into one flat list and are tied to units and modules by index, so the order of
 * appending matters. Callbacks that reach the song copy the hooks pointer and plain indices, never
 * the Builder, so the hooks must outlive them.
 */
#include "factory/RackBuild.h"
#include "theme/DeviceStyle.h"
#include "theme/Palette.h"
#include <algorithm>

namespace factory
{
// A lane counts only when it holds at least one point, so an empty lane leaves the pot unmarked.
// Names match without regard to case, and a null list means no automation.
bool isAutomated (const std::vector<mivodaw::SongAuto>* lanes, const juce::String& name)
{
    if (lanes == nullptr)
        return false;
    for (const auto& lane : *lanes)
        if (lane.target.equalsIgnoreCase (name) && ! lane.points.empty())
            return true;
    return false;
}

bool isModulated (const mivodaw::Song& song, const juce::String& unitKey, const juce::String& path)
{
    // Turns a unit key and a path into a modulator target: "bus:verb" with "fx[0].mix" gives
    // "buses.verb.fx[0].mix", and a track "Bass" with "pan" gives "tracks.Bass.pan".
    const auto target = (unitKey.startsWith ("bus:") ? "buses." + unitKey.substring (4) : "tracks." + unitKey) + "." + path;
    for (const auto& m : song.modulators)
        if (m.target.equalsIgnoreCase (target))
            return true;
    return false;
}

namespace
{
using mivodaw::Song;
using Ranked = std::vector<std::pair<int, const ParamHandle*>>;

// What one unit's build reads while it works.
struct UnitScope
{
    juce::String key; // track name, "bus:" + id, or "master"
    const std::vector<mivodaw::SongAuto>* automation = nullptr;
};

// The result points into the plugin's own parameter list, so the caller must keep that object
// alive and unchanged while it uses the ranking. Both callers hold it in a local for that reason.
Ranked rankParams (const PluginParams& plugin, const juce::String& category)
{
    // The one ranking every panel shares; the score rides along for the hero pot.
    juce::StringArray names;
    for (const auto& p : plugin.params)
        names.add (p.name);
    Ranked scored;
    for (int i : mivodaw::rankParameters (category, names))
        scored.emplace_back (mivodaw::mainParamScore (category, names[i]), &plugin.params[(size_t) i]);
    return scored;
}

bool envelopeWord (const juce::String& title)
{
    const auto l = title.toLowerCase();
    return l == "attack" || l == "decay" || l == "sustain" || l == "release";
}

// Looks the clip up anew on each call and returns null when the song, track or clip index no
// longer exists. The pot callbacks rely on this, since they can run after the song has changed.
const mivodaw::SongAudioClip* clipOf (const RackHooks* h, int t, int c)
{
    if (h == nullptr || h->song == nullptr || ! juce::isPositiveAndBelow (t, (int) h->song->tracks.size()))
        return nullptr;
    const auto& clips = h->song->tracks[(size_t) t].audioClips;
    return juce::isPositiveAndBelow (c, (int) clips.size()) ? &clips[(size_t) c] : nullptr;
}

const mivodaw::SongTrack* trackOf (const RackHooks* h, int t)
{
    if (h == nullptr || h->song == nullptr || ! juce::isPositiveAndBelow (t, (int) h->song->tracks.size()))
        return nullptr;
    return &h->song->tracks[(size_t) t];
}

class Builder
{
public:
    // Reads through the song pointer at once, so buildRack has to turn away a null song before it
    // makes a Builder.
    explicit Builder (const RackInput& i) : in (i), song (*i.song), hooks (i.hooks) {}

    RackBuild run();

private:
    const RackInput& in;
    const Song& song;
    const RackHooks* hooks;
    RackBuild out;
    int W = 600;

    bool has (const std::set<juce::String>* keys, const juce::String& key) const
    {
        return keys != nullptr && keys->count (key) > 0;
    }

    // Flags are only ever raised here, so one matching path is enough and a later miss clears
    // nothing. The hand and agent sets are searched for unit key, bar and path, such as
    // "Bass|source.cutoff". The extra word stands for a whole group: "Bass|source" marks every
    // source pot of that track.
    void markPot (PotSpec& pot, const UnitScope& scope, const juce::StringArray& paths, const juce::String& agentExtra = {}) const
    {
        for (const auto& p : paths)
        {
            pot.automated = pot.automated || isAutomated (scope.automation, p);
            pot.handTouched = pot.handTouched || has (in.handTouched, scope.key + "|" + p);
            pot.agentMarked = pot.agentMarked || has (in.agentMarks, scope.key + "|" + p);
            pot.modulated = pot.modulated || isModulated (song, scope.key, p);
        }
        if (agentExtra.isNotEmpty())
            pot.agentMarked = pot.agentMarked || has (in.agentMarks, scope.key + "|" + agentExtra);
    }

    PluginParams pluginAt (int kind, int index, int slot) const
    {
        return in.plugins ? in.plugins (kind, index, slot) : PluginParams {};
    }

    void trackUnit (int t, int y);
    void busUnit (int b, int y);
    void masterUnit (int y);
    void headPot (int unitIndex, Unit& u, int k, PotSpec pot);
    void sourceModule (int unitIndex, Unit& u, const UnitScope&);
    void effectModules (int unitIndex, Unit& u, const std::vector<mivodaw::SongFx>& chain, const UnitScope&, int x);
    void clipControls (int unitIndex, Unit& u, int t);
    void finishUnit (Unit& u, bool clipView);
    PotSpec paramPot (const ParamHandle&, juce::Colour, juce::Rectangle<int>, bool live, std::function<void (float)> setter,
                      int unitIndex, int module) const;
};

PotSpec Builder::paramPot (const ParamHandle& p, juce::Colour colour, juce::Rectangle<int> bounds, bool live,
                           std::function<void (float)> setter, int unitIndex, int module) const
{
    PotSpec pot;
    pot.title = p.name;
    pot.colour = colour;
    pot.minimum = p.start;
    // An empty or reversed range would leave the pot no travel, so it becomes one unit wide: start
    // 5 and end 5 gives 5 to 6.
    pot.maximum = p.end > p.start ? p.end : p.start + 1.0f;
    pot.bounds = bounds;
    pot.live = live;
    pot.read = p.read;
    pot.unit = unitIndex;
    pot.module = module;
    // The parameter's own set runs even when the pot is not live; only the setter that goes to the
    // hooks depends on live. The order is fixed: the parameter changes first, then the hook is
    // told.
    pot.write = [set = p.set, live, setter] (float v)
    {
        if (set)
            set (v);
        if (live && setter)
            setter (v);
    };
    return pot;
}

void Builder::headPot (int unitIndex, Unit& u, int k, PotSpec pot)
{
    // Head pots are 48 wide at steps of 52, which leaves a gap of 4: pot 0 starts 8 from the
    // head's left edge and pot 1 starts 60 from it.
    pot.bounds = { u.headArea.getX() + 8 + 52 * k, u.headArea.getY() + 36, 48, 64 };
    pot.colour = u.colour;
    pot.unit = unitIndex;
    out.pots.push_back (std::move (pot));
}

// Always appends exactly one module, even when the plugin has no parameters. trackUnit counts on
// that when it reads the last module's right edge.
void Builder::sourceModule (int unitIndex, Unit& u, const UnitScope& scope)
{
    const auto& track = song.tracks[(size_t) u.index];
    Module m;
    m.fxIndex = -1;
    m.label = track.sourceRef.isNotEmpty() ? track.sourceRef : track.sourceKind;
    m.colour = u.colour;
    // firstPot and endPot bound a half-open run in the flat pot list, so no other pots may be
    // appended between the two readings. Equal values mean a module without pots.
    m.firstPot = (int) out.pots.size();
    const int mx = u.headArea.getRight() + 10, my = u.bounds.getY() + 10;
    const int moduleIndex = (int) u.modules.size();

    const auto plugin = pluginAt (0, u.index, -1);
    const auto list = rankParams (plugin, u.category);
    bool hero = false;
    int x = mx + 8;
    const int t = u.index;
    for (size_t i = 0; i < list.size() && i < 6; ++i)
    {
        const auto& p = *list[i].second;
        // Only the top-ranked parameter can be the hero, and only with a score above 89 and at
        // least one other parameter beside it. The hero is 58 wide instead of 48.
        const bool isHero = i == 0 && list[i].first > 89 && list.size() > 1;
        const auto bounds = isHero ? juce::Rectangle<int> (x, my + 24, 58, 72) : juce::Rectangle<int> (x, my + 28, 48, 64);
        x += bounds.getWidth();
        hero = hero || isHero;
        // A hosted plugin, or a take being heard, makes the pot not live, so turning it does not
        // reach the track hook.
        const bool live = ! plugin.hosted && ! in.takeHeard;
        auto pot = paramPot (p, u.colour, bounds, live, [h = hooks, t, name = p.name] (float v)
                             { if (h != nullptr && h->setTrackParam) h->setTrackParam (t, -1, name, v); },
                             unitIndex, moduleIndex);
        if (plugin.hosted)
            pot.text = p.text;
        markPot (pot, scope, { "source." + p.id, "source." + p.name }, "source");
        out.pots.push_back (std::move (pot));
    }
    m.endPot = (int) out.pots.size();
    const int count = m.endPot - m.firstPot;
    // Pots plus 8 of padding on both sides, with room for at least two pots. Three pots with a
    // hero take 58 + 48 + 48 = 154, and the width is 144 + 16 + 10 = 170; a module with no pots is
    // still 112 wide.
    int width = 48 * std::max (count, 2) + 16 + (hero ? 10 : 0);
    bool envelope = false;
    for (int i = m.firstPot; i < m.endPot; ++i)
        envelope = envelope || envelopeWord (out.pots[(size_t) i].title);
    // One envelope word among the shown titles is enough to change the module's kind. It then
    // grows by 84, and all its pots are flagged, not just the matching ones.
    if (envelope)
    {
        width += 84;
        m.kind = ModuleKind::envelope;
        for (int i = m.firstPot; i < m.endPot; ++i)
            out.pots[(size_t) i].faceFollows = true;
    }
    m.bounds = { mx, my, width, 98 };
    u.modules.push_back (m);
}

// Places modules from left to right starting at x, and adds nothing for an empty chain. The slot
// number is the effect's place in the chain, so it stays right for the hooks and for the marks.
void Builder::effectModules (int unitIndex, Unit& u, const std::vector<mivodaw::SongFx>& chain, const UnitScope& scope, int x)
{
    const int limit = u.bounds.getRight() - 10, top = u.bounds.getY();
    for (size_t i = 0; i < chain.size(); ++i)
    {
        const auto& fx = chain[i];
        const int slot = (int) i;
        const juce::String prefix = (u.kind == 2 ? "master[" : "fx[") + juce::String (slot) + "].";
        // Decides whether edits of this effect go to the hooks. For any other effect setterFor
        // returns an empty function, which in turn makes the pot not live.
        const bool persist = fx.type == "faustfx" || fx.id.startsWith ("fx_");
        Module m;
        m.fxIndex = slot;
        m.label = moduleLabel (fx);
        m.valve = isSaturationWord (m.label);
        m.kind = moduleKindFor (m.label);
        const int nominal = moduleNominalWidth (m.kind, m.valve);
        // Tested with the nominal width before any pot is appended, so a module that does not fit
        // leaves no stray pots behind. The loop stops there, and the rest counts as hidden: in a
        // chain of five, failing at index 2 hides three.
        if (x + nominal > limit)
        {
            u.hiddenFxCount = (int) (chain.size() - i);
            break;
        }
        m.colour = moduleColourFor (m.label);
        m.bypassed = fx.bypass;
        m.firstPot = (int) out.pots.size();
        const int moduleIndex = (int) u.modules.size();

        std::function<void (float)> entrySetter;
        const auto h = hooks;
        const int index = u.index, kind = u.kind;
        // Captures by value, because the returned setter lives on in the pot after this loop, the
        // unit and the Builder are gone.
        auto setterFor = [=] (const juce::String& name) -> std::function<void (float)>
        {
            if (! persist)
                return {};
            return [=] (float v)
            {
                if (h == nullptr)
                    return;
                // The unit's kind picks the hook: 0 for a track, 1 for a bus and 2 for the master,
                // which needs no index. A hook that is not set is passed over silently.
                if (kind == 0 && h->setTrackParam)
                    h->setTrackParam (index, slot, name, v);
                else if (kind == 1 && h->setBusParam)
                    h->setBusParam (index, slot, name, v);
                else if (kind == 2 && h->setMasterParam)
                    h->setMasterParam (slot, name, v);
            };
        };

        const auto plugin = pluginAt (u.kind, u.index, slot);
        const auto list = rankParams (plugin, "effect");
        bool hero = false;
        int px = x + 8;
        for (size_t k = 0; k < list.size() && k < 3; ++k)
        {
            const auto& p = *list[k].second;
            const bool isHero = k == 0 && list[k].first > 89 && plugin.params.size() > 1;
            const auto bounds = isHero ? juce::Rectangle<int> (px, top + 34, 58, 72) : juce::Rectangle<int> (px, top + 38, 48, 64);
            px += bounds.getWidth();
            hero = hero || isHero;
            auto setter = setterFor (p.name);
            const bool live = ! plugin.hosted && setter != nullptr && ! in.takeHeard;
            auto pot = paramPot (p, m.colour, bounds, live, setter, unitIndex, moduleIndex);
            pot.capColour = moduleCapColour (m.kind);
            if (plugin.hosted)
                pot.text = p.text;
            pot.faceFollows = m.kind != ModuleKind::plain;
            markPot (pot, scope, { prefix + p.id, prefix + p.name }, "fx");
            out.pots.push_back (std::move (pot));
        }
        m.endPot = (int) out.pots.size();
        // The nominal width allows for a hero pot, so without one the module gives back the 10
        // units by which a hero is wider.
        const int width = nominal - (hero ? 0 : 10);
        m.bounds = { x, top + 10, width, 98 };
        u.modules.push_back (m);
        x += width + 6;
    }
}

// Needs a track with at least one clip, which trackUnit checks first. The wanted clip index is
// clamped to the list, so index 7 among three clips shows clip 2.
void Builder::clipControls (int unitIndex, Unit& u, int t)
{
    const auto& clips = song.tracks[(size_t) t].audioClips;
    const int c = juce::jlimit (0, (int) clips.size() - 1, in.clipIndex);
    u.clipSlot = c;
    // The waveform takes what the unit can spare, between 200 and 460: a unit 1000 wide gives 258,
    // one of 900 gives the minimum of 200.
    u.clipArea = { u.headArea.getRight() + 12, u.bounds.getY() + 12, juce::jlimit (200, 460, W - 742), 94 };
    out.peaksFile = clips[(size_t) c].file;
    int x = u.clipArea.getRight() + 12;
    const int y = u.bounds.getY() + 24;
    const auto h = hooks;
    struct Field
    {
        const char* title;
        const char* key;
        float minimum, maximum;
        float (*get) (const mivodaw::SongAudioClip&);
        juce::String (*text) (const mivodaw::SongAudioClip&);
    };
    // Each row pairs a title and range with the field key handed to setClipParam. The lambdas
    // capture nothing, so they become plain function pointers and the table can be shared by every
    // build.
    static const Field fields[] {
        { "GAIN", "gainDb", -24.0f, 12.0f, [] (const mivodaw::SongAudioClip& a) { return (float) a.gainDb; },
          [] (const mivodaw::SongAudioClip& a) { return juce::String (a.gainDb, 1); } },
        { "FADE IN", "fadeInBeats", 0.0f, 8.0f, [] (const mivodaw::SongAudioClip& a) { return (float) a.fadeInBeats; },
          [] (const mivodaw::SongAudioClip& a) { return juce::String (a.fadeInBeats, 2) + "b"; } },
        { "FADE OUT", "fadeOutBeats", 0.0f, 8.0f, [] (const mivodaw::SongAudioClip& a) { return (float) a.fadeOutBeats; },
          [] (const mivodaw::SongAudioClip& a) { return juce::String (a.fadeOutBeats, 2) + "b"; } },
        { "OFFSET", "offsetSec", 0.0f, 60.0f, [] (const mivodaw::SongAudioClip& a) { return (float) a.offsetSec; },
          [] (const mivodaw::SongAudioClip& a) { return juce::String (a.offsetSec, 2) + "s"; } },
        { "WARP", "sourceBpm", 0.0f, 200.0f, [] (const mivodaw::SongAudioClip& a) { return (float) a.sourceBpm; },
          [] (const mivodaw::SongAudioClip& a) { return a.sourceBpm > 0.0 ? juce::String (juce::roundToInt (a.sourceBpm)) : juce::String ("OFF"); } },
        { "CURVE", "fadeCurve", 0.0f, 3.0f, [] (const mivodaw::SongAudioClip& a) { return fadeCurveValue (a.fadeCurve); },
          [] (const mivodaw::SongAudioClip& a) { return a.fadeCurve.isEmpty() ? juce::String ("LIN") : a.fadeCurve.substring (0, 4).toUpperCase(); } },
    };
    for (const auto& f : fields)
    {
        PotSpec pot;
        pot.title = f.title;
        pot.colour = u.colour;
        pot.minimum = f.minimum;
        pot.maximum = f.maximum;
        pot.bounds = { x, y, 48, 64 };
        pot.unit = unitIndex;
        auto get = f.get;
        auto text = f.text;
        const juce::String key (f.key);
        pot.read = [h, t, c, get] { const auto* clip = clipOf (h, t, c); return clip != nullptr ? get (*clip) : 0.0f; };
        pot.text = [h, t, c, text] { const auto* clip = clipOf (h, t, c); return clip != nullptr ? text (*clip) : juce::String(); };
        pot.write = [h, t, c, key] (float v) { if (h != nullptr && h->setClipParam) h->setClipParam (t, c, key, v); };
        // Grab and release bracket the gesture with beginEdit and endEdit, around whatever writes
        // happen between them.
        pot.grab = [h] { if (h != nullptr && h->beginEdit) h->beginEdit(); };
        pot.release = [h] { if (h != nullptr && h->endEdit) h->endEdit(); };
        out.pots.push_back (std::move (pot));
        x += 48;
    }
    u.contentRight = x + 8;
}

// Runs after the modules are placed, since it measures from the last one. The clip view has
// already set its own right edge, which must not be overwritten here.
void Builder::finishUnit (Unit& u, bool clipView)
{
    if (! clipView)
    {
        u.contentRight = u.modules.empty() ? u.headArea.getRight() : u.modules.back().bounds.getRight();
        // Hidden effects reserve 44 more units, so the monitor stays clear of that strip.
        if (u.hiddenFxCount > 0)
            u.contentRight += 44;
    }
    const int right = u.bounds.getRight() - 16, room = right - (u.contentRight + 14);
    // With 120 units or less the unit gets no monitor. Above that it is as wide as the room up to
    // 180 and sits at the right edge: room for 150 gives 150, room for 270 gives 180.
    if (room > 120)
    {
        const int w = std::min (room, 180);
        u.monitorArea = { right - w, u.bounds.getY() + 16, w, 86 };
    }
}

void Builder::trackUnit (int t, int y)
{
    const auto& track = song.tracks[(size_t) t];
    const auto colour = hooks != nullptr && hooks->trackColour ? hooks->trackColour (t) : paletteColour (t);
    Unit u (0, t, track.name, track.sourceRef, colour, y, W);
    u.category = mivodaw::trackStyleFor (track.name, track.sourceRef);
    u.plateColour = plateColourFor (u.category, colour);
    const UnitScope scope { track.name, &track.automation };
    // The place this unit will take in the list, read before it is pushed. Its pots store the
    // number, so no other unit may be added until this one is.
    const int unitIndex = (int) out.units.size();
    const auto h = hooks;

    PotSpec vol;
    vol.title = "VOL";
    vol.minimum = -24.0f;
    vol.maximum = 6.0f;
    vol.headRole = 1;
    vol.read = [h, t] { const auto* tr = trackOf (h, t); return tr != nullptr ? (float) tr->gainDb : 0.0f; };
    vol.write = [h, t] (float v) { if (h != nullptr && h->setTrackGain) h->setTrackGain (t, v); };
    vol.text = [h, t] { const auto* tr = trackOf (h, t); return tr != nullptr ? juce::String (tr->gainDb, 1) : juce::String(); };
    markPot (vol, scope, { "gainDb" });
    headPot (unitIndex, u, 0, std::move (vol));

    PotSpec pan;
    pan.title = "PAN";
    pan.minimum = -1.0f;
    pan.maximum = 1.0f;
    pan.bipolar = true;
    pan.headRole = 2;
    pan.read = [h, t] { const auto* tr = trackOf (h, t); return tr != nullptr ? (float) tr->pan : 0.0f; };
    pan.write = [h, t] (float v) { if (h != nullptr && h->setTrackPan) h->setTrackPan (t, v); };
    markPot (pan, scope, { "pan" });
    headPot (unitIndex, u, 1, std::move (pan));

    // Clip controls replace the modules only in a device row of kind 3 whose track has audio
    // clips; without clips the row falls back to the source and effects.
    const bool clipView = in.isDeviceRow && in.rowKind == 3 && ! track.audioClips.empty();
    if (clipView)
        clipControls (unitIndex, u, t);
    else
    {
        sourceModule (unitIndex, u, scope);
        effectModules (unitIndex, u, track.fx, scope, u.modules.back().bounds.getRight() + 6);
    }
    finishUnit (u, clipView);
    out.units.push_back (std::move (u));
}

void Builder::busUnit (int b, int y)
{
    // The bus method follows trackUnit but has no source module, so its effects start right beside
    // the head.
    const auto& bus = song.buses[(size_t) b];
    Unit u (1, b, "RETURN " + bus.id.toUpperCase(), "return", theme::orange, y, W);
    u.category = "effect";
    u.plateColour = juce::Colour (0xff3a3448u);
    const UnitScope scope { "bus:" + bus.id, &bus.automation };
    const int unitIndex = (int) out.units.size();
    const auto h = hooks;
    PotSpec ret;
    ret.title = "RET";
    ret.minimum = -24.0f;
    ret.maximum = 6.0f;
    ret.live = false; // shows the bus gain; the panel has no bus-gain edit
    ret.read = [h, b]
    {
        if (h == nullptr || h->song == nullptr || ! juce::isPositiveAndBelow (b, (int) h->song->buses.size()))
            return 0.0f;
        return (float) h->song->buses[(size_t) b].gainDb;
    };
    headPot (unitIndex, u, 0, std::move (ret));
    effectModules (unitIndex, u, bus.fx, scope, u.headArea.getRight() + 10);
    finishUnit (u, false);
    out.units.push_back (std::move (u));
}

void Builder::masterUnit (int y)
{
    Unit u (2, 0, "MASTER", "master", masterUnitColour(), y, W);
    u.category = "utility";
    u.plateColour = juce::Colour (0xff2c3240u);
    const UnitScope scope { "master", &song.automation };
    const int unitIndex = (int) out.units.size();
    const auto h = hooks;
    PotSpec master;
    master.title = "MASTER";
    master.minimum = -12.0f;
    master.maximum = 6.0f;
    master.read = [h] { return h != nullptr && h->song != nullptr ? (float) h->song->masterGainDb : 0.0f; };
    master.write = [h] (float v) { if (h != nullptr && h->setMasterGain) h->setMasterGain (v); };
    master.automated = isAutomated (&song.automation, "masterGainDb");
    headPot (unitIndex, u, 0, std::move (master));
    effectModules (unitIndex, u, song.master, scope, u.headArea.getRight() + 10);
    finishUnit (u, false);
    out.units.push_back (std::move (u));
}

RackBuild Builder::run()
{
    // Set before anything is laid out, as the units and the clip area take their widths from it.
    W = rackUnitWidth (in.panelWidth);
    int y = 8;
    if (! in.isDeviceRow)
    {
        out.scopeArea = { 14, 8, W, 96 };
        y = 112;
        // The patch bay needs both a bus and a track. Three rows make it 114 high, from 112 to
        // 226, and the first unit then starts at 234, leaving a gap of 8.
        if (! song.buses.empty() && ! song.tracks.empty())
        {
            const int n = patchRows (song);
            out.patchBayArea = { 14, 112, W, 42 + 24 * n };
            y = 162 + 24 * n;
        }
    }
    // The full rack shows every track; a device row shows just the one whose index matches, for
    // row kinds 0 and 3.
    for (int t = 0; t < (int) song.tracks.size(); ++t)
        if (! in.isDeviceRow || ((in.rowKind == 0 || in.rowKind == 3) && t == in.rowTrack))
        {
            trackUnit (t, y);
            y += unitPitch;
        }
    for (int b = 0; b < (int) song.buses.size(); ++b)
        if (! in.isDeviceRow || (in.rowKind == 1 && b == in.rowTrack))
        {
            busUnit (b, y);
            y += unitPitch;
        }
    // A device row whose track or bus index matches nothing falls back to the master, so the rack
    // has at least one unit.
    if (! in.isDeviceRow || in.rowKind == 2 || out.units.empty())
    {
        masterUnit (y);
        y += unitPitch;
    }
    // Keeps 14 units on both sides of the rack, and widens to the panel less 12 when that is
    // larger.
    out.width = std::max (W + 28, in.panelWidth - 12);
    out.height = y + 8;
    if (in.history != nullptr)
        for (auto& u : out.units)
        {
            const auto it = in.history->find ({ u.kind, u.index });
            // Carries earlier meter levels over by unit kind and index, but only when the stored
            // history has the same length. The write position is clamped into it, so a stale one
            // cannot point outside.
            if (it != in.history->end() && it->second.first.size() == u.levelHistory.size())
            {
                u.levelHistory = it->second.first;
                u.historyIndex = juce::jlimit (0, (int) u.levelHistory.size() - 1, it->second.second);
            }
        }
    // The result is a member, which a plain return would copy, so it is moved out and the Builder
    // is spent after one run.
    return std::move (out);
}
} // namespace

RackBuild buildRack (const RackInput& in)
{
    if (in.song == nullptr)
        return {};
    return Builder (in).run();
}
} // namespace factory
