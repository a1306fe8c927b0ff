#pragma once
// The mixer desk. A stub until the mixer issue builds it: the window shows
// one as the mixer page and a second, docked, under the lanes.
#include "studio/PanelContext.h"
#include <juce_gui_basics/juce_gui_basics.h>

class MixerPanel : public juce::Component
{
public:
    MixerPanel (mivodaw::studio::PanelContext&, bool docked);
    ~MixerPanel() override;

    const bool docked;

    void paint (juce::Graphics&) override;

private:
    mivodaw::studio::PanelContext& context;

    JUCE_DECLARE_NON_COPYABLE (MixerPanel)
};
