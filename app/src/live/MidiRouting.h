#pragma once
// Which live feature one incoming MIDI message belongs to, decided in a fixed
// order: MIDI clock, start and stop (only while clock follow is on), then the
// controller profiles for note-ons and control changes (the pad grid's pads
// become pad notes), then MIDI learn for unclaimed control changes, and last
// the played-note history for notes. Anything else (program change, pitch
// bend, aftertouch, other system messages, sysex) is dropped.
//
// A plain function of (the device's profiles, the message, clock follow), so
// it runs on the MIDI thread: no allocation, no lock, no pattern search.
#include "live/ControllerProfiles.h"
#include <juce_audio_basics/juce_audio_basics.h>

namespace mivodaw::live
{
struct Route
{
    enum class Kind
    {
        dropped,
        clockTick,   // to the clock measurement
        clockStart,  // MIDI start (clock follow on)
        clockStop,   // MIDI stop (clock follow on)
        padScene,    // number: the pad note (a "pad.grid" pad)
        controller,  // action and value: a profile's action
        learn,       // number: controller, value: 0..1 (no profile claimed it)
        noteOff,     // number: note (a note-off, or a note-on of velocity 0)
        noteOn       // number: note, value: velocity 0..1 (no profile claimed it)
    };

    Kind kind = Kind::dropped;
    int number = 0;
    float value = 0.0f;
    const juce::String* action = nullptr; // controller: into the loaded profiles
};

Route routeMessage (const juce::MidiMessage&, bool clockFollow, const DeviceProfiles&) noexcept;

// A "pad.grid" key as a pad note: 36..51 stay; 11..88 whose last digit is 1..8
// become 35 + that digit (a grid column 1..8 gives 36..43, whatever its row);
// -1 for any other key (dropped).
int padNoteFor (int key) noexcept;
} // namespace mivodaw::live
