/*
 * Pure arithmetic behind the pad row: paging, pad geometry, hit tests, repaint choice and colours.
 * padLayout computes the values that the PadLayout methods then rely on, so those methods are
 * meaningful only on a layout it has filled. Scene indices are global and zero-based; subtracting
 * first gives the place on the page.
 */
#include "live/PadGridModel.h"
#include <cmath>

namespace mivodaw::live
{
PadLayout padLayout (int sceneCount, int page, int width, int height) noexcept
{
    PadLayout L;
    L.count = sceneCount;
    L.width = width;
    L.height = height;
    // Rounds up: 8 scenes give 1 page, 9 give 2, and none still give 1, which keeps the page
    // limits valid.
    L.pages = juce::jmax (1, (juce::jmax (sceneCount, 0) + 7) / 8);
    L.page = juce::jlimit (0, L.pages - 1, page);
    L.first = 8 * L.page;
    L.end = juce::jmin (L.first + 8, juce::jmax (sceneCount, 0));
    // The pads of a page share the full width: with 9 scenes, page 1 shows one pad as wide as the
    // row. The minimum of 1 prevents a division by zero.
    const int visible = juce::jlimit (1, 8, sceneCount - L.first);
    L.padWidth = width / visible;
    return L;
}

juce::Rectangle<float> PadLayout::padBounds (int scene, bool pressed) const noexcept
{
    const int l = scene - first;
    return { (float) (l * padWidth + 3), pressed ? 4.6f : 3.0f, (float) juce::jmax (padWidth - 6, 0), (float) juce::jmax (height - 6, 0) };
}

int PadLayout::sceneAt (int x) const noexcept
{
    // Negative x needs its own test, because -5 / 100 truncates to 0 and would hit the first pad.
    if (padWidth < 1 || x < 0)
        return -1;
    const int i = first + x / padWidth;
    // Whole-pixel pads can leave a strip at the right: at width 805 with 8 pads, x = 802 gives
    // place 8 and so -1.
    return i >= first && i < end ? i : -1;
}

int padSceneAt (int sceneCount, int page, int width, int x) noexcept
{
    const int n = juce::jmax (0, sceneCount);
    const int c = juce::jmax (1, n);
    const int pages = juce::jmax (1, (n + 7) / 8);
    const int base = page < 0 ? 0 : 8 * juce::jmin (page, pages - 1);
    const int onPage = juce::jlimit (1, 8, c - base);
    const int cell = width / onPage;
    if (cell < 1)
        return -1;
    const int s = base + x / cell;
    return s >= base && s < juce::jmin (base + 8, c) ? s : -1;
}

juce::Rectangle<int> PadLayout::redrawArea (int scene) const noexcept
{
    // Grows the cell by 4 px on each side to take in the glow and outline drawn outside the pad.
    return { (scene - first) * padWidth - 4, -4, padWidth + 8, height + 8 };
}

bool PadLayout::onBadge (int x, int y) const noexcept
{
    return hasBadge() && y >= 2 && y < 16 && x >= width - 40 && x < width - 4;
}

juce::String PadLayout::badgeText() const { return juce::String (page + 1) + "/" + juce::String (pages); }

int pageAfterWheel (const PadLayout& L, float deltaY) noexcept
{
    return deltaY < 0.0f ? juce::jmin (L.page + 1, L.pages - 1) : juce::jmax (L.page - 1, 0);
}

PadTick padTick (int playing, int count, int lastPlaying, int lastCount, int page) noexcept
{
    PadTick t;
    t.page = page;
    if (playing != lastPlaying)
    {
        // Scene 11 turns to page 1. When playback stops (-1), the page stays where it is.
        if (playing >= 0 && count > 8)
            t.page = playing / 8;
        t.repaint = PadTick::Repaint::all;
    }
    else if (count != lastCount)
    {
        t.repaint = PadTick::Repaint::all;
    }
    else if (playing >= 0 && count >= 1 && playing / 8 == page)
    {
        t.repaint = PadTick::Repaint::playingPad;
    }
    return t;
}

juce::Colour padColour (int scene) noexcept
{
    static const juce::uint32 palette[] { 0xff7aa2f7, 0xff81c995, 0xfff8b48a, 0xffe8837b, 0xffc792ea,
                                          0xff6cd9d3, 0xfff2d97f, 0xff8bd45f, 0xffef8fb7, 0xff9aa7ff };
    // The double modulo keeps negative scenes in range: -5 gives -2, then 8. Scene 0 starts at
    // entry 3, and colours repeat every ten scenes.
    const int index = ((scene + 3) % 10 + 10) % 10;
    return juce::Colour (palette[index]).withRotatedHue (0.02f);
}

// Swings between 0 and 1, one cycle taking about 1257 ms (2 pi / 0.005).
float padPulse (juce::uint32 nowMs) noexcept { return (float) (0.5 + 0.5 * std::sin (0.005 * (double) nowMs)); }
} // namespace mivodaw::live
