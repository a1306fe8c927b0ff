#pragma once
// Relief baking: small parametric surfaces (plastic keys, recessed screens,
// domed lenses, screws, knob bodies) rendered pixel by pixel into an ARGB image
// with one fixed studio lighting model. A signed distance to the outline gives
// antialiased coverage and an optional soft drop shadow; a height field gives
// the surface normal. Bakes are expensive: painters run them only when the
// sprite store hands them a fresh image.
//
// Coordinates are logical units; a bake at scale S writes pixel (j, i) from the
// point ((j + 0.5) / S, (i + 0.5) / S). The image must be a cleared ARGB image
// sized to the shape at that scale. Shadow arguments are in units: the shape
// moved by (shadowDx, shadowDy), softened over shadowSoftness, at opacity
// shadowStrength (0 or less switches it off).
#include <juce_graphics/juce_graphics.h>
#include <cstdint>

namespace theme
{
struct BoxRelief
{
    float centreX = 0, centreY = 0;
    float halfWidth = 0, halfHeight = 0;
    float cornerRadius = 0;
    float bevelWidth = 0;  // inward distance over which the edge rises
    float bevelHeight = 0; // height of the top face above the edge
    float crownHeight = 0; // cylindrical crown across x
    std::int32_t grooveCount = 0;
    juce::Colour colour;
    float specularStrength = 0.5f;
    float specularPower = 16.0f;
    float gloss = 0.2f;
};

struct BezelRelief
{
    float centreX = 0, centreY = 0;
    float halfWidth = 0, halfHeight = 0; // the recessed window
    float cornerRadius = 0;               // requested corner of the window
    float frameWidth = 0;                 // frame round the window and its sloped wall
    float depth = 0;                      // depth of the window floor
    juce::Colour colour;
};

struct DiscRelief
{
    float centre = 0; // the disc centre is (centre, centre)
    float radius = 0;
    bool flat = false;
    juce::Colour colour;
    bool glossy = false; // glossy lens instead of brushed metal
};

struct ScrewRelief
{
    float centre = 0;
    float radius = 0;
    float slotX = 1, slotY = 0; // unit vector along the first of the crossed slots
};

struct KnobRelief
{
    float centre = 0;
    float radius = 0;   // outer radius of the skirt
    float rotation = 0; // turns the grip ridges (radians)
    bool flat = false;  // large flat cap, no grip ridges
    juce::Colour colour; // transparent black selects the built-in metal
};

struct ReliefSample
{
    float height = 0;
    float distance = 0; // signed distance to the outline, negative inside
    float red = 0, green = 0, blue = 0;
    float specularStrength = 0.5f;
    float specularPower = 16.0f;
    float gloss = 0.2f;
    float grain = 0;
    float anisotropy = 0;
    float tangentX = 1, tangentY = 0;
};

void bakeBoxRelief (juce::Image& image, const BoxRelief& r, float scale, float shadowDx, float shadowDy,
                    float shadowSoftness, float shadowStrength);
void bakeBezelRelief (juce::Image& image, const BezelRelief& r, float scale, float shadowDx, float shadowDy,
                      float shadowSoftness, float shadowStrength);
void bakeDiscRelief (juce::Image& image, const DiscRelief& r, float scale, float shadowDx, float shadowDy,
                     float shadowSoftness, float shadowStrength);
void bakeScrewRelief (juce::Image& image, const ScrewRelief& r, float scale, float shadowDx, float shadowDy,
                      float shadowSoftness, float shadowStrength);
void bakeKnobRelief (juce::Image& image, const KnobRelief& r, float scale, float shadowDx, float shadowDy,
                     float shadowSoftness, float shadowStrength);

// The knob body at an offset (dx, dy) from its centre.
ReliefSample sampleKnobRelief (bool flat, juce::Colour colour, float dx, float dy, float radius, float rotation);

// Shared pieces of the lighting model, also used by the plate renderers.
namespace relief
{
// Signed distance to a rounded box with centre (cx, cy), half size (hx, hy), corner r.
float sdBox (float qx, float qy, float cx, float cy, float hx, float hy, float r);

// Procedural grain of cell (u, v) at the given amplitude.
float grain (float u, float v, float amplitude);

struct Material
{
    float r = 0, g = 0, b = 0;
    float specularStrength = 0.5f, specularPower = 16.0f, gloss = 0.2f;
    float grain = 0;
    float anisotropy = 0;
    float tangentX = 1, tangentY = 0;
};

// The studio light for normal (nx, ny, nz) and a material; each channel 0..1.
void shade (float nx, float ny, float nz, const Material& m, float& R, float& G, float& B);
} // namespace relief
} // namespace theme
