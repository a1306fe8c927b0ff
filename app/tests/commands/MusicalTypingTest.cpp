// Musical typing over a recording stand-in for the engine's live input: the
// toggle's texts, notes and octave/velocity keys, releases as keys go up, and
// the panic that silences every track.
#include "TestSupport.h"
#include "commands/MusicalTyping.h"
#include <gtest/gtest.h>
#include <set>

using namespace mivodaw;
using namespace mivodaw::commands;
using juce::KeyPress;

namespace
{
// Takes the place of the engine and keeps what it is sent, in order and with the track number, so
// a test can check both the messages and where they went.
struct RecordingLiveNotes : LiveNotes
{
    // Valid tracks are 0 to 2. The panic test uses track 7 as one that does not exist.
    int tracks = 3;
    std::vector<std::pair<int, juce::MidiMessage>> sent;
    std::vector<int> guidesOff;

    int audioTrackCount() const override { return tracks; }
    void inject (int t, const juce::MidiMessage& m) override { sent.emplace_back (t, m); }
    void guideNotesOff (int t) override { guidesOff.push_back (t); }

    int count (std::function<bool (const juce::MidiMessage&)> test) const
    {
        int n = 0;
        for (const auto& [t, m] : sent)
            n += test (m) ? 1 : 0;
        return n;
    }
};

KeyPress letter (juce::juce_wchar c, int mods = 0)
{
    // The key code is the upper-case letter while the text character stays as typed. The fixture's
    // down set holds the same upper-case codes, so presses and releases match.
    return KeyPress ((int) juce::CharacterFunctions::toUpperCase (c), juce::ModifierKeys (mods), c);
}

// Wires musical typing to the recorder, a fixed clock and a transport the test controls. The down
// set plays the part of the physical keyboard: press and releaseKey keep it current, and typing
// learns of a release only by asking about it.
struct TypingFixture : ::testing::Test
{
    RecordingLiveNotes live;
    mivodaw::studio::PlayedRing ring;
    MusicalTyping typing;
    juce::StringArray status;
    std::set<int> down; // the key codes held on the keyboard
    bool playing = false;
    double beat = 0.0;
    int repaints = 0;

    void SetUp() override
    {
        typing.output = &live;
        typing.playedRing = &ring;
        typing.nowMs = [] { return 1000.0; };
        // The return value says whether the transport runs; the beat is written in both cases.
        typing.transportBeat = [this] (double& b)
        {
            b = beat;
            return playing;
        };
        typing.repaintKeys = [this] { ++repaints; };
    }

    bool press (juce::juce_wchar c, int track = 1, int mods = 0)
    {
        const auto k = letter (c, mods);
        const bool taken = typing.keyPressed (k, track, [this] (const juce::String& s) { status.add (s); });
        // A refused key is not recorded as down, as typing holds nothing for it.
        if (taken)
            down.insert (k.getKeyCode());
        return taken;
    }

    bool releaseKey (juce::juce_wchar c)
    {
        // The key must leave the set before typing asks. In the other order typing would still
        // find it down and release nothing.
        down.erase ((int) juce::CharacterFunctions::toUpperCase (c));
        // True when at least one held key was found up and released.
        return typing.releaseKeysUp ([this] (int code) { return down.count (code) != 0; });
    }
};
} // namespace

TEST_F (TypingFixture, TheToggleNamesTheLaneAndStartsFresh)
{
    EXPECT_FALSE (typing.typingOn);
    EXPECT_EQ (typing.typingOctave, 48);
    EXPECT_EQ (typing.typingVelocity, 100);
    EXPECT_FALSE (press ('a')); // off: nothing is taken

    EXPECT_EQ (typing.toggle ("(no lanes)"),
               "KEYS ON -> (no lanes)  |  A-row plays, W/E/T/Y/U blacks, Z/X octave, C/V velocity, shift+R captures  (M off)");
    EXPECT_TRUE (typing.typingOn);
    EXPECT_EQ (typing.toggle ("Bass"), "musical typing off");
    EXPECT_FALSE (typing.typingOn);
}

