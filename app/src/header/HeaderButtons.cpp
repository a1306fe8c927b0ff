/*
 * Draws the header's self-painted buttons and turns the header's special mouse input into
 * callbacks. Painting reads its state at paint time from the button text, the toggle state and
 * optional callbacks, an empty one counting as no glow, not lit or not busy. The play button has
 * two halves that must agree: painting records the glow level it drew, and the tick's refresh
 * compares the current level with that record to decide on a repaint. The last two classes store
 * nothing: a right press or a wheel turn goes straight to the owner's callback.
 */
#include "header/HeaderButtons.h"
#include "theme/Painters.h"
#include "theme/Palette.h"
#include "theme/SheetStore.h"
#include "theme/UiClock.h"
#include <cmath>

IconButton::IconButton (const juce::String& name, int k) : juce::Button (name), kind (k) {}
IconButton::~IconButton() = default;

float IconButton::glowFor (float phase)
{
    return phase >= 0.0f && phase <= 1.0f ? (1.0f - phase) * (1.0f - phase) : 0.0f;
}

// Rounding to whole levels is what lets the pictures be reused and repaints be skipped: phase 0 is
// level 16, phase 0.5 is 0.25 * 16 = 4, and from about phase 0.83 on the level stays 0.
int IconButton::glowLevel (float phase) { return juce::roundToInt (glowFor (phase) * (float) glowSteps); }

void IconButton::refreshGlow()
{
    const bool lit = kind == 0 && (getButtonText() == "Stop" || getToggleState());
    // An unlit face counts as -1, not 0, so a button that goes from lit without glow (level 0) to
    // unlit still differs from the record and repaints.
    if ((lit ? glowLevel (beatPhase ? beatPhase() : -1.0f) : -1) != glowDrawn)
        repaint();
}

// The lit play (or stop) face at one glow level, kept as one picture per
// level, size, hover and display scale: while playing it steps through the
// same few levels every beat.
void IconButton::paintLitPlay (juce::Graphics& g, bool highlighted, int level)
{
    const float S = theme::displayScale (g);
    const bool stopShown = getButtonText() == "Stop";
    // Whatever changes the picture must be in the key, or a stale face is shown. The level sits
    // two bits up: level 16 becomes 64, below the hover bit 0x100 and the stop bit 0x200. With
    // glowSteps at 64 or more the top level would run into the hover bit.
    const std::int64_t key = (0xA6LL << 56) ^ theme::scaleField (S) ^ theme::firstSizeField (getWidth()) ^ theme::secondSizeField (getHeight())
                             ^ ((std::int64_t) level << 2) ^ (highlighted ? 0x100 : 0) ^ (stopShown ? 0x200 : 0);
    auto drawFace = [&] (juce::Graphics& target)
    {
        bool fresh = false;
        auto& image = theme::sheetStore (key, theme::spritePixels (S, (float) getWidth()), theme::spritePixels (S, (float) getHeight()), fresh);
        // The picture is painted just once per key, at display pixels; the scale transform lets
        // the drawing below keep using the button's own coordinates.
        if (fresh)
        {
            juce::Graphics ig (image);
            ig.addTransform (juce::AffineTransform::scale (S));
            const auto face = getLocalBounds().toFloat().reduced (1.0f);
            theme::drawLitButton (ig, theme::accent, highlighted, face, 7.0f, (float) level / (float) glowSteps);
            paintGlyph (ig, face, highlighted);
        }
        theme::blitSprite (target, image, 0, 0, S);
    };
    if (isOpaque())
    {
        // Plain faces take slots 0 to 16 and hovered ones 17 to 33, which fills the 34 pictures
        // exactly. The slot does not tell play from stop, nor one size or scale from another, so
        // the key is handed over with it.
        const int index = juce::jlimit (0, glowSteps, level) + (highlighted ? glowSteps + 1 : 0);
        litPictures[index].draw (g, *this, (std::uint64_t) key, drawFace);
        return;
    }
    drawFace (g);
}

void IconButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto face = getLocalBounds().toFloat().reduced (1.0f);
    const bool stopShown = kind == 0 && getButtonText() == "Stop";
    // Cleared before any branch, so that each path but the lit one leaves the record saying that
    // no glow is on show.
    glowDrawn = -1;
    if (kind == 0 && (stopShown || getToggleState()) && isEnabled())
    {
        glowDrawn = glowLevel (beatPhase ? beatPhase() : -1.0f);
        paintLitPlay (g, highlighted, glowDrawn);
        return;
    }

    // An opaque component gets nothing painted behind it by JUCE, so it must fill its own corners.
    // This comes before the transparency layer, so a disabled button fades while its backdrop
    // keeps full strength.
    if (isOpaque())
        theme::drawBackdropUnder (g, *this);
    if (! isEnabled())
        g.beginTransparencyLayer (0.38f);

    // The play branch here is reached only by a disabled button, since an enabled lit one has
    // already returned; it therefore draws directly, without the stored pictures.
    if (kind == 1 && getToggleState())
        theme::drawLitButton (g, theme::red, highlighted, face, 7.0f, 0.0f);
    else if (kind == 0 && (stopShown || getToggleState()))
        theme::drawLitButton (g, theme::accent, highlighted, face, 7.0f, (float) glowLevel (beatPhase ? beatPhase() : -1.0f) / (float) glowSteps);
    else if (getToggleState())
        theme::drawLitButton (g, theme::accent, highlighted, face, 7.0f, 0.0f);
    else
        theme::drawButtonBase (g, highlighted, down, face.translated (0.0f, down ? 0.6f : 0.0f), 7.0f);

    paintGlyph (g, face, highlighted);

    if (! isEnabled())
        g.endTransparencyLayer();
}

namespace
{
// Play: a triangle; while playing, the lit stop square.
void paintPlayGlyph (juce::Graphics& g, juce::Rectangle<float> box, bool stopShown, bool highlighted)
{
    if (stopShown)
    {
        g.setColour (theme::accent.withAlpha (0.35f));
        g.drawRoundedRectangle (box.expanded (2.5f), 3.5f, 1.4f);
        g.setColour (theme::accent);
        g.fillRoundedRectangle (box, 2.0f);
        return;
    }
    juce::Path p;
    p.addTriangle (box.getX() + 1.0f, box.getY(), box.getX(), box.getBottom(), box.getRight() + 1.0f, box.getCentreY());
    g.setColour (theme::text.withAlpha (highlighted ? 1.0f : 0.92f));
    g.fillPath (p);
}

// Record: a dim dot; armed, a red dot that pulses on the window clock.
void paintRecordGlyph (juce::Graphics& g, juce::Rectangle<float> box, bool armed)
{
    if (! armed)
    {
        g.setColour (theme::textDim);
        g.fillEllipse (box);
        return;
    }
    // The halo's alpha swings between 0.25 and 0.5, one cycle taking 2 pi / 0.008, about 785 on
    // the nowMs clock. Nothing here asks for the next frame, and refreshGlow repaints for the play
    // button only, so the pulse moves when something else repaints this one.
    const float pulse = 0.25f + 0.25f * (0.5f + 0.5f * std::sin (0.008f * (float) theme::nowMs()));
    g.setColour (theme::red.withAlpha (pulse));
    g.fillEllipse (box.expanded (3.0f));
    g.setColour (theme::red);
    g.fillEllipse (box);
    g.setColour (juce::Colours::white.withAlpha (0.85f));
    g.fillEllipse (box.reduced (box.getWidth() * 0.36f));
}
} // namespace

