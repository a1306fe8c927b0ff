// The REC button: recording into the selected lane through the lane
// recorder (takes/LaneRecorder), which arms the engine's inputs, records and
// turns what was captured into the song; here it gets the window's status
// line, notices, button, selection, lanes and timer.
#include "mainwindow/MainComponent.h"
#include "takes/LaneRecorder.h"
#include "takes/TakeBank.h"
#include "takes/TakeRecording.h"
#include <cstdio>

void MainComponent::wireRecording()
{
    laneRecorder = std::make_unique<mivodaw::takes::LaneRecorder> (studio, paths.root);
    auto& h = laneRecorder->hooks;
    h.setStatus = studio.statusLine.setter();
    h.notify = studio.statusLine.notifier();
    // Without a notification, the recorder can move the button and not set off its listeners
    // again.
    h.setRecButton = [this] (bool on)
    {
        headerBar.recButton.setToggleState (on, juce::dontSendNotification);
        recordArmed = on;
    };
    h.recButtonOn = [this] { return headerBar.recButton.getToggleState(); };
    // The roll's track counts as the lane only while something is selected; otherwise -1 says
    // there is none.
    h.selectedLane = [this] { return selectedTracks.empty() ? -1 : rollTrackIndex; };
    h.stopPlayback = [this] { stopPlayback(); };
    h.rebuildLanes = [this] { rebuildLanes(); };
    h.syncHorizontalScroll = [this] { syncHorizontalScroll(); };
    h.later = [this] (int ms, std::function<void()> f) { later (ms, std::move (f)); };
    actions.record = [this] (bool on)
    {
        // Set before the recorder is called, so a setRecButton made while arming has the last word
        // on recordArmed.
        recordArmed = on;
        laneRecorder->armRecord (on);
    };
}

juce::String MainComponent::recordLaneSelfTest() { return mivodaw::takes::recordLaneRigLine (session.song); }

// Switches REC on over the first audio track, off again 1400 ms later, and prints what was
// recorded; without such a track it still reports and calls done.
void MainComponent::recordAudioSelfTest (std::function<void()> done)
{
    const auto& song = session.song;
    int lane = -1;
    for (int i = 0; i < (int) song.tracks.size() && lane < 0; ++i)
        if (song.tracks[(size_t) i].sourceKind == "audio")
            lane = i;
    auto* engine = engineLink.getEngine();
    std::printf ("[recaudio] waveIns=%d audioLane=%d\n", engine != nullptr ? engine->getDeviceManager().getNumWaveInDevices() : 0, lane);
    std::fflush (stdout);
    if (lane >= 0)
    {
        pointTrack (lane, false);
        // The synchronous notification runs the button's listeners before the wait below begins,
        // as a click would.
        headerBar.recButton.setToggleState (true, juce::sendNotificationSync);
    }
    later (1400, [this, done = std::move (done)]
    {
        // The button may already be off, if no lane was found or the recorder's hook reset it.
        if (headerBar.recButton.getToggleState())
            headerBar.recButton.setToggleState (false, juce::sendNotificationSync);
        int clips = 0;
        // Counts the clips of all audio tracks, earlier ones included: two old clips and one new
        // take give jsonClips=3.
        for (const auto& t : session.song.tracks)
            if (t.sourceKind == "audio")
                clips += (int) t.audioClips.size();
        const auto& r = *laneRecorder;
        std::printf ("[recaudio] armed=%d added=%d file=%s bytes=%lld lenBeats=%.2f jsonClips=%d\n", r.recWaveInputsArmed,
                     r.recTakesAdded, r.recLastTakeFile.isEmpty() ? "-" : r.recLastTakeFile.toRawUTF8(),
                     (long long) r.recLastTakeBytes, r.recLastTakeBeats, clips);
        std::fflush (stdout);
        // Calling an empty std::function would throw.
        if (done)
            done();
    });
}
