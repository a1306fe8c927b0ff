// The live jam seated in the window: what the session (live/JamSession)
// reaches of the window's own - the layout and the mic seat's audio ear (the
// services' side, the header's jam column and the room log's tap with it, is
// live/LiveDesk's). The rules are live/'s.
#include "mainwindow/MainComponent.h"
#include "live/LiveDesk.h"

using namespace mivodaw;

void MainComponent::wireJamSession()
{
    // The audio ear's poll rides the jam's: an ear whose tool ended by itself turns MIC off.
    live::bindJamSession (jamSession, roomLog, studio, actions, paths.root, [this] { audioEar.poll(); });
    auto& j = jamSession;
    j.relayout = [this] { resized(); };

    // The mic seat reads the jam's facts as the session has them.
    audioEar.jamFacts = [this]
    {
        ears::JamEarFacts f;
        f.running = jamSession.running;
        f.firstPhraseMs = jamSession.firstPhraseMs;
        f.bpm = jamSession.exchange.bpm;
        f.expectedSeconds = jamSession.exchange.expectedSeconds;
        f.humanFile = jamSession.humanFile;
        return f;
    };
    audioEar.micOff = [this] { headerBar.toolbar.micButton.setToggleState (false, juce::dontSendNotification); };
    j.startAudioEar = [this] (double offsetBeat) { audioEar.start (offsetBeat); };
    j.stopAudioEar = [this] { audioEar.stop(); };
    actions.jam.mic = [this] (bool on) { audioEar.toggle (on); };
}
