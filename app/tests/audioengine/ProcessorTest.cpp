// The engine's own processors (sampler, four-band equaliser, compressor), the
// hosted-plug-in slot with a stand-in processor, bypass, and the known
// plug-in list file.
#include "EngineTestSupport.h"
#include "Support/ProcessorStandIns.h"
#include "TestSupport.h"
#include "base/AppRoot.h"

using namespace mivodaw::audio;
using namespace mivodaw::audio::test;

namespace
{
// Test files are mostly written at this rate, and the fixed sample indices below rest on it: notes
// are placed in beats, and in these edits a beat is half a second, so 22050 samples.
constexpr double procSr = 44100.0;

// Builds on the engine fixture with helpers that put processors on tracks. The helpers work on the
// fixture's current edit, so a test calls makeEdit() before it uses them.
struct ProcessorFixture : public EngineFixture
{
    ProcessorFixture() { folder = mivodaw::test::makeTempFolder ("proc"); }

    // Adds tracks until the index exists, so track (2) on an empty edit leaves three. Asking again
    // for an existing index adds nothing.
    AudioTrack* track (int index = 0)
    {
        edit->ensureNumberOfAudioTracks (index + 1);
        return getAudioTracks (*edit)[index];
    }

    // Creates the plug-in by its type name, inserts it, and then casts it. If the name and Type
    // don't match, the result is null although the plug-in is already in the chain, which is why
    // tests check the pointer before they use it.
    template <typename Type>
    juce::ReferenceCountedObjectPtr<Type> add (AudioTrack* t, const char* type, int index)
    {
        auto p = edit->getPluginCache().createNewPlugin (type, {});
        t->pluginList.insertPlugin (p, index);
        return dynamic_cast<Type*> (p.get());
    }

    // Goes in at index 0, so the tone feeds whatever processors the test adds behind it.
    juce::ReferenceCountedObjectPtr<ToneGeneratorPlugin> tone (AudioTrack* t, float hz, float level)
    {
        auto g = add<ToneGeneratorPlugin> (t, "toneGenerator", 0);
        g->frequencyParam->setParameter (hz, juce::dontSendNotification);
        g->levelParam->setParameter (level, juce::dontSendNotification);
        return g;
    }

    // Holds the audio files a test writes for itself.
    juce::File folder;
};

//==============================================================================
// A hosted processor stand-in: gain on its "gain" parameter (0..1 maps to
// 0..2), a reported latency and state.
class FakeProcessor : public mivodaw::test::PluginInstanceStandIn
{
public:
    // The raw pointer is taken before the parameter is moved into the base class, which owns it
    // from then on. The delay line gets at least one sample, even with no latency, and is cleared
    // because its contents are the first thing the delay puts out.
    explicit FakeProcessor (int latency) : PluginInstanceStandIn ("Fake Gain")
    {
        auto p = std::make_unique<mivodaw::test::HostedParameterStandIn> ("gain", "Gain", 0.5f);
        gain = p.get();
        addHostedParameter (std::move (p));
        setLatencySamples (latency);
        line.setSize (2, juce::jmax (1, latency));
        line.clear();
    }

    // Counts calls and nothing more. The delay line already has its size from the constructor, so
    // it needs no work here and keeps its contents across prepares.
    void prepareToPlay (double, int) override { ++prepares; }
    bool acceptsMidi() const override { return true; }

    // Applies the gain, then delays both channels by the reported latency, so that the latency is
    // real and a host that failed to compensate for it would be heard. It writes two channels, so
    // the buffer must have at least two.
    void processBlock (juce::AudioBuffer<float>& b, juce::MidiBuffer& m) override
    {
        midiEvents += m.getNumEvents();
        b.applyGain (gain->getValue() * 2.0f);
        const int d = getLatencySamples();

        // The test on d is part of the loop condition so that zero latency skips the delay
        // altogether; the modulo below would otherwise divide by zero.
        for (int ch = 0; ch < 2 && d > 0; ++ch)
        {
            auto* x = b.getWritePointer (ch);
            auto* l = line.getWritePointer (ch);
            // Both channels start from the same stored position, so they stay aligned.
            int p = pos;

            for (int i = 0; i < b.getNumSamples(); ++i)
            {
                // The swap puts out the sample stored d steps ago and stores the new one in its
                // slot. With d = 16, input sample 0 goes into slot 0 and comes out at sample 16,
                // when p is back at 0.
                std::swap (x[i], l[p]);
                p = (p + 1) % d;
            }

            // The position is kept after the second channel. Storing it after the first would make
            // the second start somewhere else in the line.
            if (ch == 1)
                pos = p;
        }
    }

