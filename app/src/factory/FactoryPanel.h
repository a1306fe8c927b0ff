#pragma once
// The factory panel: the song as a rack of device faces. The window has two,
// the factory page and the device row under the lanes. A stub until the
// factory issue builds it: it holds the song it shows, remembers its pot
// states before the engine changes and is rebuilt after, and keeps the view
// key the pulse compares.
#include "factory/Pot.h"
#include "studio/PanelContext.h"
#include <juce_gui_basics/juce_gui_basics.h>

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

    // Keeps the pots' states across an engine change.
    void rememberPotStates();
    // Builds the faces for the song and the view key; sets the built mark.
    void rebuild();

    void paint (juce::Graphics&) override;

private:
    mivodaw::studio::PanelContext& context;

    JUCE_DECLARE_NON_COPYABLE (FactoryPanel)
};
