/*
 * Drives one recording from the REC toggle to song data. Arming checks the song and the engine,
 * arms the inputs and notes in recordClipBase how many clips the engine track holds before the
 * transport starts. Stopping takes the clips from that index on as new, commits them to the
 * session's song and rebuilds the engine from it. That order matters, because the rebuild replaces
 * the edit holding the captured clips. An audio lane may pass through armWaveAndRecord several
 * times before it records, and armSerial tells a pending retry whether its arm is still the
 * current one.
 */
#include "takes/LaneRecorder.h"
#include "takes/TakeRecording.h"

namespace mivodaw::takes
{
LaneRecorder::LaneRecorder (studio::PanelContext& c, juce::File projectRoot) : context (c), root (std::move (projectRoot)) {}

LaneRecorder::~LaneRecorder() = default;

void LaneRecorder::status (const juce::String& text)
{
    if (hooks.setStatus)
        hooks.setStatus (text);
}

// Without the hook this is -1, which the range checks reject like any other missing lane.
int LaneRecorder::selected() const { return hooks.selectedLane ? hooks.selectedLane() : -1; }

void LaneRecorder::recordFrom (double seconds)
{
    auto& engine = context.engineLink();
    // The window's stop replaces the engine link's; only one of the two runs.
    if (hooks.stopPlayback)
        hooks.stopPlayback();
    else
        engine.stopPlayback();
    engine.startRecordingAt (seconds);
}

void LaneRecorder::refuse()
{
    // The click has already switched the button on, so a refused arm puts it back.
    if (hooks.setRecButton)
        hooks.setRecButton (false);
    status (selectLaneFirstText);
}

void LaneRecorder::armRecord (bool on)
{
    auto& engine = context.engineLink();
    if (engine.getEdit() == nullptr)
        return refuse();
    if (! on)
        return stopAndFinish();
    // A recording writes the song: it starts only when the take guard lets
    // an edit in. One that has started always lands (its finish is not
    // refused), so no performance is thrown away.
    if (! context.session().editGuard())
    {
        if (hooks.setRecButton)
            hooks.setRecButton (false);
        return;
    }

    const auto& song = context.song();
    const int lane = selected();
    if (! juce::isPositiveAndBelow (lane, (int) song.tracks.size()))
        return refuse();
    if (lane >= engine.audioTrackCount())
        return;

    // Retries still waiting from an earlier arm hold the old serial and end themselves.
    ++armSerial;
    recordClipBase = -1; // set when this arm starts recording
    const auto& track = song.tracks[(size_t) lane];
    armedRecordTrack = lane;
    recArmedName = track.name;
    recArmedIsAudio = track.sourceKind == "audio";

    if (recArmedIsAudio)
    {
        if (engine.enableWaveInputs() > 0)
            return armWaveAndRecord (lane, 0);
        if (hooks.setRecButton)
            hooks.setRecButton (false);
        if (hooks.notify)
            hooks.notify (2, noAudioInputText);
        return;
    }

    // An empty or reversed loop counts as no loop. With a loop from beat 4 to 8 recording starts
    // at beat 4, otherwise at 0 seconds.
    recLooped = engine.loopOn && engine.loopEnd > engine.loopStart;
    const int devices = engine.enableMidiInputs (recLooped);
    const int armed = engine.armInputsAt (lane, false);
    // Counted before the transport starts: with 2 clips on the track the base is 2, and the stop
    // reads captured clips from index 2 on.
    recordClipBase = engine.clipCountAt (lane);
    recordFrom (recLooped ? engine.beatsToSeconds (engine.loopStart) : 0.0);
    status (midiArmedStatus (track.name, armed, devices));
    context.logLine (midiArmedLogLine (track.name, armed));
}

void LaneRecorder::armWaveAndRecord (int track, int attempt)
{
    auto& engine = context.engineLink();
    const auto& song = context.song();
    // Checked again on each attempt, as the song or the engine may have changed while a retry
    // waited.
    if (engine.getEdit() == nullptr || ! juce::isPositiveAndBelow (track, (int) song.tracks.size())
        || track >= engine.audioTrackCount())
        return;

    const int armed = engine.armInputsAt (track, true);
    // With no retry due, or no timer to run one, recording starts with whatever inputs were armed.
    if (retryWaveArm (armed, attempt) && hooks.later)
    {
        // The timer may fire after this recorder is gone; the weak reference then gives null.
        juce::WeakReference<LaneRecorder> self (this);
        hooks.later (waveArmRetryMs, [self, serial = armSerial, track, attempt]
        {
            auto* r = self.get();
            // A missing recButtonOn hook counts as REC off, so the retry ends here.
            if (r == nullptr || r->armSerial != serial || ! (r->hooks.recButtonOn && r->hooks.recButtonOn()))
                return;
            r->armWaveAndRecord (track, attempt + 1);
        });
        return;
    }

    recWaveInputsArmed = armed;
    recordClipBase = engine.clipCountAt (track);
    recordFrom (0.0); // the room is recorded from the start, loop or not
    const auto& name = song.tracks[(size_t) track].name;
    status (waveArmedStatus (name, armed));
    context.logLine (waveArmedLogLine (name, armed));
}

void LaneRecorder::stopAndFinish()
{
    ++armSerial; // pending retries end here
    auto& engine = context.engineLink();
    engine.stopRecording();

    const int lane = selected();
    // Looked up again at the stop, since tracks may have moved while recording; a negative index
    // means no track to write to.
    const int index = resolveArmedTrack (context.song(), recArmedName, armedRecordTrack, lane);
    // Without a recording started by the last arm (none, one that found no
    // engine track, an audio arm still waiting for its inputs) the lane's
    // clips are all the song's own: none of them is a take.
    const bool recorded = recordClipBase >= 0;
    if (index < 0 || ! recorded)
        status ("record stopped");
    int engineTrack = index;
    if (engineTrack >= engine.audioTrackCount())
        engineTrack = lane;
    // The range check also covers the fallback to the selected lane, which is -1 when none is
    // selected.
    if (recorded && index >= 0 && juce::isPositiveAndBelow (engineTrack, engine.audioTrackCount()))
    {
        if (recArmedIsAudio)
            finishAudioRecording (engineTrack, index);
        else
            finishMidiRecording (engineTrack, index);
    }
    // Cleared only after the finishing, which still reads recordClipBase; a second stop then finds
    // nothing to finish.
    armedRecordTrack = -1;
    recArmedName.clear();
    recordClipBase = -1;
}

void LaneRecorder::rebuildFromSong()
{
    auto& engine = context.engineLink();
    engine.rebuildEngine (context.song());
    // The engine now holds the whole song, so an update still waiting would only repeat the work.
    engine.engineUpdatePending = false;
    if (hooks.rebuildLanes)
        hooks.rebuildLanes();
}

void LaneRecorder::finishAudioRecording (int engineTrack, int track)
{
    // Cleared first, so a stop that captured nothing doesn't show the previous take's values.
    recLastTakeFile.clear();
    recLastTakeBeats = 0.0;
    recLastTakeBytes = 0;
    auto& engine = context.engineLink();
    auto& session = context.session();

    juce::Array<juce::File> toDelete;
    juce::String done = "record stopped";
    const bool grew = engine.clipCountAt (engineTrack) > recordClipBase;
    if (! grew || ! juce::isPositiveAndBelow (track, (int) session.song.tracks.size()))
    {
        recTakesAdded = 0;
        context.logLine ("[rec] no audio captured (input silent or not armed?)");
    }
    else
    {
        // The takes:: is needed: inside the class the bare name finds this method, not the free
        // function.
        auto f = takes::finishAudioRecording (session.song, track, root, session.songName,
                                              engine.capturedAudioClips (engineTrack, recordClipBase));
        using After = studio::AfterEdit;
        // The commit leaves engine and lanes alone because rebuildFromSong below renews both; it
        // saves at once only when a take was added.
        session.commit (std::move (f.song), "record audio", { f.added > 0 ? After::Save::now : After::Save::none,
                                                              After::Engine::none, After::Lanes::none, After::Guard::none });
        recTakesAdded = f.added;
        recLastTakeFile = f.lastFile;
        recLastTakeBeats = f.lastBeats;
        recLastTakeBytes = f.lastBytes;
        for (const auto& line : f.logLines)
            context.logLine (line);
        toDelete = f.toDelete;
        done = f.status;
    }
    rebuildFromSong();
    // The old edit let go of the engine's files with the rebuild.
    for (const auto& file : toDelete)
        file.deleteFile();
    status (done);
}

void LaneRecorder::finishMidiRecording (int engineTrack, int track)
{
    auto& engine = context.engineLink();
    auto& session = context.session();
    juce::String done = "record stopped";
    if (engine.clipCountAt (engineTrack) <= recordClipBase)
    {
        context.logLine ("[rec] nothing recorded (no MIDI input played?)");
    }
    else
    {
        auto f = takes::finishMidiRecording (session.song, track, context.songOnShow(),
                                             engine.capturedMidiClips (engineTrack, recordClipBase), recLooped);
        if (f.changed)
        {
            using After = studio::AfterEdit;
            // Banked takes count as well as new notes, so a pass that only banked something is
            // still saved.
            const bool kept = f.notesAdded > 0 || f.banked > 0;
            session.commit (std::move (f.song), "record", { kept ? After::Save::now : After::Save::none,
                                                            After::Engine::none, After::Lanes::none, After::Guard::none });
            if (f.lengthGrew && hooks.syncHorizontalScroll)
                hooks.syncHorizontalScroll();
        }
        context.logLine (f.logLine);
        done = f.status;
    }
    // Runs even when nothing was captured, so the engine matches the song again after every
    // finish.
    rebuildFromSong();
    status (done);
}
} // namespace mivodaw::takes
