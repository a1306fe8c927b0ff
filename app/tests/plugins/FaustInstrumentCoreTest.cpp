// The Faust instrument's voice engine: pool building, voice allocation, MIDI
// handling and rendering.
#include "PluginTestSupport.h"
#include "plugins/FaustInstrumentCore.h"
#include "plugins/FaustDesignRegistry.h"
#include <gtest/gtest.h>
#include <cstring>
#include <optional>
#include <thread>

using namespace mivodaw;
using namespace mivodaw::plugins;
using mivodaw::test::ScopedEnv;

namespace
{
// Returns a lookup that makes a new test voice for any name except "missing" and the empty one,
// which give a null dsp. Copies of a config share their counters, so a test can read through its
// own config what the designs inside a core have computed.
FaustDesignSource sourceFor (const test::TestVoiceConfig& config, bool builtIn = true)
{
    return [config, builtIn] (const std::string& name)
    {
        FaustDspBuild b;
        if (name.empty() || name == "missing")
            return b;
        b.dsp.reset (new test::TestVoice (config));
        b.builtIn = builtIn;
        return b;
    };
}

// Plays the parameter side of the core. It keeps the controls it was offered for inspection, and a
// test can change an entry in values to act as a user moving that parameter.
struct FakeHost : FaustParameterHost
{
    std::vector<FaustControl> offered;
    std::vector<float> values;
    std::vector<std::pair<int, float>> pushed;
    std::vector<std::string> refuse;

    void bindControls (const std::vector<FaustControl>& controls, std::vector<bool>& bound) override
    {
        offered = controls;
        values.clear();
        for (size_t i = 0; i < controls.size(); ++i)
        {
            bound[i] = std::find (refuse.begin(), refuse.end(), controls[i].label) == refuse.end();
            values.push_back (controls[i].value);
        }
    }
    float currentValue (int i) noexcept override { return values[static_cast<size_t> (i)]; }
    // Records the push without changing values, so a test can tell a pushed value from a
    // parameter's current one.
    void pushStoredValue (int i, float v) noexcept override { pushed.emplace_back (i, v); }
};

// A core with a test design, initialised at 48 kHz.
struct Rig
{
    // Source and settings must be in place before initialise, which builds the prototype and the
    // pool. A voice count of 0 leaves the number to the environment or the default. The variables
    // a test sets must therefore exist before its rig does.
    explicit Rig (test::TestVoiceConfig c = {}, const char* name = "test_voice", int voices = 0, FaustParameterHost* host = nullptr)
        : config (std::move (c)), core (host)
    {
        core.setDesignSource (sourceFor (config));
        FaustInstrumentSettings s;
        s.dspName = name;
        s.voiceCount = voices;
        core.setSettings (s);
        core.initialise (48000.0, 512);
    }

    // Runs one block in the order the core expects: beginBlock, then the events, then
    // processBlock. Event positions are given in samples and the processing must succeed.
    void block (std::initializer_list<std::pair<int, juce::MidiMessage>> midi = {}, int n = 512, bool playing = true,
                bool rendering = true)
    {
        // The buffer only grows. After a long block it stays long, so later checks name the range
        // they look at.
        if (buffer.getNumSamples() < n)
            buffer.setSize (2, n);
        buffer.clear();
        core.beginBlock();
        for (const auto& [offset, m] : midi)
            core.addMidi (m, offset / 48000.0);
        ASSERT_TRUE (core.processBlock (buffer, 0, n, playing, rendering));
    }

    // Returns the lowest slot that is playing the note. A released slot no longer answers to its
    // note, so -1 also means that the note has been let go, even while its tail still rings.
    int slotOfNote (int note) const
    {
        for (int i = 0; i < core.getNumSlots(); ++i)
            if (core.getSlotState (i).note == note)
                return i;
        return -1;
    }

    test::TestVoiceConfig config;
    FaustInstrumentCore core;
    juce::AudioBuffer<float> buffer { 2, 512 };
};

juce::MidiMessage on (int note, int vel = 100) { return juce::MidiMessage::noteOn (1, note, static_cast<juce::uint8> (vel)); }
juce::MidiMessage off (int note) { return juce::MidiMessage::noteOff (1, note); }
juce::MidiMessage ccMessage (int number, int value) { return juce::MidiMessage::controllerEvent (1, number, value); }
} // namespace

TEST (FaustInstrumentCore, PoolSizeFollowsVoiceCountAndEnvironment)
{
    struct Case
    {
        int voices;
        const char* nvoices;
        const char* poly;
        int clones;
    };
    // There is one clone fewer than there are voices, because the prototype plays as slot 0: the
    // default of 12 voices gives 11 clones and the limit of 32 gives 31. MIVODAW_POLY removes the
    // pool only with the exact text "0"; "00", "false" and "off" do nothing.
    const Case cases[] = {
        { 0, nullptr, nullptr, 11 }, { 1, "8", nullptr, 0 }, { 40, nullptr, nullptr, 31 }, { 0, "8", nullptr, 7 },
        { 0, "64", nullptr, 31 },    { 0, "1", nullptr, 0 }, { 0, "0", nullptr, 0 },       { 0, "-3", nullptr, 0 },
        { 0, "abc", nullptr, 0 },    { 0, nullptr, "0", 0 }, { 0, nullptr, "00", 11 },     { 0, nullptr, "false", 11 },
        { 0, nullptr, "off", 11 },
    };
    for (const auto& c : cases)
    {
        ScopedEnv nv ("MIVODAW_NVOICES", c.nvoices);
        ScopedEnv poly ("MIVODAW_POLY", c.poly);
        Rig rig ({}, "test_voice", c.voices);
        EXPECT_EQ (rig.core.getNumClones(), c.clones) << c.voices << " " << (c.nvoices ? c.nvoices : "-") << " "
                                                      << (c.poly ? c.poly : "-");
    }
}

