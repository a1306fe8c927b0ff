#pragma once
// The thin bar along the bottom of the main window: audio CPU meter and
// percentage, memory, disk fill, rate and latency screen, MIDI and xrun lamps,
// and, right-aligned, the song name with the bit depth and the real-time badge.
// Painted from a plain record; the layout is a separate pure step.
#include <juce_graphics/juce_graphics.h>
#include <cstdint>
#include <vector>

namespace theme
{
struct StatusStripInfo
{
    float cpuLoad = 0.0f;           // 0..1 (clamped by the meter)
    float ramGb = 0.0f;             // 0 hides the RAM section
    std::int32_t diskPercent = -1;  // -1 hides the DISK section
    juce::String rateText;          // e.g. "48k · 256"; empty hides the screen
    juce::String latencyText;       // e.g. "5.3 ms"; may be empty
    std::int32_t xruns = 0;
    bool midiActive = false;
    juce::String songName;
    juce::String rtText;
    juce::String statusText;        // the window's status line when the header has no room for it
};

// Where each cell of the strip lands and in which colours (what drawStatusStrip paints).
struct StatusStripLayout
{
    struct Text
    {
        juce::String text;
        juce::Rectangle<int> area;
        juce::Colour colour;
        bool label = false; // label font (else the value font)
    };
    std::vector<Text> texts;
    std::vector<juce::Rectangle<float>> dividers;
    juce::Rectangle<float> cpuMeter;         // 46 x 7
    juce::Colour cpuHigh;                    // pink from 85 %, else orange
    juce::Rectangle<float> diskMeter;        // 30 x 7, empty when hidden
    juce::Colour diskHigh;
    juce::Rectangle<float> screen;           // empty when there is no rate text
    juce::String screenText;
    juce::Point<float> midiLamp, xrunLamp;
    // The free middle between the lamps and the song name (with the real-time
    // badge), 14 px clear of both; empty when under 40 px.
    juce::Rectangle<int> statusArea;
};

StatusStripLayout layoutStatusStrip (juce::Rectangle<int> area, const StatusStripInfo& info);

void drawStatusStrip (juce::Graphics& g, juce::Rectangle<int> area, const StatusStripInfo& info);

// The strip kept as one opaque picture of what it shows: the window paints it
// over its children on every repaint that reaches it, mostly unchanged.
class StatusStripPicture
{
public:
    void draw (juce::Graphics& g, juce::Rectangle<int> area, const StatusStripInfo& info);
    static juce::String keyFor (juce::Rectangle<int> area, const StatusStripInfo& info, float scale);
    int bakes = 0; // pictures baked so far (each one a miss)

private:
    juce::Image image;
    juce::String key;
    float scale = 1.0f;
};
} // namespace theme
