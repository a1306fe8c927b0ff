#pragma once
// The records of the factory rack, plain values the rebuild fills and the
// painters read: one unit per track, return bus and the master; one module
// plate per instrument or effect; the kinds that choose a module's face.
// Also the small rules of the rack that need no component: module kinds,
// labels, colours and titles, plate colours, the patch bay's grid and pin
// hits, the rear view's cable list and the cable spring.
#include "song/Song.h"
#include <juce_graphics/juce_graphics.h>
#include <optional>
#include <vector>

#include <cmath>

namespace factory
{
class Pot;

enum class ModuleKind
{
    plain = 0,
    eq = 1,
    knee = 2,
    envelope = 3,
    wall = 4,
    drive = 5,
    hit = 6,
    width = 7,
    echo = 8,
    tail = 9,
    duck = 10
};

struct Module
{
    juce::Rectangle<int> bounds;
    int fxIndex = -1; // -1: the instrument module
    juce::String label;
    bool bypassed = false;
    int firstPot = 0, endPot = 0; // the module's pots in the panel's pots, end exclusive
    juce::Colour colour;
    bool valve = false;
    ModuleKind kind = ModuleKind::plain;
    double valveShown = -1.0; // the drive the valve was last asked to repaint at
};

struct Unit
{
    Unit (int kind, int index, const juce::String& name, const juce::String& sourceLabel, juce::Colour colour, int rowY,
          int rowWidth);

    int kind = 0;  // 0 track, 1 return bus, 2 master
    int index = 0; // track or bus index, 0 for the master
    juce::Rectangle<int> bounds, headArea, meterArea;
    juce::String name, sourceLabel, category;
    juce::Colour colour, plateColour;
    std::vector<Module> modules;
    int hiddenFxCount = 0;
    int contentRight = 0;
    juce::Rectangle<int> monitorArea;
    Pot* volumePot = nullptr; // not owned
    Pot* panPot = nullptr;
    std::vector<float> levelHistory;
    juce::Rectangle<int> clipArea;
    int clipSlot = -1;
    int historyIndex = 0;
    float meterShown = 1.0f; // the level the meter was last asked to repaint at (none yet)
    // Whether the newest level lit the modules' signal lamps when they were
    // last asked to repaint, and how many more ticks they repaint as they fade.
    bool signalShown = false;
    int signalRepaints = 0;
};

constexpr int unitHeight = 118, unitPitch = 126, historyLength = 96;

// A status lamp's kept picture, glow included, covers this box around its centre.
inline juce::Rectangle<int> keptLedBox (float cx, float cy, float r)
{
    return { (int) std::floor (cx - 3.0f * r) - 2, (int) std::floor (cy - 3.0f * r) - 2, (int) std::ceil (6.0f * r) + 5,
             (int) std::ceil (6.0f * r) + 5 };
}

// A module's signal lamp: lit while its unit's newest level is above the floor.
constexpr float signalLampFloorDb = -54.0f, signalLampRadius = 1.9f;
inline juce::Point<float> signalLampCentre (const Module& m)
{
    return { (float) m.bounds.getRight() - 19.0f, (float) m.bounds.getY() + 9.0f };
}

// The fallback track palette (index mod 10) when no colour hook is set.
juce::Colour paletteColour (int trackIndex);

// The head plate colour of a track unit by its category word (exact words),
// else the accent with saturation x 0.7, then brightness x 0.55.
juce::Colour plateColourFor (const juce::String& category, juce::Colour accent);

// The master unit's accent: the accent 55 % toward the text colour.
juce::Colour masterUnitColour();

//==============================================================================
// Modules.

// An effect's label: its id (its type when the id is empty) without a leading
// "fx_", then without a leading "vst3:".
juce::String moduleLabel (const mivodaw::SongFx&);
// Whether an effect saturates (it shows a valve).
bool isSaturationWord (const juce::String& name);
// The face kind of an effect module by its lower-cased label.
ModuleKind moduleKindFor (const juce::String& label);
// Nominal width without / with a valve (the instrument module is sized apart).
int moduleNominalWidth (ModuleKind, bool valve);
// The cap colour of the kind's pots (0: the default cap).
juce::uint32 moduleCapColour (ModuleKind);
// The accent of an effect module by words of its label.
juce::Colour moduleColourFor (const juce::String& label);
// The plate colour of a module kind.
juce::Colour modulePlateColour (ModuleKind);
// The category title under a module's name ("DELAY", "BASS SYNTH", ...).
juce::String moduleTitle (const Unit&, const Module&);

//==============================================================================
// The patch bay (rack coordinates).

// Rows shown: at most four return buses.
int patchRows (const mivodaw::Song&);
// The centre of pin (t, r) in a patch bay area.
juce::Point<int> pinCentre (juce::Rectangle<int> bay, int track, int row);
// Whether pin (t, r) is drawn: its centre lies inside the grid's right edge.
bool pinDrawn (juce::Rectangle<int> bay, int track);
// The pin under a point: only drawn pins answer (a click on blank plate right
// of the last drawn column is not a pin).
struct Pin
{
    int track = 0, row = 0;
};
std::optional<Pin> pinAt (const mivodaw::Song&, juce::Rectangle<int> bay, juce::Point<int>);
// The send level of track t to bus row r: the last matching send's gain, -100 when none.
double sendLevelDb (const mivodaw::Song&, int track, int row);
inline bool sendLive (double dB) { return dB > -99.0; }

//==============================================================================
// The rear view's cables.

struct Cable
{
    juce::Point<float> start, end;
    juce::Colour colour;
    float alpha = 1.0f;
    float thickness = 1.0f;
    juce::String label;
};

// The slack factor per pixel of span for a tension (0 LOW, 1 MED, 2 HIGH), times the sway.
float cableSlack (int tension, float sway);
// The cable list of the units: outputs into the master, sends into the first
// four buses, follower CV; longest first (stable).
std::vector<Cable> rackCables (const mivodaw::Song&, const std::vector<Unit>&);
// A send cable's opacity from its level.
float sendCableAlpha (double dB);

// The spring's start when the tension changes: the old cable scale over the
// new one, held within 0.5 .. 1.8.
float tensionSwayStart (int fromTension, int toTension);

// One 30 Hz step of the cable spring (1.4 Hz, damping 0.3); true when it has settled (scale 1, velocity 0).
bool swayStep (float& scale, float& velocity);

// The first line of an LFO card on a unit's rear: "LFO  " and the sync value, or the rate in Hz.
juce::String lfoCardTitle (const mivodaw::SongModulator&);
// The rear's digital/sync block shows on units wider than this.
constexpr int rearDigitalBlockMinWidth = 1001;

//==============================================================================
// The device row's clip fields.

// The fade curve word of the CURVE pot's value: empty (linear), convex, concave, s.
juce::String fadeCurveName (float value);
// The CURVE pot's value of a curve word.
float fadeCurveValue (const juce::String& curve);
// Writes one audio-clip field ("gainDb", "fadeInBeats", "fadeOutBeats",
// "offsetSec", "sourceBpm", "fadeCurve"). False (the song untouched) for an
// index out of range or another name.
bool applyClipParam (mivodaw::Song&, int trackIndex, int clipIndex, const juce::String& name, float value);
} // namespace factory