TEST (FaustInstrumentCore, MonoDesignsAndDesignsWithoutFreqOrGateGetNoPool)
{
    test::TestVoiceConfig mono;
    mono.meta["mono"] = "1";
    EXPECT_EQ (Rig (mono).core.getNumClones(), 0);
    {
        // With the mono switch off, the metadata is ignored and the full pool comes back.
        ScopedEnv monoOff ("MIVODAW_MONO", "0");
        EXPECT_EQ (Rig (mono).core.getNumClones(), 11);
    }
    // A clone is of use only if a note can both start it and set its pitch, so a design that lacks
    // either control plays on the prototype alone.
    test::TestVoiceConfig noGate;
    noGate.hasGate = false;
    EXPECT_EQ (Rig (noGate).core.getNumClones(), 0);
    test::TestVoiceConfig noFreq;
    noFreq.hasFreq = false;
    EXPECT_EQ (Rig (noFreq).core.getNumClones(), 0);
}

TEST (FaustInstrumentCore, ChannelContractRefusesInputsAndWideOutputs)
{
    // Inputs, outputs and whether the contract of 0 in, 1-2 out accepts them: an input is refused,
    // and so are three outputs or none.
    for (auto [ins, outs, accepted] : { std::tuple { 1, 2, false }, std::tuple { 0, 3, false }, std::tuple { 0, 0, false },
                                        std::tuple { 0, 1, true } })
    {
        test::TestVoiceConfig c;
        c.inputs = ins;
        c.outputs = outs;
        test::StderrCapture err;
        Rig rig (c, "odd_voice");
        const auto text = err.text();
        EXPECT_EQ (rig.core.hasPrototype(), accepted);
        EXPECT_EQ (rig.core.isMuted(), ! accepted);
        if (! accepted)
        {
            EXPECT_EQ (text, "[faust] REFUSED instrument 'odd_voice': " + std::to_string (ins) + " in / " + std::to_string (outs)
                                 + " out (instrument contract: 0 in, 1-2 out) \xe2\x80\x94 voice muted\n");
        }
        // A refused design does not make the block fail. processBlock still succeeds, as block()
        // asserts, and the output is silent.
        rig.block ({ { 0, on (69) } });
        EXPECT_EQ (rig.buffer.getMagnitude (0, 512) > 0.0f, accepted);
        if (accepted) // a one-output design sounds on both channels
        {
            EXPECT_EQ (0, std::memcmp (rig.buffer.getReadPointer (0), rig.buffer.getReadPointer (1), 512 * sizeof (float)));
        }
    }
}

TEST (FaustInstrumentCore, MissingDesignIsSilentAndMutedUntilTheNameChanges)
{
    Rig rig ({}, "missing");
    EXPECT_TRUE (rig.core.isMuted());
    rig.block ({ { 0, on (60) } });
    EXPECT_EQ (rig.buffer.getMagnitude (0, 512), 0.0f);

    FaustInstrumentSettings s;
    s.dspName = "test_voice";
    // setSettings alone builds nothing; the next block picks the new name up. The note in that
    // same block must already sound, so the rebuild has to come before the events are handled.
    rig.core.setSettings (s);
    rig.block ({ { 0, on (60) } }); // offline: rebuilt at once
    EXPECT_FALSE (rig.core.isMuted());
    EXPECT_GT (rig.buffer.getMagnitude (0, 512), 0.1f);
}

TEST (FaustInstrumentCore, LiveRebuildIsRequestedFromTheAudioThreadAndServedOnTheMessageThread)
{
    Rig rig;
    FaustInstrumentSettings s;
    s.dspName = "missing";
    rig.core.setSettings (s);

    // With rendering false, the block may not build a design itself and only leaves a request. The
    // thread is joined before the checks, so they do not race with the block.
    std::thread audio ([&] { rig.block ({}, 512, true, false); });
    audio.join();
    EXPECT_TRUE (rig.core.isRebuildRequested());
    EXPECT_EQ (rig.core.getBuiltName(), "test_voice"); // the block kept the design it had

    // Does the waiting rebuild on this thread, which also clears the request. The new name has no
    // design, so the core ends up muted.
    EXPECT_TRUE (rig.core.rebuildRequester().serviceNow());
    EXPECT_EQ (rig.core.getBuiltName(), "missing");
    EXPECT_TRUE (rig.core.isMuted());
    EXPECT_FALSE (rig.core.isRebuildRequested());
}

