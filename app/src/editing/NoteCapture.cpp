/*
 * Turns recently played events into notes on a track. captureLastPlayed finds the newest note-on
 * not yet captured, walks back to the start of its phrase, pairs note-ons with note-offs, and
 * places the notes either by their recorded song beats or by elapsed time from a base beat. The
 * refusals come before the undo step, so they leave the song alone. The ring's capturedUpTo mark
 * carries over between calls and keeps a later capture from taking the same notes again.
 */
#include "editing/NoteCapture.h"
#include "base/ActivitySink.h"
#include <algorithm>
#include <cmath>

namespace mivodaw::editing
{
namespace
{
using studio::AfterEdit;
using studio::PlayedEvent;

// An offMs of -1 means no note-off was found; it can never be later than the note-on, so the note
// gets the default length.
struct CaptureEntry
{
    PlayedEvent on;
    double offMs = -1.0, offBeat = 0.0;
    bool offRolling = false;
};

double thousandths (double v) { return std::round (v * 1000.0) / 1000.0; }

// The newest note-on not yet captured; -1 when none.
int newestNoteOn (const std::deque<PlayedEvent>& ring, double upTo)
{
    // Scans from the back, so the ring has to be in time order for this to be the newest.
    for (int k = (int) ring.size() - 1; k >= 0; --k)
        if (ring[(size_t) k].isNoteOn && ring[(size_t) k].timeMs > upTo)
            return k;
    return -1;
}

// The first note-on of the phrase ending at `newest`.
int phraseStart (const std::deque<PlayedEvent>& ring, int newest, double upTo)
{
    int first = newest;
    // Pauses are measured from note-on to note-on, skipping note-offs, so a long held note counts
    // as a pause. With note-ons at 0, 5000 and 7000 ms, 5000 joins 7000, but the 5000 ms gap
    // before it exceeds capturePauseMs and leaves 0 out.
    for (int j = newest - 1; j >= 0; --j)
    {
        const auto& e = ring[(size_t) j];
        if (! e.isNoteOn)
            continue;
        if (e.timeMs <= upTo || ring[(size_t) first].timeMs - e.timeMs > capturePauseMs
            || ring[(size_t) newest].timeMs - e.timeMs > capturePhraseMs)
            break;
        first = j;
    }
    return first;
}
} // namespace

int captureLastPlayed (EditContext& ctx, studio::PlayedRing& played, const CaptureState& state)
{
    auto& session = ctx.session;
    // In these refusals the comma operator sets the status text first and then returns 0.
    if (session.takeGuard() != studio::SongSession::TakeGuard::none)
        return session.setStatus ("resolve the take first - capture writes the song"), 0;
    if (state.recordArmed)
        return session.setStatus ("recording is armed - stop it and the take lands itself"), 0;

    const auto& ring = played.events;
    const int newest = newestNoteOn (ring, played.capturedUpTo);
    if (newest < 0)
        return session.setStatus ("nothing to capture - play some keys or MIDI first"), 0;
    const double newestMs = ring[(size_t) newest].timeMs;
    if (state.nowMs - newestMs > captureRecentMs)
        return session.setStatus ("nothing recent to capture (the ring remembers ~10 minutes)"), 0;
    const int first = phraseStart (ring, newest, played.capturedUpTo);

    auto& song = ctx.song();
    const int count = (int) song.tracks.size();
    if (count == 0)
        return session.setStatus ("no lanes to capture into"), 0;
    // The roll's track wins while it is valid; otherwise the selected lane is clamped into range,
    // which needs the check for zero tracks above.
    const int t = juce::isPositiveAndBelow (state.rollTrack, count) ? state.rollTrack
                                                                     : juce::jlimit (0, count - 1, ctx.selection.selectedTrack);
    if (song.tracks[(size_t) t].sourceKind == "audio")
        return session.setStatus ("capture wants an instrument lane - '" + song.tracks[(size_t) t].name
                                  + "' is audio (click another header)"), 0;

    // Each note-on with its note-off, when the next event of that note is one.
    std::vector<CaptureEntry> entries;
    bool allRolling = true;
    for (int k = first; k <= newest; ++k)
    {
        const auto& on = ring[(size_t) k];
        if (! on.isNoteOn || on.timeMs <= played.capturedUpTo)
            continue;
        CaptureEntry entry { on };
        // Searches past `newest`, because the last note's release comes after its note-on. The
        // first later event of the same pitch decides: if that is another note-on, this note stays
        // without an end.
        for (size_t m = (size_t) k + 1; m < ring.size(); ++m)
            if (ring[m].note == on.note)
            {
                if (! ring[m].isNoteOn)
                {
                    entry.offMs = ring[m].timeMs;
                    entry.offBeat = ring[m].songBeat;
                    entry.offRolling = ring[m].rolling;
                }
                break;
            }
        // A single note played while the song stood still moves the whole phrase to elapsed-time
        // placement, so its notes are not split between two ways of timing.
        allRolling = allRolling && on.rolling;
        entries.push_back (entry);
    }

    // At 120 bpm this gives 0.002 beats per ms, so 500 ms make one beat. The floor of 30 keeps a
    // zero or negative tempo from collapsing the phrase.
    const double tempo = std::max (30.0, song.bpm);
    const double beatsPerMs = tempo / 60000.0;
    // There is at least one entry: `newest` is itself a note-on later than capturedUpTo, so it
    // passed the filter above.
    const double t0 = entries.front().on.timeMs;
    double base = 0.0;
    if (! allRolling)
    {
        if (state.loopOn && ctx.loopRange && ctx.loopRange->first < ctx.loopRange->second)
            base = ctx.loopRange->first;
        else
            base = song.barToBeat (std::floor (song.beatToBar (std::max (0.0, ctx.transportBeat.value_or (0.0)))));
    }

    session.pushUndo();
    auto& notes = song.tracks[(size_t) t].notes;
    double maxEnd = 0.0;
    for (const auto& e : entries)
    {
        const bool hasOff = e.offMs > e.on.timeMs;
        double start, length = 0.5;
        if (allRolling)
        {
            start = e.on.songBeat;
            // If the song had stopped by the release, the recorded beat cannot give the length, so
            // elapsed time does.
            if (hasOff)
                length = e.offRolling ? e.offBeat - e.on.songBeat : (e.offMs - e.on.timeMs) * beatsPerMs;
        }
        else
        {
            start = (e.on.timeMs - t0) * beatsPerMs + base;
            if (hasOff)
                length = (e.offMs - e.on.timeMs) * beatsPerMs;
        }
        start = std::max (0.0, thousandths (start));
        if (hasOff)
        {
            length = thousandths (length);
            // Very short taps are widened: 30 ms at 120 bpm is 0.06 beats and becomes 0.1.
            if (length <= 0.1)
                length = 0.1;
        }
        SongNote n { start, length, e.on.note, juce::jlimit (0.05, 1.0, (double) e.on.velocity), 1.0, {} };
        maxEnd = std::max (maxEnd, start + length);
        notes.push_back (n);
    }
    // The new notes were appended but may start before existing ones, so the whole list is put
    // back in start order.
    std::sort (notes.begin(), notes.end(), [] (const SongNote& a, const SongNote& b) { return a.start < b.start; });
    played.capturedUpTo = newestMs;
    // The block's indices into this track no longer hold.
    ctx.selection.noteSelection.erase (t);

    const double newBars = std::ceil (song.beatToBar (std::max (0.0, maxEnd)));
    // Growth goes in whole bars: an end at bar position 8.25 in an 8-bar song makes it 9. Only
    // then are the engine and lanes rebuilt; otherwise a save countdown and a lighter refresh are
    // requested.
    const bool grows = maxEnd > songEndBeat (song) && newBars > song.lengthBars;
    if (grows)
        song.lengthBars = newBars;
    if (! session.finishEdit ("capture", grows ? AfterEdit { AfterEdit::Save::now, AfterEdit::Engine::rebuild, AfterEdit::Lanes::rebuild }
                                               : AfterEdit { AfterEdit::Save::countdown, AfterEdit::Engine::stale, AfterEdit::Lanes::selection }))
        return 0;

    const int n = (int) entries.size();
    const auto ago = juce::String ((int) std::round ((state.nowMs - t0) / 1000.0));
    const auto& name = song.tracks[(size_t) t].name;
    session.writeHandReceipt ("hand.capture", { name }, juce::String (n) + " notes captured (played " + ago + "s ago"
                                                            + (allRolling ? ", beat-true)" : ")"));
    logLine ("[rec] CAPTURED " + juce::String (n) + " notes -> '" + name + "' (from " + ago + "s ago - "
             + (allRolling ? "beat-true against the rolling song)" : "landed on the playhead's bar)"));
    session.setStatus ("CAPTURED " + juce::String (n) + " notes -> " + name + " (one undo step takes it back)");
    return n;
}

void registerCaptureCommand (studio::CommandTable& table, std::function<void()> capture)
{
    // Its key and help are the program's command table's.
    table.bind ("record.capture", std::move (capture));
}
} // namespace mivodaw::editing
