/*
 * Keeps the desk's geometry, scrolling, meter tick and knob sets up to date for the painters.
 * While the panel is visible, each timer tick takes a layout snapshot, asks for a plan, rebuilds
 * the knob sets if the plan says so and repaints the listed regions. The engine's release notice
 * empties the knob sets, and its delta and rebuild notices fill them again on a visible panel.
 */
#include "mixer/MixerPanel.h"
#include "mixer/KnobPicker.h"
#include "mixer/StripFaces.h"
#include "theme/DeviceStyle.h"

using namespace mivodaw;

// Keeps the address of the context's song, not a copy, so edits made in place show without a new
// binding.
MixerPanel::MixerPanel (studio::PanelContext& c, bool d) : docked (d), song (&c.song()), context (c)
{
    context.engineLink().addListener (this);
}

// The tick has nothing to do while the panel is hidden, so its timer runs
// only while the panel is visible.
void MixerPanel::visibilityChanged()
{
    if (isVisible())
        startTimerHz (20);
    else
        stopTimer();
}

MixerPanel::~MixerPanel()
{
    // Both sources of calls are cut before the members go, so neither a tick nor an engine notice
    // reaches a half-destroyed panel.
    stopTimer();
    context.engineLink().removeListener (this);
}

//==============================================================================
mixer::DeskLayout MixerPanel::layout() const
{
    // A fresh snapshot for each call; changing the copy, as planTick does, leaves the panel alone.
    mixer::DeskLayout d;
    d.width = getWidth();
    d.height = getHeight();
    d.tracks = song != nullptr ? (int) song->tracks.size() : 0;
    d.buses = song != nullptr ? (int) song->buses.size() : 0;
    d.stripWidth = stripWidth;
    d.scrollX = scrollX;
    d.signalOpen = signalOpen;
    return d;
}

int MixerPanel::drawnTracks() const
{
    if (song == nullptr || ! laneCount)
        return 0;
    // With 5 tracks and 3 lanes, 3 strips are drawn.
    return std::max (0, std::min ((int) song->tracks.size(), laneCount()));
}

int MixerPanel::busLane (int j) const
{
    if (song == nullptr || ! laneCount)
        return -1;
    const int buses = (int) song->buses.size(), lanes = laneCount();
    if (! juce::isPositiveAndBelow (j, buses) || lanes < buses)
        return -1;
    // The reverse of deskRowOf's bus case: with 6 lanes and 2 buses, bus 1 is on row 5.
    return lanes - buses + j;
}

float MixerPanel::levelOfRow (int row) const
{
    if (row < 0 || ! laneLevelDb)
        return -100.0f;
    const float level = laneLevelDb (row);
    // NaN and infinity become silence here, before they can reach the comparisons in desksMoving.
    return std::isfinite (level) ? level : -100.0f;
}

int MixerPanel::stripFlags (int engineTrack) const
{
    const auto& e = context.engineLink();
    // A track in both sets gives 3.
    return (e.mutedTracks.count (engineTrack) > 0 ? 1 : 0) | (e.soloedTracks.count (engineTrack) > 0 ? 2 : 0);
}

bool MixerPanel::desksMoving() const
{
    if (masterLevel && masterLevel() > -90.0f)
        return true;
    const int lanes = laneCount ? laneCount() : 0;
    for (int row = 0; row < lanes; ++row)
        if (levelOfRow (row) > -90.0f)
            return true;
    // Held peaks count as movement, so the desk keeps repainting while they fall after the sound
    // has stopped.
    return meters.anyHoldAbove (-90.0f);
}

//==============================================================================
void MixerPanel::dragScroll (float x)
{
    const int next = layout().scrollForThumbAt (x);
    if (next != scrollX)
    {
        scrollX = next;
        repaint();
    }
}

void MixerPanel::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    const int next = layout().scrollAfterWheel (wheel.deltaX, wheel.deltaY);
    if (next != scrollX)
    {
        scrollX = next;
        repaint();
    }
}

void MixerPanel::resized()
{
    const auto d = layout();
    // The stored width feeds later layouts, so it is worked out from the size and strip counts
    // alone.
    stripWidth = mixer::DeskLayout::stripWidthFor (d.width, d.height, d.tracks, d.buses);
}

//==============================================================================
mixer::TickPlan MixerPanel::planTick()
{
    ++tick;
    auto d = layout();
    // Only the copy is clamped; scrollX itself keeps its value.
    d.scrollX = d.clampScroll (scrollX);
    auto plan = mixer::planTick (d, drawnTracks(), tick, desksMoving(), (int) knobRowA.size());
    // Rebuilding before the plan is returned lets this tick's repaints show the new knobs.
    if (plan.rebuildKnobSets)
        rebuildKnobSets();
    return plan;
}

void MixerPanel::timerCallback()
{
    if (! isVisible())
        return;
    for (const auto& r : planTick().repaints)
        repaint (r);
}

void MixerPanel::repaintStripLive (juce::Rectangle<int> strip, bool isMaster)
{
    for (const auto& r : mixer::liveRegions (strip, isMaster))
        repaint (r.getIntersection (getLocalBounds()));
}

//==============================================================================
void MixerPanel::rebuildKnobSets()
{
    const int n = song != nullptr ? (int) song->tracks.size() : 0;
    // Both rows get one empty set per track first, so an early return still leaves them matching
    // the song.
    knobRowA.assign ((size_t) n, {});
    knobRowB.assign ((size_t) n, {});
    if (! pluginAt || n == 0)
        return;

    auto fill = [this] (KnobSet& set, audio::Plugin* plugin, const juce::String& category) {
        // pickKnobs returns at most three indices, which keeps count within the params array.
        for (const int k : mixer::pickKnobs (category, studio::parameterNames (plugin)))
            set.params[(size_t) set.count++] = studio::parameterView (context.engineLink(), plugin, k);
    };

    for (int i = 0; i < n; ++i)
    {
        const auto& t = song->tracks[(size_t) i];
        if (auto* instrument = pluginAt (i, -1))
            fill (knobRowA[(size_t) i], instrument, trackStyleFor (t.name, t.sourceRef));
        if (! t.fx.empty())
            if (auto* insert = pluginAt (i, 0))
                fill (knobRowB[(size_t) i], insert, "effect");
        // The cap colour comes from the song's inserts, so it is set even when the engine has no
        // plug-in there.
        knobRowB[(size_t) i].capColour = mixer::insertCapColour (t.fx);
    }
}

void MixerPanel::engineObjectsReleasing()
{
    // Nothing of the old edit is kept past its release.
    knobRowA.clear();
    knobRowB.clear();
}

void MixerPanel::deltaApplied (const juce::String&)
{
    // A hidden desk skips the work; a tick after it is shown can pick the sets again.
    if (isVisible())
        rebuildKnobSets();
}

void MixerPanel::editRebuilt()
{
    if (isVisible())
        rebuildKnobSets();
}
