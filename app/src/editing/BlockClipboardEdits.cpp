/*
 * Carries a block of notes and clips through an internal copy whose starts count from the block's
 * earliest point, so a paste only has to add its own beat. Copying reads the selection and the
 * song without changing either; notes go over whole, while clips are cut to the loop range.
 * Pasting first matches the internal copy to the desktop text and tests the positions, then opens
 * the edit, adds the material and makes it the new selection. Entries pair with their track
 * numbers by index in a second list, which is used only when it is usable.
 */
#include "editing/BlockClipboardEdits.h"
#include "editing/BlockEdits.h"
#include "editing/TrackCommands.h"
#include "song/NotesClipboard.h"
#include "song/SongFile.h"
#include "studio/Clipboard.h"
#include <algorithm>
#include <cmath>

namespace mivodaw::editing
{
namespace
{
// The selection and the clipboard hold plain track numbers, which may no longer fit the song, so
// they are tested before they index it.
bool validClipboardTrack (const Song& s, int t) { return t >= 0 && t < (int) s.tracks.size(); }

// Source seconds behind one beat of the clip. A warped clip runs on its own tempo (100 bpm gives
// 0.6), a raw one on the song's (120 bpm gives 0.5); a song tempo of 1 or less falls back to a
// full minute.
double secondsPerBeat (const Song& song, const SongAudioClip& c)
{
    return c.sourceBpm > 0 ? 60.0 / c.sourceBpm : song.bpm > 1 ? 60.0 / song.bpm : 60.0;
}

juce::String countsText (size_t notes, size_t clips)
{
    juce::String t;
    if (notes > 0)
        t << (int) notes << " notes";
    if (clips > 0)
        t << (t.isEmpty() ? "" : " + ") << (int) clips << " audio clips";
    return t;
}
} // namespace

void copyToClipboard (EditContext& ctx)
{
    auto& sel = ctx.selection;
    if (sel.blockEmpty())
        return;

    auto& cb = ctx.clipboard;
    cb = {};
    const auto& song = ctx.song();
    const double end = songEndBeat (song);
    const bool loopCounts = ctx.loopRange && ctx.loopRange->second > ctx.loopRange->first && ctx.loopRange->first >= 0;
    const double loopStart = loopCounts ? ctx.loopRange->first : 0.0;
    const double loopEnd = loopCounts ? ctx.loopRange->second : 0.0;

    // A stored length of zero or less means the clip runs to the song's end, with at least half a
    // beat. The copy needs a real number here, since the place it is pasted at has another
    // distance to the end.
    auto workingLength = [end] (const SongAudioClip& c) { return c.lengthBeats > 0 ? c.lengthBeats : std::max (end - c.startBeat, 0.5); };
    auto outsideLoop = [&] (const SongAudioClip& c)
    {
        // Touching is not overlapping: a clip that ends exactly at the loop's start, or starts
        // exactly at its end, is left out.
        return loopCounts && (loopStart >= c.startBeat + workingLength (c) || c.startBeat >= loopEnd);
    };

    // The anchor is the earliest start that will be copied. A clip begun before the loop counts
    // from the loop's start, because that is where its cut copy begins. The huge starting value
    // survives only when nothing valid was found, which the test below the loops catches.
    double anchor = 1e18;
    for (const auto& [t, indices] : sel.noteSelection)
        if (validClipboardTrack (song, t))
            for (auto i : indices)
                if (i < song.tracks[(size_t) t].notes.size())
                    anchor = std::min (anchor, song.tracks[(size_t) t].notes[i].start);
    for (const auto& [t, indices] : sel.clipSelection)
        if (validClipboardTrack (song, t))
            for (auto c : indices)
                if (c >= 0 && c < (int) song.tracks[(size_t) t].audioClips.size())
                {
                    const auto& clip = song.tracks[(size_t) t].audioClips[(size_t) c];
                    if (! outsideLoop (clip))
                        anchor = std::min (anchor, loopCounts ? std::max (loopStart, clip.startBeat) : clip.startBeat);
                }
    if (anchor > 1e17)
        return;

    for (const auto& [t, indices] : sel.noteSelection)
        if (validClipboardTrack (song, t))
            for (auto i : indices)
                if (i < song.tracks[(size_t) t].notes.size())
                {
                    // A copy of the note, so that shifting it to the anchor leaves the song alone.
                    // The note and its track number are pushed together to keep both lists in
                    // step.
                    auto n = song.tracks[(size_t) t].notes[i];
                    n.start -= anchor;
                    cb.clipboardNotes.push_back (n);
                    cb.clipboardNoteTracks.push_back (t);
                }

    bool braced = false;
    for (const auto& [t, indices] : sel.clipSelection)
        if (validClipboardTrack (song, t))
            for (auto c : indices)
            {
                if (c < 0 || c >= (int) song.tracks[(size_t) t].audioClips.size())
                    continue;
                auto clip = song.tracks[(size_t) t].audioClips[(size_t) c];
                if (outsideLoop (clip))
                    continue;
                clip.lengthBeats = workingLength (clip);
                if (loopCounts)
                {
                    const double oldStart = clip.startBeat, oldEnd = clip.startBeat + clip.lengthBeats;
                    const double newStart = std::max (oldStart, loopStart), newEnd = std::min (oldEnd, loopEnd);
                    if (newStart > oldStart)
                    {
                        // Cutting the head must move the read position by the same stretch of
                        // audio, or the snippet would play from the clip's old beginning. Two
                        // beats cut from a raw clip at 120 bpm add 1 second. The fade-in belonged
                        // to the removed head and goes with it.
                        clip.offsetSec += (newStart - oldStart) * secondsPerBeat (song, clip);
                        clip.fadeInBeats = 0;
                        braced = true;
                    }
                    if (newEnd < oldEnd)
                    {
                        // A cut tail needs no offset, only the loss of its fade-out; an end inside
                        // the loop keeps its fade.
                        clip.fadeOutBeats = 0;
                        braced = true;
                    }
                    clip.startBeat = newStart;
                    clip.lengthBeats = newEnd - newStart;
                }
                clip.startBeat -= anchor;
                cb.clipboardClips.push_back (clip);
                cb.clipboardClipTracks.push_back (t);
            }

    // The text is built from notes and clips alone. Track numbers stay in the internal copy, so
    // another instance cannot get them from here.
    studio::clipboard().copy (blockClipboardText (cb.clipboardNotes, cb.clipboardClips));
    ctx.session.setStatus ("copied " + countsText (cb.clipboardNotes.size(), cb.clipboardClips.size())
                           + (braced ? " (braced snippet)" : ""));
}

void cutBlock (EditContext& ctx)
{
    if (ctx.selection.blockEmpty())
        return;
    // The copy has to come first: deleteBlock erases the material and clears the selection that
    // the copy reads.
    copyToClipboard (ctx);
    deleteBlock (ctx);
}

void pasteBlock (EditContext& ctx)
{
    auto& cb = ctx.clipboard;
    // This must precede the empty test, since the desktop text may bring in a block while the
    // internal copy holds none.
    cb.reconcile (studio::clipboard().text());

    auto& song = ctx.song();
    if (cb.empty() || song.tracks.empty())
        return;

    const double step = ctx.blockStep();
    const double raw = ctx.transportBeat && *ctx.transportBeat >= 0 ? *ctx.transportBeat : ctx.viewStartBeat;
    const double at = snapToStep (raw, step);
    const int n = (int) song.tracks.size();
    const double end = songEndBeat (song);
    // A note is held inside the song, starting at least 0.05 beats before its end: with the end at
    // 64, a note due at 65 lands at 63.95. Clips are held at 0 only, because they may lengthen the
    // song.
    const auto noteStart = [&] (const SongNote& note) { return juce::jlimit (0.0, std::max (0.0, end - 0.05), at + note.start); };
    const auto clipStart = [at] (const SongAudioClip& clip) { return at + clip.startBeat > 0 ? at + clip.startBeat : 0.0; };

    // Any text can sit on the clipboard: material that would reach past the
    // song's limit is refused whole, before anything changes.
    juce::String why;
    for (size_t i = 0; i < cb.clipboardNotes.size() && why.isEmpty(); ++i)
        why = spanPositionBreach (song, "a pasted note", noteStart (cb.clipboardNotes[i]), cb.clipboardNotes[i].len);
    for (size_t i = 0; i < cb.clipboardClips.size() && why.isEmpty(); ++i)
        why = spanPositionBreach (song, "a pasted clip", clipStart (cb.clipboardClips[i]), cb.clipboardClips[i].lengthBeats);
    if (why.isNotEmpty())
        return ctx.session.refuseEdit ("paste", why);

    if (! ctx.session.beginEdit())
        return;
    const int defaultTrack = ctx.selection.selectedTrack >= 0 ? std::min (ctx.selection.selectedTrack, n - 1) : 0;
    juce::StringArray names;

    std::map<int, studio::NoteIndices> newNotes;
    const bool noteTracks = cb.noteTracksUsable();
    for (size_t i = 0; i < cb.clipboardNotes.size(); ++i)
    {
        // A remembered track number beyond the last track falls to the last one, so the note still
        // lands somewhere.
        const int dest = noteTracks ? juce::jlimit (0, n - 1, cb.clipboardNoteTracks[i]) : defaultTrack;
        auto note = cb.clipboardNotes[i];
        note.start = noteStart (note);
        auto& track = song.tracks[(size_t) dest];
        track.notes.push_back (note);
        newNotes[dest].insert (track.notes.size() - 1);
        names.addIfNotAlreadyThere (track.name);
    }
    // The finish gets a pointer to this list, so it has to live until finishEdit returns. It is
    // filled from newNotes before that map is moved into the selection.
    std::vector<int> changed; // the tracks the paste puts notes and clips into
    for (const auto& entry : newNotes)
        changed.push_back (entry.first);
    ctx.selection.noteSelection = std::move (newNotes);

    std::map<int, studio::ClipIndices> newClips;
    int pasteTrack = -1;
    double furthest = 0.0;
    const bool clipTracks = cb.clipTracksUsable();
    for (size_t i = 0; i < cb.clipboardClips.size(); ++i)
    {
        auto clip = cb.clipboardClips[i];
        clip.startBeat = clipStart (clip);

        int dest = clipTracks ? cb.clipboardClipTracks[i] : -1;
        // A clip may only land on an audio track that still exists. The others share one new
        // track, appended when the first of them needs it, so a paste without such clips adds
        // none.
        if (dest < 0 || dest >= (int) song.tracks.size() || song.tracks[(size_t) dest].sourceKind != "audio")
        {
            if (pasteTrack < 0)
            {
                SongTrack t;
                t.name = "paste";
                t.sourceKind = "audio";
                pasteTrack = appendTrack (ctx, std::move (t));
            }
            dest = pasteTrack;
        }
        // Looked up after the possible append, which can move the tracks in memory and would leave
        // an earlier reference dangling.
        auto& track = song.tracks[(size_t) dest];
        furthest = std::max (furthest, clip.startBeat + clip.lengthBeats);
        track.audioClips.push_back (std::move (clip));
        newClips[dest].insert ((int) track.audioClips.size() - 1);
        names.addIfNotAlreadyThere (track.name);
        if (std::find (changed.begin(), changed.end(), dest) == changed.end())
            changed.push_back (dest);
    }

    bool grew = false;
    if (! cb.clipboardClips.empty())
    {
        ctx.selection.clipSelection = std::move (newClips);
        // The small subtraction keeps rounding noise from adding a bar: an end a hair past 8 stays
        // 8, while 7.25 gives 8.
        const double bars = furthest > 0 ? std::ceil (song.beatToBar (furthest) - 1e-9) : 0.0;
        if (bars > song.lengthBars)
        {
            song.lengthBars = bars;
            grew = true;
        }
    }

    // A new track or a longer song needs new lanes; otherwise only the
    // selection's marks change.
    studio::AfterEdit steps = studio::blockEditSteps;
    if (pasteTrack >= 0 || grew)
        steps.lanes = studio::AfterEdit::Lanes::rebuild;
    steps.changedTracks = &changed;
    if (! ctx.session.finishEdit ("paste", steps))
        return;
    // Told again after a rebuild, so that the new lanes can take up the selection.
    if (steps.lanes == studio::AfterEdit::Lanes::rebuild && ctx.session.hooks.selectionChanged)
        ctx.session.hooks.selectionChanged();
    if (ctx.session.hooks.refreshPins)
        ctx.session.hooks.refreshPins();

    const auto t = countsText (cb.clipboardNotes.size(), cb.clipboardClips.size());
    ctx.session.setStatus ("THE BLOCK: pasted " + t + " at beat " + beatsText (at));
    ctx.session.writeHandReceipt ("hand.block_paste", names, t + " pasted at beat " + beatsText (at));
}

bool canPasteAction (bool promptFocused, bool rollVisible, const studio::BlockClipboard& cb, const juce::String& clipboardText)
{
    if (promptFocused || rollVisible)
        return false;
    if (! cb.empty())
        return true;
    // Only the opening characters are compared, so this stays cheap; reading the text itself is
    // left to the paste.
    return clipboardText.startsWith ("{\"mivodaw_notes\"");
}
} // namespace mivodaw::editing
