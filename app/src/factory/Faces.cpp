/*
 * Builds and paints the device faces and the window around them. A face takes a list of live
 * parameters, gets a plan from factory::faceRules, makes one knob per parameter in the same order
 * and places the knobs by the matching layout, so a knob's index and its parameter's index must
 * stay equal. A turn passes the guard, moves the running parameter and then reaches the
 * write-back, while an 8 Hz timer brings outside changes back to the knobs and advances the level
 * scope. Chrome owns the face and an optional native editor, shows one of the two and follows its
 * size.
 */
#include "factory/Faces.h"
#include "factory/FaceRules.h"
#include "factory/Pot.h"
#include "theme/Fonts.h"
#include "theme/Hardware.h"
#include "theme/Painters.h"
#include "theme/Palette.h"
#include "theme/Plates.h"
#include <cmath>

namespace faces
{
namespace
{
// Cuts a size at zero, so a face smaller than its fixed margins hands the painters no negative
// width or height. NaN gives 0 too, because the comparison is false for it.
float nz (float v) { return v > 0.0f ? v : 0.0f; }

void engraved (juce::Graphics& g, juce::Rectangle<int> area, const juce::Font& font, const juce::String& text,
               juce::Justification just, juce::Colour colour)
{
    theme::drawEngravedText (g, area, font, text, just, colour);
}

// The plate below the header with a screw near each corner. The right and lower screws are
// measured through a 2 unit border: with x 0 and w 394, rx is 2 + 390 - 9 = 383, which is 11 in
// from the right, as the left screws are from the left. A negative bh, from a face shorter than
// its header, gives a plate of height 0.
void bodyAndScrews (juce::Graphics& g, float x, float top, float w, float bh)
{
    theme::drawFacePlate (g, false, { x, top, w, nz (bh) }, 0.0f, 1.0f);
    const float rx = x + 2.0f + nz (w - 4.0f) - 9.0f, by = top + 2.0f + nz (bh - 4.0f) - 9.0f;
    theme::drawScrew (g, 0, x + 11.0f, top + 11.0f, 2.8f);
    theme::drawScrew (g, 1, rx, top + 11.0f, 2.8f);
    theme::drawScrew (g, 2, x + 11.0f, by, 2.8f);
    theme::drawScrew (g, 3, rx, by, 2.8f);
}

// Header steps 1 to 3: the tinted inset plate and its two screws.
void paintHeaderPlate (juce::Graphics& g, const mivodaw::DeviceStyle& style, juce::Rectangle<float> b)
{
    const float x = b.getX(), y = b.getY(), w = b.getWidth();
    theme::drawInsetPlate (g, style.darkColour.darker (0.15f), { x, y, w, 54.0f }, 0.0f, 1.0f);
    // The tint is strongest in the lower right corner and has faded out at the plate's middle, so
    // the title's side keeps the plain plate colour.
    g.setGradientFill (juce::ColourGradient (style.colour.withAlpha (0.14f), x + w, y + 54.0f, style.colour.withAlpha (0.0f),
                                             x + 0.5f * w, y + 27.0f, false));
    g.fillRect (x, y, w, 54.0f);
    theme::drawScrew (g, 1, x + 9.0f, y + 9.0f, 2.6f);
    theme::drawScrew (g, 4, x + w - 9.0f, y + 9.0f, 2.6f);
}

// Header steps 4 to 7: title, subtitle, badge and the level scope.
void paintHeaderTexts (juce::Graphics& g, const mivodaw::DeviceStyle& style, juce::Rectangle<float> b, const juce::String& title,
                       const juce::String& subtitle, const juce::String& badge, const LevelScope& scope)
{
    const float x = b.getX(), y = b.getY(), w = b.getWidth();
    const int wi = (int) w;
    // The texts and the scope use fixed coordinates and not x and y: the bounds passed in are
    // expected to start at 0, 0, as a face's local bounds do.
    engraved (g, { 20, 6, juce::jmax (0, wi - 224), 26 }, theme::fontOf (19.0f, juce::Font::bold), title,
              juce::Justification::centredLeft, theme::text);
    engraved (g, { 20, 32, juce::jmax (0, wi - 236), 12 }, theme::monoOf (9.5f), subtitle, juce::Justification::centredLeft,
              theme::textDim);

    const auto badgeFont = theme::fontOf (9.0f, juce::Font::bold);
    // The badge grows to the left with its text while its right edge stays 14 from the header's: a
    // text 40 wide makes it 56 wide, starting 70 from the right.
    const float bw = theme::textWidth (badgeFont, badge) + 16.0f;
    const float bx = x + w - bw - 14.0f, by = y + 18.0f;
    g.setColour (style.colour.withAlpha (0.16f));
    g.fillRoundedRectangle (bx, by, bw, 18.0f, 9.0f);
    g.setColour (style.colour.withAlpha (0.33f));
    g.drawRoundedRectangle (bx + 0.5f, by + 0.5f, nz (bw - 1.0f), 17.0f, 9.0f, 1.0f);
    g.setColour (style.colour.brighter (0.2f));
    g.setFont (badgeFont);
    g.drawText (badge, juce::Rectangle<float> (bx, by, bw, 18.0f), juce::Justification::centred, false);

    if (scope.levelSource)
    {
        // The timers of both faces repaint exactly this rectangle (x w - 214, y 8, 140 by 38). If
        // the scope moves here, the repaint calls in both timerCallback() methods must move with
        // it, or the plot stops refreshing.
        const juce::Rectangle<float> screen (w - 214.0f, 8.0f, 140.0f, 38.0f);
        theme::drawInsetScreen (g, screen, 4.0f);
        const float sx = w - 211.0f;
        g.setColour (style.colour.withAlpha (0.1f));
        for (int gy : { 19, 27, 35 })
            g.drawHorizontalLine (gy, sx, sx + 134.0f);
        juce::Path area, line;
        area.startNewSubPath (sx, 43.0f);
        for (int j = 0; j < 96; ++j)
        {
            // writeIndex is the place step() fills next and so holds the oldest point; reading
            // from there draws old to new from left to right. With writeIndex 10, j 0 reads 10, j
            // 86 reads 0 and j 95 reads 9, the newest. The 96 has to agree with the length of the
            // history.
            const float v = scope.history[(size_t) ((j + scope.writeIndex) % 96)];
            // A point of 0 lies on the floor at y 43 and a point of 1 at y 11. The 96 points have
            // 95 gaps between them, so the last one lands exactly at sx + 134.
            const juce::Point<float> p (sx + (float) j * 134.0f / 95.0f, 43.0f - 32.0f * v);
            area.lineTo (p);
            if (j == 0)
                line.startNewSubPath (p);
            else
                line.lineTo (p);
        }
        // Only the filled area is led back along the floor and closed. The line stays open, so its
        // stroke shows no sides or floor.
        area.lineTo (sx + 134.0f, 43.0f);
        area.closeSubPath();
        g.setGradientFill (juce::ColourGradient (style.colour.withAlpha (0.55f), 0.0f, 11.0f, style.colour.withAlpha (0.08f), 0.0f,
                                                 43.0f, false));
        g.fillPath (area);
        g.setColour (style.colour.brighter (0.3f).withAlpha (0.9f));
        g.strokePath (line, juce::PathStrokeType (1.0f));
        // The sheen comes last because it has to lie over the plot as well as the screen.
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.12f), 0.0f, 8.0f,
                                                 juce::Colours::white.withAlpha (0.0f), 0.0f, 27.0f, false));
        g.fillRoundedRectangle (screen, 4.0f);
    }
}
} // namespace