    // The state is the four raw bytes of the gain value, which setStateInformation reads back.
    void getStateInformation (juce::MemoryBlock& data) override
    {
        const float v = gain->getValue();
        data.replaceAll (&v, sizeof (v));
    }

    // Data of another size is ignored and the gain stays as it was.
    void setStateInformation (const void* data, int size) override
    {
        if (size == (int) sizeof (float))
            gain->setValue (*static_cast<const float*> (data));
    }

    // Not owned here: it points into the parameter held by the base class and lives as long as the
    // processor.
    mivodaw::test::HostedParameterStandIn* gain = nullptr;
    // Atomic, because rendering may run on another thread than the test that reads the count.
    std::atomic<int> prepares { 0 }, midiEvents { 0 };

private:
    juce::AudioBuffer<float> line;
    int pos = 0;
};

// Describes a plug-in with no file behind it. The factory in the hosting test decides by name
// alone, so the name has to match the one it compares with.
juce::PluginDescription fakeDescription()
{
    juce::PluginDescription d;
    d.name = "Fake Gain";
    d.pluginFormatName = "VST3";
    d.fileOrIdentifier = "/nowhere/FakeGain.vst3";
    d.manufacturerName = "Tests";
    d.uniqueId = 1234;
    return d;
}
} // namespace

//==============================================================================
TEST_F (ProcessorFixture, SamplerPlaysTheSoundsWhoseKeyRangeHoldsTheNote)
{
    auto& e = makeEdit();
    auto* t = track();
    auto sampler = add<SamplerPlugin> (t, "sampler", 0);
    ASSERT_NE (sampler, nullptr);

    // Constant files make the output level tell which sound is playing. They last two seconds,
    // longer than any note here even when transposed up, so silence after a note comes from the
    // note-off and not from the end of the file.
    auto low = writeTestWav (folder.getChildFile ("low.wav"), procSr, 1, (int) procSr * 2, [] (int, int) { return 0.25f; });
    auto high = writeTestWav (folder.getChildFile ("high.wav"), procSr, 1, (int) procSr * 2, [] (int, int) { return 0.5f; });
    EXPECT_EQ (sampler->addSound (low.getFullPathName(), "low", 0.0, 0.0, 0.0f), "");
    EXPECT_EQ (sampler->addSound (high.getFullPathName(), "high", 0.0, 0.0, 0.0f), "");
    // The arguments after the index are the key note, the lowest key and the highest key. The
    // ranges 60 to 64 and 70 to 80 leave a gap, and note 66 below falls into it.
    sampler->setSoundParams (0, 60, 60, 64);
    sampler->setSoundParams (1, 72, 70, 80);
    EXPECT_EQ (sampler->getNumSounds(), 2);
    EXPECT_EQ (sampler->getMinKey (1), 70);

    // Refusals leave the sampler as it was.
    EXPECT_TRUE (sampler->addSound (folder.getChildFile ("none.wav").getFullPathName(), "x", 0, 0, 0).contains ("not found"));
    // This file exists but holds no audio, so it must be refused for another reason than the
    // missing one.
    auto junk = folder.getChildFile ("junk.wav");
    junk.replaceWithText ("junk");
    EXPECT_TRUE (sampler->addSound (junk.getFullPathName(), "x", 0, 0, 0).contains ("cannot read"));
    EXPECT_EQ (sampler->getNumSounds(), 2);

    auto clip = t->insertMIDIClip ({ 0.0, 4.0 });
    clip->getSequence().addNote (62, 0.0, 1.0, 127, 0, nullptr); // low, transposed (DC stays DC)
    clip->getSequence().addNote (75, 2.0, 1.0, 127, 0, nullptr); // high
    clip->getSequence().addNote (66, 4.0, 1.0, 127, 0, nullptr); // nothing
    clip->getSequence().addNote (70, 6.0, 1.0, 64, 0, nullptr);  // high at half velocity

    // Four seconds are eight beats, which covers the last note, from beat 6 to beat 7.
    auto out = render (4.0);
    EXPECT_NEAR (out.getSample (0, 10000), 0.25f, 1.0e-5f);
    EXPECT_NEAR (out.getSample (1, 10000), 0.25f, 1.0e-5f);
    EXPECT_NEAR (out.getSample (0, 22050 * 2 + 10000), 0.5f, 1.0e-5f);
    EXPECT_EQ (peakOf (out, 0, 22050 * 4 + 600, 20000), 0.0f);
    // Velocity scales the level linearly: 0.5 * 64 / 127 is about 0.252.
    EXPECT_NEAR (out.getSample (0, 22050 * 6 + 10000), 0.5f * 64.0f / 127.0f, 1.0e-5f);
    EXPECT_EQ (peakOf (out, 0, 22050 + 1000, 20000), 0.0f); // the note-off stopped it

    // Gains go through the pan law: hard left under the compensated -3 dB law.
    sampler->setSoundGains (0, -6.0f, -1.0f);
    auto panned = render (1.0);
    // The left side gets 0.25 * 0.501 * 1.414, about 0.177: the sound's level, the -6 dB gain, and
    // the 3 dB the law adds at the edge. The right side is silent.
    EXPECT_NEAR (panned.getSample (0, 10000), 0.25f * juce::Decibels::decibelsToGain (-6.0f) * std::sqrt (2.0f), 1.0e-4f);
    EXPECT_NEAR (panned.getSample (1, 10000), 0.0f, 1.0e-6f);
    juce::ignoreUnused (e);
}

