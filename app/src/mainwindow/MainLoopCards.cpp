// The loop lab's cards: the agent's loop variations (song files named by a
// "loops" event) as a row of buttons beside the chat, one to audition each,
// then "-> Song", "Keep" and "X". Auditioning plays the variation's own
// edit in place of the song; "X" takes the cards away, stops and puts the
// edited song back in the engine.
#include "mainwindow/MainComponent.h"
#include "audioengine/Edit.h"
#include "audioengine/TransportControl.h"
#include "bridge/BridgeRoutines.h"
#include "lanes/LoopPlacing.h"
#include "agentlink/SongFiles.h"
#include "base/ActivitySink.h"
#include "studio/IndexRemap.h"
#include "song/SongFile.h"
#include "studio/Positions.h"
#include "studio/ProducerSongs.h"

namespace
{
// A variation's file, only for a plain name (none for any other: the event
// tail refuses those already).
juce::File loopFileFor (const juce::File& root, const juce::String& name)
{
    if (! mivodaw::isSongNameToken (name))
        return {};
    return root.getChildFile ("songs").getChildFile (name + ".json");
}

// A variation is the producer's file: a plain file of the songs folder, a
// few bars, within the song limits.
bool readLoop (const juce::File& root, const juce::File& file, mivodaw::Song& loop)
{
    auto read = mivodaw::studio::readProducerSong (file, root.getChildFile ("songs"), mivodaw::studio::maxLoopBytes);
    if (! read.ok)
    {
        mivodaw::logLine (read.refused ? "[ui] bad loop file: " + read.refusal : juce::String ("[ui] bad loop file"));
        return false;
    }
    loop = std::move (read.song);
    return true;
}

// The edit just built from the variation plays it whole, looping, from its
// start. The Loop button's range stays as it is: the rebuild from the song
// that ends the audition puts it back on the transport.
void playWholeLooped (mivodaw::studio::EngineLink& link, const mivodaw::Song& loop)
{
    auto* edit = link.getEdit();
    if (edit == nullptr)
        return;
    auto& transport = edit->getTransport();
    transport.ensureContextAllocated();
    const double end = edit->tempoSequence.toTime (mivodaw::studio::songToEngineBeats (loop, std::max (0.0, mivodaw::songLengthInBeats (loop))));
    if (end > 0.0)
        transport.setLoopRange ({ 0.0, end });
    transport.setLooping (end > 0.0);
    transport.setPosition (0.0);
    transport.play (false);
    if (link.onPlayStateChanged)
        link.onPlayStateChanged (true);
}
} // namespace

void MainComponent::wireLoopCards()
{
    studio.agentHooks.onLoopItems = [this] (const juce::StringArray& items)
    {
        loopNames = items;
        buildLoopCards();
    };
    // "-> Song": the variation's tracks go in after the song's, tiled across
    // it, as one undo step; saved, the engine by delta (a rebuild when
    // refused), the lanes rebuilt. Keeping a loop in the crate is the
    // crate's own (keepLoopHook, filled where the crate is built).
    placeLoopHook = [this] (const juce::File& file)
    {
        loopAuditionActive = false;
        mivodaw::Song loop;
        if (! readLoop (paths.root, file, loop))
            return;
        auto next = session.song;
        const int at = (int) next.tracks.size();
        const int added = mivodaw::lanes::placeLoopTracks (next, loop, mivodaw::songLengthInBeats (loop),
                                                           mivodaw::songLengthInBeats (session.song));
        // The bus rows move down past the new tracks; their mute and solo go with them.
        for (int i = 0; i < added; ++i)
            mivodaw::studio::followTrackChange (engineLink, { mivodaw::studio::IndexChange::Kind::insertion, at + i, 0 });
        session.commit (std::move (next), "place a loop",
                        { mivodaw::studio::AfterEdit::Save::now, mivodaw::studio::AfterEdit::Engine::onShow,
                          mivodaw::studio::AfterEdit::Lanes::rebuild });
        logLine ("[ui] loop placed as new tracks, tiled across the song - edit like anything else");
    };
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
    if (! readLoop (paths.root, loopFileFor (paths.root, loopNames[index]), loop))
        return;
    if (engineLink.isPlaying())
        engineLink.stopPlayback();
    engineLink.rebuildEngine (loop); // the variation's own edit, in place of the song
    loopAuditionActive = true;
    for (int i = 0; i < loopNames.size() && i < loopCards.size(); ++i)
        loopCards[i]->setToggleState (i == index, juce::dontSendNotification);
    auditionedLoop = index;
    playWholeLooped (engineLink, loop); // over the variation, not the song's loop
    playButton.setButtonText ("Stop");
    setStatus ("auditioning loop " + juce::String (index + 1) + " (looping)");
}

void MainComponent::placeAuditionedLoop()
{
    if (auditionedLoop < 0 || auditionedLoop >= loopNames.size())
    {
        logLine ("[ui] audition a loop first, then place it");
        return;
    }
    const auto file = loopFileFor (paths.root, loopNames[auditionedLoop]);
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
        keepLoopHook (loopFileFor (paths.root, loopNames[auditionedLoop]));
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
    playButton.setButtonText ("Play");
    engineLink.rebuildEngine (session.song);
    resized();
    repaint();
}
