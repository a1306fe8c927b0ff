#pragma once
// The header's live readouts painted: the output meter (a bar under 60 px, a
// VU meter with the spectrum behind its needle from 60 px), the six-segment
// CPU meter and the XRUN / CPU chip. The decisions are plain functions so
// they can be checked by number; the painters only draw what they decide.
#include <juce_graphics/juce_graphics.h>
#include <cstdint>
#include <functional>

namespace mivodaw
{
struct SpectrumAnalyser;
}

namespace header
{
struct OutputMeter;

struct OutputMeterView
{
    float masterLevelDb = -100.0f;
    float vuNeedle = 0.0f;
    float peakHoldDb[2] { -100.0f, -100.0f };
    bool deadOutput = false;                       // the engine has no open device
    const mivodaw::SpectrumAnalyser* spectrum = nullptr;
};

bool isVuMeter (int width);                        // 60 px and wider
// Whether anything on show draws the master's spectrum: the header's output
// meter when it is a VU face (a bar meter has no trace), or a page that draws
// the bands (the factory's screen, either mixer desk's master scope).
bool spectrumOnShow (juce::Rectangle<int> outMeterRect, bool bandPageShown);
juce::Colour barHotColour (float levelDb);         // pink > -1.5, yellow > -8, else green2
juce::String levelReadout (float levelDb);         // "-inf" at -99 dB or lower, else "-3.2 dB"
// The needle's angle from vertical in degrees: (100 v - 50), pinned at +-52
// outside -0.02..1.02.
float needleAngleDegrees (float vuNeedle);
int cpuSegmentsLit (double load);                  // segment i lights when i/6 - 0.08 <= load

struct ChipFace
{
    enum Kind { none, xrun, cpu, total } kind = none;
    juce::String text;
    juce::Colour colour;
};
ChipFace chipFace (int burst, juce::uint32 nowMs, juce::uint32 untilMs, double cpu, int xruns, int windowWidth);

// Where a VU face's live parts draw, for a repaint of just that part: the
// face of an output meter area, and within a face the spectrum trace, the
// needle at a position (pivot to tip), the peak lamp with its glow; and the
// caption row of a meter area.
juce::Rectangle<int> vuFaceOf (juce::Rectangle<int> area);
juce::Rectangle<int> vuTraceArea (juce::Rectangle<int> face);
juce::Rectangle<int> vuNeedleArea (juce::Rectangle<int> face, float vuNeedle);
juce::Rectangle<int> vuLampArea (juce::Rectangle<int> face);
juce::Rectangle<int> meterCaptionArea (juce::Rectangle<int> area);

// What a bar face in the meter area `area` shows at a level: its lit
// segments, their glow and colours, and where it sits. Equal looks draw the
// same pixels, so a playing bar repaints only when its look changes.
std::uint64_t barFaceLook (juce::Rectangle<int> area, float levelDb);

// What one tick asks to repaint of the output meter in `area` (window
// coordinates), after `meter.step` moved its painted values from
// `needleBefore` and `levelBefore` (`stepMoved` is what the step returned):
// on a VU face only the trace when the bands moved, the needle's old and new
// sweep, the caption when the readout moved, and the peak lamp while it
// fades (800 ms after it turns on or off); a bar meter whole when its look
// changed, a dead face whole when its level moved, and a face that went dead
// or live whole. Updates the meter's record of what is shown.
struct MeterRepaints
{
    juce::Rectangle<int> areas[4];
    int count = 0;
    void add (juce::Rectangle<int> r)
    {
        if (! r.isEmpty() && count < 4)
            areas[count++] = r;
    }
};
MeterRepaints meterRepaintAreas (OutputMeter& meter, juce::Rectangle<int> area, const mivodaw::SpectrumAnalyser& spectrum, bool deadOutput,
                                 bool stepMoved, float needleBefore, float levelBefore, juce::uint32 nowMs);

// The caption's texts ("OUT" and the readout) drawn from kept pictures of them
// at display scale 1. Off: laid out and filled through the renderer on every
// paint (to compare).
extern bool captionPicturesOn;
// The bar face's segments copied from kept pictures of its lit and unlit
// columns, its rim and marks from a kept picture. Off: every segment filled
// through the renderer on every paint (to compare).
extern bool barPicturesOn;

void paintOutputMeter (juce::Graphics& g, juce::Rectangle<int> area, const OutputMeterView& v);

// What lies under a VU face's needle (the window's backdrop there, the face,
// the spectrum trace and the scale) kept as one opaque picture of the meter's
// surroundings, so a repaint of the needle copies it instead of blending the
// face's layers and filling the trace again. It is baked again when the
// trace's bands, the meter's area or what lies under it (`underStamp`) change.
// Used at display scale 1 only; elsewhere the layers are drawn as before.
struct VuUnderPicture
{
    juce::Image image;
    juce::Rectangle<int> area; // window coordinates: the meter's area grown by its reach
    std::uint64_t key = 0;
    float bands[144] {};
    int bakes = 0;
    // A bar face's whole reach likewise (what lies under it, the bar and its
    // caption), one opaque picture per look the level moves through, the
    // least lately shown made again when a new look needs room.
    struct BarLook
    {
        juce::Image image;
        std::uint64_t key = 0;
        std::uint32_t shownAt = 0;
    };
    static constexpr int barLooks = 64;
    BarLook barLook[barLooks];
    std::uint32_t barClock = 0;
    int barBakes = 0;
};
// Whether paintOutputMeter with a kept picture covers the whole of the
// meter's reach (vuUnderPictureArea) with one opaque picture at this display
// scale, so the caller need not paint what lies under it first there.
bool meterCoversItsReach (juce::Rectangle<int> area, const OutputMeterView& v, float displayScale);
// The same paint, with the layers under the needle from `kept`; `drawUnder`
// draws what lies under the meter (in the same coordinates as g), exactly as
// the caller's paint left it before this call.
void paintOutputMeter (juce::Graphics& g, juce::Rectangle<int> area, const OutputMeterView& v, VuUnderPicture& kept,
                       const std::function<void (juce::Graphics&)>& drawUnder, std::uint64_t underStamp);
// Where the picture of an output meter in `area` reaches (its area in window coordinates).
juce::Rectangle<int> vuUnderPictureArea (juce::Rectangle<int> area);
// The CPU meter's screen and segments drawn from a kept picture per lit
// count. Off: filled through the renderer on every paint (to compare).
extern bool cpuPicturesOn;
void paintCpuMeter (juce::Graphics& g, juce::Rectangle<int> area, double load);
void paintEarsChip (juce::Graphics& g, juce::Rectangle<int> area, const ChipFace& face);
} // namespace header
