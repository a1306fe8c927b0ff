// The compiled form of a clip's sequence: the events in playing order (beat,
// then kind, then the order of the items) and the notes by start, whatever
// order the items come in, and the same form when many clips are compiled
// side by side.
#include "EngineTestSupport.h"
#include <algorithm>
#include <random>

using namespace mivodaw::audio;
using namespace mivodaw::audio::test;

namespace
{
using Seq = CompiledMidiSequence;

// The order spelled out as one sort of every event by beat, kind and the
// order it was made in (each item makes its note-on, then its note-off).
Seq::Ptr compileBySortingAll (const juce::ValueTree& tree)
{
    Seq::Ptr c = new Seq();
    // A channel outside 1 to 16 is clamped and a missing one counts as 1, so the tree never has to
    // be valid for the reference to be defined.
    c->midiChannel = juce::jlimit (1, 16, (int) tree.getProperty ("channelNumber", 1));
    // The number beside each event is its place in the order of making. It is read from the
    // vector's size before the push, so no two events share one.
    std::vector<std::pair<Seq::Event, int>> all;

    for (auto child : tree)
    {
        if (child.hasType ("NOTE"))
        {
            const int pitch = juce::jlimit (0, 127, (int) child.getProperty ("p", 60));
            const double start = child.getProperty ("b", 0.0);
            // A negative length counts as zero, so the note given length -2 at beat 1 ends at beat
            // 1 and never before its own start.
            const double length = juce::jmax (0.0, (double) child.getProperty ("l", 0.0));
            // The floor is 1, not 0, because a MIDI note-on with velocity 0 means a note-off.
            const int velocity = juce::jlimit (1, 127, (int) child.getProperty ("v", 100));
            all.push_back ({ { start, Seq::noteOn, (juce::uint8) pitch, (juce::uint8) velocity }, (int) all.size() });
            // The end of a zero-length note has a kind of its own. As the kind takes part in the
            // sort, it can stand elsewhere among the events of its beat than the end of a note
            // that began earlier.
            all.push_back ({ { start + length, length > 0.0 ? Seq::noteOff : Seq::zeroLengthNoteOff, (juce::uint8) pitch, 0 },
                             (int) all.size() });
            c->notes.push_back ({ start, start + length, (juce::uint8) pitch });
            // This is the longest length after clamping, so a negative length can't lower or
            // distort it.
            c->maxNoteLength = juce::jmax (c->maxNoteLength, length);
        }
        else if (child.hasType ("CONTROL"))
        {
            const int type = child.getProperty ("type", 0);
            // A controller number out of range drops the whole item, unlike pitch and velocity,
            // which are clamped. Of the types 128, -1 and 10 at beat 0.5 in the odd case, only the
            // two items of type 10 leave an event.
            if (type < 0 || type > 127)
                continue;
            const int value = juce::jlimit (0, 16383, (int) child.getProperty ("val", 0));
            // The value has 14 bits and only its upper seven are kept: 800 gives 6, 99999 is first
            // cut to 16383 and gives 127, and -7 gives 0.
            all.push_back ({ { (double) child.getProperty ("b", 0.0), Seq::controller, (juce::uint8) type, (juce::uint8) (value >> 7) },
                             (int) all.size() });
        }
    }

    // std::sort doesn't keep equal elements in order, so the order of making has to be a key of
    // its own. With it no two elements compare equal and the result is fully determined.
    std::sort (all.begin(), all.end(), [] (const auto& a, const auto& b)
    {
        return std::tie (a.first.beat, a.first.kind, a.second) < std::tie (b.first.beat, b.first.kind, b.second);
    });
    for (const auto& e : all)
        c->events.push_back (e.first);
    std::sort (c->notes.begin(), c->notes.end(), [] (const Seq::Note& a, const Seq::Note& b) { return a.start < b.start; });
    return c;
}

// Compares two compiled forms, beats and lengths exactly and without a tolerance. The sizes are
// asserted before each loop because the loop runs to the size of the first form and indexes both.
void expectSameForm (const Seq& got, const Seq& want)
{
    EXPECT_EQ (got.midiChannel, want.midiChannel);
    EXPECT_EQ (got.maxNoteLength, want.maxNoteLength);
    ASSERT_EQ (got.events.size(), want.events.size());
    for (size_t i = 0; i < got.events.size(); ++i)
    {
        const auto& a = got.events[i];
        const auto& b = want.events[i];
        ASSERT_TRUE (a.beat == b.beat && a.kind == b.kind && a.data1 == b.data1 && a.data2 == b.data2)
            << "event " << i << ": beat " << a.beat << " kind " << (int) a.kind << " data " << (int) a.data1 << "/" << (int) a.data2
            << ", wanted beat " << b.beat << " kind " << (int) b.kind << " data " << (int) b.data1 << "/" << (int) b.data2;
    }
    ASSERT_EQ (got.notes.size(), want.notes.size());
    for (size_t i = 0; i < got.notes.size(); ++i)
        ASSERT_TRUE (got.notes[i].start == want.notes[i].start && got.notes[i].end == want.notes[i].end
                     && got.notes[i].pitch == want.notes[i].pitch)
            << "note " << i;
}

// Makes a NOTE item from variants, so that a test can leave a property out (a void variant) or
// give it as text. With all four void the item has no properties and compiles from the defaults:
// pitch 60, beat 0, length 0, velocity 100.
juce::ValueTree note (juce::var pitch, juce::var beat, juce::var length, juce::var velocity)
{
    juce::ValueTree n ("NOTE");
    // The first pair is spelled out to fix the element type of the list; the braces after it
    // convert to the same type.
    for (const auto& [name, value] : { std::pair { "p", pitch }, { "b", beat }, { "l", length }, { "v", velocity } })
        if (! value.isVoid())
            n.setProperty (name, value, nullptr);
    return n;
}

// Takes the type and value unchecked, so that out-of-range numbers reach the compile as they are.
juce::ValueTree control (double beat, int type, int value)
{
    return juce::ValueTree ("CONTROL").setProperty ("b", beat, nullptr).setProperty ("type", type, nullptr).setProperty ("val", value, nullptr);
}

// The items become children of the new tree itself and aren't copied. A value tree node has one
// parent, so items passed here must not belong to another tree.
juce::ValueTree sequenceOf (const std::vector<juce::ValueTree>& items, int channel = 1)
{
    juce::ValueTree s ("SEQUENCE");
    s.setProperty ("ver", 1, nullptr).setProperty ("channelNumber", channel, nullptr);
    for (const auto& item : items)
        s.appendChild (item, nullptr);
    return s;
}

// Many items on a coarse grid (so that beats, ends and starts meet often),
// in the order given or shuffled, a controller every few notes.
std::vector<juce::ValueTree> gridItems (int count, unsigned seed, bool shuffled)
{
    // The engine is seeded by the caller, so a case has the same items each time the test runs and
    // a failure can be repeated.
    std::mt19937 random (seed);
    std::vector<juce::ValueTree> items;
    for (int i = 0; i < count; ++i)
    {
        // The integer division puts three items in a row on one beat: items 0 to 2 at beat 0,
        // items 3 to 5 at 0.25.
        const double beat = 0.25 * (i / 3);
        // Items 3, 10, 17 and so on are controllers, with types up to 129 so that some must be
        // dropped. Note lengths run from 0 to 1 in quarters, which a double holds exactly, so ends
        // fall precisely on later starts and zero-length notes occur too.
        if (i % 7 == 3)
            items.push_back (control (beat, (int) (random() % 130), (int) (random() % 16384)));
        else
            items.push_back (note ((int) (random() % 128), beat, 0.25 * (double) (random() % 5), 1 + (int) (random() % 127)));
    }
    // Unshuffled items have starts that never fall, while their ends still come out of order.
    if (shuffled)
        std::shuffle (items.begin(), items.end(), random);
    return items;
}
} // namespace

