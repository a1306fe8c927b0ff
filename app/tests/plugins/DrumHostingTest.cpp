// The drum designs in the Faust instrument host: their voice modes from
// metadata and name, and song values held to each control's range before a
// design (or its warm-up) ever sees them.
#include "faust/drums/DrumDesigns.h"
#include <faust/dsp/dsp.h>
#include "plugins/FaustInstrumentCore.h"
#include "plugins/FaustVoiceModes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

using namespace mivodaw;
using namespace mivodaw::plugins;

TEST (DrumHosting, VoiceModesFollowTheDeclaredOneShotAndTheNames)
{
    // Sustained: the two designs that declare no "oneshot" and whose names
    // hold no drum word. kick_click declares none but is one-shot by name.
    const std::set<std::string> sustained{ "drum_morph", "chip_noise" };
    const std::set<std::string> unchoked{ "ride_cymbal", "crash_noise", "rev_crash" };
    for (const auto& entry : faust::drumDesigns())
    {
        SCOPED_TRACE (entry.name);
        std::unique_ptr<::dsp> d (entry.create());
        d->init (48000);
        FaustMetaCapture meta;
        d->metadata (&meta);
        FaustZoneUI zones;
        d->buildUserInterface (&zones);
        ASSERT_TRUE (zones.has ("gate"));
        EXPECT_EQ (meta.value ("oneshot") == "1",
                   sustained.count (entry.name) == 0 && std::string (entry.name) != "kick_click");

        const auto modes = readVoiceModes (meta, entry.name, true, -1, {});
        EXPECT_EQ (modes.oneShot, sustained.count (entry.name) == 0);
        EXPECT_EQ (modes.choke, modes.oneShot && unchoked.count (entry.name) == 0);
        EXPECT_FALSE (modes.mono);
        EXPECT_FALSE (modes.legato);
    }
}

TEST (DrumHosting, SongValuesReachTheZonesHeldToTheControlsRange)
{
    // drum_morph's noise filters would be unstable at a corner far outside
    // their range; the voices are built (and warmed up) with the value held.
    FaustInstrumentCore core;
    FaustInstrumentSettings settings;
    settings.dspName = "drum_morph";
    core.setSettings (settings);
    core.setParameterByName ("nhp", -1000.0f);
    core.setParameterByName ("nlp", 1.0e6f);
    core.setParameterByName ("no_such_control", 3.0f);
    core.initialise (48000.0, 512);
    ASSERT_TRUE (core.hasPrototype());
    ASSERT_GT (core.getNumSlots(), 1);
    for (int slot = 0; slot < core.getNumSlots(); ++slot)
    {
        EXPECT_EQ (core.getSlotZoneValue (slot, "nhp"), 80.0f) << slot;
        EXPECT_EQ (core.getSlotZoneValue (slot, "nlp"), 16000.0f) << slot;
    }
    core.setParameterByName ("decay", 50.0f);
    for (int slot = 0; slot < core.getNumSlots(); ++slot)
        EXPECT_EQ (core.getSlotZoneValue (slot, "decay"), 3.0f) << slot;
    EXPECT_EQ (core.getStoredValues().at ("decay"), 50.0f) << "the song's value is kept as written";

    juce::AudioBuffer<float> buffer (2, 512);
    bool finite = true;
    float peak = 0.0f;
    for (int b = 0; b < 40; ++b)
    {
        buffer.clear();
        core.beginBlock();
        if (b == 0)
            core.addMidi (juce::MidiMessage::noteOn (1, 48, (juce::uint8) 110), 0.0);
        ASSERT_TRUE (core.processBlock (buffer, 0, 512, true, true));
        for (int i = 0; i < 512; ++i)
        {
            finite = finite && std::isfinite (buffer.getSample (0, i));
            peak = std::max (peak, std::fabs (buffer.getSample (0, i)));
        }
    }
    EXPECT_TRUE (finite);
    EXPECT_GT (peak, 0.01f);
}
