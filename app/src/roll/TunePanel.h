#pragma once
// The tune panel under the arrangement: the tune lab and the live retune.
// Until the piano-roll issue builds it, it is present with the four hooks the
// window fills and the two fields the 30 Hz feed animates.
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

class TunePanel : public juce::Component
{
public:
    TunePanel() { setWantsKeyboardFocus (false); }

    std::function<void (const juce::String& style, double strength, bool flag, int guideTrack, bool flag2)> runTuneLab;
    std::function<double (bool on, double amount, double retuneMs)> liveRetune;
    std::function<void (double beat)> goToBeat;
    std::function<void()> onClose;

    bool running = false;    // the tune job runs
    float spinnerPhase = 0.0f; // 0..1

private:
    JUCE_DECLARE_NON_COPYABLE (TunePanel)
};
