#pragma once
// The FX rack. A stub until the rack issue builds it: it knows whose chain it
// shows and rebuilds its modules after every engine change.
#include "studio/AgentControls.h"
#include "studio/PanelContext.h"
#include <juce_gui_basics/juce_gui_basics.h>

class FxRackPanel : public juce::Component
{
public:
    explicit FxRackPanel (mivodaw::studio::PanelContext&);
    ~FxRackPanel() override;

    juce::String targetName;  // "MASTER", a track or a bus
    int targetTrack = -1;     // -1: the master
    int rebuildCount = 0;

    // Hooks the window fills (each may be empty until then).
    const mivodaw::Song* song = nullptr;
    std::function<void()> onChainChanged;
    std::function<void()> markEdited;
    std::function<mivodaw::audio::Plugin* (int slot)> pluginAt;
    std::function<void (int slot)> openFace;
    std::function<void()> onClose;
    std::function<void()> masterCheck;
    std::function<void()> autoMaster;
    std::function<void (const juce::String&)> askAbout;
    std::function<void()> pinsChanged;
    std::function<juce::Array<juce::File>()> faustFxSources;
    std::function<juce::StringArray()> knownPluginNames;

    // Points the rack at the master chain.
    void showMaster();

    // The selected slot of the chain (-1: none) and the bus the rack shows
    // (-1: a track or the master, by targetTrack).
    int selectedSlot = -1;
    int targetBus = -1;
    // What the ask's context and the pins read of the rack: its slot, its
    // target, whether it shows a song (`showing`: the page is on screen).
    void fillSelection (mivodaw::UiSelection&, bool showing) const;
    // The rack's target as the pins name it: "" without a song, "MASTER",
    // "bus:<id>" ("bus:?"), the track's name ("?").
    juce::String targetLabel() const;
    void rebuildModules();

    void paint (juce::Graphics&) override;

private:
    mivodaw::studio::PanelContext& context;

    JUCE_DECLARE_NON_COPYABLE (FxRackPanel)
};
