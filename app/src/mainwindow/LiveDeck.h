#pragma once
// The controller strip of the performance view, painted as a small device
// face: TRACK < and > buttons, a green-on-black Q-LINK screen naming the
// selected lane and its device's first parameters with their values, a lamp,
// a row of pots, and the MASTER and BAND faders. The window wires the hooks,
// binds the pots and nests it as MainComponent::LiveDeck.
#include "audioengine/Plugin.h"
#include "factory/Pot.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

namespace mainwindow
{
class LiveDeck : public juce::Component
{
public:
    LiveDeck() = default;

    std::function<juce::Colour()> accentColour; // empty: theme::accent
    std::function<juce::String()> trackName;    // empty: "--"
    juce::OwnedArray<factory::Pot> pots;        // the Q-LINK pots (children of the deck)
    std::function<bool()> hasBoundDevice;       // whether the pots belong to a device; empty: none
    juce::Rectangle<int> screenBounds, prevBounds, nextBounds;
    juce::Rectangle<int> faderBounds[2];        // MASTER (0) and BAND (1)
    std::function<double()> masterGainDb;       // the song's master gain in dB
    std::function<double()> bandAmount;         // the live-jam band level, 0 .. 1.5
    // The selected lane's instrument, device style, stepping, parameters, and
    // the two faders' setters (each may be empty).
    std::function<mivodaw::audio::Plugin*()> selectedInstrument;
    std::function<juce::String()> styleLabel;
    std::function<void (int step)> stepSelection;
    std::function<void (const juce::String& name, double value)> setFxParam;
    std::function<void (double gainDb)> setMasterLevel;
    std::function<void (double amount)> setBandLevel;
    std::function<void()> pushUndo;

    // Where everything sits in a deck of the given size with numPots pots.
    struct Geometry
    {
        juce::Rectangle<int> screen, prev, next;
        juce::Rectangle<int> faders[2]; // MASTER (0) and BAND (1)
        std::vector<juce::Rectangle<int>> pots;
    };
    static Geometry geometryFor (int width, int height, int numPots);

    void paint (juce::Graphics&) override;
    void resized() override;
    void paintFaderStrip (juce::Graphics&, int index);

    // The Q-LINK screen's three rows for the current state.
    juce::StringArray screenLines() const;

    // Fader position 0..1 of index 0 (MASTER) or 1 (BAND).
    double faderPosition (int index) const;
};
} // namespace mainwindow
