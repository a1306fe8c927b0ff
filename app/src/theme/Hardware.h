#pragma once
// Hardware painters whose bodies are baked reliefs kept in the sprite store:
// relief boxes, label chips and plates, inset screens, knobs, domes, LEDs,
// hardware buttons and screws; plus the vector segmented meters. Only what
// changes per frame (pointers, light bars, text) is drawn as vectors on top.
#include <juce_graphics/juce_graphics.h>
#include <cstdint>

namespace theme
{
// A shaded relief box (sprite family 0x64).
void drawReliefBox (juce::Graphics& g, juce::Colour colour, juce::Rectangle<float> area, float bevelWidth,
                    float bevelHeight, float crownHeight, float specularStrength, float specularPower, float gloss,
                    float opacity, float shadowStrength);

// A dark chip with a coloured tally bar and a text.
void drawLabelChip (juce::Graphics& g, juce::Colour colour, juce::Rectangle<float> area, float amount,
                    float tallyAlpha, const juce::String& text, const juce::Font& font);

// A dark recessed glass window; screens draw their content over it.
void drawInsetScreen (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize);

// A rotary knob: track, value arc, baked body turning in 48 steps, pointer.
void drawKnob (juce::Graphics& g, juce::Rectangle<float> bounds, float value, float alpha, juce::Colour arcColour,
               bool bipolar, juce::Colour bodyColour);

// A vertical segmented meter filling from the bottom.
void drawMeterBar (juce::Graphics& g, juce::Rectangle<float> area, float level, juce::Colour bottomColour,
                   juce::Colour topColour);
// What drawMeterBar draws for a level in an area of this size, as one number:
// the lit segments, the glow's alpha step and the colours. Two levels with the
// same look draw the same pixels, so a stored picture of one serves the other.
std::uint64_t meterBarLook (juce::Point<float> size, float level, juce::Colour bottomColour, juce::Colour topColour);

// The same meter on whole units, from kept pictures of its column (the unlit
// trough, the lit segments, the bare trough and the run's top segments): a
// few copies and the glow's fill per paint instead of a fill per segment.
void drawMeterColumn (juce::Graphics& g, juce::Rectangle<int> area, float level, juce::Colour bottomColour,
                      juce::Colour topColour);

// A small segmented level bar, horizontal (along the width) or vertical (up the height).
void drawStateChip (juce::Graphics& g, juce::Colour lowColour, juce::Colour highColour, bool vertical,
                    juce::Point<float> position, juce::Point<float> size, float level);
void drawStateChip (juce::Graphics& g, juce::Colour lowColour, juce::Colour highColour, bool vertical,
                    juce::Rectangle<float> area, float level);

// A shaded round dome (LED lens, jog-wheel cap, connector and save-chip domes).
void drawDomeSprite (juce::Graphics& g, bool flat, juce::Colour colour, bool glossy, float centreX, float centreY,
                     float radius, float opacity);

// The small rotary knob of trims, strips and the inspector (no value arc).
void drawSmallKnob (juce::Graphics& g, juce::Colour pointerColour, juce::Colour bodyColour,
                    juce::Rectangle<float> bounds, float value, float opacity);

// The grooved grey push button with a light bar in a colour.
void drawHardwareButton (juce::Graphics& g, juce::Colour lightColour, juce::Rectangle<float> bounds, float opacity);

// The labelled plate of group bars, rulers, lanes and rack cards.
void drawLabelPlate (juce::Graphics& g, juce::Colour colour, const juce::String& text, const juce::Font& font,
                     bool showTally, juce::Rectangle<float> bounds, float amount, float tallyAlpha);

// A round panel LED, lit or dark; drawLitLed is always lit.
void drawLed (juce::Graphics& g, juce::Colour colour, bool lit, float centreX, float centreY, float radius);
void drawLitLed (juce::Graphics& g, juce::Colour colour, float centreX, float centreY, float radius);

// A slotted screw head with its soft shadow; any variant is accepted (5 slot angles).
void drawScrew (juce::Graphics& g, int variant, float centreX, float centreY, float radius);

// Four screws in the corners of an area, each inset from its corner.
void drawRackEar (juce::Graphics& g, juce::Rectangle<float> area, float inset, float radius);
} // namespace theme
