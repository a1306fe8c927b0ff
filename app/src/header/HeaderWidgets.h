#pragma once
// Small hardware-styled widgets of the main window's header: the trim knob,
// the jog wheel that turns with the song position, and the save-state chip.
// The header (HeaderBar) holds them.
#include <juce_gui_basics/juce_gui_basics.h>
#include <cstdint>
#include <functional>

namespace header
{
// A small rotary trim (orange pointer on the default metal body).
class TrimKnob : public juce::Slider
{
public:
    TrimKnob() = default;
    void paint (juce::Graphics&) override;
    // 250 px for the full range, five times finer (1250 px) with shift.
    void mouseDown (const juce::MouseEvent&) override;
    static int dragSensitivityFor (bool shift) { return shift ? 1250 : 250; }
};

// A round wheel in a recessed well: 36 tick marks and a finger dimple that turn
// one revolution per 4 beats, a dimple lit in the accent while playing, a baked
// hub and a centre screw.
class JogWheel : public juce::Component, public juce::SettableTooltipClient
{
public:
    JogWheel() = default;

    std::function<void (double beats)> onScrub; // a playhead movement in beats (positive = forward)
    double platterBeats = 0.0; // song position in beats that the platter shows
    bool playing = false;
    float grabAngle = 0.0f;    // pointer angle at the last press or drag, from the centre
    double pendingBeats = 0.0; // movement collected since the last report

    void paint (juce::Graphics&) override;

    // What lies under the wheel, when the window can tell (it marks the wheel
    // opaque then): drawn in the wheel's coordinates, every pixel opaque, with
    // a stamp that changes whenever what it draws does. At display scale 1
    // the wheel keeps, per step of its marks, one opaque picture of that with
    // its well, platter and marks over it, so a turn copies one picture and
    // draws the dimple and the hub over it.
    std::function<void (juce::Graphics&)> drawUnder;
    std::function<std::uint64_t()> underStamp;
    int underPictureBakes = 0;

    // A turn is a bar (four beats), or a beat with ctrl; reports come in
    // steps of at least a sixteenth of a beat. The mouse wheel steps 16ths.
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void pressAt (juce::Point<float> position);
    void dragTo (juce::Point<float> position, bool ctrl);
    void wheel (float deltaY);

    // The wheel's geometry for a component of this size.
    struct Geometry
    {
        float sx, sy, s, bx, by, d, r, cx, cy;
    };
    static Geometry geometryFor (int width, int height);

    // Where the finger dimple sits for a position (beats) in a wheel geometry.
    static juce::Point<float> dimpleCentre (const Geometry&, double position);

    // The marks are drawn turned to the nearest 1/48 of a beat: the step at
    // which the tick repaints the turning wheel (MainPulse.cpp).
    static constexpr int markSteps = 48;

private:
    struct StepPicture
    {
        juce::Image image;
        std::uint64_t key = 0;
    };
    StepPicture stepPictures[markSteps];
};

// The save-state chip: a lamp (orange while an autosave is pending, else green)
// with a short countdown or age text and a brief accent outline after a click.
class SaveChip : public juce::Component, public juce::SettableTooltipClient
{
public:
    SaveChip();

    std::function<bool()> isPending;
    std::function<int()> ticksLeft;             // ticks of the 30 Hz timer left
    std::function<std::uint32_t()> lastSaveMs;   // clock at the last save
    std::uint32_t flashUntilMs = 0;              // clock until which the click outline shows
    std::function<void()> onSave;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;

    // The text and its colour for the current state at a clock time.
    struct Readout
    {
        bool pending = false;
        juce::String text;
    };
    Readout readoutAt (std::uint32_t now) const;

    // Everything the paint shows at a clock time as one key: the number and
    // unit of the text, the lamp's colour and the click outline (no text is
    // made for it).
    std::uint64_t shownAt (std::uint32_t now) const;
    // Repaints only when what the chip would show at `now` differs from what
    // its last paint showed, or its last ask asked for (the window asks this
    // on its pulse; a held-back ask is not asked again).
    void repaintIfChanged (std::uint32_t now);

    // What a click does: save now, flash for 700 ms.
    void saveNow();

private:
    std::uint64_t painted = 0; // shownAt of the last paint
    bool everPainted = false;
};
} // namespace header
