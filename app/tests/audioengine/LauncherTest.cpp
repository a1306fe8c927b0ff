// The clip launcher: scenes and slots, quantised play and stop, one clip per
// track, follow actions with a seeded choice, launched audio clips, progress.
#include "EngineTestSupport.h"
#include "TestSupport.h"

using namespace mivodaw::audio;
using namespace mivodaw::audio::test;

namespace
{
constexpr double sr = 44100.0;
constexpr int block = 512;

struct LauncherFixture : public EngineFixture
{
    // A track with a synth and, in each given scene, a one-bar looping clip
    // holding one quarter note of the given pitch at its start.
    struct Row
    {
        AudioTrack* track = nullptr;
        juce::ReferenceCountedObjectPtr<TestSynth> synth;
        juce::Array<Clip*> clips;
    };

    Row addRow (const juce::Array<int>& pitchPerScene)
    {
        auto& e = *edit;
        e.getSceneList().ensureNumberOfScenes (pitchPerScene.size());
        e.ensureNumberOfAudioTracks (getAudioTracks (e).size() + 1);
        Row r;
        r.track = getAudioTracks (e).getLast();
        r.synth = insert<TestSynth> (r.track->pluginList, 0);

        for (int s = 0; s < pitchPerScene.size(); ++s)
        {
            if (pitchPerScene[s] < 0)
            {
                r.clips.add (nullptr);
                continue;
            }

            auto* slot = r.track->getClipSlotList().getClipSlots()[s];
            auto clip = slot->insertMIDIClip ("c" + juce::String (s), { 0.0, e.tempoSequence.toTime (4.0) });
            clip->getSequence().addNote (pitchPerScene[s], 0.0, 1.0, 100, 0, nullptr);
            clip->setLoopRangeBeats ({ 0.0, 4.0 });
            r.clips.add (clip.get());
        }

        return r;
    }

    void start()
    {
        edit->getTransport().ensureContextAllocated();
        edit->compileGraphNow();
        edit->getTransport().play (false);
    }

    // Renders blocks until the transport has passed the beat.
    void pumpToBeat (double beat)
    {
        const auto target = timeToSample (edit->tempoSequence.toTime (beat), sr);

        while (rendered < target)
        {
            pump (*edit, 1);
            rendered += block;
        }
    }

    static std::vector<std::pair<std::int64_t, int>> noteOns (TestSynth& s)
    {
        std::vector<std::pair<std::int64_t, int>> result;

        for (auto& ev : s.getEvents())
            if ((ev.status & 0xf0) == 0x90 && ev.data2 > 0)
                result.push_back ({ ev.sample, ev.data1 });

        return result;
    }

    std::int64_t rendered = 0;
};

std::int64_t sampleOfBeat (double beat) { return timeToSample (beat * 0.5, sr); } // 120 bpm
} // namespace

TEST_F (LauncherFixture, ScenesGiveEveryTrackASlotPerScene)
{
    auto& e = makeEdit();
    e.ensureNumberOfAudioTracks (2);
    e.getSceneList().ensureNumberOfScenes (3);
    e.getSceneList().getScenes()[1]->setName ("Chorus");
    e.ensureNumberOfAudioTracks (3); // a later track gets its slots too

    for (auto* t : getAudioTracks (e))
        EXPECT_EQ (t->getClipSlotList().size(), 3);

    EXPECT_EQ (e.getSceneList().getScenes()[1]->getName(), "Chorus");
    EXPECT_EQ (e.getLaunchQuantisation().getType(), LaunchQType::bar);

    auto* slot = getAudioTracks (e)[0]->getClipSlotList().getClipSlots()[2];
    auto clip = slot->insertMIDIClip ("x", { 0.0, 2.0 });
    EXPECT_EQ (slot->getClip(), clip.get());
    EXPECT_EQ (clip->getClipSlot(), slot);
    EXPECT_EQ (clip->getTrack(), getAudioTracks (e)[0]);
    EXPECT_EQ (getAudioTracks (e)[0]->getNumClips(), 0); // not on the timeline

    // A second clip replaces the first.
    auto other = slot->insertMIDIClip ("y", { 0.0, 2.0 });
    EXPECT_EQ (slot->getClip(), other.get());
    EXPECT_EQ (clip->getClipSlot(), nullptr);

    e.getSceneList().deleteScene (0);
    EXPECT_EQ (getAudioTracks (e)[0]->getClipSlotList().size(), 2);
    EXPECT_EQ (getAudioTracks (e)[0]->getClipSlotList().getClipSlots()[1]->getClip(), other.get());
}

