#pragma once
// Device faces: the window-sized panels that show a hosted plug-in (VaultFace)
// or a Faust voice (FaustFace) as a piece of hardware, their knobs, the title
// bar chrome of a face window, and the category artwork of a face body.
// Layout, timers and the wiring to live parameters belong to the factory
// panel; these classes hold what their painting reads.
#include "studio/ParamView.h"
#include "theme/DeviceStyle.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace faces
{
// Body plate, four screws and the artwork of the style's category, below a
// header of the given height.
void drawFaceArt (juce::Graphics& g, const mivodaw::DeviceStyle& style, int headerHeight, juce::Rectangle<float> bounds);

// A face knob: a rotary slider in the skin's colour, its label the component
// name. A bound knob drives its parameter through the handle (a stale handle
// moves nothing) and hands each value the user sets to its write-back.
class FaceKnob : public juce::Slider
{
public:
    using WriteBack = std::function<void (float)>;
    explicit FaceKnob (juce::Colour knobColour);
    FaceKnob (juce::Colour knobColour, mivodaw::studio::ParamView, WriteBack);
    juce::Colour knobColour;
    mivodaw::studio::ParamView param;
    WriteBack writeBack;
    // Asked before a turn moves the running plug-in (the take guard of a
    // value the song keeps): refused, the plug-in and the song stay as they
    // are and the knob goes back to the set value. Empty: every turn goes.
    std::function<bool()> mayTurn;
    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    // The timer's step: the parameter's value, unless the knob is held.
    void follow();

    // The parts of the knob's area: knob, label row and readout screen.
    struct Layout
    {
        juce::Rectangle<float> knob, label, screen;
    };
    Layout layoutFor (juce::Rectangle<float> bounds, float screenInsetFraction) const;
};

// A knob of a hosted plug-in: shows its own display name and the parameter's
// value text (given by a callback).
class VaultKnob : public FaceKnob
{
public:
    VaultKnob (juce::Colour colour, const juce::String& displayName);
    VaultKnob (juce::Colour colour, const juce::String& displayName, mivodaw::studio::ParamView);
    juce::String displayName;
    std::function<juce::String()> valueText; // the parameter's set value as text
    void paint (juce::Graphics&) override;
};

// The shared 54-unit header and level scope of both faces.
struct LevelScope
{
    std::function<float()> levelSource; // the scope is drawn only when set
    std::array<float, 96> history {};   // 0..1, a ring buffer
    int writeIndex = 0;
    // One 8 Hz step: the level's point written; whether there was a source.
    bool step();
};

class VaultFace : public juce::Component, private juce::Timer
{
public:
    explicit VaultFace (const mivodaw::DeviceStyle& style);
    ~VaultFace() override;

    // Knobs for every parameter in groups by the first words of their names,
    // laid out, sized, and kept in step with the parameters at 8 Hz.
    void build (const std::vector<mivodaw::studio::ParamView>&);
    // Places the open groups' knobs and sets the size.
    void relayout();
    juce::OwnedArray<VaultKnob> knobs;
    void mouseDown (const juce::MouseEvent&) override;
    void timerCallback() override;

    struct Group
    {
        juce::String name;
        std::vector<VaultKnob*> parameters;
        bool open = true;
        juce::Rectangle<int> header;
    };

    mivodaw::DeviceStyle style;
    juce::String title;     // the plug-in's name
    juce::String trackName;
    LevelScope scope;
    int parameterCount = 0; // automatable parameters
    std::vector<Group> groups;

    void paint (juce::Graphics&) override;
};

class FaustFace : public juce::Component, private juce::Timer
{
public:
    explicit FaustFace (const mivodaw::DeviceStyle& style);
    ~FaustFace() override;

    // A write-back per parameter id (empty: the knobs move the plug-in only).
    using WriteBackFactory = std::function<FaceKnob::WriteBack (const juce::String& parameterId)>;
    // What every knob asks before a turn (FaceKnob::mayTurn); set before build.
    std::function<bool()> turnGuard;
    // Knobs for every parameter: the money knob among the first 24, the rest
    // in sections by the words of their names; sized and kept in step at 8 Hz.
    void build (const std::vector<mivodaw::studio::ParamView>&, const WriteBackFactory&);
    juce::OwnedArray<FaceKnob> knobs;
    void resized() override;
    void timerCallback() override;

    mivodaw::DeviceStyle style;
    juce::String kindLabel; // shown before the parameter count
    juce::String title;
    juce::String trackName;
    LevelScope scope;
    int liveParameterCount = 0;
    FaceKnob* lead = nullptr; // the money parameter's knob; its name is the caption
    std::map<juce::String, std::vector<FaceKnob*>> sections;

    void paint (juce::Graphics&) override;

    // Where each section's name strip lands (in the fixed section order).
    std::vector<std::pair<juce::String, juce::Rectangle<float>>> sectionStrips() const;

    static const juce::StringArray& sectionOrder();
};

// The 34-unit title bar of a device face window, round its face: a face taller
// than 760 scrolls in a viewport; the switch shows the plug-in's own editor.
class Chrome : public juce::Component
{
public:
    Chrome (const mivodaw::DeviceStyle& style, const juce::String& title, const juce::String& subtitle);
    ~Chrome() override;

    // Takes the face and sizes the window round it.
    void setContent (std::unique_ptr<juce::Component>);
    juce::Component* content() const { return face.get(); }
    juce::Viewport* scroller() const { return viewport.get(); }
    void resized() override;
    void childBoundsChanged (juce::Component*) override;
    void mouseUp (const juce::MouseEvent&) override;

    mivodaw::DeviceStyle style;
    juce::String title, subtitle;
    std::function<std::unique_ptr<juce::Component>()> makeNative;
    bool nativeShown = false;
    bool closeHovered = false;
    std::function<void()> onClose;
    std::unique_ptr<juce::Component> nativeEditor; // created by the switch on first use

    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;

    bool inCloseArea (juce::Point<float>) const;
    bool inSwitchArea (juce::Point<float>) const;

private:
    juce::ComponentDragger dragger;
    bool dragging = false, pressedClose = false;
    std::unique_ptr<juce::Component> face;
    std::unique_ptr<juce::Viewport> viewport;
    void relayout();
};
} // namespace faces
