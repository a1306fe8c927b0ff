/*
 * Builds the EditContext that edit commands work on from the current state of the studio and
 * window, and holds the small grid and number helpers they share. Values that cannot be read keep
 * their defaults.
 */
#include "editing/EditContext.h"
#include "studio/WindowActions.h"
#include <cmath>
#include <cstdio>

namespace mivodaw::editing
{
EditContext editContextNow (studio::PanelContext& studio, const studio::WindowActions& actions)
{
    EditContext ctx { studio.session(), studio.selection() };
    const auto& surface = actions.editSurface;
    if (surface.gridChoice)
        ctx.gridStep = gridStepForId (surface.gridChoice());
    auto& engine = studio.engineLink();
    // Without a live edit transportBeat stays empty, so readers must check it before use.
    if (engine.getEdit() != nullptr)
        ctx.transportBeat = engine.secondsToBeats (engine.positionSeconds());
    ctx.viewStartBeat = studio.view().viewStartBeat;
    if (engine.loopStart >= 0 && engine.loopEnd > engine.loopStart)
        ctx.loopRange = std::pair<double, double> { engine.loopStart, engine.loopEnd };
    ctx.showSelectionCards = surface.showSelectionCards;
    ctx.showRackCard = surface.showRackCard;
    ctx.repaintMixer = surface.repaintMixer;
    return ctx;
}

double gridStepForId (int id) noexcept
{
    // The clamp comes before the lookup, so the index stays inside the table: id 5 gives 0.25, id
    // 9 gives 0.125.
    static constexpr double steps[] = { 0.0, 4.0, 1.0, 0.5, 0.25, 0.125 };
    return steps[juce::jlimit (1, 6, id) - 1];
}

double snapToStep (double beats, double step) noexcept
{
    // A step of 0 means no grid and must not be divided by. 1.3 at step 0.5 becomes 1.5.
    return step > 0 ? std::round (beats / step) * step : beats;
}

juce::String beatsText (double beats) { return juce::String (beats, 2); }

juce::String barsText (double bars)
{
    char text[32];
    std::snprintf (text, sizeof (text), "%.6g", bars);
    return text;
}

double songEndBeat (const Song& song) { return song.barToBeat (song.lengthBars); }
} // namespace mivodaw::editing
