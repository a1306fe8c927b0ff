/*
 * Draws the scene pads and turns mouse input into launches and page flips. Geometry, paging and
 * repaint decisions come from the plain functions of the model, so hit tests and painting work
 * from the same layout. The layout is not cached but rebuilt from the scene count, page and size
 * whenever it is needed. The timer polls the playing scene and the count, moves the page and
 * requests repaints. The class only stops its timer; starting it is left to its user.
 */
#include "live/PadGrid.h"
#include "theme/Fonts.h"
#include "theme/Palette.h"
#include "theme/UiClock.h"

namespace mivodaw
{
PadGrid::~PadGrid()
{
    // The timer goes first, so no tick can run while the bound functions are being cleared.
    stopTimer();
    sceneCount = {};
    sceneName = {};
    playingScene = {};
    onLaunch = {};
}

live::PadLayout PadGrid::layout() const
{
    // The stored page may be too high after scenes were removed; the layout clamps it, so read the
    // page from the layout rather than from the member.
    return live::padLayout (sceneCount ? sceneCount() : 0, page, getWidth(), getHeight());
}

void PadGrid::mouseMove (const juce::MouseEvent& e)
{
    const int i = layout().sceneAt (e.x);
    // Repaints only when the pointer crosses into another pad, not on every pixel of movement.
    if (i != hoverIndex)
    {
        hoverIndex = i;
        repaint();
    }
}

void PadGrid::mouseExit (const juce::MouseEvent&)
{
    hoverIndex = -1;
    repaint();
}

int PadGrid::sceneAt (juce::Point<int> p) const noexcept
{
    // Unlike layout().sceneAt, this treats an empty launcher as one pad, so it can return 0 when
    // there are no scenes.
    return live::padSceneAt (sceneCount ? sceneCount() : 0, page, getWidth(), p.x);
}

void PadGrid::mouseDown (const juce::MouseEvent& e)
{
    const auto L = layout();
    // The badge lies on top of the pads, so it is tested first; otherwise a click on it would
    // launch the scene beneath.
    if (L.onBadge (e.x, e.y))
    {
        // Clicking wraps round: on page 2 of 2 the result is (1 + 1) % 2 = 0. The wheel stops at
        // the ends instead.
        page = (L.page + 1) % L.pages;
        repaint();
        return;
    }
    const int i = L.sceneAt (e.x);
    if (i < 0 || ! onLaunch || i >= L.count)
        return;
    // Set only once a launch is certain, so a click beside the pads or with nothing bound shows no
    // pressed look.
    pressedIndex = i;
    repaint (L.redrawArea (i));
    onLaunch (i);
}

void PadGrid::mouseUp (const juce::MouseEvent&)
{
    if (pressedIndex < 0)
        return;
    // Taken before pressedIndex is reset, because the area is computed from it.
    const auto area = layout().redrawArea (pressedIndex);
    pressedIndex = -1;
    repaint (area);
}

void PadGrid::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    const auto L = layout();
    if (! L.hasBadge())
        return;
    const int next = live::pageAfterWheel (L, wheel.deltaY);
    if (next != L.page)
    {
        page = next;
        repaint();
    }
}

void PadGrid::timerCallback()
{
    const int playing = playingScene ? playingScene() : -1;
    const int count = sceneCount ? sceneCount() : 0;
    // Passes the clamped page. The page follows the playing scene only when that scene changes, so
    // a page the user flips to stays until the next change.
    const auto tick = live::padTick (playing, count, lastPlaying, lastCount, layout().page);
    using Repaint = live::PadTick::Repaint;
    if (tick.repaint == Repaint::all)
    {
        // The last values are stored in this branch alone: in the others both already equal the
        // current ones. With nothing playing (-1), the first tick differs from the initial -2 and
        // repaints everything.
        page = tick.page;
        lastPlaying = playing;
        lastCount = count;
        repaint();
    }
    else if (tick.repaint == Repaint::playingPad)
    {
        // Keeps the glow moving, as paint reads a new pulse value each time.
        repaint (layout().redrawArea (playing));
    }
}

//==============================================================================
void PadGrid::paint (juce::Graphics& g)
{
    const auto L = layout();
    if (L.count <= 0)
    {
        g.setColour (juce::Colours::white.withAlpha (0.3f));
        g.setFont (theme::fontOf (11.0f));
        g.drawText (juce::String::fromUTF8 (live::noScenesText), getLocalBounds(), juce::Justification::centred, true);
        return;
    }

    const int playing = playingScene ? playingScene() : -1;
    // Read once per paint; only the playing pad uses it.
    const float pulse = live::padPulse (theme::nowMs());
    for (int i = L.first; i < L.end; ++i)
        paintPad (g, L, i, i == playing, pulse);

    // Drawn after the pads so that it stays visible over the last ones.
    if (L.hasBadge())
    {
        const auto badge = L.badge().toFloat();
        g.setColour (theme::base4.withAlpha (0.85f));
        g.fillRoundedRectangle (badge, 4.0f);
        g.setColour (juce::Colours::white.withAlpha (0.75f));
        g.setFont (theme::monoFont (8.5f));
        g.drawText (L.badgeText(), L.badge(), juce::Justification::centred, false);
    }
}

