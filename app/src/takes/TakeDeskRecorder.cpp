// The REC button on the take desk: recording into the selected lane through
// the lane recorder, which arms the engine's inputs, records and turns what
// was captured into the song.
#include "takes/TakeDesk.h"
#include "takes/TakeRecording.h"
#include <cstdio>

namespace mivodaw::takes
{
// Connects the REC button, the desk's record action and the lane recorder, and offers a printed
// trial run of audio recording. The record action arms the recorder, while the recorder sets the
// button back through a hook that sends no click. The button is reached through seams that may be
// empty, so their users here test them first. The recorder must be bound before the record action
// or the trial run is used, as both dereference it.
void TakeDesk::bindRecorder()
{
    laneRecorder = std::make_unique<LaneRecorder> (context, root);
    auto& h = laneRecorder->hooks;
    h.setStatus = context.statusLine.setter();
    h.notify = context.statusLine.notifier();
    h.setRecButton = [this] (bool on)
    {
        if (seams.setRecButton)
            seams.setRecButton (on);
        recordArmed = on;
    };
    h.recButtonOn = [this] { return seams.recButtonOn && seams.recButtonOn(); };
    h.selectedLane = [this] { return selectedLane(); };
    h.stopPlayback = [this] { context.engineLink().stopPlayback(); };
    h.rebuildLanes = [this] { actions.laneDoors.rebuildLanes(); };
    h.syncHorizontalScroll = [this] { actions.laneDoors.syncViewport(); };
    h.later = [this] (int ms, std::function<void()> f) { later (ms, std::move (f)); };
    actions.record = [this] (bool on)
    {
        // Set before arming, so that a setRecButton call made from inside armRecord has the last
        // word on the flag.
        recordArmed = on;
        laneRecorder->armRecord (on);
    };
}

void TakeDesk::bindRecButton (juce::Button& rec)
{
    // The seams keep this bare pointer, so the button must outlive them.
    auto* button = &rec;
    seams.setRecButton = [button] (bool on) { button->setToggleState (on, juce::dontSendNotification); };
    seams.recButtonOn = [button] { return button->getToggleState(); };
    // Unlike setRecButton, this notifies as a click would, and synchronously: listeners have run
    // by the time it returns.
    seams.pressRec = [button] (bool on) { button->setToggleState (on, juce::sendNotificationSync); };
}

juce::String TakeDesk::recordLaneRig() const { return takes::recordLaneRigLine (context.session().song); }

void TakeDesk::recordAudioRig (std::function<void()> done)
{
    const auto& song = context.session().song;
    // The first audio lane wins: in a song whose second and third lanes are audio, lane is 1. With
    // none it stays -1 and nothing is pressed, yet the report below still prints and done still
    // runs.
    int lane = -1;
    for (int i = 0; i < (int) song.tracks.size() && lane < 0; ++i)
        if (song.tracks[(size_t) i].sourceKind == "audio")
            lane = i;
    std::printf ("[recaudio] waveIns=%d audioLane=%d\n", context.engineLink().waveInputCount(), lane);
    std::fflush (stdout);
    if (lane >= 0)
    {
        actions.laneDoors.pointLane (lane);
        if (seams.pressRec)
            seams.pressRec (true);
    }
    later (1400, [this, done = std::move (done)]
    {
        if (seams.recButtonOn && seams.recButtonOn() && seams.pressRec)
            seams.pressRec (false);
        int clips = 0;
        // Counts the clips of every audio lane, not just the one recorded into.
        for (const auto& t : context.session().song.tracks)
            if (t.sourceKind == "audio")
                clips += (int) t.audioClips.size();
        const auto& r = *laneRecorder;
        std::printf ("[recaudio] armed=%d added=%d file=%s bytes=%lld lenBeats=%.2f jsonClips=%d\n", r.recWaveInputsArmed,
                     r.recTakesAdded, r.recLastTakeFile.isEmpty() ? "-" : r.recLastTakeFile.toRawUTF8(),
                     (long long) r.recLastTakeBytes, r.recLastTakeBeats, clips);
        std::fflush (stdout);
        if (done)
            done();
    });
}
} // namespace mivodaw::takes
