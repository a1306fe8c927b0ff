#include "BridgeTestSupport.h"
#include "bridge/MidiFill.h"

using namespace mivodaw;
using namespace mivodaw::test;

TEST (PlayChance, TheDrawIsAFixedHashOfIndexPitchAndStart)
{
    EXPECT_NEAR (notePlayChanceDraw (0, 60, 0.0), 0.456973, 1.0e-6);
    EXPECT_NEAR (notePlayChanceDraw (1, 60, 0.5), 0.836032, 1.0e-6);

    EXPECT_TRUE (notePlays (0, makeNote (0.0, 1.0, 60, 0.8, 0.5)));  // 0.5 > 0.456973
    EXPECT_FALSE (notePlays (1, makeNote (0.5, 1.0, 60, 0.8, 0.5))); // 0.5 < 0.836032

    for (int i = 0; i < 50; ++i)
    {
        EXPECT_TRUE (notePlays (i, makeNote (i * 0.25, 1.0, 40 + i, 0.8, 1.0)));
        EXPECT_TRUE (notePlays (i, makeNote (i * 0.25, 1.0, 40 + i, 0.8, 0.999)));
        EXPECT_FALSE (notePlays (i, makeNote (i * 0.25, 1.0, 40 + i, 0.8, 0.001)));
        EXPECT_FALSE (notePlays (i, makeNote (i * 0.25, 1.0, 40 + i, 0.8, 0.0)));
    }
}

TEST (NoteVelocities, FourteenBitValuesRideOnControllerEightyEight)
{
    const struct { double vel; int controller, note; } cases[] = {
        { 1.0, 16256, 127 }, { 0.5, 0, 64 }, { 0.0, 128, 1 }, { 2.0, 16256, 127 }, { -1.0, 128, 1 },
    };

    for (const auto& c : cases)
    {
        const auto v = noteVelocityFor (c.vel, true);
        EXPECT_EQ (v.controllerValue, c.controller) << c.vel;
        EXPECT_EQ (v.noteVelocity, c.note) << c.vel;
    }

    const auto plain = noteVelocityFor (0.5, false);
    EXPECT_EQ (plain.noteVelocity, 64);
    EXPECT_EQ (plain.controllerValue, -1);
    EXPECT_EQ (noteVelocityFor (0.0, false).noteVelocity, 1);
    EXPECT_EQ (noteVelocityFor (1.0, false).noteVelocity, 127);
}

TEST (Swing, MovesOnlyTheOffbeatsOfTheGrid)
{
    Song song;
    song.swingAmount = 0.66;

    EXPECT_NEAR (swungStart (song, 0.25), 0.33, 1.0e-12);
    EXPECT_DOUBLE_EQ (swungStart (song, 0.5), 0.5);
    EXPECT_DOUBLE_EQ (swungStart (song, 0.26), 0.26);
    EXPECT_NEAR (swungStart (song, 1.75), 1.83, 1.0e-12);

    song.swingGrid = "8th";
    EXPECT_NEAR (swungStart (song, 0.5), 0.66, 1.0e-12);
    EXPECT_DOUBLE_EQ (swungStart (song, 0.25), 0.25);

    song.swingAmount = 0.5;
    EXPECT_DOUBLE_EQ (swungStart (song, 0.5), 0.5);
}

namespace
{
struct Written
{
    int pitch;
    double start, length;
    int velocity;
    int controller; // -1 when none precedes the note
};

std::vector<Written> notesOf (const juce::ValueTree& sequence)
{
    std::vector<Written> result;
    int pendingController = -1;

    for (const auto& child : sequence)
    {
        if (child.hasType ("CONTROL"))
        {
            EXPECT_EQ ((int) child["type"], 88);
            pendingController = child["val"];
        }
        else if (child.hasType ("NOTE"))
        {
            result.push_back ({ child["p"], child["b"], child["l"], child["v"], pendingController });
            pendingController = -1;
        }
    }

    return result;
}
} // namespace

