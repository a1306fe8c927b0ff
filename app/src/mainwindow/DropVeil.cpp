/*
 * Dims the component and paints a centred panel listing the dragged files. The panel's height
 * follows from the row count alone, and paint then works down inside it: shadows, body, sheen and
 * rims first, then the title, one row a file and the closing count. Two running values, the next
 * row's top and the height still free, keep the text inside the panel.
 */
#include "mainwindow/DropVeil.h"
#include "theme/Fonts.h"
#include "theme/Palette.h"

namespace mainwindow
{
DropVeil::DropVeil() { setInterceptsMouseClicks (false, false); }

juce::Rectangle<float> DropVeil::panelBounds() const
{
    const auto b = getLocalBounds();
    // Five rows with more files behind them give 5 * 22 + 64 + 16 = 190 px. Each term is even, so
    // half the height is whole too.
    const float ph = (float) items.size() * 22.0f + 64.0f + (moreCount > 0 ? 16.0f : 0.0f);
    // The halving is done in integers, which puts the panel's edges on whole pixels: a veil 1001
    // px wide has its centre at 500 and the panel starts at 220.
    const float px = (float) (b.getX() + b.getWidth() / 2) - 280.0f;
    const float py = (float) (b.getY() + b.getHeight() / 2) - 0.5f * ph;
    return { px, py, 560.0f, ph };
}

void DropVeil::paint (juce::Graphics& g)
{
    // With no rows even the dimming is skipped, whatever moreCount says.
    if (items.empty())
        return;
    g.fillAll (juce::Colours::black.withAlpha (0.3f));
    const auto panel = panelBounds();
    const float px = panel.getX(), py = panel.getY(), ph = panel.getHeight();
    auto nz = [] (float v) { return v > 0.0f ? v : 0.0f; };

    g.setColour (juce::Colours::black.withAlpha (0.24f));
    // The two black shapes lie under the body, so just their edges show: this one reaches 2 px out
    // at the sides and 6 px below, the next about 2 px below.
    g.fillRoundedRectangle (px - 2.0f, py + 2.0f, 564.0f, nz (ph + 4.0f), 12.0f);
    g.setColour (juce::Colours::black.withAlpha (0.4f));
    g.fillRoundedRectangle (px - 0.5f, py + 1.1f, 561.0f, nz (ph + 1.0f), 10.5f);
    g.setGradientFill (juce::ColourGradient (theme::base5.brighter (0.13f), px, py, theme::base5.darker (0.09f), px, py + ph, false));
    g.fillRoundedRectangle (px, py, 560.0f, ph, 10.0f);
    // The sheen covers 28% of a low panel, about 24 px of the 86 px that one row needs, and stops
    // growing at 40 px.
    const float sh = std::min (40.0f, ph * 0.28f);
    juce::Path sheen;
    sheen.addRoundedRectangle (px, py, 560.0f, sh, 10.0f, 10.0f, true, true, false, false);
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.055f), px, py,
                                             juce::Colours::white.withAlpha (0.0f), px, py + sh, false));
    g.fillPath (sheen);
    g.setColour (juce::Colours::white.withAlpha (0.13f));
    // The half-pixel inset centres the 1 px stroke on a pixel row, so it stays sharp and within
    // the body.
    g.drawRoundedRectangle (px + 0.5f, py + 0.5f, 559.0f, nz (ph - 1.0f), 10.0f, 1.0f);
    g.setColour (juce::Colours::white.withAlpha (0.2f));
    g.drawHorizontalLine ((int) py + 1, px + 8.0f, px + 552.0f);
    g.setColour (theme::accent.withAlpha (0.35f));
    g.drawRoundedRectangle (px + 0.6f, py + 0.6f, 558.8f, nz (ph - 1.2f), 10.0f, 1.2f);

    const float tx = px + 18.0f;
    float rowY = py + 12.0f;
    // Height left between the 12 px insets. Each line below takes the smaller of its own height
    // and this, then subtracts it, so a row added without that step would push later text out of
    // the panel.
    float avail = nz (ph - 24.0f);
    g.setColour (theme::text.withAlpha (0.9f));
    g.setFont (theme::fontOf (10.0f, juce::Font::bold).withExtraKerningFactor (0.09f));
    const float th = std::min (avail, 20.0f);
    const juce::String title = overChat       ? "DROP ON THE CHAT - ANY FILE BECOMES AGENT CONTEXT"
                               : audioIncoming ? "DROP ANYWHERE - AUDIO LANDS ON THE LANE UNDER THE HAND"
                                               : "DROP ANYWHERE - I WILL ROUTE IT";
    g.drawText (title, juce::Rectangle<int> (juce::roundToInt (tx), juce::roundToInt (rowY), 524, juce::roundToInt (th)),
                juce::Justification::centredLeft, true);
    avail -= th;
    const float gap = std::min (avail, 6.0f);
    rowY += th + gap;
    avail -= gap;

    for (const auto& item : items)
    {
        const float rh = std::min (avail, 22.0f);
        // Over the chat the row's own route is ignored: a file that could not be routed still gets
        // the normal colours and the attach text.
        const bool normal = overChat || item.routable;
        g.setFont (theme::fontOf (11.0f, juce::Font::bold));
        g.setColour (normal ? theme::text : theme::pink.withAlpha (0.9f));
        g.drawText (item.name, juce::Rectangle<int> (juce::roundToInt (tx), juce::roundToInt (rowY), 190, juce::roundToInt (rh)),
                    juce::Justification::centredLeft, true);
        g.setFont (theme::fontOf (10.5f));
        g.setColour (normal ? theme::textFaint : theme::pink.withAlpha (0.75f));
        // The name's 190 px and the route's 334 px fill the 524 px between the panel's 18 px side
        // margins.
        g.drawText ("-> " + (overChat ? juce::String ("attach to the chat (agent context)") : item.route),
                    juce::Rectangle<int> (juce::roundToInt (tx + 190.0f), juce::roundToInt (rowY), 334, juce::roundToInt (rh)),
                    juce::Justification::centredLeft, true);
        rowY += rh;
        avail -= rh;
    }

    if (moreCount > 0)
    {
        g.setColour (theme::textFaint);
        g.setFont (theme::uiFont (10.0f));
        g.drawText ("... and " + juce::String (moreCount) + " more",
                    juce::Rectangle<int> (juce::roundToInt (tx), juce::roundToInt (rowY), 524, (int) std::min (avail, 16.0f)),
                    juce::Justification::centredLeft, true);
    }
}
} // namespace mainwindow