// A play request waits for the next bar; the clip then starts on its sample.
TEST_F (LauncherFixture, PlayIsQueuedUntilTheNextBar)
{
    makeEdit();
    auto row = addRow ({ 60 });
    auto handle = row.clips[0]->getLaunchHandle();
    start();
    pumpToBeat (1.5);

    handle->play();
    EXPECT_EQ (handle->getQueuedStatus(), LaunchHandle::QueueState::playQueued);
    EXPECT_EQ (handle->getPlayingStatus(), LaunchHandle::PlayState::stopped);

    pumpToBeat (3.9);
    EXPECT_EQ (handle->getQueuedStatus(), LaunchHandle::QueueState::playQueued);
    EXPECT_TRUE (noteOns (*row.synth).empty());

    pumpToBeat (4.2);
    EXPECT_EQ (handle->getPlayingStatus(), LaunchHandle::PlayState::playing);
    EXPECT_FALSE (handle->getQueuedStatus().has_value());

    auto ons = noteOns (*row.synth);
    ASSERT_EQ (ons.size(), 1u);
    EXPECT_EQ (ons[0].first, sampleOfBeat (4.0));

    // It loops each bar; progress reads the beats played since the start.
    pumpToBeat (10.0);
    ons = noteOns (*row.synth);
    ASSERT_EQ (ons.size(), 2u);
    EXPECT_EQ (ons[1].first, sampleOfBeat (8.0));
    auto played = handle->getPlayedRange();
    ASSERT_TRUE (played.has_value());
    EXPECT_EQ (played->getStart(), 4.0);
    EXPECT_NEAR (played->getEnd(), 10.0, 0.05);

    // A stop waits for the bar too.
    handle->stop();
    EXPECT_EQ (handle->getQueuedStatus(), LaunchHandle::QueueState::stopQueued);
    pumpToBeat (11.9);
    EXPECT_EQ (handle->getPlayingStatus(), LaunchHandle::PlayState::playing);
    pumpToBeat (12.1);
    EXPECT_EQ (handle->getPlayingStatus(), LaunchHandle::PlayState::stopped);
    EXPECT_EQ (row.synth->getNumSounding(), 0);
}

TEST_F (LauncherFixture, StopCancelsAQueuedPlay)
{
    makeEdit();
    auto row = addRow ({ 60 });
    auto handle = row.clips[0]->getLaunchHandle();
    start();
    pumpToBeat (1.0);

    handle->play();
    pumpToBeat (2.0);
    EXPECT_EQ (handle->getQueuedStatus(), LaunchHandle::QueueState::playQueued);
    handle->stop();
    EXPECT_FALSE (handle->getQueuedStatus().has_value());

    pumpToBeat (9.0);
    EXPECT_EQ (handle->getPlayingStatus(), LaunchHandle::PlayState::stopped);
    EXPECT_TRUE (noteOns (*row.synth).empty());
}

// Launching another scene stops the track's playing slot at the same bar; a
// track plays one launched clip at a time.
TEST_F (LauncherFixture, ASceneLaunchStopsTheOtherSlotsOfTheTrack)
{
    makeEdit();
    auto row = addRow ({ 60, 62 });
    auto other = addRow ({ 70, -1 });
    start();

    row.clips[0]->getLaunchHandle()->play();
    other.clips[0]->getLaunchHandle()->play();
    pumpToBeat (5.0);
    EXPECT_EQ (row.clips[0]->getLaunchHandle()->getPlayingStatus(), LaunchHandle::PlayState::playing);

    // Scene 1, as the live grid launches it: play its filled slots, stop the rest.
    row.clips[1]->getLaunchHandle()->play();
    other.clips[0]->getLaunchHandle()->stop();
    pumpToBeat (8.5);

    EXPECT_EQ (row.clips[0]->getLaunchHandle()->getPlayingStatus(), LaunchHandle::PlayState::stopped);
    EXPECT_EQ (row.clips[1]->getLaunchHandle()->getPlayingStatus(), LaunchHandle::PlayState::playing);
    EXPECT_EQ (other.clips[0]->getLaunchHandle()->getPlayingStatus(), LaunchHandle::PlayState::stopped);

    auto ons = noteOns (*row.synth);
    ASSERT_EQ (ons.size(), 3u);
    EXPECT_EQ (ons[0], std::make_pair (sampleOfBeat (0.0), 60));
    EXPECT_EQ (ons[1], std::make_pair (sampleOfBeat (4.0), 60));
    EXPECT_EQ (ons[2], std::make_pair (sampleOfBeat (8.0), 62));

    // The first clip's note ended at beat 1; the second holds only its own.
    EXPECT_EQ (row.synth->getNumSounding(), 1);
    EXPECT_EQ (noteOns (*other.synth).size(), 2u); // beats 0 and 4
}

