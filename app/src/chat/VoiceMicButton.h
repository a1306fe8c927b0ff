#pragma once
// The microphone button beside the prompt: paints voice input's state (idle,
// hover, listening, hearing, transcribing with its spinner) and routes its
// gestures to the voice ear, whose 24 Hz tick it runs on its timer. The ear
// (agent link) holds every rule; this component only draws and forwards.
#include "studio/VoiceInput.h"
#include <juce_gui_basics/juce_gui_basics.h>

namespace voicemic
{
enum class Look
{
    idle,
    hover,
    listening,
    hearing,
    transcribing
};
Look lookOf (bool voiceOn, int vadState, int pendingSlices, bool highlighted);

extern const char* initialTooltip;
extern const char* onTooltip;
extern const char* offTooltip;

// Draws the button for a state at time `nowMs` (the pulse and the spinner turn with it).
void paintMic (juce::Graphics&, juce::Rectangle<float> bounds, Look, float meter, int pendingSlices, juce::uint32 nowMs);
} // namespace voicemic

class VoiceMicButton : public juce::Button, private juce::Timer
{
public:
    VoiceMicButton();
    ~VoiceMicButton() override;

    // The ear: its callbacks (onPartial, onCommit, onWords, onMessage,
    // onStateChanged), root and exchange folder are set by the owner.
    mivodaw::studio::VoiceEar ear;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void clicked() override;
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

private:
    void timerCallback() override;

    JUCE_DECLARE_WEAK_REFERENCEABLE (VoiceMicButton)
    JUCE_DECLARE_NON_COPYABLE (VoiceMicButton)
};