TEST_F (ProcessorFixture, SamplerTransposesAndOpenEndedSoundsPlayToTheirEnd)
{
    makeEdit();
    auto* t = track();
    auto sampler = add<SamplerPlugin> (t, "sampler", 0);
    auto sine = writeTestWav (folder.getChildFile ("a440.wav"), procSr, 1, (int) procSr, [] (int, int i) { return 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 440.0 * i / procSr); });
    ASSERT_EQ (sampler->addSound (sine.getFullPathName(), "a", 0.0, 0.0, 0.0f), "");
    // The key note is 69 and the range covers all keys, so note 81 is 12 semitones up and plays at
    // twice the speed.
    sampler->setSoundParams (0, 69, 0, 127);
    sampler->setSoundOpenEnded (0, true);

    auto clip = t->insertMIDIClip ({ 0.0, 2.0 });
    clip->getSequence().addNote (81, 0.0, 0.25, 127, 0, nullptr); // an octave up, released after 0.125 s

    auto out = render (1.0);
    // The pitch is measured before the release at about sample 5512. The level check that follows
    // lies well after it, where a sound that obeyed the note-off would be silent.
    EXPECT_NEAR (measureFrequency (out, 0, 100, 4000, procSr), 880.0, 1.0);
    // Open-ended: it plays to the end of the file (0.5 s at twice the speed).
    EXPECT_GT (peakOf (out, 0, 15000, 2000), 0.4f);
    // The file has 44100 samples and is read at double speed, so it ends after 22050. The
    // tolerance allows for the sine being near zero at its end.
    EXPECT_NEAR (lastSampleAbove (out, 0, 0.01f), 22050, 10);

    // The sound comes back from the plug-in's state.
    auto copy = edit->getPluginCache().createNewPlugin (sampler->state);
    auto* restored = dynamic_cast<SamplerPlugin*> (copy.get());
    ASSERT_NE (restored, nullptr);
    EXPECT_EQ (restored->getNumSounds(), 1);
    EXPECT_TRUE (restored->isSoundOpenEnded (0));
    EXPECT_EQ (restored->getKeyNote (0), 69);
}

