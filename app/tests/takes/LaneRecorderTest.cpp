// The REC button over the engine with the null device rendered by hand: a
// virtual MIDI input played into the selected lane becomes its notes, three
// looped passes bank two takes, the room's input becomes a take file and an
// audio clip, the audio arm's retries, the refusals, one undo per recording.
#include "TakeTestSupport.h"
#include "takes/LaneRecorder.h"
#include "takes/TakeRecording.h"
#include "takes/TakeBank.h"

using namespace mivodaw;

namespace
{
constexpr int block = 512;
constexpr double sr = 44100.0;

// "Keys" (an instrument), "Room" and "Room 2" (audio lanes), 4 bars at 120 bpm.
Song recordingSong (int bankedAlready = 0)
{
    auto song = test::smallSong (3);
    song.tracks[0].name = "Keys";
    song.tracks[0].notes.clear();
    for (int i = 1; i < 3; ++i)
    {
        song.tracks[(size_t) i].name = i == 1 ? "Room" : "Room 2";
        song.tracks[(size_t) i].sourceKind = "audio";
        song.tracks[(size_t) i].sourceRef = {};
        song.tracks[(size_t) i].notes.clear();
    }
    if (bankedAlready > 0)
    {
        juce::Array<juce::var> bank;
        for (int i = 0; i < bankedAlready; ++i)
            bank.add (notesToVar ("take " + juce::String (i + 1) + " (rec)", { SongNote() }));
        auto* extra = new juce::DynamicObject();
        extra->setProperty ("takes", bank);
        song.tracks[0].extra = juce::var (extra);
    }
    return song;
}

struct RecorderFixture : TakeFixture
{
    takes::LaneRecorder rec { studio, root };
    int lane = 0;
    bool recOn = false;
    std::vector<std::pair<int, std::function<void()>>> pending; // the retry timer, run by hand
    juce::StringArray notices;
    int lanesRebuilt = 0, scrollSyncs = 0;
    audio::MidiInputDevice* keys = nullptr;

    RecorderFixture()
    {
        // The device callback stops: the tests render the playing edit themselves.
        devices().closeDevices();
        keys = devices().createVirtualMidiDevice ("test keys");
        rec.hooks.setStatus = [this] (const juce::String& s) { statuses.add (s); };
        rec.hooks.notify = [this] (int level, const juce::String& t) { notices.add (juce::String (level) + " " + t); };
        rec.hooks.setRecButton = [this] (bool on) { recOn = on; };
        rec.hooks.recButtonOn = [this] { return recOn; };
        rec.hooks.selectedLane = [this] { return lane; };
        rec.hooks.rebuildLanes = [this] { ++lanesRebuilt; };
        rec.hooks.syncHorizontalScroll = [this] { ++scrollSyncs; };
        rec.hooks.later = [this] (int ms, std::function<void()> f) { pending.push_back ({ ms, std::move (f) }); };
    }

    audio::DeviceManager& devices() { return studio.engine.getEngine()->getDeviceManager(); }
    const Song& song() { return studio.songSession.song; }

    void press (bool on)
    {
        recOn = on;
        rec.armRecord (on);
    }

    void render (int blocks, const juce::AudioBuffer<float>* input = nullptr)
    {
        auto* context = studio.engine.getEdit()->getCurrentPlaybackContext();
        ASSERT_NE (context, nullptr);
        juce::AudioBuffer<float> out (2, block), in (2, block);
        for (int i = 0; i < blocks; ++i)
        {
            if (input != nullptr)
                for (int ch = 0; ch < 2; ++ch)
                    in.copyFrom (ch, 0, *input, ch, (i * block) % input->getNumSamples(), block);
            context->renderManually (out, 0, block, input != nullptr ? &in : nullptr);
            renderedSamples += block;
        }
    }

    void play (int pitch, bool on)
    {
        keys->handleIncomingMidiMessage (nullptr, on ? juce::MidiMessage::noteOn (1, pitch, (juce::uint8) 127)
                                                     : juce::MidiMessage::noteOff (1, pitch));
    }

