/*
 * Draws the header's small controls and turns gestures on them into callbacks. The trim knob adds
 * its own drag sensitivity and look to a slider. The jog wheel gathers drag angles into beats for
 * its scrub callback, and paints from a platter position set from outside, so a scrub shows once
 * that position comes back. Its still layers are baked and kept, leaving the dimple to be drawn
 * live. The save chip reads its state through optional callbacks, and a poll compares a key of
 * what it would show with the key last painted.
 */
#include "header/HeaderWidgets.h"
#include "theme/PaintKey.h"
#include "theme/Fonts.h"
#include "theme/Hardware.h"
#include "theme/OpaqueCopy.h"
#include "theme/Palette.h"
#include "theme/Relief.h"
#include "theme/SheetStore.h"
#include "theme/UiClock.h"
#include <cmath>

namespace header
{
void TrimKnob::mouseDown (const juce::MouseEvent& e)
{
    // Shift is read here, at the press, before the base class starts the drag.
    setMouseDragSensitivity (dragSensitivityFor (e.mods.isShiftDown()));
    juce::Slider::mouseDown (e);
}

void TrimKnob::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    theme::drawSmallKnob (g, theme::orange, juce::Colours::transparentBlack,
                          { 1.0f, 1.0f, std::max (0.0f, w - 2.0f), std::max (0.0f, h - 2.0f) },
                          (float) valueToProportionOfLength (getValue()), 1.0f);
}

//==============================================================================
JogWheel::Geometry JogWheel::geometryFor (int width, int height)
{
    Geometry g {};
    // The wheel takes the largest centred square, inset by 1.5 on each side. At 60 by 40, s is 40,
    // sx 10, bx 11.5, d 37 and r 18.5, which puts the centre at 30, 20.
    g.s = (float) std::min (width, height);
    g.sx = ((float) width - g.s) / 2.0f;
    g.sy = ((float) height - g.s) / 2.0f;
    g.bx = g.sx + 1.5f;
    g.by = g.sy + 1.5f;
    g.d = g.s - 3.0f;
    // A square of side 3 or less leaves no disc: the radius becomes 0 rather than negative and the
    // centre falls on the inset corner.
    if (g.d > 0.0f)
    {
        g.r = g.d / 2.0f;
        g.cx = g.bx + g.r;
        g.cy = g.by + g.r;
    }
    else
    {
        g.r = 0.0f;
        g.cx = g.bx;
        g.cy = g.by;
    }
    return g;
}

void JogWheel::mouseDown (const juce::MouseEvent& e) { pressAt (e.position); }
void JogWheel::mouseDrag (const juce::MouseEvent& e) { dragTo (e.position, e.mods.isCtrlDown()); }
void JogWheel::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& d) { wheel (d.deltaY); }

void JogWheel::pressAt (juce::Point<float> p)
{
    grabAngle = std::atan2 (p.y - (float) getHeight() / 2.0f, p.x - (float) getWidth() / 2.0f);
    // Movement left over from the last drag, too small to have been sent, is dropped.
    pendingBeats = 0.0;
}

void JogWheel::dragTo (juce::Point<float> p, bool ctrl)
{
    const float angle = std::atan2 (p.y - (float) getHeight() / 2.0f, p.x - (float) getWidth() / 2.0f);
    float difference = angle - grabAngle;
    // atan2 jumps between pi and -pi at the left of the wheel. Going from 3.1 to -3.1 gives -6.2,
    // which wraps to about 0.083, a small step onwards instead of nearly a full turn back.
    while (difference > juce::MathConstants<float>::pi)
        difference -= juce::MathConstants<float>::twoPi;
    while (difference < -juce::MathConstants<float>::pi)
        difference += juce::MathConstants<float>::twoPi;
    grabAngle = angle;

    const double turns = difference / juce::MathConstants<double>::twoPi;
    // A full turn is 4 beats, or 1 beat with Ctrl. Clockwise is positive, since y grows downwards.
    pendingBeats += ctrl ? turns : turns * 4.0;

    // Movement is held until it reaches a sixteenth of a beat, 1/64 of a turn without Ctrl, and is
    // then sent whole. Slow drags add up instead of being lost.
    if (std::abs (pendingBeats) >= 0.0625)
    {
        if (onScrub)
            onScrub (pendingBeats);
        pendingBeats = 0.0;
    }
}