// Compiles each case twice, with the engine's own compile and with the plain sort above, and
// expects the same form. The wanted order is thus never written out by hand.
TEST (CompiledSequence, EventsPlayByBeatThenKindThenItemOrderWhateverOrderTheItemsComeIn)
{
    struct Case
    {
        const char* name;
        std::vector<juce::ValueTree> items;
        int channel = 1;
    };
    // The cases run from sorted input to input where only the later sort keys decide. In the
    // second, the notes 60, 62, 64 and 65 end at 4, 1.5, 3 and 2.25, so their note-offs must play
    // in the order 62, 65, 64, 60.
    const Case cases[] = {
        { "empty", {} },
        { "in playing order, ends out of order", { note (60, 0.0, 4.0, 100), note (62, 1.0, 0.5, 90), note (64, 1.0, 2.0, 80),
                                                   note (65, 2.0, 0.25, 70) } },
        { "starts rising strictly", { note (60, 0.0, 3.0, 100), control (0.25, 7, 100), note (61, 0.5, 0.25, 90), note (62, 0.75, 0.0, 80),
                                      note (63, 2.0, 0.5, 70) } },
        { "items out of order", { note (60, 3.0, 1.0, 100), note (61, 0.5, 1.0, 100), control (2.0, 7, 800), note (62, 0.0, 0.5, 10),
                                  control (0.0, 1, 0) } },
        { "everything at one beat", { note (60, 1.0, 0.0, 100), control (1.0, 7, 127 << 7), note (60, 1.0, 1.0, 50),
                                      note (61, 0.0, 1.0, 20), control (1.0, 7, 1 << 7), note (60, 1.0, 0.0, 5),
                                      note (62, 1.0, 1.0, 60) } },
        { "a note ends where the same note starts again", { note (60, 0.0, 1.0, 100), note (60, 1.0, 1.0, 100), note (60, 2.0, 0.0, 100),
                                                            note (60, 2.0, 1.0, 100) } },
        { "missing, odd and out-of-range properties", { note ({}, {}, {}, {}), note (200, 1.0, -2.0, 0), note (-5, "1.5", "0.5", 300),
                                                        control (0.5, 128, 5), control (0.5, -1, 5), control (0.5, 10, 99999),
                                                        control (0.5, 10, -7) } , 12 },
        { "many on a grid, in order", gridItems (3000, 7, false), 3 },
        { "many on a grid, shuffled", gridItems (3000, 11, true), 16 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto tree = sequenceOf (c.items, c.channel);
        // A failed assertion in the helper leaves only the helper, so the cases after a mismatch
        // still run.
        expectSameForm (*Seq::compile (tree), *compileBySortingAll (tree));
    }
}

struct SideBySideCompile : public EngineFixture
{
    // Makes a new edit with one filled clip on each track. The pointers are plain ones into that
    // edit, so they must not be used after the next call, which replaces it.
    std::vector<MidiClip*> clipsOfTracks (int tracks, int itemsEach)
    {
        makeEdit();
        edit->ensureNumberOfAudioTracks (tracks);
        std::vector<MidiClip*> clips;
        for (int t = 0; t < tracks; ++t)
        {
            auto clip = getAudioTracks (*edit)[t]->insertMIDIClip ({ 0.0, 600.0 });
            std::vector<MidiItem> items;
            // The track number is the seed and odd tracks are shuffled, so clips differ from each
            // other and a result handed to the wrong clip would show.
            for (const auto& tree : gridItems (itemsEach, (unsigned) t, t % 2 == 1))
                items.push_back (tree.hasType ("NOTE")
                                     ? MidiItem { false, (int) tree["p"], (double) tree["b"], (double) tree["l"], (int) tree["v"] }
                                     : MidiItem { true, (int) tree["type"], (double) tree["b"], 0.0, (int) tree["val"] });
            clip->replaceSequence (items);
            clips.push_back (clip.get());
        }
        return clips;
    }
};

TEST_F (SideBySideCompile, EachClipKeepsWhatItsOwnCompileMakesAndFollowsLaterEdits)
{
    // Enough items for the helpers, and a few too few to call them.
    for (const auto& [tracks, itemsEach] : { std::pair { 12, 3000 }, std::pair { 3, 10 } })
    {
        SCOPED_TRACE (juce::String (tracks) + " clips of " + juce::String (itemsEach) + " items");
        auto clips = clipsOfTracks (tracks, itemsEach);
        // The pointer is kept to be compared after the joint compile; equal contents alone
        // wouldn't tell whether the clip had been compiled again.
        const auto cachedBefore = clips[1]->getCompiledSequence(); // one clip compiled already

        compileSideBySide (clips);

        // A clip whose form is still current must keep that very object.
        EXPECT_EQ (clips[1]->getCompiledSequence().get(), cachedBefore.get());
        // The reference is built from each clip's own tree, so this checks both the content and
        // that every form landed in its own clip.
        for (auto* clip : clips)
            expectSameForm (*clip->getCompiledSequence(), *compileBySortingAll (clip->getSequence().getState()));

        // A form kept from the side-by-side compile goes with the next edit of its tree.
        clips[0]->getSequence().addNote (100, 0.0, 1.0, 100, 0, nullptr);
        const auto after = clips[0]->getCompiledSequence();
        // Comparing the whole form also checks where the added note went, not just that it is
        // there.
        expectSameForm (*after, *compileBySortingAll (clips[0]->getSequence().getState()));
        EXPECT_TRUE (std::any_of (after->events.begin(), after->events.end(),
                                  [] (const Seq::Event& e) { return e.kind == Seq::noteOn && e.data1 == 100; }));
    }
}
