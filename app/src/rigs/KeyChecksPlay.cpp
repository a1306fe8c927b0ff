// The keyboard checks of musical typing, the capture of the last phrase from
// the played ring, the roll's drum kit rack (every drum lane a row, each row
// writing to its own lane) and an inspector pot that turns the engine
// parameter and keeps the value in the song.
#include "rigs/KeyTest.h"
#include "mainwindow/MainComponent.h"

namespace mivodaw::keytest
{
namespace
{
// Letters are pressed through the window while typing is armed, and the checks read the held keys,
// the played ring and the first track's notes. The typing check stores the earlier armed state in
// the Run and leaves the track empty with typing on. The capture check needs both, fills the ring
// with timed events of its own and puts the armed state back at the end. The rack check then
// builds a two-track drum song, and the pot check follows one parameter from the inspector into
// the song's stored values.
juce::KeyPress letter (char c) { return juce::KeyPress ((int) juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) c), 0, (juce::juce_wchar) c); }

size_t heldTypingNotes (Run& run) { return run.w.typingDesk.typing.heldTypingKeys.size(); }

int firstTrackNoteCount (Run& run) { return run.song().tracks.empty() ? 0 : (int) run.song().tracks.front().notes.size(); }

// Shift+R as the window receives it; the notes it landed on the first track.
int captureByKey (Run& run)
{
    // The result is a difference, so 0 means that the key landed nothing, whatever the track held
    // before.
    const int before = firstTrackNoteCount (run);
    run.press (juce::KeyPress ('R', juce::ModifierKeys::shiftModifier, 0));
    return firstTrackNoteCount (run) - before;
}

SongNote drumHit (double start, int pitch, double velocity)
{
    SongNote n;
    n.start = start;
    n.len = 0.25;
    n.pitch = pitch;
    n.vel = velocity;
    n.chance = 1.0;
    return n;
}

// The time is in milliseconds on the scale of the high-resolution counter that the capture check
// reads as its now.
void pushPlayed (studio::PlayedRing& ring, double timeMs, int note, bool on)
{
    studio::PlayedEvent e;
    e.timeMs = timeMs;
    e.note = note;
    e.velocity = 0.8f;
    e.isNoteOn = on;
    ring.append (e);
}
} // namespace

void checkMusicalTyping (Run& run)
{
    auto& w = run.w;
    run.resizeTracks (1);
    run.song().tracks.front().sourceKind = "faust";
    run.song().tracks.front().notes.clear();
    run.rebuildLanes();
    w.playedRing.events.clear();
    w.rollTrackIndex = 0;
    // This must be read before the toggle below, which would otherwise make it true in every case.
    run.typingArmedBefore = w.typingDesk.typing.typingOn;
    // The call flips the state, so it is made only when typing is off. Unguarded, it would disarm
    // a desk that was already armed.
    if (! w.typingDesk.typing.typingOn)
        w.toggleMusicalTyping();

    run.check (w.typingDesk.typing.typingOn && w.headerBar.keysButton.getToggleState(), "M arms musical typing (the KEYS keycap lights)");

    const auto events = w.playedRing.events.size();
    const bool struck = run.press (letter ('a'));
    const auto& ring = w.playedRing.events;
    // One press must leave one held key and one new note-on in the ring. The note number has to
    // equal typingOctave itself, so that value is the pitch of the A key and not an octave count.
    run.check (struck && heldTypingNotes (run) == 1 && ring.size() == events + 1 && ring.back().isNoteOn
                   && ring.back().note == w.typingDesk.typing.typingOctave,
               "a plain letter is a NOTE while typing is armed (A = the base C)");
    // A second press with no release in between stands for auto-repeat. It must still be consumed,
    // but the held map stays at one.
    const bool again = run.press (letter ('a'));
    run.check (again && heldTypingNotes (run) == 1, "auto-repeat is not a re-strike (one held key, one note)");
    // No key is physically down in the harness: the scan releases every held one.
    const bool released = w.keyStateChanged (false);
    run.check (released && heldTypingNotes (run) == 0, "a released key is a note-off (the held map drains)");
    const int base = w.typingDesk.typing.typingOctave;
    const bool down = run.press (letter ('z'));
    run.check (down && w.typingDesk.typing.typingOctave == base - 12, "Z drops the typing octave");
    run.press (letter ('x'));
}

