#include "lanes/Ruler.h"
#include "theme/Fonts.h"
#include "theme/Palette.h"

Ruler::Ruler (mivodaw::studio::PanelContext& c) : context (c) {}

Ruler::~Ruler() = default;

double Ruler::beatAt (float x) const
{
    return viewStartBeat + (x - (float) plotInset) / std::max (1.0e-6, pixelsPerBeat);
}

void Ruler::mouseDown (const juce::MouseEvent& e)
{
    if (onSeek && e.position.x >= (float) plotInset)
        onSeek (std::max (0.0, beatAt (e.position.x)));
}

void Ruler::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& d)
{
    if (onWheel)
        onWheel (beatAt (e.position.x), d.deltaY != 0.0f ? d.deltaY : -d.deltaX, e.mods.isCtrlDown());
}

void Ruler::paint (juce::Graphics& g)
{
    g.fillAll (theme::base2);
    g.setColour (theme::textFaint);
    g.setFont (theme::monoFont (10.0f));
    const double ppb = std::max (1.0e-6, pixelsPerBeat);
    const int stepBars = ppb * 4 >= 40 ? 1 : ppb * 16 >= 40 ? 4 : 16;
    const int firstBar = std::max (0, (int) (viewStartBeat / 4.0) / stepBars * stepBars);
    for (int bar = firstBar;; bar += stepBars)
    {
        const float x = (float) plotInset + (float) ((bar * 4.0 - viewStartBeat) * ppb);
        if (x > (float) getWidth())
            break;
        if (x < (float) plotInset)
            continue;
        g.fillRect (x, (float) getHeight() - 8.0f, 1.0f, 8.0f);
        g.drawText (juce::String (bar + 1), juce::Rectangle<float> (x + 3.0f, 0.0f, 40.0f, (float) getHeight() - 4.0f),
                    juce::Justification::centredLeft, false);
    }
    if (playheadBeat >= 0.0)
    {
        g.setColour (theme::accent);
        g.fillRect ((float) xOf (playheadBeat), 0.0f, 1.0f, (float) getHeight());
    }
}
