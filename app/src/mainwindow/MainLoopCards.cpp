// The loop lab's cards: the agent's loop variations (song files named by a
// "loops" event) as a row of buttons beside the chat, one to audition each,
// then "-> Song", "Keep" and "X". Auditioning plays the variation's own
// edit in place of the song; "X" takes the cards away, stops and puts the
// edited song back in the engine.
#include "mainwindow/MainComponent.h"
#include "browser/Library.h"

void MainComponent::wireLoopCards()
{
    studio.agentHooks.onLoopItems = [this] (const juce::StringArray& items)
    {
        loopNames = items;
        buildLoopCards();
    };
    // "-> Song" and "Keep" go through the library (placeLoopHook and
    // keepLoopHook, MainLibraryWiring.cpp).
}

void MainComponent::buildLoopCards()
{
    for (auto* card : loopCards)
        removeChildComponent (card);
    loopCards.clear();
    auditionedLoop = -1;

    const auto add = [this] (const juce::String& text, std::function<void()> click) {
        auto* b = loopCards.add (new juce::TextButton (text));
        b->onClick = std::move (click);
        addAndMakeVisible (b);
        return b;
    };
    for (int i = 1; i <= loopNames.size(); ++i)
    {
        auto* b = add ("Loop " + juce::String (i) + "  >", [this, i] { auditionLoop (i - 1); });
        b->setClickingTogglesState (false);
    }
    if (! loopNames.isEmpty())
    {
        // Placing and closing delete the cards: not from inside a card's own click.
        const auto later = [this] (void (MainComponent::*step)()) {
            return [window = juce::Component::SafePointer<MainComponent> (this), step] {
                juce::MessageManager::callAsync ([window, step] {
                    if (window != nullptr)
                        (window.getComponent()->*step)();
                });
            };
        };
        add ("-> Song", later (&MainComponent::placeAuditionedLoop));
        add ("Keep", [this] { keepAuditionedLoop(); })->setTooltip ("save the auditioned loop to the crate (with its prompt provenance)");
        add ("X", later (&MainComponent::dismissLoopCards));
    }
    resized();
    repaint();
}

void MainComponent::auditionLoop (int index)
{
    if (! juce::isPositiveAndBelow (index, loopNames.size()))
        return;
    mivodaw::Song loop;
    double beats = 0.0;
    if (! libraryOps.readLoop (mivodaw::browser::loopSongFile (paths.root, loopNames[index]), loop, beats))
        return;
    endLoopAudition();
    auditionLoopSong (loop, beats);
    for (int i = 0; i < loopNames.size() && i < loopCards.size(); ++i)
        loopCards[i]->setToggleState (i == index, juce::dontSendNotification);
    auditionedLoop = index;
    setStatus ("auditioning loop " + juce::String (index + 1) + " (looping)");
}

void MainComponent::placeAuditionedLoop()
{
    if (auditionedLoop < 0 || auditionedLoop >= loopNames.size())
    {
        logLine ("[ui] audition a loop first, then place it");
        return;
    }
    const auto file = mivodaw::browser::loopSongFile (paths.root, loopNames[auditionedLoop]);
    if (placeLoopHook)
        placeLoopHook (file);
    dismissLoopCards();
    setStatus ("back to " + session.songName); // the song plays again where the loop did
}

void MainComponent::keepAuditionedLoop()
{
    if (auditionedLoop < 0 || auditionedLoop >= loopNames.size())
    {
        logLine ("[ui] audition a loop first, then Keep it");
        return;
    }
    if (keepLoopHook)
        keepLoopHook (mivodaw::browser::loopSongFile (paths.root, loopNames[auditionedLoop]));
}

// The cards go (the last first), the audition ends without the message that
// returns from a loop, playback stops and the edited song is the engine's again.
void MainComponent::dismissLoopCards()
{
    loopNames.clear();
    for (int i = loopCards.size(); --i >= 0;)
    {
        removeChildComponent (loopCards[i]);
        loopCards.remove (i);
    }
    loopAuditionActive = false;
    auditionedLoop = -1;
    stopPlayback();
    headerBar.playButton.setButtonText ("Play");
    engineLink.rebuildEngine (session.song);
    resized();
    repaint();
}