TEST (FaustInstrumentCore, NotesSoundAtTheirPitchFromTheirOwnSample)
{
    {
        Rig rig;
        // Note 57 lies twelve semitones below 69, so its pitch is 440 / 2 = 220 Hz. The first 200
        // samples must stay silent, as the note begins at sample 200.
        rig.block ({ { 200, on (57) } });
        EXPECT_EQ (rig.buffer.getMagnitude (0, 0, 200), 0.0f);
        EXPECT_GT (rig.buffer.getMagnitude (0, 200, 312), 0.2f);
        EXPECT_FLOAT_EQ (rig.core.getSlotZoneValue (0, "freq"), 220.0f);
        EXPECT_FLOAT_EQ (rig.core.getSlotZoneValue (0, "gain"), 100.0f / 127.0f);

        // The note is still held from the block before, so this second of sound needs no new
        // event.
        juce::AudioBuffer<float> second (2, 48000);
        second.clear();
        rig.core.beginBlock();
        ASSERT_TRUE (rig.core.processBlock (second, 0, 48000, true, true)); // longer than prepared: rendered in pieces
        EXPECT_NEAR (test::zeroCrossingHz (second.getReadPointer (0), 48000, 48000.0), 220.0, 0.2);
    }
    {
        ScopedEnv acc ("MIVODAW_SAMPLE_ACCURATE", "0");
        Rig rig;
        rig.block ({ { 200, on (57) } });
        // With sample accuracy off, the event acts from the start of the block, so there is sound
        // before sample 200.
        EXPECT_GT (rig.buffer.getMagnitude (0, 0, 200), 0.2f);
    }
}

TEST (FaustInstrumentCore, EventsBeyondTheBlockActAtItsEndAndEqualOffsetsKeepTheirOrder)
{
    Rig rig;
    // The event lies far behind the 512 samples of this block. It is moved to the block's end
    // instead of being dropped: nothing sounds yet, but the slot is already taken.
    rig.block ({ { 9000, on (60) } });
    EXPECT_EQ (rig.buffer.getMagnitude (0, 512), 0.0f);
    EXPECT_EQ (rig.core.getSlotState (0).note, 60);

    // Events at one offset must keep the order in which they were added. If a sort swapped them,
    // the first case would leave a hanging note and the second would lose its note.
    Rig ordered;
    ordered.block ({ { 100, on (62) }, { 100, off (62) } }); // on then off at the same sample: ends released
    EXPECT_EQ (ordered.slotOfNote (62), -1);
    Rig reversed;
    reversed.block ({ { 100, off (62) }, { 100, on (62) } });
    EXPECT_GE (reversed.slotOfNote (62), 0);
}

TEST (FaustInstrumentCore, Controller88WithinSixtyFourSamplesSetsTheFineVelocity)
{
    Rig rig;
    // Note 60 comes exactly 64 samples after the controller, which still counts. Its level is (100
    // * 128 + 5) / 16383, about 0.7816, where the coarse velocity alone gives 100 / 127, about
    // 0.7874.
    rig.block ({ { 10, ccMessage (88, 5) }, { 74, on (60, 100) }, { 80, on (64, 100) } });
    EXPECT_FLOAT_EQ (rig.core.getSlotZoneValue (rig.slotOfNote (60), "gain"), (100.0f * 128.0f + 5.0f) / 16383.0f);
    EXPECT_FLOAT_EQ (rig.core.getSlotZoneValue (rig.slotOfNote (64), "gain"), 100.0f / 127.0f); // consumed

    Rig late;
    // 65 samples after the controller is one too many, so the note gets the coarse level.
    late.block ({ { 10, ccMessage (88, 5) }, { 75, on (60, 100) } });
    EXPECT_FLOAT_EQ (late.core.getSlotZoneValue (late.slotOfNote (60), "gain"), 100.0f / 127.0f);
}

TEST (FaustInstrumentCore, TheThirteenthNoteStealsTheOldestAndPrefersReleasingSlots)
{
    Rig rig;
    ASSERT_EQ (rig.core.getNumSlots(), 12);
    // One note per block gives each a start time of its own, with note 40 the oldest. All twelve
    // slots are then sounding and none is releasing, so the next note has to steal.
    for (int i = 0; i < 12; ++i)
        rig.block ({ { 0, on (40 + i) } });
    const int oldest = rig.slotOfNote (40);
    rig.block ({ { 0, on (80) } });
    EXPECT_EQ (rig.slotOfNote (80), oldest);
    EXPECT_EQ (rig.slotOfNote (40), -1);

    // With two slots releasing, the new note takes the older releasing one.
    const int slotA = rig.slotOfNote (45), slotB = rig.slotOfNote (43);
    // 45 is let go before 43, the reverse of their start order. The new note takes 43's slot, so
    // the age of the note decides and not the time of its release.
    rig.block ({ { 0, off (45) }, { 1, off (43) } });
    rig.block ({ { 0, on (81) } });
    EXPECT_EQ (rig.slotOfNote (81), slotB); // 43 started before 45
    EXPECT_NE (slotA, slotB);
}

TEST (FaustInstrumentCore, AStolenSoundingSlotGetsAShortGateDrop)
{
    test::TestVoiceConfig mono;
    // A mono design has a single slot, so the second note must take one that is still sounding.
    mono.meta["mono"] = "1";
    Rig rig (mono);
    rig.block ({ { 0, on (60) } });
    const auto callsBefore = mono.computeCalls->load();
    // The block splits into 100 samples of the old note, 8 with the gate lowered and 404 of the
    // new note. Without the gap, the design would see the gate stay up and would not start the new
    // note afresh.
    rig.block ({ { 100, on (64) } });
    // segments: 0..100, the 8-sample gap, then the rest
    EXPECT_EQ (mono.computeCalls->load() - callsBefore, 3);
    EXPECT_EQ (rig.core.getSlotState (0).note, 64);
    // the lowered gate shows as a dip right after sample 100
    EXPECT_LT (std::abs (rig.buffer.getSample (0, 107)), rig.buffer.getMagnitude (0, 0, 100));

    const auto callsAtEnd = mono.computeCalls->load();
    // Offset 512 leaves no samples for a gap, so the whole block is a single compute call.
    rig.block ({ { 512, on (67) } }); // at the very end of a block: no gap rendered
    EXPECT_EQ (mono.computeCalls->load() - callsAtEnd, 1);
}

