#pragma once
// The chat panel: the conversation with the producer. The transcript (the
// entries, their layout, selection and links) is the plain ChatModel; the
// panel shows it in a viewport that stays pinned to the newest entry, with a
// "latest" pill when the user has scrolled away, draws the header with the
// run status (or the floating pill in the chat-first view), runs its 24 Hz
// timer, and routes the mouse, the keys and the transcript menu to the model.
// It is the chat sink the agent link and the activity sink reach. Message
// thread.
#include "chat/ChatModel.h"
#include "chat/TranscriptPicture.h"
#include "studio/ChatSink.h"
#include "studio/PanelContext.h"
#include "theme/UiClock.h"
#include "theme/WindowBackdrop.h"
#include <juce_gui_basics/juce_gui_basics.h>

class ChatPanel : public juce::Component, public mivodaw::studio::ChatSink, private juce::Timer
{
public:
    using Entry = ChatModel::Entry;

    explicit ChatPanel (mivodaw::studio::PanelContext&);
    ~ChatPanel() override;

    //==============================================================================
    // Adding to the transcript (the chat sink, and the activity channel by prefix).
    void addLine (int kind, const juce::String& text, const juce::StringArray& items = {}) override;
    void markVariantPicked (const juce::String& label) override { model.markVariantPicked (label); }
    void setStreamingText (const juce::String& text, bool thinking) override;
    void setEntryLevels (int kind, const std::vector<float>& levels) override;
    void addCard (std::unique_ptr<juce::Component> card, int height) override;
    void setBusy (bool) override;
    void logLine (const juce::String& line) { model.logLine (line); }
    void addFinalReply (const juce::String& text) { model.addFinalReply (text); }
    void appendEntry (int kind, const juce::String& text, const juce::StringArray& items = {}) { model.appendEntry (kind, text, items); }
    void clearTranscript() { model.clearTranscript(); }
    void toggleTurnFold (int turn) { model.toggleTurnFold (turn); }
    void layoutAllEntries() { model.layoutAllEntries(); }
    void layoutEntries();

    // The actions behind the transcript's links (the window installs them).
    std::function<void()> onAudition, onKeep, onPass, onPlayRenderedTake, onRetry;
    std::function<void (int)> onMakeTrack;
    std::function<void (const juce::String&)> onPlayBlindTake, onPickVariant;
    std::function<void (juce::Component* card)> onCardRemoved; // before the panel deletes a card

    // The run and the transcript state callers read and set.
    ChatModel model;
    std::vector<Entry>& entries { model.entries };
    bool& busy { model.busy };
    bool& offline { model.offline };
    bool& planGuard { model.planGuard };
    juce::String& planText { model.planText };
    juce::StringArray& planSteps { model.planSteps };
    std::set<int>& planDone { model.planDone };
    juce::String headerNote;
    bool floatingStatus = false;
    bool pinned = true;
    const juce::uint32 createdMs;

    juce::String elapsedText() const { return model.elapsedText (theme::nowMs()); }

    //==============================================================================
    class JumpPill : public juce::Button
    {
    public:
        JumpPill() : juce::Button ("latest") {}
        void paintButton (juce::Graphics&, bool over, bool down) override;
    };

    class PinViewport : public juce::Viewport
    {
    public:
        std::function<void()> onScroll;
        bool suppress = false;
        void visibleAreaChanged (const juce::Rectangle<int>&) override;
    };

    class Content : public juce::Component
    {
    public:
        explicit Content (ChatPanel& owner);
        ChatPanel& owner;
        void paint (juce::Graphics&) override;
        void mouseMove (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        bool keyPressed (const juce::KeyPress&) override;
        void showContextMenu (const juce::MouseEvent&);
    };

    JumpPill pill;
    PinViewport viewport;
    Content content { *this };

    void paint (juce::Graphics&) override;
    theme::BackdropPicture picture; // the still background and header; on the window's backdrop while the window marks it opaque
    mutable chatpaint::TranscriptPicture transcriptPicture; // the visible transcript (see transcriptPictureOf)
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

    // The pin check (the viewport's scroll callback) and the pill's jump.
    void pinCheck();
    void jumpToLatest();

    // Opens the transcript menu (tests replace it; the real one is a popup).
    std::function<void (const std::vector<ChatModel::MenuItem>&, std::function<void (int)>)> showMenu;

private:
    void timerCallback() override;
    void wakeTicks();
    mivodaw::studio::PanelContext& context;

    JUCE_DECLARE_NON_COPYABLE (ChatPanel)
};
