/*
 * Turns the voice ear's state into one of five looks, draws the microphone button for it, and
 * passes mouse gestures on to the ear. Painting is stateless: paintButton reads the ear's fields,
 * lookOf picks the look, styleOf turns it into colours and ring sizes, and paintMic draws from
 * those and the time. The ear drives the rest through callbacks set in the constructor, starting
 * and stopping this component's timer and asking for repaints. Each timer callback goes back into
 * the ear as a tick.
 */
#include "chat/VoiceMicButton.h"
#include "theme/Palette.h"
#include "theme/UiClock.h"
#include <cmath>

namespace voicemic
{
const char* initialTooltip = "voice mode (/voice) - click, then just talk: a pause sends each ask; click again to exit (local whisper, no cloud)";
const char* onTooltip = "voice mode ON - your words land in the prompt as you speak; Send stays yours; click to exit";
const char* offTooltip = "voice mode (/voice) - click, then just talk: your words land in the prompt as you speak; Send stays yours "
                         "(local whisper, no cloud). HOLD the mic = push-to-talk (release = done); ctrl+shift+V toggles";

// The first match wins, so voice activity outranks the mouse and hover shows only when nothing
// else applies. Pending slices count as transcribing only with voice mode off. With voice on,
// vadState 0 and two slices pending the look is idle or hover, and paintMic still draws its
// spinner.
Look lookOf (bool voiceOn, int vadState, int pendingSlices, bool highlighted)
{
    if (voiceOn && vadState == 2)
        return Look::hearing;
    if (voiceOn && vadState == 1)
        return Look::listening;
    if (! voiceOn && pendingSlices > 0)
        return Look::transcribing;
    return highlighted ? Look::hover : Look::idle;
}

namespace
{
struct Style
{
    juce::Colour ring, glyph;
    float spread = 0, corner = 0;
    bool rings = true;
};

Style styleOf (Look look, float meter, juce::uint32 now)
{
    // A slow pulse from 0 to 1, about 3 seconds a turn (2 pi / 0.0021 ms). The modulo keeps the
    // number small enough for a float to resolve single milliseconds.
    const float s = 0.5f * std::sin ((float) (now % 100000) * 0.0021f) + 0.5f;
    switch (look)
    {
        // The rings grow with the loudness: a meter of 0.5 gives a spread of 1.4 and a corner of
        // 10. The listening look below adds the pulse to it, so its rings breathe even in silence.
        case Look::hearing: return { theme::pink, theme::pink, 1.2f * meter + 0.8f, 7.0f * meter + 6.5f };
        case Look::listening: return { theme::green2, theme::green2, 0.5f * s + 0.5f, 2.5f * s + 4.5f + 4.0f * meter + 1.5f };
        case Look::transcribing: return { theme::accent, theme::accent, 1.1f, 7.5f };
        case Look::hover: return { theme::accent, theme::text, 0.7f, 7.5f };
        case Look::idle: break;
    }
    // Idle draws no rings at all, so the empty ring colour here is never used by paintMic.
    return { {}, theme::textDim, 0, 0, false };
}

// All measures are fractions of S, the button's shorter side, so the glyph keeps its proportions
// at any size.
void paintGlyph (juce::Graphics& g, juce::Point<float> c, float S, juce::Colour colour)
{
    const float W = 0.26f * S, H = 0.42f * S;
    const juce::PathStrokeType stroke (0.055f * S, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    g.setColour (colour);
    g.fillRoundedRectangle (c.x - 0.5f * W, c.y - 0.78f * H, W, H, 0.5f * W);
    juce::Path cradle;
    // Angles run clockwise from the top in radians, so this goes from about 112 to 248 degrees,
    // evenly around the bottom. The cradle's lowest point is 0.51 H below the centre, where the
    // stem starting at 0.5 H meets it.
    cradle.addCentredArc (c.x, c.y - 0.55f * H + 0.53f * H, 0.92f * W, 0.53f * H, 0.0f, 1.9477875f, 4.335398f, true);
    g.strokePath (cradle, stroke);
    juce::Path stem;
    stem.startNewSubPath (c.x, c.y + 0.5f * H);
    stem.lineTo (c.x, c.y + 0.74f * H);
    stem.startNewSubPath (c.x - 0.55f * W, c.y + 0.78f * H);
    stem.lineTo (c.x + 0.55f * W, c.y + 0.78f * H);
    g.strokePath (stem, stroke);
}

void paintSoundArcs (juce::Graphics& g, juce::Point<float> c, float S, float meter)
{
    const float W = 0.26f * S, H = 0.42f * S;
    for (int side : { -1, 1 })
    {
        // The right arc follows 80 % of the meter, which makes the two sides slightly uneven. A
        // meter of 0.5 gives 0.5 with alpha 0.55 on the left and 0.4 with alpha 0.49 on the right.
        float L = side < 0 ? meter : 0.8f * meter, alpha = 0;
        // The clamped alphas are what the formula below gives at 0.12 and at 1, so the arc doesn't
        // jump in brightness when the level crosses a limit.
        if (L < 0.12f)
            L = 0.12f, alpha = 0.322f;
        else if (L > 1.0f)
            L = 1.0f, alpha = 0.85f;
        else
            alpha = 0.6f * L + 0.25f;
        const float x = (0.5f * L + 1.1f) * (float) side * W + c.x - 2.0f, y = c.y - 0.5f * H;
        juce::Path arc;
        const float from = side < 0 ? 3.6128316f : 0.47123894f, to = side < 0 ? 5.811947f : 2.670354f;
        arc.addCentredArc (x + 2.0f, y + 0.36f * H, 2.0f, 0.36f * H, 0.0f, from, to, true);
        g.setColour (theme::pink.withAlpha (alpha));
        g.strokePath (arc, juce::PathStrokeType (L + 1.3f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}
} // namespace

void paintMic (juce::Graphics& g, juce::Rectangle<float> area, Look look, float meter, int pending, juce::uint32 now)
{
    // A button smaller than 2 px would give a negative size; it becomes zero instead.
    const auto B = juce::Rectangle<float> (area.getX() + 1.0f, area.getY() + 1.0f, std::max (0.0f, area.getWidth() - 2.0f),
                                           std::max (0.0f, area.getHeight() - 2.0f));
    const auto c = B.getCentre();
    const float S = std::min (B.getWidth(), B.getHeight());
    const auto st = styleOf (look, meter, now);
    const bool active = look == Look::hearing || look == Look::listening || look == Look::transcribing;

    if (st.rings)
        for (int n = 3; n >= 1; --n)
        {
            // The innermost ring is drawn first and strongest: for n = 3, 2, 1 the alpha is 0.165,
            // 0.11, 0.055 and the expansion 0.5, 1 and 1.5 times the spread, which fades the glow
            // outwards.
            g.setColour (st.ring.withAlpha ((float) n * 0.055f));
            g.drawRoundedRectangle (B.expanded ((float) (4 - n) * st.spread * 0.5f), st.corner, 1.4f);
        }

    g.setColour (theme::base0.withAlpha (0.96f));
    g.fillRoundedRectangle (B, 8.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.07f), B.getX(), B.getY(),
                                             juce::Colours::white.withAlpha (0.0f), B.getX(), B.getY() + B.getHeight() * 0.5f, false));
    g.fillRoundedRectangle (B, 8.0f);

    g.setColour (active ? st.ring.withAlpha (0.75f) : theme::accent.withAlpha (look == Look::hover ? 0.45f : 0.18f));
    g.drawRoundedRectangle (B.reduced (0.5f), 8.0f, 1.0f);
    g.setColour (juce::Colour (0xff3a4150).withAlpha (0.85f));
    g.drawRoundedRectangle (B.reduced (1.6f), 7.0f, 1.4f);
    g.setColour (juce::Colours::white.withAlpha (0.1f));
    g.fillRect (B.getX() + 5.0f, std::floor (B.getY()) + 2.0f, std::max (0.0f, B.getWidth() - 10.0f), 1.0f);

    paintGlyph (g, c, S, st.glyph.withAlpha (active ? 1.0f : 0.85f));
    if (look == Look::hearing)
        paintSoundArcs (g, c, S, meter);

    if (pending > 0)
    {
        // One turn takes 1100 ms, so 275 ms into it the arc starts a quarter turn round. The arc
        // itself always spans 162 degrees. This depends on pending alone and can appear over any
        // look.
        const float a = (float) (now % 1100) / 1100.0f * juce::MathConstants<float>::twoPi;
        const auto r = B.reduced (3.0f);
        juce::Path spin;
        spin.addCentredArc (r.getCentreX(), r.getCentreY(), r.getWidth() / 2.0f, r.getHeight() / 2.0f, 0.0f, a, a + 2.8274333f, true);
        g.setColour (theme::accent.withAlpha (0.85f));
        g.strokePath (spin, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}
} // namespace voicemic

VoiceMicButton::VoiceMicButton() : juce::Button ("voice")
{
    setTooltip (voicemic::initialTooltip);
    ear.nowMs = [] { return juce::Time::getMillisecondCounter(); };
    // The ear decides when it needs ticks; the button only lends it the timer.
    ear.setTimer = [this] (bool run) { run ? startTimer (mivodaw::studio::VoiceEar::tickMs) : stopTimer(); };
    ear.repaint = [this] { repaint(); };
}

VoiceMicButton::~VoiceMicButton()
{
    stopTimer();
    // The ear is a member and is destroyed after this body has run. Its callbacks capture this, so
    // they are emptied first and can't reach a button that is being taken apart.
    ear.setTimer = {};
    ear.repaint = {};
}

void VoiceMicButton::mouseDown (const juce::MouseEvent& e)
{
    ear.pressed();
    // Copied at the press because another press may come within the 360 ms; the delayed check then
    // still carries the time of the press it belongs to.
    const auto carried = ear.pressTime;
    juce::WeakReference<VoiceMicButton> weak (this);
    juce::Timer::callAfterDelay (360, [weak, carried]
    {
        // The button may be deleted before the delay is over, in which case the weak reference is
        // null and nothing happens.
        if (auto* b = weak.get())
        {
            b->ear.holdCheck (carried, b->isMouseButtonDown());
            // The tooltip is set again here because the hold check may change voiceOn without a
            // click.
            b->setTooltip (b->ear.voiceOn ? voicemic::onTooltip : voicemic::offTooltip);
        }
    });
    juce::Button::mouseDown (e);
}

void VoiceMicButton::mouseUp (const juce::MouseEvent& e)
{
    // The ear hears of the release before the base class does, since Button::mouseUp is what calls
    // clicked(). For a normal click the ear therefore sees pressed, released, clicked, in that
    // order.
    ear.released();
    juce::Button::mouseUp (e);
}

void VoiceMicButton::clicked()
{
    ear.clicked();
    setTooltip (ear.voiceOn ? voicemic::onTooltip : voicemic::offTooltip);
}

void VoiceMicButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    voicemic::paintMic (g, getLocalBounds().toFloat(), voicemic::lookOf (ear.voiceOn, ear.vadState, ear.pendingSlices, highlighted),
                        ear.meter, ear.pendingSlices, theme::nowMs());
}

void VoiceMicButton::timerCallback()
{
    ear.tick();
}