TEST (FaustInstrumentCore, LegatoTransitionsAndGlideBack)
{
    test::TestVoiceConfig lead;
    // The metadata asks for the mode, and hasLegato gives the test voice the "legato" zone that
    // the core writes to.
    lead.meta["legato"] = "1";
    lead.hasLegato = true;
    Rig rig (lead);
    ASSERT_TRUE (rig.core.getModes().legato);

    rig.block ({ { 0, on (60) } });
    const int slot = rig.slotOfNote (60);
    const auto calls = lead.computeCalls->load();
    // The offset is 4288, and with the 512 samples of the first block that makes 4800 samples, or
    // 100 ms, between the notes. Eight full pieces reach 4096, 192 samples more reach the note,
    // and the last 512 follow it.
    rig.block ({ { 4800 - 512, on (64) } }, 4800); // 100 ms later
    EXPECT_EQ (rig.slotOfNote (64), slot);
    EXPECT_FLOAT_EQ (rig.core.getSlotZoneValue (slot, "legato"), 1.0f);
    EXPECT_FLOAT_EQ (rig.core.getSlotZoneValue (slot, "freq"), 329.62756f);
    // 4800 samples in 512-sample pieces: nine up to the note, one after it, and no 8-sample gate drop
    EXPECT_EQ (lead.computeCalls->load() - calls, 10);

    // Note 60 was never let go, so the core must still remember it when the note that replaced it
    // ends.
    rig.block ({ { 0, off (64) } });
    EXPECT_EQ (rig.slotOfNote (60), slot); // glides back to the held note
    EXPECT_FLOAT_EQ (rig.core.getSlotZoneValue (slot, "freq"), 261.62558f);
    // The gate stays up, so the pitch moves back without a new attack.
    EXPECT_FLOAT_EQ (rig.core.getSlotZoneValue (slot, "gate"), 1.0f);

    Rig chord (lead);
    // 500 samples are about 10.4 ms, under the limit of 960 samples, so the two notes count as a
    // chord and not as a slide.
    chord.block ({ { 0, on (60) }, { 500, on (64) } }); // within 20 ms: a slot of its own
    EXPECT_NE (chord.slotOfNote (60), chord.slotOfNote (64));
    EXPECT_FLOAT_EQ (chord.core.getSlotZoneValue (chord.slotOfNote (64), "legato"), 0.0f);
}

TEST (FaustInstrumentCore, OneShotNotesRingPastNoteOffUntilTheTailLimit)
{
    test::TestVoiceConfig drum;
    drum.meta["oneshot"] = "1";
    Rig rig (drum, "perc_test");
    ASSERT_TRUE (rig.core.getModes().oneShot);
    rig.block ({ { 0, on (60) } });
    // The note-off only marks the slot as releasing. The gate stays up so that the hit can ring
    // out.
    rig.block ({ { 0, off (60) } });
    const int slot = 0;
    EXPECT_FLOAT_EQ (rig.core.getSlotZoneValue (slot, "gate"), 1.0f);
    EXPECT_TRUE (rig.core.getSlotState (slot).releasing);

    // The note-off block rendered 512 samples of tail; 383488 more make exactly 8 s.
    juce::AudioBuffer<float> big (2, 383488);
    big.clear();
    rig.core.beginBlock();
    rig.core.processBlock (big, 0, 383488, true, true);
    EXPECT_FLOAT_EQ (rig.core.getSlotZoneValue (slot, "gate"), 1.0f); // not yet past the limit
    // One more sample goes past the limit. The gate falls only when the tail is longer than 8 s,
    // not when it has just reached it.
    rig.block ({}, 1);
    EXPECT_FLOAT_EQ (rig.core.getSlotZoneValue (slot, "gate"), 0.0f);
}

TEST (FaustInstrumentCore, ChokeTakesTheRingingSlotUnlessSwitchedOff)
{
    test::TestVoiceConfig drum;
    drum.meta["oneshot"] = "1";
    {
        Rig rig (drum, "snare");
        ASSERT_TRUE (rig.core.getModes().choke);
        // After its note-off the hit still rings in slot 0. With choke on, the next hit cuts it
        // off by taking the same slot, although other slots are free.
        rig.block ({ { 0, on (38) }, { 10, off (38) } });
        rig.block ({ { 0, on (38) } });
        EXPECT_EQ (rig.slotOfNote (38), 0);
    }
    {
        ScopedEnv chokeOff ("MIVODAW_CHOKE", "0");
        Rig rig (drum, "snare");
        rig.block ({ { 0, on (38) }, { 10, off (38) } });
        rig.block ({ { 0, on (38) } });
        // Without choke the new hit goes to a free slot, and the old one rings on in slot 0.
        EXPECT_EQ (rig.slotOfNote (38), 1);
        EXPECT_TRUE (rig.core.getSlotState (0).releasing);
    }
}

