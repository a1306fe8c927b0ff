/*
 * Carries out edits on the audio clips of the open song. The two action functions ask the
 * session's stand guard, then pass the request to editClip for one clip or to moveClipBlock for
 * several. Both of these look for a valid clip before beginEdit, so a request that names none
 * opens no undo step. They then change the clips in place, call finishEdit and file a receipt.
 * Clips are addressed by position in their track's list, so new ones go to the end, where they
 * leave the existing indices alone.
 */
#include "editing/ClipEdits.h"
#include "editing/BlockEdits.h"
#include <cmath>

namespace mivodaw::editing
{
juce::String fadeCurveName (double value)
{
    static const char* names[] = { "linear", "convex", "concave", "s" };
    const int i = std::isfinite (value) ? (int) juce::jlimit (0.0, 3.0, std::trunc (value)) : 0;
    return names[i];
}

namespace
{
const char* toolFor (int op)
{
    switch (op)
    {
        case clipMove: return "hand.clip_move";
        case clipTrimStart:
        case clipTrimEnd: return "hand.clip_trim";
        case clipFadeIn:
        case clipFadeOut:
        case clipFadeCurve: return "hand.clip_fade";
        case clipGain: return "hand.clip_gain";
        case clipSplit: return "hand.clip_split";
        case clipClone: return "hand.clip_clone";
        case clipRemove: return "hand.clip_remove";
        default: return "clip.edit";
    }
}

// Split, clone and remove change the number of clips and so the indices the lanes send back, hence
// a rebuild and not just a repaint.
constexpr studio::AfterEdit clipEditSteps { studio::AfterEdit::Save::now, studio::AfterEdit::Engine::stale,
                                            studio::AfterEdit::Lanes::rebuild };
} // namespace

// The meaning of `value` follows the operation: an absolute beat for move, trim start, split and
// clone, a length in beats for trim end and the fades, decibels for the gain, a number for the
// fade curve. Remove ignores it.
void editClip (EditContext& ctx, int track, int clip, int op, double value)
{
    auto& song = ctx.song();
    if (track < 0 || track >= (int) song.tracks.size())
        return;
    auto& clips = song.tracks[(size_t) track].audioClips;
    if (clip < 0 || clip >= (int) clips.size())
        return;

    const double end = songEndBeat (song);
    const auto& original = clips[(size_t) clip];
    const double s = original.startBeat;
    // A clip with no stored length counts as running to the song end, but at least half a beat:
    // start 12 in a song ending at 16 gives 4.
    const double len = original.lengthBeats > 0 ? original.lengthBeats : std::max (0.5, end - s);
    // Turns beats cut from the front into seconds of source audio. The clip's own tempo comes
    // first, then the song's: at 120 bpm a beat is 0.5 s.
    const double secondsPerBeat = original.sourceBpm > 0 ? 60.0 / original.sourceBpm
                                  : song.bpm > 1         ? 60.0 / song.bpm
                                                         : 60.0;
    // Both pieces keep their minimum: a shorter clip would give a head past
    // its end and a tail of negative length.
    if (op == clipSplit && len < 2.0 * minSplitPiece)
    {
        ctx.session.setStatus ("can't split " + original.file.fromLastOccurrenceOf ("/", false, false) + ": it is " + beatsText (len)
                               + " beats long, each piece needs " + beatsText (minSplitPiece));
        return;
    }
    // The refusals come before this line and the writes after it. s and len are copies, so the
    // cases below still see the old start and length while they change c.
    if (! ctx.session.beginEdit())
        return;
    auto& c = clips[(size_t) clip];
    const auto trackName = song.tracks[(size_t) track].name;

    switch (op)
    {
        case clipMove:
            // The start stays a quarter beat short of the song end; the inner max keeps that limit
            // from going below 0 in a very short song.
            c.startBeat = value < 0 ? 0.0 : std::min (value, std::max (0.0, end - 0.25));
            break;
        case clipTrimStart:
        {
            // The right edge stays put while the start moves. A clip at 4, 4 beats long, trimmed
            // to 5 at 0.5 s per beat gets start 5, length 3 and 0.5 s more offset. A value past
            // the end stops at 7.75.
            const double n = value < 0 ? 0.0 : std::min (value, s + len - 0.25);
            c.offsetSec = std::max (0.0, c.offsetSec + (n - s) * secondsPerBeat);
            c.lengthBeats = std::max (0.25, len - (n - s));
            c.startBeat = n;
            break;
        }
        case clipTrimEnd:
            c.lengthBeats = value < 0.25 ? 0.25 : std::min (value, std::max (0.25, end - s));
            // The fade out must not be longer than the shortened clip.
            c.fadeOutBeats = std::min (c.fadeOutBeats, c.lengthBeats);
            break;
        // Limited by len and not by the stored length, so a clip without a stored length can be
        // faded too.
        case clipFadeIn: c.fadeInBeats = value < 0 ? 0.0 : std::min (value, len); break;
        case clipFadeOut: c.fadeOutBeats = value < 0 ? 0.0 : std::min (value, len); break;
        case clipGain: c.gainDb = juce::jlimit (-60.0, 12.0, value); break;
        case clipSplit:
        {
            // The cut is pulled inside both edges: for a clip from 4 to 8, a value of 3 cuts at
            // 4.1 and 9 cuts at 7.9. The length check above guarantees that this range exists.
            const double x = value < s + minSplitPiece ? s + minSplitPiece : std::min (value, s + len - minSplitPiece);
            // Copied before the head's fade out is cut, so the tail keeps the original one. Split
            // at 6, a clip from 4 to 8 at 0.5 s per beat leaves a 2 beat tail whose offset is 1 s
            // later.
            auto tail = c;
            tail.startBeat = x;
            tail.offsetSec = c.offsetSec + (x - s) * secondsPerBeat;
            tail.fadeInBeats = 0;
            tail.lengthBeats = s + len - x;
            c.lengthBeats = x - s;
            c.fadeOutBeats = std::min (c.fadeOutBeats, x - s);
            clips.push_back (std::move (tail)); // c is not used past here
            break;
        }
        case clipClone:
        {
            auto copy = c;
            copy.startBeat = value < 0 ? 0.0 : std::min (value, std::max (0.0, end - 0.25));
            clips.push_back (std::move (copy));
            break;
        }
        case clipRemove: clips.erase (clips.begin() + clip); break;
        case clipFadeCurve: c.fadeCurve = fadeCurveName (value); break;
        default: break;
    }

    ctx.session.finishEdit ("clip edit", clipEditSteps);
    // The receipt text drops the part up to the dot, as in "clip_move on" and the track name.
    const juce::String tool = toolFor (op);
    ctx.session.writeHandReceipt (tool, { trackName }, tool.fromFirstOccurrenceOf (".", false, false) + " on " + trackName);
}

// clipList and track count only while the selection has clips on at most one track; with more, the
// selection decides and both are ignored. With notes selected too, moveBlock takes over with no
// lane change.
void moveClipBlock (EditContext& ctx, int track, const std::vector<int>& clipList, bool clone, double beatOffset)
{
    auto& sel = ctx.selection;
    if (! sel.noteSelection.empty() && ! sel.clipSelection.empty())
    {
        moveBlock (ctx, 0, clone, beatOffset);
        return;
    }

    std::vector<std::pair<int, int>> pairs;
    int tracksWithClips = 0;
    for (const auto& [t, set] : sel.clipSelection)
        tracksWithClips += set.empty() ? 0 : 1;
    if (tracksWithClips > 1)
    {
        for (const auto& [t, set] : sel.clipSelection)
            for (auto c : set)
                pairs.emplace_back (t, c);
    }
    else
    {
        for (auto c : clipList)
            pairs.emplace_back (track, c);
    }

    auto& song = ctx.song();
    auto valid = [&song] (const std::pair<int, int>& p)
    {
        return p.first >= 0 && p.first < (int) song.tracks.size() && p.second >= 0
               && p.second < (int) song.tracks[(size_t) p.first].audioClips.size();
    };

    // Counted before beginEdit, so a list of stale pairs ends without an undo step. names holds
    // each track once, for the receipt.
    int validCount = 0;
    juce::StringArray names;
    for (const auto& p : pairs)
        if (valid (p))
        {
            ++validCount;
            names.addIfNotAlreadyThere (song.tracks[(size_t) p.first].name);
        }
    if (validCount == 0)
        return;

    const double end = songEndBeat (song);
    if (! ctx.session.beginEdit())
        return;
    for (const auto& p : pairs)
    {
        if (! valid (p))
            continue;
        auto& clips = song.tracks[(size_t) p.first].audioClips;
        // Each clip is clamped by itself, so spacing can shrink at the edges: clips at 1 and 3
        // moved by -2 land at 0 and 1.
        auto start = clips[(size_t) p.second].startBeat + beatOffset;
        start = std::min (start < 0 ? 0.0 : start, std::max (0.0, end - 0.25));
        if (clone)
        {
            auto copy = clips[(size_t) p.second];
            copy.startBeat = start;
            clips.push_back (std::move (copy));
        }
        else
        {
            clips[(size_t) p.second].startBeat = start;
        }
    }

    ctx.session.finishEdit ("clip block", clipEditSteps);
    const auto tracksPart = names.size() <= 1 ? " on " + names.joinIntoString ("")
                                              : " across " + juce::String (names.size()) + " tracks";
    ctx.session.writeHandReceipt (clone ? "hand.clip_clone" : "hand.clip_move", names,
                                  "clip block x" + juce::String (validCount) + tracksPart);
}

// The guard is asked here and not in editClip, so code that calls editClip directly gets no such
// refusal.
void clipEditAction (EditContext& ctx, int track, int clip, int operation, double value)
{
    if (ctx.session.standGuard())
        editClip (ctx, track, clip, operation, value);
}

void clipsEditAction (EditContext& ctx, int track, const std::vector<int>& clips, double beatOffset, bool clone)
{
    if (ctx.session.standGuard())
        moveClipBlock (ctx, track, clips, clone, beatOffset);
}
} // namespace mivodaw::editing