void IconButton::paintGlyph (juce::Graphics& g, juce::Rectangle<float> face, bool highlighted)
{
    const bool navigation = kind >= 5;
    // Reductions apply to both sides: navigation glyphs keep 48% of the face's width and 32% of
    // its height, the others 40% of each.
    const auto box = navigation ? face.reduced (face.getWidth() * 0.26f, face.getHeight() * 0.34f)
                                : face.reduced (face.getWidth() * 0.30f, face.getHeight() * 0.30f);
    juce::Path p;

    auto triangle = [&p] (juce::Rectangle<float> b, bool left)
    {
        if (left)
            p.addTriangle (b.getRight(), b.getY(), b.getRight(), b.getBottom(), b.getX(), b.getCentreY());
        else
            p.addTriangle (b.getX(), b.getY(), b.getX(), b.getBottom(), b.getRight(), b.getCentreY());
    };

    // Angles are radians clockwise from the top, as JUCE's addCentredArc takes them. The dot goes
    // where the path stops, so the order of from and to decides which end carries it.
    auto arc = [&g, &box] (float rx, float ry, float from, float to, juce::Colour colour)
    {
        juce::Path a;
        a.addCentredArc (box.getCentreX(), box.getCentreY(), rx, ry, 0.0f, from, to, true);
        g.setColour (colour);
        g.strokePath (a, juce::PathStrokeType (1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        const auto end = a.getCurrentPosition();
        g.fillEllipse (end.x - 2.0f, end.y - 2.0f, 4.0f, 4.0f);
    };

    switch (kind)
    {
        case 0:
            paintPlayGlyph (g, box, getButtonText() == "Stop", highlighted);
            break;

        case 1:
            paintRecordGlyph (g, box, getToggleState());
            break;

        case 2:
            // 5.683 is 2 pi - 0.6, which leaves a gap of 1.2 radians centred on the top.
            arc (box.getWidth() * 0.5f, box.getHeight() * 0.5f, 0.6f, 5.6831856f, getToggleState() ? theme::accent : theme::textDim);
            break;

        case 3:
            // Negative angles sweep anticlockwise, down the left side to just past the bottom;
            // redo mirrors this with positive ones. Both radii come from the width, so the curve
            // keeps its shape whatever the face's height.
            arc (box.getWidth() * 0.42f, box.getWidth() * 0.378f, -0.35f, -3.2986722f, highlighted ? theme::text : theme::textDim);
            break;

        case 4:
            arc (box.getWidth() * 0.42f, box.getWidth() * 0.378f, 0.35f, 3.2986722f, highlighted ? theme::text : theme::textDim);
            break;

        default:
        {
            g.setColour (juce::Colours::black.withAlpha (highlighted ? 0.85f : 0.7f));
            if (kind == 5)
            {
                g.fillRect (box.withWidth (1.8f));
                triangle (box.withTrimmedLeft (3.0f), true);
            }
            else
            {
                const auto half = box.getWidth() / 2.0f;
                // Two arrowheads side by side, pointing left for kind 6 and right otherwise. They
                // only gather in the path, which is filled once after the branches.
                triangle (box.withWidth (half), kind == 6);
                triangle (box.withTrimmedLeft (half), kind == 6);
            }
            g.fillPath (p);
            break;
        }
    }
}

//==============================================================================
GearButton::GearButton() : juce::Button ("Agent console") {}
GearButton::~GearButton() = default;

void GearButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto b = getLocalBounds().toFloat().reduced (1.0f);
    const float a = down ? 0.15f : highlighted ? 0.11f : 0.07f;
    const auto body = juce::Colours::white.interpolatedWith (theme::accent, 0.22f);
    g.setGradientFill (juce::ColourGradient (body.withAlpha (a), b.getX(), b.getY(), body.withAlpha (0.4f * a), b.getX(), b.getBottom(), false));
    g.fillRoundedRectangle (b, 7.0f);

    const bool lit = isLit && isLit();
    // Lit wins over busy: while the console is open the gear stays lilac and isBusy is not even
    // asked.
    const bool busy = ! lit && isBusy && isBusy();

    if (lit)
    {
        const float alphas[] = { 0.165f, 0.11f, 0.055f };
        for (int i = 0; i < 3; ++i)
        {
            g.setColour (theme::lilac.withAlpha (alphas[i]));
            g.drawRoundedRectangle (b.expanded (0.75f * (float) (i + 1)), 8.5f, 1.4f);
        }
        g.setColour (theme::lilac.withAlpha (0.45f));
        g.drawRoundedRectangle (b.reduced (0.5f), 7.0f, 1.0f);
    }
    else if (down || highlighted)
    {
        g.setColour (theme::accent.withAlpha (down ? 0.30f : 0.18f));
        g.drawRoundedRectangle (b.reduced (0.5f), 7.0f, 1.0f);
    }

    const auto c = b.getCentre();
    const float r = 0.27f * std::min (b.getWidth(), b.getHeight());
    const auto colour = lit ? theme::lilac : busy ? theme::orange.withAlpha (0.9f) : highlighted ? theme::text : theme::textDim;

    if (busy)
    {
        g.setColour (theme::orange.withAlpha (0.16f));
        g.fillEllipse (c.x - r - 3.0f, c.y - r - 3.0f, 2.0f * (r + 3.0f), 2.0f * (r + 3.0f));
    }

    g.setColour (colour);
    g.drawEllipse (c.x - r, c.y - r, 2.0f * r, 2.0f * r, 1.7f);
    for (int i = 0; i < 8; ++i)
    {
        // Eight teeth 45 degrees apart, the first pointing straight up because of the quarter turn
        // taken off. They end at r + 3, the radius of the busy disc behind them.
        const float th = (float) i * juce::MathConstants<float>::pi / 4.0f - juce::MathConstants<float>::halfPi;
        g.drawLine (c.x + (r + 0.6f) * std::cos (th), c.y + (r + 0.6f) * std::sin (th), c.x + (r + 3.0f) * std::cos (th),
                    c.y + (r + 3.0f) * std::sin (th), 2.0f);
    }

    g.setColour (lit ? theme::lilac : busy ? theme::orange : theme::accent);
    g.fillEllipse (c.x - 1.7f, c.y - 1.7f, 3.4f, 3.4f);
}

//==============================================================================
namespace header
{
RClickButton::RClickButton (const juce::String& text) : juce::TextButton (text) {}
RClickButton::~RClickButton() = default;

void RClickButton::mouseDown (const juce::MouseEvent& e)
{
    // The right press acts at once and is kept from the base class, so it neither presses the
    // keycap nor leads to its onClick.
    if (e.mods.isRightButtonDown())
    {
        if (onRightClick)
            onRightClick();
        return;
    }
    juce::TextButton::mouseDown (e);
}

void RClickButton::mouseUp (const juce::MouseEvent& e)
{
    // The release has to be held back as well, or the base class would get an up for a press it
    // was never given.
    if (e.mods.isRightButtonDown())
        return;
    juce::TextButton::mouseUp (e);
}

BpmLabel::BpmLabel() : juce::Label ({}, "-- BPM") {}
BpmLabel::~BpmLabel() = default;

void BpmLabel::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& d) { nudge (d.deltaY, e.mods.isShiftDown()); }

void BpmLabel::nudge (float deltaY, bool shift)
{
    // Besides skipping tiny movements, this keeps a purely sideways scroll, whose deltaY is 0,
    // from falling into the minus branch below.
    if (! onNudge || std::abs (deltaY) <= 0.0001f)
        return;

    const double step = shift ? 0.1 : 1.0;
    // Only the sign of the movement counts: a deltaY of 0.05 and one of 0.8 both give +1, or +0.1
    // with shift. The label's text is left alone; showing the new tempo is up to the callback's
    // owner.
    onNudge (deltaY > 0.0f ? step : -step);
}
} // namespace header
