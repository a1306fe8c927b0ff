#pragma once
// The visible part of the transcript kept as one opaque picture: the panel's
// still background under it and the entries over it, baked again only when
// something the painters read changes, and drawn back with one copy.
//
// The painters record the links, each entry's top and its text origin into
// the model as they draw; a picture reused unchanged leaves those as the bake
// recorded them, which is right because the signature covers every field the
// painters read (so nothing they would record can have moved). While the
// "copied" badge or toast shows (they fade out by the clock) the transcript is
// painted live. Message thread.
#include "chat/TranscriptPainter.h"
#include <cstdint>
#include <functional>

class ChatPanel;

namespace chatpaint
{
// Whether the transcript's look depends on the clock now (a badge or toast showing).
bool transcriptMovesWithClock (const ChatModel&, juce::uint32 now);

// A number that changes whenever what paintTranscript draws into `area`
// (content coordinates) could change: the view state, every entry's place and,
// for the entries that reach the area, everything drawn of them.
std::uint64_t transcriptSignature (const ChatModel&, const TranscriptView&, juce::Rectangle<int> area);

class TranscriptPicture
{
public:
    // Paints `area` of the transcript (content coordinates) into g, whose
    // clip lies within it: `paintUnder` first (it must fill the whole area
    // with opaque pixels; `underKey` changes when it does), then the entries.
    void draw (juce::Graphics& g, ChatModel&, const TranscriptView&, juce::Rectangle<int> area, std::uint64_t underKey,
               const std::function<void (juce::Graphics&)>& paintUnder);

    int bakes = 0; // pictures baked so far (each one a miss)

private:
    juce::Image image;
    std::uint64_t key = 0;
    juce::Rectangle<int> where;
    float scale = 1.0f;
};

// The picture a chat panel keeps of its transcript (while the window marks
// the panel and its transcript's content opaque).
TranscriptPicture& transcriptPictureOf (const ChatPanel&);
} // namespace chatpaint
