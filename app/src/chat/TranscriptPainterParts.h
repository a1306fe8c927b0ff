#pragma once
// The per-kind painters the transcript loop calls, and the small drawing
// helpers they share (internal to the chat folder).
#include "chat/TranscriptPainter.h"

namespace chatpaint
{
// The theme's raised card, copied from a stored image when it is large.
void drawRaisedCard (juce::Graphics&, juce::Colour, juce::Rectangle<float>, float cornerSize, float intensity);
void fillRR (juce::Graphics&, juce::Colour, float x, float y, float w, float h, float r);
void outlineRR (juce::Graphics&, juce::Colour, float x, float y, float w, float h, float r, float thickness);
void drawText (juce::Graphics&, const juce::String&, const juce::Font&, juce::Colour, juce::Rectangle<float>, juce::Justification,
               bool ellipsis = true);
void drawRuns (juce::Graphics&, const ChatModel::Entry&, float clipBottom);
void addLink (ChatModel&, float x, float y, float w, float h, int id);

void paintToolLine (juce::Graphics&, ChatModel&, int index, float y);
void paintActChip (juce::Graphics&, ChatModel&, int index, float y);
void paintStatusLine (juce::Graphics&, ChatModel&, int index, float y);
void paintHearsCard (juce::Graphics&, ChatModel&, int index, float y, juce::uint32 now);
void paintReportCard (juce::Graphics&, ChatModel&, int index, float y, juce::uint32 now);
void paintCardBackdrop (juce::Graphics&, ChatModel&, int index, float y);
void paintLedgerEntry (juce::Graphics&, ChatModel&, int index, float y);
void paintTakeCard (juce::Graphics&, ChatModel&, int index, float y, juce::uint32 now);
void paintEarsCard (juce::Graphics&, ChatModel&, int index, float y, bool hasPlay, juce::uint32 now);
void paintBlindRound (juce::Graphics&, ChatModel&, int index, float y);
void paintHero (juce::Graphics&, ChatModel&);

// The act chip's category colour and its target's colour.
juce::Colour categoryColour (const juce::String& category);
juce::Colour targetColour (const juce::String& colourItem);
// The take card's chip colour for a chip index.
juce::Colour chipColour (int index);
// The ears card's state colour.
juce::Colour earsColour (const juce::StringArray& items);
} // namespace chatpaint
