#pragma once
// What a strip's baked face depends on and the words and colours it shows:
// the face key (every input that changes the picture; gain, pan, levels,
// sends and knob values are never in it), the knob captions, the plate
// colour by sound category, the colour of the second knob row and of its
// knob bodies by the first insert, and the insert chips' captions.
#include "song/Song.h"
#include <juce_graphics/juce_graphics.h>

namespace mivodaw::mixer
{
struct FaceKeyParts
{
    int width = 0, height = 0;
    juce::String name;
    juce::Colour colour;
    bool isMaster = false, hasPan = false;
    int flags = 0;  // bit 0 mute, bit 1 solo; -1 for the master
    int buses = 0;  // the song's return buses
    float scale = 1.0f;
    const std::vector<SongFx>* fx = nullptr;
    // The knob rows' parameter names, three each ("" for an empty knob); only
    // for a strip with a track.
    bool withKnobs = false;
    juce::StringArray knobsA, knobsB;
};
juce::String faceKey (const FaceKeyParts&);

// Three captions of a knob row from its parameter names ("" for a missing
// one): the first 4 characters upper-cased; when two captions are equal,
// every caption of a name of several words becomes the first 4 characters
// of its last word.
juce::StringArray knobCaptions (const juce::StringArray& names);

// The sound category a strip shows: its track's, "utility" for the master,
// "effect" for a return bus.
juce::String stripCategory (const SongTrack* track, bool isMaster);
juce::Colour plateColour (const juce::String& category, juce::Colour stripColour);

// The colour of the second knob row from the first insert (its id, or its
// type when the id is empty); `fallback` without an insert.
juce::Colour knobRowBColour (const std::vector<SongFx>* fx, juce::Colour fallback);

// The knob body colour of the second row by the kind of the first insert
// (the id, or the type when the id is empty, lower-cased, matched whole);
// transparent black for any other kind and without an insert.
juce::Colour insertCapColour (const std::vector<SongFx>& fx);

// Where the live layer's values sit: the fader cap (0 at the scale's bottom,
// -24 dB, the master's -12 dB, 1 at +6 dB, values beyond at the ends), the
// meter's fill (linear in dB from -48 to 0 dBFS), a send's level in dB (the
// last send of the track to that bus; -100 without one) and its knob (-60 dB
// and below 0, 0 dB full, no send 0).
float faderFraction (double gainDb, bool isMaster);
float meterFraction (float levelDb);
double sendLevelDb (const SongTrack&, const juce::String& busId);
float sendKnobValue (double sendDb);

// A send's level as its caption and hint say it ("-10.0 dB"; "off" without a
// send), the caption under its knob that fits `width` in `font` (the bus and
// the level, "SPACE -10"; the bus cut to fit; the level alone), and a pan
// as the hint says it ("C", "L 40", "R 25": per cent of the way to a side).
juce::String sendLevelText (double sendDb);
juce::String sendCaption (const juce::String& busId, double sendDb, float width, const juce::Font&);
juce::String panText (double pan);

// An insert chip's caption: the id without a leading "fx_" or "vst3:" (the
// type when the id is empty), its first 3 characters upper-cased.
juce::String chipCaption (const SongFx&);
} // namespace mivodaw::mixer
