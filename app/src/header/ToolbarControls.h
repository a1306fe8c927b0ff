#pragma once
// The header, rail and talkback-row controls the window wires beside the
// transport plate: the producer's buttons and model box, the Loop Lab chips,
// the stop-all and pad-page buttons, the genre box
// and the one-button verbs, the live jam column, the take review buttons and
// the ask box. The window owns one of these; the layout places the controls.
#include "studio/HeaderRules.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <map>
#include <vector>

namespace header
{
struct ToolbarControls
{
    // Producer and rails.
    juce::TextButton chatsButton { "Chats" }, labButton { "Lab" }, crateButton { "Crate" }, seedButton { "SEED" },
        producerMenuButton { "..." }, bringSongButton { "+ SONG" }, finishButton { "FINISH" };
    juce::ComboBox modelBox;
    std::vector<mivodaw::studio::ModelChoice> modelChoices;

    // Loop Lab chips, in their order.
    juce::OwnedArray<juce::TextButton> labChips;

    // Performance view and pads.
    juce::TextButton stopAllButton { "STOP ALL" },
        padBankPrevButton { "<" }, padBankNextButton { ">" };
    int padPage = 0;

    // Talkback row.
    juce::ComboBox genreBox;
    juce::TextButton makeButton { "MAKE" }, humButton { "HUM" }, restyleButton { "Restyle" };
    juce::OwnedArray<juce::TextButton> verbButtons, colorButtons;
    juce::TextButton sendButton { "Send" }, attachButton { "+" };
    juce::TextEditor askBox;
    bool askOpen = false;

    // Live jam column.
    juce::TextButton jamButton { "JAM" }, micButton { "MIC" }, toSongButton { "-> Song" };
    juce::ComboBox jamGenreBox, jamVibeBox;
    juce::Slider bandLevelSlider;

    // The live view's controls the layout seats in the main area: the jam
    // column, STOP ALL and the pad-page buttons.
    std::vector<juce::Component*> liveView()
    {
        return { &jamGenreBox, &jamVibeBox, &jamButton, &micButton, &toSongButton,
                 &bandLevelSlider, &stopAllButton, &padBankPrevButton, &padBankNextButton };
    }

    // Take review.
    juce::TextButton auditionButton { "Audition: off" }, keepButton { "KEEP" }, passButton { "PASS" },
        explainButton { "Explain" };
};
} // namespace header
