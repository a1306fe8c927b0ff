#pragma once
// The producer's question which track a word of the ask meant: a header
// ("which one? ("bass" matched several)") and one chip per candidate track
// with its score. The first click on a chip picks it (the card then dims
// and ignores clicks); the owner answers the producer. A card in the chat
// transcript, 48 px high.
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <vector>

class CandidateChips : public juce::Component
{
public:
    static constexpr int wantedHeight = 48;

    struct Candidate
    {
        juce::String track, why; // the reason is kept, not shown
        double score = 0.0;
        juce::Rectangle<float> area; // set by paint
    };

    std::vector<Candidate> candidates;
    juce::String query;
    std::function<void (const Candidate&)> onPick;
    bool picked = false;

    // The header text and a chip's label.
    juce::String headerText() const;
    static juce::String chipLabel (const Candidate&);
    // Lays the chips out (the areas paint records) without painting.
    void layoutChips();

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

private:
    juce::Point<float> mouse { -1.0f, -1.0f };
};
