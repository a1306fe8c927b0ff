#include "rack/FxRackPanel.h"
#include "theme/Painters.h"

FxRackPanel::FxRackPanel (mivodaw::studio::PanelContext& c) : context (c) {}
FxRackPanel::~FxRackPanel() = default;

void FxRackPanel::showMaster()
{
    targetName = "MASTER";
    targetTrack = -1;
}

void FxRackPanel::rebuildModules()
{
    ++rebuildCount;
    repaint();
}

void FxRackPanel::paint (juce::Graphics& g) { theme::drawPanelName (g, getLocalBounds(), "FxRackPanel", targetName); }

void FxRackPanel::fillSelection (mivodaw::UiSelection& ui, bool showing) const
{
    using Target = mivodaw::UiSelection::RackTarget;
    ui.rackShowing = showing;
    ui.rackSlot = selectedSlot;
    ui.rackHasSong = song != nullptr;
    ui.rackTarget = targetBus >= 0 ? Target::bus : targetTrack < 0 ? Target::master : Target::track;
    ui.rackOwner = targetBus >= 0 ? targetBus : targetTrack;
}

juce::String FxRackPanel::targetLabel() const
{
    if (song == nullptr)
        return {};
    mivodaw::UiSelection ui;
    fillSelection (ui, true);
    return mivodaw::rackTargetLabel (*song, ui);
}
