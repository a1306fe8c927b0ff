/*
 * Defines the colours as ARGB values and leaves four of them writable, so that setColourSafe can
 * swap them in place. Those four start out equal to its off column, which matches the initial
 * false of colourSafe, so no call is needed before the first paint.
 */
#include "theme/Palette.h"

namespace theme
{
const juce::Colour base1 { 0xff07080d };
const juce::Colour base2 { 0xff0c0e15 };
const juce::Colour base4 { 0xff13151d };
const juce::Colour base5 { 0xff1a1d28 };
const juce::Colour base0 { 0xff05060a };
const juce::Colour base3 { 0xff11131b };
const juce::Colour base6 { 0xff232735 };
const juce::Colour base8 { 0xff333a4d };
const juce::Colour base7 { 0xff272c3d };
const juce::Colour text { 0xfff1f3fa };
const juce::Colour textDim { 0xffa5adc6 };
const juce::Colour textFaint { 0xff80889f };
const juce::Colour accent { 0xff7c9bff };
const juce::Colour violet { 0xffa78bfa };
juce::Colour green { 0xff3ddc97 };
juce::Colour orange { 0xffffb86b };
juce::Colour pink { 0xffff6b8a };
const juce::Colour red { 0xffff5252 };
juce::Colour green2 { 0xff3ddc97 };
const juce::Colour yellow { 0xffffd36b };
const juce::Colour lilac { 0xffc792ea };

bool colourSafe = false;

void setColourSafe (bool on)
{
    colourSafe = on;
    // green and green2 hold equal values in either column, so a painter using both shows one hue.
    green = juce::Colour (on ? 0xff5ec3ffu : 0xff3ddc97u);
    orange = juce::Colour (on ? 0xfff0e442u : 0xffffb86bu);
    pink = juce::Colour (on ? 0xffff7a3du : 0xffff6b8au);
    green2 = juce::Colour (on ? 0xff5ec3ffu : 0xff3ddc97u);
}
} // namespace theme
