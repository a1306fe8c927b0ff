#pragma once
// The inspector column. A stub until the rack issue builds it: it caches
// parameter references of the live edit, which it forgets before every engine
// change.
#include "studio/PanelContext.h"
#include <juce_gui_basics/juce_gui_basics.h>

class InspectorPanel : public juce::Component
{
public:
    explicit InspectorPanel (mivodaw::studio::PanelContext&);
    ~InspectorPanel() override;

    std::vector<mivodaw::audio::AutomatableParameter*> cachedParameters;
    int selectedIndex = -1;
    juce::String cachedText;
    int frameCounter = 999;

    // Lets go of every engine object it holds (before a delta or a rebuild, and at shutdown).
    void forgetEngine();

    void paint (juce::Graphics&) override;

private:
    mivodaw::studio::PanelContext& context;

    JUCE_DECLARE_NON_COPYABLE (InspectorPanel)
};