TEST (FaustInstrumentCore, StopAndAllNotesControllersReleaseEverything)
{
    // The MIDI channel mode messages for all sound off, reset all controllers and all notes off;
    // the core treats the three alike.
    for (int controller : { 120, 121, 123 })
    {
        test::TestVoiceConfig drum;
        drum.meta["oneshot"] = "1";
        Rig rig (drum, "perc_test");
        rig.block ({ { 0, on (60) }, { 0, on (62) } });
        // Another kind of channel message must not release anything, which the next line checks.
        rig.block ({ { 0, juce::MidiMessage::pitchWheel (1, 0) } });
        EXPECT_GE (rig.slotOfNote (60), 0);
        rig.block ({ { 0, ccMessage (controller, 0) } });
        EXPECT_EQ (rig.slotOfNote (60), -1) << controller;
        EXPECT_EQ (rig.slotOfNote (62), -1);
        EXPECT_FLOAT_EQ (rig.core.getSlotZoneValue (0, "gate"), 0.0f); // one-shot gates are lowered too
    }

    Rig live;
    live.block ({ { 0, on (60) } }, 512, true, false);
    // Stopping the transport in live playback releases the held notes, with no note-off sent.
    live.block ({}, 512, false, false);
    EXPECT_EQ (live.slotOfNote (60), -1);

    Rig offline;
    offline.block ({ { 0, on (60) } }, 512, true, true);
    // While rendering, a stopped transport releases nothing, so the held note keeps its slot.
    offline.block ({}, 512, false, true);
    EXPECT_GE (offline.slotOfNote (60), 0);
}

TEST (FaustInstrumentCore, ReleasedSlotsStopComputingOnceSilent)
{
    test::TestVoiceConfig c;
    Rig rig (c);
    rig.block ({ { 0, on (60) }, { 0, on (64) } });
    rig.block ({ { 0, off (60) }, { 0, off (64) } });
    // Forty blocks of 512 samples are about 427 ms, enough for the test voice to fade out after
    // its release.
    for (int i = 0; i < 40; ++i)
        rig.block();
    EXPECT_FALSE (rig.core.getSlotState (0).releasing);
    // The rig holds a copy of the config, but the counter is shared, so this reads what the rig's
    // designs have computed.
    const auto calls = c.computeCalls->load();
    rig.block();
    EXPECT_EQ (c.computeCalls->load(), calls); // idle slots are not computed
    EXPECT_EQ (rig.buffer.getMagnitude (0, 512), 0.0f);
}

TEST (FaustInstrumentCore, StoredValuesReachPrototypeAndClonesButNeverTheGate)
{
    FakeHost host;
    test::TestVoiceConfig c;
    FaustInstrumentCore core (&host);
    core.setDesignSource (sourceFor (c));
    core.setParameterByName ("cutoff", 321.0f);
    // A stored gate would start every voice without a note, so the core must not pass it on. A
    // name that no control has is kept without effect.
    core.setParameterByName ("gate", 1.0f);
    core.setParameterByName ("nonexistent", 9.0f);
    FaustInstrumentSettings s;
    s.dspName = "test_voice";
    core.setSettings (s);
    core.initialise (48000.0, 256);

    for (int slot = 0; slot < core.getNumSlots(); ++slot)
        EXPECT_FLOAT_EQ (core.getSlotZoneValue (slot, "cutoff"), 321.0f);
    for (int slot = 1; slot < core.getNumSlots(); ++slot)
        EXPECT_FLOAT_EQ (core.getSlotZoneValue (slot, "gate"), 0.0f);

    // Only ranged controls that notes do not drive become parameters.
    ASSERT_EQ (host.offered.size(), 1u);
    EXPECT_EQ (host.offered[0].label, "cutoff");
    // The host is offered the stored value, not the design's default, so binding does not reset
    // it.
    EXPECT_FLOAT_EQ (host.offered[0].value, 321.0f);
    EXPECT_FLOAT_EQ (host.offered[0].rangeStart, 20.0f);
    EXPECT_EQ (core.getBoundLabels(), std::vector<std::string> { "cutoff" });

    // Once the design is built, a stored value goes straight into the zones of all slots, clones
    // included, without waiting for a block.
    core.setParameterByName ("cutoff", 555.0f);
    EXPECT_FLOAT_EQ (core.getSlotZoneValue (3, "cutoff"), 555.0f);

    // The first block pushes stored values once; every block copies parameter values into all zones.
    juce::AudioBuffer<float> b (2, 256);
    // The parameter now differs from the stored 555. The push carries the stored value, but this
    // host does not take it over, so 777 is what the block copies into the zones.
    host.values[0] = 777.0f;
    core.beginBlock();
    core.processBlock (b, 0, 256, true, true);
    ASSERT_EQ (host.pushed.size(), 1u);
    EXPECT_FLOAT_EQ (host.pushed[0].second, 555.0f);
    for (int slot = 0; slot < core.getNumSlots(); ++slot)
        EXPECT_FLOAT_EQ (core.getSlotZoneValue (slot, "cutoff"), 777.0f);
    core.beginBlock();
    core.processBlock (b, 0, 256, true, true);
    EXPECT_EQ (host.pushed.size(), 1u);
}


