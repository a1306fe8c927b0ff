// The producer's desk (chat/ProducerDesk) binds itself; the window only
// fills the seams that are its own: the header's buttons, its overlay fade,
// the middle of the window for a menu, the header's status line while a job
// runs there.
#include "mainwindow/MainComponent.h"

using namespace mivodaw;

void MainComponent::wireConnectors()
{
    chat::ConnectorSeams seams;
    seams.connectButton = &headerBar.connectButton;
    seams.exportButton = &headerBar.exportButton; // the export menu (MainMenuWiring.cpp)
    seams.fadeIn = [this] (juce::Component& overlay) { fadeInOverlay (overlay); };
    // In the middle of the window (aimed at the whole window it would open under it).
    seams.menuArea = [this]
    {
        const auto centre = localPointToGlobal (getLocalBounds().getCentre());
        return juce::Rectangle<int> { centre.x, centre.y, 1, 1 };
    };
    // While a job runs the header paints the job where the status line was.
    seams.jobShownInHeader = [this]
    {
        if (headerBar.statusLabel.getText().isNotEmpty())
        {
            headerBar.statusLabel.setText ({}, juce::dontSendNotification);
            repaint (layout.statusInStrip ? layout.headerInfoRect : headerBar.statusLabel.getBounds().expanded (6));
        }
    };
    producerDesk.bindConnectors (std::move (seams));
}
