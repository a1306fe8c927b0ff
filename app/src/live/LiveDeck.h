#pragma once
// The controller strip of the performance view, painted as a small device
// face: TRACK < and > buttons, a green-on-black Q-LINK screen naming the
// selected lane and its device's first parameters with their values, a lamp,
// a row of pots, and the MASTER and BAND faders. The window wires the hooks,
// binds the pots and seats it in the performance view.
//
// Six times a second (while visible; its timer runs only then) the deck follows the selected lane: when
// its instrument changes, or the deck narrows below 1100 px, the pots are
// made again for the device's parameters ordered by how much a user reaches
// for them on that kind of device (8 pots from 1100 px, else 4). A pot holds
// its parameter by reference count, so an engine rebuild that deletes the
// device leaves it harmless until the next tick rebinds. A pot turn the take
// guard lets through sets the parameter at once and writes the track's value
// (saved, no undo step); a fader press is one undo step for its whole drag.
//
// The deck never reaches the engine itself: the device is only an address
// to it, and its parameters come through `parametersOf`, which the window
// fills with the engine's (studio/DeviceParameters.h) (live/LiveBindings binds the rest).
#include "factory/Pot.h"
#include "studio/DeviceParameters.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <vector>

namespace mivodaw::audio
{
class Plugin;
} // namespace mivodaw::audio

namespace mivodaw::live
{
// One parameter of the bound device as the pots see it (studio/DeviceParameters.h).
using DeckParameter = studio::DeviceParameter;

class LiveDeck : public juce::Component, public juce::SettableTooltipClient, public juce::Timer
{
public:
    LiveDeck();
    ~LiveDeck() override;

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
    // The parameters of a device in its order (empty for none).
    std::function<std::vector<DeckParameter> (mivodaw::audio::Plugin*)> parametersOf;
    std::function<juce::String()> styleLabel;
    std::function<void (int step)> stepSelection;
    std::function<void (const juce::String& name, double value)> setFxParam;
    // The take guard a pot turn meets before it moves the device (the song
    // keeps the value): false, and the pot goes back to the set value.
    std::function<bool()> mayTurn;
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

    //==============================================================================
    // The device the pots belong to (null for none) and their parameters.
    mivodaw::audio::Plugin* boundDevice = nullptr;
    std::vector<DeckParameter> boundParameters;
    int draggedFader = -1; // MASTER (0), BAND (1), -1 for none
    factory::Pot* heldPot = nullptr; // the pot the mouse holds: the refresh leaves it alone

    // 4 pots below 1100 px, else 8.
    static int potLimit (int width) noexcept { return width < 1100 ? 4 : 8; }
    // The parameter indices in pot order: by score for the kind, highest
    // first, equal scores in the device's order; without a kind the device's
    // order.
    static std::vector<int> potOrder (const juce::String& kind, const juce::StringArray& parameterNames);

    // Binds the pots to the selected lane's instrument (see above).
    void rebind();
    // The value of fader `index` for a pointer at y: 0..1 up its travel.
    double faderValueAt (int index, int y) const;
    void applyFader (int index, int y);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void visibilityChanged() override;
    void timerCallback() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void paintFaderStrip (juce::Graphics&, int index);

    // The Q-LINK screen's three rows for the current state.
    juce::StringArray screenLines() const;

    // Fader position 0..1 of index 0 (MASTER) or 1 (BAND).
    double faderPosition (int index) const;
};
} // namespace mivodaw::live
