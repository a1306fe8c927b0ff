/*
 * Turns the song into a rack of units and pots and keeps that rack in step with the song.
 * rebuild() gathers the receipt marks, the plug-in parameters and the saved level traces, has the
 * rack laid out, then mounts the pots on it. Modules refer to pots by their position in the list,
 * so units and pots are dropped and made together. A timer at 12 Hz reads values back into the
 * pots and moves the meters, repainting only what changed, and rests while the panel is hidden. A
 * second clock swings the cables after a turn to the rear or a change of tension, until they
 * settle.
 */
#include "factory/FactoryPanel.h"
#include "factory/PeaksJob.h"
#include "base/Env.h"
#include "studio/ParamView.h"
#include "theme/Backdrops.h"
#include "theme/Fonts.h"
#include "theme/Hardware.h"
#include "theme/Palette.h"
#include "theme/Plates.h"
#include "theme/Spectrum.h"
#include "theme/StatusLed.h"
#include <algorithm>
#include <cstdio>

using namespace mivodaw;

FactoryPanel::FactoryPanel (studio::PanelContext& c) : context (c), rack (std::make_unique<Rack> (*this))
{
    // Starts the trace at the same -100 dB that stands for a missing level hook, so a silent
    // master finds its ring already flat and asks for no repaint.
    masterHistory.fill (-100.0f);
    addAndMakeVisible (viewport);
    // The false leaves ownership with the unique_ptr; the viewport must not delete the rack too.
    viewport.setViewedComponent (rack.get(), false);
    viewport.setScrollBarsShown (true, false, false, false);
    viewport.setScrollBarThickness (10);
    startTimerHz (12);
}

FactoryPanel::~FactoryPanel()
{
    // Both clocks and the peaks jobs stop before anything they use goes away. The viewport then
    // lets go of the rack, and the pots, children of the rack, are deleted while it still exists.
    stopTimer();
    swayClock.stopTimer();
    stopPeaksJobs();
    viewport.setViewedComponent (nullptr, false);
    pots.clear (true);
}

//==============================================================================
factory::PluginParams FactoryPanel::pluginParams (int kind, int index, int slot) const
{
    // Kind 0 is a track, 1 a bus and 2 the master, which needs no index. A hook that is not set,
    // or one that returns null, gives back a result without `present` set.
    audio::Plugin* plugin = nullptr;
    if (kind == 0 && trackPluginAt)
        plugin = trackPluginAt (index, slot);
    else if (kind == 1 && busPluginAt)
        plugin = busPluginAt (index, slot);
    else if (kind == 2 && masterPluginAt)
        plugin = masterPluginAt (slot);
    factory::PluginParams out;
    if (plugin == nullptr)
        return out;
    out.present = true;
    // Decides how each handle writes: a hosted plug-in's value goes straight to the plug-in, while
    // any other value must first pass the session's edit guard and is dropped if that refuses.
    out.hosted = plugin->getPluginType() == "vst";
    for (auto& view : studio::parameterViews (context.engineLink(), plugin))
    {
        factory::ParamHandle h;
        h.name = view.name();
        h.id = view.id();
        h.start = view.range().start;
        h.end = view.range().end;
        // A pot stands on the set value, the one the song keeps; a
        // modulator's swing on top of it is the plug-in's, not the pot's.
        h.read = [view] { return view.baseValue(); };
        // A value the song keeps meets the take guard before the running
        // plug-in moves (the song write behind the pot meets it too).
        h.set = [this, view, kept = ! out.hosted] (float v) { if (! kept || context.session().editGuard()) view.set (v); };
        h.text = [view] { return view.baseValueText(); };
        out.params.push_back (std::move (h));
    }
    return out;
}

