/*
 * Keeps the roll in step with the take stand through one listener, which followStand registers and
 * which turns each notice into a region change, a row refresh, a held-back marking or a call to
 * followTake. followTake first asks whether the roll shows the preview song; if so it rewrites
 * that song in place, and otherwise it renews the reference track or calls backToSong. The
 * listener refers to the roll, the context and the preview without owning them, and
 * roll.standFollow holds the connection, so all three must outlive it.
 */
#include "roll/RollFollow.h"
#include "roll/RollRows.h"

namespace mivodaw::roll
{
std::optional<mivodaw::Song> rollTakeReference (const mivodaw::Song& take, const juce::String& trackName)
{
    for (const auto& track : take.tracks)
        if (track.name == trackName)
        {
            mivodaw::Song reference;
            reference.bpm = take.bpm;
            reference.tempoMap = take.tempoMap;
            reference.lengthBars = take.lengthBars;
            // Copying the whole track carries its other fields over; only the notes are dropped.
            auto copy = track;
            copy.notes.clear();
            reference.tracks.push_back (std::move (copy));
            return reference;
        }
    return std::nullopt;
}

void followTake (PianoRollEditor& roll, mivodaw::Song& preview, const studio::TakeStand& stand, const mivodaw::Song& song,
                 const std::function<void()>& backToSong)
{
    if (roll.song == &preview && preview.tracks.size() == 1)
    {
        const auto& take = stand.takeSong;
        // Taken as a copy, because the track it comes from is overwritten inside the loop.
        const auto name = preview.tracks[0].name;
        for (const auto& layer : take.tracks)
            if (layer.name == name)
            {
                preview.bpm = take.bpm;
                preview.lengthBars = take.lengthBars;
                preview.tracks[0] = layer;
                preview.tracks[0].notes.clear();
                roll.refreshNotes();
                break;
            }
        // A preview never falls through to the edited song's tracks, even when the take has no
        // layer of that name; it then stays as it was.
        return;
    }
    const auto& tracks = song.tracks;
    if (! roll.isVisible() || ! juce::isPositiveAndBelow (roll.trackIndex, (int) tracks.size()))
        return;
    if (auto reference = rollTakeReference (stand.takeSong, tracks[(size_t) roll.trackIndex].name))
    {
        roll.takeReference = std::move (*reference);
        roll.repaint();
    }
    else if (backToSong)
    {
        backToSong();
    }
}

void showHeldBack (PianoRollEditor& roll, const studio::TakeStand& stand)
{
    roll.setHeldBack (heldAddedNotes (roll.proposalChanges(), roll.boundTrackName(), stand.heldBackNotes));
}
void followStand (PianoRollEditor& roll, studio::PanelContext& context, mivodaw::Song& preview, std::function<void()> backToSong)
{
    roll.standFollow = context.takeStand().listen ([&roll, &context, &preview, back = std::move (backToSong)] (const studio::StandNotice& notice)
    {
        using Kind = studio::StandNotice::Kind;
        const auto& stand = context.takeStand();
        if (notice.kind == Kind::loopMoved)
        {
            const auto& engine = context.engineLink();
            roll.setRegion (engine.loopStart, engine.loopEnd);
        }
        else if (notice.kind == Kind::rollLinked)
        {
            roll.refreshNotes(); // the proposal notes' pitches have rows
            showHeldBack (roll, stand);
        }
        else if (notice.kind == Kind::deckShown)
            showHeldBack (roll, stand);
        else if (notice.kind == Kind::takeArrived)
            followTake (roll, preview, stand, context.session().song, back);
    });
}
} // namespace mivodaw::roll