void JogWheel::wheel (float deltaY)
{
    // Only the sign of the wheel's delta counts, not its size: each event moves a quarter of a
    // beat.
    if (onScrub)
        onScrub (deltaY > 0.0f ? 0.25 : -0.25);
}

juce::Point<float> JogWheel::dimpleCentre (const Geometry& w, double position)
{
    const float A = (float) (0.25 * position) * juce::MathConstants<float>::twoPi;
    // Taking off a quarter turn puts position 0 at the top. Position 1 is then at the right, and
    // position 4 is back at the top.
    const float a = A - juce::MathConstants<float>::halfPi;
    return { w.cx + 0.58f * w.r * std::cos (a), w.cy + 0.58f * w.r * std::sin (a) };
}

namespace
{
// The wheel's layers that do not turn: the well, the platter and its rim
// under the marks; the hub, its screw and the gloss over everything.
void paintWheelUnder (juce::Graphics& g, const JogWheel::Geometry& w)
{
    // The corner radius 1.5 + r is half the side s, so the square well comes out as a circle.
    if (w.d > 0.0f)
        theme::drawInsetScreen (g, { w.sx, w.sy, w.s, w.s }, 1.5f + w.r);
    else
        theme::drawInsetScreen (g, { w.bx - 1.5f, w.by - 1.5f, 3.0f, 3.0f }, 1.5f);
    theme::drawDomeSprite (g, false, juce::Colour (0xff353c4bu), false, w.cx, w.cy, w.r, 1.0f);
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.drawEllipse (w.bx, w.by, std::max (0.0f, w.d), std::max (0.0f, w.d), 1.0f);
}

void paintWheelOver (juce::Graphics& g, const JogWheel::Geometry& w)
{
    // Hub: a baked brushed disc.
    const float q = 0.26f * w.r;
    if (q > 0.0f)
    {
        const float S = theme::displayScale (g);
        // The sprite's side is the disc plus a margin all round for what the relief draws outside
        // it. With q at 4.81 that is 10 + 2 * 6 = 22.
        const float K = std::ceil (2.0f * q) + 2.0f * std::ceil (0.3f * q + 4.0f);
        const int n = theme::spritePixels (S, K);
        const juce::Colour hub (0xff59617au);
        // The key holds whatever changes the baked pixels: scale, radius and colour. The radius is
        // rounded to an eighth, so hubs closer than that may share a sprite.
        const std::int64_t key = (0x6cLL << 56) ^ theme::scaleField (S) ^ theme::firstSizeField (juce::roundToInt (8.0f * q))
                                 ^ theme::colourField (hub);
        bool fresh = false;
        auto& img = theme::sheetStore (key, n, n, fresh);
        if (fresh)
        {
            theme::DiscRelief disc;
            disc.centre = K / 2.0f;
            disc.radius = q;
            disc.flat = false;
            disc.colour = hub;
            disc.glossy = false;
            theme::bakeDiscRelief (img, disc, S, 0.06f * q + 0.8f, 0.1f * q + 1.6f, 0.22f * q + 2.0f, 0.46f);
        }
        theme::blitSprite (g, img, juce::roundToInt (w.cx - K / 2.0f), juce::roundToInt (w.cy - K / 2.0f), S, 1.0f);
    }
    theme::drawScrew (g, 2, w.cx, w.cy, 2.4f);

    // The gloss fades from the top edge to nothing at the centre line, so the lower half stays as
    // it was.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.1f), w.bx, w.by,
                                             juce::Colours::white.withAlpha (0.0f), w.bx, w.cy, false));
    g.fillEllipse (w.bx, w.by, std::max (0.0f, w.d), std::max (0.0f, w.d));
}