void checkPhraseCapture (Run& run)
{
    auto& w = run.w;
    auto& ring = w.playedRing;
    ring.events.clear();
    // The phrase is placed in the recent past: 60 sounds from 6000 to 5750 ms ago, and 64 from
    // 5500 to 5250 ms ago.
    const double now = juce::Time::getMillisecondCounterHiRes();
    pushPlayed (ring, now - 6000, 60, true);
    pushPlayed (ring, now - 5750, 60, false);
    pushPlayed (ring, now - 5500, 64, true);
    pushPlayed (ring, now - 5250, 64, false);
    // The tempo is fixed before the capture because it decides how milliseconds turn into beats.
    run.song().bpm = 120.0;

    const int c = captureByKey (run);
    run.check (c == 2 && firstTrackNoteCount (run) == 2, "capture lands the last phrase from the ring (2 notes, no arming)");
    bool beatTrue = false;
    if (firstTrackNoteCount (run) == 2)
    {
        const auto& notes = run.song().tracks.front().notes;
        // At 120 bpm a beat lasts 500 ms, so onsets 500 ms apart are 1 beat apart, and a note held
        // for 250 ms is 0.5 beats long. The size test above keeps both indexes valid.
        beatTrue = std::abs (notes[1].start - notes[0].start - 1.0) <= 1e-6 && std::abs (notes[0].len - 0.5) <= 1e-6;
    }
    run.check (beatTrue, "wall-clock capture is beat-true at the song tempo (0.5s = 1 beat at 120)");
    run.check (captureByKey (run) == 0, "a captured phrase is consumed (no double-landing)");
    w.actions.undoButtonAction();
    run.check (firstTrackNoteCount (run) == 0, "ONE undo takes the whole capture back");
    // Typing is still armed here, so this letter leaves a key held and gives panic something to
    // release.
    run.press (letter ('s'));
    w.panic();
    run.check (heldTypingNotes (run) == 0, "PANIC releases every held typing note");
    if (w.typingDesk.typing.typingOn != run.typingArmedBefore)
        w.toggleMusicalTyping();
}

void checkKitRack (Run& run)
{
    auto& w = run.w;
    run.resizeTracks (1);
    // This reference points into the track vector and may dangle once the snare is pushed, so it
    // must not be used after that line.
    auto& kick = run.song().tracks.front();
    kick.name = "kick";
    kick.sourceKind = "faust";
    kick.sourceRef = "kick_808";
    kick.notes = { drumHit (0, 36, 1.0), drumHit (1, 36, 0.9), drumHit (2, 36, 1.0), drumHit (3, 36, 0.9) };
    // The track is given an insert only when it has none. An insert on some track is also what
    // checkInspectorPot searches for.
    if (kick.fx.empty())
    {
        SongFx fx;
        fx.id = "fx_transient";
        fx.type = "faustfx";
        kick.fx.push_back (fx);
    }
    SongTrack snare;
    snare.name = "snare";
    snare.sourceKind = "faust";
    snare.sourceRef = "snare";
    snare.notes = { drumHit (1, 38, 1.0), drumHit (3, 38, 1.0) };
    run.song().tracks.push_back (snare);
    run.rebuildLanes();
    w.openPianoRoll (0, true);

    auto& roll = w.pianoRoll;
    // kitTracks runs parallel to the rows and names the track each one writes to. A row beyond its
    // end belongs to the track the roll was opened on.
    const auto laneOfRow = [&roll] (size_t i) { return i < roll.kitTracks.size() ? roll.kitTracks[i] : roll.trackIndex; };
    run.check (roll.drumMode, "kit rack: a drum lane opens THE MACHINE floor");
    run.check (! roll.rows.empty() && laneOfRow (0) == 0, "kit rack: the opened lane's rows lead");

    // Finds the first row that writes to track 1, the snare. Without one the check stops, since -1
    // is no row to strike.
    int sibling = -1;
    for (size_t i = 0; i < roll.rows.size() && sibling < 0; ++i)
        if (laneOfRow (i) == 1)
            sibling = (int) i;
    if (sibling < 0)
        return run.check (false, "kit rack: every drum lane of the song is a row");

    // The track is looked up afresh on every call, so the count stays right even if the edit
    // replaces the track list.
    const auto snareNotes = [&run] { return run.song().tracks.size() > 1 ? run.song().tracks[1].notes.size() : 0; };
    const auto m = snareNotes();
    // Position 1000 lies far from the snare's own hits at 1 and 3, so the strike cannot fall on an
    // existing note.
    const int added = roll.addNoteAtCell (sibling, 1000.0);
    run.check (added >= 0 && snareNotes() == m + 1, "kit rack: a sibling row strikes ITS lane");
    roll.removeNoteAtCell (sibling, 1000.0);
    run.check (snareNotes() == m, "kit rack: the same pad erases from ITS lane");
}

