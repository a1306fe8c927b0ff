#pragma once
// The agent column's bottom: from the socket row up, the reference deck, the
// prompt row, the attachment tray, the verb row and the context tray, with
// the composer card behind the prompt row and the rows above it. A plain
// function of the column rectangle and the wanted heights.
//
// Every row is placed at a height it can live with or not at all: a column
// too short for all of them never squeezes a row under its controls (they
// would be drawn over the row above). The transcript above gives way first;
// then the prompt row drops to its one-line height; then the deck falls back
// from its tall comparison form to its loaded form, so the whole composer
// card keeps its place; after that the rows that still do not fit are left
// out from the top down: context tray, verbs, attachments (a row left out
// takes those above it along), then the prompt row, and the deck itself. The
// socket row stays only while the deck fits above it.
#include <juce_graphics/juce_graphics.h>

namespace mivodaw::chat
{
struct ComposerInputs
{
    juce::Rectangle<int> column;   // the column left below its top chips
    bool socketRow = false;        // the socket row is wanted (a big window)
    int deckHeight = 44;           // 44 empty, 104 loaded, 152 compared
    int promptTextHeight = 0;
    int attachTrayHeight = 0;      // 0 with no attachments
};

struct ComposerLayout
{
    juce::Rectangle<int> portalFoot, referencePlayer;
    juce::Rectangle<int> promptRow, sendButton, voiceMicButton, attachButton, promptBox;
    juce::Rectangle<int> attachTray;
    juce::Rectangle<int> genreBox, makeButton, humButton, bringSongButton, finishButton, producerMenuButton;
    juce::Rectangle<int> contextTray;
    juce::Rectangle<int> agentCard;  // the composer card: context tray down to the prompt row
    juce::Rectangle<int> rest;       // what is left of the column above (the transcript's)
};

constexpr int socketRowHeight = 46, verbRowHeight = 30, contextRowHeight = 24, cardGap = 6;
constexpr int promptRowMin = 50, promptRowMax = 58;
constexpr int deckLoadedHeight = 104;

ComposerLayout layoutComposer (const ComposerInputs& in);
} // namespace mivodaw::chat