// The 36 marks round the platter, turned by `angle` (radians).
void paintWheelMarks (juce::Graphics& g, const JogWheel::Geometry& w, float angle)
{
    g.setColour (juce::Colours::white.withAlpha (0.16f));
    // Marks 0, 9, 18 and 27 are the thick ones. This keeps the ring the same after a quarter turn,
    // which the reuse of one beat's pictures depends on.
    for (int i = 0; i < 36; ++i)
    {
        const float th = angle + (float) i * juce::MathConstants<float>::twoPi / 36.0f;
        g.drawLine (w.cx + (w.r - 6.0f) * std::cos (th), w.cy + (w.r - 6.0f) * std::sin (th),
                    w.cx + (w.r - 2.0f) * std::cos (th), w.cy + (w.r - 2.0f) * std::sin (th), i % 9 == 0 ? 1.4f : 0.7f);
    }
}

constexpr int markSteps = JogWheel::markSteps;
int markStep (double position)
{
    // Rounds to the nearest step, then folds it into 0 to markSteps - 1. C++'s remainder keeps the
    // sign, so markSteps is added before the second one: position -0.25 gives the same step as
    // 0.75.
    const auto k = (long long) std::floor (position * (double) markSteps + 0.5);
    return (int) (((k % markSteps) + markSteps) % markSteps);
}

// One layer of the wheel at the component's size, kept in the sheet store
// under `layer` and baked by `bake` on a miss. The image is held by its own
// reference while it bakes: the bakers' own sprites may empty the store.
template <typename Bake>
void drawWheelLayer (juce::Graphics& g, int width, int height, std::int64_t layer, Bake&& bake)
{
    const float S = theme::displayScale (g);
    // The layer number keeps layers of one size and scale apart: 1 is under the marks, 2 is over
    // the dimple, and the marks start at 16. A new layer needs a number outside these.
    const std::int64_t key = (0xA7LL << 56) ^ theme::scaleField (S) ^ theme::firstSizeField (width) ^ theme::secondSizeField (height) ^ layer;
    bool fresh = false;
    juce::Image image = theme::sheetStore (key, theme::spritePixels (S, (float) width), theme::spritePixels (S, (float) height), fresh);
    if (fresh)
    {
        juce::Graphics ig (image);
        // The bakers draw in component units, and this transform maps them to the sprite's pixels.
        ig.addTransform (juce::AffineTransform::scale (S));
        bake (ig);
    }
    theme::blitSprite (g, image, 0, 0, S);
}
} // namespace

namespace
{
// The wheel's layers under its dimple: the well, platter and rim, then the
// marks at a step. The marks repeat every quarter turn (a beat): one picture
// per step of the beat the tick repaints the wheel at.
void paintWheelBelowDimple (juce::Graphics& g, const JogWheel::Geometry& w, int W, int H, int step)
{
    drawWheelLayer (g, W, H, 1, [&] (juce::Graphics& ig) { paintWheelUnder (ig, w); });
    drawWheelLayer (g, W, H, 16 + step, [&] (juce::Graphics& ig)
    {
        // Starting from 0.25 keeps the division in floating point. As integers, step / markSteps
        // would be 0 at every step.
        paintWheelMarks (ig, w, (float) (0.25 * step / markSteps) * juce::MathConstants<float>::twoPi);
    });
}
} // namespace

