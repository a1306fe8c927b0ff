// The producer's desk (chat/ProducerDesk) binds itself; the window only
// fills the seams that are its own: the header's buttons and talkback row,
// the seats of its children, its overlay fade, the middle of the window for
// a menu, the keys back after the ask box, the header's status line while a
// job runs there.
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

void MainComponent::wireGenreAndVerbs()
{
    auto& t = headerBar.toolbar;
    chat::TalkbackRow row;
    row.genreBox = &t.genreBox;
    row.makeButton = &t.makeButton;
    row.humButton = &t.humButton;
    row.restyleButton = &t.restyleButton;
    row.verbButtons = &t.verbButtons;
    row.colorButtons = &t.colorButtons;
    row.sendButton = &t.sendButton;
    row.attachButton = &t.attachButton;
    row.askBox = &t.askBox;
    row.askOpen = &t.askOpen;
    chat::TalkbackSeams seams;
    seams.seat = [this] (juce::Component& c, bool shown)
    {
        if (shown)
            addAndMakeVisible (c);
        else
            addChildComponent (c);
    };
    seams.relayout = [this] { resized(); };
    seams.askClosed = [this]
    {
        if (isShowing())
            grabKeyboardFocus();
        repaint();
    };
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
    producerDesk.bindGenreAndVerbs (row, std::move (seams));
}
