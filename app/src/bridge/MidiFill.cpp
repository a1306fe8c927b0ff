/*
 * Turns a song's notes into the items of an engine MIDI clip. trackSequenceItems and fillSlotClip
 * walk a note list, drop notes by a chance draw, swing the starts and append items, then sort them
 * for putItemsInClip. The chance draw is a hash of the note's own data and index, so refilling an
 * unchanged song drops the same notes. The round-robin counters live for one call, so a refill
 * also picks the same kit notes.
 */
#include "bridge/MidiFill.h"
#include "base/Env.h"
#include "bridge/BridgeRoutines.h"
#include "bridge/ParamHelpers.h"
#include <cmath>

namespace mivodaw
{
namespace
{
struct FillSwitches
{
    bool bulk, vel14;
};

const FillSwitches& switches()
{
    static const FillSwitches s { ! base::envSaysOff ("MIVODAW_BULK_MIDI"), ! base::envSaysOff ("MIVODAW_VEL14") };
    return s;
}

// Halves move away from zero on both sides: 2.5 gives 3 and -2.5 gives -3, where floor (x + 0.5)
// alone would give -2.
double roundHalfAway (double x)
{
    return x < 0 ? -std::floor (-x + 0.5) : std::floor (x + 0.5);
}

// The note's pitch after the kit's layer choice and round robin.
int remapKitPitch (const KitNoteMap* kit, std::map<int, int>& counters, int pitch, double velocity)
{
    if (kit == nullptr || kit->empty())
        return pitch;

    const auto found = kit->find (pitch);

    if (found == kit->end() || found->second.empty())
        return pitch;

    const auto& layers = found->second;
    const KitLayer* layer = &layers.back();

    // The first layer whose velHi reaches the velocity wins, so layers must be stored in ascending
    // velHi. With velHi 0.5 and 1.0, velocity 0.5 takes the first and 0.51 the second; a velocity
    // above them all keeps the last layer.
    for (const auto& l : layers)
    {
        if (l.velHi >= velocity)
        {
            layer = &l;
            break;
        }
    }

    if (layer->notes.empty())
        return pitch;

    // The counter belongs to the incoming pitch, not to the layer, so a soft hit also advances the
    // loud layer's turn. With three notes in one layer, successive hits take notes 0, 1, 2, 0.
    auto& counter = counters[pitch];
    const int chosen = layer->notes[(size_t) (counter % (int) layer->notes.size())];
    ++counter;
    return chosen;
}

} // namespace

bool bulkMidiEnabled() { return switches().bulk; }
bool fourteenBitVelocityEnabled() { return switches().vel14; }

//==============================================================================
double notePlayChanceDraw (int index, int pitch, double start)
{
    const auto c = (std::uint32_t) index * 0x85EBCA77u;
    // The start counts in steps of 1/480 beat, so 1.5 becomes 720. Going through a signed 64-bit
    // integer keeps a negative start defined, which a direct conversion from double to unsigned
    // would not.
    const auto t = (std::uint32_t) (std::int64_t) (start * 480.0);
    std::uint32_t h = ((std::uint32_t) pitch * 0x9E3779B1u) ^ c ^ (t * 40503u);
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    // The low 24 bits divided by 2^24 give a draw from 0 up to, but not reaching, 1.
    return (double) (h & 0xFFFFFFu) / 16777216.0;
}

bool notePlays (int index, const SongNote& note)
{
    if (note.chance >= 0.999)
        return true;

    if (note.chance <= 0.001)
        return false;

    return note.chance > notePlayChanceDraw (index, note.pitch, note.start);
}

double swungStart (const Song& song, double start)
{
    if (song.swingAmount <= 0.5)
        return start;

    const double g = song.swingGrid == "8th" ? 0.5 : 0.25;
    const double k = roundHalfAway (start / g);

    // Odd grid steps are delayed; notes off the grid stay put. On a 0.25 grid with amount 0.6, a
    // start of 0.75 has k = 3 and moves by 0.1 * 2 * 0.25 = 0.05 to 0.80. The abs around k is
    // needed because fmod keeps the sign, so -1 would give -1.
    if (std::abs (start - k * g) <= 1.0e-6 && std::fmod (std::abs (k), 2.0) == 1.0)
        return start + (song.swingAmount - 0.5) * 2.0 * g;

    return start;
}

NoteVelocity noteVelocityFor (double velocity, bool fourteenBit)
{
    const double vel = juce::jlimit (0.0, 1.0, velocity);
    NoteVelocity result;

    if (fourteenBit)
    {
        // Velocity 0.3 gives w = 4915, split into 38 for the note (w >> 7) and 51 for the
        // controller, sent as 51 * 128 = 6528. Below w = 128 the high part is 0, which MIDI reads
        // as a note-off, so it is raised to 1.
        const int w = juce::jlimit (1, 16383, (int) roundHalfAway (16383.0 * vel));
        result.controllerValue = (w & 127) * 128;
        result.noteVelocity = juce::jmax (1, w >> 7);
    }
    else
    {
        result.noteVelocity = juce::jlimit (1, 127, (int) roundHalfAway (vel * 127.0));
    }

    return result;
}

//==============================================================================
namespace
{
void appendItems (std::vector<SequenceItem>& items, int pitch, double start, double length, double velocity)
{
    const auto v = noteVelocityFor (velocity, fourteenBitVelocityEnabled());

    // Controller 88 is MIDI's high-resolution velocity prefix and acts on the note that follows,
    // so it is added first, at the same beat.
    if (v.controllerValue >= 0)
        items.push_back ({ true, 88, start, 0.0, v.controllerValue });

    items.push_back ({ false, pitch, start, juce::jmax (0.0, length), v.noteVelocity });
}
} // namespace

// Chance, swing and sorting are not applied here; items land in the order of the calls.
void appendSequenceNote (juce::ValueTree& sequence, int pitch, double start, double length, double velocity)
{
    std::vector<SequenceItem> items;
    appendItems (items, pitch, start, length, velocity);

    for (const auto& item : items)
        audio::appendMidiItem (sequence, item);
}

std::vector<SequenceItem> trackSequenceItems (const Song& song, const SongTrack& track, const KitNoteMap* kitNotes)
{
    std::vector<SequenceItem> items;
    items.reserve (track.notes.size() * 2);
    const WorldBeatMap world (song);
    std::map<int, int> counters;
    int index = 0;

    for (const auto& note : track.notes)
    {
        // The index also counts dropped notes, because it feeds the chance draw. The round robin,
        // by contrast, advances only for notes that play.
        const int i = index++;

        if (! notePlays (i, note))
            continue;

        const int pitch = remapKitPitch (kitNotes, counters, note.pitch, note.vel);
        const double start = swungStart (song, note.start);
        const double startWorld = world.toWorld (start);
        // Both ends are mapped to engine beats and subtracted, so the length follows the beat map
        // across the note. The end moves with the swung start.
        appendItems (items, pitch, startWorld, world.toWorld (start + note.len) - startWorld, note.vel);
    }

    // Swing can carry a note past a later one: on a 0.25 grid with amount 0.9, a note at 0.25
    // moves to 0.45, behind one at 0.4. Sorting therefore has to come last.
    audio::sortIntoPlayingOrder (items);
    return items;
}

void putItemsInClip (audio::MidiClip& clip, const std::vector<SequenceItem>& items, MidiFillPath path)
{
    if (path == MidiFillPath::bulk)
    {
        clip.replaceSequence (items);
        return;
    }

    auto& list = clip.getSequence();
    list.clear (nullptr);

    for (const auto& item : items)
    {
        if (item.isController)
            list.addControllerEvent (item.beat, item.number, item.value, nullptr);
        else
            list.addNote (item.number, item.beat, item.length, item.value, 0, nullptr);
    }
}

namespace
{
MidiFillPath fillPath()
{
    return bulkMidiEnabled() ? MidiFillPath::bulk : MidiFillPath::itemByItem;
}
} // namespace

void fillMidiClip (audio::MidiClip& clip, const Song& song, const SongTrack& track, const KitNoteMap* kitNotes)
{
    putItemsInClip (clip, trackSequenceItems (song, track, kitNotes), fillPath());
}

void fillSlotClip (audio::MidiClip& clip, const Song& song, const SongSlot& slot)
{
    std::vector<SequenceItem> items;
    items.reserve (slot.notes.size() * 2);
    int index = 0;

    for (const auto& note : slot.notes)
    {
        const int i = index++;

        if (notePlays (i, note))
            appendItems (items, note.pitch, swungStart (song, note.start), note.len, note.vel);
    }

    audio::sortIntoPlayingOrder (items);
    putItemsInClip (clip, items, fillPath());
}
} // namespace mivodaw