// A stored value outside a control's range reaches the zones held to the
// range, before the first block as after it, the controls notes drive
// included; a note still writes its own pitch and level as given.
TEST (FaustInstrumentCore, StoredValuesAreHeldToTheControlsRange)
{
    FakeHost host;
    test::TestVoiceConfig c;
    FaustInstrumentCore core (&host);
    core.setDesignSource (sourceFor (c));
    // The test voice's cutoff and freq range from 20 to 20000 and its gain starts at 0, so 1.0e6
    // arrives as 20000 and -1.0e6 as 0.
    core.setParameterByName ("cutoff", 1.0e6f);
    core.setParameterByName ("freq", 1.0e6f);
    core.setParameterByName ("gain", -1.0e6f);
    FaustInstrumentSettings s;
    s.dspName = "test_voice";
    core.setSettings (s);
    core.initialise (48000.0, 256);
    for (int slot = 0; slot < core.getNumSlots(); ++slot)
    {
        EXPECT_FLOAT_EQ (core.getSlotZoneValue (slot, "cutoff"), 20000.0f) << slot;
        EXPECT_FLOAT_EQ (core.getSlotZoneValue (slot, "freq"), 20000.0f) << slot;
        EXPECT_FLOAT_EQ (core.getSlotZoneValue (slot, "gain"), 0.0f) << slot;
    }
    // Values set after the build take another path into the zones, and the range must hold there
    // too.
    core.setParameterByName ("cutoff", -5.0f);
    core.setParameterByName ("freq", 5.0f);
    for (int slot = 0; slot < core.getNumSlots(); ++slot)
    {
        EXPECT_FLOAT_EQ (core.getSlotZoneValue (slot, "cutoff"), 20.0f) << slot;
        EXPECT_FLOAT_EQ (core.getSlotZoneValue (slot, "freq"), 20.0f) << slot;
    }

    // A note outside the slider's range plays at its own pitch.
    juce::AudioBuffer<float> b (2, 256);
    core.beginBlock();
    // Note 0 has a pitch of 440 * 2^(-69/12), about 8.18 Hz, below the slider's minimum of 20.
    // Holding it to the range would play the wrong pitch.
    core.addMidi (juce::MidiMessage::noteOn (1, 0, 1.0f), 0.0);
    ASSERT_TRUE (core.processBlock (b, 0, 256, true, true));
    EXPECT_NEAR (core.getSlotZoneValue (0, "freq"), 8.1758f, 1.0e-3f);
    EXPECT_FLOAT_EQ (core.getSlotZoneValue (0, "gain"), 1.0f);
}
TEST (FaustInstrumentCore, WarmUpsRunOncePerSlotUnlessNoiseDecorIsOff)
{
    // Builds a pool of four and returns the samples computed so far. No block has run, so the
    // count is the warm-ups alone.
    auto warmSamples = [] (const char* decor)
    {
        ScopedEnv env ("MIVODAW_NOISE_DECOR", decor);
        test::TestVoiceConfig c;
        c.noise = true;
        Rig rig (c, "noise_voice", 4);
        return c.computedSamples->load();
    };
    // The seed depends on the design's name, so this must be the name given to the rig above.
    const auto seed = noiseSeed (0, "noise_voice");
    long long expected = 0;
    for (int v = 0; v < 4; ++v)
        expected += warmUpLength (v, seed);
    EXPECT_EQ (warmSamples (nullptr), expected);
    EXPECT_EQ (warmSamples ("0"), 0);
}

TEST (FaustInstrumentCore, NoiseOfTwoVoicesDiffersWithDecorrelationOnly)
{
    // Two notes at once sound on the prototype and the first clone; without
    // decorrelation both run the same noise, so the mix is exactly twice one note.
    auto twoEqualVoices = [] (const char* decor)
    {
        ScopedEnv env ("MIVODAW_NOISE_DECOR", decor);
        test::TestVoiceConfig c;
        c.noise = true;
        // This rig has two voices as well, so it differs from the pair only in the number of notes
        // played.
        Rig single (c, "noise_voice", 2);
        single.block ({ { 0, on (60) } });
        Rig pair (c, "noise_voice", 2);
        pair.block ({ { 0, on (60) }, { 0, on (60) } });
        EXPECT_EQ (pair.core.getSlotState (1).note, 60);
        // An exact comparison is right here: adding a float to itself gives exactly twice its
        // value, so equal noise leaves no rounding difference.
        for (int i = 0; i < 512; ++i)
            if (pair.buffer.getSample (0, i) != 2.0f * single.buffer.getSample (0, i))
                return false;
        return true;
    };
    EXPECT_FALSE (twoEqualVoices (nullptr));
    EXPECT_TRUE (twoEqualVoices ("0"));
}

TEST (FaustInstrumentCore, LightBuildsBindButMakeNoPool)
{
    FakeHost host;
    test::TestVoiceConfig c;
    FaustInstrumentCore core (&host);
    core.setDesignSource (sourceFor (c));
    FaustInstrumentSettings s;
    s.dspName = "test_voice";
    core.setSettings (s);
    // A light build makes the prototype and binds its parameters even before initialise has given
    // a sample rate. The pool follows with initialise.
    core.rebuild (true);
    EXPECT_TRUE (core.hasPrototype());
    EXPECT_EQ (core.getNumClones(), 0);
    EXPECT_EQ (core.getBoundLabels().size(), 1u);
    core.initialise (44100.0, 128);
    EXPECT_EQ (core.getNumClones(), 11);
    core.deinitialise();
    EXPECT_FALSE (core.hasPrototype());
    // Muted describes a design that was refused or not found, so a core that has been emptied does
    // not count as muted.
    EXPECT_FALSE (core.isMuted());
}