// Both sets are emptied before the hooks are tested, so a panel without a song name or a receipts
// file shows no marks left over from an earlier song.
void FactoryPanel::collectTouchedPots()
{
    touchedPots.clear();
    handTouchedKeys.clear();
    if (! receiptsFile || ! songName)
        return;
    const auto name = songName();
    if (name.isEmpty())
        return;
    const auto file = receiptsFile();
    if (readTouchedPots)
        touchedPots = readTouchedPots (file, name);
    if (readHandTouched)
        handTouchedKeys = readHandTouched (file, name);
}

// Keyed by kind and index, so the next build can hand a trace and its write position back to the
// unit in the same place.
void FactoryPanel::rememberHistories()
{
    for (const auto& u : units)
        historyMemory[{ u.kind, u.index }] = { u.levelHistory, u.historyIndex };
}

// Saves the level traces and takes the rack down without building a new one. As `built` stays
// false, the next timer tick or visibility change with the panel visible and a song set builds it
// again.
void FactoryPanel::rememberPotStates()
{
    ++rememberCount;
    rememberHistories();
    for (int i = pots.size(); --i >= 0;)
        pots.remove (i, true);
    units.clear();
    built = false;
    // The hovered unit is an index into the list just emptied, so it has to be reset with it.
    rack->hoveredUnit = -1;
    rack->repaint();
}

// Needs `units` to be in place already, since specs name their unit and module by index. Pots are
// added in the order of the specs because the modules' firstPot and endPot count positions in this
// list.
void FactoryPanel::mountPots (std::vector<factory::PotSpec>& specs)
{
    for (auto& s : specs)
    {
        auto* pot = pots.add (new Pot (s.title, s.colour, s.minimum, s.maximum, s.bipolar));
        pot->live = s.live;
        pot->automated = s.automated;
        pot->handTouched = s.handTouched;
        pot->agentMarked = s.agentMarked;
        pot->modulated = s.modulated;
        pot->capColour = s.capColour;
        pot->readValue = s.read;
        pot->onGrab = s.grab;
        pot->onRelease = s.release;
        pot->valueText = s.text;
        if (s.faceFollows && juce::isPositiveAndBelow (s.unit, (int) units.size())
            && juce::isPositiveAndBelow (s.module, (int) units[(size_t) s.unit].modules.size()))
        {
            // The bounds are copied into the callback, which therefore holds no reference into
            // `units`. The write comes before the repaint so that the module's face is drawn from
            // the new value.
            const auto area = units[(size_t) s.unit].modules[(size_t) s.module].bounds;
            pot->writeValue = [write = s.write, r = rack.get(), area] (float v)
            {
                if (write)
                    write (v);
                r->repaint (area);
            };
        }
        else
            pot->writeValue = s.write;
        // The pot takes its starting value silently, so that mounting it does not count as an
        // edit.
        if (pot->readValue)
            pot->setValue (pot->readValue(), juce::dontSendNotification);
        pot->setBounds (s.bounds);
        rack->addAndMakeVisible (pot);
        if (juce::isPositiveAndBelow (s.unit, (int) units.size()))
        {
            // Role 1 is the unit's volume pot and role 2 its pan pot. These bare pointers stay
            // good only because units and pots are cleared together.
            if (s.headRole == 1)
                units[(size_t) s.unit].volumePot = pot;
            else if (s.headRole == 2)
                units[(size_t) s.unit].panPot = pot;
        }
    }
}