    std::int64_t renderedSamples = 0;
};
} // namespace

TEST_F (RecorderFixture, RefusesWithoutALaneAndFinishesTheArmedLaneAfterTheSelectionWent)
{
    openSong (recordingSong());
    for (const int selection : { -1, 3 })
    {
        lane = selection;
        press (true);
        EXPECT_FALSE (recOn) << selection;
        EXPECT_EQ (lastStatus(), takes::selectLaneFirstText) << selection;
        EXPECT_FALSE (studio.engine.isRecording());
    }

    lane = 0;
    press (true);
    EXPECT_TRUE (studio.engine.isRecording());
    EXPECT_EQ (rec.armedRecordTrack, 0);
    EXPECT_EQ (rec.recArmedName, "Keys");
    const int midiDevices = devices().getMidiInDevices().size();
    EXPECT_EQ (lastStatus(), "REC on 'Keys'  |  1/" + juce::String (midiDevices) + " midi inputs armed - play!");
    EXPECT_TRUE (logged ("[rec] armed 1 midi input(s) -> Keys"));
    EXPECT_TRUE (keys->isEnabled());
    EXPECT_EQ (keys->getMonitorMode(), audio::InputDevice::MonitorMode::on);
    EXPECT_TRUE (keys->isMergingRecordings()); // no loop: passes merged

    render (10);
    play (64, true);
    render (20);
    play (64, false);
    render (10);
    lane = -1; // the selection was cleared meanwhile
    press (false);
    EXPECT_FALSE (studio.engine.isRecording());
    ASSERT_EQ (song().tracks[0].notes.size(), 1u);
    const auto& note = song().tracks[0].notes[0];
    EXPECT_EQ (note.pitch, 64);
    EXPECT_NEAR (note.start, std::round (10.0 * block / sr * 2.0 * 1000.0) / 1000.0, 1.0e-9); // 120 bpm: 2 beats a second
    EXPECT_NEAR (note.len, 20.0 * block / sr * 2.0, 1.0e-6);
    EXPECT_DOUBLE_EQ (note.vel, 1.0);
    EXPECT_EQ (lastStatus(), "1 notes recorded");
    EXPECT_TRUE (logged ("[rec] 1 notes recorded into 'Keys' (now part of the song)"));
    EXPECT_EQ (rec.armedRecordTrack, -1);
    EXPECT_TRUE (rec.recArmedName.isEmpty());
    EXPECT_EQ (lanesRebuilt, 1);
    // The engine was rebuilt from the song: it plays the recorded note as the song's.
    EXPECT_EQ (studio.engine.getEngineSong().tracks[0].notes.size(), 1u);
    EXPECT_EQ (studio.engine.clipCountAt (0), 1);
    // Written at once, and one undo takes the whole recording back.
    Song saved;
    ASSERT_TRUE (loadSong (root.getChildFile ("songs/demo.json"), saved));
    EXPECT_EQ (saved.tracks[0].notes.size(), 1u);
    studio.songSession.undo();
    EXPECT_TRUE (song().tracks[0].notes.empty());
}

TEST_F (RecorderFixture, StoppingWithNothingPlayedLeavesTheSongAlone)
{
    openSong (recordingSong());
    const auto undoSteps = studio.songSession.history.undoTexts.size();
    press (true);
    render (5);
    press (false);
    EXPECT_EQ (lastStatus(), "record stopped");
    EXPECT_TRUE (logged ("[rec] nothing recorded (no MIDI input played?)"));
    EXPECT_EQ (studio.songSession.history.undoTexts.size(), undoSteps);
    EXPECT_EQ (lanesRebuilt, 1);
}