TEST (FaustInstrumentCore, TheAudioPathDoesNotAllocate)
{
    test::TestVoiceConfig c;
    c.meta["legato"] = "1";
    FakeHost host;
    Rig rig (c, "test_voice", 16, &host);
    juce::AudioBuffer<float> big (2, 3000);
    std::vector<juce::MidiMessage> messages;
    // The even entries start notes from 20 upwards. Each odd one ends the note begun three pairs
    // earlier: entry 6 starts note 23 and entry 7 ends note 20.
    for (int i = 0; i < 200; ++i)
        messages.push_back (i % 2 == 0 ? on (20 + (i / 2) % 100) : off (20 + (i / 2 + 97) % 100));

    test::resetCountedAllocations();
    test::setCountAllocationsOnThisThread (true);
    for (int blockIndex = 0; blockIndex < 20; ++blockIndex)
    {
        big.clear();
        rig.core.beginBlock();
        // The offsets wrap at 3000: entry 81 lands on 2997 and entry 82 on 34. The events
        // therefore reach the core out of time order, and sorting them must not allocate either.
        for (size_t i = 0; i < messages.size(); ++i)
            rig.core.addMidi (messages[i], (static_cast<double> ((i * 37 + blockIndex) % 3000)) / 48000.0);
        rig.core.addMidi (ccMessage (88, 3), 0.001);
        rig.core.addMidi (ccMessage (123, 0), 0.05);
        // The last five blocks run with the transport stopped, so the release of all notes is
        // covered by the count too.
        rig.core.processBlock (big, 0, 3000, blockIndex < 15, false);
    }
    test::setCountAllocationsOnThisThread (false);
    EXPECT_EQ (test::countedAllocations(), 0);
}

namespace
{
// A hit on a design after its warm-up: its noise is where the warm-up left it.
std::vector<float> afterWarmUp (::dsp& d)
{
    FaustZoneUI zones;
    // Records the zones and writes the controls' initial values, but leaves the noise and filter
    // state alone. Calling init here would wipe out the warm-up that is to be compared.
    d.buildUserInterface (&zones);
    zones.setValue ("gate", 1.0f);
    std::vector<float> left (512), right (512);
    float* outs[2] = { left.data(), right.data() };
    d.compute (512, nullptr, outs);
    return left;
}
} // namespace

// The pool's warm-ups run side by side on helper threads: each design ends in
// the very state warmUpDsp alone leaves it in (the lengths go to the right
// designs, the helpers flush denormals as the calling thread does), with
// denormals kept or flushed.
TEST (FaustInstrumentCore, WarmUpsSideBySideLeaveEachDesignAsAloneWould)
{
    for (const bool flush : { false, true })
    {
        // The optional lets only the second pass set the flag, which then holds to the end of that
        // pass. The flag belongs to a thread, so helper threads do not have it by themselves.
        std::optional<juce::ScopedNoDenormals> noDenormals;
        if (flush)
            noDenormals.emplace();
        std::vector<FaustDspPtr> alone, together;
        std::vector<std::pair<::dsp*, int>> lengths;
        // The two designs alternate, so a length given to its neighbour would run a different
        // design for a different time and show up in the comparison.
        for (int v = 0; v < 12; ++v)
            for (auto* set : { &alone, &together })
            {
                set->emplace_back (createBuiltInDsp (v % 2 == 0 ? "snare" : "hat_metal"));
                set->back()->init (48000);
            }
        for (int v = 0; v < 12; ++v)
        {
            const int length = warmUpLength (v, noiseSeed (v, "side_by_side"));
            warmUpDsp (*alone[(size_t) v], length);
            lengths.emplace_back (together[(size_t) v].get(), length);
        }
        // Must not return before each warm-up has finished, because the designs are read right
        // after it.
        warmUpAll (lengths);
        for (size_t v = 0; v < alone.size(); ++v)
            EXPECT_EQ (afterWarmUp (*alone[v]), afterWarmUp (*together[v])) << "design " << v << (flush ? " flushing" : "");
    }
}

namespace
{
// A held note on a design and its release, every channel: what the design's
// whole state (noise, phases, filters) sounds like from where it stands.
std::vector<float> heldAndReleased (::dsp& d)
{
    FaustZoneUI zones;
    d.buildUserInterface (&zones);
    const int channels = d.getNumOutputs();
    std::vector<float> heard;
    std::vector<std::vector<float>> block ((size_t) channels, std::vector<float> (300));
    std::vector<float*> outs;
    for (auto& c : block)
        outs.push_back (c.data());
    for (const float gate : { 1.0f, 0.0f })
    {
        zones.setValue ("gate", gate);
        for (int round = 0; round < 4; ++round)
        {
            d.compute (300, nullptr, outs.data());
            for (const auto& c : block)
                heard.insert (heard.end(), c.begin(), c.end());
        }
    }
    return heard;
}

// Compares bits, so a difference that float comparison would overlook, such as the sign of a zero,
// still counts.
bool sameBits (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}
} // namespace