TEST_F (ProcessorFixture, EqualiserBellHasItsGainAtItsCentre)
{
    makeEdit();
    auto* t = track();
    // The tone sits exactly on the centre of the bell set below, where the whole 6 dB applies.
    tone (t, 1000.0f, 0.5f);
    auto eq = add<EqualiserPlugin> (t, "4bandEq", 1);
    ASSERT_NE (eq, nullptr);

    // The IDs are spelled out, so renaming a parameter ID fails here.
    for (auto id : { "Low-pass freq", "Low-pass gain", "Mid freq 1", "Mid gain 1", "Mid Q 1", "Mid freq 2", "Mid gain 2",
                     "Mid Q 2", "High-pass freq", "High-pass gain" })
        EXPECT_NE (eq->getAutomatableParameterByID (id), nullptr) << id;

    eq->getAutomatableParameterByID ("Mid freq 1")->setParameter (1000.0f, juce::sendNotification);
    eq->getAutomatableParameterByID ("Mid gain 1")->setParameter (6.0f, juce::sendNotification);
    eq->getAutomatableParameterByID ("Mid Q 1")->setParameter (1.0f, juce::sendNotification);

    auto out = render (1.0);
    // 6 dB is a factor of about 1.995, so the 0.5 tone should peak near 0.998.
    const float expected = 0.5f * juce::Decibels::decibelsToGain (6.0f);
    // The peak is taken from sample 20000 on, once the filter has settled.
    EXPECT_NEAR (peakOf (out, 0, 20000, 20000), expected, expected * 0.005f);
    EXPECT_NEAR (eq->getDBGainAtFrequency (1000.0f), 6.0f, 0.01f);
    // 50 Hz is more than four octaves below the centre, so the bell hardly reaches it.
    EXPECT_NEAR (eq->getDBGainAtFrequency (50.0f), 0.0f, 0.1f);

    // The gain range ends at 20 dB.
    eq->midGain2->setParameter (30.0f, juce::sendNotification);
    // A value beyond the range is clamped to its end, not refused: 30 becomes 20.
    EXPECT_EQ (eq->midGain2->getCurrentValue(), 20.0f);
}

TEST_F (ProcessorFixture, CompressorReducesGainAboveItsThreshold)
{
    makeEdit();
    auto* t = track();
    insert<ConstantSource> (t->pluginList, 0);
    // Sits before the compressor, so changing it later moves the compressor's input and not its
    // output.
    auto level = insert<TestGain> (t->pluginList, 1);
    auto comp = add<CompressorPlugin> (t, "compressor", 2);
    ASSERT_NE (comp, nullptr);

    for (auto id : { "threshold", "ratio", "attack", "release", "output gain" })
        EXPECT_NE (comp->getAutomatableParameterByID (id), nullptr) << id;

    comp->thresholdGain->setParameter (0.25f, juce::sendNotification); // -12 dB
    // The parameter holds the inverse of the ratio: 0.25 lets a quarter of the overshoot through.
    comp->ratio->setParameter (0.25f, juce::sendNotification);        // 4:1
    comp->attackMs->setParameter (1.0f, juce::sendNotification);

    // 0 dB in: 12 dB over, 3 dB over out: -9 dB.
    auto out = render (0.5);
    // A gain of 0.25 is really -12.04 dB, so the exact result is -9.03 dB, or 0.3536, against the
    // expected 0.3548. The tolerance of 0.003 covers this difference.
    EXPECT_NEAR (out.getSample (0, 20000), juce::Decibels::decibelsToGain (-9.0f), 0.003f);
    EXPECT_NEAR (comp->getGainReductionDb(), -9.0f, 0.05f);

    // Below the threshold nothing changes; the output gain applies.
    level->gain->setParameter (0.1f, juce::sendNotification);
    comp->outputDb->setParameter (6.0f, juce::sendNotification);
    out = render (0.5);
    // 0.1 is -20 dB, under the threshold, so what remains is the output gain: 0.1 * 1.995 is about
    // 0.1995.
    EXPECT_NEAR (out.getSample (0, 20000), 0.1f * juce::Decibels::decibelsToGain (6.0f), 1.0e-4f);
}