// A stop with no lane armed and none selected (the REC button switched off
// with nothing recording, or a second time after a finished recording) has
// nowhere to finish into: the first lane, whose clips the engine holds, is
// left as it was.
TEST_F (RecorderFixture, AStopWithNoLaneArmedOrSelectedFinishesNothing)
{
    auto withNote = recordingSong();
    SongNote held;
    held.start = 1.0;
    withNote.tracks[0].notes.push_back (held);
    for (const bool recordedFirst : { false, true })
    {
        SCOPED_TRACE (recordedFirst ? "after a recording" : "never armed");
        openSong (withNote);
        ASSERT_GE (studio.engine.clipCountAt (0), 1) << "the song's note is a clip of the first lane";
        size_t notes = 1;
        if (recordedFirst)
        {
            lane = 0;
            press (true);
            render (10);
            play (67, true);
            render (10);
            play (67, false);
            press (false);
            ASSERT_EQ (song().tracks[0].notes.size(), ++notes);
        }
        const auto undoSteps = studio.songSession.history.undoTexts.size();
        const int rebuilt = lanesRebuilt;
        activitySink().clearRecorded();
        statuses.clear();
        lane = -1;
        press (false);
        EXPECT_FALSE (studio.engine.isRecording());
        EXPECT_EQ (song().tracks[0].notes.size(), notes) << "no take on the first lane";
        EXPECT_EQ (studio.songSession.history.undoTexts.size(), undoSteps);
        EXPECT_EQ (lastStatus(), "record stopped");
        EXPECT_TRUE (lastLogStartingWith ("[rec] ").isEmpty());
        EXPECT_EQ (lanesRebuilt, rebuilt);
        EXPECT_EQ (rec.armedRecordTrack, -1);
    }
}

