#pragma once
// The mixer desk. A stub until the mixer issue builds it: the window shows
// one as the mixer page and a second, docked, under the lanes.
#include "studio/PanelContext.h"
#include "theme/Spectrum.h"
#include "theme/WindowBackdrop.h"
#include <juce_gui_basics/juce_gui_basics.h>

class MixerPanel : public juce::Component
{
public:
    MixerPanel (mivodaw::studio::PanelContext&, bool docked);
    ~MixerPanel() override;

    const bool docked;

    // What the window hands the desk (each hook may be empty until then).
    const mivodaw::Song* song = nullptr;
    const mivodaw::SpectrumAnalyser* spectrum = nullptr; // the window's spectrum, drawn behind the scope
    int masterScopeMode = 0;          // 1: the stereo image
    bool signalView = false;
    std::function<void (double dB)> onMasterGain;
    std::function<float()> masterLevelDb;
    // The reference record's curve over the mix: fills 72 band heights (0..1)
    // and answers whether there is one to draw.
    std::function<bool (float* bands72)> referenceCurve;
    std::function<void()> onPinsChanged;
    std::function<mivodaw::audio::Plugin* (int track, int slot)> trackPluginAt;
    std::function<void (int track, int slot, const juce::String& name, double value)> onSetParam;
    std::function<void (int track, int parameter)> onMidiLearn;
    std::function<void (int track)> onOpenFace, onOpenRack, onRename;
    std::function<void()> onBeforeEdit, onSendsChanged, onBeforeBusEdit;
    std::function<void (const juce::String& preset)> onAddReturnBus;
    std::function<int (float* left, float* right, int count)> scopeFeed;
    std::function<void (bool open)> onSignalToggled;
    std::function<void (int mode)> onScopeModeChanged;
    std::function<void (const juce::String&)> statusText;

    void paint (juce::Graphics&) override;
    theme::BackdropPicture picture; // as painted; on the window's backdrop while the window marks it opaque

private:
    mivodaw::studio::PanelContext& context;

    JUCE_DECLARE_NON_COPYABLE (MixerPanel)
};
