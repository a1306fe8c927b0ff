/*
 * Keeps the combo box's text and items silent towards listeners and turns its popup request into a
 * callback.
 */
#include "browser/SongPickBox.h"

SongPickBox::SongPickBox (mivodaw::studio::PanelContext& c) : context (c) {}
SongPickBox::~SongPickBox() = default;

void SongPickBox::showSong (const juce::String& name) { setText (name, juce::dontSendNotification); }

void SongPickBox::setSongs (const juce::StringArray& names)
{
    clear (juce::dontSendNotification);
    for (int i = 0; i < names.size(); ++i)
        addItem (names[i], i + 1);
}

void SongPickBox::showPopup()
{
    // Clears the combo box's menu-active flag, without which JUCE would ignore the next click.
    hidePopup();
    if (onOpen)
        onOpen();
}