// A stop finishes only what the recording of the last arm added. An arm that
// never started recording (the selected lane had no engine track yet, or the
// room's inputs were still awaited when REC went off) set no clip base, so
// the lane's clips the engine built from the song are not taken as new: no
// note is doubled and no song audio file is moved into the takes.
TEST_F (RecorderFixture, AStopAfterAnArmThatNeverRecordedFinishesNothing)
{
    const auto oldRoom = root.getChildFile ("songs/audio/old room.wav");
    oldRoom.getParentDirectory().createDirectory();
    {
        juce::AudioBuffer<float> buffer (1, 4 * block);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (0, i, 0.25f);
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (new juce::FileOutputStream (oldRoom), sr, 1, 16, {}, 0));
        ASSERT_NE (writer, nullptr);
        writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
    }
    auto held = recordingSong();
    SongNote note;
    note.start = 1.0;
    held.tracks[0].notes.push_back (note);
    SongAudioClip clip;
    clip.file = "songs/audio/old room.wav";
    clip.lengthBeats = 1.0;
    held.tracks[2].audioClips.push_back (clip);

    // A lane added to the song the engine has not caught up with: arming it
    // does nothing at all and leaves the REC button on.
    auto addLaneTheEngineLacks = [this] {
        auto extra = song().tracks[0];
        extra.name = "Keys 2";
        studio.songSession.song.tracks.push_back (extra);
        lane = (int) song().tracks.size() - 1;
        ASSERT_GE (lane, studio.engine.audioTrackCount());
    };
    const struct
    {
        const char* what;
        std::function<void()> arm;       // REC on, however far it got
        std::function<void()> beforeStop; // what happens before REC off
    } cases[] {
        { "a lane without an engine track, then another lane selected",
          [&] { addLaneTheEngineLacks(); press (true); },
          [&] { lane = 0; } },
        { "a lane without an engine track, then the engine caught up",
          [&] { addLaneTheEngineLacks(); press (true); },
          [&] { studio.engine.rebuildEngine (song()); } },
        { "the room switched off while its inputs were awaited",
          [&] {
              // The room is busy recording another lane: Room 2's arm waits.
              studio.engine.enableWaveInputs();
              ASSERT_EQ (studio.engine.armInputsAt (1, true), 1);
              ASSERT_TRUE (studio.engine.startRecordingAt (0.0));
              lane = 2;
              press (true);
              ASSERT_EQ (pending.size(), 1u) << "a retry is due";
          },
          [] {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        pending.clear();
        openSong (held);
        ASSERT_GE (studio.engine.clipCountAt (0), 1) << "the song's note is a clip of the first lane";
        ASSERT_GE (studio.engine.clipCountAt (2), 1) << "the old room is a clip of Room 2";
        c.arm();
        const auto before = song();
        c.beforeStop();
        const auto undoSteps = studio.songSession.history.undoTexts.size();
        activitySink().clearRecorded();
        statuses.clear();
        press (false);
        EXPECT_FALSE (studio.engine.isRecording());
        for (size_t t = 0; t < before.tracks.size(); ++t)
        {
            EXPECT_EQ (song().tracks[t].notes.size(), before.tracks[t].notes.size()) << "no take on lane " << t;
            EXPECT_EQ (song().tracks[t].audioClips.size(), before.tracks[t].audioClips.size()) << "no take on lane " << t;
        }
        EXPECT_TRUE (oldRoom.existsAsFile()) << "the song's audio file stays where the song keeps it";
        EXPECT_EQ (root.getChildFile ("songs/takes").getNumberOfChildFiles (juce::File::findFiles), 0);
        EXPECT_EQ (studio.songSession.history.undoTexts.size(), undoSteps);
        EXPECT_EQ (lastStatus(), "record stopped");
        EXPECT_TRUE (lastLogStartingWith ("[rec] ").isEmpty());
        EXPECT_EQ (rec.armedRecordTrack, -1);
        // A retry that comes due after the stop records nothing.
        auto due = std::move (pending);
        pending.clear();
        for (auto& p : due)
            p.second();
        EXPECT_TRUE (pending.empty());
        EXPECT_FALSE (studio.engine.isRecording());
        EXPECT_FALSE (statuses.joinIntoString ("\n").contains ("REC (audio)"));
    }
}

TEST_F (RecorderFixture, ThreeLoopedPassesOnALaneWithTwoBankedTakes)
{
    openSong (recordingSong (2));
    auto& link = studio.engine;
    link.loopOn = true;
    link.loopStart = 0.0;
    link.loopEnd = 4.0; // one bar: 2 s
    link.applyLoopRange();
    press (true);
    EXPECT_TRUE (rec.recLooped);
    EXPECT_FALSE (keys->isMergingRecordings());

    const int pitches[] = { 60, 62, 64 };
    for (int p = 0; p < 3; ++p)
    {
        render (p == 0 ? 20 : 19);
        play (pitches[p], true);
        render (10);
        play (pitches[p], false);
        render (173 - 30); // 2 s = 172.3 blocks: the loop wraps inside a block
    }
    press (false);

    const auto& keysTrack = song().tracks[0];
    ASSERT_EQ (keysTrack.notes.size(), 1u);
    EXPECT_EQ (keysTrack.notes[0].pitch, 64); // the last pass is live
    const auto bank = takes::bankedTakes (keysTrack);
    ASSERT_EQ (bank.size(), 4);
    EXPECT_EQ (bank[2]["name"].toString(), "take 3 (rec)");
    EXPECT_EQ ((int) bank[2]["notes"][0]["pitch"], 60);
    EXPECT_EQ (bank[3]["name"].toString(), "take 4 (rec)");
    EXPECT_EQ ((int) bank[3]["notes"][0]["pitch"], 62);
    EXPECT_TRUE (lastLogStartingWith ("[rec] ").endsWith (
        juce::String::fromUTF8 (" + 2 earlier pass(es) banked as takes[] \xe2\x80\x94 comp spans back any time (comp_take / ask the agent)")));
    studio.songSession.undo();
    EXPECT_EQ (takes::bankedTakes (song().tracks[0]).size(), 2);
    EXPECT_TRUE (song().tracks[0].notes.empty());
}

TEST_F (RecorderFixture, TheRoomBecomesATakeFileAndAnAudioClip)
{
    openSong (recordingSong());
    lane = 1;
    juce::AudioBuffer<float> signal (2, 100 * block);
    for (int i = 0; i < signal.getNumSamples(); ++i)
        for (int ch = 0; ch < 2; ++ch)
            signal.setSample (ch, i, 0.5f * (float) std::sin (0.03 * i + ch));

    for (const auto* expected : { "demo_Room_take.wav", "demo_Room_take(2).wav" })
    {
        press (true);
        ASSERT_EQ (rec.recWaveInputsArmed, 1);
        EXPECT_EQ (lastStatus(), "REC (audio) on 'Room'  |  1 wave input(s) armed - play the room!");
        EXPECT_TRUE (logged ("[rec] audio capture armed (1 wave in) -> Room"));
        render (100, &signal);
        press (false);

        EXPECT_EQ (lastStatus(), "audio take recorded");
        EXPECT_EQ (rec.recTakesAdded, 1);
        EXPECT_EQ (rec.recLastTakeFile, juce::String ("songs/takes/") + expected);
        const auto file = root.getChildFile (rec.recLastTakeFile);
        ASSERT_TRUE (file.existsAsFile());
        EXPECT_EQ (rec.recLastTakeBytes, file.getSize());
        EXPECT_NEAR (rec.recLastTakeBeats, std::round (100.0 * block / sr * 2.0 * 1000.0) / 1000.0, 0.002);
        EXPECT_TRUE (logged ("[rec] 1 audio take(s) -> songs/takes, on 'Room' (part of the song now)"));

        // The room as it was played: level and length.
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->lengthInSamples, 100 * block);
        juce::AudioBuffer<float> back (2, (int) reader->lengthInSamples);
        reader->read (&back, 0, back.getNumSamples(), 0, true, true);
        EXPECT_NEAR (back.getMagnitude (0, 0, back.getNumSamples()), 0.5f, 0.01f);
    }
    const auto& clips = song().tracks[1].audioClips;
    ASSERT_EQ (clips.size(), 2u);
    EXPECT_EQ (clips[0].file, "songs/takes/demo_Room_take.wav");
    EXPECT_DOUBLE_EQ (clips[0].startBeat, 0.0);
    // The engine's own recordings folder keeps nothing.
    EXPECT_EQ (studio.paths.recordingsFolder().getNumberOfChildFiles (juce::File::findFiles), 0);
    studio.songSession.undo();
    EXPECT_EQ (song().tracks[1].audioClips.size(), 1u);
}