TEST_F (TypingFixture, LettersPlayTheOctaveAndTheControlKeysSayTheirValues)
{
    typing.toggle ("Keys");
    // The character, then the note it plays (-1: none) or the status it shows.
    const struct
    {
        juce::juce_wchar c;
        int mods;
        bool taken;
        int note;
        const char* says;
    } cases[] {
        { 'a', 0, true, 48, "" },   { 'w', 0, true, 49, "" },  { ';', 0, true, 64, "" }, { 'k', 0, true, 60, "" },
        { 'a', 0, true, -1, "" },   // held: no second note
        { 'q', 0, false, -1, "" },  { 'm', 0, false, -1, "" }, { 's', juce::ModifierKeys::shiftModifier, false, -1, "" },
        { 's', juce::ModifierKeys::ctrlModifier, false, -1, "" },
        { 'z', 0, true, -1, "KEYS octave: A = C2  (Z/X moves it)" },
        { 'x', 0, true, -1, "KEYS octave: A = C3  (Z/X moves it)" },
        { 'c', 0, true, -1, "KEYS velocity: 88 / 127  (C/V moves it)" },
        { 'v', 0, true, -1, "KEYS velocity: 100 / 127  (C/V moves it)" },
    };
    // The cases share one typing object and no key is released between them, so order matters. The
    // second 'a' is silent because the first is still held. Z lowers the octave from 48 to 36 (C2)
    // and X restores it; C takes velocity from 100 to 88 and V brings it back.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String::charToString (c.c));
        live.sent.clear();
        status.clear();
        EXPECT_EQ (press (c.c, 1, c.mods), c.taken);
        if (c.note >= 0)
        {
            ASSERT_EQ (live.sent.size(), 1u);
            EXPECT_EQ (live.sent[0].first, 1);
            EXPECT_TRUE (live.sent[0].second.isNoteOn());
            EXPECT_EQ (live.sent[0].second.getNoteNumber(), c.note);
            EXPECT_EQ (live.sent[0].second.getVelocity(), 100);
            EXPECT_EQ (live.sent[0].second.getChannel(), 1);
        }
        else
        {
            EXPECT_TRUE (live.sent.empty());
        }
        EXPECT_EQ (status.joinIntoString ("|"), c.says);
    }

    // The limits: octave 12 .. 96 (its top letter plays 112, so no letter ever passes 127), velocity 12 .. 127.
    for (int i = 0; i < 10; ++i)
        press ('x');
    // Four steps of 12 lead from 48 to 96, and the other presses change nothing.
    EXPECT_EQ (typing.typingOctave, 96);
    live.sent.clear();
    EXPECT_TRUE (press ('p'));
    ASSERT_EQ (live.sent.size(), 1u);
    // P lies 15 semitones above A: 96 + 15 = 111.
    EXPECT_EQ (live.sent[0].second.getNoteNumber(), 111);
    for (int i = 0; i < 10; ++i)
        press ('z');
    EXPECT_EQ (typing.typingOctave, 12);
    for (int i = 0; i < 12; ++i)
        press ('c');
    // The last step is shortened, not refused: 100 falls by twelves to 16, and the next press
    // stops at 12. Going up, 120 is likewise followed by 127.
    EXPECT_EQ (typing.typingVelocity, 12);
    for (int i = 0; i < 12; ++i)
        press ('v');
    EXPECT_EQ (typing.typingVelocity, 127);
}

