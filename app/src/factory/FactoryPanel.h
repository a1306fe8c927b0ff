#pragma once
// The factory panel: the song as a rack of device faces. The window has two,
// the factory page and the device row under the lanes. A stub until the
// factory issue builds it: it holds the song it shows, remembers its pot
// states before the engine changes and is rebuilt after, and keeps the view
// key the pulse compares.
#include "factory/Pot.h"
#include "studio/PanelContext.h"
#include "theme/WindowBackdrop.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <set>

namespace mivodaw
{
struct SpectrumAnalyser;
}

class FactoryPanel : public juce::Component
{
public:
    using Pot = factory::Pot;

    explicit FactoryPanel (mivodaw::studio::PanelContext&);
    ~FactoryPanel() override;

    const mivodaw::Song* song = nullptr; // the song shown; null when none
    bool built = false;                  // the built mark
    int viewMode = 0, viewTrack = 0;     // the view key it was built for
    int scopeKind = 0, scopeIndex = 0;   // 0 a track, 1 a return, 2 the master, 3 a track with its clip
    int rememberCount = 0, rebuildCount = 0;

    // As the device row under the lanes: drawn as a row, folded to a bar,
    // and the key (viewMode, viewTrack) valid until the window changes it.
    bool rowMode = false, folded = false, keyValid = false;
    const mivodaw::SpectrumAnalyser* spectrum = nullptr;

    // Hooks the panel calls (the window installs them).
    struct Hooks
    {
        std::function<void()> toggleFold, cyclePage, beforeEdit, afterEdit;
        std::function<void (int track, int clip, const juce::String& name, float value)> clipParam;
    } hooks;

    // Hooks the window fills (each may be empty until then).
    std::function<int (float* left, float* right, int count)> scopeFeed;
    std::function<void (int strip, int slot, const juce::String& name, double value)> setStripFxParam;
    std::function<void (int bus, int slot, const juce::String& name, double value)> setBusFxParam;
    std::function<juce::String()> loudnessText;
    std::function<juce::String()> titleText;
    std::function<juce::File()> receiptsFile;
    std::function<juce::String()> songName;
    // Reads the keys (track name, "|", parameter) of the pots the agent's
    // receipts of this song touched; rebuild() refills touchedPots with it.
    std::function<std::set<juce::String> (const juce::File& receipts, const juce::String& songName)> readTouchedPots;
    std::set<juce::String> touchedPots;
    std::function<mivodaw::audio::Plugin* (int track, int slot)> trackPluginAt;
    std::function<mivodaw::audio::Plugin* (int index)> masterPluginAt;
    std::function<mivodaw::audio::Plugin* (int bus, int slot)> busPluginAt;
    std::function<juce::Colour (int track)> trackColour;
    std::function<float (int track)> trackLevelDb;
    std::function<float (int bus)> busLevelDb;
    std::function<float()> masterLevelDb;
    // The reference record's curve over the mix: fills 72 band heights (0..1)
    // and answers whether there is one to draw.
    std::function<bool (float* bands72)> referenceCurve;
    std::function<void (int track, int slot)> onOpenFace;
    std::function<void (int index)> onOpenMasterFace;
    std::function<void (int bus, int slot)> onOpenBusFace;
    std::function<void (int track)> onSelectTrack;
    std::function<void (int track, double dB)> onStripGain;
    std::function<void (int track, double pan)> onStripPan;
    std::function<void (double dB)> onMasterGain;
    std::function<void (int track, int slot, const juce::String& name, double value)> onSetParam;
    std::function<void (int track, const juce::String& bus, double dB)> onPatchSend;

    // Keeps the pots' states across an engine change.
    void rememberPotStates();
    // Builds the faces for the song and the view key; sets the built mark.
    void rebuild();
    // Refills touchedPots through the providers (empty when one is missing).
    void collectTouchedPots();

    void paint (juce::Graphics&) override;
    theme::BackdropPicture picture; // as painted; on the window's backdrop while the window marks it opaque

private:
    mivodaw::studio::PanelContext& context;

    JUCE_DECLARE_NON_COPYABLE (FactoryPanel)
};