// Paints the body and over it one faint pattern picked by the style's category; a category without
// a branch of its own gets the slanted stripes at the end. The pattern is part of the face's own
// painting, so the knobs, being child components, appear on top of it.
void drawFaceArt (juce::Graphics& g, const mivodaw::DeviceStyle& style, int headerHeight, juce::Rectangle<float> bounds)
{
    const float x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();
    const float top = y + (float) headerHeight, bh = h - (float) headerHeight;
    bodyAndScrews (g, x, top, w, bh);

    // Seeded from the colour, so a face gets the same dots at every repaint; a fresh random seed
    // would make them jump with each tick of the scope.
    juce::Random rnd ((juce::int64) style.colour.getARGB());
    const auto c = style.colour;
    const auto dark = style.darkColour;
    const auto& cat = style.category;

    if (cat == "drum")
    {
        for (int i = 1; i <= 5; ++i)
        {
            // Five rings around one centre, 22 % across and 8 above the bottom: the radius grows
            // from 26 to 130 while the alpha falls from 0.084 to 0.02.
            const float r = 26.0f * (float) i;
            g.setColour (c.withAlpha (0.1f - 0.016f * (float) i));
            g.drawEllipse (x + 0.22f * w - r, top + bh - 8.0f - r, 2.0f * r, 2.0f * r, 2.2f);
        }
        g.setColour (c.withAlpha (0.1f));
        for (int i = 0; i < 14; ++i)
        {
            // The height is taken from the generator before the x position. Swapping the two lines
            // would scatter the dots differently.
            const float dy = bh * rnd.nextFloat() + top;
            const float dx = rnd.nextFloat() * w + x;
            g.fillEllipse (dx, dy, 2.5f, 2.5f);
        }
    }
    else if (cat == "bass")
    {
        for (int i = 0; i < 3; ++i)
        {
            // The three waves rest 18, 44 and 70 above the bottom; going up, the swing shrinks
            // from 10 to 7.5 to 5 and the alpha from 0.1 to 0.05.
            const float F = top + bh - 18.0f - 26.0f * (float) i;
            juce::Path p;
            p.startNewSubPath (x, F);
            for (float px = x; px <= x + w; px += 3.0f)
                p.lineTo (px, F - std::sin ((0.016f - 0.003f * (float) i) * px + 1.7f * (float) i) * (10.0f - 2.5f * (float) i));
            g.setColour (c.withAlpha (0.1f - 0.025f * (float) i));
            g.strokePath (p, juce::PathStrokeType (3.4f - 0.8f * (float) i, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
        }
    }
    else if (cat == "pad")
    {
        for (int i = 0; i < 4; ++i)
        {
            juce::Path p;
            p.startNewSubPath (x, top + bh);
            // The layers start 35, 51, 67 and 83 % down the body and swing 14 either way. Each is
            // closed through both lower corners, so they overlap and the tint thickens towards the
            // bottom.
            for (float px = x; px <= x + w; px += 4.0f)
                p.lineTo (px, 14.0f * std::sin (0.012f * px + 2.1f * (float) i) + (0.16f * (float) i + 0.35f) * bh + top);
            p.lineTo (x + w, top + bh);
            p.closeSubPath();
            g.setColour ((i % 2 == 0 ? c : dark).withAlpha (0.05f));
            g.fillPath (p);
        }
    }
    else if (cat == "keys")
    {
        const float kw = nz (w - 20.0f) / 21.0f;
        // From 26 units of body upwards the keys are 18 high and end 4 above the bottom. A lower
        // body gives them what is left after 4 at either end: bh 20 makes them 12 high.
        const float keyH = bh >= 26.0f ? 18.0f : nz (bh - 8.0f);
        const float keyTop = bh >= 26.0f ? top + bh - 26.0f + 4.0f : top + 4.0f;
        for (int i = 0; i < 21; ++i)
        {
            g.setColour (juce::Colours::white.withAlpha (0.05f));
            g.fillRoundedRectangle (x + 10.0f + (float) i * kw + 0.8f, keyTop, nz (kw - 1.6f), keyH, 1.5f);
            // 59 is binary 0111011, with bits 0, 1, 3, 4 and 5 set, so in each run of seven the
            // third and the seventh key get no raised key, as in a piano octave from C. The last
            // key, i 20, falls on bit 6, so nothing sticks out past the right end.
            if ((59 >> (i % 7)) & 1)
            {
                g.setColour (c.withAlpha (0.13f));
                g.fillRoundedRectangle (x + 10.0f + (float) i * kw + 0.62f * kw, keyTop, 0.7f * kw, 0.6f * keyH, 1.2f);
            }
        }
    }
    else if (cat == "effect")
    {
        const float cy = top + bh - 22.0f;
        g.setColour (c.withAlpha (0.14f));
        g.drawLine (x + 12.0f, cy, x + w - 12.0f, cy, 1.6f);
        for (int i = 0; i < 4; ++i)
        {
            // The four nodes sit at 16, 38, 60 and 82 % of the width.
            const float px = (0.16f + 0.22f * (float) i) * w + x;
            g.setColour (c.withAlpha (0.22f));
            g.fillEllipse (px - 3.5f, cy - 3.5f, 7.0f, 7.0f);
            g.setColour (dark.withAlpha (0.12f));
            g.drawEllipse (px - 7.0f, cy - 7.0f, 14.0f, 14.0f, 1.0f);
        }
    }
    else if (cat == "eq")
    {
        const float x2 = x + 14.0f, w2 = nz (w - 28.0f), h2 = nz (bh - 36.0f), gy = top + 18.0f;
        g.setColour (juce::Colours::white.withAlpha (0.035f));
        for (float f : { 0.12f, 0.3f, 0.5f, 0.7f, 0.88f })
            g.drawVerticalLine ((int) (x2 + w2 * f), gy, gy + h2);
        const float mid = gy + 0.5f * h2;
        g.setColour (juce::Colours::white.withAlpha (0.05f));
        g.drawHorizontalLine ((int) mid, x2, x2 + w2);
        juce::Path p;
        p.startNewSubPath (x2, mid + 6.0f);
        // The test of w2 is needed because a face no wider than its margins has w2 0: px <= x2 +
        // w2 would still let one pass in, and t would be 0 / 0.
        for (float px = x2; px <= x2 + w2 && w2 > 0.0f; px += 3.0f)
        {
            const float t = (px - x2) / w2;
            const float bell = 6.5f * (t - 0.42f);
            // A bell of height 26 around t 0.42 plus a step of 6 centred on t 0.78, both
            // subtracted because y grows downwards. At t 0.42 the curve reaches about mid - 20,
            // which is the centre of the first dot drawn below.
            p.lineTo (px, mid + 6.0f - 26.0f * std::exp (-bell * bell) - 6.0f / (1.0f + std::exp (-18.0f * (t - 0.78f))));
        }
        g.setColour (c.withAlpha (0.22f));
        g.strokePath (p, juce::PathStrokeType (2.4f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
        g.setColour (dark.withAlpha (0.3f));
        g.fillEllipse (x2 + 0.42f * w2 - 4.0f, mid - 24.0f, 8.0f, 8.0f);
        g.fillEllipse (x2 + 0.78f * w2 - 4.0f, mid + 0.4f, 8.0f, 8.0f);
    }
    else if (cat == "dynamics")
    {
        const float x2 = x + 18.0f, w2 = nz (w - 36.0f), h2 = nz (bh - 32.0f), gy = top + 16.0f;
        g.setColour (juce::Colours::white.withAlpha (0.04f));
        g.drawLine (x2, gy + h2, x2 + w2, gy, 1.0f);
        // The knee lies on the diagonal at 55 % of both sides. Beyond it the line climbs 13 % of
        // the height over the remaining 45 % of the width, a slope of about 3.5 to 1.
        const juce::Point<float> knee (x2 + 0.55f * w2, gy + h2 - 0.55f * h2);
        juce::Path p;
        p.startNewSubPath (x2, gy + h2);
        p.lineTo (knee);
        p.lineTo (x2 + w2, gy + h2 - 0.55f * h2 - 0.13f * h2);
        g.setColour (c.withAlpha (0.24f));
        g.strokePath (p, juce::PathStrokeType (2.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.setColour (dark.withAlpha (0.35f));
        g.fillEllipse (knee.x - 4.0f, knee.y - 4.0f, 8.0f, 8.0f);
        // The bars hang from the top and run from right to left, growing from 8 to 23 high while
        // the alpha falls from 0.16 to 0.06.
        for (int i = 0; i < 6; ++i)
        {
            g.setColour (c.withAlpha (0.16f - 0.02f * (float) i));
            g.fillRect (x2 + w2 - 10.0f - 7.0f * (float) i, gy, 3.5f, 8.0f + 3.0f * (float) i);
        }
    }
    else if (cat == "sampler")
    {
        const float x2 = x + 14.0f, top2 = top + 20.0f, w2 = nz (w - 28.0f), h2 = nz (bh - 40.0f);
        // A fixed seed, apart from the colour: sampler faces share one bar pattern, and it stays
        // still between repaints.
        juce::Random bars (5904334);
        const float bw = w2 / 46.0f;
        for (int i = 0; i < 46; ++i)
        {
            // The sine gives each bar 25 to 100 % of h2, and the random factor below then keeps 55
            // to 100 % of that. No bar vanishes while h2 is above 0.
            float a = (std::abs (std::sin (0.33f * (float) i)) * 0.75f + 0.25f) * h2;
            a *= 0.45f * bars.nextFloat() + 0.55f;
            // The colour changes every 12 bars: 0 to 11 and 24 to 35 take the accent, 12 to 23 and
            // 36 to 45 the dark colour.
            g.setColour ((i / 12) % 2 == 1 ? dark.withAlpha (0.16f) : c.withAlpha (0.14f));
            g.fillRoundedRectangle ((float) i * bw + x2 + 0.8f, top2 + 0.5f * h2 - 0.5f * a, nz (bw - 1.6f), a, 1.2f);
        }
        g.setColour (c.withAlpha (0.3f));
        for (int i = 0; i < 5; ++i)
        {
            const float mx = x2 + (float) i * 0.25f * w2;
            g.drawVerticalLine ((int) mx, top2 - 6.0f, top2 + h2 + 6.0f);
            g.fillEllipse (mx - 2.5f, top2 - 9.0f, 5.0f, 5.0f);
        }
    }
    else if (cat == "utility")
    {
        const float x2 = x + 24.0f, gy = top + 18.0f, h2 = nz (bh - 36.0f), G = nz (w - 48.0f);
        for (int i = 0; i < 4; ++i)
        {
            // Four slider tracks at 14, 38, 62 and 86 % of the width, with their caps stepping
            // down from 25 to 73 % of the height.
            const float lx = (0.24f * (float) i + 0.14f) * G + x2;
            g.setColour (juce::Colours::white.withAlpha (0.05f));
            g.drawVerticalLine ((int) lx, gy, gy + h2);
            const float ky = (0.25f + 0.16f * (float) i) * h2 + gy;
            g.setColour (c.withAlpha (0.2f));
            g.fillRoundedRectangle (lx - 7.0f, ky - 3.0f, 14.0f, 6.0f, 2.0f);
        }
    }
    else
    {
        g.setColour (c.withAlpha (0.055f));
        // The stripes lean to the right as they rise, so the first one starts a full body height
        // left of the face; starting at x would leave the upper left corner bare.
        for (float F = x - bh; F < x + w; F += 26.0f)
            g.drawLine (F, top + bh, F + 0.7f * bh, top + 10.0f, 7.0f);
    }
}

//==============================================================================
FaceKnob::FaceKnob (juce::Colour c) : knobColour (c)
{
    setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    // No text box, because paint() prints the value in its own small screen.
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
}

FaceKnob::Layout FaceKnob::layoutFor (juce::Rectangle<float> b, float inset) const
{
    const float x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight();
    const float d = std::min (h, 12.0f), sh = nz (d - 1.0f), hk = h - d, t = std::min (hk, 12.0f);
    Layout l;
    l.knob = { x + 2.0f, y + 2.0f, nz (w - 4.0f), nz (hk - t - 4.0f) };
    l.label = { x, y + hk - t, w, t };
    l.screen = { x + std::max (2.0f, inset * w), y + hk + 0.5f, nz (w - std::max (4.0f, 2.0f * inset * w)), sh };
    return l;
}

void FaceKnob::paint (juce::Graphics& g)
{
    const auto l = layoutFor (getLocalBounds().toFloat(), 0.16f);
    theme::drawKnob (g, l.knob, (float) valueToProportionOfLength (getValue()), 1.0f, knobColour, false,
                     juce::Colours::transparentBlack);
    theme::drawEngravedText (g, l.label.toNearestInt(), theme::fontOf (9.5f, juce::Font::bold), getName(),
                             juce::Justification::centred, theme::textDim);
    theme::drawInsetScreen (g, l.screen, 3.5f);
    g.setColour (knobColour.brighter (0.25f));
    g.setFont (theme::monoOf (9.0f));
    g.drawText (factory::printedValue (getValue(), getMinimum(), getMaximum()), l.screen, juce::Justification::centred, false);
}

FaceKnob::FaceKnob (juce::Colour c, mivodaw::studio::ParamView view, WriteBack back) : FaceKnob (c)
{
    param = std::move (view);
    writeBack = std::move (back);
    setRotaryParameters (1.25f * juce::MathConstants<float>::pi, 2.75f * juce::MathConstants<float>::pi, true);
    const auto range = param.range();
    // An empty or inverted range is not passed on; the slider then keeps the range it was made
    // with.
    if (range.end > range.start)
        setRange (range.start, range.end, 0.0);
    // The set value, not a modulator's swing on it: a turn starts from it and the song keeps it.
    setDoubleClickReturnValue (true, (double) param.defaultValue().value_or (param.baseValue()), juce::ModifierKeys::altModifier);
    // Comes after setRange(), because a slider clamps a new value to the range it has at that
    // moment. It also comes before onValueChange is set, so opening a face neither moves the
    // plug-in nor writes to the song.
    setValue (param.baseValue(), juce::dontSendNotification);
    setName (param.name());
    // Runs when the slider's value changes with notification, as on a turn. The refusal below and
    // follow() set the value without one, so neither comes back in here or reaches the song.
    onValueChange = [this]
    {
        // A turn the song may not take moves nothing: what is heard stays the song.
        if (mayTurn && ! mayTurn())
            return setValue (param.baseValue(), juce::dontSendNotification);
        // The running plug-in at once; the song through the write-back. A
        // stale handle (its plug-in gone) moves nothing and stores nothing.
        if (param.set ((float) getValue()) && writeBack)
            writeBack ((float) getValue());
    };
}

void FaceKnob::mouseDown (const juce::MouseEvent& e)
{
    // The number is the drag in pixels for the whole range, so Shift makes the turn five times
    // finer. It is chosen at the press and has to be set before the slider starts its drag;
    // pressing Shift later in the same drag changes nothing here.
    setMouseDragSensitivity (e.mods.isShiftDown() ? 1250 : 250);
    juce::Slider::mouseDown (e);
}

// Called by the face's timer to show changes made elsewhere. A knob held by the mouse is skipped,
// otherwise the timer would work against the hand. No notification is sent, so following a value
// never counts as a turn.
void FaceKnob::follow()
{
    if (param.isSet() && ! isMouseButtonDown())
        setValue (param.baseValue(), juce::dontSendNotification);
}

VaultKnob::VaultKnob (juce::Colour c, const juce::String& name) : FaceKnob (c), displayName (name) {}

// The empty write-back means a turn goes to the hosted plug-in and nowhere else. displayName is
// the label without its group's prefix, while the component's own name remains the parameter's
// full one.
VaultKnob::VaultKnob (juce::Colour c, const juce::String& name, mivodaw::studio::ParamView view)
    : FaceKnob (c, std::move (view), {}), displayName (name)
{
    // Asked afresh at each paint, so the text is the plug-in's own wording for the current value.
    valueText = [this] { return param.baseValueText(); };
}

// Adds one point to the ring and tells the timer whether the scope needs a repaint. Without a
// source nothing moves and the answer is false, and paintHeaderTexts() leaves the scope out as
// well.
bool LevelScope::step()
{
    if (! levelSource)
        return false;
    history[(size_t) writeIndex] = factory::faceRules::meterPoint (levelSource());
    // Moves on after writing, so writeIndex always names the oldest point, which is where the
    // painter starts reading.
    writeIndex = (writeIndex + 1) % (int) history.size();
    return true;
}

void VaultKnob::paint (juce::Graphics& g)
{
    const auto l = layoutFor (getLocalBounds().toFloat(), 0.08f);
    theme::drawKnob (g, l.knob, (float) valueToProportionOfLength (getValue()), 1.0f, knobColour, false,
                     juce::Colours::transparentBlack);
    theme::drawEngravedText (g, l.label.toNearestInt(), theme::fontOf (9.0f, juce::Font::bold), displayName,
                             juce::Justification::centred, theme::textDim);
    theme::drawInsetScreen (g, l.screen, 3.5f);
    // A plug-in may give no text for a value; the plain number with two decimals then stands in
    // the screen.
    auto t = valueText ? valueText() : juce::String();
    if (t.isEmpty())
        t = juce::String (getValue(), 2);
    g.setColour (knobColour.brighter (0.25f));
    g.setFont (theme::monoOf (8.0f));
    // Cut to 12 characters, so that a long text from the plug-in is not drawn whole into the small
    // screen.
    g.drawText (t.substring (0, 12),
                juce::Rectangle<float> (l.screen.getX() + 2.0f, l.screen.getY(), nz (l.screen.getWidth() - 4.0f), l.screen.getHeight()),
                juce::Justification::centred, false);
}

//==============================================================================
VaultFace::VaultFace (const mivodaw::DeviceStyle& s) : style (s) {}

// The timer stops before the knobs it walks over are destroyed.
VaultFace::~VaultFace() { stopTimer(); }

// Makes the face anew from the parameters and may be called again. The timer is stopped and the
// groups are emptied before the knobs, because the groups hold bare pointers to knobs that the
// array owns.
void VaultFace::build (const std::vector<mivodaw::studio::ParamView>& params)
{
    stopTimer();
    groups.clear();
    knobs.clear();
    juce::StringArray names;
    for (const auto& p : params)
        names.add (p.name());
    const auto plan = factory::faceRules::vaultPlan (names);
    // Added hidden and in parameter order: relayout() shows those in open groups, and the indices
    // in the plan pick out the right knob only while this order holds.
    for (size_t i = 0; i < params.size(); ++i)
        addChildComponent (knobs.add (new VaultKnob (style.colour, plan.labels[(int) i], params[i])));
    for (const auto& g : plan.groups)
    {
        Group group;
        group.name = g.title;
        group.open = g.open;
        for (int p : g.parameters)
            group.parameters.push_back (knobs[p]);
        groups.push_back (group);
    }
    parameterCount = (int) params.size();
    relayout();
    startTimerHz (8);
}

// Turns the groups back into a plan, with knob pointers as indices, and has the rules place it
// again. The groups' open flags are the state here; the plan from build() is not kept. Needed
// after each change of an open flag.
void VaultFace::relayout()
{
    factory::faceRules::VaultPlan plan;
    for (const auto& g : groups)
    {
        factory::faceRules::VaultGroup rule { g.name, {}, g.open };
        for (auto* k : g.parameters)
            rule.parameters.push_back (knobs.indexOf (k));
        plan.groups.push_back (rule);
    }
    const auto layout = factory::faceRules::vaultLayout (plan, knobs.size());
    for (size_t g = 0; g < groups.size(); ++g)
    {
        groups[g].header = layout.headers[g];
        for (auto* k : groups[g].parameters)
        {
            // A closed group's knobs are hidden and keep their last bounds, as the layout has only
            // empty rectangles for them.
            k->setVisible (groups[g].open);
            if (groups[g].open)
                k->setBounds (layout.knobs[(size_t) knobs.indexOf (k)]);
        }
    }
    // The face's height follows its open groups. The parent chrome hears of the new size through
    // childBoundsChanged().
    setSize (layout.size.x, layout.size.y);
}

void VaultFace::mouseDown (const juce::MouseEvent& e)
{
    // Only presses on the face itself arrive here, since knobs take their own. The loop ends at
    // the first hit, because relayout() has moved the headers by then and a further test would use
    // new positions with an old point.
    for (auto& g : groups)
        if (g.header.contains (e.getPosition()))
        {
            g.open = ! g.open;
            relayout();
            repaint();
            return;
        }
}

void VaultFace::timerCallback()
{
    // Hidden knobs are left out to save the work; one in a group just opened catches up at the
    // next tick.
    for (auto* k : knobs)
        if (k->isVisible())
            k->follow();
    if (scope.step())
        repaint (getWidth() - 214, 8, 140, 38);
}

void VaultFace::paint (juce::Graphics& g)
{
    const auto b = getLocalBounds().toFloat();
    const float x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight();
    bodyAndScrews (g, x, y + 54.0f, w, h - 54.0f);
    paintHeaderPlate (g, style, b);
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.drawHorizontalLine (53, 0.0f, w);
    paintHeaderTexts (g, style, b, title, "VST3 - " + juce::String (parameterCount) + " params - track: " + trackName, "VAULT",
                      scope);

    for (const auto& group : groups)
    {
        const auto hb = group.header.toFloat();
        const float gx = hb.getX(), gy = hb.getY(), gw = hb.getWidth(), gh = hb.getHeight();
        g.setColour (juce::Colours::black.withAlpha (0.32f));
        g.fillRoundedRectangle (hb, 4.0f);
        g.setColour (juce::Colours::white.withAlpha (0.07f));
        if (gw > 8.0f)
            g.drawHorizontalLine ((int) (gy + gh), gx + 4.0f, gx + gw - 4.0f);
        const float cy = gy + 0.5f * gh;
        juce::Path tri;
        // The triangle points down for an open group and to the right for a closed one.
        if (group.open)
            tri.addTriangle (gx + 6.5f, cy - 2.0f, gx + 13.5f, cy - 2.0f, gx + 10.0f, cy + 3.0f);
        else
            tri.addTriangle (gx + 8.0f, cy - 3.5f, gx + 8.0f, cy + 3.5f, gx + 13.0f, cy);
        g.setColour (style.colour.withAlpha (group.open ? 0.95f : 0.6f));
        g.fillPath (tri);
        // The title ends 40 before the header's right edge to stay clear of the count: in a header
        // 440 wide it covers 20 to 400 and the count box 412 to 438.
        theme::drawEngravedText (g, juce::Rectangle<float> (gx + 20.0f, gy, nz (nz (gw - 20.0f) - 40.0f), gh).toNearestInt(),
                                 theme::fontOf (8.5f, juce::Font::bold).withExtraKerningFactor (0.09f), group.name,
                                 juce::Justification::centredLeft, group.open ? style.colour.brighter (0.15f) : theme::textDim);
        const float cbw = gw >= 30.0f ? 26.0f : nz (gw - 4.0f);
        const float cbx = gw >= 30.0f ? gx + gw - 28.0f : gx + 2.0f;
        const juce::Rectangle<float> countBox (cbx, gy + 4.0f, cbw, nz (gh - 8.0f));
        theme::drawInsetScreen (g, countBox, 3.0f);
        g.setColour (theme::textDim);
        g.setFont (theme::monoOf (8.0f, juce::Font::bold));
        g.drawText (juce::String ((int) group.parameters.size()), countBox, juce::Justification::centred, false);
    }

    if (parameterCount == 0)
    {
        g.setColour (theme::textFaint);
        g.setFont (theme::uiFont (12.0f));
        g.drawText ("this plugin exposes no automatable parameters - NATIVE opens its own editor",
                    juce::Rectangle<float> (x, y + 54.0f, w, nz (h - 54.0f)), juce::Justification::centred, true);
    }
}

//==============================================================================
FaustFace::FaustFace (const mivodaw::DeviceStyle& s) : style (s) {}

FaustFace::~FaustFace() { stopTimer(); }

// Makes the face anew. lead and sections point into knobs, so they are emptied first. turnGuard
// must already be set, because each knob takes its own copy here and would not notice a later one.
void FaustFace::build (const std::vector<mivodaw::studio::ParamView>& params, const WriteBackFactory& factory)
{
    stopTimer();
    sections.clear();
    lead = nullptr;
    knobs.clear();
    juce::StringArray names;
    for (const auto& p : params)
        names.add (p.name());
    const auto plan = factory::faceRules::faustPlan (style.category, names);
    for (const auto& p : params)
    {
        auto* knob = knobs.add (new FaceKnob (style.colour, p, factory ? factory (p.id()) : FaceKnob::WriteBack()));
        knob->mayTurn = turnGuard;
        addAndMakeVisible (knob);
    }
    if (plan.moneyKnob >= 0)
        lead = knobs[plan.moneyKnob];
    for (const auto& [name, members] : plan.sections)
        for (int i : members)
            sections[name].push_back (knobs[i]);
    liveParameterCount = (int) params.size();
    // setSize() calls resized() only when the size really changes, so the call after it places the
    // new knobs when a rebuild ends up with the same size.
    setSize (plan.size.x, plan.size.y);
    resized();
    startTimerHz (8);
}

// Rebuilds the plan from the knobs in hand, in the fixed section order, and spreads it over the
// size the face has now, which may be lower than built. Empty sections are skipped, so they take
// no room.
void FaustFace::resized()
{
    factory::faceRules::FaustPlan plan;
    plan.moneyKnob = lead != nullptr ? knobs.indexOf (lead) : -1;
    for (const auto& name : sectionOrder())
        if (auto it = sections.find (name); it != sections.end() && ! it->second.empty())
        {
            std::vector<int> members;
            for (auto* k : it->second)
                members.push_back (knobs.indexOf (k));
            plan.sections.emplace_back (name, members);
        }
    const auto layout = factory::faceRules::faustLayout (plan, knobs.size(), getWidth(), getHeight());
    for (int i = 0; i < knobs.size(); ++i)
        knobs[i]->setBounds (layout.knobs[(size_t) i]);
}

void FaustFace::timerCallback()
{
    for (auto* k : knobs)
        k->follow();
    if (scope.step())
        repaint (getWidth() - 214, 8, 140, 38);
}

// The order of the sections on the face. The names must match those of the plan exactly: a section
// missing here would get no heading and would be left out of the plan that resized() hands to the
// layout.
const juce::StringArray& FaustFace::sectionOrder()
{
    static const juce::StringArray order { "ENVELOPE", "TONE", "MOTION", "SPACE / DRIVE", "CHARACTER" };
    return order;
}

// Works out the heading strips for paint() by going down the face and using up the height that is
// left: 66 for the header and a gap, up to 150 for the money knob, then per section a strip of 18
// and its rows. The sums must stay in step with faustLayout(), which places the knobs, or headings
// and knobs drift apart.
std::vector<std::pair<juce::String, juce::Rectangle<float>>> FaustFace::sectionStrips() const
{
    std::vector<std::pair<juce::String, juce::Rectangle<float>>> strips;
    const float x = 0.0f, y = 0.0f, w = (float) getWidth(), h = (float) getHeight();
    const float cx = x + 12.0f, cw = nz (w - 24.0f);
    float cy = y + 66.0f, avail = h < 66.0f ? 0.0f : h - 66.0f;
    if (lead != nullptr)
    {
        const float C = std::min (avail, 150.0f);
        avail -= C;
        cy += C;
    }
    for (const auto& name : sectionOrder())
    {
        auto it = sections.find (name);
        if (it == sections.end() || it->second.empty())
            continue;
        const int n = (int) it->second.size();
        const float H = std::min (avail, 18.0f);
        avail -= H;
        strips.push_back ({ name, { cx, cy, cw, H } });
        // Five knobs to a row of 100, plus 20: 7 knobs need (7 + 4) / 5 = 2 rows, so 220. In a
        // face 560 high with a money knob and sections of 7 and 3, the strips lie at y 216 and
        // 454, and the second section gets the remaining 88 instead of 120.
        const float V = std::min (avail, (float) (((n + 4) / 5) * 100 + 20));
        cy += H + V;
        avail -= V;
    }
    return strips;
}

void FaustFace::paint (juce::Graphics& g)
{
    const auto b = getLocalBounds().toFloat();
    const float x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight();
    // The art fills the body, so it goes first; header, texts and headings are painted over it.
    drawFaceArt (g, style, 54, b);
    paintHeaderPlate (g, style, b);
    g.setColour (theme::base7);
    g.drawHorizontalLine (54, 0.0f, w);
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.drawHorizontalLine (53, 0.0f, w);

    if (x + w - 14.0f > 14.0f)
    {
        juce::Path trace;
        trace.startNewSubPath (14.0f, 49.0f);
        const float hue = style.colour.getHue();
        for (float px = 14.0f; px < x + w - 14.0f; px += 2.0f)
        {
            // a makes the ripple and bb a slow swell that keeps its height between 40 and 100 % of
            // 3.5. The hue shifts the swell, so faces of different hues show different traces.
            const float a = std::sin (0.055f * px), bb = std::sin (hue * 6.0f + 0.011f * px);
            trace.lineTo (px, 49.0f - (std::abs (bb) * 0.6f + 0.4f) * std::abs (a) * 3.5f);
        }
        g.setColour (style.colour.withAlpha (0.16f));
        g.strokePath (trace, juce::PathStrokeType (1.3f));
    }
    paintHeaderTexts (g, style, b, title,
                      kindLabel + " - " + juce::String (liveParameterCount) + " live params - track: " + trackName,
                      style.category, scope);

    const float cx = x + 12.0f, cw = nz (w - 24.0f);
    if (lead != nullptr)
    {
        const float avail = h < 66.0f ? 0.0f : h - 66.0f;
        const float C = std::min (avail, 150.0f);
        // The two lines of text share the money block less 26 above and 26 below. A full block of
        // 150 gives them 16 and 14; a block of 60 leaves 8 for the title and nothing for the hint.
        const float G = std::min (16.0f, nz (C - 52.0f));
        g.setColour (style.colour.withAlpha (0.85f));
        g.setFont (theme::uiFontBold (11.0f));
        g.drawText ("THE " + lead->getName().toUpperCase(), juce::Rectangle<float> (x + 170.0f, y + 92.0f, nz (cw - 158.0f), G),
                    juce::Justification::centredLeft, true);
        g.setColour (theme::textDim);
        g.setFont (theme::uiFont (10.0f));
        g.drawText ("this voice's money knob - grab it first",
                    juce::Rectangle<float> (x + 170.0f, y + 92.0f + G, nz (cw - 158.0f), std::min (14.0f, nz (C - 52.0f) - G)),
                    juce::Justification::centredLeft, true);
        g.setColour (theme::base7);
        g.drawHorizontalLine ((int) (y + 66.0f + C - 2.0f), cx, cx + cw);
    }

    for (const auto& [name, strip] : sectionStrips())
    {
        const auto font = theme::fontOf (9.0f, juce::Font::bold);
        theme::drawEngravedText (g, strip.toNearestInt(), font, name, juce::Justification::bottomLeft, style.colour.withAlpha (0.8f));
        const float tw = theme::textWidth (font, name);
        const float ry = strip.getY() + strip.getHeight() - 4.0f;
        // The rule starts 8 after the heading's text and is left out when the text already fills
        // the width. A dark line over a light one makes it look cut into the plate.
        if (cx + cw > cx + tw + 8.0f)
        {
            g.setColour (juce::Colours::black.withAlpha (0.45f));
            g.drawHorizontalLine ((int) ry, cx + tw + 8.0f, cx + cw);
            g.setColour (juce::Colours::white.withAlpha (0.07f));
            g.drawHorizontalLine ((int) ry + 1, cx + tw + 8.0f, cx + cw);
        }
    }

    if (liveParameterCount == 0)
    {
        g.setColour (theme::textFaint);
        g.setFont (theme::uiFont (12.0f));
        g.drawText ("this voice exposes no control zones", getLocalBounds(), juce::Justification::centred, true);
    }
}

//==============================================================================
Chrome::Chrome (const mivodaw::DeviceStyle& s, const juce::String& t, const juce::String& sub)
    : style (s), title (t), subtitle (sub)
{
}

Chrome::~Chrome()
{
    // The viewport was only lent the face, as the false in setContent() says. It gives it back
    // before either is destroyed, so the order in which the members go does not matter.
    if (viewport != nullptr)
        viewport->setViewedComponent (nullptr, false);
}

// Takes over a finished face, which must already have its built size, since that size decides
// whether it sits in a viewport. The old viewport lets go and is dropped before the assignment
// destroys the old face. A null leaves the chrome empty and its size as it was.
void Chrome::setContent (std::unique_ptr<juce::Component> c)
{
    if (viewport != nullptr)
        viewport->setViewedComponent (nullptr, false);
    viewport.reset();
    face = std::move (c);
    if (face == nullptr)
        return;
    if (factory::faceRules::chromeSizeFor (face->getWidth(), face->getHeight()).scrolls)
    {
        viewport = std::make_unique<juce::Viewport>();
        viewport->setScrollBarsShown (true, false);
        viewport->setScrollBarThickness (factory::faceRules::chromeScrollBar);
        viewport->setViewedComponent (face.get(), false);
        addAndMakeVisible (*viewport);
    }
    else
        addAndMakeVisible (*face);
    relayout();
}

// Sizes the window to whatever it shows, the native editor or the face, plus the title bar: an
// editor of 300 by 200 gives 330 by 234, the minimum width winning. resized() is called by hand
// because setSize() skips it when the size stays the same, though the shown component may have
// changed.
void Chrome::relayout()
{
    juce::Point<int> size;
    if (nativeShown && nativeEditor != nullptr)
        size = { std::max (nativeEditor->getWidth(), factory::faceRules::chromeMinWidth), nativeEditor->getHeight() + factory::faceRules::chromeBar };
    else if (face != nullptr)
        size = factory::faceRules::chromeSizeFor (face->getWidth(), face->getHeight()).size;
    else
        return;
    setSize (size.x, size.y);
    resized();
}

void Chrome::resized()
{
    const auto area = getLocalBounds().withTrimmedTop (factory::faceRules::chromeBar);
    if (nativeShown && nativeEditor != nullptr)
        nativeEditor->setTopLeftPosition (area.getPosition());
    else if (viewport != nullptr)
        viewport->setBounds (area);
    else if (face != nullptr)
        face->setTopLeftPosition (area.getPosition());
}

void Chrome::childBoundsChanged (juce::Component* child)
{
    const juce::Component* shown = nativeShown ? nativeEditor.get() : face.get();
    if (child != nullptr && child == shown && viewport == nullptr)
    {
        const auto want = nativeShown ? juce::Point<int> (std::max (child->getWidth(), factory::faceRules::chromeMinWidth), child->getHeight() + factory::faceRules::chromeBar)
                                      : factory::faceRules::chromeSizeFor (child->getWidth(), child->getHeight()).size;
        // The comparison also ends the recursion: relayout() may move the child and so lead back
        // here, where the size then fits.
        if (want != juce::Point<int> (getWidth(), getHeight()))
            relayout();
        repaint();
    }
}

void Chrome::mouseUp (const juce::MouseEvent& e)
{
    // Closing takes both the press and the release on the cross, so sliding off it before letting
    // go cancels.
    const bool close = pressedClose && inCloseArea (e.position);
    pressedClose = false;
    dragging = false;
    // The last step on purpose: the owner's handler destroys this window, so no member may be
    // touched after the call.
    if (close && onClose)
        onClose();
}

// The same 22 by 22 square that paint() fills for the cross; the two have to be changed together.
bool Chrome::inCloseArea (juce::Point<float> p) const
{
    const float w = (float) getWidth();
    return p.x >= w - 30.0f && p.x < w - 8.0f && p.y >= 6.0f && p.y < 28.0f;
}

bool Chrome::inSwitchArea (juce::Point<float> p) const
{
    const float w = (float) getWidth();
    // Covers the word and the switch beside it, from w - 124 to w - 40. Without a native editor to
    // make, no switch is painted, so the area is dead and a press there drags the window instead.
    return makeNative != nullptr && p.x >= w - 124.0f && p.x < w - 40.0f && p.y >= 10.0f && p.y < 24.0f;
}

void Chrome::mouseMove (const juce::MouseEvent& e)
{
    const bool hovered = inCloseArea (e.position);
    // Repaints the title bar only when the pointer crosses the edge of the cross, not at each
    // move.
    if (hovered != closeHovered)
    {
        closeHovered = hovered;
        repaint (0, 0, getWidth(), 34);
    }
}

void Chrome::mouseExit (const juce::MouseEvent&)
{
    // Leaving the window need not bring a last move outside the cross, so the highlight is also
    // cleared here.
    if (closeHovered)
    {
        closeHovered = false;
        repaint (0, 0, getWidth(), 34);
    }
}

// The cross is tested first, then the switch, then the rest of the title bar, which drags. A press
// on the first two returns early and so leaves dragging false.
void Chrome::mouseDown (const juce::MouseEvent& e)
{
    dragging = false;
    pressedClose = false;
    if (inCloseArea (e.position))
    {
        pressedClose = true; // closes on the release there; never drags
        return;
    }
    if (inSwitchArea (e.position))
    {
        // The native editor is made at the first use of the switch and then kept, so later presses
        // only show or hide it. If none can be made, the face stays and the next press tries
        // again.
        if (nativeEditor == nullptr && makeNative)
        {
            nativeEditor = makeNative();
            if (nativeEditor == nullptr)
                return;
            addChildComponent (*nativeEditor);
        }
        if (nativeEditor == nullptr)
            return;
        nativeShown = ! nativeShown;
        nativeEditor->setVisible (nativeShown);
        // A scrolling face is hidden through its viewport, so that the scroll bar goes with it.
        if (viewport != nullptr)
            viewport->setVisible (! nativeShown);
        else if (face != nullptr)
            face->setVisible (! nativeShown);
        // Follows the change of nativeShown, which relayout() reads to choose whose size the
        // window takes.
        relayout();
        repaint();
        return;
    }
    if (e.position.y < 34.0f)
    {
        dragging = true;
        dragger.startDraggingComponent (this, e);
    }
}

void Chrome::mouseDrag (const juce::MouseEvent& e)
{
    // Without the flag, a drag begun on the cross or below the bar would move the window from an
    // old starting point.
    if (dragging)
        dragger.dragComponent (this, e, nullptr);
}

void Chrome::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const auto accent = style.colour;
    theme::drawFacePlate (g, false, { 0.0f, 0.0f, w, 34.0f }, 0.0f, 1.0f);

    // With no tint the window wears a 3 unit edge in the device's own colour. finishFaceWindow()
    // sets the colour of the track, bus or master as the tint, which adds a wider edge, a wash
    // over the left of the bar and a frame.
    if (style.tint.isTransparent())
    {
        g.setColour (accent.withAlpha (0.9f));
        g.fillRect (0.0f, 0.0f, 3.0f, 34.0f);
    }
    else
    {
        g.setColour (style.tint.withAlpha (0.95f));
        g.fillRect (0.0f, 0.0f, 5.0f, 34.0f);
        g.setGradientFill (juce::ColourGradient (style.tint.withAlpha (0.16f), 0.0f, 0.0f, style.tint.withAlpha (0.0f), 0.45f * w,
                                                 0.0f, false));
        g.fillRect (5.0f, 0.0f, nz (w - 5.0f), 34.0f);
        g.setColour (style.tint.withAlpha (0.55f));
        g.drawRect (juce::Rectangle<float> (0.5f, 0.5f, nz (w - 1.0f), nz (h - 1.0f)), 1.2f);
    }
    g.setColour (theme::base7);
    g.drawHorizontalLine (33, 0.0f, w);

    g.setColour (accent.withAlpha (0.18f));
    g.fillEllipse (12.0f, 9.0f, 16.0f, 16.0f);
    theme::fillSparkle (g, accent, { 16.0f, 13.0f, 8.0f, 8.0f });

    const auto titleFont = theme::fontOf (12.5f, juce::Font::bold);
    theme::drawEngravedText (g, { 36, 0, juce::jmax (0, (int) w - 150), 34 }, titleFont, title, juce::Justification::centredLeft,
                             theme::text);
    // The title starts at 36, so the subtitle at TW + 46 follows it after a gap of 10, whatever
    // the title's length.
    const float TW = theme::textWidth (titleFont, title);
    theme::drawEngravedText (g, { (int) TW + 46, 0, 200, 34 }, theme::monoOf (9.5f), subtitle, juce::Justification::centredLeft,
                             theme::textFaint);

    if (makeNative)
    {
        const float X0 = w - 74.0f;
        theme::drawEngravedText (g, { (int) w - 124, 10, 46, 14 }, theme::fontOf (7.0f, juce::Font::bold).withExtraKerningFactor (0.09f),
                                 nativeShown ? "NATIVE" : "VAULT", juce::Justification::centredRight,
                                 nativeShown ? theme::accent.brighter (0.2f) : theme::textDim);
        theme::drawInsetScreen (g, { X0, 10.0f, 34.0f, 14.0f }, 7.0f);
        // The thumb is 15 wide and moves by 15 inside the 34 wide slot, with 2 left over at either
        // end. The lamp drawn below always sits in the half the thumb has left free.
        const float kx = X0 + 2.0f + (nativeShown ? 15.0f : 0.0f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff4d5568u), 0.0f, 12.0f, juce::Colour (0xff20242eu), 0.0f, 22.0f, false));
        g.fillRoundedRectangle (kx, 12.0f, 15.0f, 10.0f, 5.0f);
        g.setColour (juce::Colours::white.withAlpha (0.2f));
        g.drawHorizontalLine (13, kx + 3.0f, kx + 12.0f);
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.drawRoundedRectangle (kx, 12.0f, 15.0f, 10.0f, 5.0f, 0.8f);
        if (nativeShown)
            theme::drawLed (g, theme::accent, true, X0 + 7.0f, 17.0f, 2.24f);
        else
            theme::drawLed (g, juce::Colour (0xff39404fu), false, X0 + 27.0f, 17.0f, 2.24f);
    }

    g.setColour (closeHovered ? theme::pink.withAlpha (0.85f) : theme::base4);
    g.fillRoundedRectangle (w - 30.0f, 6.0f, 22.0f, 22.0f, 5.0f);
    g.setColour (closeHovered ? theme::text : theme::textDim);
    g.drawLine (w - 23.0f, 13.0f, w - 15.0f, 21.0f, 1.4f);
    g.drawLine (w - 23.0f, 21.0f, w - 15.0f, 13.0f, 1.4f);
}
} // namespace faces