// The order matters: traces are saved before the units go, and the new units are stored before the
// pots are mounted on them. Without a song it leaves an empty rack and returns early.
void FactoryPanel::rebuild()
{
    ++rebuildCount;
    rememberHistories();
    for (int i = pots.size(); --i >= 0;)
        pots.remove (i, true);
    pots.clear (true);
    units.clear();
    scopeArea = patchBayArea = {};
    if (song == nullptr)
        return;
    collectTouchedPots();

    factory::RackInput in;
    in.song = song;
    in.panelWidth = getWidth();
    in.isDeviceRow = isDeviceRow;
    in.rowKind = rowKind;
    in.rowTrack = rowTrack;
    in.clipIndex = clipIndex;
    in.hooks = this;
    in.plugins = [this] (int kind, int index, int slot) { return pluginParams (kind, index, slot); };
    in.handTouched = &handTouchedKeys;
    in.agentMarks = &touchedPots;
    in.takeHeard = context.takeStand().takeHeard();
    in.history = &historyMemory;
    auto build = factory::buildRack (in);

    units = std::move (build.units);
    scopeArea = build.scopeArea;
    patchBayArea = build.patchBayArea;
    mountPots (build.pots);
    rack->setSize (build.width, build.height);
    // The build has had its use of the saved traces by now; clearing them keeps those of vanished
    // units from piling up.
    historyMemory.clear();
    built = true;
    if (build.peaksFile.isNotEmpty())
        requestPeaks (build.peaksFile);
    // Called with the side unchanged because the new pots were all made visible: on the rear this
    // hides them again, and starts the sway afresh.
    setRearView (rearView);
    rack->repaint();
}

// Rebuilds only when the rack's width would change, not for a new height. A panel 1000 wide wants
// a rack of 988; below 612 the rack stays at 600, so going from 590 to 560 builds nothing.
void FactoryPanel::resized()
{
    viewport.setBounds (0, headerHeight(), getWidth(), std::max (0, getHeight() - headerHeight()));
    if (song == nullptr)
        return;
    if (units.empty() || rack->getWidth() != std::max (getWidth() - 12, 600))
        rebuild();
}

void FactoryPanel::visibilityChanged()
{
    // Catches up at once on a build that was put off while the panel was hidden, without waiting
    // for the next tick.
    if (isVisible() && song != nullptr && ! built)
        rebuild();
}

//==============================================================================
void FactoryPanel::startSway (float from)
{
    if (! theme::stillFrames)
        armSway (from);
}

void FactoryPanel::armSway (float from)
{
    // Starts from rest at the given scale. A sway already under way is replaced, not added to.
    swayScale = from;
    swayVelocity = 0.0f;
    swaying = true;
    swayClock.startTimerHz (30);
}

bool FactoryPanel::swayRunning() const
{
    return swayClock.isTimerRunning();
}

// Also used by rebuild() to apply the present side to new pots. Turning back to the face does not
// stop a running sway; swayTick ends it once it has settled.
void FactoryPanel::setRearView (bool rear)
{
    rearView = rear;
    if (rear)
        startSway (0.55f);
    for (auto* pot : pots)
        pot->setVisible (! rear);
    rack->repaint();
    repaint (0, 0, getWidth(), 34);
}

void FactoryPanel::setCableTension (int tension)
{
    // The old tension is kept before it is overwritten, as the size of the swing depends on both
    // values. On the face the new tension is stored without any sway.
    const int from = cableTension;
    cableTension = juce::jlimit (0, 2, tension);
    if (rearView)
        startSway (factory::tensionSwayStart (from, cableTension));
    rack->repaint();
    repaint (0, 0, getWidth(), 34);
}

void FactoryPanel::swayTick()
{
    // The step moves the scale and velocity in place and tells when they have come to rest. The
    // repaint at the end runs on that last tick too, so the resting position gets drawn.
    const bool settled = factory::swayStep (swayScale, swayVelocity);
    if (base::envIsSet ("MIVODAW_SWAY_LOG"))
    {
        std::printf ("[sway] k=%.3f v=%.3f\n", (double) swayScale, (double) swayVelocity);
        std::fflush (stdout);
    }
    if (settled)
    {
        swaying = false;
        swayClock.stopTimer();
    }
    rack->repaint();
}

//==============================================================================
void FactoryPanel::pollPots()
{
    // A pot under the mouse is left alone, or the value read back could pull it away from the
    // hand. The others are set without notification, so that reading a value does not write it
    // again.
    for (auto* pot : pots)
        if (pot->isVisible() && pot->readValue && ! pot->isMouseButtonDown())
            pot->setValue (pot->readValue(), juce::dontSendNotification);
}

