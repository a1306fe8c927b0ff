#pragma once
// The piano roll keeping up with the take on the stand: a newly arrived
// take's version of the roll's track becomes the roll's reference (or the
// roll closes when the take has no track of that name), a take layer's
// preview follows the newer take, and the take's notes held back are marked
// on the roll's track; the roll's region follows the loop. Plain functions,
// tested without a window.
#include "roll/PianoRollEditor.h"
#include "song/Song.h"
#include "studio/PanelContext.h"
#include "studio/TakeStand.h"
#include <functional>
#include <optional>

namespace mivodaw::roll
{
// The take's track named exactly `trackName`, its notes removed, in a song
// with the take's tempo, tempo map and length; none when no track has that name.
std::optional<mivodaw::Song> rollTakeReference (const mivodaw::Song& take, const juce::String& trackName);

// A take arrived. While the roll shows `preview` (a take layer's one-track
// song) the layer follows the newer take's track of its name (its notes come
// through the take's record), tempo and length. While it shows a track of
// `song` the take's version of that track becomes the roll's reference, or,
// when the take has no track of that name, `backToSong` closes the roll with
// its edits kept. A hidden roll changes nothing.
void followTake (PianoRollEditor&, mivodaw::Song& preview, const studio::TakeStand&, const mivodaw::Song& song,
                 const std::function<void()>& backToSong);

// The take notes held back on the roll's track (of those the take adds).
void showHeldBack (PianoRollEditor&, const studio::TakeStand&);

// From now on the roll follows the take stand's notices: its highlighted
// range the transport's loop the review moved; its rows and held-back notes
// when its link into the take moved or the take's deck came up or went; a
// take that arrived as followTake says, over `preview` and `backToSong` (the
// roll keeps the connection for its life; `preview` outlives it).
void followStand (PianoRollEditor&, studio::PanelContext&, mivodaw::Song& preview, std::function<void()> backToSong);
} // namespace mivodaw::roll
