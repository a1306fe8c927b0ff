/*
 * Keeps a take card's state in step with one track of a song. While the card is live, each bind
 * refreshes a private snapshot and points the roll at the caller's song and changes. Freezing
 * copies that snapshot and points the roll at the copies, after which binding does nothing. The
 * view is fitted last, since it depends on the drum layout and the settings-only flag worked out
 * before it.
 */
#include "chat/CardBinding.h"
#include "chat/FrozenRun.h"
#include "song/DrumNames.h"
#include "song/KeyScale.h"
#include "theme/TrackColour.h"
#include <algorithm>
#include <cmath>

namespace mivodaw::chat
{
int cardKeyStrip (bool drumLayout) noexcept { return drumLayout ? 6 : 14; }

void setRollScale (studio::TakeCardState::Roll& roll, const juce::String& key)
{
    const auto scale = scaleFromKey (key);
    roll.scaleKnown = scale.known;
    roll.scaleMask = scale.mask;
}

namespace
{
// A note's identity as its key text gives it, as numbers (no text to build).
std::pair<std::int64_t, std::int64_t> noteIdentity (const SongNote& n)
{
    // The second number packs length from bit 32 up, pitch in bits 16 to 31 and velocity below.
    // Length 0.5, pitch 60 and velocity 0.8 become 500, 60 and 80; the masks keep the fields from
    // overlapping.
    const auto len = (std::int64_t) std::llround (n.len * 1000.0);
    const auto pitch = (std::int64_t) (n.pitch & 0xffff), vel = (std::int64_t) (std::llround (n.vel * 100.0) & 0xffff);
    return { (std::int64_t) std::llround (n.start * 1000.0), (len << 32) | (pitch << 16) | vel };
}

// Added notes decide the view, together with removed ones; without either, the whole track does.
// With only removed notes, a settings-only card or a note area of 60 px or less, the old view
// stays.
void fitView (studio::TakeCardState& c, const Song& song, int index, const TrackChanges& entry, int rollWidth)
{
    const int w = rollWidth - cardKeyStrip (c.drumLayout);
    if (w <= 60)
        return;
    auto& roll = c.roll;
    if (! entry.added.empty())
    {
        double lo = 1e300, hi = -1e300;
        for (const auto* list : { &entry.added, &entry.removed })
            for (const auto& n : *list)
            {
                lo = std::min (lo, n.start);
                hi = std::max (hi, n.start + n.len);
            }
        // Leaves two beats on either side. Notes from beat 16 to 20 give a width of 8 starting at
        // 14; a roll of 400 px with a 14 px strip then gets 386 / 8 = 48.25 px per beat.
        const double width = juce::jlimit (8.0, 128.0, hi - lo + 4.0);
        roll.viewStart = std::max (0.0, lo - 2.0);
        roll.pixelsPerBeat = w / width;
        return;
    }
    if (! entry.removed.empty() || c.settingsOnly || index < 0 || index >= (int) song.tracks.size())
        return;
    const auto& notes = song.tracks[(size_t) index].notes;
    if (notes.empty())
        return;
    double lo = 1e300, hi = -1e300;
    for (const auto& n : notes)
    {
        lo = std::min (lo, n.start);
        hi = std::max (hi, n.start + n.len);
    }
    // Notes without length at a single start span nothing, so the view is left as it was.
    if (hi <= lo)
        return;
    const double width = juce::jlimit (8.0, 64.0, hi - lo + 4.0);
    roll.viewStart = std::max (0.0, lo - 1.0);
    roll.pixelsPerBeat = w / width;
}
} // namespace

namespace
{
bool sameChanges (const TrackChanges& a, const TrackChanges& b)
{
    const auto sameMove = [] (const NoteMove& x, const NoteMove& y) { return x.before == y.before && x.after == y.after; };
    // Giving std::equal both ends makes lists of different length unequal instead of reading past
    // the shorter one.
    return a.added == b.added && a.removed == b.removed && a.lines == b.lines && a.automation == b.automation
        && std::equal (a.moved.begin(), a.moved.end(), b.moved.begin(), b.moved.end(), sameMove);
}
} // namespace

// A progress refresh binds every live card again while most of them have not
// changed: what is the same as at the last bind (the track, the changes) is
// compared rather than copied and worked out again.
void bindTakeCard (studio::TakeCardState& c, const Song& song, int index, const TrackChanges* entry, int mode,
                   juce::uint32 now, int rollWidth)
{
    if (c.frozen != 0)
        return;
    c.trackIndex = index;
    const bool isTrack = index >= 0 && index < (int) song.tracks.size();
    if (isTrack)
    {
        const auto& t = song.tracks[(size_t) index];
        c.trackName = t.name;
        c.trackSource = t.sourceRef;
        c.colour = trackColour (t.color, index);
        c.drumLayout = isDrumName (t.sourceRef) || isDrumName (t.name);
        c.snapshotValid = true;
        // The snapshot holds just this track, at index 0, where bindFrozenRoll later looks for it.
        auto& snap = c.snapshotSong;
        snap.bpm = song.bpm;
        snap.lengthBars = song.lengthBars;
        snap.key = song.key;
        snap.swingAmount = song.swingAmount;
        if (snap.tracks.size() != 1 || ! (snap.tracks[0] == t))
            snap.tracks.assign (1, t);
    }
    else
        c.snapshotValid = false;
    // A missing entry counts as changed, so the stored changes are emptied and the next real entry
    // is compared with nothing.
    const bool entryChanged = entry == nullptr || ! sameChanges (c.snapshotChanges, *entry);
    if (entryChanged)
        c.snapshotChanges = entry != nullptr ? *entry : TrackChanges();
    c.mode = mode;

    // Unchanged changes: no note is new, and the counts, lines and end stand.
    if (entry != nullptr && entryChanged)
    {
        std::vector<std::pair<std::int64_t, std::int64_t>> keys;
        keys.reserve (entry->added.size());
        for (const auto& n : entry->added)
        {
            const auto key = noteIdentity (n);
            // The search relies on the keys having been sorted at the last bind. A note whose key
            // was there before does not glow again.
            if (! std::binary_search (c.seenAddedKeys.begin(), c.seenAddedKeys.end(), key))
                c.flashNotes.emplace_back (n, now);
            keys.push_back (key);
        }
        // Erases from the oldest end: 97 notes leave the last 48.
        if (c.flashNotes.size() > maxFlashNotes)
            c.flashNotes.erase (c.flashNotes.begin(), c.flashNotes.end() - (std::ptrdiff_t) (maxFlashNotes / 2));
        std::sort (keys.begin(), keys.end());
        c.seenAddedKeys = std::move (keys);

        c.addedCount = (int) entry->added.size();
        c.removedCount = (int) entry->removed.size();
        c.lines = entry->lines;
        c.automation = entry->automation;
        c.addedEnd = 0.0;
        for (const auto& n : entry->added)
            c.addedEnd = std::max (c.addedEnd, n.start + n.len);
    }

    // Decided on each bind with an entry, even an unchanged one, because the track's own notes
    // also count. With no notes on the track and none added, removed notes still show the roll;
    // otherwise the card shrinks to the strip.
    if (entry != nullptr)
    {
        if (! entry->added.empty() || (isTrack && ! song.tracks[(size_t) index].notes.empty()))
        {
            c.settingsOnly = false;
            c.roll.shown = true;
        }
        else
        {
            c.settingsOnly = entry->removed.empty();
            c.roll.shown = ! entry->removed.empty();
        }
    }

    auto& roll = c.roll;
    // The roll keeps plain pointers, so the song and the entry must stay alive until the next bind
    // or freeze.
    roll.song = &song;
    roll.track = index;
    roll.changes = entry;
    if (isTrack)
        roll.colour = trackColour (song.tracks[(size_t) index].color, index);
    setRollScale (roll, song.key);

    // Once the user has scrolled, the view is theirs and is not fitted again.
    if (entry != nullptr && ! c.userScrolled)
        fitView (c, song, index, *entry, rollWidth);
}

void bindFrozenRoll (studio::TakeCardState& c)
{
    auto& roll = c.roll;
    // These pointers lead into the card's own state, so a state that is copied or moved needs this
    // call again.
    roll.song = &c.frozenSong;
    roll.track = 0;
    roll.changes = &c.frozenChanges;
    // The card's own colour (the take track's at its place), else the frozen track's.
    if (! c.colour.isTransparent())
        roll.colour = c.colour;
    else if (! c.frozenSong.tracks.empty())
        roll.colour = trackColour (c.frozenSong.tracks[0].color, 0);
    setRollScale (roll, c.frozenSong.key);
}

void freezeTakeCard (studio::TakeCardState& c, int frozen)
{
    if (c.frozen != 0)
        return;
    c.frozen = frozen;
    // An invalid snapshot may still hold the last track's data, so the flag decides and not the
    // contents.
    if (c.snapshotValid)
    {
        c.frozenSong = c.snapshotSong;
        c.frozenChanges = c.snapshotChanges;
        bindFrozenRoll (c);
    }
    else
    {
        c.roll.song = nullptr;
        c.roll.changes = nullptr;
    }
    c.flashNotes.clear();
}
} // namespace mivodaw::chat
