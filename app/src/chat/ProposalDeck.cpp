#include "chat/ProposalDeck.h"
#include "theme/Painters.h"

ProposalDeck::ProposalDeck (mivodaw::studio::PanelContext& c) : context (c) {}
ProposalDeck::~ProposalDeck() = default;

void ProposalDeck::setBusy (bool on)
{
    if (on && busy)
        return; // a sweep that runs is not restarted

    busy = on;
    busyStartMs = on ? context.nowMs() : 0;
    repaint();
}

void ProposalDeck::paint (juce::Graphics& g)
{
    theme::drawPanelName (g, getLocalBounds(), "ProposalDeck", busy ? "wiring the song..." : juce::String());
}
