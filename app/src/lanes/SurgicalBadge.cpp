/*
 * Turns a take's verification record into a chip with text, tone and tooltip, and plays a timed
 * entrance when a new text appears. Records enter through setVerification; followTake feeds it
 * from the stand, and followStand repeats that on deckShown notices. The entrance is never stored
 * as a running state: progress and entering both work it out from shownAtMs and the clock, while
 * pulseStep asks for the repaints that make it move.
 */
#include "lanes/SurgicalBadge.h"
#include "base/SnapshotSwitch.h"
#include "studio/ServiceWatches.h"
#include "studio/TakeStand.h"
#include "studio/Verification.h"
#include "studio/WindowActions.h"
#include "theme/Fonts.h"
#include "theme/Hardware.h"
#include "theme/UiClock.h"
#include <cmath>

namespace mivodaw
{
SurgicalBadge::SurgicalBadge() : stillMode (base::snapshotSwitchOn()) {}

bool SurgicalBadge::followTake (const studio::TakeStand& stand)
{
    return setVerification (stand.hasPendingTake ? stand.takeVerification : juce::var());
}

void SurgicalBadge::followStand (studio::TakeStand& stand)
{
    // The handler uses the badge and the stand by reference, so both must outlive the time it can
    // be called.
    standFollow = stand.listen ([this, &stand] (const studio::StandNotice& notice)
    {
        if (notice.kind == studio::StandNotice::Kind::deckShown)
            followTake (stand);
    });
}

SurgicalBadge::~SurgicalBadge()
{
    onClick = nullptr;
    text.clear();
    setTooltip ({});
}

bool SurgicalBadge::setVerification (const juce::var& verification)
{
    const auto old = text;
    // Whether a click is bound shapes the label and the cursor below, so bindClick has to come
    // first for both to reflect it.
    const auto label = studio::verificationLabel (verification, onClick != nullptr);
    text = label.text;
    if (label.tone.has_value())
        tone = *label.tone;
    setTooltip (label.tooltip);
    // Reading the same record twice keeps the old start time; a text that returns after an empty
    // one enters afresh.
    if (text.isNotEmpty() && text != old)
        shownAtMs = theme::nowMs();
    const bool shows = text.isNotEmpty();
    setVisible (shows);
    setMouseCursor (shows && onClick ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
    return shows;
}

float SurgicalBadge::progress() const
{
    if (stillMode || ! animationArmed)
        return 1.0f;
    const juce::uint32 now = theme::nowMs();
    // Unsigned subtraction survives the clock's wrap: now 5 with shownAtMs 4294967290 gives 11 ms.
    const float t = (float) ((double) (juce::uint32) (now - shownAtMs) / entranceMs);
    // Smoothstep easing: 140 ms in, t is 0.25 and the result about 0.16.
    return t > 1.0f ? 1.0f : t * t * (3.0f - 2.0f * t);
}

void SurgicalBadge::followEngineSide (studio::ServiceWatches& watches)
{
    watches.followEngineSide ([this] (int, bool) { pulseStep(); });
}

[[gnu::hot]] void SurgicalBadge::pulseStep()
{
    animationArmed = true;
    if (isVisible() && entering())
        repaint();
}

void SurgicalBadge::bindClick (studio::WindowActions& actions)
{
    onClick = [&actions] { actions.hearTheNullAction(); };
}

bool SurgicalBadge::entering() const
{
    if (text.isEmpty() || stillMode)
        return false;
    const juce::uint32 now = theme::nowMs();
    return (double) (juce::uint32) (now - shownAtMs) <= entranceMs;
}

juce::Rectangle<float> SurgicalBadge::chipArea() const
{
    return { 0.0f, 4.0f, (float) juce::jmax (0, getWidth()), (float) juce::jmax (0, getHeight() - 8) };
}

void SurgicalBadge::mouseUp (const juce::MouseEvent& e)
{
    if (onClick && text.isNotEmpty() && e.mouseWasClicked())
        onClick();
}

void SurgicalBadge::paint (juce::Graphics& g)
{
    if (text.isEmpty())
        return;
    const float p = progress();
    const auto chip = chipArea();
    // Full opacity is reached at p = 0.5, so the second half of the entrance needs no layer.
    const float opacity = juce::jmin (1.0f, 2.0f * p);
    const bool layer = opacity < 0.995f;
    if (layer)
        g.beginTransparencyLayer (opacity);
    theme::drawLabelChip (g, tone, chip, 0.16f, 0.55f, text, theme::fontOf (9.0f, juce::Font::bold));
    if (layer)
        g.endTransparencyLayer();
    if (p < 1.0f)
    {
        const float u = std::sin (p * juce::MathConstants<float>::pi);
        // The 24 px band is centred on p of the width: a 200 px chip at p = 0.5 has it from 88 to
        // 112. Its ends hang outside the chip, hence the rounded clip.
        const float x0 = chip.getX() + p * chip.getWidth() - 12.0f;
        juce::ColourGradient sweep (juce::Colours::transparentWhite, x0, chip.getCentreY(), juce::Colours::transparentWhite,
                                    x0 + 24.0f, chip.getCentreY(), false);
        sweep.addColour (0.5, juce::Colours::white.withAlpha (0.3f * u));
        juce::Graphics::ScopedSaveState save (g);
        juce::Path round;
        round.addRoundedRectangle (chip, chip.getHeight() / 2.0f);
        g.reduceClipRegion (round);
        g.setGradientFill (sweep);
        g.fillRect (juce::Rectangle<float> (x0, chip.getY(), 24.0f, chip.getHeight()));
    }
}
} // namespace mivodaw
