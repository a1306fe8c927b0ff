#pragma once
// The factory panel: the song as a rack of device faces. The window has two,
// the factory page and the device row under the lanes. A stub until the
// factory issue builds it: it holds the song it shows, remembers its pot
// states before the engine changes and is rebuilt after, and keeps the view
// key the pulse compares.
#include "factory/Pot.h"
#include "studio/PanelContext.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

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

    // Keeps the pots' states across an engine change.
    void rememberPotStates();
    // Builds the faces for the song and the view key; sets the built mark.
    void rebuild();

    void paint (juce::Graphics&) override;

private:
    mivodaw::studio::PanelContext& context;

    JUCE_DECLARE_NON_COPYABLE (FactoryPanel)
};
