/*
 * Checks how a song's notes become the items of a MIDI clip, starting with the small rules (play
 * chance, velocity, swing) and moving up to whole clips in a real edit. trackSequenceItems turns a
 * song track into a sorted list of controller and note items; fillMidiClip and fillSlotClip put
 * such content into a clip in place of what it held. The local helper notesOf folds an item list
 * back into notes with their controllers, so that the tests can compare whole notes. The last test
 * runs the same items through both ways of writing a clip and demands equal stored and compiled
 * content.
 */
#include "BridgeTestSupport.h"
#include "bridge/MidiFill.h"
#include <deque>
#include <map>

using namespace mivodaw;
using namespace mivodaw::test;

TEST (PlayChance, TheDrawIsAFixedHashOfIndexPitchAndStart)
{
    // The draw depends on nothing but the index, pitch and start, so a note with a chance below 1
    // gives the same answer on each fill. Changing the hash changes which notes of existing songs
    // are heard, which is why its values are pinned here.
    EXPECT_NEAR (notePlayChanceDraw (0, 60, 0.0), 0.456973, 1.0e-6);
    EXPECT_NEAR (notePlayChanceDraw (1, 60, 0.5), 0.836032, 1.0e-6);

    EXPECT_TRUE (notePlays (0, makeNote (0.0, 1.0, 60, 0.8, 0.5)));  // 0.5 > 0.456973
    EXPECT_FALSE (notePlays (1, makeNote (0.5, 1.0, 60, 0.8, 0.5))); // 0.5 < 0.836032

    for (int i = 0; i < 50; ++i)
    {
        // A chance of 1 has to beat every draw and a chance of 0 none. The 0.999 and 0.001 lines
        // hold because none of these 50 draws lies in the outermost thousandths; other pitches or
        // starts give other draws and could break them.
        EXPECT_TRUE (notePlays (i, makeNote (i * 0.25, 1.0, 40 + i, 0.8, 1.0)));
        EXPECT_TRUE (notePlays (i, makeNote (i * 0.25, 1.0, 40 + i, 0.8, 0.999)));
        EXPECT_FALSE (notePlays (i, makeNote (i * 0.25, 1.0, 40 + i, 0.8, 0.001)));
        EXPECT_FALSE (notePlays (i, makeNote (i * 0.25, 1.0, 40 + i, 0.8, 0.0)));
    }
}

TEST (NoteVelocities, FourteenBitValuesRideOnControllerEightyEight)
{
    // The note carries the upper seven bits and the controller the lower seven, multiplied by 128.
    // Full velocity is 127 * 128 + 127 = 16383, hence note 127 and controller 127 * 128 = 16256;
    // 0.5 is 8192 = 64 * 128 + 0. Velocities outside 0..1 are clamped, and zero still gives note
    // velocity 1, because MIDI reads a note-on with velocity 0 as a note-off.
    const struct { double vel; int controller, note; } cases[] = {
        { 1.0, 16256, 127 }, { 0.5, 0, 64 }, { 0.0, 128, 1 }, { 2.0, 16256, 127 }, { -1.0, 128, 1 },
    };

    for (const auto& c : cases)
    {
        const auto v = noteVelocityFor (c.vel, true);
        EXPECT_EQ (v.controllerValue, c.controller) << c.vel;
        EXPECT_EQ (v.noteVelocity, c.note) << c.vel;
    }

    // Without the 14-bit form, 0.5 * 127 = 63.5 rounds up to 64, and -1 says that no controller
    // goes with the note.
    const auto plain = noteVelocityFor (0.5, false);
    EXPECT_EQ (plain.noteVelocity, 64);
    EXPECT_EQ (plain.controllerValue, -1);
    EXPECT_EQ (noteVelocityFor (0.0, false).noteVelocity, 1);
    EXPECT_EQ (noteVelocityFor (1.0, false).noteVelocity, 127);
}

TEST (Swing, MovesOnlyTheOffbeatsOfTheGrid)
{
    Song song;
    // The amount is the place of the offbeat within its pair of grid steps. A pair of sixteenths
    // lasts half a beat, so the offbeat at 0.25 moves to 0.66 * 0.5 = 0.33, and the one at 1.75 to
    // 1.5 + 0.33 = 1.83. A start that is not exactly on an offbeat, such as 0.26, stays where it
    // is.
    song.swingAmount = 0.66;

    EXPECT_NEAR (swungStart (song, 0.25), 0.33, 1.0e-12);
    EXPECT_DOUBLE_EQ (swungStart (song, 0.5), 0.5);
    EXPECT_DOUBLE_EQ (swungStart (song, 0.26), 0.26);
    EXPECT_NEAR (swungStart (song, 1.75), 1.83, 1.0e-12);

    // With eighths the pair lasts a whole beat, so 0.5 becomes the offbeat and moves to 0.66,
    // while 0.25 no longer lies on the grid.
    song.swingGrid = "8th";
    EXPECT_NEAR (swungStart (song, 0.5), 0.66, 1.0e-12);
    EXPECT_DOUBLE_EQ (swungStart (song, 0.25), 0.25);

    // An amount of 0.5 puts the offbeat in the middle of its pair, which is straight time.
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
    int controller; // -1 when no velocity controller goes with the note
};