TEST_F (TypingFixture, ReleasingOneKeyStopsOnlyItsNote)
{
    typing.toggle ("Keys");
    press ('a', 2);
    press ('s', 2);
    // Cleared after the presses so that the counts below cover the release alone.
    live.sent.clear();
    ring.events.clear();

    EXPECT_TRUE (releaseKey ('a'));
    ASSERT_EQ (live.sent.size(), 1u);
    // The release call names no track, so the note-off goes to the track remembered from the
    // press.
    EXPECT_EQ (live.sent[0].first, 2);
    EXPECT_TRUE (live.sent[0].second.isNoteOff());
    EXPECT_EQ (live.sent[0].second.getNoteNumber(), 48);
    ASSERT_EQ (ring.events.size(), 1u);
    EXPECT_FALSE (ring.events[0].isNoteOn);
    EXPECT_EQ (ring.events[0].note, 48);
    EXPECT_FLOAT_EQ (ring.events[0].velocity, 0.8f);
    EXPECT_FALSE (ring.events[0].rolling); // stopped
    EXPECT_EQ (typing.heldTypingKeys.size(), 1u); // S still sounds
    // S is still in the down set, so asking again releases nothing.
    EXPECT_FALSE (typing.releaseKeysUp ([this] (int code) { return down.count (code) != 0; }));

    // While playing, the event carries the song beat.
    playing = true;
    beat = 6.5;
    EXPECT_TRUE (releaseKey ('s'));
    EXPECT_TRUE (ring.events.back().rolling);
    EXPECT_DOUBLE_EQ (ring.events.back().songBeat, 6.5);
    EXPECT_TRUE (typing.heldTypingKeys.empty());
}

TEST_F (TypingFixture, TurningTypingOffReleasesHeldKeysOnce)
{
    typing.toggle ("Keys");
    press ('a', 0);
    live.sent.clear();
    typing.toggle ("Keys");
    EXPECT_EQ (live.count ([] (const juce::MidiMessage& m) { return m.isNoteOff(); }), 1);
    EXPECT_TRUE (typing.heldTypingKeys.empty());
    // The toggle has already emptied the held keys, so the later key-up finds nothing to stop.
    EXPECT_FALSE (releaseKey ('a')); // A's own release sends nothing more
    EXPECT_EQ (live.sent.size(), 1u);
}

TEST_F (TypingFixture, PanicSilencesEveryTrackAndKeepsTypingOn)
{
    typing.toggle ("Keys");
    press ('a', 0);
    press ('d', 0);
    live.sent.clear();
    EXPECT_EQ (typing.panic(), "PANIC: every note released (typing, guides, live input)");
    EXPECT_TRUE (typing.typingOn);
    EXPECT_TRUE (typing.heldTypingKeys.empty());
    // One note-off for each of the two held keys. The all-notes-off messages are controller
    // messages, which isNoteOff does not count.
    EXPECT_EQ (live.count ([] (const juce::MidiMessage& m) { return m.isNoteOff(); }), 2);
    EXPECT_EQ (live.guidesOff, std::vector<int> ({ 0, 1, 2 }));
    for (int t = 0; t < live.tracks; ++t)
    {
        // A set, so a repeated message on one channel cannot make up for a missing one: all 16
        // MIDI channels have to appear.
        std::set<int> channels;
        for (const auto& [track, m] : live.sent)
            if (track == t && m.isAllNotesOff())
                channels.insert (m.getChannel());
        EXPECT_EQ (channels.size(), 16u) << "track " << t; // also tracks that never got a typed note
    }

    // A key whose track went away sends nothing on release.
    press ('a', 7);
    live.sent.clear();
    // The key still counts as released and leaves the held list, although no message can go to its
    // track.
    EXPECT_TRUE (releaseKey ('a'));
    EXPECT_TRUE (live.sent.empty());
}

TEST (TypingNames, SharpsWithMiddleCInOctaveFour)
{
    // The octave is note / 12 - 1 in whole numbers: 60 gives 4, and 127 gives 9 with 7 left over,
    // which is G.
    const std::pair<int, const char*> cases[] { { 60, "C4" }, { 48, "C3" }, { 36, "C2" }, { 61, "C#4" }, { 12, "C0" }, { 127, "G9" } };
    for (auto [note, name] : cases)
        EXPECT_EQ (typingNoteName (note), name);
}
