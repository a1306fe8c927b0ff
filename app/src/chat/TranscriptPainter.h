#pragma once
// The transcript's painters: every entry by kind from what layout stored, the
// selection highlight, the copied badge and toast, the empty-state hero; the
// header with the run status, and the floating status pill with the run
// animation of the chat-first view. Painting records the links, each entry's
// top and its text origin into the model. Message thread.
#include "chat/ChatModel.h"

namespace chatpaint
{
struct TranscriptView
{
    float visibleTop = 0;         // the top of the visible part (the toast sits 4 px below it)
    bool hasPlayRendered = false; // the ears card's play button is drawn only then
    juce::uint32 now = 0;
};

// The whole transcript into a content of width W = model.width.
void paintTranscript (juce::Graphics&, ChatModel&, const TranscriptView&);

// The selection highlight over one entry's rows.
void paintSelection (juce::Graphics&, const ChatModel&, const ChatModel::Entry&, int index);

// The "copied" badge at the top-right corner of an entry's box.
void paintCopiedBadge (juce::Graphics&, const ChatModel&, int index, juce::Point<float> topLeft, float width, juce::uint32 now);

struct HeaderState
{
    juce::String headerNote;
    bool scrolled = false;     // the view is not at its top
    float scrollY = 0;         // the view's y
    juce::uint32 createdMs = 0;
};

// The panel background and header (nothing at all with a floating status).
void paintPanel (juce::Graphics&, juce::Rectangle<float> bounds, const ChatModel&, const HeaderState&, bool floatingStatus,
                 juce::uint32 now);
// Its two parts: what changes only with the header note, the run state and
// the empty transcript's star (the panel keeps it as a picture; the key says
// what it shows), and the running header's sweep, clock, dots and side note.
void paintPanelStill (juce::Graphics&, juce::Rectangle<float> bounds, const ChatModel&, const HeaderState&);
std::uint64_t panelStillKey (const ChatModel&, const HeaderState&);
void paintPanelRun (juce::Graphics&, juce::Rectangle<float> bounds, const ChatModel&, juce::uint32 now);

// Whether the header shows its note (the knowledge line, "KG online"): only
// while the producer is up and idle; while it is offline an "online" beside
// "OFFLINE - restarting" would say the opposite of the truth.
bool headerNoteShows (const ChatModel&);

// The floating status: top shadow, run animation and pill.
void paintFloatingStatus (juce::Graphics&, juce::Rectangle<float> bounds, const ChatModel&, const HeaderState&, juce::uint32 now);

// True when the run animation draws at this panel size and fade.
bool runAnimationShows (float width, float height, float fade);
} // namespace chatpaint