TEST (TrackSequence, KitLayersAndRoundRobinPickTheSamplerNotes)
{
    KitNoteMap kit;
    kit[38] = { KitLayer { 0.5, { 100 } }, KitLayer { 1.01, { 36, 37 } } };

    Song song;
    auto track = makeTrack ("Drums", "sample", "kit");
    track.notes = { makeNote (0, 0.25, 38, 0.9), makeNote (1, 0.25, 38, 0.9), makeNote (2, 0.25, 38, 0.3),
                    makeNote (3, 0.25, 38, 0.9), makeNote (4, 0.25, 42, 0.9) };

    const auto written = notesOf (buildTrackSequence (song, track, &kit));
    ASSERT_EQ (written.size(), 5u);
    EXPECT_EQ (written[0].pitch, 36);
    EXPECT_EQ (written[1].pitch, 37);
    EXPECT_EQ (written[2].pitch, 100); // soft: the first layer (the counter still moves on)
    EXPECT_EQ (written[3].pitch, 37);  // counter 3 of the pitch: 3 mod 2
    EXPECT_EQ (written[4].pitch, 42);  // not in the kit
}

TEST (TrackSequence, EngineBeatsChanceAndLengths)
{
    Song song;
    song.meterMap = { { 0.0, 6, 8 } };
    auto track = makeTrack ("Keys", "faust", "pad_warm");
    track.notes = { makeNote (1.0, 1.0, 60, 0.5), makeNote (2.0, -1.0, 62, 1.0), makeNote (3.0, 1.0, 60, 1.0, 0.5) };

    const auto seq = buildTrackSequence (song, track, nullptr);
    EXPECT_EQ ((int) seq["ver"], 1);
    EXPECT_EQ ((int) seq["channelNumber"], 1);

    const auto written = notesOf (seq);
    ASSERT_EQ (written.size(), 2u); // the third note's draw (0.546) drops it
    EXPECT_DOUBLE_EQ (written[0].start, 2.0);
    EXPECT_DOUBLE_EQ (written[0].length, 2.0);
    EXPECT_EQ (written[0].velocity, 64);
    EXPECT_EQ (written[0].controller, 0);
    EXPECT_DOUBLE_EQ (written[1].length, 0.0); // negative lengths become 0
    EXPECT_EQ (written[1].controller, 16256);
}

TEST_F (BridgeFixture, FillMidiClipReplacesTheClipsSequenceInPlace)
{
    audio::Edit edit (*engine);
    edit.ensureNumberOfAudioTracks (1);
    auto* track = audio::getAudioTracks (edit)[0];
    auto clip = track->insertMIDIClip ({ 0.0, 8.0 });
    clip->getSequence().addNote (70, 0.0, 1.0, 100, 0, nullptr);
    clip->state.appendChild (juce::ValueTree ("OTHER"), nullptr);

    Song song;
    auto songTrack = makeTrack ("Lead", "faust", "supersaw");
    songTrack.notes = { makeNote (0.0, 0.5, 64, 1.0), makeNote (1.0, 0.5, 67, 1.0) };
    fillMidiClip (*clip, song, songTrack, nullptr);

    EXPECT_EQ (clip->state.getNumChildren(), 2);
    const auto notes = clip->getSequence().getNotes();
    ASSERT_EQ (notes.size(), 2);
    EXPECT_EQ (notes[0].getNoteNumber(), 64);
    EXPECT_EQ (notes[1].getNoteNumber(), 67);
    EXPECT_EQ (clip->getSequence().getControllerEvents().size(), 2);
}

TEST_F (BridgeFixture, SlotNotesKeepTheirBeatsAndLengths)
{
    audio::Edit edit (*engine);
    edit.ensureNumberOfAudioTracks (1);
    auto clip = audio::getAudioTracks (edit)[0]->insertMIDIClip ({ 0.0, 8.0 });

    Song song;
    song.meterMap = { { 0.0, 6, 8 } }; // no conversion for slots
    song.swingAmount = 0.66;
    SongSlot slot;
    slot.filled = true;
    slot.notes = { makeNote (0.25, 0.5, 60, 1.0), makeNote (1.0, 0.5, 62, 1.0) };
    fillSlotClip (*clip, song, slot);

    const auto notes = clip->getSequence().getNotes();
    ASSERT_EQ (notes.size(), 2);
    EXPECT_NEAR (notes[0].getStartBeat(), 0.33, 1.0e-12);
    EXPECT_DOUBLE_EQ (notes[0].getLengthBeats(), 0.5);
    EXPECT_DOUBLE_EQ (notes[1].getStartBeat(), 1.0);
}