// A bypassed processor passes the audio bit for bit.
TEST_F (ProcessorFixture, BypassPassesAudioBitExact)
{
    makeEdit();
    auto* t = track();
    tone (t, 330.0f, 0.8f);
    // Rendered before the processors join the chain, so it is the plain tone that the bypassed
    // chain must reproduce.
    auto reference = render (0.5);

    auto eq = add<EqualiserPlugin> (t, "4bandEq", 1);
    eq->midGain1->setParameter (12.0f, juce::sendNotification);
    auto comp = add<CompressorPlugin> (t, "compressor", 2);
    comp->thresholdGain->setParameter (0.1f, juce::sendNotification);
    auto processed = render (0.5);
    // Shows that the processors do change the sound while enabled; without this, the comparison
    // below would also pass if they never did anything.
    EXPECT_GT (std::abs (processed.getSample (0, 5000) - reference.getSample (0, 5000)), 1.0e-3f);

    eq->setEnabled (false);
    comp->setEnabled (false);
    auto bypassed = render (0.5);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < reference.getNumSamples(); ++i)
            ASSERT_EQ (bypassed.getSample (ch, i), reference.getSample (ch, i)) << i;
}

//==============================================================================
TEST_F (ProcessorFixture, HostedPluginRunsWithItsParametersLatencyAndState)
{
    // Points at the processor made last, which its plug-in owns. It is read before the restored
    // copy is created, because that creation points it at another instance.
    FakeProcessor* created = nullptr;
    engine->getPluginManager().setPluginInstanceFactory ([&] (const juce::PluginDescription& d, double, int, juce::String& error)
                                                         -> std::unique_ptr<juce::AudioPluginInstance>
    {
        // Any other name is refused with an error text, which the test later expects to find as
        // the plug-in's load error.
        if (d.name != "Fake Gain")
        {
            error = "no such plug-in";
            return {};
        }

        auto p = std::make_unique<FakeProcessor> (16);
        created = p.get();
        return p;
    });

    auto& e = makeEdit();
    e.ensureNumberOfAudioTracks (2);
    auto tracks = getAudioTracks (e);
    insert<ImpulseSource> (tracks[0]->pluginList, 0, [] (juce::ValueTree& s) { s.setProperty ("at", 1000, nullptr); });
    insert<ImpulseSource> (tracks[1]->pluginList, 0, [] (juce::ValueTree& s) { s.setProperty ("at", 1000, nullptr); });

    auto p = e.getPluginCache().createNewPlugin (ExternalPlugin::xmlTypeName, fakeDescription());
    auto* ext = dynamic_cast<ExternalPlugin*> (p.get());
    ASSERT_NE (ext, nullptr);
    ASSERT_NE (ext->getAudioPluginInstance(), nullptr) << ext->getLoadError();
    EXPECT_EQ (ext->getName(), "Fake Gain");
    tracks[0]->pluginList.insertPlugin (p, 1);

    auto* gain = ext->getAutomatableParameterByID ("gain");
    ASSERT_NE (gain, nullptr);
    gain->setParameter (0.25f, juce::sendNotification); // x0.5

    // Its latency is compensated: both impulses reach the master together.
    auto out = render (0.5);
    EXPECT_GT (created->prepares.load(), 0);
    // The plug-in delays the first track by 16 samples. The other track must be delayed to match,
    // and the output moved back by the same amount, for the first sound to fall on 1000.
    EXPECT_EQ (firstNonZeroSample (out), 1000);
    // One impulse at half gain plus one untouched: 0.5 + 1.0.
    EXPECT_NEAR (out.getSample (0, 1000), 1.5f, 1.0e-6f);

    // Its state comes back with the plug-in.
    ext->flushPluginStateToValueTree();
    // The copy is built from the state tree, so the processor's state has to be flushed into it
    // first. The gain starts at 0.5 in a new processor, so finding 0.25 shows that it was
    // restored.
    auto copy = e.getPluginCache().createNewPlugin (ext->state);
    auto* restored = dynamic_cast<ExternalPlugin*> (copy.get());
    ASSERT_NE (restored, nullptr);
    ASSERT_NE (restored->getAudioPluginInstance(), nullptr);
    EXPECT_NEAR (restored->getAutomatableParameterByID ("gain")->getCurrentValue(), 0.25f, 1.0e-6f);

    // A plug-in that cannot be made stays in the chain and passes audio.
    auto missing = fakeDescription();
    missing.name = "Gone";
    auto none = e.getPluginCache().createNewPlugin (ExternalPlugin::xmlTypeName, missing);
    auto* noneExt = dynamic_cast<ExternalPlugin*> (none.get());
    ASSERT_NE (noneExt, nullptr);
    EXPECT_EQ (noneExt->getAudioPluginInstance(), nullptr);
    EXPECT_EQ (noneExt->getLoadError(), "no such plug-in");
    tracks[1]->pluginList.insertPlugin (none, 1);
    out = render (0.5);
    // The same sum as before: the empty slot on the second track adds neither gain nor delay.
    EXPECT_NEAR (out.getSample (0, 1000), 1.5f, 1.0e-6f);

    // The factory refers to a local variable of this test, so it is taken out before that variable
    // goes away.
    engine->getPluginManager().setPluginInstanceFactory ({});
}