namespace
{
// Whether appending `sample` to a ring that holds only `sample` already
// leaves what it draws as it was (a flat trace scrolls into itself).
bool factoryRingStays (const float* ring, size_t n, float sample)
{
    return std::all_of (ring, ring + n, [sample] (float v) { return v == sample; });
}

// A meter's level as far as its bar, top colour and lamp can show it.
float factoryMeterShown (float dB) { return juce::jlimit (-60.0f, 0.0f, dB); }
} // namespace

void FactoryPanel::advanceTraces()
{
    // Each unit repaints its meter, trace and valves only when what they
    // show moved, so a silent, stopped rack asks for nothing.
    for (auto& u : units)
    {
        // A unit without a level hook counts as silent. As the meter compares clamped levels, a
        // move from -100 to -70 dB shows as -60 both times and repaints nothing.
        float level = -100.0f;
        if (u.kind == 0 && trackLevelDb)
            level = trackLevelDb (u.index);
        else if (u.kind == 1 && returnLevelDb)
            level = returnLevelDb (u.index);
        else if (u.kind == 2 && masterLevelDb)
            level = masterLevelDb();
        // Each repaint holds what moves and no more: the meter's window, the
        // power lamp with its glow, the monitor's screen inside its bezel.
        if (const float shown = factoryMeterShown (level); shown != u.meterShown)
        {
            u.meterShown = shown;
            rack->repaint (u.meterArea.expanded (2));
            rack->repaint (u.headArea.getRight() - 19, u.headArea.getY(), 18, 19);
        }
        if (! u.monitorArea.isEmpty() && ! u.levelHistory.empty())
        {
            // Has to be asked before the new sample is written: the slot about to be overwritten
            // may hold the one value that differs, and the trace would then still have to move.
            const bool stays = factoryRingStays (u.levelHistory.data(), u.levelHistory.size(), level);
            u.levelHistory[(size_t) u.historyIndex] = level;
            u.historyIndex = (u.historyIndex + 1) % (int) u.levelHistory.size();
            if (! stays)
                rack->repaint (u.monitorArea.reduced (5, 4));
            // The modules' signal lamps follow the newest level, fading over
            // most of a second.
            if (const bool signal = level > factory::signalLampFloorDb; signal != u.signalShown)
            {
                // Each change of the signal state allows ten more lamp repaints, about 0.8 seconds
                // at 12 ticks a second, which gives the fade its frames. After that the lamps cost
                // nothing until the next change.
                u.signalShown = signal;
                u.signalRepaints = 10;
            }
            if (u.signalRepaints > 0)
            {
                --u.signalRepaints;
                for (const auto& m : u.modules)
                {
                    const auto c = factory::signalLampCentre (m);
                    rack->repaint (factory::keptLedBox (c.x, c.y, factory::signalLampRadius));
                }
            }
        }
        // A valve follows the first pot of its module, so modules without pots are passed over,
        // and the index is checked against the list as well.
        for (auto& m : u.modules)
            if (m.valve && m.firstPot < m.endPot && m.firstPot < pots.size())
            {
                auto* pot = pots[m.firstPot];
                // Uses the pot's position along its travel, from 0 to 1, so the valve is
                // independent of the parameter's own range.
                const double drive = pot->valueToProportionOfLength (pot->getValue());
                if (drive == m.valveShown)
                    continue;
                m.valveShown = drive;
                // The valve's window is 30 wide at the module's right edge, and 84 further left on
                // modules that are not plain: with the edge at 500 it starts at 470 or 386.
                rack->repaint (m.bounds.getRight() - 30 - (m.kind != ModuleKind::plain ? 84 : 0), m.bounds.getY() + 16, 30, 54);
            }
    }
}

