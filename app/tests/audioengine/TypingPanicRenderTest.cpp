// Musical typing and its panic through a real edit: typed notes, a held guide
// note and a note from the live input sound; after the panic every track
// renders silence, measured on the rendered output.
#include "EngineTestSupport.h"
#include "commands/MusicalTyping.h"

using namespace mivodaw::audio;
using namespace mivodaw::audio::test;

namespace
{
// The window's adapter in small: the edit's audio tracks in engine order.
struct EditLiveNotes : mivodaw::commands::LiveNotes
{
    Edit& edit;
    explicit EditLiveNotes (Edit& e) : edit (e) {}
    int audioTrackCount() const override { return getAudioTracks (edit).size(); }
    void inject (int t, const juce::MidiMessage& m) override { getAudioTracks (edit)[t]->injectLiveMidiMessage (m); }
    void guideNotesOff (int t) override { getAudioTracks (edit)[t]->turnOffGuideNotes(); }
};

float stereoPeakOf (const juce::AudioBuffer<float>& b)
{
    return std::max (b.getMagnitude (0, 0, b.getNumSamples()), b.getMagnitude (1, 0, b.getNumSamples()));
}
} // namespace

TEST_F (EngineFixture, PanicLeavesEveryTrackSilent)
{
    auto& e = makeEdit();
    e.ensureNumberOfAudioTracks (3);
    auto tracks = getAudioTracks (e);
    std::vector<juce::ReferenceCountedObjectPtr<TestSynth>> synths;
    for (auto* t : tracks)
        synths.push_back (insert<TestSynth> (t->pluginList, 0));

    EditLiveNotes live (e);
    mivodaw::commands::MusicalTyping typing;
    typing.output = &live;
    typing.toggle ("T0");
    ASSERT_TRUE (typing.keyPressed (juce::KeyPress ('A', {}, 'a'), 0, {}));
    ASSERT_TRUE (typing.keyPressed (juce::KeyPress ('D', {}, 'd'), 0, {}));
    tracks[1]->playGuideNote (55, 1, 100, true, true, false);                                  // held guide
    tracks[2]->injectLiveMidiMessage (juce::MidiMessage::noteOn (5, 70, (juce::uint8) 90)); // the live input, channel 5

    juce::AudioBuffer<float> before;
    pump (e, 4, &before);
    EXPECT_GT (stereoPeakOf (before), 0.1f);
    for (auto& s : synths)
        EXPECT_GT (s->getNumSounding(), 0);

    typing.panic();
    pump (e, 1); // the block that carries the messages
    juce::AudioBuffer<float> after;
    pump (e, 8, &after);
    EXPECT_EQ (stereoPeakOf (after), 0.0f);
    for (auto& s : synths)
        EXPECT_EQ (s->getNumSounding(), 0);
    EXPECT_TRUE (typing.typingOn);
    EXPECT_TRUE (typing.heldTypingKeys.empty());
}