TEST_F (ProcessorFixture, KnownPluginListIsReadAndWrittenInTheProjectFile)
{
    auto& pm = engine->getPluginManager();
    const auto file = pm.getKnownPluginListFile();
    EXPECT_EQ (file, mivodaw::appRoot().getChildFile ("app/plugins_cache.xml"));
    // The file must lie under the scratch folder, because the test overwrites it.
    EXPECT_TRUE (file.getFullPathName().startsWith (mivodaw::test::scratchRoot().getFullPathName()));

    pm.knownPluginList.clear();
    pm.knownPluginList.addType (fakeDescription());
    ASSERT_TRUE (pm.saveKnownPluginList().wasOk());
    EXPECT_TRUE (file.existsAsFile());

    // Emptied first, so the entry found afterwards can only come from the file.
    pm.knownPluginList.clear();
    ASSERT_TRUE (pm.loadKnownPluginList());
    ASSERT_EQ (pm.knownPluginList.getNumTypes(), 1);
    EXPECT_EQ (pm.knownPluginList.getTypes()[0].name, "Fake Gain");

    // A broken or missing file leaves the list as it was.
    file.replaceWithText ("<not a plug-in list");
    EXPECT_FALSE (pm.loadKnownPluginList());
    EXPECT_FALSE (pm.loadKnownPluginList (folder.getChildFile ("missing.xml")));
    EXPECT_EQ (pm.knownPluginList.getNumTypes(), 1);
    pm.knownPluginList.clear();
}

TEST_F (ProcessorFixture, TheKnownPluginListIsWrittenWholeOrNotAtAll)
{
    auto& pm = engine->getPluginManager();
    // A folder of its own, hiding the fixture's, so that the file counts below are exact.
    const auto folder = mivodaw::test::makeTempFolder ("pluginlist");
    const auto file = folder.getChildFile ("list.xml");
    pm.knownPluginList.clear();
    pm.knownPluginList.addType (fakeDescription());

    // A save leaves the list alone in its folder (no temporary file behind).
    ASSERT_TRUE (pm.saveKnownPluginList (file).wasOk());
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    const auto saved = file.loadFileAsString();
    EXPECT_TRUE (saved.contains ("Fake Gain"));

    // Where the list cannot go, the save fails with the reason and nothing is left.
    const auto inTheWay = folder.getChildFile ("taken.xml");
    // A folder with the target's name makes it impossible to put the file there.
    ASSERT_TRUE (inTheWay.createDirectory());
    const auto blocked = pm.saveKnownPluginList (inTheWay);
    EXPECT_TRUE (blocked.failed());
    EXPECT_FALSE (blocked.getErrorMessage().isEmpty());
    EXPECT_TRUE (inTheWay.isDirectory());

    // The parent of this path is a regular file, so no folder can be made for the list.
    const auto underAFile = file.getChildFile ("list.xml");
    EXPECT_TRUE (pm.saveKnownPluginList (underAFile).failed());
    EXPECT_EQ (file.loadFileAsString(), saved); // the file in the way is untouched
    // The saved list and the folder in its way; neither failed save has added anything.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2);
    pm.knownPluginList.clear();
}