void FactoryPanel::timerCallback()
{
    if (! isVisible())
        return;
    if (song != nullptr && ! built)
        rebuild();
    // On the rear nothing below runs, so traces and peak hold pause there and later go on from
    // where they stood.
    if (rearView)
        return;
    if (scopeArea.getWidth() > 0 && scopeArea.getHeight() > 0)
    {
        // The peak hold drops by 0.35 dB a tick, about 4.2 dB a second, unless the present level
        // is higher: a peak at -6 dB followed by silence reads about -10.2 after one second.
        const float level = masterLevelDb ? masterLevelDb() : -100.0f;
        // The hold falls to the floor and rests there: below it nothing
        // it draws or prints can change.
        const float hold = std::max ({ masterPeakHoldDb - 0.35f, level, -100.0f });
        bool moved = ! factoryRingStays (masterHistory.data(), masterHistory.size(), level) || hold != masterPeakHoldDb
                     || level != scopeLevelShown;
        // Levels and peaks are compared and copied as one run of values, so the array must hold
        // exactly two per band; another size would read too far or leave some out.
        static_assert (2 * SpectrumAnalyser::numBands == std::tuple_size_v<decltype (scopeSpectrumShown)>);
        if (spectrum != nullptr && spectrum->ready
            && ! std::equal (scopeSpectrumShown.begin(), scopeSpectrumShown.end(), spectrum->levelsAndPeaks()))
        {
            std::copy_n (spectrum->levelsAndPeaks(), scopeSpectrumShown.size(), scopeSpectrumShown.begin());
            moved = true;
        }
        if (lastTakeText)
            if (auto take = lastTakeText(); take != scopeTakeShown)
            {
                scopeTakeShown = std::move (take);
                moved = true;
            }
        // Stored only after the comparisons above, which need the previous ring, hold and level to
        // tell whether anything moved.
        masterHistory[(size_t) masterHistoryIndex] = level;
        masterPeakHoldDb = hold;
        scopeLevelShown = level;
        masterHistoryIndex = (masterHistoryIndex + 1) % (int) masterHistory.size();
        if (moved)
            rack->repaint (scopeArea);
    }
    // The pots are refreshed first because advanceTraces reads the valves' drive from them; the
    // other way round, a valve would lag a tick behind its pot.
    pollPots();
    advanceTraces();
}

//==============================================================================
const mivodaw::SongFx* FactoryPanel::moduleEntry (const Unit& u, const Module& m) const
{
    // The result points into the song's own chain, so use it at once and do not keep it across a
    // song edit. The index checks matter because units come from the last rebuild and the song may
    // have grown shorter since; a failed check gives null.
    if (song == nullptr || m.fxIndex < 0)
        return nullptr;
    const std::vector<SongFx>* chain = nullptr;
    if (u.kind == 0 && juce::isPositiveAndBelow (u.index, (int) song->tracks.size()))
        chain = &song->tracks[(size_t) u.index].fx;
    else if (u.kind == 1 && juce::isPositiveAndBelow (u.index, (int) song->buses.size()))
        chain = &song->buses[(size_t) u.index].fx;
    else if (u.kind == 2)
        chain = &song->master;
    if (chain == nullptr || ! juce::isPositiveAndBelow (m.fxIndex, (int) chain->size()))
        return nullptr;
    return &(*chain)[(size_t) m.fxIndex];
}

float FactoryPanel::moduleParam (const Module& m, const SongFx* entry, const juce::String& name, float fallback) const
{
    // A pot on the panel comes before the song's entry, so a face shows the value the pot stands
    // on now. Titles match whatever their case; the entry, and then the fallback, serve only when
    // no pot of the module has that name.
    for (int i = m.firstPot; i < m.endPot && i < pots.size(); ++i)
        if (pots[i]->title.equalsIgnoreCase (name))
            return (float) pots[i]->getValue();
    if (entry != nullptr)
    {
        const auto it = entry->params.find (name);
        if (it != entry->params.end())
            return it->second;
    }
    return fallback;
}
