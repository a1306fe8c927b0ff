#pragma once
// The agent console: one frosted card over the window that gathers how the
// producer runs - its model, persona and the zero-token mock switch (THE
// BRAIN), the composing aids and taste files (THE TASTE), and the session
// controls (THE SESSION). It holds no agent state: every lamp and label is
// read back through probes the window fills, and every button calls back
// into the window. The window creates it on demand and deletes it (later,
// on the message thread) when it closes.
#include "studio/AgentControls.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

class AgentConsole : public juce::Component, private juce::Timer
{
public:
    AgentConsole();
    ~AgentConsole() override;

    const juce::Image* backdrop = nullptr; // the window's frosted snapshot; may be null

    // Probes (unset: false, "AUTO", "(auto)").
    std::function<bool()> isAlive, isRunActive, isMock, isSkeletonSeed, isLoopLab, isAccountArmed, canStop, hasCrashLog;
    std::function<juce::String()> modelLabel, genreLabel;

    // Callbacks.
    std::function<void (int index)> onModelPicked;
    std::function<void (const juce::String& key, const juce::String& label)> onPersonaPicked;
    std::function<void()> onMock, onSkeletonSeed, onLoopLab, onCrate, onChats, onApiKey, onRestart, onStop, onCrashLog, onClose;
    std::function<void (juce::Component& anchor)> onAccount;

    juce::ComboBox modelBox, personaBox;
    juce::TextButton mockButton { "MOCK AGENT" }, seedButton { "SKELETON SEED" }, labButton { "LOOP LAB" },
        crateButton { "CRATE" }, chatsButton { "CHATS" }, keyButton { "API KEY (BYOK)" }, accountButton { "DAW ACCOUNT" },
        restartButton { "RESTART AGENT" }, stopButton { "STOP RUN" }, crashButton { "CRASH LOG" },
        constitutionButton { "ARTIST CONSTITUTION - your taste as code" },
        morningButton { "MORNING REPORT - the night shift" };
    std::function<void()> onConstitution, onMorningReport;

    juce::StringArray personaKeys, personaDescs;

    // Layout, console coordinates.
    juce::Rectangle<int> anchor, card, titleArea, statusArea, brainHeader, tasteHeader, sessionHeader, modelLabelArea,
        personaLabelArea, brainPanel, sessionPanel, tastePanel, reportPanel, modelRow, personaRow, mockRow;

    // Rows lower than this (a window below 656 px squeezes the last ones) are hidden.
    static constexpr int minimumRowHeight = 22;

    juce::uint32 busySince = 0;
    bool busyShown = false;

    // The refresh: lamps, enabling, the account text, the running clock.
    void setAccountState();
    void setModels (const juce::StringArray& labels, int selectedPosition);
    void loadPersonas (const juce::File& personaFile, const juce::String& currentKey, const juce::File& root = {});

    // The running clock's text ("COMPOSING  1:05" or "IDLE").
    juce::String runText() const;
    // "MOCK", "LIVE" or "DOWN".
    juce::String agentStateWord() const;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    void timerCallback() override { setAccountState(); }
    juce::Array<juce::TextButton*> buttons();

    JUCE_DECLARE_NON_COPYABLE (AgentConsole)
};
