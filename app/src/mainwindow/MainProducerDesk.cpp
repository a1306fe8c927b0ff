// The producer's desk (chat/ProducerDesk) binds itself and seats the
// talkback row in the window; the window only fills the seams that are its
// own: the header's buttons and talkback row, its overlay fade, the header's
// status line while a job runs there, where the roll and the lanes stand.
#include "mainwindow/MainComponent.h"

using namespace mivodaw;

void MainComponent::wireConnectors()
{
    chat::ConnectorSeams seams;
    seams.connectButton = &headerBar.connectButton;
    seams.exportButton = &headerBar.exportButton; // the export menu (MainMenuWiring.cpp)
    seams.window = this;
    seams.fadeIn = [this] (juce::Component& overlay) { fadeInOverlay (overlay); };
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

void MainComponent::wireGenreAndVerbs()
{
    auto& t = headerBar.toolbar;
    chat::TalkbackSeams seams;
    seams.window = this; // the row's controls are the window's children
    // The inline ask's places: the roll's corner and the lanes' beats in the window.
    seams.askPlaces = [this] (studio::InlineAskInput& in)
    {
        in.rollVisible = pianoRoll.isVisible();
        in.rollSelected = pianoRoll.selection.size();
        in.rollTopLeft = getLocalPoint (&pianoRoll, juce::Point<int>());
        in.laneCount = lanes.size();
        in.laneAt = [this] (int lane, std::optional<double> beat)
        {
            auto* l = lanes[lane];
            const int x = beat ? (int) l->beatToX (*beat) : l->getWidth() / 2;
            return getLocalPoint (l, juce::Point<int> (x, 0));
        };
        in.windowWidth = getWidth();
        in.windowHeight = getHeight();
    };
    producerDesk.bindGenreAndVerbs ({ &t.genreBox, &t.makeButton, &t.humButton, &t.restyleButton, &t.verbButtons, &t.colorButtons,
                                      &t.sendButton, &t.attachButton, &t.askBox, &t.askOpen },
                                    std::move (seams));
}