// With a fixed seed the random follow actions make the same choices every
// time; "trackNext" walks the scenes in order.
TEST_F (LauncherFixture, FollowActionsWithAFixedSeed)
{
    auto runWithSeed = [this] (juce::int64 seed, const char* action)
    {
        makeEdit();
        rendered = 0;
        edit->setFollowActionSeed (seed);
        auto row = addRow ({ 60, 62, 64, 65 });

        for (auto* c : row.clips)
        {
            c->addFollowAction (action, 0.75f);
            c->addFollowAction ("globalPlayAgain", 0.25f);
        }

        start();
        row.clips[0]->getLaunchHandle()->play();
        pumpToBeat (48.5);

        std::vector<int> pitches;

        for (auto [sample, pitch] : noteOns (*row.synth))
        {
            EXPECT_EQ (sample % sampleOfBeat (4.0), 0); // each on a bar line
            pitches.push_back (pitch);
        }

        return pitches;
    };

    const auto a = runWithSeed (42, "trackAny");
    const auto b = runWithSeed (42, "trackAny");
    const auto c = runWithSeed (7, "trackAny");
    EXPECT_EQ (a.size(), 13u);
    EXPECT_EQ (a, b);
    EXPECT_NE (a, c);

    // trackNext with chance 0.75 still only ever moves to the next scene or repeats.
    const auto n = runWithSeed (3, "trackNext");
    ASSERT_EQ (n.size(), 13u);
    const std::vector<int> order { 60, 62, 64, 65 };

    for (size_t i = 1; i < n.size(); ++i)
    {
        const auto prev = std::find (order.begin(), order.end(), n[i - 1]) - order.begin();
        EXPECT_TRUE (n[i] == n[i - 1] || n[i] == order[(size_t) (prev + 1) % order.size()]) << i;
    }
}

// A "globalStop" follow action stops every launched clip of the edit at the same beat.
TEST_F (LauncherFixture, GlobalStopStopsEveryTrack)
{
    makeEdit();
    auto a = addRow ({ 60 });
    auto b = addRow ({ 70 });
    a.clips[0]->addFollowAction ("globalStop", 1.0f);
    a.clips[0]->setFollowActionNumLoops (2);
    start();

    a.clips[0]->getLaunchHandle()->play();
    b.clips[0]->getLaunchHandle()->play();
    pumpToBeat (20.0);

    EXPECT_EQ (a.clips[0]->getLaunchHandle()->getPlayingStatus(), LaunchHandle::PlayState::stopped);
    EXPECT_EQ (b.clips[0]->getLaunchHandle()->getPlayingStatus(), LaunchHandle::PlayState::stopped);
    EXPECT_EQ (noteOns (*a.synth).size(), 2u); // beats 0 and 4, then the stop at 8
    EXPECT_EQ (noteOns (*b.synth).size(), 2u);
}

// A launched audio clip starts on the exact sample of its bar; stopping the
// transport stops it.
TEST_F (LauncherFixture, LaunchedAudioClipStartsOnTheBar)
{
    auto& e = makeEdit();
    e.getSceneList().ensureNumberOfScenes (1);
    e.ensureNumberOfAudioTracks (1);
    auto folder = mivodaw::test::makeTempFolder ("launchwave");
    auto file = writeTestWav (folder.getChildFile ("dc.wav"), sr, 1, (int) sr, [] (int, int) { return 0.25f; });
    auto* slot = getAudioTracks (e)[0]->getClipSlotList().getClipSlots()[0];
    auto clip = slot->insertWaveClip ("dc", file, { { 0.0, 2.0 }, 0.0 });
    clip->setLoopRangeBeats ({ 0.0, 2.0 });

    start();
    ASSERT_TRUE (waitUntil ([&] { return clip->isReadyToPlay(); }));
    juce::AudioBuffer<float> out;
    pump (e, 60, &out); // 0 .. 0.7 s
    clip->getLaunchHandle()->play();
    pump (e, 200, &out);

    EXPECT_EQ (firstNonZeroSample (out), (int) sampleOfBeat (4.0));
    EXPECT_NEAR (out.getSample (0, (int) sampleOfBeat (4.0) + 100), 0.25f, 1.0e-6f);

    e.getTransport().stop (false, false);
    pump (e, 2);
    EXPECT_EQ (clip->getLaunchHandle()->getPlayingStatus(), LaunchHandle::PlayState::stopped);
}
