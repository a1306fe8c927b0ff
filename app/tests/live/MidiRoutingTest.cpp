// Where each incoming message goes: clock only while followed, profiles for
// note-ons and control changes (pads become pad notes), learn for the
// unclaimed controllers, the history for notes, and every other status byte
// dropped.
#include "live/MidiRouting.h"
#include <gtest/gtest.h>

using namespace mivodaw;
using namespace mivodaw::live;
using Kind = Route::Kind;

namespace
{
// The switch has no default, so a compiler can warn when a new kind is added without a name here.
// The "?" is left for a value outside the enum.
juce::String kindName (Kind k)
{
    switch (k)
    {
        case Kind::dropped: return "dropped";
        case Kind::clockTick: return "clock";
        case Kind::clockStart: return "start";
        case Kind::clockStop: return "stop";
        case Kind::padScene: return "pad";
        case Kind::controller: return "controller";
        case Kind::learn: return "learn";
        case Kind::noteOff: return "off";
        case Kind::noteOn: return "on";
    }
    return "?";
}

// Turns a route into one line that holds just the fields its kind uses, so a test compares a
// single string. Controller 74 at value 64 with no profile gives "learn 74 0.504", as 64 / 127 =
// 0.504.
juce::String describe (const Route& r)
{
    auto s = kindName (r.kind);
    if (r.kind == Kind::padScene || r.kind == Kind::learn || r.kind == Kind::noteOff || r.kind == Kind::noteOn)
        s << " " << r.number;
    // The action is dereferenced for this kind alone; other kinds need not carry one.
    if (r.kind == Kind::controller)
        s << " " << *r.action;
    if (r.kind == Kind::controller || r.kind == Kind::learn || r.kind == Kind::noteOn)
        s << " " << juce::String (r.value, 3);
    return s;
}

// Three profiles for three ways to treat a message: "grid" claims each note as a pad, "box" lets
// unclaimed messages fall through to learn and the history, and "wall" claims one controller and
// swallows the other notes and controllers sent to it.
struct Routing : ::testing::Test
{
    ControllerProfiles set = ControllerProfiles::parse (R"({ "profiles": [
        { "id": "grid", "match": "grid", "controls": [
            { "type": "note", "num": 0, "num_hi": 127, "action": "pad.grid" },
            { "type": "cc", "num": 7, "action": "pad.grid" },
            { "type": "cc", "num": 20, "action": "fader.master" } ] },
        { "id": "box", "match": "box", "fallthrough": true, "controls": [
            { "type": "cc", "ch": 10, "num": 1, "action": "ten" },
            { "type": "cc", "num": 2, "action": "any" },
            { "type": "note", "num": 60, "action": "transport.play" } ] },
        { "id": "wall", "match": "wall", "controls": [ { "type": "cc", "num": 99, "action": "x" } ] } ] })", {});

    // Looks the profile up by device name on each call, so a test needs no attached devices. Clock
    // following is off unless the test asks for it.
    juce::String route (const juce::String& device, const juce::MidiMessage& m, bool follow = false)
    {
        return describe (routeMessage (m, follow, set.forDevice (device)));
    }
};

// Builds a message from exact bytes, including cut-short ones that the named JUCE factories would
// not make. The buffer holds eight bytes, so a longer list must not be passed.
juce::MidiMessage raw (std::initializer_list<int> bytes)
{
    juce::uint8 b[8] {};
    int n = 0;
    for (int x : bytes)
        b[n++] = (juce::uint8) x;
    return juce::MidiMessage (b, n);
}
} // namespace

// Keys 36 to 51 are pad notes already and stay as they are. Other keys from 11 to 88 are read as
// row and column digits, and the column alone decides: 88 is column 8, so 36 + 7 = 43, and 35 is
// column 5, so 40. Columns 0 and 9, and keys outside the range, give -1. The direct range wins: 45
// stays 45 and does not become 40.
TEST (PadNotes, GridKeysBecomePadNotes)
{
    struct Case
    {
        int key, pad;
    } cases[] = { { 36, 36 }, { 51, 51 }, { 11, 36 }, { 18, 43 }, { 88, 43 }, { 45, 45 }, { 81, 36 },
                  { 19, -1 }, { 20, -1 }, { 10, -1 }, { 89, -1 }, { 0, -1 }, { 127, -1 }, { 35, 40 }, { 52, 37 } };
    for (const auto& c : cases)
        EXPECT_EQ (padNoteFor (c.key), c.pad) << c.key;
}

// The profile claims all 128 notes, so a key without a pad is dropped and never reaches the
// history as a played note.
TEST_F (Routing, PadsBecomeSceneNotesOrAreDropped)
{
    struct Case
    {
        int key;
        const char* route;
    } cases[] = { { 36, "pad 36" }, { 51, "pad 51" }, { 11, "pad 36" }, { 18, "pad 43" }, { 88, "pad 43" }, { 45, "pad 45" },
                  { 19, "dropped" }, { 20, "dropped" }, { 10, "dropped" }, { 89, "dropped" } };
    for (const auto& c : cases)
        EXPECT_EQ (route ("My Grid", juce::MidiMessage::noteOn (1, c.key, (juce::uint8) 100)), c.route) << c.key;

    // A pad's controller is still the profile's action; its release goes to the history.
    EXPECT_EQ (route ("My Grid", juce::MidiMessage::controllerEvent (1, 7, 127)), "controller pad.grid 1.000");
    EXPECT_EQ (route ("My Grid", juce::MidiMessage::noteOff (1, 36)), "off 36");
    // A note-on with velocity 0 is a release, so it must not launch the scene a second time.
    EXPECT_EQ (route ("My Grid", juce::MidiMessage::noteOn (1, 36, (juce::uint8) 0)), "off 36");
}