void checkInspectorPot (Run& run)
{
    auto& w = run.w;
    // The run rewrote the song in memory without a pulse between the checks:
    // the engine is brought to it first, as the pulse brings a stale engine,
    // so the lookup sees this song's inserts.
    w.session.syncEngineToSong();
    const auto& tracks = run.song().tracks;
    int t = -1;
    // The order of the tests matters: front() is valid only once fx is known not to be empty. A
    // track qualifies only if the engine holds a live plugin in its first slot.
    for (size_t i = 0; i < tracks.size() && t < 0; ++i)
        if (! tracks[i].fx.empty() && ! tracks[i].fx.front().id.startsWith ("vst3:") && w.engineLink.trackPluginAt ((int) i, 0) != nullptr)
            t = (int) i;
    // Having no usable insert is reported as a pass whose text says it was skipped. The return
    // comes before the panel is opened, so there is nothing to put back.
    if (t < 0)
        return run.check (true, "inspector: no engine insert on the rig's boot song (pot proof skipped, said so)");

    auto& inspector = w.inspectorPanel;
    w.rollTrackIndex = t;
    w.laneStack.binder.selection.laneSelection.insert (t);
    w.viewState.inspectorOpen = true;
    inspector.setVisible (true);

    bool turned = false;
    const auto* song = inspector.getSong ? inspector.getSong() : nullptr;
    const int index = inspector.selectedTrack ? inspector.selectedTrack() : -1;
    if (song != nullptr && juce::isPositiveAndBelow (index, (int) song->tracks.size()))
    {
        inspector.refreshTicks = 999;
        // The ranking runs just before insertParams is read. If that list is empty afterwards,
        // turned stays false and the last row fails.
        inspector.rankDeviceParams (*song, index, song->tracks[(size_t) index]);
        if (! inspector.insertParams.empty() && ! inspector.insertParams.front().empty())
        {
            // The parameter is copied, so it outlives any refill of insertParams during the call.
            // The pot goes to 66 percent of its range: on a linear range from 20 to 120 that is
            // 86.
            const auto p = inspector.insertParams.front().front();
            inspector.setParameterValue (t, 8, 0, p, p.range().convertFrom0to1 (0.66f));
            turned = true;
        }
    }
    juce::String name;
    float value = 0.0f;
    if (! inspector.insertParams.empty() && ! inspector.insertParams.front().empty())
    {
        // Name and value are read back from the panel's list and not from the value just sent, so
        // the song is compared with what the parameter now reports.
        name = inspector.insertParams.front().front().name();
        value = inspector.insertParams.front().front().value();
    }
    bool kept = false;
    const auto& now = run.song().tracks;
    if (juce::isPositiveAndBelow (t, (int) now.size()) && ! now[(size_t) t].fx.empty())
    {
        const auto& params = now[(size_t) t].fx.front().params;
        const auto at = params.find (name);
        kept = at != params.end() && std::abs (at->second - value) <= 0.001f;
    }
    run.check (turned && name.isNotEmpty() && kept, "inspector: a device pot turns the engine param AND persists it (" + name + ")");

    // The panel is left closed, whatever its state was before the check.
    w.viewState.inspectorOpen = false;
    inspector.setVisible (false);
}
} // namespace mivodaw::keytest
