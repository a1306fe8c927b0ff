// The window's controls that talk to the producer: retry and Explain, the
// panels' asks, the zero-token MAKE, HUM, "-> Song", the start cards and
// PICK, the stems import, the voice warm-up and its messages, the roll's
// humanize kernel and the preset browser's choice. Each is the agent link's
// own landed logic (AgentLink, AgentVerbs, the voice commands, the roll
// kernel); the request names the song on show now.
#include "studio/WindowActions.h"
#include "agentlink/RollKernel.h"
#include "agentlink/VoiceCommands.h"

namespace mivodaw::studio
{
void WindowActions::retryAskAction()
{
    traced ("retryAskAction");
    studio.agent.setSongName (studio.songSession.songName);
    studio.agent.retryLastAsk();
}

void WindowActions::explainTakeAction()
{
    traced ("explainTakeAction");
    studio.agent.setSongName (studio.songSession.songName);
    studio.agent.explainTake();
}

void WindowActions::askAboutAction (const juce::String& text)
{
    traced ("askAboutAction");
    if (text.trim().isEmpty())
        return;
    studio.agent.setSongName (studio.songSession.songName);
    studio.agent.askAboutMaster (text);
}

void WindowActions::sendTextAction (const juce::String& text)
{
    traced ("sendTextAction");
    if (text.trim().isEmpty())
        return;
    studio.agent.setSongName (studio.songSession.songName);
    studio.agentHooks.setPromptText (text); // the box shows what goes out
    studio.agent.sendPrompt (text, false);
}

void WindowActions::audioToMidiButtonAction()
{
    traced ("audioToMidiButtonAction");
    studio.agent.setSongName (studio.songSession.songName);
    const bool lossless = shiftHeld ? shiftHeld() : juce::ModifierKeys::getCurrentModifiersRealtime().isShiftDown();
    studio.agent.verbs.audioToMidi (studio.songSession.song, currentTrack ? currentTrack() : 0, lossless);
}

void WindowActions::humToplineAction()
{
    traced ("humToplineAction");
    studio.agent.setSongName (studio.songSession.songName);
    studio.agent.verbs.humTopline();
}

void WindowActions::keepJamAction()
{
    traced ("keepJamAction");
    studio.agent.setSongName (studio.songSession.songName);
    studio.agent.verbs.keepJam();
}

void WindowActions::makeTrackAction (int card)
{
    traced ("makeTrackAction");
    studio.agent.setSongName (studio.songSession.songName);
    studio.agent.verbs.startCard (card);
}

void WindowActions::pickVariantAction (const juce::String& label)
{
    traced ("pickVariantAction");
    if (label.isEmpty())
        return;
    studio.agent.setSongName (studio.songSession.songName);
    studio.agent.verbs.pickVariant (label);
}

void WindowActions::importStemsButtonAction()
{
    traced ("importStemsButtonAction");
    if (runConnector)
        runConnector ("in_audio");
}

void WindowActions::connectorChosenAction (const juce::String& id)
{
    traced ("connectorChosenAction");
    if (runConnector && id.isNotEmpty())
        runConnector (id);
}

void WindowActions::voiceWarmingAction (const juce::String& message)
{
    traced ("voiceWarmingAction");
    const auto route = routeVoiceMessage (message);
    if (route.toTranscript && message.isNotEmpty())
        studio.logLine (message);
    status (route.shortForm);
}

void WindowActions::prewarmVoice (VoiceEar& ear)
{
    traced ("prewarmVoice");
    if (! shouldPrewarm (prewarmFacts (ear.root, ear.ipcDir, ear.voiceOn)))
        return;
    if (startVoiceServer (ear.sttServer, ear.root, ear.ipcDir) && ear.onMessage)
        ear.onMessage ("[voice] warming the ear in the background - the mic will be instant");
}

int WindowActions::humanizeAction (int track, const std::vector<int>& notes, const juce::String& seed)
{
    traced ("humanizeAction");
    auto& session = studio.songSession;
    const auto result = runRollKernel (studio.paths.root, session.song, "humanize", track, notes, seed,
                                       [&session] { session.pushUndo(); });
    if (result.status.isNotEmpty())
        status (result.status);
    return result.changed;
}
} // namespace mivodaw::studio