// A controller's value is its data byte over 127: 38 gives 0.299 and 9 gives 0.071. A note claimed
// as an action gives 1.000 whatever its velocity, as the play note at velocity 5 shows. A profile
// without fallthrough turns unclaimed input into the action "consumed", which keeps it from both
// learn and the history.
TEST_F (Routing, ProfilesFirstThenLearnAndTheHistory)
{
    struct Case
    {
        const char* device;
        juce::MidiMessage message;
        const char* route;
    } cases[] = {
        { "Keys", juce::MidiMessage::noteOn (1, 60, (juce::uint8) 127), "on 60 1.000" },
        { "Keys", juce::MidiMessage::noteOn (3, 61, (juce::uint8) 1), "on 61 0.008" },
        { "Keys", juce::MidiMessage::noteOn (1, 62, (juce::uint8) 0), "off 62" }, // velocity 0 is a note-off
        { "Keys", juce::MidiMessage::noteOff (1, 63), "off 63" },
        { "Keys", juce::MidiMessage::controllerEvent (1, 74, 64), "learn 74 0.504" },
        { "Fader Box", juce::MidiMessage::controllerEvent (10, 1, 127), "controller ten 1.000" },
        { "Fader Box", juce::MidiMessage::controllerEvent (9, 1, 127), "learn 1 1.000" }, // channel 10 only
        { "Fader Box", juce::MidiMessage::controllerEvent (16, 2, 0), "controller any 0.000" },
        { "Fader Box", juce::MidiMessage::noteOn (1, 60, (juce::uint8) 5), "controller transport.play 1.000" },
        { "Fader Box", juce::MidiMessage::noteOn (1, 60, (juce::uint8) 0), "off 60" }, // never offered to profiles
        { "Fader Box", juce::MidiMessage::noteOn (1, 61, (juce::uint8) 90), "on 61 0.709" }, // falls through
        { "Big Wall", juce::MidiMessage::controllerEvent (1, 5, 9), "controller consumed 0.071" },
        { "Big Wall", juce::MidiMessage::noteOn (1, 61, (juce::uint8) 90), "controller consumed 1.000" },
        { "Big Wall", juce::MidiMessage::controllerEvent (1, 99, 127), "controller x 1.000" },
        { "My Grid", juce::MidiMessage::controllerEvent (2, 20, 38), "controller fader.master 0.299" },
        { "", juce::MidiMessage::controllerEvent (1, 20, 38), "learn 20 0.299" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (route (c.device, c.message), c.route) << c.device << " " << c.message.getDescription();
}

// Clock messages come before profiles and depend on the follow flag alone; with it off they are
// dropped like the other system messages.
TEST_F (Routing, ClockOnlyWhileFollowedAndEveryOtherStatusDropped)
{
    EXPECT_EQ (route ("Keys", raw ({ 0xf8 }), true), "clock");
    EXPECT_EQ (route ("Keys", raw ({ 0xfa }), true), "start");
    EXPECT_EQ (route ("Keys", raw ({ 0xfc }), true), "stop");
    EXPECT_EQ (route ("Keys", raw ({ 0xfb }), true), "dropped"); // continue is not followed
    for (int status : { 0xf8, 0xfa, 0xfc })
        EXPECT_EQ (route ("Keys", raw ({ status }), false), "dropped") << status;

    // Program change, pressure, bend, aftertouch on every channel, and every system message.
    for (int status = 0x80; status <= 0xff; ++status)
    {
        // The upper four bits are the message type and the lower four the channel, so the loop
        // meets each type on all 16 channels. Notes and controllers are skipped because they have
        // routes of their own.
        const int type = status & 0xf0;
        if (type == 0x80 || type == 0x90 || type == 0xb0 || status == 0xf0 || status == 0xf7)
            continue;
        // Program change and channel pressure carry one data byte, the other channel messages two.
        // System messages get two spare bytes, which must not change how the status byte is read.
        const auto m = (status & 0xf0) == 0xc0 || (status & 0xf0) == 0xd0 ? raw ({ status, 5 })
                     : status >= 0xf0 ? raw ({ status, 1, 2 })
                                      : raw ({ status, 5, 6 });
        // The device has a fallthrough profile, so this also shows that a dropped status does not
        // reach learn or the history by that way.
        EXPECT_EQ (route ("Fader Box", m, true), status == 0xf8 ? "clock" : status == 0xfa ? "start" : status == 0xfc ? "stop" : "dropped")
            << juce::String::toHexString (status);
    }
    // System exclusive is left out of the loop above because its length varies; createSysExMessage
    // adds the 0xf0 and 0xf7 around these bytes.
    const juce::uint8 sysex[] = { 0x7e, 0x7f, 0x06, 0x01 };
    EXPECT_EQ (route ("Fader Box", juce::MidiMessage::createSysExMessage (sysex, 4), true), "dropped");
    // A note-on cut short of its velocity byte is no note.
    EXPECT_EQ (route ("Keys", raw ({ 0x90, 60 }), true), "dropped");
}
