#pragma once
// The import and export bay over the whole window. A stub until the agent
// link's issue builds it; the window lays it out and keeps it hidden.
#include "studio/PanelContext.h"
#include <juce_gui_basics/juce_gui_basics.h>

class ConnectorBay : public juce::Component
{
public:
    explicit ConnectorBay (mivodaw::studio::PanelContext&);
    ~ConnectorBay() override;

    std::function<void()> onClose;
    void paint (juce::Graphics&) override;

private:
    mivodaw::studio::PanelContext& context;

    JUCE_DECLARE_NON_COPYABLE (ConnectorBay)
};