void JogWheel::paint (juce::Graphics& g)
{
    const auto w = geometryFor (getWidth(), getHeight());
    const int W = getWidth(), H = getHeight();
    const int step = markStep (platterBeats);
    const bool overUnder = isOpaque() && drawUnder != nullptr;
    // The kept pictures hold one pixel per unit, so they serve only a display scale of 1. At other
    // scales the backdrop is drawn afresh and the layers come from the sheet store.
    if (overUnder && std::abs (theme::displayScale (g) - 1.0f) < 0.0005f && W > 0 && H > 0)
    {
        auto& picture = stepPictures[step];
        // Each step has its own picture, baked again when the backdrop's stamp or the size
        // changes. Without underStamp the stamp counts as 0.
        const auto key = theme::PaintKey().add (underStamp ? underStamp() : (std::uint64_t) 0).add (W).add (H).value;
        if (key != picture.key || ! picture.image.isValid() || picture.image.getWidth() != W || picture.image.getHeight() != H)
        {
            picture.key = key;
            ++underPictureBakes;
            // An image of the right size is reused without clearing, so drawUnder has to cover the
            // whole of it or old pixels stay.
            if (! picture.image.isValid() || picture.image.getWidth() != W || picture.image.getHeight() != H)
                picture.image = juce::Image (juce::Image::ARGB, W, H, true, juce::SoftwareImageType());
            juce::Graphics pg (picture.image);
            drawUnder (pg);
            paintWheelBelowDimple (pg, w, W, H, step);
        }
        theme::drawOpaqueImageAt (g, picture.image, 0, 0);
    }
    else
    {
        if (overUnder)
            drawUnder (g);
        paintWheelBelowDimple (g, w, W, H, step);
    }

    // The dimple uses the exact position, not the step the marks are rounded to.
    const auto dp = dimpleCentre (w, platterBeats);
    const float dx = dp.x, dy = dp.y;
    // The dimple's fills held to its own few rows: the renderer builds each
    // fill's edge table as tall as the clip (its glow reaches 4.4 px out).
    theme::paintWithin (g, juce::Rectangle<float> (dx - 6.0f, dy - 6.0f, 12.0f, 12.0f).getSmallestIntegerContainer(), [&]
    {
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.fillEllipse (dx - 3.5f, dy - 3.5f, 7.0f, 7.0f);
        // The second black disc deepens the first: 0.6 and then 0.55 leave 0.4 * 0.45 = 0.18 of
        // what lay below.
        g.setColour (juce::Colours::black.withAlpha (0.55f));
        g.fillEllipse (dx - 3.5f, dy - 3.5f, 7.0f, 7.0f);
        if (playing)
        {
            const auto C = theme::accent;
            g.setColour (C.withAlpha (0.3f));
            g.fillEllipse (dx - 4.4f, dy - 4.4f, 8.8f, 8.8f);
            g.setGradientFill (juce::ColourGradient (C.brighter (0.55f), dx - 0.6f, dy - 0.7f, C.darker (0.25f), dx + 2.0f, dy + 2.0f, true));
        }
        else
            g.setGradientFill (juce::ColourGradient (theme::textFaint.withMultipliedBrightness (0.25f), dx - 0.6f, dy - 0.7f,
                                                     juce::Colour (0xff14161cu), dx + 2.0f, dy + 2.0f, true));
        // Filled with the gradient that either branch above has set.
        g.fillEllipse (dx - 2.0f, dy - 2.0f, 4.0f, 4.0f);
        g.setColour (juce::Colours::white.withAlpha (playing ? 0.55f : 0.18f));
        g.fillEllipse (dx - 1.1f, dy - 1.24f, 1.1f, 1.1f);
        g.setColour (juce::Colours::white.withAlpha (0.12f));
        g.drawEllipse (dx - 3.0f, dy - 3.0f, 6.0f, 6.0f, 0.8f);
    });

    // This goes on last so that the gloss lies over the dimple as well.
    drawWheelLayer (g, W, H, 2, [&] (juce::Graphics& ig) { paintWheelOver (ig, w); });
}