// Inputs that cannot be armed yet (here: the room is busy recording another
// lane): four retries 300 ms apart, then the recording starts with none.
TEST_F (RecorderFixture, TheAudioArmRetriesFourTimesThenRecordsWithNothingArmed)
{
    openSong (recordingSong());
    for (const bool switchedOff : { true, false })
    {
        pending.clear();
        statuses.clear();
        auto& link = studio.engine;
        link.enableWaveInputs();
        ASSERT_EQ (link.armInputsAt (1, true), 1);
        ASSERT_TRUE (link.startRecordingAt (0.0));
        lane = 2;
        press (true);
        for (int retry = 0; retry < 4; ++retry)
        {
            ASSERT_EQ (pending.size(), 1u) << retry;
            EXPECT_EQ (pending[0].first, 300);
            auto next = std::move (pending[0].second);
            pending.clear();
            if (switchedOff)
            {
                press (false);
                next();
                EXPECT_TRUE (pending.empty());
                EXPECT_FALSE (statuses.joinIntoString ("\n").contains ("REC (audio)"));
                break;
            }
            next();
        }
        if (switchedOff)
            continue;
        EXPECT_TRUE (pending.empty());
        EXPECT_EQ (rec.recWaveInputsArmed, 0);
        EXPECT_EQ (lastStatus(), "REC (audio) on 'Room 2'  |  0 wave input(s) armed - play the room!");
        press (false);
        EXPECT_EQ (lastStatus(), "record stopped");
    }
}

TEST_F (RecorderFixture, AnAudioLaneWithoutInputsIsAnError)
{
    studio.engine.createEngine (studio.paths, false); // no device: no inputs
    openSong (recordingSong());
    ASSERT_EQ (studio.engine.getEngine()->getDeviceManager().getNumWaveInDevices(), 0);
    lane = 1;
    recOn = true;
    rec.armRecord (true);
    EXPECT_FALSE (recOn);
    ASSERT_EQ (notices.size(), 1);
    EXPECT_EQ (notices[0], juce::String ("2 ") + takes::noAudioInputText);
    EXPECT_FALSE (studio.engine.isRecording());
}
