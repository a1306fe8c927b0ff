// The reference deck's look: a recessed plate with a rack ear, the engraved
// title and power LED; the drop slot without a record; with one, the info
// screen, the waveform strip and its playhead, the band graph of mix and
// record, the two meters and the LEDs on A and B. While the record plays
// only the strip and the meters repaint.
#include "ears/ReferencePlayer.h"
#include "theme/Fonts.h"
#include "theme/Hardware.h"
#include "theme/Palette.h"
#include "theme/Plates.h"
#include "theme/Spectrum.h"
#include <cmath>

namespace mivodaw
{
namespace
{
// Draws the deck from the player's current state without changing it. paint() puts down the plate
// and title, then either draws the empty slot and returns, or draws the info screen and hands over
// to paintWaveform(), paintBands() and paintMeters(). Those three draw into waveArea, bandArea and
// meterArea, which resized() sets, so a layout change has to pass through there first. Later
// layers lie over earlier ones, which makes the order of the calls part of the look.
const juce::Colour deckPlate (0xff272c38), deckScreenBack (0xff05080e), deckScreen (0xff8fe9ff);

// The gradient is radial and reaches from the centre to a corner, so the tint is gone at the
// corners but not along the edges: in a rectangle 60 by 80 the radius is 50, and the middle of the
// left edge, 30 away, keeps 40 per cent.
void refDeckGlow (juce::Graphics& g, juce::Rectangle<float> r, float alpha)
{
    g.setGradientFill (juce::ColourGradient (deckScreen.withAlpha (alpha), r.getCentre(), juce::Colours::transparentBlack, r.getTopLeft(), true));
    g.fillRect (r);
}

// Takes dx off left and right, dy off top and bottom. The size stops at 0: an area 5 wide with dx
// 3 gives 0 and not -1.
juce::Rectangle<float> refDeckInner (juce::Rectangle<int> area, float dx, float dy)
{
    const auto a = area.toFloat();
    return { a.getX() + dx, a.getY() + dy, std::max (0.0f, a.getWidth() - 2 * dx), std::max (0.0f, a.getHeight() - 2 * dy) };
}
} // namespace

void ReferencePlayer::paint (juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight();
    const auto b = getLocalBounds().toFloat();
    theme::drawInsetPlate (g, deckPlate, b, 7.0f, 1.0f);
    theme::drawRackEar (g, b, 7.5f, 1.7f);
    g.setColour (dragOver ? theme::accent.withAlpha (0.55f) : juce::Colours::white.withAlpha (0.1f));
    g.drawRoundedRectangle (0.5f, 0.5f, std::max (0.0f, (float) W - 1.0f), std::max (0.0f, (float) H - 1.0f), 7.0f, 1.0f);

    g.setFont (theme::labelFont (7.5f));
    const auto title = [&g] (juce::Colour c, int y)
    {
        g.setColour (c);
        g.drawText ("REFERENCE PLAYER", 16, y, 150, 16, juce::Justification::centredLeft, true);
    };
    // The dark copy one pixel higher and the light one a pixel lower must come first: the dim text
    // drawn last covers their middle and leaves just the rims that look engraved.
    title (juce::Colours::black.withAlpha (0.5f), 4);
    title (juce::Colours::white.withAlpha (0.1f), 6);
    title (theme::textDim, 5);
    const bool isLoaded = loaded(), isOn = playing();
    theme::drawLed (g, theme::accent, isLoaded && isOn && sideB, 11.0f, 13.0f, 2.4f);

    if (! isLoaded)
    {
        // The slot hangs from the bottom edge. With H 40, y0 is 31: the groove runs from 30.2 to
        // 36.3, the strip in it from 32.2 to 34.3, and the light line sits on row 36.
        const float y0 = (float) H - 9.0f;
        g.setColour (juce::Colours::black.withAlpha (0.85f));
        g.fillRoundedRectangle (16.0f, y0 - 0.8f, std::max (0.0f, (float) W - 32.0f), 6.1f, 2.2f);
        g.setColour (dragOver ? theme::accent.withAlpha (0.6f) : deckScreen.withAlpha (0.16f));
        g.fillRoundedRectangle (17.5f, y0 + 1.2f, std::max (0.0f, (float) W - 35.0f), 2.1f, 1.2f);
        g.setColour (juce::Colours::white.withAlpha (0.13f));
        g.drawHorizontalLine ((int) (y0 + 5.5f), 18.0f, std::max (18.0f, (float) W - 18.0f));
        g.setFont (theme::uiFont (9.5f));
        g.setColour (theme::textDim);
        g.drawText (dragOver ? "drop it - it plays level-matched against the mix"
                             : "drop a record here (or LOAD) - hear the mix against it, level-matched, A/B",
                    16, 18, std::max (0, W - 32), 14, juce::Justification::centredLeft, true);
        return;
    }

    // resized() asks the same question with the same three values; the two have to agree, or the
    // info screen would be drawn for another layout than the buttons and areas.
    const bool both = ears::deckCompares (refBandsValid, mixBandsValid, getHeight());
    const auto S = ears::deckInfoScreen (W, both);
    theme::drawInsetScreen (g, S, 3.0f);
    {
        // The rounded clip must end with this block; the text, strip, bands and meters below would
        // otherwise be cut to S.
        juce::Graphics::ScopedSaveState clip (g);
        juce::Path rounded;
        rounded.addRoundedRectangle (S, 3.0f);
        g.reduceClipRegion (rounded);
        g.setColour (deckScreenBack);
        g.fillRect (S);
        refDeckGlow (g, S, 0.1f);
    }
    const int tw = std::max (0, (int) std::lround (S.getWidth() - 12.0f));
    g.setFont (theme::uiFontBold (10.0f));
    const auto name = referenceFile.getFileNameWithoutExtension();
    g.setColour (deckScreen.withAlpha (0.22f));
    g.drawText (name, 18, 24, tw, 13, juce::Justification::centredLeft, true);
    g.setColour (deckScreen);
    g.drawText (name, 18, 23, tw, 13, juce::Justification::centredLeft, true);
    g.setFont (theme::monoFontPlain (8.0f));
    g.setColour (deckScreen.withAlpha (0.85f));
    // mixLufs keeps its last value when the render goes away, so the reading is also told whether
    // the file is there now.
    g.drawText (ears::deckReadingText (refLufs, mixLufs, mixRenderFile.existsAsFile(), matchOn()), 18, 36, tw, 12,
                juce::Justification::centredLeft, true);
    float low = 0, mid = 0, high = 0;
    if (bandDelta (low, mid, high))
    {
        g.setColour (theme::orange.withAlpha (0.9f));
        g.drawText (ears::comparisonInfoText (low, mid, high), 18, 48, tw, 12, juce::Justification::centredLeft, true);
    }
    g.setColour (juce::Colours::white.withAlpha (0.06f));
    g.fillRect (12.0f, 22.0f, S.getWidth(), 0.45f * S.getHeight());

    paintWaveform (g);
    paintBands (g);
    paintMeters (g);

    const auto ledOn = [&g] (const juce::TextButton& button, juce::Colour colour, bool lit)
    {
        theme::drawLed (g, colour, lit, (float) button.getRight() - 4.0f, (float) button.getY() + 4.0f, 2.0f);
    };
    // With the record stopped neither LED is lit; while it runs exactly one is.
    ledOn (aButton, theme::green, isOn && ! sideB);
    ledOn (bButton, theme::accent, isOn && sideB);
}

void ReferencePlayer::paintWaveform (juce::Graphics& g)
{
    if (waveArea.isEmpty())
        return;
    const auto area = waveArea.toFloat();
    theme::drawInsetScreen (g, area, 4.0f);
    const auto I = refDeckInner (waveArea, 3.0f, 3.0f);
    refDeckGlow (g, I, 0.08f);
    g.setColour (deckScreen.withAlpha (0.14f));
    const float centre = std::floor (I.getCentreY());
    g.drawHorizontalLine ((int) centre, I.getX(), I.getRight());
    if (waveform.empty())
    {
        g.setColour (deckScreen.withAlpha (0.6f));
        g.setFont (theme::labelFont (6.0f));
        g.drawText ("READING THE RECORD", I.toNearestInt(), juce::Justification::centred, true);
    }
    else
    {
        g.setColour (deckScreen.withAlpha (sideB ? 0.92f : 0.45f));
        const float half = I.getHeight() / 2.0f - 1.0f;
        const int n = (int) waveform.size();
        const float mid = I.getCentreY();
        // One bar per pixel column, taking a single peak rather than the highest of several: with
        // 640 peaks on 320 pixels, column 100 shows peak 200. A zero width never enters the loop,
        // so there is no division by it.
        for (int px = (int) I.getX(); px < (int) I.getRight(); ++px)
        {
            const int index = juce::jlimit (0, n - 1, (int) (((float) px - I.getX()) / I.getWidth() * (float) n));
            const float h = ears::waveformBarHalf (waveform[(size_t) index], half);
            g.drawVerticalLine (px, mid - h, mid + h);
        }
    }
    if (playing() && getPlayPosition)
    {
        g.setColour (juce::Colours::white.withAlpha (0.9f));
        const float x = I.getX() + (float) juce::jlimit (0.0, 1.0, getPlayPosition()) * I.getWidth();
        g.drawLine (x, I.getY(), x, I.getBottom(), 1.0f);
    }
    g.setColour (juce::Colours::white.withAlpha (0.06f));
    g.fillRect (area.getX() + 1.0f, area.getY() + 1.0f, area.getWidth() - 2.0f, 0.4f * area.getHeight());
}

void ReferencePlayer::paintBands (juce::Graphics& g)
{
    if (bandArea.getWidth() < 1 || bandArea.getHeight() < 1)
        return;
    const auto area = bandArea.toFloat();
    theme::drawInsetScreen (g, area, 3.0f);
    const auto J = refDeckInner (bandArea, 4.0f, 3.0f);
    refDeckGlow (g, J, 0.06f);
    juce::Path mix;
    for (int j = 0; j < ears::referenceBandCount; ++j)
    {
        // Levels from -72 to 0 dB fill the height: -36 gives 0.5, and values outside are held at
        // the edge. Across, band j sits at j / 71 of the width; the 71 is fixed while the loop
        // runs to referenceBandCount, so a change of that count has to be made here too.
        const float norm = juce::jlimit (0.0f, 1.0f, (mixBands[(size_t) j] + 72.0f) / 72.0f);
        const juce::Point<float> p (J.getX() + (float) j * J.getWidth() / 71.0f, J.getBottom() - J.getHeight() * norm);
        if (j == 0)
            mix.startNewSubPath (p);
        else
            mix.lineTo (p);
    }
    g.setColour (deckScreen.withAlpha (0.3f));
    g.strokePath (mix, juce::PathStrokeType (2.8f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
    g.setColour (deckScreen.withAlpha (0.95f));
    g.strokePath (mix, juce::PathStrokeType (1.1f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
    if (loaded() && refBandsValid)
    {
        float heard[ears::referenceBandCount];
        // The record is drawn as loud as it is played on B, trim included: a band at -40 with a
        // gain of -4 becomes (-44 + 72) / 72, about 0.39. That is why matchToggled() repaints.
        const float gain = matchedGainDb();
        for (int j = 0; j < ears::referenceBandCount; ++j)
            heard[j] = juce::jlimit (0.0f, 1.0f, (refBands[(size_t) j] + gain + 72.0f) / 72.0f);
        theme::drawTraceWithLabel (g, heard, theme::orange, J);
    }
    g.setColour (deckScreen.withAlpha (0.7f));
    g.setFont (theme::labelFont (5.5f));
    g.drawText ("MIX", juce::Rectangle<float> (J.getX(), J.getY(), std::max (0.0f, J.getWidth() - 26.0f), J.getHeight()).toNearestInt(),
                juce::Justification::topRight, true);
    g.setColour (juce::Colours::white.withAlpha (0.05f));
    g.fillRect (area.getX() + 1.0f, area.getY() + 1.0f, area.getWidth() - 2.0f, 0.4f * area.getHeight());
}

void ReferencePlayer::paintMeters (juce::Graphics& g)
{
    if (meterArea.isEmpty())
        return;
    // Zeros unless the record plays, so the bars are empty after a stop instead of keeping the
    // last peaks.
    std::pair<float, float> peaks { 0.0f, 0.0f };
    if (playing() && getPeaks)
        peaks = getPeaks();
    const auto a = meterArea.toFloat();
    theme::drawInsetScreen (g, a, 3.0f);
    const float inner = a.getWidth() - 6.0f;
    if (inner <= 0.0f)
        return;
    // An area 26 wide has 20 inside, split into 9, a gap of 2, and 9. In a very narrow one nothing
    // goes negative: 7 wide has 1 inside, the gap takes it and both bars get 0.
    const float leftWidth = std::max (0.0f, inner / 2.0f - 1.0f);
    const float gap = std::min (2.0f, inner - leftWidth);
    const float height = std::max (0.0f, a.getHeight() - 6.0f);
    const juce::Rectangle<float> left (a.getX() + 3.0f, a.getY() + 3.0f, leftWidth, height);
    const juce::Rectangle<float> right (left.getRight() + gap, a.getY() + 3.0f, std::max (0.0f, inner - leftWidth - gap), height);
    const auto bar = [&g] (juce::Rectangle<float> r, float peak)
    {
        // The change to pink goes by the raw peak, not by the level deckMeterLevel() makes of it.
        theme::drawMeterBar (g, r, ears::deckMeterLevel (peak), theme::green, peak > 0.9f ? theme::pink : theme::orange);
    };
    bar (left, peaks.first);
    bar (right, peaks.second);
}
} // namespace mivodaw