//==============================================================================
SaveChip::SaveChip()
{
    setName ("Save state");
    setTitle ("Save state");
    setTooltip ("autosaves after edits pause - journal guards crashes - click to save now");
    // Without focus the chip would not receive the keys that keyPressed handles.
    setWantsKeyboardFocus (true);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

SaveChip::Readout SaveChip::readoutAt (std::uint32_t now) const
{
    Readout r;
    r.pending = isPending && isPending();
    if (r.pending)
    {
        // Thirty ticks make a second, and the count is rounded up past the whole: 0 to 29 show
        // "1s", 30 shows "2s". A negative count is taken as 0.
        const int n = ticksLeft ? juce::jmax (ticksLeft(), 0) / 30 + 1 : 1;
        r.text = juce::String (n) + "s";
    }
    else
    {
        // Unsigned subtraction stays right when the millisecond counter wraps: a save at
        // 4294967000 read at 200 gives 496.
        const std::uint32_t e = lastSaveMs ? now - lastSaveMs() : 0u;
        // 99999 ms still shows "99s", and 100000 ms shows "1m".
        r.text = e <= 99999u ? juce::String ((int) (e / 1000u)) + "s" : juce::String ((int) (e / 60000u)) + "m";
    }
    return r;
}

// Must stay in step with readoutAt. A change made only there could alter the text without altering
// this key, and the chip would not be repainted for it.
std::uint64_t SaveChip::shownAt (std::uint32_t now) const
{
    // The same numbers readoutAt writes as text.
    const bool pending = isPending && isPending();
    int value = 0, unit = 0;
    if (pending)
        value = ticksLeft ? juce::jmax (ticksLeft(), 0) / 30 + 1 : 1;
    else
    {
        const std::uint32_t e = lastSaveMs ? now - lastSaveMs() : 0u;
        value = e <= 99999u ? (int) (e / 1000u) : (int) (e / 60000u);
        unit = e <= 99999u ? 0 : 1;
    }
    // The unit tells "1s" from "1m", pending covers the colours, and the flash test changes the
    // key when the flash runs out, so the next poll clears the ring.
    return theme::PaintKey().add (value).add (unit).add (pending).add (flashUntilMs > now).value;
}

void SaveChip::repaintIfChanged (std::uint32_t now)
{
    const auto shown = shownAt (now);
    if (! everPainted || shown != painted)
    {
        // Recorded at the request, not only in paint, so polls before the paint arrives do not ask
        // again for the same state.
        painted = shown;
        everPainted = true;
        repaint();
    }
}

void SaveChip::paint (juce::Graphics& g)
{
    const float x = 0.0f, y = 0.0f, w = (float) getWidth(), h = (float) getHeight();
    const auto now = theme::nowMs();
    // Paints asked for elsewhere are recorded too, before the width test, so the next poll does
    // not repeat them.
    painted = shownAt (now);
    everPainted = true;
    if (w < 8.0f)
        return;
    const auto r = readoutAt (now);
    const auto C = r.pending ? theme::orange : theme::green;

    theme::drawInsetScreen (g, { x, y, w, h }, 5.0f);
    const float lx = x + 7.0f, cy = y + h / 2.0f;
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.fillEllipse (lx - 4.1f, cy - 4.1f, 8.2f, 8.2f);
    g.setColour (C.withAlpha (0.3f));
    g.fillEllipse (lx - 5.72f, cy - 5.72f, 11.44f, 11.44f);
    theme::drawDomeSprite (g, false, C.brighter (0.25f), true, lx, cy, 2.6f, 1.0f);
    g.setColour (juce::Colours::white.withAlpha (0.12f));
    g.drawEllipse (lx - 3.6f, cy - 3.6f, 7.2f, 7.2f, 0.8f);

    if (flashUntilMs > now)
    {
        g.setColour (theme::accent.withAlpha (0.55f));
        g.drawRoundedRectangle (x + 0.6f, y + 0.6f, std::max (w - 1.2f, 0.0f), std::max (h - 1.2f, 0.0f), 5.0f, 1.2f);
    }

    g.setColour (r.pending ? theme::orange : theme::green.withAlpha (0.65f));
    g.fillEllipse (x + 5.0f, cy - 2.5f, 5.0f, 5.0f);
    g.setColour (r.pending ? theme::orange : theme::textFaint);
    g.setFont (theme::monoOf (8.5f, juce::Font::bold));
    g.drawText (r.text, juce::Rectangle<int> ((int) (x + 11.0f), (int) y, (int) std::max (w - 11.0f, 0.0f), (int) h),
                juce::Justification::centred, true);
}

void SaveChip::saveNow()
{
    if (onSave)
        onSave();
    // The 700 ms start after onSave returns, so a slow save does not use up the flash.
    flashUntilMs = theme::nowMs() + 700u;
    repaint();
}

void SaveChip::mouseDown (const juce::MouseEvent&) { saveNow(); }

bool SaveChip::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::spaceKey || key == juce::KeyPress::returnKey)
    {
        saveNow();
        // Returning true marks the key as used, so it does not travel on to the parent components.
        return true;
    }
    return false;
}
} // namespace header
