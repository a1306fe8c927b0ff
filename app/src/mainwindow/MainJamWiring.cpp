// The live jam seated in the window: what the session (live/JamSession)
// reaches of the window's own - the column's boxes, the band level, the JAM
// button's text, the layout and the mic seat (the services' side, the room
// log's tap with it, is live/LiveDesk's). The rules are live/'s.
#include "mainwindow/MainComponent.h"
#include "live/LiveDesk.h"

using namespace mivodaw;

void MainComponent::wireJamSession()
{
    // The audio ear's poll rides the jam's: an ear whose tool ended by itself turns MIC off.
    live::bindJamSession (jamSession, roomLog, studio, actions, paths.root, [this] { audioEar.poll(); });
    auto& j = jamSession;
    j.showButton = [this] (const juce::String& text) { headerBar.toolbar.jamButton.setButtonText (text); };
    j.relayout = [this] { resized(); };
    j.genreBoxText = [this] { return headerBar.toolbar.jamGenreBox.getText(); };
    j.vibeBoxText = [this] { return headerBar.toolbar.jamVibeBox.getText(); };
    j.songGenreBoxText = [this] { return headerBar.toolbar.genreBox.getText(); };
    j.bandLevel = [this] { return headerBar.toolbar.bandLevelSlider.getValue(); };
    j.showVibe = [this] (const juce::String& vibe)
    {
        auto& box = headerBar.toolbar.jamVibeBox;
        for (int i = 0; i < box.getNumItems(); ++i)
            if (box.getItemText (i).toLowerCase() == vibe)
                box.setSelectedItemIndex (i, juce::dontSendNotification);
    };
    j.micSeatOn = [this] { return headerBar.toolbar.micButton.getToggleState(); };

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
