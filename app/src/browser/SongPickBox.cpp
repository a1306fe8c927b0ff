#include "browser/SongPickBox.h"

SongPickBox::SongPickBox (mivodaw::studio::PanelContext& c) : context (c) {}
SongPickBox::~SongPickBox() = default;

void SongPickBox::showSong (const juce::String& name) { setText (name, juce::dontSendNotification); }