// The notes of an item list, each with the controller 88 that goes with it
// (with 14-bit velocities the items of one beat are its notes' controllers,
// then its notes, in the same order).
std::vector<Written> notesOf (const std::vector<SequenceItem>& items)
{
    // The key is a floating-point beat compared exactly. That works because a note and its
    // controller are expected at the identical beat value; a rounding difference between them
    // would leave the note with -1.
    std::map<double, std::deque<int>> controllers; // by beat, in order

    // The controllers are gathered in a pass of their own, so the pairing rests on the order
    // within a beat and not on where the controllers stand among the notes.
    for (const auto& item : items)
    {
        if (item.isController)
        {
            EXPECT_EQ (item.number, 88);
            controllers[item.beat].push_back (item.value);
        }
    }

    std::vector<Written> result;

    for (const auto& item : items)
    {
        if (item.isController)
            continue;

        // A beat without controllers gets an empty queue here, and its notes keep -1.
        auto& waiting = controllers[item.beat];
        int controller = -1;

        // Taking from the front gives the first note of a chord the first controller of that beat,
        // the second note the second, and so on.
        if (! waiting.empty())
        {
            controller = waiting.front();
            waiting.pop_front();
        }

        result.push_back ({ item.number, item.beat, item.length, item.value, controller });
    }

    return result;
}
} // namespace

TEST (TrackSequence, KitLayersAndRoundRobinPickTheSamplerNotes)
{
    KitNoteMap kit;
    // Each layer has an upper velocity limit and the sampler notes it rotates through: 0.3 falls
    // in the first layer and 0.9 in the second. The last limit, 1.01, lies above full velocity, so
    // a note at 1.0 still finds a layer.
    kit[38] = { KitLayer { 0.5, { 100 } }, KitLayer { 1.01, { 36, 37 } } };

    Song song;
    auto track = makeTrack ("Drums", "sample", "kit");
    track.notes = { makeNote (0, 0.25, 38, 0.9), makeNote (1, 0.25, 38, 0.9), makeNote (2, 0.25, 38, 0.3),
                    makeNote (3, 0.25, 38, 0.9), makeNote (4, 0.25, 42, 0.9) };

    const auto written = notesOf (trackSequenceItems (song, track, &kit));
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
    // In 6/8 the engine counts eighths while song notes count quarters, so starts and lengths
    // double: the note at 1.0 with length 1.0 comes out at 2.0 with length 2.0.
    song.meterMap = { { 0.0, 6, 8 } };
    auto track = makeTrack ("Keys", "faust", "pad_warm");
    track.notes = { makeNote (1.0, 1.0, 60, 0.5), makeNote (2.0, -1.0, 62, 1.0), makeNote (3.0, 1.0, 60, 1.0, 0.5) };

    const auto written = notesOf (trackSequenceItems (song, track, nullptr));
    ASSERT_EQ (written.size(), 2u); // the third note's draw (0.546) drops it
    EXPECT_DOUBLE_EQ (written[0].start, 2.0);
    EXPECT_DOUBLE_EQ (written[0].length, 2.0);
    EXPECT_EQ (written[0].velocity, 64);
    // The controller values here hold while 14-bit velocities are enabled: 0.5 splits into 64 and
    // 0, and 1.0 into 127 and 16256.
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
    // An old note and a foreign child of the clip's state: the fill must drop the first and leave
    // the second alone.
    clip->getSequence().addNote (70, 0.0, 1.0, 100, 0, nullptr);
    clip->state.appendChild (juce::ValueTree ("OTHER"), nullptr);

    Song song;
    auto songTrack = makeTrack ("Lead", "faust", "supersaw");
    songTrack.notes = { makeNote (0.0, 0.5, 64, 1.0), makeNote (1.0, 0.5, 67, 1.0) };
    fillMidiClip (*clip, song, songTrack, nullptr);

    // One sequence plus OTHER. A fill that added its sequence beside the old one would give three
    // children.
    EXPECT_EQ (clip->state.getNumChildren(), 2);
    const auto notes = clip->getSequence().getNotes();
    ASSERT_EQ (notes.size(), 2);
    EXPECT_EQ (notes[0].getNoteNumber(), 64);
    EXPECT_EQ (notes[1].getNoteNumber(), 67);
    // One velocity controller for each of the two notes.
    EXPECT_EQ (clip->getSequence().getControllerEvents().size(), 2);
}

