#pragma once
// The inspector's plain rules, free of any component: the sections it lays
// out for a track (TRACK, ROUTING, INSERTS, SENDS) from the song and the
// ranked parameter lists, the texts it shows (routing, pan, an insert's
// display name, kind and caption, value texts, the hover help), and the
// arithmetic of its drags and double-clicks. rack/InspectorPanel paints and
// routes the mouse through these.
#include "song/Song.h"
#include <juce_graphics/juce_graphics.h>
#include <optional>
#include <vector>

namespace mivodaw
{
// An effect entry's name as the inspector and its hints show it: the id
// without a leading "fx_" or "vst3:", its type when the id is empty.
juce::String fxDisplayName (const SongFx&);
} // namespace mivodaw

namespace mivodaw::rack
{
// What an insert block draws, chosen by its lower-case display name.
enum class InsertKind
{
    plain = 0,
    eq = 1,
    dynamics = 2,
    wall = 4,
    drive = 5,
    hit = 6,
    width = 7,
    echo = 8,
    tail = 9,
    duck = 10,
};
InsertKind insertKindOf (const juce::String& displayName);
juce::Colour insertPlateTint (InsertKind);
// The second line of an insert's name column: "EQUALIZER", "COMPRESSOR", ...
juce::String insertCaption (const juce::String& displayName, InsertKind, bool isVst3);

// The hit regions' kinds, and the hover identity of a region.
enum HitKind
{
    hitClose = -2,
    hitVol = 1,
    hitPan = 2,
    hitMute = 3,
    hitSolo = 4,
    hitBypass = 5,
    hitInsert = 6,
    hitSend = 7,
    hitInsertParam = 8,
    hitVoiceParam = 9,
};
int hoverIdentity (int kind, int index);

// The sections of the track view, top to bottom (each empty when it has no
// room or no place: SENDS without return buses).
struct InspectorSections
{
    juce::Rectangle<int> track, routing, inserts, sends;
};
// For a panel w x h showing a track with `inserts` effect entries, `buses`
// return buses, and live voice parameters or none.
InspectorSections layoutSections (int w, int h, bool hasVoice, int inserts, int buses);

// Texts.
juce::String panText (double pan);                  // "C", "35 L", "100 R"
juce::String routingText (const SongTrack&);        // "OUT  >  MASTER" + groove + lock
// A value with 0 decimals when the range spans more than 20, 1 when more than 2, else 2.
juce::String valueText (float value, juce::NormalisableRange<float> range);
// The send of a track to a bus: the last entry naming it; none at or below -99 dB.
std::optional<double> sendLevel (const SongTrack&, const juce::String& busId);

// Knob positions, 0..1.
float volKnob (double gainDb);  // -36 .. +6 dB
float sendKnob (double level);  // -60 .. +6 dB

// Drags: the value from where the drag started and how far the pointer has
// gone up (dy, pixels; a quarter when shift is held during the drag for VOL,
// PAN and sends). A parameter's drag takes its fine mode from the press.
double volDrag (double startDb, double dy, bool shift);
double panDrag (double startPan, double dy, bool shift);
// A send with no level yet (at or below -99 dB) starts at -18 dB.
double sendDrag (double startDb, double dy, bool shift);
// A send drag that ends at the bottom of its travel takes the send away, as
// the row's hover help says.
constexpr double sendFloorDb = -60.0;
inline bool sendPulledAtRelease (bool moved, double lastDb) { return moved && lastDb <= sendFloorDb; }
float paramDrag (float startNormalised, int startY, int y, bool fineAtPress);

// The hover help of a region (the empty text for regions without one):
// `paramName`/`paramValue` are the list entry's, empty when it holds none.
juce::String hoverHelp (const Song&, int track, int kind, int index, const juce::String& paramName, const juce::String& paramValue);
} // namespace mivodaw::rack
