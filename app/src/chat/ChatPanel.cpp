#include "chat/ChatPanel.h"
#include "base/ActivitySink.h"
#include "theme/Painters.h"

ChatPanel::ChatPanel (mivodaw::studio::PanelContext& c) : context (c) {}
ChatPanel::~ChatPanel() = default;

void ChatPanel::addLine (int role, const juce::String& text, const juce::StringArray& extras)
{
    mivodaw::activitySink().addLine (role, text, extras);
}

void ChatPanel::paint (juce::Graphics& g)
{
    theme::drawPanelName (g, getLocalBounds(), "ChatPanel", knowledgeStatus);
}