// A pool whose clones share one warm-up: over every built-in instrument
// design, with denormals kept or flushed, each clone ends in the very state
// warmUpDsp alone leaves it in, bit for bit, and none is left over.
TEST (FaustInstrumentCore, SharedWarmUpLeavesEveryDesignAsAloneWould)
{
    for (const bool flush : { false, true })
    {
        std::optional<juce::ScopedNoDenormals> noDenormals;
        if (flush)
            noDenormals.emplace();
        int designs = 0;
        for (const auto& name : faust::builtInDesignNames())
        {
            FaustDspPtr probe (createBuiltInDsp (name));
            ASSERT_NE (probe, nullptr) << name;
            // Designs with inputs are effects, which are never played as voices.
            if (probe->getNumInputs() != 0)
                continue;
            ++designs;
            std::vector<FaustDspPtr> alone, shared;
            std::vector<std::pair<::dsp*, int>> lengths;
            const auto seed = noiseSeed (3, name);
            // Voice 0 is the prototype, so the eleven clones are voices 1 to 11. All are cloned
            // from one object, so they are of one class and start with the same control values.
            for (int v = 1; v < 12; ++v)
                for (auto* set : { &alone, &shared })
                {
                    set->emplace_back (probe->clone());
                    set->back()->init (48000);
                }
            for (size_t v = 0; v < alone.size(); ++v)
            {
                // Index 0 holds voice 1, hence the + 1; with the wrong number the lengths would
                // not be those of a real pool.
                const int length = warmUpLength ((int) v + 1, seed);
                warmUpDsp (*alone[v], length);
                lengths.emplace_back (shared[v].get(), length);
            }
            // The result lists the designs that could not share and were not run. Clones of one
            // design must all share, so it is empty.
            EXPECT_TRUE (warmUpSharing (lengths).empty()) << name;
            for (size_t v = 0; v < alone.size(); ++v)
                EXPECT_TRUE (sameBits (heldAndReleased (*alone[v]), heldAndReleased (*shared[v])))
                    << name << " voice " << v + 1 << (flush ? " flushing" : "");
        }
        // Guards the loop itself: with an empty or shortened registry, the checks above would pass
        // without testing much.
        EXPECT_GT (designs, 20);
    }
}

// Only designs of one class with the same control values share a warm-up:
// the others come back untouched for the caller, and still warm as alone.
TEST (FaustInstrumentCore, SharedWarmUpLeavesUnlikeDesignsToTheCaller)
{
    auto made = [] (const char* name)
    {
        FaustDspPtr d (createBuiltInDsp (name));
        d->init (48000);
        return d;
    };
    FaustDspPtr leader = made ("snare"), same = made ("snare"), otherClass = made ("hat_metal"), otherControls = made ("snare");
    FaustDspPtr fresh = made ("hat_metal"), aloneSame = made ("snare");
    FaustZoneUI zones;
    otherControls->buildUserInterface (&zones);
    ASSERT_TRUE (zones.has ("tone"));
    *zones.zone ("tone") = *zones.zone ("tone") * 0.5f + 0.25f;

    // The longest length stands last and belongs to a plain snare, so the plain snare with 1000
    // samples can share its run whatever the order. The two that cannot share come back in list
    // order.
    const std::vector<std::pair<::dsp*, int>> lengths = {
        { same.get(), 1000 }, { otherClass.get(), 700 }, { otherControls.get(), 900 }, { leader.get(), 5000 }
    };
    const auto left = warmUpSharing (lengths);
    ASSERT_EQ (left.size(), 2u);
    EXPECT_EQ (left[0].first, otherClass.get());
    EXPECT_EQ (left[1].first, otherControls.get());
    // fresh was initialised but never warmed up, so equal sound means that otherClass was not run
    // at all.
    EXPECT_TRUE (sameBits (heldAndReleased (*otherClass), heldAndReleased (*fresh))) << "a design left over was run";
    // same must end at its own 1000 samples and not at the 5000 of the design it shared with.
    warmUpDsp (*aloneSame, 1000);
    EXPECT_TRUE (sameBits (heldAndReleased (*same), heldAndReleased (*aloneSame)));
}

// Joining its first graph, an instrument leaves its clones' warm-ups to the
// graph, which runs them once every plug-in is initialised: until then only
// the prototype has warmed up, and afterwards twelve notes at once sound as
// on an instrument that warmed up its pool itself.
TEST (FaustInstrumentCore, WarmUpsLeftToTheGraphSoundAsWarmedAtOnce)
{
    test::TestVoiceConfig c;
    c.noise = true;
    Rig atOnce (c, "noise_voice", 12);

    test::TestVoiceConfig laterConfig;
    laterConfig.noise = true;
    Rig later (laterConfig, "noise_voice", 12);
    std::vector<std::function<void()>> work;
    // Building the rig has already warmed up one pool. The counter goes back to zero so that only
    // the second initialise is counted.
    laterConfig.computedSamples->store (0);
    // Passing a list makes initialise put the clones' warm-ups there instead of running them. The
    // jobs reach into this core, so it must still be alive when they run.
    later.core.initialise (48000.0, 512, 4096, &work);
    const auto seed = noiseSeed (0, "noise_voice");
    EXPECT_EQ (laterConfig.computedSamples->load(), warmUpLength (0, seed)) << "the clones warmed up before the graph ran the work";
    ASSERT_EQ (work.size(), 1u);
    // Runs the work in place of the graph. No note may be played before this point, or the clones
    // would sound from a state that is not warmed up.
    for (auto& job : work)
        job();
    long long all = 0;
    for (int v = 0; v < 12; ++v)
        all += warmUpLength (v, seed);
    EXPECT_EQ (laterConfig.computedSamples->load(), all);

    // Twelve notes take all twelve slots, so the state of each clone is heard in the mix.
    std::initializer_list<std::pair<int, juce::MidiMessage>> chord = { { 0, on (48) }, { 0, on (50) }, { 0, on (52) }, { 0, on (53) },
                                                                        { 0, on (55) }, { 0, on (57) }, { 0, on (59) }, { 0, on (60) },
                                                                        { 0, on (62) }, { 0, on (64) }, { 0, on (65) }, { 0, on (67) } };
    atOnce.block (chord);
    later.block (chord);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (atOnce.buffer.getSample (ch, i), later.buffer.getSample (ch, i)) << ch << " " << i;
}
