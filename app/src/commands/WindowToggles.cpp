/*
 * Switches the palette and the desktop-wide scale and stores each change; a stored scale is put
 * back at start-up. Stored and requested scales both pass through clampUiScale() before reaching
 * the desktop.
 */
#include "commands/WindowToggles.h"
#include "base/UiKeys.h"
#include "theme/Palette.h"

namespace mivodaw::commands
{
juce::String toggleColourSafe()
{
    theme::setColourSafe (! theme::colourSafe);
    storeUiFlag ("colourSafe", theme::colourSafe);
    return juce::String ("[ui] colour-safe palette ") + (theme::colourSafe ? "on" : "off");
}

double clampUiScale (double s)
{
    // NaN and infinity become 1.0 instead of a limit: 3.0 gives 1.75, infinity gives 1.0.
    return std::isfinite (s) ? juce::jlimit (uiScaleLow, uiScaleHigh, s) : 1.0;
}

double applyStoredUiScale()
{
    const double scale = clampUiScale (uiNumber ("uiScale"));
    // A stored 1.004 leaves the desktop untouched, yet 1.004 is still returned.
    if (std::abs (scale - 1.0) > 0.005)
        juce::Desktop::getInstance().setGlobalScaleFactor ((float) scale);
    return scale;
}

juce::String uiScaleStatusText (double scale)
{
    return "UI scale " + juce::String (juce::roundToInt (scale * 100.0)) + "% (whole program - View menu or ctrl+shift+= / -)";
}

double changeUiScale (double wanted, juce::String& statusText)
{
    const double scale = clampUiScale (wanted);
    juce::Desktop::getInstance().setGlobalScaleFactor ((float) scale);
    storeUiNumber ("uiScale", scale);
    statusText = uiScaleStatusText (scale);
    return scale;
}
} // namespace mivodaw::commands
