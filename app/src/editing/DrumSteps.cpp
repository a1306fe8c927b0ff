/*
 * Adds, removes and re-accents the hits of a drum lane, finding a step's note by its start and not
 * by its pitch. Both editing functions look the hit up with stepHit; an empty step goes through
 * toggleStepHit, which takes the new note's pitch from stepPitch. Writes happen between beginEdit
 * and finishEdit.
 */
#include "editing/DrumSteps.h"
#include <algorithm>
#include <map>

namespace mivodaw::editing
{
namespace
{
constexpr studio::AfterEdit stepSteps { studio::AfterEdit::Save::countdown, studio::AfterEdit::Engine::stale,
                                        studio::AfterEdit::Lanes::selection };
}

int stepHit (const SongTrack& track, double beat)
{
    // The window sits a hair early, so a note stored at 0.9999999 through rounding still belongs
    // to the step at 1.0.
    for (size_t i = 0; i < track.notes.size(); ++i)
        if (track.notes[i].start >= beat - 1e-6 && track.notes[i].start < beat + 0.25 - 1e-6)
            return (int) i;
    return -1;
}

int stepPitch (const SongTrack& track)
{
    if (! track.notes.empty())
    {
        std::map<int, int> counts;
        for (const auto& n : track.notes)
            ++counts[n.pitch];
        int best = counts.begin()->first, most = 0;
        for (const auto& [pitch, count] : counts) // ascending: the lowest wins a tie
            if (count > most)
            {
                best = pitch;
                most = count;
            }
        return best;
    }
    const auto name = track.name.toLowerCase();
    // The order matters: "open" is tested before "hat", so a track named "Open Hat" gets 46 and
    // not 42.
    if (name.contains ("snare")) return 38;
    if (name.contains ("clap")) return 39;
    if (name.contains ("open")) return 46;
    if (name.contains ("hat")) return 42;
    return 36;
}

void toggleStepHit (EditContext& ctx, int track, double beat)
{
    auto& song = ctx.song();
    if (track < 0 || track >= (int) song.tracks.size())
        return;

    if (! ctx.session.beginEdit())
        return;
    auto& t = song.tracks[(size_t) track];
    if (const int hit = stepHit (t, beat); hit >= 0)
    {
        t.notes.erase (t.notes.begin() + hit);
    }
    else
    {
        // A length of 0.24 ends the hit just before the next step. The sort keeps the notes in
        // start order, and notes with equal starts keep their order.
        t.notes.push_back ({ beat, 0.24, stepPitch (t), 0.9, 1.0, {} });
        std::stable_sort (t.notes.begin(), t.notes.end(), [] (const auto& a, const auto& b) { return a.start < b.start; });
    }
    // The block's indices on this track no longer name the same notes.
    ctx.selection.noteSelection.erase (track);
    ctx.session.finishEdit ("step", stepSteps);
}

double cycleStepAccent (EditContext& ctx, int track, double beat)
{
    auto& song = ctx.song();
    if (track < 0 || track >= (int) song.tracks.size())
        return -1.0;

    auto& t = song.tracks[(size_t) track];
    const int hit = stepHit (t, beat);
    if (hit < 0)
    {
        toggleStepHit (ctx, track, beat);
        return 0.9;
    }

    if (! ctx.session.beginEdit())
        return -1.0;
    auto& note = song.tracks[(size_t) track].notes[(size_t) hit];
    const double v = note.vel;
    // The limits lie between the three levels, so other velocities fit in as well: 0.7 counts as
    // medium and drops to 0.35.
    note.vel = v > 0.75 ? 0.6 : v > 0.45 ? 0.35 : 0.9;
    ctx.session.finishEdit ("accent", stepSteps);

    const juce::String level = note.vel > 0.75 ? "FULL" : note.vel > 0.45 ? "medium" : "ghost";
    // Steps are shown counting from 1: beat 1.5 is step 7.
    ctx.session.setStatus (t.name + " step " + juce::String ((int) (4 * beat) + 1) + ": accent " + level);
    return note.vel;
}
} // namespace mivodaw::editing
