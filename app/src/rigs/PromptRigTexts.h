#pragma once
// The plain texts of the prompt, console and chronicle rigs: the palette's
// query tokens, the console's running clock and the chronicle's role counts.
#include <juce_core/juce_core.h>
#include <vector>

class MainComponent;

namespace mivodaw
{
// The palette rig's queries: the value split at ",", each token trimmed (an
// empty token stays, as the bare "/" query).
juce::StringArray paletteRigQueries (const juce::String& value);

// The console's pill for a run `elapsedMs` old ("COMPOSING  m:ss"), "IDLE"
// when nothing composes.
juce::String consolePillText (bool composing, juce::uint32 elapsedMs);

// The chronicle line: "[chronicle] stage=<stage> song=<song> user=<n> agent=<n>
// status=<n>", counting transcript kinds 0, 1 and 4.
juce::String chronicleLine (const juce::String& stage, const juce::String& song, const std::vector<int>& entryKinds);
// The voice scene's probe: "mode=.. busy=.. partials=.. folds=.. finals=..
// rebases=.. realtime=.. prompt="<the text as it is>" request=<1 when
// request.json or request.json.working is in the exchange folder, else 0>".
struct VoiceProbe
{
    bool mode = false, busy = false, realtime = false;
    int partials = 0, folds = 0, finals = 0, rebases = 0;
    juce::String prompt;
};
juce::String voiceStateText (const VoiceProbe&, const juce::File& exchangeDir);

// The probe of the window as it stands (VoiceScene.cpp).
juce::String snapVoiceState (::MainComponent&);
} // namespace mivodaw
