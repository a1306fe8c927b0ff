#pragma once
// The deck of the take under review: the strip where the user decides about a
// take while it streams, waits on the stand or is auditioned. It paints what
// the take is (loudness and the MATCH jewel, the producer's checks, span,
// counts, hunk walker, track chips, sections), lays out the verdict buttons
// and the verification badge it is handed (the window owns them), and owns
// the PASS note box with its reason chips and the take items bar. Its data
// and rules are chat/DeckModel; the pulse runs its fades (chat/DeckFeed, the
// fields below under "the window's feed"). Message thread.
#include "chat/DeckModel.h"
#include "chat/PropItemsBar.h"
#include "studio/PanelContext.h"
#include "studio/SpanJump.h"
#include <juce_gui_basics/juce_gui_basics.h>

class ProposalDeck : public juce::Component, public mivodaw::chat::DeckData
{
public:
    explicit ProposalDeck (mivodaw::studio::PanelContext&);
    ~ProposalDeck() override;

    // The window's widgets the deck lays out (not owned). Only those that are
    // the deck's children are placed by its layout; the others only shape it.
    void attach (juce::Component& badge, juce::Button& audition, juce::Button& explain, juce::Button& keep, juce::Button& pass);
    juce::Component* badge = nullptr;
    juce::Button *auditionButton = nullptr, *explainButton = nullptr, *keepButton = nullptr, *passButton = nullptr;

    PropItemsBar itemsBar;
    // The PASS note box. A text box takes ctrl+Backspace for itself (one
    // word back); the keys it is asked about first (the PASS command's own,
    // so its second press passes) go to `onCommandKey` before it.
    struct NoteBox : juce::TextEditor
    {
        std::function<bool (const juce::KeyPress&)> onCommandKey;
        bool keyPressed (const juce::KeyPress& key) override
        {
            return (onCommandKey && onCommandKey (key)) || juce::TextEditor::keyPressed (key);
        }
    } noteBox;

    // Callbacks (each skipped when empty).
    std::function<void (const juce::String& text)> onNote;      // Enter in the box, or a reason chip
    std::function<void()> onLayoutChanged;                      // the window lays out again
    std::function<void (int step)> onWalkHunk;                  // "<" -1, ">" +1
    std::function<void (double startBeat, double endBeat)> onShowSpan;
    std::function<void()> onToggleLevelMatch;
    std::function<void()> onNoteClosed;                         // the note box closed (Escape, a new mode)

    // Opens the note box (the PASS actions): it fades in, takes the keys, and
    // the deck takes clicks for its reason chips while it is open.
    void openNote();
    // Escape in the note box: closes it, empties it, the deck stops taking clicks.
    void closeNote();

    // The one place that decides the deck's mode from the take's state; true
    // when the window must lay out again (the deck came up or went).
    bool refreshMode (int wantedMode);

    // The end of a fade-out the window's feed ran: mode 0, one window relayout.
    void fadeOutDone();

    // What the deck shows at the clock's now when it paints (tests set it).
    bool stillMode; // snapshots: no motion, every fade at its end

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseUp (const juce::MouseEvent&) override;

    //==============================================================================
    // The song opening's busy sweep and the agent run's seconds.
    bool busy = false;
    juce::uint32 busyStartMs = 0;
    bool& runSecondsValid { runClockShown };
    void setBusy (bool on);
    double earsLufs = 999.0; // the last ears loudness; 900 and above: none

    // The same state under the names the window's feed and older wiring use.
    int& state { mode };
    int cardCount = 0; // something to show: the feed fades and repaints the deck
    bool& closing { fadingOut };
    bool& closedHookFired { relaidOut };
    juce::uint32& closingStartMs { fadeOutAt };
    juce::uint32& shownMs { shownAt };
    std::function<void()> onClosed; // the feed's end of a fade-out
    float& glowLevel { flash };
    juce::uint32& glowStartMs { flashAt };
    int& idleRepaints { repaintTick };
    bool& ticked { animate };
    std::function<void (const juce::String&)>& onPassWithReason { onNote };
    std::function<void()>& onRelayout { onLayoutChanged };
    std::function<void (int)>& onWalkToHunk { onWalkHunk };
    std::function<void (double, double)>& onShowTakeSpan { onShowSpan };
    std::function<void()>& onLevelMatch { onToggleLevelMatch };

    // Paints at a given time (tests), as paint does at the clock's now.
    void paintAt (juce::Graphics&, juce::uint32 now);

private:
    mivodaw::studio::PanelContext& context;
    bool animated() const { return animate && ! stillMode; }

    JUCE_DECLARE_NON_COPYABLE (ProposalDeck)
};

namespace mivodaw::chat
{
// The span jump's self-test over this deck: the span it is given and shows,
// its chip's click, the take it forgets; the canvas's first beat and the play
// position read from the services.
studio::SpanJumpRig spanJumpRig (ProposalDeck&, studio::PanelContext&);
} // namespace mivodaw::chat