TEST_F (BridgeFixture, SlotNotesKeepTheirBeatsAndLengths)
{
    audio::Edit edit (*engine);
    edit.ensureNumberOfAudioTracks (1);
    auto clip = audio::getAudioTracks (edit)[0]->insertMIDIClip ({ 0.0, 8.0 });

    Song song;
    // Were the meter applied as it is for tracks, the second note would start at beat 2.0 and the
    // lengths would be 1.0. Swing does apply to slots, so the first note still moves from 0.25 to
    // 0.33.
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

TEST (TrackSequence, ItemsComeInTheEnginesPlayingOrder)
{
    Song song;
    auto track = makeTrack ("Keys", "faust", "pad_warm");
    // Stored out of order, with a chord at beat 1.
    track.notes = { makeNote (2.0, 1.0, 72, 0.3), makeNote (1.0, 1.0, 60, 0.5), makeNote (1.0, 1.0, 64, 0.9),
                    makeNote (0.0, 1.0, 48, 1.0) };

    const auto items = trackSequenceItems (song, track, nullptr);
    // Four notes, each with its own velocity controller.
    ASSERT_EQ (items.size(), 8u);
    // is_sorted accepts neighbours that compare as equal, so the stored order of the chord's notes
    // is checked separately below.
    EXPECT_TRUE (std::is_sorted (items.begin(), items.end(), audio::playsBefore));

    // At beat 1: both controllers, then both notes in their stored order.
    EXPECT_TRUE (items[2].isController && items[3].isController);
    EXPECT_EQ (items[4].number, 60);
    EXPECT_EQ (items[5].number, 64);

    const auto written = notesOf (items);
    ASSERT_EQ (written.size(), 4u);
    const int pitches[] = { 48, 60, 64, 72 };
    // Listed in playing order, not in stored order. The two notes at beat 1 have different
    // velocities, so controllers swapped within the chord would show up.
    const double velocities[] = { 1.0, 0.5, 0.9, 0.3 };

    for (size_t k = 0; k < 4; ++k)
    {
        EXPECT_EQ (written[k].pitch, pitches[k]);
        const auto v = noteVelocityFor (velocities[k], fourteenBitVelocityEnabled());
        EXPECT_EQ (written[k].velocity, v.noteVelocity) << k;
        EXPECT_EQ (written[k].controller, v.controllerValue) << k;
    }
}

TEST_F (BridgeFixture, AppendSequenceNoteWritesTheControllerThenTheNote)
{
    audio::Edit edit (*engine);
    edit.ensureNumberOfAudioTracks (1);
    auto clip = audio::getAudioTracks (edit)[0]->insertMIDIClip ({ 0.0, 8.0 });

    // The sequence state is built apart from any clip; MidiList then reads it back on behalf of
    // the clip.
    auto sequence = audio::makeMidiSequenceState();
    appendSequenceNote (sequence, 62, 1.5, -1.0, 0.5);
    const auto items = audio::MidiList (*clip, sequence).getItems();

    const auto v = noteVelocityFor (0.5, fourteenBitVelocityEnabled());
    std::vector<SequenceItem> expected;

    // The expected list follows the process's velocity setting: a controller item with no length
    // comes first, and only when noteVelocityFor gives one.
    if (v.controllerValue >= 0)
        expected.push_back ({ true, 88, 1.5, 0.0, v.controllerValue });

    expected.push_back ({ false, 62, 1.5, 0.0, v.noteVelocity }); // no negative length
    EXPECT_EQ (items, expected);
}

namespace
{
// Everything of a clip's content that playback reads.
void expectSameContent (audio::MidiClip& a, audio::MidiClip& b, const juce::String& what)
{
    SCOPED_TRACE (what.toStdString());
    EXPECT_EQ (a.getSequence().getItems(), b.getSequence().getItems());
    EXPECT_EQ (a.getSequence().getMidiChannel(), b.getSequence().getMidiChannel());

    const auto ca = a.getCompiledSequence(), cb = b.getCompiledSequence();
    // Guards the indexing below. A failed ASSERT leaves only this helper, so the calling test
    // carries on with its next check.
    ASSERT_EQ (ca->events.size(), cb->events.size());

    for (size_t k = 0; k < ca->events.size(); ++k)
    {
        EXPECT_EQ (ca->events[k].beat, cb->events[k].beat) << k;
        EXPECT_EQ (ca->events[k].kind, cb->events[k].kind) << k;
        EXPECT_EQ (ca->events[k].data1, cb->events[k].data1) << k;
        EXPECT_EQ (ca->events[k].data2, cb->events[k].data2) << k;
    }
}
} // namespace

TEST_F (BridgeFixture, BulkAndItemByItemFillsGiveTheSameClip)
{
    // Pitch 38 has a soft layer with one sample and a loud one with two, so the round robin case
    // uses both the layer choice and the rotation; pitch 42 is not in the kit.
    KitNoteMap kit;
    kit[38] = { KitLayer { 0.5, { 100 } }, KitLayer { 1.01, { 36, 37 } } };

    struct Case
    {
        const char* name;
        std::function<void (Song&, SongTrack&)> setUp;
        bool withKit = false;
    };

    const Case cases[] = {
        { "plain notes", [] (Song&, SongTrack& t) { t.notes = { makeNote (0, 1, 60, 0.8), makeNote (1, 0.5, 62, 0.2) }; } },
        { "chords and unsorted notes", [] (Song&, SongTrack& t)
          { t.notes = { makeNote (3, 1, 67, 0.7), makeNote (1, 1, 60, 0.5), makeNote (1, 1, 64, 1.0), makeNote (1, 2, 67, 0.01), makeNote (0, 4, 36, 0.6) }; } },
        { "kit round robin", [] (Song&, SongTrack& t)
          { t.notes = { makeNote (0, 0.25, 38, 0.9), makeNote (0, 0.25, 42, 0.9), makeNote (1, 0.25, 38, 0.9), makeNote (2, 0.25, 38, 0.3) }; }, true },
        { "swing, meter and chance", [] (Song& s, SongTrack& t)
          {
              // The 32 notes combine swung offbeats, the doubling of 6/8 and a chance of 0.6 that
              // drops some of them, with velocities rising from 0.1 to 0.968.
              s.swingAmount = 0.66;
              s.meterMap = { { 0.0, 6, 8 } };
              for (int k = 0; k < 32; ++k)
                  t.notes.push_back (makeNote (k * 0.25, 0.2, 40 + k % 12, 0.1 + 0.028 * k, 0.6));
          } },
        { "negative and zero lengths", [] (Song&, SongTrack& t) { t.notes = { makeNote (0.5, -1, 60, 0.5), makeNote (0.5, 0, 61, 0.5) }; } },
        { "no notes", [] (Song&, SongTrack&) {} },
    };

    audio::Edit edit (*engine);
    edit.ensureNumberOfAudioTracks (1);
    auto* track = audio::getAudioTracks (edit)[0];

    for (const auto& c : cases)
    {
        Song song;
        auto songTrack = makeTrack ("T", c.withKit ? "sample" : "faust", c.withKit ? "kit" : "supersaw");
        c.setUp (song, songTrack);
        // The items are worked out once and handed to both paths, so a difference between the two
        // clips can only come from the writing.
        const auto items = trackSequenceItems (song, songTrack, c.withKit ? &kit : nullptr);

        // Both clips held something else before.
        auto bulk = track->insertMIDIClip ({ 0.0, 8.0 });
        auto itemByItem = track->insertMIDIClip ({ 8.0, 16.0 });
        // The old contents differ on purpose, a note in one clip and a controller in the other. A
        // path that failed to clear its clip would make the comparison fail, even in the case
        // without notes.
        bulk->getSequence().addNote (90, 0.0, 1.0, 10, 0, nullptr);
        itemByItem->getSequence().addControllerEvent (0.0, 7, 100, nullptr);

        putItemsInClip (*bulk, items, MidiFillPath::bulk);
        putItemsInClip (*itemByItem, items, MidiFillPath::itemByItem);
        // Comparing with the items themselves catches an error that both paths share.
        EXPECT_EQ (bulk->getSequence().getItems(), items) << c.name;
        expectSameContent (*bulk, *itemByItem, c.name);

        // The process-wide switch picks one of the two.
        auto filled = track->insertMIDIClip ({ 16.0, 24.0 });
        // This clip is filled from the song instead of the prepared items, so it also checks that
        // fillMidiClip derives the same list. Matching one path is enough, as the two were just
        // compared.
        fillMidiClip (*filled, song, songTrack, c.withKit ? &kit : nullptr);
        expectSameContent (*filled, *bulk, juce::String (c.name) + " (fillMidiClip)");

        // The next case inserts its clips at the same times, so the track is emptied first.
        for (auto* clip : { bulk.get(), itemByItem.get(), filled.get() })
            clip->removeFromParent();
    }
}
