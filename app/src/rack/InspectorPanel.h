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

    // Hooks the window fills (each may be empty until then).
    std::function<const mivodaw::Song*()> song;
    std::function<int()> selectedTrack;
    std::function<int()> thirdSelector;
    std::function<float (int lane)> laneLevelDb;
    std::function<mivodaw::audio::Plugin* (int track, int slot)> trackPluginAt;
    std::function<void (int track, int slot, const juce::String& name, double value)> setTrackParam;
    std::function<void (const juce::String&)> statusText;
    std::function<void (int track, double dB)> setStripGain;
    std::function<void (int track, double pan)> setStripPan;
    std::function<void (int track, int which)> muteOrSolo;
    std::function<void (int track, int slot, bool bypassed)> bypassFx;
    std::function<void()> deviceRow;
    std::function<void (int track, const juce::String& bus, double dB)> setSendLevel;
    std::function<void()> onClose;

    // Lets go of every engine object it holds (before a delta or a rebuild, and at shutdown).
    void forgetEngine();

    void paint (juce::Graphics&) override;

private:
    mivodaw::studio::PanelContext& context;

    JUCE_DECLARE_NON_COPYABLE (InspectorPanel)
};