void PadGrid::paintPad (juce::Graphics& g, const live::PadLayout& L, int i, bool playing, float pulse) const
{
    const bool hovered = hoverIndex == i, pressed = pressedIndex == i;
    // A pressed pad sits 1.6 px lower. For the playing pad this shift is the whole pressed look,
    // since the pressed tint belongs to the other branch.
    const auto R = L.padBounds (i, pressed);
    const float x = R.getX(), y = R.getY(), w = R.getWidth(), h = R.getHeight();
    const auto c = live::padColour (i);

    if (playing)
    {
        // The alpha swings between 0.18 and 0.30 with the pulse. The halo reaches 3 px past the
        // pad, within the area redrawArea covers.
        g.setColour (theme::violet.withAlpha (0.18f + 0.12f * pulse));
        g.fillRoundedRectangle ({ x - 3.0f, y - 3.0f, juce::jmax (w + 6.0f, 0.0f), juce::jmax (h + 6.0f, 0.0f) }, 11.0f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff8a4dff), x, y, juce::Colour (0xff2437c8), x + w, y + h, false));
        g.fillRoundedRectangle (R, 9.0f);
        g.setColour (juce::Colours::white.withAlpha (0.25f));
        g.drawHorizontalLine ((int) y + 1, x + 8.0f, x + w - 8.0f);
        g.setColour (juce::Colour (0xff8a4dff).withAlpha (0.55f + 0.3f * pulse));
        g.drawRoundedRectangle ({ x - 1.5f, y - 1.5f, juce::jmax (w + 3.0f, 0.0f), juce::jmax (h + 3.0f, 0.0f) }, 10.0f, 2.0f);
    }
    else
    {
        // Layers go from back to front: shadow, body, colour wash, white sheen, edge lines,
        // outline and pressed tint. Changing the order would hide the earlier ones.
        g.setColour (juce::Colours::black.withAlpha (0.38f));
        g.fillRoundedRectangle ({ x, y + 1.7f, w, h }, 9.0f);

        auto top = theme::base5.interpolatedWith (c, hovered ? 0.16f : 0.1f);
        if (hovered)
            top = top.brighter (0.06f);
        const auto bottom = theme::base4.interpolatedWith (c, hovered ? 0.1f : 0.055f).darker (0.06f);
        g.setGradientFill (juce::ColourGradient (top, x, y, bottom, x, y + h, false));
        g.fillRoundedRectangle (R, 9.0f);

        // Both overlays fade to transparent on the way down, the colour at 72% of the height and
        // the white at 45%, so the lower part shows the plain body.
        g.setGradientFill (juce::ColourGradient (c.withAlpha (hovered ? 0.2f : 0.13f), x, y, c.withAlpha (0.0f), x, y + 0.72f * h, false));
        g.fillRoundedRectangle (R, 9.0f);
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (hovered ? 0.1f : 0.06f), x, y,
                                                 juce::Colours::white.withAlpha (0.0f), x, y + 0.45f * h, false));
        g.fillRoundedRectangle (R, 9.0f);

        g.setColour (c.withAlpha (hovered ? 1.0f : 0.8f));
        g.fillRoundedRectangle ({ x + 7.0f, y + 2.0f, w - 14.0f, 2.5f }, 1.25f);
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.drawHorizontalLine ((int) (y + h) - 1, x + 7.0f, x + w - 7.0f);
        g.setColour (c.withAlpha (hovered ? 0.6f : 0.24f));
        g.drawRoundedRectangle (R, 9.0f, 1.2f);

        if (pressed)
        {
            g.setColour (c.withAlpha (0.3f));
            g.fillRoundedRectangle (R, 9.0f);
            g.setColour (c.brighter (0.4f).withAlpha (0.85f));
            g.drawRoundedRectangle ({ x + 1.0f, y + 1.0f, juce::jmax (w - 2.0f, 0.0f), juce::jmax (h - 2.0f, 0.0f) }, 8.0f, 1.6f);
        }
    }
    paintLabel (g, R, i, playing, hovered, c);
}

void PadGrid::paintLabel (juce::Graphics& g, juce::Rectangle<float> R, int i, bool playing, bool hovered, juce::Colour c) const
{
    const float x = R.getX(), y = R.getY(), w = R.getWidth(), h = R.getHeight();
    // Without a bound sceneName the label is the one-based number, the same as in the corner
    // badge.
    const auto label = sceneName ? sceneName (i) : juce::String (i + 1);
    g.setColour (playing ? juce::Colours::white : juce::Colours::white.withAlpha (hovered ? 0.9f : 0.72f));
    g.setFont (theme::fontOf (12.5f, playing || hovered ? juce::Font::bold : juce::Font::plain));
    // Insets the text by 8 px on each side. The jmax keeps the size from going negative on a very
    // narrow or low pad.
    const juce::Rectangle<int> text (juce::roundToInt (x + 8.0f), juce::roundToInt (y + 8.0f), juce::roundToInt (juce::jmax (w - 16.0f, 0.0f)),
                                     juce::roundToInt (juce::jmax (h - 16.0f, 0.0f)));
    g.drawFittedText (label, text, juce::Justification::centred, 2);

    // Drawn after the label, so the number stays readable if a long name reaches the corner.
    const juce::Rectangle<float> badge { x + 5.0f, y + 5.0f, 15.0f, 13.0f };
    g.setColour (playing ? juce::Colours::black.withAlpha (0.25f) : c.withAlpha (0.16f));
    g.fillRoundedRectangle (badge, 4.0f);
    g.setColour (playing ? juce::Colours::white : c.brighter (0.2f));
    g.setFont (theme::monoOf (8.5f, juce::Font::bold));
    g.drawText (juce::String (i + 1), badge.toNearestInt(), juce::Justification::centred, false);
}
} // namespace mivodaw
